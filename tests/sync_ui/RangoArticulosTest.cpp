// The range boxes of the synchronisation window: a double click picks the code
// from the article look-up; Enter in them never starts a run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "browse/FrmRecuperaArtic.h"
#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"
#include "support/EmpresaPrueba.h"
#include "support/Pulsaciones.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

// Each test gets a fresh company database with three articles, one of them of type 'OB', and a
// shown window whose shop connection and run are replaced by test doubles.
class RangoArticulos : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString fichero = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
        for (const char* sql :
             {"INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION) VALUES ('A1', "
              "'X1', 'UNO')",
              "INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION) VALUES ('A2', "
              "'X2', 'DOS')",
              "INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, TIPOARTIC) VALUES "
              "('A0', 'X0', 'OBSOLETO', 'OB')"})
            EjecutaEnEmpresa(fichero, QString::fromLatin1(sql));
        // The globals are saved before they are replaced so TearDown can restore them for the next
        // test.
        conexionPrevia = gConexionLocal;
        tablaPrevia = gTablaArticulos;
        tipoPrevio = gTipoBD;
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(CadenaConexionEmpresa(fichero));
        gTablaArticulos = QStringLiteral("M_ARTIC");
        // Every message is answered with its default, so no message box waits for a user.
        ui::InstalaManejadorMensajes([](const ui::Mensaje& m) { return m.porDefecto; });
        w = std::make_unique<FrmSincronizar>();
        w->AbreConexionTienda = [](const QString&) {};
        // Counts each run the window asks for; a test that expects no run checks that the count
        // stays 0.
        w->Volcador = [this](const ParametrosVolcado&) {
            ++volcados;
            return ResultadoRemoto::Ejecutado;
        };
        w->show();
        QCoreApplication::processEvents();
        // The window works in the shop's dialect; the look-up must not care.
        gTipoBD = QStringLiteral("MYSQL");
    }
    // The window is closed and destroyed before the message handler and the connection it uses are
    // removed.
    void TearDown() override {
        if (w) w->Cierra();
        w.reset();
        ui::InstalaManejadorMensajes(nullptr);
        if (gConexionLocal) gConexionLocal->Close();
        gConexionLocal = conexionPrevia;
        gTablaArticulos = tablaPrevia;
        gTipoBD = tipoPrevio;
    }

    // Double-clicks the box; `accion` runs on the look-up once it is shown.
    void DobleClic(QLineEdit* caja, std::function<void(FrmRecuperaArtic*)> accion) {
        // Queued before the double click: if the click opens a modal look-up, the click call
        // returns only once it closes, so the action must already be waiting.
        QTimer::singleShot(50, qApp, [accion] {
            auto* b = qobject_cast<FrmRecuperaArtic*>(QApplication::activeModalWidget());
            if (!b) {
                ADD_FAILURE() << "no article look-up on top";
                // Closing whatever other modal window is on top keeps a failing test from hanging.
                if (QWidget* m = QApplication::activeModalWidget()) m->close();
                return;
            }
            accion(b);
        });
        QTest::mouseDClick(caja, Qt::LeftButton);
    }

    QTemporaryDir dir;
    std::unique_ptr<FrmSincronizar> w;
    int volcados = 0;
    db::ConnectionPtr conexionPrevia;
    QString tablaPrevia, tipoPrevio;
};

TEST_F(RangoArticulos, UnDobleClicDevuelveElCodigoALaCaja) {
    DobleClic(w->TxtArtHasta, [](FrmRecuperaArtic* b) {
        EXPECT_FALSE(b->DevuelveCodAlternativo);
        // Three articles were inserted; the 'OB' one must be left out, leaving two.
        EXPECT_EQ(b->Adodc1->RecordCount(), 2) << "never the 'OB' article";
        QTest::mouseClick(
            b->Toolbar1->widgetForAction(b->Toolbar1->Boton(QStringLiteral("ULTREG"))),
            Qt::LeftButton);
        QTest::mouseClick(b->CmdRetorna, Qt::LeftButton);
    });
    EXPECT_EQ(w->TxtArtHasta->text(), "A2");
    // Only the box that was double-clicked changes.
    EXPECT_EQ(w->TxtArtDesde->text(), "");
}

TEST_F(RangoArticulos, CerrarLaConsultaSinElegirDejaLaCaja) {
    EscribeEnCaja(w->TxtArtDesde, QStringLiteral("A1"));
    // Escape leaves the look-up without a choice, so the typed code must survive.
    DobleClic(w->TxtArtDesde, [](FrmRecuperaArtic* b) { QTest::keyClick(b, Qt::Key_Escape); });
    EXPECT_EQ(w->TxtArtDesde->text(), "A1");
}

TEST_F(RangoArticulos, IntroEnUnaCajaDeRangoNoLanzaNada) {
    EscribeEnCaja(w->TxtArtDesde, QStringLiteral("A1"));
    // Return and the keypad Enter are both tried, one in each box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EscribeEnCaja(w->TxtArtHasta, QStringLiteral("A2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    // No run was requested, and the window was not closed by either key.
    EXPECT_EQ(volcados, 0);
    EXPECT_TRUE(w->isVisible());
}

}  // namespace
