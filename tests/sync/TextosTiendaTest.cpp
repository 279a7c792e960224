// ERP texts cleaned of what the shop refuses before they reach its catalogue:
// catalogue names, control characters, each field its cleaning.

#include <gtest/gtest.h>

#include "CasosTexto.h"
#include "sync/RegistroVolcado.h"
#include "sync/TextosTienda.h"

namespace {

// Names keep every printable character but < and >, which become blanks; control characters,
// including tab, CR, LF and C1, become one blank each, so "Llave\x07 fija" plus U+009F gives
// "Llave  fija ". Every case whose output differs from its input carries a non-empty fourth field;
// the unchanged ones leave it empty.
TEST(TextosTienda, LosNombresSoloPierdenLasMarcasYLosCaracteresDeControl) {
    Comprueba(
        {
            {"a plain name", "Martillo de carpintero 500 g", "Martillo de carpintero 500 g", ""},
            {"accents, quotes and symbols the shop accepts", "Llave 3/8\" «Pro» & Cía. (50%)",
             "Llave 3/8\" «Pro» & Cía. (50%)", ""},
            {"#, ;, =, { and } are ordinary in a name", "Broca #8 HSS; pack=10 {x}",
             "Broca #8 HSS; pack=10 {x}", ""},
            {"a script element", "<script>alert(1)</script>", " script alert(1) /script ", "«<>»"},
            {"only < and > become blanks", "a<b>c;d=e#f{g}h", "a b c;d=e#f{g}h", "«<>»"},
            {"control characters, C1 included, become blanks",
             QStringLiteral("Llave\x07 fija") + QChar(0x9F), "Llave  fija ", "U+0007 U+009F"},
            {"a name is one line: tab and line breaks become blanks", "Llave\tfija\r\nde 10",
             "Llave fija  de 10", "saltos de línea"},
            {"an empty name", "", "", ""},
        },
        [](const CasoTexto& c) { return NombreCatalogo(c.entrada); });
    // A picture's legend is the product's name again, under the same rule.
    EXPECT_EQ(Leyenda(QStringLiteral("Broca #8 <HSS>\x07")), QStringLiteral("Broca #8  HSS  "));
}

// Unlike names, this cleaning keeps tab, CR and LF. Every other C0 control, DEL and each C1
// control becomes one blank, so the text keeps its length: "a\x07" plus NUL plus "b" becomes "a
// b".
TEST(TextosTienda, LosCaracteresDeControlSeCambianPorBlancos) {
    Comprueba(
        {
            {"tab and line breaks stay", "a\tb\r\nc\nd", "a\tb\r\nc\nd", ""},
            {"a bell and a NUL", QStringLiteral("a\x07") + QChar(0) + QStringLiteral("b"), "a  b",
             "U+0007 U+0000"},
            {"an escape sequence", "rojo\x1B[31m", "rojo [31m", "U+001B"},
            {"delete and a C1 control", QStringLiteral("x\x7F") + QChar(0x85) + "y", "x  y",
             "U+007F U+0085"},
        },
        [](const CasoTexto& c) { return SinCaracteresControl(c.entrada); });
}

TEST(TextosTienda, CadaCampoRecibeSuLimpiezaYUnAvisoNombraQuienYCampo) {
    struct CasoCampo {
        const char* campo;
        QString entrada;
        QString salida;
    };
    // One hostile text holding a tag with an attribute, a semicolon and a bell, run through every
    // field to show the three cleanings side by side.
    const QString hostil = QStringLiteral("<b onclick=x()>A;B</b>\x07");
    // Name and legend fields blank < and >; description fields keep "<b>A;B</b>" but lose the
    // onclick attribute; the meta title keeps the tag whole. All of them turn the bell into a
    // blank.
    const std::vector<CasoCampo> casos = {
        {"ps_product_lang.name", hostil, " b onclick=x() A;B /b  "},
        {"ps_category_lang.name", hostil, " b onclick=x() A;B /b  "},
        {"ps_image_lang.legend", hostil, " b onclick=x() A;B /b  "},
        {"ps_product_lang.description", hostil, "<b>A;B</b> "},
        {"ps_product_lang.description_short", hostil, "<b>A;B</b> "},
        {"ps_category_lang.description", hostil, "<b>A;B</b> "},
        {"ps_product_lang.meta_title", hostil, "<b onclick=x()>A;B</b> "},
    };
    for (const CasoCampo& c : casos) {
        SCOPED_TRACE(c.campo);
        RegistroVolcado registro;
        QStringList lineas;
        registro.Suscribe([&](TipoLinea, const QString& l) { lineas << l; });
        EXPECT_EQ(TextoParaTienda(registro, QStringLiteral("Artículo 1001 (idioma 1)"),
                                  QLatin1String(c.campo), c.entrada, false),
                  c.salida);
        // A changed field yields exactly one log line, naming both the item and the field.
        ASSERT_EQ(lineas.size(), 1) << lineas.join('\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(QStringLiteral("AVISO: Artículo 1001 (idioma 1), campo ") +
                                       QLatin1String(c.campo) + QStringLiteral(": ")))
            << lineas[0].toStdString();
    }
    // The control case: a text the cleaning leaves as it is must return unchanged and log nothing.
    RegistroVolcado registro;
    QStringList lineas;
    registro.Suscribe([&](TipoLinea, const QString& l) { lineas << l; });
    EXPECT_EQ(TextoParaTienda(registro, QStringLiteral("Familia 10 (idioma 1)"),
                              QStringLiteral("ps_category_lang.name"),
                              QStringLiteral("Herramientas"), false),
              QStringLiteral("Herramientas"));
    EXPECT_TRUE(lineas.isEmpty()) << "nothing changed, nothing to say";
}

