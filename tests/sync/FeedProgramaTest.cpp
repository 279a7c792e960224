// The marketplace feed run as a scheduler runs it: the real program started
// with "/SOLOSTOCKS:000001", no display, its working folder holding PHPSHOP
// (with the company's feed settings) and HISTORICOWEB, the ERP databases in
// PATH_CONNECT, and the shop on the test servers. Judged by its exit status
// and by what the FTP server holds afterwards.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "EntornoFeed.h"
#include "ProgramaCatalogo.h"
#include "platform/mensajes/EstadoSalida.h"
#include "platform/text/Texto.h"
#include "support/BloqueoMuerto.h"
#include "support/FilaEmpresa.h"
#include "sync/PublicaFeed.h"

namespace {

const QString kEmpresa = QStringLiteral("000001");

class FeedPrograma : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        programa_ = QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget())
                        .absoluteDir()
                        .absoluteFilePath("../veklumar");
        ASSERT_TRUE(QFileInfo(programa_).isExecutable()) << programa_.toStdString();
        ASSERT_TRUE(trabajo_.isValid() && datos_.isValid());
        tienda_ = std::make_unique<TiendaPrueba>(GetParam());
        feedprueba::SiembraTienda(tienda_->baseDatos());
        ASSERT_TRUE(QDir(trabajo_.path()).mkpath("PHPSHOP"));
        ASSERT_TRUE(QDir(trabajo_.path()).mkpath("HISTORICOWEB"));
        ASSERT_TRUE(feedprueba::EscribeConfig(
            trabajo_.filePath("PHPSHOP/" + kEmpresa + "solostocks_config.txt"),
            feedprueba::LineasConfig(true)));
        CreaListaEmpresas(datos_.path(), {{kEmpresa, "FERRETERÍA DE PRUEBA"}});
        const QString empresa = CreaBaseEmpresa(datos_.path(), kEmpresa);
        feedprueba::SiembraEmpresa(empresa);
        PonParametros(empresa);
        remoto_ = tienda_->carpeta() + "/" + kNombreFeedRemoto;
    }

    // The parameter row pointing at the test servers; the shop address is the
    // golden feed's, which the feed only writes.
    void PonParametros(const QString& empresa) {
        FilaEmpresa(kEmpresa, *tienda_, GetParam())
            .Pon("WWW", FilaEmpresa::Literal(feedprueba::kSitioWeb))
            .Graba(empresa);
        EjecutaEnEmpresa(
            empresa, "INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA) VALUES ('" + kEmpresa + "', 1)");
    }

    // The day's log: its file name, and its last line as written.
    static QString DiaLog() {
        return QDate::currentDate().toString("yyyyMMdd") + "VUELCOPRESTASHOP.TXT";
    }
    QString UltimaLineaLog() const {
        QFile f(trabajo_.filePath("HISTORICOWEB/" + DiaLog()));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        const QStringList lineas = texto::DeCp1252(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        return lineas.isEmpty() ? QString() : lineas.last();
    }

    struct Salida {
        bool termino = false;
        int estado = -1;
        QString error;
    };

    Salida Ejecuta() {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            entorno.remove(QString::fromLatin1(v));
        entorno.insert("PATH_CONNECT", datos_.path());
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(trabajo_.path());
        proceso.start(programa_, {"/SOLOSTOCKS:" + kEmpresa});
        Salida s;
        // A run that waits for somebody never ends; the bound only keeps the
        // test from hanging with it.
        s.termino = proceso.waitForFinished(120000);
        if (!s.termino) proceso.kill(), proceso.waitForFinished();
        s.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        s.error = QString::fromUtf8(proceso.readAllStandardError());
        return s;
    }

    QString programa_, remoto_;
    QTemporaryDir trabajo_, datos_;
    std::unique_ptr<TiendaPrueba> tienda_;
};

}  // namespace

