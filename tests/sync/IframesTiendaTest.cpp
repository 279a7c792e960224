// Whether a description may hold an iframe is the shop's own decision, the
// setting its back office keeps (PS_ALLOW_HTML_IFRAME): each run reads it from
// the shop database at its start. Run as a scheduler runs the program, on the
// small catalogue.

#include "ProgramaCatalogo.h"

namespace {

// The parameter picks the shop level, as the suite's instantiation names it; everything else comes
// from ProgramaCatalogo.
class IframesTienda : public ProgramaCatalogo {};

TEST_P(IframesTienda, LasDescripcionesConservanSusIframesSoloSiLaTiendaLosPermite) {
    const QString video = QStringLiteral(
        "<p>Vídeo</p><iframe src=\"https://www.youtube.com/embed/abc\" width=\"560\" "
        "allowfullscreen></iframe>");
    struct Caso {
        const char* porque;
        const char* valor;  // the shop's setting; nullptr: the shop has no row for it
        bool conserva;
    };
    const std::vector<Caso> casos = {
        {"the shop allows iframes", "1", true},
        {"the shop refuses them, as a new shop does", "0", false},
        {"a shop without the setting", nullptr, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Every case but the first calls Prepara again, so each setting is tried on a freshly
        // prepared catalogue; the first case uses what the fixture already prepared.
        if (&c != &casos.front()) Prepara();
        // A fatal failure inside Prepara leaves nothing to check, so the whole test returns
        // instead of moving on to the next case.
        if (HasFatalFailure()) return;
        // The row is deleted first so that at most one setting row exists; the nullptr case
        // depends on there being none at all.
        EjecutaMySQL(tienda_->baseDatos(), QStringLiteral("DELETE FROM ps_configuration WHERE "
                                                          "name='PS_ALLOW_HTML_IFRAME'"));
        if (c.valor)
            EjecutaMySQL(tienda_->baseDatos(),
                         QStringLiteral("INSERT INTO ps_configuration (name,value,date_add,"
                                        "date_upd) VALUES ('PS_ALLOW_HTML_IFRAME','%1',NOW(),"
                                        "NOW())")
                             .arg(QLatin1String(c.valor)));
        // The video text has double quotes but no single quote, so it can go inside the
        // single-quoted SQL literal as it is.
        Erp(QStringLiteral("UPDATE M_ARTIC SET NOTAS='%1' WHERE CODARTICULO='100100001'")
                .arg(video));
        // The family gets the same notes, so the category description is checked alongside the
        // product's.
        Erp(QStringLiteral("UPDATE M_FAMILIA SET NOTAS='%1' WHERE CLAVE='10'").arg(video));
        EsperaEjecucionLimpia(Ejecuta());

        // When the shop refuses iframes, only the iframe element is dropped and the paragraph
        // before it stays.
        const QString esperada = c.conserva ? video : QStringLiteral("<p>Vídeo</p>");
        // A product's description ends with a blank inside its quotes.
        EXPECT_EQ(Filas(QStringLiteral("SELECT l.description FROM ps_product_lang l JOIN "
                                       "ps_product p ON p.id_product=l.id_product WHERE "
                                       "p.reference='100100001' AND l.id_lang=1")),
                  QStringList{esperada + u' '});
        EXPECT_EQ(Filas(QStringLiteral("SELECT l.description FROM ps_category_lang l JOIN "
                                       "ps_category c ON c.id_category=l.id_category WHERE "
                                       "c.vek_familia='10' AND l.id_lang=1")),
                  QStringList{esperada});
        // This keeps only warning lines about removed iframes; each description then expects one
        // such line when refused and none when kept.
        const QStringList avisos =
            Log().filter(QStringLiteral("se quitan sus elementos iframe")).filter("AVISO: ");
        EXPECT_EQ(avisos
                      .filter(QStringLiteral("Artículo 100100001 (idioma 1), campo "
                                             "ps_product_lang.description: "))
                      .size(),
                  c.conserva ? 0 : 1)
            << avisos.join('\n').toStdString();
        EXPECT_EQ(avisos
                      .filter(QStringLiteral("Familia 10 (idioma 1), campo "
                                             "ps_category_lang.description: "))
                      .size(),
                  c.conserva ? 0 : 1)
            << avisos.join('\n').toStdString();
    }
}

// Parameters 0 and 1 get readable instance names instead of numeric suffixes.
INSTANTIATE_TEST_SUITE_P(Niveles, IframesTienda, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
