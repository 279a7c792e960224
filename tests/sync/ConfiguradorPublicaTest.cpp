// What the operator configures in the attribute and combination window is
// what the synchronisation publishes: categories chosen for an article in the
// window, their values filled in by the window, and the article's
// combinations written from them and run on the real shop at both levels.

#include <QLineEdit>
#include <QTest>

#include "EntornoContenido.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "platform/ui/Mensajes.h"

namespace {

class ConfiguradorPublica : public EntornoContenido {
  protected:
    // A category code typed into the window's category grid, as the
    // operator types it, and the row written.
    static void Categoria(FrmConsPSArtConfigurador& w, int fila, const QString& codigo) {
        const QModelIndex i = w.DataGrid1->model()->index(fila, 1);
        w.DataGrid1->setCurrentIndex(i);
        w.DataGrid1->edit(i);
        auto* editor = w.DataGrid1->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        editor->setText(codigo);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w.DataGrid1->GrabaFila());
    }
};

TEST_P(ConfiguradorPublica, LoConfiguradoEnLaVentanaLlegaALaTiendaComoCombinaciones) {
    OpcionesColorYTalla();
    Articulo(QStringLiteral("A1"));
    Producto(123, QStringLiteral("A1"));
    // "Recover every value of the category?": yes.
    ui::InstalaManejadorMensajes([](const ui::Mensaje&) { return ui::Respuesta::Yes; });
    {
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
    }
    ASSERT_TRUE(Corre(QStringLiteral("A1"), [&](ArticuloEnCurso& a) {
        return EscribeCombinaciones(a, 123, false, volcado->RutaSentencias);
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
