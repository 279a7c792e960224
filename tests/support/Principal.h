#pragma once
// The start of every test program. Each program's main.cpp makes the
// application object its tests need, on main's stack so it outlives every test
// and goes before Qt's own globals (a QApplication for programs with window
// tests, a QCoreApplication otherwise), then hands over:
//
//     int main(int argc, char** argv) {
//         PantallaVirtualSiNoHay();
//         QApplication app(argc, argv);
//         return EjecutaPruebas(argc, argv);
//     }
//
// EjecutaPruebas runs the tests the command line selects (shuffled, filtered,
// repeated as GoogleTest's switches say), each test suite and each test inside
// an EstadoCompartidoGuardado, and returns GoogleTest's status.

// Window tests draw offscreen unless the caller chose a platform.
void PantallaVirtualSiNoHay();

int EjecutaPruebas(int argc, char** argv);
