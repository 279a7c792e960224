#include "sync/DescripcionSegura.h"

#include <gumbo.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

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
             {"a",        "abbr",       "acronym", "address", "area",   "article",    "aside",
              "audio",    "b",          "bdi",     "bdo",     "big",    "blockquote", "br",
              "caption",  "center",     "cite",    "code",    "col",    "colgroup",   "dd",
              "del",      "details",    "dfn",     "div",     "dl",     "dt",         "em",
              "fieldset", "figcaption", "figure",  "font",    "footer", "h1",         "h2",
              "h3",       "h4",         "h5",      "h6",      "header", "hr",         "i",
              "img",      "ins",        "kbd",     "label",   "legend", "li",         "main",
              "map",      "mark",       "nav",     "ol",      "p",      "picture",    "pre",
              "q",        "rp",         "rt",      "ruby",    "s",      "samp",       "section",
              "small",    "source",     "span",    "strike",  "strong", "sub",        "summary",
              "sup",      "table",      "tbody",   "td",      "tfoot",  "th",         "thead",
              "time",     "tr",         "track",   "tt",      "u",      "ul",         "var",
              "video",    "wbr"})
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
        for (const char* a : {"abbr",     "align",       "allow",        "allowfullscreen",
                              "alt",      "autoplay",    "background",   "bgcolor",
                              "border",   "cellpadding", "cellspacing",  "cite",
                              "class",    "clear",       "color",        "cols",
                              "colspan",  "compact",     "controls",     "coords",
                              "datetime", "default",     "dir",          "disabled",
                              "face",     "frame",       "frameborder",  "headers",
                              "height",   "hidden",      "href",         "hreflang",
                              "hspace",   "id",          "ismap",        "itemid",
                              "itemprop", "itemref",     "itemscope",    "itemtype",
                              "kind",     "label",       "lang",         "loading",
                              "longdesc", "loop",        "marginheight", "marginwidth",
                              "media",    "muted",       "name",         "noshade",
                              "nowrap",   "open",        "playsinline",  "poster",
                              "preload",  "rel",         "reversed",     "role",
                              "rows",     "rowspan",     "rules",        "sandbox",
                              "scope",    "scrolling",   "shape",        "size",
                              "sizes",    "span",        "src",          "srclang",
                              "srcset",   "start",       "style",        "summary",
                              "target",   "title",       "type",         "usemap",
                              "valign",   "value",       "vspace",       "width",
                              "xml:lang"})
            r.insert(QString::fromLatin1(a));
        return r;
    }();
    return s;
}

// Attributes that hold an address (srcset holds a list of them).
bool EsDireccion(const QString& atributo) {
    return atributo == QLatin1String("href") || atributo == QLatin1String("src") ||
           atributo == QLatin1String("cite") || atributo == QLatin1String("background") ||
           atributo == QLatin1String("longdesc") || atributo == QLatin1String("poster");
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

// An address already read (its character references decoded) as the browser
// resolves it: blanks and control characters at either end do not count, tabs
// and line breaks inside it neither. Without a ":" before its first "/", "?"
// or "#" it is relative; otherwise its scheme must be http, https or mailto.
Direccion JuzgaDireccionLeida(const QString& leida) {
    QString v;
    for (const QChar c : leida)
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

// An address as written in an attribute.
Direccion JuzgaDireccion(const QString& valor) { return JuzgaDireccionLeida(ValorLeido(valor)); }

// A srcset as the browser splits it into candidates (an address, then
// descriptors up to a comma outside parentheses); it is as good as its worst
// address.
Direccion JuzgaSrcset(const QString& valor) {
    const QString v = ValorLeido(valor);
    const qsizetype n = v.size();
    Direccion peor = Direccion::Valida;
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (EsBlanco(v[i]) || v[i] == u',')) ++i;
        if (i >= n) break;
        const qsizetype desde = i;
        while (i < n && !EsBlanco(v[i])) ++i;
        QString direccion = v.mid(desde, i - desde);
        if (direccion.endsWith(u',')) {
            while (direccion.endsWith(u',')) direccion.chop(1);
        } else {
            bool parentesis = false;
            for (; i < n && (parentesis || v[i] != u','); ++i)
                if (v[i] == u'(' || v[i] == u')') parentesis = v[i] == u'(';
        }
        const Direccion d = JuzgaDireccionLeida(direccion);
        if (d == Direccion::Script || (d == Direccion::OtroEsquema && peor == Direccion::Valida))
            peor = d;
    }
    return peor;
}

