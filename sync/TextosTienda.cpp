#include "sync/TextosTienda.h"

#include <gumbo.h>

#include <QHash>
#include <QSet>
#include <cctype>
#include <vector>

#include "sync/RegistroVolcado.h"

namespace {

// Blanks as HTML reads them between a tag's parts (a carriage return counts:
// the browser reads it as a line feed).
bool EsBlanco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool EsLetraAscii(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The elements a description keeps.
const QSet<QString>& ElementosPermitidos() {
    static const QSet<QString> s = [] {
        QSet<QString> r;
        for (const char* e :
             {"a",     "abbr",     "acronym",    "address", "article", "aside",   "b",    "bdi",
              "bdo",   "big",      "blockquote", "br",      "caption", "center",  "cite", "code",
              "col",   "colgroup", "dd",         "del",     "details", "dfn",     "div",  "dl",
              "dt",    "em",       "figcaption", "figure",  "font",    "footer",  "h1",   "h2",
              "h3",    "h4",       "h5",         "h6",      "header",  "hr",      "i",    "img",
              "ins",   "kbd",      "li",         "main",    "mark",    "nav",     "ol",   "p",
              "pre",   "q",        "rp",         "rt",      "ruby",    "s",       "samp", "section",
              "small", "span",     "strike",     "strong",  "sub",     "summary", "sup",  "table",
              "tbody", "td",       "tfoot",      "th",      "thead",   "time",    "tr",   "tt",
              "u",     "ul",       "var",        "wbr"})
            r.insert(QString::fromLatin1(e));
        return r;
    }();
    return s;
}

// Elements whose content the browser does not read as markup (or, for
// noscript, reads only without scripts): a description loses them whole.
const QSet<QString>& ElementosConContenido() {
    static const QSet<QString> s = {QStringLiteral("script"),   QStringLiteral("style"),
                                    QStringLiteral("textarea"), QStringLiteral("title"),
                                    QStringLiteral("xmp"),      QStringLiteral("noembed"),
                                    QStringLiteral("noframes"), QStringLiteral("noscript"),
                                    QStringLiteral("iframe"),   QStringLiteral("plaintext")};
    return s;
}

// The attributes a description keeps, on any allowed element.
const QSet<QString>& AtributosPermitidos() {
    static const QSet<QString> s = [] {
        QSet<QString> r;
        for (const char* a : {"abbr",        "align",       "allow",    "allowfullscreen",
                              "alt",         "background",  "bgcolor",  "border",
                              "cellpadding", "cellspacing", "cite",     "class",
                              "clear",       "color",       "cols",     "colspan",
                              "compact",     "datetime",    "dir",      "face",
                              "frame",       "frameborder", "headers",  "height",
                              "href",        "hreflang",    "hspace",   "id",
                              "lang",        "loading",     "longdesc", "marginheight",
                              "marginwidth", "name",        "noshade",  "nowrap",
                              "open",        "rel",         "reversed", "role",
                              "rows",        "rowspan",     "rules",    "sandbox",
                              "scope",       "scrolling",   "size",     "span",
                              "src",         "start",       "style",    "summary",
                              "target",      "title",       "type",     "valign",
                              "value",       "vspace",      "width"})
            r.insert(QString::fromLatin1(a));
        return r;
    }();
    return s;
}

// Attributes that hold an address.
bool EsDireccion(const QString& atributo) {
    return atributo == QLatin1String("href") || atributo == QLatin1String("src") ||
           atributo == QLatin1String("cite") || atributo == QLatin1String("background") ||
           atributo == QLatin1String("longdesc");
}

bool AtributoPermitido(const QString& nombre) {
    return AtributosPermitidos().contains(nombre) ||
           (nombre.startsWith(QLatin1String("aria-")) && nombre.size() > 5);
}

// One attribute of a tag: where it stands in the tag's text, its name and
// its value (without quotes).
struct Atributo {
    qsizetype inicio = 0, fin = 0;
    QString nombre, valor;
};

// A tag as HTML5's tokenizer reads it from its "<".
struct Etiqueta {
    bool cierre = false;  // "</..."
    QString nombre;       // in lower case
    qsizetype finNombre = 0;
    std::vector<Atributo> atributos;
    bool sola = false;  // ends with "/>"
    qsizetype fin = 0;  // after its ">"; -1 when the text ends inside it
};

// The tag that begins at `i` (a "<" followed by a letter, or "</" and a
// letter): its name up to a blank, "/" or ">", then its attributes by the
// tokenizer's attribute states.
Etiqueta LeeEtiqueta(const QString& html, qsizetype i) {
    const qsizetype n = html.size();
    Etiqueta e;
    e.cierre = html[i + 1] == u'/';
    qsizetype j = i + (e.cierre ? 2 : 1);
    const qsizetype desde = j;
    while (j < n && !EsBlanco(html[j]) && html[j] != u'/' && html[j] != u'>') ++j;
    e.nombre = html.mid(desde, j - desde).toLower();
    e.finNombre = j;
    e.fin = -1;
    while (j < n) {
        if (EsBlanco(html[j])) {
            ++j;
            continue;
        }
        if (html[j] == u'/') {
            if (j + 1 < n && html[j + 1] == u'>') {
                e.sola = true;
                e.fin = j + 2;
                return e;
            }
            ++j;
            continue;
        }
        if (html[j] == u'>') {
            e.fin = j + 1;
            return e;
        }
        Atributo a;
        a.inicio = j;
        ++j;  // the first character belongs to the name, even "="
        while (j < n && !EsBlanco(html[j]) && html[j] != u'/' && html[j] != u'>' && html[j] != u'=')
            ++j;
        a.nombre = html.mid(a.inicio, j - a.inicio).toLower();
        qsizetype k = j;
        while (k < n && EsBlanco(html[k])) ++k;
        if (k < n && html[k] == u'=') {
            ++k;
            while (k < n && EsBlanco(html[k])) ++k;
            if (k < n && (html[k] == u'"' || html[k] == u'\'')) {
                const qsizetype cierre = html.indexOf(html[k], k + 1);
                if (cierre < 0) return e;
                a.valor = html.mid(k + 1, cierre - k - 1);
                j = cierre + 1;
            } else {
                const qsizetype v = k;
                while (k < n && !EsBlanco(html[k]) && html[k] != u'>') ++k;
                a.valor = html.mid(v, k - v);
                j = k;
            }
        }
        a.fin = j;
        e.atributos.push_back(a);
    }
    return e;
}

// Named character references that give ASCII characters, the ones that can
// change how an address reads.
const QHash<QString, QChar>& ReferenciasAscii() {
    static const QHash<QString, QChar> h = {
        {QStringLiteral("tab"), u'\t'},   {QStringLiteral("newline"), u'\n'},
        {QStringLiteral("colon"), u':'},  {QStringLiteral("sol"), u'/'},
        {QStringLiteral("quest"), u'?'},  {QStringLiteral("num"), u'#'},
        {QStringLiteral("period"), u'.'}, {QStringLiteral("plus"), u'+'},
        {QStringLiteral("hyphen"), u'-'}, {QStringLiteral("dash"), u'-'},
        {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},     {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},  {QStringLiteral("lpar"), u'('},
        {QStringLiteral("rpar"), u')'},   {QStringLiteral("semi"), u';'},
        {QStringLiteral("equals"), u'='}, {QStringLiteral("bsol"), u'\\'},
        {QStringLiteral("commat"), u'@'}, {QStringLiteral("percnt"), u'%'},
        {QStringLiteral("excl"), u'!'},   {QStringLiteral("comma"), u','},
        {QStringLiteral("lowbar"), u'_'}, {QStringLiteral("ast"), u'*'},
        {QStringLiteral("midast"), u'*'}, {QStringLiteral("nbsp"), QChar(0xA0)}};
    return h;
}

// An attribute value as the browser reads it: numeric character references
// (with or without ";") and the named ones above decoded. A named reference
// it does not know stays as written, "&" included, so that the address check
// sees it and refuses a scheme it cannot read.
QString ValorLeido(const QString& valor) {
    QString r;
    const qsizetype n = valor.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = valor[i];
        if (c != u'&') {
            r += c;
            continue;
        }
        qsizetype j = i + 1;
        if (j < n && valor[j] == u'#') {
            ++j;
            const bool hex = j < n && (valor[j] == u'x' || valor[j] == u'X');
            if (hex) ++j;
            const qsizetype desde = j;
            while (j < n && valor[j].unicode() < 0x80 &&
                   (hex ? isxdigit(valor[j].unicode()) : isdigit(valor[j].unicode())))
                ++j;
            bool ok = false;
            uint codigo = valor.mid(desde, j - desde).toUInt(&ok, hex ? 16 : 10);
            if (j == desde) {
                r += c;
                continue;
            }
            if (!ok || codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo < 0xE000))
                codigo = 0xFFFD;
            if (j < n && valor[j] == u';') ++j;
            r += QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1);
            i = j - 1;
            continue;
        }
        while (j < n && valor[j].isLetterOrNumber() && valor[j].unicode() < 0x80) ++j;
        const auto f = ReferenciasAscii().constFind(valor.mid(i + 1, j - i - 1).toLower());
        if (f == ReferenciasAscii().constEnd() || j >= n || valor[j] != u';') {
            r += c;
            continue;
        }
        r += f.value();
        i = j;
    }
    return r;
}