TEST_P(FeedPrograma, ElFeedLlegaAlServidorYElProgramaTerminaConEstadoCero) {
    const Salida s = Ejecuta();
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaCorrecta) << s.error.toStdString();
    const QByteArray feed = feedprueba::LeeBytes(remoto_);
    EXPECT_TRUE(feed.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(feed.count("\r\n"), feed.count('\n')) << "every line ends in CR LF";
    QXmlStreamReader xml(feed);
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(feed, feedprueba::Dorado(true));
    // Nothing of the way there is left behind, here or there.
    EXPECT_EQ(QDir(tienda_->carpeta()).entryList({"VekLumar*"}, QDir::AllEntries),
              QStringList{kNombreFeedRemoto});
    EXPECT_EQ(QDir(trabajo_.filePath("HISTORICOWEB")).entryList(QDir::Files),
              (QStringList{DiaLog(), "solostocks.xml"}));
    // The run's story starts with the feed and ends with its closing line.
    QFile log(trabajo_.filePath("HISTORICOWEB/" + DiaLog()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(texto::DeCp1252(log.readAll()).contains("GENERANDO FICHERO XML "));
    EXPECT_TRUE(
        UltimaLineaLog().endsWith("FIN DE LA EJECUCIÓN: empresa 000001, /SOLOSTOCKS, estado 0 "
                                  "(terminada), 0 fallos anotados"))
        << UltimaLineaLog().toStdString();
}

TEST_P(FeedPrograma, ConLaClaveFtpMalTerminaSoloConEstadoDistintoDeCeroYElFeedAnteriorSigue) {
    QFile anterior(remoto_);
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly) && anterior.write("feed anterior") > 0);
    anterior.close();
    // The parameter row again, with a password the server refuses.
    const QString empresa = datos_.filePath("BD" + kEmpresa + ".mdb");
    EjecutaEnEmpresa(empresa, "UPDATE M_EMPRESA SET Pass_Ftp='mala'");
    const Salida s = Ejecuta();
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_NE(s.estado, 0);
    EXPECT_TRUE(s.error.contains("No se ha podido conectar con el servidor ftp 127.0.0.1"))
        << s.error.toStdString();
    EXPECT_FALSE(s.error.contains("mala")) << "the password is never shown";
    EXPECT_EQ(feedprueba::LeeBytes(remoto_), "feed anterior");
}

// A scheduler starting the feed while another run of the company goes on (a
// feed or a synchronisation): the second ends at once with its own status
// and the server keeps the feed it had.
TEST_P(FeedPrograma, ConOtraEjecucionDeLaEmpresaEnCursoTerminaConEstadoCinco) {
    ASSERT_TRUE(feedprueba::EscribeConfig(remoto_, {"feed anterior"}));
    QLockFile enCurso(datos_.filePath("BD" + kEmpresa + ".lock"));
    ASSERT_TRUE(enCurso.tryLock(0));
    const Salida s = Ejecuta();
    ASSERT_TRUE(s.termino) << "the program waited for the other run";
    EXPECT_EQ(s.estado, kSalidaEmpresaOcupada) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains("La empresa " + kEmpresa)) << s.error.toStdString();
    EXPECT_EQ(feedprueba::LeeBytes(remoto_), "feed anterior\r\n");
    // Nothing but the day's log, which says why nothing was done.
    EXPECT_EQ(QDir(trabajo_.filePath("HISTORICOWEB")).entryList(QDir::Files),
              QStringList{DiaLog()});
    EXPECT_TRUE(UltimaLineaLog().contains("empresa 000001, /SOLOSTOCKS, estado 5"))
        << UltimaLineaLog().toStdString();
}

// Settings that cannot make a right feed stop the run before anything is
// replaced: the server's feed and the local one stay as they were.
TEST_P(FeedPrograma, UnaConfiguracionErroneaTerminaConEstadoUnoSinTocarElFeedAnterior) {
    const QString local = trabajo_.filePath("HISTORICOWEB/solostocks.xml");
    const std::vector<std::pair<const char*, QStringList>> casos = {
        {"a price column the article table lacks",
         {"COMPANY:  Ferretería", "PRECIO:   PVP9", "COMB:     N"}},
    };
    for (const auto& [porque, lineas] : casos) {
        SCOPED_TRACE(porque);
        ASSERT_TRUE(feedprueba::EscribeConfig(remoto_, {"feed anterior"}));
        ASSERT_TRUE(feedprueba::EscribeConfig(local, {"feed local anterior"}));
        ASSERT_TRUE(feedprueba::EscribeConfig(
            trabajo_.filePath("PHPSHOP/" + kEmpresa + "solostocks_config.txt"), lineas));
        const Salida s = Ejecuta();
        ASSERT_TRUE(s.termino) << "the program waited for somebody";
        EXPECT_EQ(s.estado, kSalidaFallo) << s.error.toStdString();
        EXPECT_EQ(feedprueba::LeeBytes(remoto_), "feed anterior\r\n");
        EXPECT_EQ(feedprueba::LeeBytes(local), "feed local anterior\r\n");
        EXPECT_EQ(QDir(trabajo_.filePath("HISTORICOWEB")).entryList({"solostocks*"}, QDir::Files),
                  QStringList{"solostocks.xml"});
    }
}

