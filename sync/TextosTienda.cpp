/*
 * Cleans ERP texts before they reach the shop and derives shop-side keys, addresses and image
 * folders from them. LimpiaTextoTienda picks the cleaning from the field's table and column: every
 * text loses its control characters, catalogue names and picture legends take NombreCatalogo, and
 * descriptions also go through DescripcionSegura. Each cleaning gathers its change phrases in
 * `cambios`, and TextoParaTienda turns a non-empty list into one warning line in the run's record.
 */
#include "sync/TextosTienda.h"

#include <utility>

#include "sync/DescripcionSegura.h"
#include "sync/RegistroVolcado.h"

TextoLimpio NombreCatalogo(const QString& texto) {
    // Control characters go first; this pass keeps tab, CR and LF, so the loop below handles
    // those.
    TextoLimpio r = SinCaracteresControl(texto);
    // A name is one line: its tabs and line breaks are control characters too.
    bool saltos = false;
    for (QChar& c : r.texto)
        if (c == u'\r' || c == u'\n' || c == u'\t') {
            c = u' ';
            saltos = true;
        }
    if (saltos)
        r.cambios << QStringLiteral("sus saltos de línea y tabuladores se cambian por blancos");
    // Each of < and > is named once, in the order first met: "a>b<c>" gives "><".
    QString vistos;
    for (QChar& c : r.texto) {
        if (c != u'<' && c != u'>') continue;
        if (!vistos.contains(c)) vistos += c;
        c = u' ';
    }
    if (!vistos.isEmpty())
        r.cambios << QStringLiteral(
                         "los caracteres «%1» no caben en un nombre de la tienda y se "
                         "cambian por blancos")
                         .arg(vistos);
    return r;
}

TextoLimpio SinCaracteresControl(const QString& texto) {
    TextoLimpio r{texto, {}};
    QStringList puntos;
    for (QChar& c : r.texto) {
        const char16_t u = c.unicode();
        // C0 except tab and line breaks, DEL, and the C1 range U+0080 to U+009F: U+0085 is caught,
        // U+00A0 is not.
        const bool control = (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F ||
                             (u >= 0x80 && u < 0xA0);
        if (!control) continue;
        // Four hex digits, zero padded and upper case: 0x1b gives "U+001B", listed once however
        // often it occurs.
        const QString punto = QStringLiteral("U+%1").arg(u, 4, 16, QLatin1Char('0')).toUpper();
        if (!puntos.contains(punto)) puntos << punto;
        c = u' ';
    }
    if (!puntos.isEmpty())
        r.cambios << QStringLiteral("los caracteres de control %1 se cambian por blancos")
                         .arg(puntos.join(u' '));
    return r;
}

TextoLimpio LimpiaTextoTienda(const QString& campo, const QString& texto, bool iframes) {
    // "ps_product_lang.name" splits into table "ps_product_lang" and column "name"; a field with
    // no dot has an empty column.
    const QString tabla = campo.section(u'.', 0, 0), columna = campo.section(u'.', 1);
    const bool catalogo =
        tabla == QLatin1String("ps_product_lang") || tabla == QLatin1String("ps_category_lang");
    // A picture's legend is the product's name.
    if ((catalogo && columna == QLatin1String("name")) ||
        campo == QLatin1String("ps_image_lang.legend"))
        return NombreCatalogo(texto);
    TextoLimpio r = SinCaracteresControl(texto);
    if (catalogo && (columna == QLatin1String("description") ||
                     columna == QLatin1String("description_short"))) {
        // The description gets here already free of control characters, and its own change phrases
        // are appended after that cleaning's phrase.
        TextoLimpio segura = DescripcionSegura(r.texto, iframes);
        r.texto = segura.texto;
        r.cambios += segura.cambios;
    }
    return r;
}

QString TextoParaTienda(RegistroVolcado& registro, const QString& quien, const QString& campo,
                        const QString& texto, bool iframes) {
    const TextoLimpio r = LimpiaTextoTienda(campo, texto, iframes);
    // An unchanged text writes no warning.
    if (!r.cambios.isEmpty())
        registro.Avisa(quien + QStringLiteral(", campo ") + campo + QStringLiteral(": ") +
                       r.cambios.join(QStringLiteral("; ")));
    return r.texto;
}

QString Leyenda(const QString& nombre) { return NombreCatalogo(nombre).texto; }

QString ClaveTienda(const QString& texto) {
    QString k;
    // Decomposition splits an accented letter into base and combining mark, so dropping the marks
    // turns "Café " into "CAFE".
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) k += c;
    k = k.toUpper();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}

QString UrlAmigable(const QString& Url) {
    QString s = Url.toLower();
    static const std::pair<QChar, QChar> vocales[] = {{QChar(0xE1), 'a'}, {QChar(0xE9), 'e'},
                                                      {QChar(0xED), 'i'}, {QChar(0xF3), 'o'},
                                                      {QChar(0xFA), 'u'}, {QChar(0xE0), 'a'}};
    // Only á, é, í, ó, ú and à are mapped; other accented letters are dropped by the filter below.
    // "Taladro 18V (Pro)" becomes "taladro-18v--pro-": repeated dashes are kept.
    for (const auto& [acentuada, llana] : vocales) s.replace(acentuada, llana);
    static const QString separadores = QStringLiteral(" &\u00B4+*%.,;/()\"'");
    for (QChar c : separadores) s.replace(c, QChar('-'));
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-') r.append(c);
    }
    return r;
}

QString CadenaDirImage(const QString& Cadena) {
    QStringList digitos;
    // Every character becomes one level, digit or not; an empty id gives an empty path.
    for (QChar c : Cadena) digitos.append(QString(c));
    return digitos.join('/');
}
