// Descriptions reach the shop with the markup that runs nothing (video,
// hidden text, microdata) as the ERP holds it, without a style that pins a
// link over the page, and closed: a table or a link the ERP leaves open must
// not take in the rest of the shop's page, nor an end tag of nothing it opened
// close the page's boxes around it. Run as a scheduler runs the
// program, on the small catalogue.

#include "ProgramaCatalogo.h"

namespace {

class DescripcionesTienda : public ProgramaCatalogo {};

TEST_P(DescripcionesTienda, ConservanElMarcadoInerteYCierranLoQueAbren) {
    const QString articulo = QStringLiteral(
        "<p hidden>Nota interna</p><video controls poster=\"/img/p.jpg\"><source "
        "src=\"/v/broca.mp4\" type=\"video/mp4\"></video><div itemscope "
        "itemtype=\"https://schema.org/Product\"><span itemprop=\"name\">Broca</span></div>"
        "<table><tr><td>Largo</td><td>30 cm");
    const QString familia = QStringLiteral(
        "<p>Ver <a href=\"/es/ofertas\" style=\"position:fixed;top:0;left:0;width:100%;"
        "height:100%\">ofertas");
    Erp(QStringLiteral("UPDATE M_ARTIC SET NOTAS='%1' WHERE CODARTICULO='100100001'")
            .arg(articulo));
    Erp(QStringLiteral("UPDATE M_FAMILIA SET NOTAS='%1' WHERE CLAVE='10'").arg(familia));
    // End tags of nothing it opened would close the boxes of the shop's page
    // around it.
    Erp(QStringLiteral(
        "UPDATE M_ARTIC SET NOTAS='<p>Acero templado</p>Largo 30 cm</div></section></li>"
        "</td>' WHERE CODARTICULO='100100002'"));
    EsperaEjecucionLimpia(Ejecuta());

    // A product's description ends with a blank inside its quotes.
    EXPECT_EQ(Filas(QStringLiteral("SELECT l.description FROM ps_product_lang l JOIN ps_product p "
                                   "ON p.id_product=l.id_product WHERE p.reference='100100001' "
                                   "ORDER BY l.id_lang")),
              QStringList(2, articulo + QStringLiteral("</td></tr></tbody></table> ")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT l.description FROM ps_category_lang l JOIN "
                                   "ps_category c ON c.id_category=l.id_category WHERE "
                                   "c.vek_familia='10' ORDER BY l.id_lang")),
              QStringList(2, QStringLiteral("<p>Ver <a href=\"/es/ofertas\">ofertas</a></p>")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT l.description FROM ps_product_lang l JOIN ps_product p "
                                   "ON p.id_product=l.id_product WHERE p.reference='100100002' "
                                   "ORDER BY l.id_lang")),
              QStringList(2, QStringLiteral("<p>Acero templado</p>Largo 30 cm ")));
    const QStringList avisos = Log().filter(QStringLiteral("AVISO: "));
    EXPECT_EQ(avisos
                  .filter(QStringLiteral("Artículo 100100002 (idioma 1), campo "
                                         "ps_product_lang.description: se quitan sus etiquetas "
                                         "de cierre sueltas </div>, </section>, </li>, </td>"))
                  .size(),
              1)
        << avisos.join('\n').toStdString();
    EXPECT_EQ(avisos
                  .filter(QStringLiteral("Artículo 100100001 (idioma 1), campo "
                                         "ps_product_lang.description: se cierran al final sus "
                                         "elementos sin cerrar td, tr, tbody, table"))
                  .size(),
              1)
        << avisos.join('\n').toStdString();
    const QStringList avisosFamilia = avisos.filter(
        QStringLiteral("Familia 10 (idioma 1), campo ps_category_lang.description: "));
    ASSERT_EQ(avisosFamilia.size(), 1) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisosFamilia[0].contains(QStringLiteral("position: fixed")) &&
                avisosFamilia[0].contains(QStringLiteral("sin cerrar a, p")))
        << avisosFamilia[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Niveles, DescripcionesTienda, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
