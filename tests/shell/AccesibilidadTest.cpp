// Every box and list of the shell's windows has a name a screen reader can
// read (its own, or its label's), and every window its title.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "platform/ui/Accesibilidad.h"
#include "shell/FrmParametros.h"
#include "shell/FrmPrincipal.h"
#include "shell/FrmSeleccionaEmpresa.h"

namespace {

TEST(AccesibilidadShell, CadaCajaYListaTieneNombreYCadaVentanaTitulo) {
    ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
    FrmPrincipal principal;
    FrmSeleccionaEmpresa seleccion(principal.LblEmpresa, &principal);
    FrmConfiguracion parametros;
    for (QWidget* v : std::initializer_list<QWidget*>{&principal, &seleccion, &parametros}) {
        SCOPED_TRACE(v->objectName().toStdString());
        EXPECT_FALSE(v->windowTitle().isEmpty());
        EXPECT_EQ(ui::ControlesSinNombre(v), QStringList());
    }
    EXPECT_EQ(ui::NombreAccesible(seleccion.CmbEmpresa), "Empresa:");
}

}  // namespace
