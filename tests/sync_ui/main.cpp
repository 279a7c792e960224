// The test program of tests/sync_ui: its tests show windows, so a widget
// application object (offscreen unless a platform is chosen), made before any
// test runs and gone after the last one.

#include <QApplication>

#include "support/Principal.h"

int main(int argc, char** argv) {
    PantallaVirtualSiNoHay();
    QApplication app(argc, argv);
    return EjecutaPruebas(argc, argv);
}
