// The real program started as a scheduler starts it: no display, a switch and
// a company on the command line, the data folder in PATH_CONNECT.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "ApoyoShell.h"
#include "shell/Arranque.h"
#include "shell/BloqueoEmpresa.h"
#include "shell/Ventanas.h"

namespace {

struct Salida {
    int estado = -1;
    bool termino = false;
    QString error;  // standard error
};

class Programa : public EntornoShell {
  protected:
    void SetUp() override {
        EntornoShell::SetUp();
        if (HasFatalFailure()) return;
        binario_ = QCoreApplication::applicationDirPath() + QStringLiteral("/../veklumar");
        ASSERT_TRUE(QFileInfo(binario_).isExecutable())
            << "veklumar is built next to tests/: " << binario_.toStdString();
        CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    }

    Salida Ejecuta(const QStringList& argumentos) {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // As a scheduler runs it: no display of any kind, the program picks
        // its own platform.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            entorno.remove(QString::fromLatin1(v));
        entorno.insert(QStringLiteral("PATH_CONNECT"), Datos());
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(Trabajo());
        proceso.start(binario_, argumentos);
        Salida s;
        // A program that waits for somebody never ends: the bound only stops
        // the test from hanging with it.
        s.termino = proceso.waitForFinished(60000);
        if (!s.termino) proceso.kill(), proceso.waitForFinished();
        s.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        s.error = QString::fromUtf8(proceso.readAllStandardError());
        return s;
    }

  private:
    QString binario_;
};

// The feed's whole run against the servers is in tests/sync; here the switch
// reaches the real feed window, whose load opens the shop first: a shop that
// cannot be reached fails the load, which ends the start-up.
TEST_F(Programa, UnXmlCuyaTiendaNoSeAbreTerminaConElFalloDeArranque) {
    const Salida s = Ejecuta({QStringLiteral("/SOLOSTOCKS:000001")});
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_NE(s.estado, 0);
    EXPECT_TRUE(s.error.contains(QString::fromUtf8(kFallaArranque))) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains(QStringLiteral("MySQL"))) << s.error.toStdString();
}

TEST_F(Programa, LosFallosTerminanConSuMensajeEnLaSalidaDeErroresYUnEstadoDistintoDeCero) {
    struct Caso {
        const char* porque;
        std::function<void(const QString&)> prepara;
        QStringList linea;
        const char* mensaje;
        const char* causa;
        int estado = 0;  // the exact status, where one is promised (0: any but 0)
    };
    const std::vector<Caso> casos = {
        // A code that is not exactly six characters after the switch runs
        // no company at all, not one the line's last characters happen to
        // name.
        {"a one-character code",
         [](const QString&) {},
         {"/PRESTASHOP:1"},
         "no nombra una empresa",
         "/PRESTASHOP:000001",
         kSalidaLineaIncorrecta},
        {"seven digits whose last six name an existing company",
         [](const QString&) {},
         {"/PRESTASHOP:9000001"},
         "no nombra una empresa",
         "/PRESTASHOP:9000001",
         kSalidaLineaIncorrecta},
        {"a company without its parameter row",
         [](const QString& d) {
             QFile::remove(d + "/BD000001.mdb");
             CreaEmpresa(d, "000001", nullptr);
         },
         {"/SOLOSTOCKS:000001"},
         kFallaArranque,
         "M_EMPRESA"},
        {"an empty company list",
         [](const QString& d) {
             QFile::remove(d + "/BDLOCAL.mdb");
             CreaListaEmpresas(d, {});
         },
         {"/SOLOSTOCKS:000001"},
         "No existe ninguna empresa.",
         ""},
        // Without a display and without a job, the program cannot start at
        // all: 2, the status schedulers read as "wrong command line".
        {"no company and no display to choose one",
         [](const QString&) {},
         {},
         "sin pantalla",
         "",
         kSalidaLineaIncorrecta},
        {"a mistyped switch and no display to show the main window",
         [](const QString&) {},
         {"/STOK:000001"},
         "sin pantalla",
         "/SOLOSTOCKS",
         kSalidaLineaIncorrecta},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        c.prepara(Datos());
        const QStringList antes = QDir(Datos()).entryList(QDir::Files, QDir::Name);
        const Salida s = Ejecuta(c.linea);
        ASSERT_TRUE(s.termino) << "the program waited for somebody";
        if (c.estado != 0)
            EXPECT_EQ(s.estado, c.estado) << s.error.toStdString();
        else
            EXPECT_NE(s.estado, 0) << s.error.toStdString();
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.mensaje))) << s.error.toStdString();
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.causa))) << s.error.toStdString();
        EXPECT_EQ(QDir(Datos()).entryList(QDir::Files, QDir::Name), antes) << "a file was created";
    }
}

// A scheduler starting a run while the previous one of the same company is
// still going: the second ends at once, says who holds the company, and
// leaves the company database as it was.
TEST_F(Programa, UnaSegundaEjecucionDeLaMismaEmpresaTerminaConSuPropioEstado) {
    BloqueoEmpresa enCurso;
    ASSERT_TRUE(enCurso.Toma(Datos(), QStringLiteral("000001"))) << qPrintable(enCurso.Motivo());
    for (const char* linea : {"/PRESTASHOP:000001", "/STOCK:000001", "/SOLOARTIC:000001"}) {
        SCOPED_TRACE(linea);
        const Salida s = Ejecuta({QString::fromLatin1(linea)});
        ASSERT_TRUE(s.termino) << "the program waited for the other run";
        EXPECT_EQ(s.estado, kSalidaEmpresaOcupada) << s.error.toStdString();
        EXPECT_TRUE(s.error.contains(QStringLiteral("La empresa 000001 ya se está sincronizando")))
            << s.error.toStdString();
        EXPECT_TRUE(
            s.error.contains(QStringLiteral("pid %1").arg(QCoreApplication::applicationPid())))
            << s.error.toStdString();
        EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty());
    }
}

}  // namespace
