// The test program of tests/configurator: its windows need a widget
// application object (offscreen unless a platform is chosen), made before any
// test runs and gone after the last one.

#include <QApplication>

#include "support/Principal.h"

int main(int argc, char** argv) {
    PantallaVirtualSiNoHay();
    QApplication app(argc, argv);
    return EjecutaPruebas(argc, argv);
}
