// The real program started as a scheduler starts it: no display, a switch and
// a company on the command line, the data folder in PATH_CONNECT.

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "ApoyoShell.h"
#include "shell/Arranque.h"
#include "shell/BloqueoEmpresa.h"
#include "shell/LineaComandos.h"
#include "shell/Ventanas.h"
#include "support/Loopback.h"
#include "support/Servidores.h"

namespace {

struct Salida {
    int estado = -1;
    bool termino = false;
    QString error;   // standard error
    QString salida;  // standard output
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

    Salida Ejecuta(const QStringList& argumentos, const QMap<QString, QString>& variables = {},
                   const QStringList& prefijo = {}) {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (auto v = variables.begin(); v != variables.end(); ++v)
            entorno.insert(v.key(), v.value());
        // As a scheduler runs it: no display of any kind, the program picks
        // its own platform.
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            entorno.remove(QString::fromLatin1(v));
        if (!variables.contains(QStringLiteral("PATH_CONNECT")))
            entorno.insert(QStringLiteral("PATH_CONNECT"), Datos());
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(Trabajo());
        if (prefijo.isEmpty())
            proceso.start(binario_, argumentos);
        else
            proceso.start(prefijo[0], prefijo.mid(1) + QStringList{binario_} + argumentos);
        Salida s;
        // A program that waits for somebody never ends: the bound only stops
        // the test from hanging with it.
        s.termino = proceso.waitForFinished(60000);
        if (!s.termino) proceso.kill(), proceso.waitForFinished();
        s.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        s.error = QString::fromUtf8(proceso.readAllStandardError());
        s.salida = QString::fromUtf8(proceso.readAllStandardOutput());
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
        // A switch the program does not know is refused with the usage
        // lines, display or not.
        {"a mistyped switch",
         [](const QString&) {},
         {"/STOK:000001"},
         "«/STOK:000001» no es una opción de este programa",
         "/SOLOSTOCKS:[CODEMPRESA]",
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

// The scheduler's way of writing the line: the switch, then blanks, ":" or
// "=" and the code. Each line runs company 000001, which another run holds
// here: status 5 and the message naming it prove the company was read.
TEST_F(Programa, ElCodigoSeSeparaDelModificadorConBlancosDosPuntosOIgual) {
    BloqueoEmpresa enCurso;
    ASSERT_TRUE(enCurso.Toma(Datos(), QStringLiteral("000001"))) << qPrintable(enCurso.Motivo());
    const std::vector<QStringList> lineas = {
        {"/PRESTASHOP", "000001"},
        {"/PRESTASHOP:", "000001"},
        {"/PRESTASHOP=000001"},
        {"/STOCK", "=", "000001"},
    };
    for (const QStringList& linea : lineas) {
        SCOPED_TRACE(linea.join(u' ').toStdString());
        const Salida s = Ejecuta(linea);
        ASSERT_TRUE(s.termino) << "the program waited for the other run";
        EXPECT_EQ(s.estado, kSalidaEmpresaOcupada) << s.error.toStdString();
        EXPECT_TRUE(s.error.contains(QStringLiteral("La empresa 000001 ya se está sincronizando")))
            << s.error.toStdString();
    }
}

// --help is no company code: the usage lines with this program's name on
// standard output, status 2, nothing looked at; --version prints the
// version and ends well.
TEST_F(Programa, AyudaYVersionSeRespondenSinMirarNingunaEmpresa) {
    const Salida ayuda = Ejecuta({QStringLiteral("--help")});
    ASSERT_TRUE(ayuda.termino);
    EXPECT_EQ(ayuda.estado, kSalidaLineaIncorrecta) << ayuda.error.toStdString();
    EXPECT_EQ(ayuda.salida, UsoLinea(QStringLiteral("veklumar")) + u'\n');
    EXPECT_TRUE(ayuda.salida.startsWith(
        QStringLiteral("Llamar al programa veklumar + parámetros para programar tarea:")));
    EXPECT_FALSE(ayuda.error.contains(QString::fromUtf8(kFallaArranque)))
        << ayuda.error.toStdString();

    const Salida version = Ejecuta({QStringLiteral("--version")});
    ASSERT_TRUE(version.termino);
    EXPECT_EQ(version.estado, kSalidaCorrecta) << version.error.toStdString();
    EXPECT_TRUE(version.salida.startsWith(QStringLiteral("veklumar 1.6.")))
        << version.salida.toStdString();
    EXPECT_TRUE(LineasLogDelDia(Trabajo()).isEmpty()) << "help and version are no runs";
}

// A lock file that cannot be made (a data folder the run's user cannot
// write) is no other run of the company: status 1 with the system's reason,
// on standard error and in the day's log. As root the folder is made
// read-only by a mount of the run's own.
TEST_F(Programa, UnBloqueoQueNoSePuedeCrearEsUnFalloConSuMotivoNoUnaEmpresaOcupada) {
    QStringList prefijo;
    if (::geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(Datos(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QProcess prueba;
        prueba.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"});
        if (!prueba.waitForFinished(10000) || prueba.exitCode() != 0)
            GTEST_SKIP() << "root cannot make a read-only mount here (unshare --mount)";
        prefijo = {QStringLiteral("unshare"),
                   "--mount",
                   "--propagation",
                   "private",
                   "sh",
                   "-c",
                   "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"",
                   Datos()};
    }
    const Salida s = Ejecuta({QStringLiteral("/STOCK:000001")}, {}, prefijo);
    QFile::setPermissions(Datos(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaFallo) << s.error.toStdString();
    EXPECT_TRUE(
        s.error.contains(QStringLiteral("No se puede crear el fichero de bloqueo de la "
                                        "empresa 000001")))
        << s.error.toStdString();
    EXPECT_TRUE(s.error.contains(QStringLiteral("Read-only file system")) ||
                s.error.contains(QStringLiteral("Permission denied")))
        << "the system's reason: " << s.error.toStdString();
    const QString log = LineasLogDelDia(Trabajo()).join(u'\n');
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: no se ha podido arrancar: No se puede crear el "
                                    "fichero de bloqueo")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("/STOCK, estado 1"))) << log.toStdString();
    EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty());
}

// The shop was not reached at start (its database down, or silent at its
// greeting): status 4, as when it stops answering later; a shop database
// that answers and refuses (a wrong password) needs mending: status 1.
TEST_F(Programa, UnaBaseDeLaTiendaCaidaOMudaAlArrancarTerminaConCuatro) {
    int puertoMudo = 0;
    const int mudo = loopback::Escucha(0, puertoMudo);
    ASSERT_GE(mudo, 0);
    struct Caso {
        const char* porque;
        int puerto;
        int estado;
    };
    std::vector<Caso> casos = {
        {"nothing listens at the database's port", PuertoCerrado(), kSalidaNoEjecutado},
        {"a server that takes the connection and never greets", puertoMudo, kSalidaNoEjecutado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                         QStringLiteral("UPDATE M_EMPRESA SET PUERTO_BD='%1'").arg(c.puerto));
        for (const char* linea : {"/STOCK:000001", "/SOLOSTOCKS:000001"}) {
            SCOPED_TRACE(linea);
            const Salida s =
                Ejecuta({QString::fromLatin1(linea)},
                        {{QStringLiteral("VEK_LIMITE_PETICION"), QStringLiteral("2")}});
            ASSERT_TRUE(s.termino) << "the program waited for somebody";
            EXPECT_EQ(s.estado, c.estado) << s.error.toStdString();
            EXPECT_TRUE(s.error.contains(QStringLiteral("MySQL"))) << s.error.toStdString();
        }
    }
    ::close(mudo);
}

TEST_F(Programa, UnaBaseDeLaTiendaQueRechazaLaClaveAlArrancarTerminaConUno) {
    REQUIERE_SERVIDORES();
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                     QStringLiteral("UPDATE M_EMPRESA SET PUERTO_BD='%1', USER_BD='%2', "
                                    "PASS_BD='no-es-la-clave', NOMBRE_BD='%3'")
                         .arg(e.mysqlPuerto)
                         .arg(e.mysqlUsuario, e.tienda161));
    const Salida s = Ejecuta({QStringLiteral("/STOCK:000001")});
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaFallo) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains(QStringLiteral("Access denied"))) << s.error.toStdString();
}

