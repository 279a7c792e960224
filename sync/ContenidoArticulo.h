#pragma once
// The content a product shares between its creation and its update: specific
// prices and offers, combinations and stock. The new-product and update steps
// call these with the product id in hand and the article selection on its
// row; each appends its statements ("ps_" names, "||"-ended lines) to the
// statements file `rutaSentencias` through EscribeSQL.
//
// Each returns false when the article must be left out of this run (a value
// read from the ERP that is not a number, an id that would not fit): it has
// then logged an "ERROR: ..." line naming the article and the field, and the
// caller drops whatever it wrote for that article.

#include <QString>

#include "sync/VuelcaDatosPrestashop.h"

// The five price-list rows and the offers of OFERTAS; raises
// Contadores.UltimoIdPrecio for each row it writes.
bool EscribePreciosEspecificos(ArticuloEnCurso& a, qint32 idProducto,
                               const QString& rutaSentencias);

// The combinations: cross product of the article's option categories, with
// their prices, weights, attribute links, value pictures and the default one.
// `actualizando` first writes the removal of the product's former combinations.
bool EscribeCombinaciones(ArticuloEnCurso& a, qint32 idProducto, bool actualizando,
                          const QString& rutaSentencias);

// The product's stock rows from the listed warehouses (and the configuration
// rows in configurator mode).
bool EscribeStock(ArticuloEnCurso& a, qint32 idProducto, const QString& rutaSentencias);
