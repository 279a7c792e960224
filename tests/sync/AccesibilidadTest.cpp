// The synchronisation window's range boxes, status list and progress bar have
// names a screen reader can read.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "platform/ui/Accesibilidad.h"
#include "sync/FrmSincronizar.h"

namespace {

TEST(AccesibilidadSync, CajasListaYBarraDeProgresoConNombre) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        static int argc = 1;
        static char nombre[] = "test_sync";
        static char* argv[] = {nombre, nullptr};
        if (QCoreApplication::instance()) GTEST_SKIP() << "a non-widget application came first";
        new QApplication(argc, argv);
    }
    FrmSincronizar ventana;
    EXPECT_FALSE(ventana.windowTitle().isEmpty());
    EXPECT_EQ(ui::ControlesSinNombre(&ventana), QStringList());
    EXPECT_EQ(ui::NombreAccesible(ventana.TxtArtDesde), "Artículo Desde:");
    EXPECT_EQ(ui::NombreAccesible(ventana.TxtArtHasta), "Artículo Hasta:");
    EXPECT_EQ(ui::NombreAccesible(ventana.LstEstado), "Estado");
    EXPECT_EQ(ui::NombreAccesible(ventana.ProgressBar1), "Progreso");
}

}  // namespace
