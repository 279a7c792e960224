// The day's log on a disk that fills during a scheduled run: the real program
// runs with HISTORICOWEB on a file system of one page (a tmpfs of its own,
// in a mount namespace of its own), so the log refuses a line early in the
// run. The failure is named once, with the system's reason, the run stops
// sending, and the closing line counts that one failure, not a line for
// every batch and picture the stop left unsent.

#include <QRegularExpression>

#include "ProgramaCatalogo.h"

namespace {

class RegistroLleno : public ProgramaCatalogo {
  protected:
    // The program under `unshare --mount`, with a tmpfs of one page mounted
    // on the working folder's HISTORICOWEB, whose day's log leaves `libres`
    // bytes free; false when this machine cannot make one (no mount
    // namespaces, not root).
    bool EjecutaConLogLleno(int libres, EjecucionPrograma& e) {
        QProcess proceso;
        PreparaProceso(proceso);
        proceso.start(QStringLiteral("unshare"),
                      {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount -t tmpfs -o size=4096 tmpfs HISTORICOWEB || exit 97; "
                                      "head -c %1 /dev/zero | tr '\\0' x > \"HISTORICOWEB/$2\"; "
                                      "exec \"$0\" \"$1\"")
                           .arg(4096 - libres),
                       programa_, QStringLiteral("/PRESTASHOP:") + kEmpresa,
                       QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                           QStringLiteral("VUELCOPRESTASHOP.TXT")});
        e.termino = proceso.waitForFinished(180000);
        if (!e.termino) proceso.kill(), proceso.waitForFinished();
        e.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        e.error = QString::fromUtf8(proceso.readAllStandardError());
        return !(proceso.error() == QProcess::FailedToStart || e.estado == 97);
    }
};

TEST_P(RegistroLleno, UnDiscoLlenoSeNombraUnaVezYLaEjecucionSeDetiene) {
    EjecucionPrograma e;
    if (!EjecutaConLogLleno(1000, e)) GTEST_SKIP() << "no tmpfs in a mount namespace here";
    ASSERT_TRUE(e.termino) << "the program waited for somebody";
    const std::string todo = e.error.toStdString();
    EXPECT_EQ(e.estado, kSalidaNoEjecutado) << todo;
    // Said once, with the system's reason, then the stop that names it; the
    // log's lines go on on standard error.
    EXPECT_EQ(e.error.count(QStringLiteral("no se puede escribir el registro del día")), 1) << todo;
    EXPECT_TRUE(
        e.error.contains(QStringLiteral("VUELCOPRESTASHOP.TXT (No space left on device); "
                                        "sus líneas siguen aquí")))
        << todo;
    EXPECT_EQ(e.error.count(QStringLiteral("EJECUCIÓN DETENIDA: no se puede escribir el fichero")),
              1)
        << todo;
    EXPECT_FALSE(e.error.contains(QStringLiteral("Unknown error"))) << todo;
    EXPECT_FALSE(e.error.contains(QStringLiteral("BORRANDO CACHÉ")))
        << "a stopped run asks nothing";
    const QRegularExpression cierre(
        QStringLiteral("FIN DE LA EJECUCIÓN: empresa 000001, /PRESTASHOP, estado 4 .*, 1 fallo "
                       "anotado\\n?$"));
    EXPECT_TRUE(cierre.match(e.error).hasMatch()) << todo;
}

INSTANTIATE_TEST_SUITE_P(Niveles, RegistroLleno, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