// A style's text as CSS reads it: its escapes ("\65", "\E9 ", "\;")
// decoded.
QString CssLeido(const QString& css) {
    QString r;
    const qsizetype n = css.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (css[i] != u'\\') {
            r += css[i];
            continue;
        }
        if (++i >= n) break;
        if (css[i].unicode() >= 0x80 || !isxdigit(css[i].unicode())) {
            if (css[i] != u'\n' && css[i] != u'\r' && css[i] != u'\f') r += css[i];
            continue;
        }
        const qsizetype desde = i;
        while (i < n && i - desde < 6 && css[i].unicode() < 0x80 && isxdigit(css[i].unicode())) ++i;
        uint codigo = css.mid(desde, i - desde).toUInt(nullptr, 16);
        if (codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo < 0xE000))
            codigo = 0xFFFD;
        r += QString::fromUcs4(reinterpret_cast<const char32_t*>(&codigo), 1);
        if (i + 1 < n && css[i] == u'\r' && css[i + 1] == u'\n')
            ++i;
        else if (i >= n || !EsBlanco(css[i]))
            --i;
    }
    return r;
}

enum class Estilo { Valido, Script, Fijo };

// A style that some browser runs (CSS expressions, behaviours, bindings,
// script or data addresses, imports; comments, which could hide any of them),
// or that pins its element over the page (position: fixed: a link covering
// the whole window). It is judged after its character references and its CSS
// escapes are decoded, without blanks.
Estilo JuzgaEstilo(const QString& valor) {
    const QString leido = ValorLeido(valor);
    if (leido.contains(QLatin1String("/*"))) return Estilo::Script;
    QString v;
    for (const QChar c : CssLeido(leido))
        if (c.unicode() > 0x20) v += c.toLower();
    for (const char* p :
         {"/*", "expression", "javascript:", "vbscript:", "-moz-binding", "@import"})
        if (v.contains(QLatin1String(p))) return Estilo::Script;
    for (qsizetype k = v.indexOf(QLatin1String("url(")); k >= 0;
         k = v.indexOf(QLatin1String("url("), k + 1)) {
        QStringView argumento = QStringView(v).mid(k + 4);
        if (argumento.startsWith(u'"') || argumento.startsWith(u'\'')) argumento = argumento.mid(1);
        if (argumento.startsWith(QLatin1String("data:"))) return Estilo::Script;
    }
    Estilo r = Estilo::Valido;
    for (const QString& declaracion :
         v.split(QRegularExpression(QStringLiteral("[;{}]")), Qt::SkipEmptyParts)) {
        QString propiedad = declaracion.section(u':', 0, 0);
        const QString valorCss = declaracion.section(u':', 1);
        // A vendor's prefix ("-ms-behavior") or an old browser's hack
        // ("_behavior", "*position") names the same property.
        static const QRegularExpression prefijo(QStringLiteral("^[^a-z-]*(-[a-z0-9]+-)?"));
        propiedad.remove(prefijo);
        if (propiedad == QLatin1String("behavior")) return Estilo::Script;
        if (propiedad == QLatin1String("position") && valorCss.startsWith(QLatin1String("fixed")))
            r = Estilo::Fijo;
    }
    return r;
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

// A tree HTML5's parser builds (libgumbo): a description alone, as the part
// of a page it will be (read in the context of a div), or a whole page. It
// keeps the bytes it was read from: the tree points into them.
class Arbol {
  public:
    Arbol(const QString& html, bool fragmento) : utf8_(html.toUtf8()) {
        opciones_ = kGumboDefaultOptions;
        if (fragmento) {
            opciones_.fragment_context = GUMBO_TAG_DIV;
            opciones_.fragment_namespace = GUMBO_NAMESPACE_HTML;
        }
        salida_ = gumbo_parse_with_options(&opciones_, utf8_.constData(), utf8_.size());
    }
    ~Arbol() { gumbo_destroy_output(&opciones_, salida_); }
    Arbol(const Arbol&) = delete;
    Arbol& operator=(const Arbol&) = delete;

    // The html element: a fragment's nodes are its children.
    const GumboNode* Raiz() const { return salida_->root; }
    // Where a piece of the tree's text starts in the bytes read.
    qsizetype Posicion(const GumboStringPiece& p) const { return p.data - utf8_.constData(); }

  private:
    QByteArray utf8_;
    GumboOptions opciones_;
    GumboOutput* salida_;
};

bool EsElemento(const GumboNode* nodo) {
    return nodo->type == GUMBO_NODE_ELEMENT || nodo->type == GUMBO_NODE_TEMPLATE;
}

const GumboNode* Hijo(const GumboNode* nodo, unsigned i) {
    return static_cast<const GumboNode*>(nodo->v.element.children.data[i]);
}

// An element's name in lower case (the parser knows some, picture among them,
// only by what the text wrote).
QString NombreElemento(const GumboElement& e) {
    if (e.tag != GUMBO_TAG_UNKNOWN) return QString::fromUtf8(gumbo_normalized_tagname(e.tag));
    GumboStringPiece p = e.original_tag;
    if (p.length == 0) return {};
    gumbo_tag_from_original_text(&p);
    return QString::fromUtf8(p.data, static_cast<qsizetype>(p.length)).toLower();
}

// Every element under `raiz` (not itself), each once.
template <class Funcion>
void RecorreElementos(const GumboNode* raiz, Funcion&& f) {
    std::vector<const GumboNode*> pendientes{raiz};
    while (!pendientes.empty()) {
        const GumboNode* nodo = pendientes.back();
        pendientes.pop_back();
        if (nodo != raiz) f(nodo->v.element);
        for (unsigned i = 0; i < nodo->v.element.children.length; ++i)
            if (EsElemento(Hijo(nodo, i))) pendientes.push_back(Hijo(nodo, i));
    }
}

// Whether a text cleaned by the rules above holds only allowed markup when
// HTML5's own parser reads it, as the part of a page it will be.
bool SoloMarcadoPermitido(const QString& html, bool iframes) {
    const Arbol arbol(html, true);
    bool bien = true;
    RecorreElementos(arbol.Raiz(), [&](const GumboElement& e) {
        const bool iframe = iframes && e.tag == GUMBO_TAG_IFRAME;
        if (e.tag_namespace != GUMBO_NAMESPACE_HTML ||
            (!ElementosPermitidos().contains(NombreElemento(e)) && !iframe)) {
            bien = false;
            return;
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
                (atributo == QLatin1String("srcset") && JuzgaSrcset(valor) != Direccion::Valida) ||
                (atributo == QLatin1String("style") && JuzgaEstilo(valor) != Estilo::Valido))
                bien = false;
        }
    });
    return bien;
}

