// The guard every test runs inside: it must know every shared variable and put
// each one, and each installed hook, back as it was.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/Genericas.h"
#include "platform/mensajes/Mensajes.h"
#include "support/EstadoCompartido.h"

namespace {

// The names the header declares "extern", in order.
QStringList VariablesDeclaradas() {
    QFile f(QStringLiteral(VEK_SOURCE_DIR "/core/Genericas.h"));
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<core/Genericas.h no se lee>")};
    const QString texto = QString::fromUtf8(f.readAll());
    QStringList nombres;
    const QRegularExpression sentencia(QStringLiteral("^extern\\s+([^;]*);"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpression nombre(QStringLiteral("\\bg[A-Z]\\w*"));
    for (const auto& s : sentencia.globalMatch(texto))
        for (const auto& n : nombre.globalMatch(s.captured(1))) nombres << n.captured();
    return nombres;
}

TEST(EstadoCompartido, ElGuardaCubreCadaVariableCompartida) {
    QStringList declaradas = VariablesDeclaradas();
    QStringList guardadas = EstadoCompartidoGuardado::Variables();
    ASSERT_GT(declaradas.size(), 40);  // the header was read and understood
    declaradas.sort();
    guardadas.sort();
    EXPECT_EQ(guardadas, declaradas);
}

TEST(EstadoCompartido, DevuelveVariablesGanchosYCarpetaComoEstaban) {
    const QString prefijo = gPrefijoTablas;
    const QVector<qint16> idiomas = gIdiomas;
    const qint32 fotos = gNumFotosArticulos;
    const db::ConnectionPtr tienda = gConexionTienda;
    const QString carpeta = QDir::currentPath();
    const bool desatendido = ui::Desatendido();
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    {
        EstadoCompartidoGuardado guarda;
        gPrefijoTablas = QStringLiteral("otro_");
        gIdiomas = {7, 8, 9};
        gNumFotosArticulos = 99;
        gConexionTienda = std::make_shared<db::Connection>();
        QDir::setCurrent(otra.path());
        ui::EstableceDesatendido(!desatendido);
        ui::InstalaManejadorMensajes([](const ui::Mensaje&) { return ui::Respuesta::Cancel; });
        ui::InstalaManejadorFin([](int) { throw 1; });
    }
    EXPECT_EQ(gPrefijoTablas, prefijo);
    EXPECT_EQ(gIdiomas, idiomas);
    EXPECT_EQ(gNumFotosArticulos, fotos);
    EXPECT_EQ(gConexionTienda, tienda);
    EXPECT_EQ(QDir::currentPath(), carpeta);
    EXPECT_EQ(ui::Desatendido(), desatendido);
    // The program's own box service is back: unattended, it takes the default.
    ui::EstableceDesatendido(true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui::MsgBox(QStringLiteral("x"), ui::Icono::Ninguno, ui::Botones::OkCancel,
                         ui::Respuesta::Ok),
              ui::Respuesta::Ok);
    ::testing::internal::GetCapturedStderr();
    ui::EstableceDesatendido(desatendido);
    // And the program's own end: it leaves the process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ui::TerminaPrograma(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