// An ERP that publishes no article (a nightly load that came out empty, or
// every article taken off the web) would empty the marketplace: the feed of
// the last good run stays, on the server and here, an ERROR line says why
// and the run ends with status 3.
TEST_P(FeedPrograma, UnErpSinArticulosPublicadosConservaElFeedAnteriorYTerminaConEstadoTres) {
    const QString local = trabajo_.filePath("HISTORICOWEB/solostocks.xml");
    const QString empresa = datos_.filePath("BD" + kEmpresa + ".mdb");
    const std::vector<std::pair<const char*, QString>> casos = {
        {"every article taken off the web", "UPDATE M_ARTIC SET ACTIVOWEB='N'"},
        {"an article table with no row", "DELETE FROM M_ARTIC"},
    };
    for (const auto& [porque, sql] : casos) {
        SCOPED_TRACE(porque);
        QFile::remove(trabajo_.filePath("HISTORICOWEB/" + DiaLog()));
        ASSERT_TRUE(feedprueba::EscribeConfig(remoto_, {"feed anterior"}));
        ASSERT_TRUE(feedprueba::EscribeConfig(local, {"feed local anterior"}));
        EjecutaEnEmpresa(empresa, sql);
        const Salida s = Ejecuta();
        ASSERT_TRUE(s.termino) << "the program waited for somebody";
        EXPECT_EQ(s.estado, kSalidaConErrores) << s.error.toStdString();
        EXPECT_EQ(feedprueba::LeeBytes(remoto_), "feed anterior\r\n");
        EXPECT_EQ(feedprueba::LeeBytes(local), "feed local anterior\r\n");
        EXPECT_EQ(QDir(tienda_->carpeta()).entryList({"VekLumar*"}, QDir::AllEntries),
                  QStringList{kNombreFeedRemoto});
        const QStringList log = LineasLogDelDia(trabajo_.path());
        EXPECT_EQ(log.filter("ERROR"),
                  QStringList{"ERROR: la tabla M_ARTIC no tiene ningún artículo publicado "
                              "(ACTIVOWEB S): no se sube el fichero XML y se conserva el "
                              "anterior. Compruebe la carga de la base de datos"})
            << log.join('\n').toStdString();
        EXPECT_TRUE(UltimaLineaLog().endsWith("estado 3 (terminada con fallos), 1 fallo anotado"))
            << UltimaLineaLog().toStdString();
    }
}

// A remote folder the account cannot enter is an upload that did not happen,
// never an upload into the account's start folder.
TEST_P(FeedPrograma, UnaCarpetaRemotaQueNoSePuedeAbrirTerminaConEstadoCuatro) {
    EjecutaEnEmpresa(datos_.filePath("BD" + kEmpresa + ".mdb"),
                     "UPDATE M_EMPRESA SET Carpeta_tienda='no_existe_" + kEmpresa + "/'");
    const Salida s = Ejecuta();
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaNoEjecutado) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains("no_existe_" + kEmpresa)) << s.error.toStdString();
    const QString raiz = ServidoresPrueba::entorno().raizWeb;
    EXPECT_FALSE(QFile::exists(raiz + "/" + kNombreFeedRemoto));
    EXPECT_FALSE(QFile::exists(raiz + "/" + kNombreFeedTemporal));
    EXPECT_FALSE(QFile::exists(remoto_));
}

// An article whose price the shop would refuse is left out of the feed with
// its error line; the rest goes up and the run ends with status 3.
TEST_P(FeedPrograma, UnPrecioQueLaTiendaRechazaQuedaFueraYTerminaConEstadoTres) {
    EjecutaEnEmpresa(datos_.filePath("BD" + kEmpresa + ".mdb"),
                     "UPDATE M_ARTIC SET PVP3=-5 WHERE CODARTICULO='F002'");
    const Salida s = Ejecuta();
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaConErrores) << s.error.toStdString();
    const QString feed = QString::fromUtf8(feedprueba::LeeBytes(remoto_));
    EXPECT_TRUE(feed.contains("GUANTES")) << feed.toStdString();
    EXPECT_FALSE(feed.contains("MANGUERA"));
    EXPECT_FALSE(feed.contains("<PRICE>-"));
    EXPECT_TRUE(LineasLogDelDia(trabajo_.path())
                    .contains("ERROR: EL ARTÍCULO F002 NO SE INCLUYE EN EL FICHERO XML: EL CAMPO "
                              "PVP3 NO PUEDE SER NEGATIVO ('-5')"))
        << LineasLogDelDia(trabajo_.path()).join('\n').toStdString();
}