// The tree under `padre` written out whole and unambiguously (every text
// with its length), so that two trees can be compared.
QString Forma(const GumboNode* padre) {
    QString r;
    auto pieza = [&](QChar tipo, const QString& texto) {
        r += tipo + QString::number(texto.size()) + u':' + texto;
    };
    std::vector<std::pair<const GumboNode*, unsigned>> pila{{padre, 0u}};
    while (!pila.empty()) {
        const GumboNode* nodo = pila.back().first;
        const unsigned i = pila.back().second++;
        if (i >= nodo->v.element.children.length) {
            r += u')';
            pila.pop_back();
            continue;
        }
        const GumboNode* hijo = Hijo(nodo, i);
        if (!EsElemento(hijo)) {
            pieza(QChar(u'0' + hijo->type), QString::fromUtf8(hijo->v.text.text));
            continue;
        }
        const GumboElement& e = hijo->v.element;
        pieza(QChar(u'a' + e.tag_namespace), NombreElemento(e));
        for (unsigned k = 0; k < e.attributes.length; ++k) {
            const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[k]);
            pieza(u'n', QString::fromUtf8(a->name));
            pieza(u'v', QString::fromUtf8(a->value));
        }
        r += u'(';
        pila.push_back({hijo, 0u});
    }
    return r;
}

// The shop's pages hold a description in a box nested in other containers,
// each followed by more of the page: divs within a section, a list item, a
// table cell. A container closes for an end tag of its name wherever the
// description writes it (a list item even through the divs inside it), so
// each kind is tried nearest to the box. A section stands between the list
// item and the box: through divs alone, a list item the description opens
// itself would close the page's, and a list item of its own is no stray tag
// to take out. "%1" is the description.
const char* const kPaginasTienda[] = {
    "<div class=vek-caja>%1</div><p>fin</p>",
    "<section><div><div class=vek-caja>%1</div><p>fin</p></div><p>fin</p></section><p>fin</p>",
    "<ul><li><section><div class=vek-caja>%1</div><p>fin</p></section><p>fin</p></li>"
    "<li>fin</li></ul><p>fin</p>",
    "<table><tbody><tr><td><div class=vek-caja>%1</div><p>fin</p></td><td>fin</td></tr>"
    "<tr><td>fin</td></tr></tbody></table><p>fin</p>",
};

