// The synchronisation window's range boxes, status list and progress bar have
// names a screen reader can read.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

#include "platform/ui/Accesibilidad.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

TEST(AccesibilidadSync, CajasListaYBarraDeProgresoConNombre) {
    FrmSincronizar ventana;
    EXPECT_FALSE(ventana.windowTitle().isEmpty());
    EXPECT_EQ(ui::ControlesSinNombre(&ventana), QStringList());
    EXPECT_EQ(ui::NombreAccesible(ventana.TxtArtDesde), "Artículo Desde:");
    EXPECT_EQ(ui::NombreAccesible(ventana.TxtArtHasta), "Artículo Hasta:");
    EXPECT_EQ(ui::NombreAccesible(ventana.LstEstado), "Estado");
    EXPECT_EQ(ui::NombreAccesible(ventana.ProgressBar1), "Progreso");
}

}  // namespace
