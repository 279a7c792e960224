#include "support/Principal.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <optional>

#include "support/EstadoCompartido.h"

namespace {

// Whatever a test or a suite's set-up leaves in the shared state is put back
// before the next one starts. A test's own fixture is gone by then.
class EstadoPorPrueba : public ::testing::EmptyTestEventListener {
  public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { suite_.emplace(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { suite_.reset(); }
    void OnTestStart(const ::testing::TestInfo&) override { prueba_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { prueba_.reset(); }

  private:
    std::optional<EstadoCompartidoGuardado> suite_;
    std::optional<EstadoCompartidoGuardado> prueba_;
};

}  // namespace

void PantallaVirtualSiNoHay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int EjecutaPruebas(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EstadoPorPrueba);
    return RUN_ALL_TESTS();
}