// The body of a whole page holding `html` in one of the arrangements above.
QString FormaPagina(const char* disposicion, const QString& html) {
    const Arbol pagina(QStringLiteral("<!DOCTYPE html><html><head></head><body>") +
                           QString::fromLatin1(disposicion).arg(html) +
                           QStringLiteral("</body></html>"),
                       false);
    for (unsigned i = 0; i < pagina.Raiz()->v.element.children.length; ++i)
        if (EsElemento(Hijo(pagina.Raiz(), i)) &&
            Hijo(pagina.Raiz(), i)->v.element.tag == GUMBO_TAG_BODY)
            return Forma(Hijo(pagina.Raiz(), i));
    return {};
}

// Each arrangement's body with an empty box, cut where the box's content
// goes.
const std::vector<std::pair<QString, QString>>& PaginasVacias() {
    static const std::vector<std::pair<QString, QString>> r = [] {
        std::vector<std::pair<QString, QString>> v;
        // The box's class as Forma writes it.
        const QString clase = QStringLiteral("vek-caja");
        const QString caja = u'v' + QString::number(clase.size()) + u':' + clase + u'(';
        for (const char* disposicion : kPaginasTienda) {
            const QString vacia = FormaPagina(disposicion, {});
            const qsizetype k = vacia.indexOf(caja) + caja.size();
            // The empty box closes at once.
            v.emplace_back(vacia.left(k), vacia.mid(k + 1));
        }
        return v;
    }();
    return r;
}

// Whether a description builds the same tree alone and inside each of the
// shop's pages, and leaves the rest of the page as it was: nothing it opens
// (a table, a link, a bold text) takes in what follows, and nothing it
// closes, or opens in place of one (a cell, a row), is the page's.
bool SeQuedaEnSuSitio(const QString& html) {
    const QString sola = Forma(Arbol(html, true).Raiz());
    for (std::size_t k = 0; k < std::size(kPaginasTienda); ++k) {
        const auto& [antes, despues] = PaginasVacias()[k];
        if (FormaPagina(kPaginasTienda[k], html) != antes + sola + despues) return false;
    }
    return true;
}

// Where a tag the cleaned text writes stands, its length, and whether it is
// an end tag.
struct EtiquetaEscrita {
    qsizetype inicio = 0, largo = 0;
    bool cierre = false;
};

// The text without the tags its parser ignores: end tags that close nothing
// of its own (inside a page they would close the page's elements) and the
// parts of a table written outside one (inside a page's cell they would close
// it); their names go to `sueltos`.
QString SinEtiquetasSueltas(const QString& html, const std::vector<EtiquetaEscrita>& etiquetas,
                            QStringList& sueltos) {
    const Arbol arbol(html, true);
    QSet<qsizetype> usados;
    RecorreElementos(arbol.Raiz(), [&](const GumboElement& e) {
        if (e.original_end_tag.length > 0) usados.insert(arbol.Posicion(e.original_end_tag));
        // "</br>" and "</p>" make an element of their own.
        if (e.original_tag.length > 0) usados.insert(arbol.Posicion(e.original_tag));
    });
    QString r;
    qsizetype copiado = 0, bytes = 0;
    for (const EtiquetaEscrita& c : etiquetas) {
        bytes += QStringView(html).mid(copiado, c.inicio - copiado).toUtf8().size();
        r += QStringView(html).mid(copiado, c.inicio - copiado);
        copiado = c.inicio;
        const QStringView etiqueta = QStringView(html).mid(c.inicio, c.largo);
        if (usados.contains(bytes)) continue;
        const QString nombre = (c.cierre ? QStringLiteral("</") : QStringLiteral("<")) +
                               LeeEtiqueta(html, c.inicio).nombre + u'>';
        if (!sueltos.contains(nombre)) sueltos << nombre;
        bytes += etiqueta.toUtf8().size();
        copiado = c.inicio + c.largo;
    }
    return r += QStringView(html).mid(copiado);
}

// Elements that never hold anything (the line break written after a text
// among them).
bool EsVacio(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_AREA:
        case GUMBO_TAG_BR:
        case GUMBO_TAG_COL:
        case GUMBO_TAG_EMBED:
        case GUMBO_TAG_HR:
        case GUMBO_TAG_IMG:
        case GUMBO_TAG_INPUT:
        case GUMBO_TAG_SOURCE:
        case GUMBO_TAG_TRACK:
        case GUMBO_TAG_WBR:
            return true;
        default:
            return false;
    }
}

// The elements a text leaves open at its end, outermost first: those on the
// parser's stack (each one the last child of the one before, with no end tag
// of its own) and the formatting elements (b, a, font...) the parser would
// open again around whatever follows; a line break written after the text
// shows the latter.
QStringList Abiertos(const QString& html) {
    const Arbol arbol(html + QStringLiteral("<br>"), true);
    QStringList r;
    for (const GumboNode* nodo = arbol.Raiz(); nodo->v.element.children.length > 0;) {
        nodo = Hijo(nodo, nodo->v.element.children.length - 1);
        if (!EsElemento(nodo) || nodo->v.element.original_end_tag.length > 0 ||
            EsVacio(nodo->v.element.tag))
            break;
        r << NombreElemento(nodo->v.element);
    }
    return r;
}

