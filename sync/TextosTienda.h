#pragma once
// ERP texts on their way to the shop's catalogue, cleaned of what the shop's
// own back office refuses: whoever types a name or a note in the ERP must not
// be able to run a script in every visitor's browser. Each cleaning keeps the
// text as it stands when there is nothing to clean, and says what it changed,
// so that the run can tell a person (an "AVISO: " line) what to mend in the
// ERP.

#include <QString>
#include <QStringList>

class RegistroVolcado;

// A text as the shop will get it, and a phrase for each kind of change.
struct TextoLimpio {
    QString texto;
    QStringList cambios;  // empty: the text is unchanged
};

// A catalogue name (a product's, a category's, an option category's): its
// control characters (tabs and line breaks included: a name is one line) and
// the two characters that open and close markup, <
// and >, become blanks. Everything else stays (#, ;, =, { and } are ordinary
// in a name: "Broca #8", "pack=10").
TextoLimpio NombreCatalogo(const QString& texto);

// A description keeps the markup a browser shows and loses the markup that
// runs or sends. It is read as a browser reads it (HTML5's tokenizing rules:
// comments, raw-text elements, attributes), and then:
// - allowed elements (paragraphs, text styles, lists, tables, links,
//   pictures, video and audio with their sources and subtitles, image maps,
//   fieldsets and labels...) stay; script, style, textarea, title, noscript
//   and the other raw-text elements go with their content; any other tag goes
//   (meta, base, form, input, svg...) and its content stays as text and
//   markup;
// - an iframe stays only when the shop allows them (`iframes`, the shop's
//   PS_ALLOW_HTML_IFRAME) and goes with its content otherwise;
// - allowed attributes stay (hidden, lang, microdata...; no event attributes
//   on...); an address (href, src, poster, each candidate of a srcset...)
//   stays when it is http:, https:, mailto: or relative, judged after its
//   character references are decoded as the browser decodes them;
// - a style goes when, its references and CSS escapes decoded, it could run
//   something (expression, the behavior property, a binding, a script or
//   data: address, an import, a comment) or pins its element over the page
//   (position: fixed);
// - a comment stays only when it is an ordinary one ("<!-- nota -->").
// What stays keeps its bytes: a tag is only rewritten when it loses an
// attribute. The description must then build the same tree alone and inside
// the shop's page, with the page's following content outside it: what it
// leaves open (a table, a link, a bold text) is closed at its end, and, when
// that is not enough, its end tags that close nothing of its own (they would
// close the page's) go. The result is read again with an HTML5 parser;
// should it still hold anything but allowed markup, or not stay in its
// place, the whole text is sent as plain text (every "<" written "&lt;").
TextoLimpio DescripcionSegura(const QString& html, bool iframes);

// Control characters (C0 but tab and line breaks, DEL, and C1: U+0080 to
// U+009F) become blanks.
TextoLimpio SinCaracteresControl(const QString& texto);

// The cleanings a shop field takes ("ps_product_lang.name"): every text loses
// its control characters; the names of products and categories, and the
// pictures' legends (the product's name again), follow the rule for catalogue
// names; their descriptions (long and short) are made safe, with iframes as
// `iframes` says.
TextoLimpio LimpiaTextoTienda(const QString& campo, const QString& texto, bool iframes);

// LimpiaTextoTienda, with an "AVISO: " line naming `quien` and the field when
// the text changed; the text as the shop must get it.
QString TextoParaTienda(RegistroVolcado& registro, const QString& quien, const QString& campo,
                        const QString& texto, bool iframes);

// A picture's legend as the shop must get it: the product's name, cleaned as
// the name is (the name's own warning already told a person).
QString Leyenda(const QString& nombre);

// A text as the shop's utf8_general_ci compares it (references, tag names):
// letter case, accents and trailing blanks do not count.
QString ClaveTienda(const QString& texto);

// A name as the shop's friendly address (link_rewrite) of its product or
// category: lower case, the five accented vowels plain, blanks and the
// separators of a name ("&", "+", "%", ".", ",", ";", "/", "(", ")", quotes)
// as "-", every other character that is not a-z, 0-9 or "-" left out.
QString UrlAmigable(const QString& Url);

// The shop's folder of an image id under img/p/: one level per digit
// ("123" gives "1/2/3").
QString CadenaDirImage(const QString& Cadena);
