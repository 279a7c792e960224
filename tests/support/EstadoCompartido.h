#pragma once
// The guard that keeps one test's changes to process-wide state from reaching
// the next test, whatever order they run in. While it lives it holds a copy of
// every shared variable of core/Genericas.h, the current folder and the default
// locale; when it goes it puts them back, puts back Qt's message handler and
// the unattended flag, and removes the hooks a test may have installed in the
// message-box layer (box handler, end-of-program handler, log copy), which the
// program itself never installs before a test runs.
//
// Every test program runs each test suite and each test inside one (see
// Principal.h); a fixture that sets shared state in its SetUp may also hold
// one as its first member, so its own members are gone before the state is
// put back:
//
//     class MiPrueba : public ::testing::Test {
//         EstadoCompartidoGuardado estado_;
//         ...

#include <QStringList>
#include <memory>

class EstadoCompartidoGuardado {
  public:
    EstadoCompartidoGuardado();
    ~EstadoCompartidoGuardado();
    EstadoCompartidoGuardado(const EstadoCompartidoGuardado&) = delete;
    EstadoCompartidoGuardado& operator=(const EstadoCompartidoGuardado&) = delete;

    // Names of the shared variables the guard copies, to check against the
    // header that declares them.
    static QStringList Variables();

  private:
    struct Copia;
    std::unique_ptr<Copia> copia_;
};
