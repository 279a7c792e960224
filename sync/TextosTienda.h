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

// A catalogue name (a product's or a category's): the shop refuses one that
// holds any of <>;=#{}. Each of them becomes a blank.
TextoLimpio NombreCatalogo(const QString& texto);

// A description keeps its markup but loses what the shop refuses in one:
// script and iframe elements (with their content), event attributes (on...)
// and attributes whose address runs a script ("javascript:", "vbscript:",
// however written: entities, blanks or case). Everything else stays as
// written, character for character.
TextoLimpio DescripcionSegura(const QString& html);

// Control characters other than tab and line breaks (CR, LF) become blanks.
TextoLimpio SinCaracteresControl(const QString& texto);

// The cleanings a shop field takes ("ps_product_lang.name"): every text loses
// its control characters; the names of products and categories, and the
// pictures' legends (the product's name again), follow the rule for catalogue
// names; their descriptions (long and short) are made safe.
TextoLimpio LimpiaTextoTienda(const QString& campo, const QString& texto);

// LimpiaTextoTienda, with an "AVISO: " line naming `quien` and the field when
// the text changed; the text as the shop must get it.
QString TextoParaTienda(RegistroVolcado& registro, const QString& quien, const QString& campo,
                        const QString& texto);

// A picture's legend as the shop must get it: the product's name, cleaned as
// the name is (the name's own warning already told a person).
QString Leyenda(const QString& nombre);

// A text as the shop's utf8_general_ci compares it (references, tag names):
// letter case, accents and trailing blanks do not count.
QString ClaveTienda(const QString& texto);