// A photo folder this machine cannot read (here a loop of links, which not
// even root can read), that is not there or that holds nothing at all (an
// unmounted share looks so, or leaves its mount point empty) is one error
// line naming it, status 3, and the marketplace keeps the previous feed.
TEST_P(FeedPrograma, UnaCarpetaDeFotosIlegibleOQueNoEstaTerminaConEstadoTresYElFeedAnteriorSigue) {
    const QString bucle = datos_.filePath("fotos_en_red");
    ASSERT_TRUE(QFile::link(bucle, bucle));
    const QString vacia = datos_.filePath("punto_de_montaje");
    ASSERT_TRUE(QDir().mkpath(vacia));
    struct Caso {
        const char* porque;
        QString carpeta;
        QString motivo;
    };
    const std::vector<Caso> casos = {
        {"a folder that cannot be read", bucle, "Too many levels of symbolic links"},
        {"a folder that is not there", datos_.filePath("fotos_sin_montar"),
         "No such file or directory"},
        {"an empty folder", vacia, "está vacía"},
    };
    for (const auto& [porque, carpeta, motivo] : casos) {
        SCOPED_TRACE(porque);
        QFile::remove(trabajo_.filePath("HISTORICOWEB/" + DiaLog()));
        ASSERT_TRUE(feedprueba::EscribeConfig(remoto_, {"feed anterior"}));
        EjecutaEnEmpresa(
            datos_.filePath("BD" + kEmpresa + ".mdb"),
            "UPDATE M_ARTIC SET FOTO='" + carpeta + "/taladro.jpg' WHERE CODARTICULO='F001'");
        const Salida s = Ejecuta();
        ASSERT_TRUE(s.termino) << "the program waited for somebody";
        EXPECT_EQ(s.estado, kSalidaConErrores) << s.error.toStdString();
        EXPECT_EQ(feedprueba::LeeBytes(remoto_), "feed anterior\r\n");
        const QStringList log = LineasLogDelDia(trabajo_.path());
        EXPECT_EQ(log.filter("carpeta de fotos"),
                  QStringList{"ERROR: no se puede leer la carpeta de fotos " + carpeta + " (" +
                              motivo + "); no se sube el fichero XML"})
            << log.join('\n').toStdString();
        EXPECT_TRUE(UltimaLineaLog().endsWith("estado 3 (terminada con fallos), 1 fallo anotado"))
            << UltimaLineaLog().toStdString();
    }
}

// What runs killed on the way left beside the local feed goes when the next
// run starts: the work folders of runs whose process is gone, which their
// lock file proves to be the program's. A folder of a run that goes on stays,
// and so does every file a person keeps there, whatever its name.
TEST_P(FeedPrograma, SoloSeRetiranLasCarpetasDeEjecucionesMatadas) {
    const QString historico = trabajo_.filePath("HISTORICOWEB");
    const QStringList ajenos = {
        "solostocks.xml.202412",  // a copy named by its month
        "solostocks.xml.copia1",  // a copy named by hand
        "solostocks.xml.Ab12Cd",  // six letters and digits, as random names go
        "solostocks.xml.backup",  // six small letters
    };
    for (const QString& f : ajenos)
        ASSERT_TRUE(feedprueba::EscribeConfig(historico + "/" + f, {"copia de " + f}));
    const QString muerta = historico + "/vektrabajo_" + kEmpresa + "_Zz9Yx8";
    ASSERT_TRUE(QDir().mkpath(muerta));
    ASSERT_TRUE(feedprueba::EscribeConfig(muerta + "/solostocks.xml", {"a medias"}));
    ASSERT_TRUE(BloqueoDeProcesoMuerto(muerta + "/en_uso.lock"));
    const QString viva = historico + "/vektrabajo_000002_Qq1Ww2";
    ASSERT_TRUE(QDir().mkpath(viva));
    QLockFile enCurso(viva + "/en_uso.lock");
    ASSERT_TRUE(enCurso.tryLock(0));
    // A folder of that name without the program's lock is somebody's.
    const QString sinBloqueo = historico + "/vektrabajo_" + kEmpresa + "_mio";
    ASSERT_TRUE(QDir().mkpath(sinBloqueo));
    ASSERT_TRUE(feedprueba::EscribeConfig(sinBloqueo + "/notas.txt", {"mis notas"}));

    const Salida s = Ejecuta();
    ASSERT_TRUE(s.termino) << "the program waited for somebody";
    EXPECT_EQ(s.estado, kSalidaCorrecta) << s.error.toStdString();
    QStringList esperados = ajenos;
    esperados << "solostocks.xml";
    esperados.sort();
    EXPECT_EQ(QDir(historico).entryList({"solostocks*"}, QDir::Files, QDir::Name), esperados);
    for (const QString& f : ajenos) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(feedprueba::LeeBytes(historico + "/" + f), ("copia de " + f + "\r\n").toUtf8());
    }
    EXPECT_EQ(QDir(historico).entryList({"vektrabajo_*"}, QDir::Dirs, QDir::Name),
              (QStringList{"vektrabajo_000001_mio", "vektrabajo_000002_Qq1Ww2"}));
    EXPECT_TRUE(QFile::exists(sinBloqueo + "/notas.txt"));
}

INSTANTIATE_TEST_SUITE_P(Niveles, FeedPrograma, ::testing::Values(0, 1), NivelTiendaFeed);
