#pragma once
// ERP texts on their way to the shop's catalogue, cleaned of what the shop's
// own back office refuses: whoever types a name or a note in the ERP must not
// be able to run a script in every visitor's browser. Each cleaning keeps the
// text as it stands when there is nothing to clean, and says what it changed,
// so that the run can tell a person (an "AVISO: " line) what to mend in the
// ERP.

#include <QString>

#include "sync/TextoLimpio.h"

class RegistroVolcado;

// A catalogue name (a product's, a category's, an option category's): its
// control characters (tabs and line breaks included: a name is one line) and
// the two characters that open and close markup, <
// and >, become blanks. Everything else stays (#, ;, =, { and } are ordinary
// in a name: "Broca #8", "pack=10").
TextoLimpio NombreCatalogo(const QString& texto);

// Control characters (C0 but tab and line breaks, DEL, and C1: U+0080 to
// U+009F) become blanks.
TextoLimpio SinCaracteresControl(const QString& texto);

// The cleanings a shop field takes ("ps_product_lang.name"): every text loses
// its control characters; the names of products and categories, and the
// pictures' legends (the product's name again), follow the rule for catalogue
// names; their descriptions (long and short) are made safe
// (sync/DescripcionSegura.h), with iframes as `iframes` says.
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
