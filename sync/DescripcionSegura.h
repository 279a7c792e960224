#pragma once
// A product's or a category's description on its way to the shop: HTML that
// the shop's page shows as it is, so whoever writes it in the ERP must not be
// able to run a script in every visitor's browser, nor break the page around
// it. Used by LimpiaTextoTienda (sync/TextosTienda.h) for the description
// fields.

#include <QString>

#include "sync/TextoLimpio.h"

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
// the shop's pages, whose boxes around it (divs within a section, a list
// item, a table cell) keep what follows them: what it leaves open (a table, a
// link, a bold text) is closed at its end, and, when that is not enough, the
// tags its own reading ignores go: end tags that close nothing of its own
// (they would close the page's boxes) and table parts outside a table of its
// own (they would end the page's cell). The result is read again with an
// HTML5 parser; should it still hold anything but allowed markup, or not stay
// in its place, the whole text is sent as plain text (every "<" written
// "&lt;").
TextoLimpio DescripcionSegura(const QString& html, bool iframes);
