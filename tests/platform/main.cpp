// The test program of tests/platform: no window among its tests, so a console
// application object, made before any test runs and gone after the last one.

#include <QCoreApplication>

#include "support/Principal.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return EjecutaPruebas(argc, argv);
}