enum class Direccion { Valida, Script, OtroEsquema };

// An address as the browser resolves it: blanks and control characters at
// either end do not count, tabs and line breaks inside it neither. Without a
// ":" before its first "/", "?" or "#" it is relative; otherwise its scheme
// must be http, https or mailto.
Direccion JuzgaDireccion(const QString& valor) {
    QString v;
    for (const QChar c : ValorLeido(valor))
        if (c != u'\t' && c != u'\n' && c != u'\r') v += c;
    qsizetype a = 0, b = v.size();
    while (a < b && v[a].unicode() <= 0x20) ++a;
    while (b > a && v[b - 1].unicode() <= 0x20) --b;
    v = v.mid(a, b - a);
    qsizetype k = 0;
    while (k < v.size() && v[k] != u':' && v[k] != u'/' && v[k] != u'?' && v[k] != u'#') ++k;
    if (k >= v.size() || v[k] != u':') return Direccion::Valida;
    const QString esquema = v.left(k).toLower();
    if (esquema == QLatin1String("http") || esquema == QLatin1String("https") ||
        esquema == QLatin1String("mailto"))
        return Direccion::Valida;
    QString letras;
    for (const QChar c : esquema)
        if (c >= u'a' && c <= u'z') letras += c;
    return letras.endsWith(QLatin1String("script")) ? Direccion::Script : Direccion::OtroEsquema;
}