// Slugs are lowercased and accented vowels lose their accent. Ñ, ü, ç, €, # and _ are dropped
// outright, while blanks and other punctuation become one hyphen each, without merging: "Camión
// (rojo)" gives "camion--rojo-" and "Precio 5€ #1 _x_" gives "precio-5-1-x".
TEST(UrlAmigable, NamesBecomeShopSlugs) {
    const std::vector<std::pair<QString, QString>> casos = {
        {"Mesa de Comedor", "mesa-de-comedor"},
        {QStringLiteral("Camión (rojo)"), "camion--rojo-"},
        {QStringLiteral("Sofá 3 plazas, piel"), "sofa-3-plazas--piel"},
        {QStringLiteral("Niño"), "nio"},
        {QStringLiteral("Pingüino"), "pingino"},
        {QStringLiteral("Ça va"), "a-va"},
        {QStringLiteral("ÁRBOL Ñ"), "arbol-"},
        {"50% Dto.", "50--dto-"},
        {"A&B", "a-b"},
        {QStringLiteral("L´Oréal \"Pro\" + 2*3; 1/2 'x'"), "l-oreal--pro----2-3--1-2--x-"},
        {QStringLiteral("ÀÉÍÓÚ àéíóú"), "aeiou-aeiou"},
        {QStringLiteral("Precio 5€ #1 _x_"), "precio-5-1-x"},
        {"", ""},
    };
    for (const auto& [nombre, slug] : casos) {
        SCOPED_TRACE(qPrintable(nombre));
        EXPECT_EQ(UrlAmigable(nombre), slug);
    }
}

// Each character of the id becomes one folder level, so "4567" gives "4/5/6/7". A one-digit id has
// no separator, and an empty id gives an empty path.
TEST(CadenaDirImage, OneFolderPerDigit) {
    const std::vector<std::pair<QString, QString>> casos = {
        {"123", "1/2/3"}, {"7", "7"}, {"", ""}, {"4567", "4/5/6/7"}, {"10", "1/0"}};
    for (const auto& [id, ruta] : casos) {
        SCOPED_TRACE(qPrintable(id));
        EXPECT_EQ(CadenaDirImage(id), ruta);
    }
}

}  // namespace