// A description that would take in what follows it in the page, or close
// the page's own elements, made to stay in its place: first by closing at
// its end what it leaves open, then also without the tags its own reading
// ignores. False when neither does.
bool Encierra(QString& html, const std::vector<EtiquetaEscrita>& etiquetas, QStringList& cambios) {
    // Plain text opens nothing.
    if (!html.contains(u'<') || SeQuedaEnSuSitio(html)) return true;
    for (const bool sinSueltos : {false, true}) {
        QStringList sueltos, cerrados;
        QString t = sinSueltos ? SinEtiquetasSueltas(html, etiquetas, sueltos) : html;
        for (int vuelta = 0; vuelta < 4; ++vuelta) {
            const QStringList abiertos = Abiertos(t);
            if (abiertos.isEmpty()) break;
            for (qsizetype k = abiertos.size() - 1; k >= 0; --k) {
                t += QStringLiteral("</") + abiertos[k] + u'>';
                cerrados << abiertos[k];
            }
        }
        if (!SeQuedaEnSuSitio(t)) continue;
        html = t;
        const QStringList cierres = sueltos.filter(QStringLiteral("</"));
        if (!cierres.isEmpty())
            Anota(cambios, QStringLiteral("se quitan sus etiquetas de cierre sueltas %1")
                               .arg(cierres.join(QStringLiteral(", "))));
        if (cierres.size() < sueltos.size()) {
            QStringList aperturas = sueltos;
            for (const QString& c : cierres) aperturas.removeAll(c);
            Anota(cambios, QStringLiteral("se quitan sus etiquetas de apertura sueltas %1")
                               .arg(aperturas.join(QStringLiteral(", "))));
        }
        if (!cerrados.isEmpty())
            Anota(cambios, QStringLiteral("se cierran al final sus elementos sin cerrar %1")
                               .arg(cerrados.join(QStringLiteral(", "))));
        return true;
    }
    return false;
}

}  // namespace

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
    std::vector<EtiquetaEscrita> etiquetas;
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
            etiquetas.push_back({r.texto.size(), 0, true});
            if (e.atributos.empty())
                r.texto += QStringView(html).mid(i, e.fin - i);
            else
                r.texto += QStringLiteral("</") + e.nombre + u'>';
            etiquetas.back().largo = r.texto.size() - etiquetas.back().inicio;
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
            } else if (EsDireccion(a.nombre) || a.nombre == QLatin1String("srcset")) {
                const Direccion d = a.nombre == QLatin1String("srcset") ? JuzgaSrcset(a.valor)
                                                                        : JuzgaDireccion(a.valor);
                if (d == Direccion::Script)
                    cambio = QStringLiteral("se quitan sus direcciones javascript:");
                else if (d == Direccion::OtroEsquema)
                    cambio = QStringLiteral(
                        "se quitan sus direcciones que no son http:, https:, mailto: ni relativas");
            } else if (a.nombre == QLatin1String("style")) {
                const Estilo estilo = JuzgaEstilo(a.valor);
                if (estilo == Estilo::Script)
                    cambio = QStringLiteral("se quitan sus estilos con scripts");
                else if (estilo == Estilo::Fijo)
                    cambio = QStringLiteral(
                        "se quitan sus estilos con position: fixed, que cubren la página");
            }
            if (!cambio.isEmpty()) {
                Anota(r.cambios, cambio);
                cambiada = true;
                continue;
            }
            etiqueta += u' ' + html.mid(a.inicio, a.fin - a.inicio);
        }
        etiquetas.push_back({r.texto.size(), 0, false});
        if (cambiada)
            r.texto += etiqueta + (e.sola ? QStringLiteral(" />") : QStringLiteral(">"));
        else
            r.texto += QStringView(html).mid(i, e.fin - i);
        etiquetas.back().largo = r.texto.size() - etiquetas.back().inicio;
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
    if (!Encierra(r.texto, etiquetas, r.cambios) || !SoloMarcadoPermitido(r.texto, iframes)) {
        r.texto = html;
        r.texto.replace(u'<', QStringLiteral("&lt;"));
        Anota(r.cambios, QStringLiteral("su marcado no se puede leer con seguridad y se envía "
                                        "como texto"));
    }
    return r;
}
