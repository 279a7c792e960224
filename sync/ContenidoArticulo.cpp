// Placeholders until the price, combination and stock steps are written: they
// write nothing and leave no article out.
#include "sync/ContenidoArticulo.h"

bool EscribePreciosEspecificos(ArticuloEnCurso&, qint32, const QString&) { return true; }
bool EscribeCombinaciones(ArticuloEnCurso&, qint32, bool, const QString&) { return true; }
bool EscribeStock(ArticuloEnCurso&, qint32, const QString&) { return true; }