// A style that some browser runs: CSS expressions, bindings, script
// addresses, imports, or escapes that could write any of them.
bool EstiloConScript(const QString& valor) {
    QString v;
    for (const QChar c : ValorLeido(valor))
        if (c.unicode() > 0x20) v += c.toLower();
    if (v.contains(u'\\') || v.contains(QLatin1String("/*"))) return true;
    for (const char* p : {"expression", "javascript:", "vbscript:", "behavior", "-moz-binding",
                          "@import", "url(data:"})
        if (v.contains(QLatin1String(p))) return true;
    return false;
}

// Where the raw text of element `nombre` that starts at `desde` ends, as the
// browser ends it: at "</nombre" followed by a blank, "/" or ">". The start
// of that closing tag and the position after its ">" (-1 and -1 when it is
// never closed).
std::pair<qsizetype, qsizetype> FinElemento(const QString& html, qsizetype desde,
                                            const QString& nombre) {
    const QString buscado = QStringLiteral("</") + nombre;
    for (qsizetype i = html.indexOf(buscado, desde, Qt::CaseInsensitive); i >= 0;
         i = html.indexOf(buscado, i + 1, Qt::CaseInsensitive)) {
        const qsizetype tras = i + buscado.size();
        if (tras < html.size() && !EsBlanco(html[tras]) && html[tras] != u'/' && html[tras] != u'>')
            continue;
        const Etiqueta e = LeeEtiqueta(html, i);
        return {i, e.fin < 0 ? html.size() : e.fin};
    }
    return {-1, -1};
}

