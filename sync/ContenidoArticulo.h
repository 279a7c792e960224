#pragma once
// The content a product shares between its creation and its update: specific
// prices and offers, combinations and stock. The new-product and update steps
// call these with the product id in hand and the article selection on its
// row; each appends its statements ("ps_" names, "||"-ended lines) to the
// statements file `rutaSentencias` through EscribeSQL, with gTipoBD at "MYSQL"
// (each sets it for its own work and puts the old value back).
//
// Each returns false when the article must be left out of this run (a value
// read from the ERP that is not a number, an id that would not fit): it has
// then logged an "ERROR: ..." line naming the article and the field, noted the
// run as ConErrores, and the caller drops whatever it wrote for that article.
// Each checks everything it reads before writing, so on false it has written
// nothing and raised no counter.

#include <QString>
#include <QVariant>
#include <limits>
#include <optional>

#include "sync/EstadoVolcado.h"

// The five price-list rows and the offers of OFERTAS; raises
// Contadores.UltimoIdPrecio for each row it writes. It first removes the
// product's former specific prices, which for a new product finds nothing.
bool EscribePreciosEspecificos(ArticuloEnCurso& a, qint32 idProducto,
                               const QString& rutaSentencias);

// The combinations: cross product of the article's option categories, with
// their prices, weights, attribute links, value pictures and the default one.
// `actualizando` first writes the removal of the product's former combinations.
bool EscribeCombinaciones(ArticuloEnCurso& a, qint32 idProducto, bool actualizando,
                          const QString& rutaSentencias);

// The product's stock rows from the listed warehouses (and the configuration
// rows in configurator mode), after the removal of its former ones.
bool EscribeStock(ArticuloEnCurso& a, qint32 idProducto, const QString& rutaSentencias);
// In an update that sends no stock, after the combinations are written: the
// stock rows of combinations the product no longer has go, and the product's
// row becomes the sum of those left.
void QuitaStockCombinacionesQuitadas(qint32 idProducto, const QString& rutaSentencias);

// Whether specific-price rows carry the column reduction_tax: at the newer
// schema level, or when the shop reports one of the 1.6.0 versions that have it
// ("1.6.0.11" to "1.6.0.14", exactly).
bool PrecioConReductionTax(qint16 nivelTienda, const QString& versionTienda);

// --- shared by the steps ---

// A number read from the ERP, as a statement writes it and as a value.
// `texto` is plain decimal text with "." as point and no exponent; a number
// the ERP gave as text keeps every digit it had (codes longer than a double's
// 15 digits stay exact), without "+", leading zeros or trailing decimal zeros.
struct NumeroERP {
    QString texto;
    double valor = 0;
};

// The one reader of ERP numbers. Null, Empty and blank text give nothing
// (true, `numero` empty); a numeric column, or text holding a plain decimal
// ("12", "-3.5", " 4 ", ".5"), gives the number; anything else ("1,5", "1e3",
// "12 kg", a date, a yes/no) is refused: false, and the caller rejects the
// article.
bool LeeNumeroERP(const QVariant& valor, std::optional<NumeroERP>& numero);
// The same reading when only the value matters (sums, comparisons).
bool LeeNumeroERP(const QVariant& valor, std::optional<double>& numero);

// The numbers a shop column holds, bounds included. The shop's DECIMAL(20,6)
// columns keep 14 whole digits: a larger value would be stored as the
// column's largest, silently.
struct ColumnaNumerica {
    double minimo = -std::numeric_limits<double>::infinity();
    double maximo = std::numeric_limits<double>::infinity();
};
inline const ColumnaNumerica kDecimalTienda{-99999999999999.99, 99999999999999.99};
inline const ColumnaNumerica kImporteTienda{0, 99999999999999.99};  // prices, weights
inline const ColumnaNumerica kEnteroTienda{-2147483648.0, 2147483647.0};
inline const ColumnaNumerica kEnteroSinSignoTienda{0, 4294967295.0};

// Why `valor` does not fit `columna` ("NO PUEDE SER NEGATIVO ('-5')", "NO CABE
// EN LA TIENDA ('1e+308')"), or empty when it does.
QString FueraDeColumna(double valor, const ColumnaNumerica& columna, const QVariant& leido);

// Logs "ERROR: EL ARTÍCULO <code> NO SE HA SINCRONIZADO: <campo> <motivo>" and
// notes the run as ConErrores. Always false, for `return Rechaza(...)`.
bool RechazaArticulo(ArticuloEnCurso& a, const QString& campo, const QString& motivo);
