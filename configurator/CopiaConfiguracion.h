#pragma once
// Copy of one article's configuration (its rows of PS_CONF_ART_CAT and
// PS_CONF_ART_VAL) to every other article of a selection. Each selected
// article is replaced inside a savepoint of its own: a statement that fails
// leaves that article exactly as it was and stops the copy there; the articles
// done before it keep their new configuration.
//
// Everything here is ERP (Access dialect) and is sent untranslated, whatever
// gTipoBD says. No widget and no message box: the window asks and tells.

#include <QString>
#include <functional>

#include "platform/db/Database.h"

// The nine criteria boxes of the export tab, as typed (group and supplier
// codes already padded by their checks).
struct SeleccionCopia {
    QString artDesde{}, artHasta{};
    QString altDesde{}, altHasta{};
    QString grupo{}, grupo2{}, grupo3{}, grupo4{};
    QString provHab{};
};

// The selection's condition: one " AND COLUMN op 'text' " piece per filled
// box, in the boxes' order; "" when no box is filled. Texts are escaped
// Access literals.
QString CondicionSeleccion(const SeleccionCopia& s);

enum class EstadoCopia {
    Hecha,              // every selected article copied (also none selected)
    SinOrigen,          // the source article box is empty
    OrigenDesconocido,  // no article of the table has the source code
    Fallo               // a statement failed: see articuloFallido and error
};

struct ResultadoCopia {
    EstadoCopia estado = EstadoCopia::Hecha;
    int articulos = 0;        // articles whose configuration was replaced
    QString articuloFallido;  // the article left untouched by the failure
    db::DbError error;
};

// Whether the copy may start from `origen`: SinOrigen, OrigenDesconocido or
// Hecha (meaning: it may). Throws db::DbException on a database error.
EstadoCopia CompruebaOrigenCopia(db::Connection& erp, const QString& tablaArticulos,
                                 const QString& origen);

// Called after each article with its position (from 1) and the count.
using ProgresoCopia = std::function<void(int posicion, int total)>;

// Replaces the configuration of every article of `tablaArticulos` that meets
// `condicion` (as CondicionSeleccion builds it), the source excepted, by exact
// copies of the source's rows (the category's TIPO is not copied). Refuses,
// writing nothing, when the source is empty or unknown.
ResultadoCopia CopiaConfiguracion(db::Connection& erp, const QString& tablaArticulos,
                                  const QString& origen, const QString& condicion,
                                  const ProgresoCopia& progreso = {});
