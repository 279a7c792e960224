// What the operator configures in the attribute and combination window is
// what the synchronisation publishes: categories chosen for an article in the
// window, their values filled in by the window, and the article's
// combinations written from them and run on the real shop at both levels.

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "../sync/EntornoContenido.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "platform/ui/Rejilla.h"
#include "support/CajasReales.h"
#include "support/Pulsaciones.h"

namespace {

class ConfiguradorPublica : public EntornoContenido {
  protected:
    // A category code typed into the window's category grid as the operator
    // types it: the cell clicked, the code typed (its first key opens the
    // editor), Enter, and the cursor moved off the row with the Down key so
    // the row is written.
    static void Categoria(FrmConsPSArtConfigurador& w, int fila, const QString& codigo) {
        ui::Rejilla* grid = w.DataGrid1;
        const QModelIndex i = grid->model()->index(fila, 1);
        grid->scrollTo(i);
        ActivaVentana(grid);  // back on top after the last box, as the desktop does
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
        ASSERT_EQ(QApplication::focusWidget(), grid);
        for (const QChar c : codigo) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        ASSERT_NE(QApplication::focusWidget(), grid) << "no editor on the cell";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ActivaVentana(grid);
        ASSERT_EQ(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
};

TEST_P(ConfiguradorPublica, LoConfiguradoEnLaVentanaLlegaALaTiendaComoCombinaciones) {
    OpcionesColorYTalla();
    Articulo(QStringLiteral("A1"));
    Producto(123, QStringLiteral("A1"));
    {
        // "Recover every value of the category?": yes, for each category.
        CajasReales cajas({QMessageBox::Yes, QMessageBox::Yes});
        FrmConsPSArtConfigurador w;
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The article typed into its box and Enter.
        QTest::mouseClick(w.txtCampo[0], Qt::LeftButton);
        QTest::keyClicks(w.txtCampo[0], QStringLiteral("A1"));
        QTest::keyClick(w.txtCampo[0], Qt::Key_Return);
        Categoria(w, 0, QStringLiteral("col"));
        Categoria(w, 1, QStringLiteral("tal"));
        EXPECT_EQ(
            cajas.textos,
            QStringList(2, "Desea recuperar todos los valores de la categoria seleccionada?"));
    }
    ASSERT_TRUE(Corre(QStringLiteral("A1"), [&](ArticuloEnCurso& a) {
        return EscribeCombinaciones(a, 123, false, volcado->RutaSentenciasArticulo);
    }));
    Envia();
    // Two colours by three sizes; each combination holds one value of each.
    EXPECT_EQ(FilasTienda("SELECT COUNT(*), SUM(default_on = 1) FROM ps_product_attribute "
                          "WHERE id_product = 123"),
              QStringList{"6|1"});
    EXPECT_EQ(FilasTienda("SELECT COUNT(*) FROM ps_product_attribute_combination c JOIN "
                          "ps_product_attribute p USING (id_product_attribute) WHERE "
                          "p.id_product = 123 GROUP BY c.id_product_attribute LIMIT 1"),
              QStringList{"2"});
}

INSTANTIATE_TEST_SUITE_P(Niveles, ConfiguradorPublica, ::testing::Values(0, 1), NivelTienda);

}  // namespace
