// The test program of tests/sync: the engine's tests show no window, so a
// console application object, made before any test runs and gone after the
// last one.

#include <QCoreApplication>

#include "support/Principal.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return EjecutaPruebas(argc, argv);
}