// A comment (from "<!--") as the tokenizer ends it: at "-->" or "--!>", or
// at once for "<!-->" and "<!--->"; the position after it, and whether it is
// an ordinary one: closed by "-->", with no markup characters inside and no
// conditional part ("[if ...]") that an old browser would run.
std::pair<qsizetype, bool> FinComentario(const QString& html, qsizetype i) {
    const qsizetype n = html.size();
    const qsizetype cuerpo = i + 4;
    if (cuerpo < n && html[cuerpo] == u'>') return {cuerpo + 1, false};
    if (QStringView(html).mid(cuerpo, 2) == QLatin1String("->")) return {cuerpo + 2, false};
    for (qsizetype k = cuerpo; k + 2 < n; ++k) {
        if (html[k] != u'-' || html[k + 1] != u'-') continue;
        qsizetype fin = -1;
        bool corriente = true;
        if (html[k + 2] == u'>') {
            fin = k + 3;
        } else if (html[k + 2] == u'!' && k + 3 < n && html[k + 3] == u'>') {
            fin = k + 4;
            corriente = false;
        }
        if (fin < 0) continue;
        const QStringView dentro = QStringView(html).mid(cuerpo, k - cuerpo);
        corriente = corriente && !dentro.contains(u'<') && !dentro.contains(u'>') &&
                    !dentro.contains(QLatin1String("--")) && !dentro.trimmed().startsWith(u'[');
        return {fin, corriente};
    }
    return {n, false};
}

void Anota(QStringList& cambios, const QString& cambio) {
    if (!cambios.contains(cambio)) cambios << cambio;
}

// Whether a text cleaned by the rules above holds only allowed markup when
// HTML5's own parser reads it, as the part of a page it will be.
bool SoloMarcadoPermitido(const QString& html, bool iframes) {
    const QByteArray utf8 = html.toUtf8();
    GumboOptions opciones = kGumboDefaultOptions;
    opciones.fragment_context = GUMBO_TAG_DIV;
    opciones.fragment_namespace = GUMBO_NAMESPACE_HTML;
    GumboOutput* salida = gumbo_parse_with_options(&opciones, utf8.constData(), utf8.size());
    bool bien = true;
    std::vector<const GumboNode*> pendientes;
    const GumboVector& raiz = salida->root->v.element.children;
    for (unsigned i = 0; i < raiz.length; ++i)
        pendientes.push_back(static_cast<const GumboNode*>(raiz.data[i]));
    while (bien && !pendientes.empty()) {
        const GumboNode* nodo = pendientes.back();
        pendientes.pop_back();
        if (nodo->type != GUMBO_NODE_ELEMENT && nodo->type != GUMBO_NODE_TEMPLATE) continue;
        const GumboElement& e = nodo->v.element;
        const QString nombre = QString::fromUtf8(gumbo_normalized_tagname(e.tag));
        const bool iframe = iframes && e.tag == GUMBO_TAG_IFRAME;
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML ||
            (!ElementosPermitidos().contains(nombre) && !iframe)) {
            bien = false;
            break;
        }
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
            const QString atributo = QString::fromUtf8(a->name);
            // The parser has decoded the value already; "&" no longer opens a
            // reference in it.
            QString valor = QString::fromUtf8(a->value);
            valor.replace(u'&', QStringLiteral("&amp;"));
            if (!AtributoPermitido(atributo) ||
                (EsDireccion(atributo) && JuzgaDireccion(valor) != Direccion::Valida) ||
                (atributo == QLatin1String("style") && EstiloConScript(valor)))
                bien = false;
        }
        for (unsigned i = 0; i < e.children.length; ++i)
            pendientes.push_back(static_cast<const GumboNode*>(e.children.data[i]));
    }
    gumbo_destroy_output(&opciones, salida);
    return bien;
}

}  // namespace

