// The synchronisation window's range boxes, status list and progress bar have
// names a screen reader can read.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "core/Genericas.h"
#include "platform/ui/Accesibilidad.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

// An empty list from ControlesSinNombre means no control lacks a name. The range boxes take their
// label's text.
TEST(AccesibilidadSync, CajasListaYBarraDeProgresoConNombre) {
    FrmSincronizar ventana;
    EXPECT_FALSE(ventana.windowTitle().isEmpty());
    EXPECT_EQ(ui::ControlesSinNombre(&ventana), QStringList());
    EXPECT_EQ(ui::NombreAccesible(ventana.TxtArtDesde), "Artículo Desde:");
    EXPECT_EQ(ui::NombreAccesible(ventana.TxtArtHasta), "Artículo Hasta:");
    EXPECT_EQ(ui::NombreAccesible(ventana.LstEstado), "Estado");
    EXPECT_EQ(ui::NombreAccesible(ventana.ProgressBar1), "Progreso");
}

TEST(AccesibilidadSync, LasCajasDeRangoYSuOrdenSeAlcanzanConElTeclado) {
    // Guarda puts both globals back when the test ends, whatever running the command set in them.
    struct Guarda {
        QString tipo = gTipoBD, cadena = gCadenaConexion;
        ~Guarda() {
            gTipoBD = tipo;
            gCadenaConexion = cadena;
        }
    } guarda;
    std::vector<ParametrosVolcado> llamadas;
    FrmSincronizar ventana;
    // The stubs keep the window from reaching a shop: the dump is replaced by one that records its
    // parameters.
    ventana.AbreConexionTienda = [](const QString&) {};
    ventana.Volcador = [&llamadas](const ParametrosVolcado& p) {
        llamadas.push_back(p);
        return ResultadoRemoto::Ejecutado;
    };
    ventana.setTag(QString());
    ventana.Registro().RutaLog.clear();
    ventana.show();
    ventana.activateWindow();
    // Key clicks go to the focused widget, so the window must be active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QTest::mouseClick(ventana.TxtArtDesde, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ventana.TxtArtHasta);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A9"));
    // At most twelve Tab presses may lead to the button; a longer tab order fails the ASSERT that
    // follows.
    for (int i = 0; i < 12 && QApplication::focusWidget() != ventana.CmdSincronizarArticulos; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ventana.CmdSincronizarArticulos);
    // Space presses the focused button, which must start exactly one "A" run with the two typed
    // bounds.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_EQ(llamadas[0].Tipo, "A");
    EXPECT_EQ(llamadas[0].Desde, "A1");
    EXPECT_EQ(llamadas[0].Hasta, "A9");
}

}  // namespace