// A scheduled synchronisation from a working folder without PHPSHOP is a
// start-up failure that names the folder and what it must hold, found before
// the shop is tried (here a dead shop database, which would end with 4).
TEST_F(Programa, UnaCarpetaDeTrabajoSinPhpshopEsUnFalloDeArranque) {
    ASSERT_TRUE(QDir(Trabajo() + QStringLiteral("/PHPSHOP")).removeRecursively());
    EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                     QStringLiteral("UPDATE M_EMPRESA SET PUERTO_BD='%1'").arg(PuertoCerrado()));
    const Salida s = Ejecuta({QStringLiteral("/PRESTASHOP:000001")});
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaFallo) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains(QStringLiteral("la carpeta de trabajo %1 no tiene la carpeta "
                                                "PHPSHOP con los scripts de la tienda")
                                     .arg(Trabajo())))
        << s.error.toStdString();
    EXPECT_FALSE(s.error.contains(QStringLiteral("MySQL"))) << s.error.toStdString();
    const QStringList log = LineasLogDelDia(Trabajo());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("/PRESTASHOP, estado 1")))
        << log.last().toStdString();
}

// Every run, from a working folder without HISTORICOWEB: the folder is made,
// the start-up failure's cause is an ERROR line, and the last line names the
// company, the switch, the status and the ERROR lines. When the folder
// cannot be made, standard error says so and carries the lines.
TEST_F(Programa, CadaEjecucionTerminaConSuLineaDeCierreEnElRegistroDelDia) {
    ASSERT_FALSE(QFileInfo::exists(Trabajo() + QStringLiteral("/HISTORICOWEB")));
    struct Caso {
        const char* porque;
        QStringList linea;
        QMap<QString, QString> variables;
        int estado;
        const char* causa;  // an ERROR line's text, or "" for none
        const char* cierre;
    };
    const std::vector<Caso> casos = {
        {"a wrong PATH_CONNECT",
         {"/STOCK:000001"},
         {{"PATH_CONNECT", "/no/existe/datos"}},
         kSalidaFallo,
         "ERROR: no se ha podido arrancar: no existe la lista de empresas",
         "FIN DE LA EJECUCIÓN: empresa 000001, /STOCK, estado 1 (fallo de arranque, de datos o de "
         "configuración), 1 fallo anotado"},
        {"a dead shop database, the feed",
         {"/SOLOSTOCKS:000001"},
         {{"VEK_LIMITE_PETICION", "2"}},
         kSalidaNoEjecutado,
         "ERROR: no se ha podido arrancar: No se puede conectar con el servidor MySQL",
         "FIN DE LA EJECUCIÓN: empresa 000001, /SOLOSTOCKS, estado 4 (la tienda no se alcanzó o no "
         "confirmó; reintentar), 1 fallo anotado"},
        {"a line that names no company",
         {"/PRESTASHOP:1"},
         {},
         kSalidaLineaIncorrecta,
         "",
         "FIN DE LA EJECUCIÓN: empresa (ninguna), /PRESTASHOP, estado 2 (línea de órdenes "
         "incorrecta), 0 fallos anotados"},
    };
    EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                     QStringLiteral("UPDATE M_EMPRESA SET PUERTO_BD='%1'").arg(PuertoCerrado()));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QDir(Trabajo() + QStringLiteral("/HISTORICOWEB")).removeRecursively();
        const Salida s = Ejecuta(c.linea, c.variables);
        ASSERT_TRUE(s.termino) << "the program waited for somebody";
        EXPECT_EQ(s.estado, c.estado) << s.error.toStdString();
        const QStringList log = LineasLogDelDia(Trabajo());
        ASSERT_FALSE(log.isEmpty()) << "no day's log: " << s.error.toStdString();
        const QString todo = log.join(u'\n');
        if (*c.causa) {
            EXPECT_TRUE(todo.contains(QString::fromUtf8(c.causa))) << todo.toStdString();
        }
        EXPECT_TRUE(log.last().endsWith(QString::fromUtf8(c.cierre))) << todo.toStdString();
    }

    // A file where the log's folder goes.
    QDir(Trabajo() + QStringLiteral("/HISTORICOWEB")).removeRecursively();
    {
        QFile estorbo(Trabajo() + QStringLiteral("/HISTORICOWEB"));
        ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    }
    const Salida s =
        Ejecuta({QStringLiteral("/STOCK:000001")},
                {{QStringLiteral("PATH_CONNECT"), QStringLiteral("/no/existe/datos")}});
    ASSERT_TRUE(s.termino);
    EXPECT_EQ(s.estado, kSalidaFallo);
    EXPECT_TRUE(s.error.contains(QStringLiteral("no se puede crear la carpeta del registro")))
        << s.error.toStdString();
    EXPECT_TRUE(
        s.error.contains(QStringLiteral("FIN DE LA EJECUCIÓN: empresa 000001, /STOCK, "
                                        "estado 1")))
        << s.error.toStdString();
}

}  // namespace