TextoLimpio NombreCatalogo(const QString& texto) {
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

TextoLimpio DescripcionSegura(const QString& html, bool iframes) {
    TextoLimpio r;
    r.texto.reserve(html.size());
    const qsizetype n = html.size();
    // Something left out: a "<" written just before it would open a tag
    // with what follows, so it becomes a reference.
    auto quita = [&](const QString& cambio) {
        Anota(r.cambios, cambio);
        if (r.texto.endsWith(u'<')) r.texto.replace(r.texto.size() - 1, 1, QStringLiteral("&lt;"));
    };
    const QString marcaNoValida = QStringLiteral("se quitan sus marcas que no son HTML");
    qsizetype i = 0;
    while (i < n) {
        const qsizetype abre = html.indexOf(u'<', i);
        if (abre < 0) {
            r.texto += QStringView(html).mid(i);
            break;
        }
        r.texto += QStringView(html).mid(i, abre - i);
        i = abre;
        const QChar sig = i + 1 < n ? html[i + 1] : QChar();
        if (sig == u'!' || sig == u'?' ||
            (sig == u'/' && i + 2 < n && !EsLetraAscii(html[i + 2]))) {
            if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
                const auto [fin, corriente] = FinComentario(html, i);
                if (corriente)
                    r.texto += QStringView(html).mid(i, fin - i);
                else
                    quita(QStringLiteral("se quitan sus comentarios que no se cierran como tales"));
                i = fin;
                continue;
            }
            // A declaration, a processing instruction or "</" with no name: the
            // browser skips it up to the first ">".
            if (QStringView(html).mid(i, 3) == QLatin1String("</>")) {
                r.texto += QStringView(html).mid(i, 3);
                i += 3;
                continue;
            }
            const qsizetype cierra = html.indexOf(u'>', i + 2);
            quita(marcaNoValida);
            i = cierra < 0 ? n : cierra + 1;
            continue;
        }
        // "<" not followed by a letter is text ("a < b"), as is "</" at the
        // very end (written as a reference: what follows the description
        // would close it).
        if (!EsLetraAscii(sig) && sig != u'/') {
            r.texto += html[i];
            ++i;
            continue;
        }
        if (sig == u'/' && i + 2 >= n) {
            r.texto += QStringLiteral("&lt;/");
            i = n;
            continue;
        }
        const Etiqueta e = LeeEtiqueta(html, i);
        if (e.fin < 0) {
            // A tag the text ends inside is no tag for the browser: it is lost.
            quita(marcaNoValida);
            break;
        }
        const bool iframe = iframes && e.nombre == QLatin1String("iframe");
        if (!ElementosPermitidos().contains(e.nombre) && !iframe) {
            quita(QStringLiteral("se quitan sus elementos %1").arg(e.nombre));
            i = e.fin;
            if (!e.cierre && ElementosConContenido().contains(e.nombre)) {
                const qsizetype fin = e.nombre == QLatin1String("plaintext")
                                          ? -1
                                          : FinElemento(html, e.fin, e.nombre).second;
                i = fin < 0 ? n : fin;
            }
            continue;
        }
        qsizetype siguiente = e.fin;
        std::pair<qsizetype, qsizetype> finIframe{-1, -1};
        if (iframe && !e.cierre) {
            finIframe = FinElemento(html, e.fin, e.nombre);
            if (finIframe.first < 0) {
                // Never closed, it would take the rest of the page with it.
                quita(QStringLiteral("se quitan sus elementos iframe sin cierre"));
                break;
            }
        }
        if (e.cierre) {
            if (e.atributos.empty())
                r.texto += QStringView(html).mid(i, e.fin - i);
            else
                r.texto += QStringLiteral("</") + e.nombre + u'>';
            i = siguiente;
            continue;
        }
        QString etiqueta = html.mid(i, e.finNombre - i);
        bool cambiada = false;
        for (const Atributo& a : e.atributos) {
            QString cambio;
            if (a.nombre.size() > 2 && a.nombre.startsWith(u"on")) {
                cambio = QStringLiteral("se quitan sus atributos on...");
            } else if (!AtributoPermitido(a.nombre)) {
                cambio = QStringLiteral("se quitan sus atributos %1").arg(a.nombre);
            } else if (EsDireccion(a.nombre)) {
                const Direccion d = JuzgaDireccion(a.valor);
                if (d == Direccion::Script)
                    cambio = QStringLiteral("se quitan sus direcciones javascript:");
                else if (d == Direccion::OtroEsquema)
                    cambio = QStringLiteral(
                        "se quitan sus direcciones que no son http:, https:, mailto: ni relativas");
            } else if (a.nombre == QLatin1String("style") && EstiloConScript(a.valor)) {
                cambio = QStringLiteral("se quitan sus estilos con scripts");
            }
            if (!cambio.isEmpty()) {
                Anota(r.cambios, cambio);
                cambiada = true;
                continue;
            }
            etiqueta += u' ' + html.mid(a.inicio, a.fin - a.inicio);
        }
        if (cambiada)
            r.texto += etiqueta + (e.sola ? QStringLiteral(" />") : QStringLiteral(">"));
        else
            r.texto += QStringView(html).mid(i, e.fin - i);
        if (finIframe.first >= 0) {
            // Its content is raw text the browser never reads as markup.
            r.texto += QStringView(html).mid(e.fin, finIframe.first - e.fin);
            const QStringView cierre =
                QStringView(html).mid(finIframe.first, finIframe.second - finIframe.first);
            if (cierre.endsWith(u'>'))
                r.texto += cierre;
            else
                r.texto += QStringLiteral("</iframe>");
            siguiente = finIframe.second;
        }
        i = siguiente;
    }
    if (r.texto.endsWith(u'<')) r.texto.replace(r.texto.size() - 1, 1, QStringLiteral("&lt;"));
    if (!SoloMarcadoPermitido(r.texto, iframes)) {
        r.texto = html;
        r.texto.replace(u'<', QStringLiteral("&lt;"));
        Anota(r.cambios, QStringLiteral("su marcado no se puede leer con seguridad y se envía "
                                        "como texto"));
    }
    return r;
}

TextoLimpio SinCaracteresControl(const QString& texto) {
    TextoLimpio r{texto, {}};
    QStringList puntos;
    for (QChar& c : r.texto) {
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F ||
                             (u >= 0x80 && u < 0xA0);
        if (!control) continue;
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
        TextoLimpio segura = DescripcionSegura(r.texto, iframes);
        r.texto = segura.texto;
        r.cambios += segura.cambios;
    }
    return r;
}

QString TextoParaTienda(RegistroVolcado& registro, const QString& quien, const QString& campo,
                        const QString& texto, bool iframes) {
    const TextoLimpio r = LimpiaTextoTienda(campo, texto, iframes);
    if (!r.cambios.isEmpty())
        registro.Avisa(quien + QStringLiteral(", campo ") + campo + QStringLiteral(": ") +
                       r.cambios.join(QStringLiteral("; ")));
    return r.texto;
}

QString Leyenda(const QString& nombre) { return NombreCatalogo(nombre).texto; }

QString ClaveTienda(const QString& texto) {
    QString k;
    for (const QChar c : texto.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) k += c;
    k = k.toUpper();
    while (k.endsWith(QLatin1Char(' '))) k.chop(1);
    return k;
}
