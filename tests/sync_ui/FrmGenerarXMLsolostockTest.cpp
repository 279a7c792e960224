// The marketplace feed window, offscreen: its controls, and its Generate
// command run for real against the test servers, unattended ("AUTO") and
// interactively, with the FTP server refusing the account and with an upload
// that fails half-way.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "../sync/EntornoFeed.h"
#include "platform/ui/Mensajes.h"
#include "support/CajasReales.h"
#include "support/Captura.h"
#include "sync_ui/FrmGenerarXMLsolostock.h"

namespace {

// The main window's company label, where every window reads the company code.
class Principal : public ui::Formulario {
  public:
    Principal() {
        auto* l = new QLabel(QStringLiteral("000001 EMPRESA DE PRUEBA"), this);
        l->setObjectName(QStringLiteral("LblEmpresa"));
        Carga();
    }
};

}  // namespace

TEST(FrmGenerarXMLsolostock, CadaControlConSuNombreYSuTexto) {
    FrmGenerarXMLsolostock w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Generación de fichero XML para SOLOSOTCK"));
    struct Caso {
        const char* nombre;
        QString texto;
    };
    const std::vector<Caso> casos = {
        {"Label2",
         "Va a generarse un fichero .XML para solostocks. IMPORTANTE que la  tienda prestashop "
         "esté correctamente sincronizada "},
        {"Label1", "Ruta Destino:"},
        {"Label3", "Carpeta FTP Destino:"},
        {"CmdSi", "Generar"},
        {"CmdNo", "Cancelar"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (auto* l = w.findChild<QLabel*>(c.nombre))
            EXPECT_EQ(l->text(), c.texto);
        else if (auto* b = w.findChild<QPushButton*>(c.nombre))
            EXPECT_EQ(b->text(), c.texto);
        else
            ADD_FAILURE() << "no control " << c.nombre;
    }
    for (const char* caja : {"TxtDestino", "TxtUrlDestino"})
        EXPECT_NE(w.findChild<QLineEdit*>(caja), nullptr) << caja;
    auto* barra = w.findChild<QProgressBar*>("ProgressBar1");
    ASSERT_NE(barra, nullptr);
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 100);
    // The screenshot for the README (written when VEK_GUARDA_CAPTURAS is set),
    // with the boxes as a load fills them.
    w.TxtDestino->setText("/srv/veklumar/HISTORICOWEB/solostocks.xml");
    w.TxtUrlDestino->setText("/tienda/");
    barra->setValue(100);
    GuardaCaptura(&w, QStringLiteral("FrmGenerarXMLsolostock"));
}

class FrmGenerarXMLServidores : public EntornoFeed {
  protected:
    void SetUp() override {
        EntornoFeed::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(QDir().mkpath("PHPSHOP") && QDir().mkpath("HISTORICOWEB"));
        ASSERT_TRUE(feedprueba::EscribeConfig("PHPSHOP/000001solostocks_config.txt",
                                              feedprueba::LineasConfig(true)));
        cajas = std::make_unique<CajasReales>();
        principal = std::make_unique<Principal>();
        remoto = tienda->carpeta() + "/VekLumar.xml";
    }
    void TearDown() override {
        cajas.reset();
        principal.reset();
        EntornoFeed::TearDown();
    }

    // The window loaded as its opener loads it, and shown modally.
    std::unique_ptr<FrmGenerarXMLsolostock> Abre(const QString& tag) {
        auto w = std::make_unique<FrmGenerarXMLsolostock>();
        w->setTag(tag);
        return w;
    }
    QString Local() const { return dir.filePath("HISTORICOWEB/solostocks.xml"); }

    QString remoto;
    std::unique_ptr<Principal> principal;
    std::unique_ptr<CajasReales> cajas;  // every box answered with OK
};

