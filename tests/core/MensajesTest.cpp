// The message-box service: recorded by tests, written out when nobody can
// answer, and the immediate end of the process.

#include <gtest/gtest.h>

#include <QStringList>
#include <utility>
#include <vector>

#include "platform/mensajes/EstadoSalida.h"
#include "platform/mensajes/Mensajes.h"
#include "support/EstadoCompartido.h"

namespace {

// Thrown by the end handler installed in TerminaPrograma's test, so the requested exit status
// reaches the catch block instead of ending the test process; estado holds the number passed to
// TerminaPrograma.
struct FinPedido {
    int estado;
};

class MensajesTest : public ::testing::Test {
  protected:
    // As a member it is constructed before each test body runs and destroyed after it, so it spans
    // the handlers and flags each test installs.
    EstadoCompartidoGuardado estado_;
};

TEST_F(MensajesTest, ElManejadorDePruebaRecibeLaCajaYContesta) {
    QList<ui::Mensaje> vistos;
    // Every box MsgBox shows is copied into vistos, and the handler's return value is what MsgBox
    // hands back to its caller.
    ui::InstalaManejadorMensajes([&](const ui::Mensaje& m) {
        vistos << m;
        return ui::Respuesta::No;
    });
    const ui::Respuesta r = ui::MsgBox(QStringLiteral("¿Seguro?"), ui::Icono::Pregunta,
                                       ui::Botones::YesNo, ui::Respuesta::No);
    EXPECT_EQ(r, ui::Respuesta::No);
    // Exactly one entry: one MsgBox call reaches the installed handler once, and its fields arrive
    // unchanged.
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].texto, QStringLiteral("¿Seguro?"));
    EXPECT_EQ(vistos[0].icono, ui::Icono::Pregunta);
    EXPECT_EQ(vistos[0].botones, ui::Botones::YesNo);
    EXPECT_EQ(vistos[0].porDefecto, ui::Respuesta::No);
}

TEST_F(MensajesTest, SinAplicacionDeVentanasEsDesatendido) {
    // This program has no QApplication: nobody could press a button.
    EXPECT_TRUE(ui::Desatendido());
}

TEST_F(MensajesTest, DesatendidoEscribeYTomaElBotonPorDefecto) {
    struct Caso {
        const char* porQue;
        ui::Botones botones;
        ui::Respuesta porDefecto;
        ui::Respuesta esperada;
    };
    // The last row: when the default answer is not one of the buttons offered, the first button is
    // taken, so YesNo with Ok as default answers Yes.
    const std::vector<Caso> casos = {
        {"OK", ui::Botones::Ok, ui::Respuesta::Ok, ui::Respuesta::Ok},
        {"segundo botón por defecto", ui::Botones::OkCancel, ui::Respuesta::Cancel,
         ui::Respuesta::Cancel},
        {"Sí/No con No por defecto", ui::Botones::YesNo, ui::Respuesta::No, ui::Respuesta::No},
        {"defecto ajeno a los botones: el primero", ui::Botones::YesNo, ui::Respuesta::Ok,
         ui::Respuesta::Yes},
    };
    QStringList registro;
    ui::EstableceRegistroMensajes([&](const QString& linea) { registro << linea; });
    // Forced unattended, MsgBox asks no one: it writes the text to stderr and to the log sink, and
    // answers with the chosen button.
    ui::EstableceDesatendido(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        // Cleared on every case so that the size check counts only the line written by this case's
        // MsgBox.
        registro.clear();
        ::testing::internal::CaptureStderr();
        // The text breaks its lines with a bare "\r"; both the stderr text and the logged line
        // must carry "\n" in its place.
        const ui::Respuesta r = ui::MsgBox(QStringLiteral("línea 1\rlínea 2"),
                                           ui::Icono::Exclamacion, c.botones, c.porDefecto);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.esperada);
        EXPECT_NE(err.find("línea 1\nlínea 2"), std::string::npos) << err;
        ASSERT_EQ(registro.size(), 1);
        EXPECT_TRUE(registro[0].contains(QStringLiteral("línea 1\nlínea 2")));
    }
}

TEST_F(MensajesTest, TerminaProgramaUsaElManejadorInstalado) {
    // The handler throws instead of returning, so a TerminaPrograma that came back normally would
    // reach FAIL.
    ui::InstalaManejadorFin([](int estado) { throw FinPedido{estado}; });
    try {
        ui::TerminaPrograma(7);
        FAIL() << "TerminaPrograma volvió";
    } catch (const FinPedido& f) {
        EXPECT_EQ(f.estado, 7);
    }
}

TEST_F(MensajesTest, TerminaProgramaAcabaElProcesoConSuEstado) {
    // The threadsafe style runs each death test in a freshly started copy of the test binary
    // instead of forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // With no argument the process exits with status 1; with 4 it exits with 4.
    EXPECT_EXIT(ui::TerminaPrograma(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(ui::TerminaPrograma(4), ::testing::ExitedWithCode(4), "");
}

// A scheduler reads the numbers, as the README's table gives them.
TEST(EstadosSalida, CadaEstadoConservaElNumeroQueLeeElProgramador) {
    // Each named status is checked against its fixed number, so reordering or inserting an
    // enumerator makes this fail.
    const std::vector<std::pair<EstadoSalida, int>> casos = {
        {kSalidaCorrecta, 0},   {kSalidaFallo, 1},       {kSalidaLineaIncorrecta, 2},
        {kSalidaConErrores, 3}, {kSalidaNoEjecutado, 4}, {kSalidaEmpresaOcupada, 5},
    };
    for (const auto& [estado, numero] : casos) EXPECT_EQ(static_cast<int>(estado), numero);
}

}  // namespace