TEST_P(FrmGenerarXMLServidores, EnModoAutoGeneraSubeYSeCierraSolo) {
    auto w = Abre("AUTO");
    EXPECT_EQ(w->TxtUrlDestino->text(), gCarpetaTienda);
    EXPECT_EQ(w->TxtDestino->text(), Local());
    EXPECT_EQ(gTipoBD, "MYSQL") << "the load sets the dialect for the shop";
    EXPECT_EQ(w->Configuracion().NombreEmpresa, "Ferretería López & Hijos <S.L.>");
    w->MuestraModal();
    EXPECT_TRUE(w->Descargado());
    EXPECT_EQ(w->UltimoResultado(), ResultadoFeed::Subido);
    ASSERT_EQ(cajas->textos.size(), 1);
    EXPECT_EQ(cajas->textos[0], "Fichero subido corréctamente a " + gSitioWeb);
    EXPECT_EQ(cajas->iconos[0], QMessageBox::Information);
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_EQ(feedprueba::LeeBytes(remoto), feedprueba::Dorado(true));
    EXPECT_EQ(feedprueba::LeeBytes(Local()), feedprueba::Dorado(true));
    EXPECT_FALSE(QFile::exists(Local() + "1"));
    EXPECT_FALSE(QFile::exists(tienda->carpeta() + "/" + kNombreFeedTemporal));
}

TEST_P(FrmGenerarXMLServidores, ConLaClaveFtpMalElFeedAnteriorSigueYElModoAutoTermina) {
    ASSERT_TRUE(feedprueba::EscribeConfig(remoto, {"feed anterior"}));
    gClaveFtp = "mala";
    auto w = Abre("AUTO");
    w->MuestraModal();
    EXPECT_TRUE(w->Descargado()) << "an unattended run ends after the connection box";
    EXPECT_EQ(w->UltimoResultado(), ResultadoFeed::SinConexion);
    ASSERT_EQ(cajas->textos.size(), 1);
    EXPECT_EQ(cajas->textos[0], "No se ha podido conectar con el servidor ftp " + gServidorFtp);
    EXPECT_EQ(cajas->iconos[0], QMessageBox::Information);
    EXPECT_EQ(feedprueba::LeeBytes(remoto), "feed anterior\r\n");
}

TEST_P(FrmGenerarXMLServidores, AManoSinConexionLaVentanaSigueAbiertaYSePuedeReintentar) {
    const QString clave = gClaveFtp;
    gClaveFtp = "mala";
    auto w = Abre(QString());
    // Each try is told as it ends (its closing line), before its box waits
    // for somebody.
    int terminadas = 0;
    QList<int> terminadasAlMostrarse;
    w->AlTerminarEjecucion = [&](const QString&) { ++terminadas; };
    cajas->AlMostrarse = [&](QMessageBox*) { terminadasAlMostrarse << terminadas; };
    w->show();
    QTest::mouseClick(w->CmdSi, Qt::LeftButton);
    EXPECT_FALSE(w->Descargado()) << "the operator may try again or cancel";
    // The local file stays as generated: Windows-1252, no byte-order mark.
    const QByteArray local = feedprueba::LeeBytes(Local());
    EXPECT_FALSE(local.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(texto::DeCp1252(local), QString::fromUtf8(feedprueba::Dorado(true).mid(3)));
    gClaveFtp = clave;
    QTest::mouseClick(w->CmdSi, Qt::LeftButton);
    EXPECT_TRUE(w->Descargado());
    EXPECT_EQ(feedprueba::LeeBytes(remoto), feedprueba::Dorado(true));
    ASSERT_EQ(cajas->textos.size(), 2);
    EXPECT_EQ(cajas->iconos[1], QMessageBox::Information);
    EXPECT_EQ(terminadasAlMostrarse, (QList<int>{1, 2}));
}

TEST_P(FrmGenerarXMLServidores, UnaSubidaFallidaDejaElFeedAnteriorYAvisa) {
    ASSERT_TRUE(feedprueba::EscribeConfig(remoto, {"feed anterior"}));
    // A folder where the upload's temporary file would go: the server refuses
    // to store a file over it.
    ASSERT_TRUE(QDir(tienda->carpeta()).mkdir(kNombreFeedTemporal));
    auto w = Abre(QString());
    w->show();
    QTest::mouseClick(w->CmdSi, Qt::LeftButton);
    EXPECT_TRUE(w->Descargado()) << "after an upload the window closes, whatever its outcome";
    EXPECT_EQ(w->UltimoResultado(), ResultadoFeed::NoSubido);
    ASSERT_EQ(cajas->textos.size(), 1);
    EXPECT_EQ(cajas->textos[0], "Ocurrió un ERROR al subir el fichero VekLumar.xml a " +
                                    gServidorFtp + w->TxtUrlDestino->text());
    EXPECT_EQ(cajas->iconos[0], QMessageBox::Warning);
    EXPECT_EQ(feedprueba::LeeBytes(remoto), "feed anterior\r\n");
}

// A repaint of the bar per article made most of a large feed's time: the bar
// is painted at most every 100 ms, and once at the end.
TEST_P(FrmGenerarXMLServidores, LaBarraSePintaComoMuchoCadaCienMilisegundos) {
    auto w = Abre(QString());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::qWait(50);  // the first painting of the window is over
    struct Cuenta : QObject {
        int pinturas = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++pinturas;
            return false;
        }
    } cuenta;
    w->ProgressBar1->installEventFilter(&cuenta);
    QElapsedTimer reloj;
    reloj.start();
    QTest::mouseClick(w->CmdSi, Qt::LeftButton);
    const qint64 ms = reloj.elapsed();
    w->ProgressBar1->removeEventFilter(&cuenta);
    EXPECT_EQ(w->UltimoResultado(), ResultadoFeed::Subido);
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_GE(cuenta.pinturas, 1);
    // a painting may be two paint events: the bar's own and the forced one
    EXPECT_LE(cuenta.pinturas, 2 * (1 + ms / 100)) << "in " << ms << " ms";
}

// A run writes its feed into a file of its own, which replaces the local
// feed only when the run is over: another run reading or writing the local
// feed meanwhile never sees half a file.
TEST_P(FrmGenerarXMLServidores, ElFicheroLocalSoloSeSustituyeAlAcabar) {
    ASSERT_TRUE(feedprueba::EscribeConfig(Local(), {"feed anterior"}));
    auto w = Abre(QString());
    w->show();
    QStringList vistos;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged,
                     [&] { vistos << QString::fromUtf8(feedprueba::LeeBytes(Local())); });
    QTest::mouseClick(w->CmdSi, Qt::LeftButton);
    EXPECT_EQ(w->UltimoResultado(), ResultadoFeed::Subido);
    ASSERT_FALSE(vistos.isEmpty());
    EXPECT_EQ(vistos.count("feed anterior\r\n"), vistos.size()) << vistos.join('|').toStdString();
    EXPECT_EQ(feedprueba::LeeBytes(Local()), feedprueba::Dorado(true));
    // (Beside it only the day's run log.)
    EXPECT_EQ(QDir(dir.filePath("HISTORICOWEB")).entryList({"*.xml*"}, QDir::AllEntries),
              QStringList{"solostocks.xml"});
}

TEST_P(FrmGenerarXMLServidores, CancelarSoloCierraLaVentana) {
    auto w = Abre(QString());
    w->show();
    QTest::mouseClick(w->CmdNo, Qt::LeftButton);
    EXPECT_TRUE(w->Descargado());
    EXPECT_TRUE(cajas->textos.isEmpty());
    EXPECT_FALSE(QFile::exists(Local()));
    EXPECT_FALSE(QFile::exists(remoto));
}

TEST_P(FrmGenerarXMLServidores, EnterEnUnaRutaNoGeneraNada) {
    auto w = Abre(QString());
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    for (QLineEdit* caja : {w->TxtDestino, w->TxtUrlDestino}) {
        QTest::mouseClick(caja, Qt::LeftButton);
        QTest::keyClick(caja, Qt::Key_End);
        QTest::keyClicks(caja, "x");
        QTest::keyClick(caja, Qt::Key_Return);
        QTest::keyClick(caja, Qt::Key_Enter);
    }
    QTest::qWait(50);
    EXPECT_EQ(w->Generaciones(), 0) << "Generar is pressed, never taken by Enter";
    EXPECT_FALSE(w->Descargado());
    EXPECT_TRUE(cajas->textos.isEmpty());
    EXPECT_FALSE(QFile::exists(Local()));
    EXPECT_FALSE(QFile::exists(remoto));
}

TEST_P(FrmGenerarXMLServidores, SinFicheroDeConfiguracionLaVentanaNoCarga) {
    ASSERT_TRUE(QFile::remove("PHPSHOP/000001solostocks_config.txt"));
    FrmGenerarXMLsolostock w;
    EXPECT_THROW(w.setTag("AUTO"), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Niveles, FrmGenerarXMLServidores, ::testing::Values(1), NivelTiendaFeed);
