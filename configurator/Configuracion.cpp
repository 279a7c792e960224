/*
 * Reads and writes the product configurator's tables (categories, optionals, and each article's
 * categories and values) through the read and execute helpers on the given ERP connection. Every
 * text value goes into the statement through LiteralAccess, while table names passed as `tabla` go
 * in as written. The lookups open a read recordset and answer by whether it has rows, or by the
 * first row's DESCRIPCION, FOTO or first column. The writers run their statements in a fixed
 * order, child rows before the rows they hang from. The list statements are returned as text for
 * the caller to open.
 */
#include "configurator/Configuracion.h"

#include <cmath>

#include "core/BaseDatos.h"
#include "core/Genericas.h"

namespace {

QString L(const QString& texto) { return LiteralAccess(texto); }

// True when the query returns at least one row; the columns it selects are never read.
bool HayFilas(const db::ConnectionPtr& erp, const QString& sql) {
    return AbreRecordsetLectura(sql, erp)->RecordCount() > 0;
}

// No row gives nullopt, so a missing record differs from one whose DESCRIPCION is null or blank.
std::optional<QString> Descripcion(const db::ConnectionPtr& erp, const QString& sql) {
    const auto rs = AbreRecordsetLectura(sql, erp);
    if (rs->RecordCount() == 0) return std::nullopt;
    return QuitaNulo(rs->Value(QStringLiteral("DESCRIPCION"))).toString();
}

// An empty filter becomes " True " so that the " AND ..." the list statements append still follows
// a valid condition.
QString Condicion(const QString& filtro) {
    return EsVacio(filtro) ? QStringLiteral(" True ") : filtro;
}

// An article's rows, filtered. No article is no rows: those the table may
// hold under an empty code belong to none.
QString Condicion(const QString& filtro, const QString& articulo) {
    return articulo.isEmpty() ? QStringLiteral(" False ") : Condicion(filtro);
}

}  // namespace

// Example: "ABC" passes; "AB" and "ABCD" fail; "" passes only when `vacioValido`.
bool CodigoTresValido(const QString& codigo, bool vacioValido) {
    return codigo.size() == 3 || (vacioValido && codigo.isEmpty());
}

// Maps a yes-word to Access's True (-1), anything else to 0: "si" upper-cases to "SI" and gives
// -1, while "yes", "0" or " S" with a blank give 0, as the text is not trimmed.
int ValorObligatorio(const QString& texto) {
    const QString t = texto.toUpper();
    const bool si = t == QStringLiteral("S") || t == QStringLiteral("SI") ||
                    t == QStringLiteral("SÍ") || t == QStringLiteral("TRUE") ||
                    texto == QStringLiteral("1");
    return si ? -1 : 0;
}

bool ExisteCategoria(const db::ConnectionPtr& erp, const QString& categoria) {
    return HayFilas(
        erp, QStringLiteral("SELECT CODCATEGORIA FROM M_OPCIONALES_CAT WHERE CODCATEGORIA=") +
                 L(categoria));
}

bool ExisteOpcional(const db::ConnectionPtr& erp, const QString& categoria, const QString& codigo) {
    return HayFilas(erp,
                    QStringLiteral("SELECT CODOPCIONAL FROM M_OPCIONALES WHERE CODCATEGORIA=") +
                        L(categoria) + QStringLiteral(" AND CODOPCIONAL=") + L(codigo));
}

bool CategoriaEnUso(const db::ConnectionPtr& erp, const QString& categoria) {
    return HayFilas(erp,
                    QStringLiteral("SELECT CODARTICULO FROM PS_CONF_ART_CAT WHERE CODCATEGORIA=") +
                        L(categoria));
}

// Updates the description in every article's row of the category, not in M_OPCIONALES_CAT.
void ActualizaDescripcionCategoria(const db::ConnectionPtr& erp, const QString& categoria,
                                   const QString& descripcion) {
    EjecutaSQL(QStringLiteral("UPDATE PS_CONF_ART_CAT SET DESCRIPCION=") + L(descripcion) +
                   QStringLiteral(" WHERE CODCATEGORIA=") + L(categoria),
               erp);
}

// The category's values go before its article rows, so no value is left without its category row.
void BorraCategoriaEnArticulos(const db::ConnectionPtr& erp, const QString& categoria) {
    EjecutaSQL(QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODCATEGORIA=") + L(categoria),
               erp);
    EjecutaSQL(QStringLiteral("DELETE FROM PS_CONF_ART_CAT WHERE CODCATEGORIA=") + L(categoria),
               erp);
}

// Removes the optional's links and also every article value whose VALOR is the optional's code
// within that category.
void BorraOpcionalEnArticulos(const db::ConnectionPtr& erp, const QString& categoria,
                              const QString& codigo) {
    EjecutaSQL(QStringLiteral("DELETE FROM REL_ART_OPC WHERE CODCATEGORIA=") + L(categoria) +
                   QStringLiteral(" AND CODOPCIONAL=") + L(codigo),
               erp);
    EjecutaSQL(QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODCATEGORIA=") + L(categoria) +
                   QStringLiteral(" AND VALOR=") + L(codigo),
               erp);
}

// `tabla` is inserted unquoted, so it must be a table name the caller controls; no row gives
// nullopt.
std::optional<QString> DescripcionArticulo(const db::ConnectionPtr& erp, const QString& tabla,
                                           const QString& codigo) {
    return Descripcion(erp, QStringLiteral("SELECT * FROM ") + tabla +
                                QStringLiteral(" WHERE CodArticulo=") + L(codigo));
}

std::optional<QString> CodigoArticulo(const db::ConnectionPtr& erp, const QString& tabla,
                                      const QString& codigo) {
    // A blank code answers nullopt without a query; otherwise the code is returned as stored,
    // which may differ from the typed one in letter case.
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    const auto rs = AbreRecordsetLectura(QStringLiteral("SELECT CodArticulo FROM ") + tabla +
                                             QStringLiteral(" WHERE CodArticulo=") + L(codigo),
                                         erp);
    if (rs->RecordCount() == 0) return std::nullopt;
    return QuitaNulo(rs->Value(0)).toString();
}

std::optional<QString> DescripcionCategoria(const db::ConnectionPtr& erp,
                                            const QString& categoria) {
    return Descripcion(
        erp, QStringLiteral("SELECT * FROM M_OPCIONALES_CAT WHERE CODCATEGORIA=") + L(categoria));
}

std::optional<QString> DescripcionOpcional(const db::ConnectionPtr& erp, const QString& categoria,
                                           const QString& codigo) {
    return Descripcion(erp, QStringLiteral("SELECT * FROM M_OPCIONALES WHERE CODCATEGORIA=") +
                                L(categoria) + QStringLiteral(" AND CODOPCIONAL=") + L(codigo));
}

// With no filter and article A1 this is SELECT * FROM PS_CONF_ART_CAT WHERE True AND CODARTICULO=
// the literal of A1, ordered by category; an empty article makes the condition False, so no row is
// listed.
QString SentenciaCategoriasArticulo(const QString& filtro, const QString& articulo) {
    return QStringLiteral("SELECT * FROM PS_CONF_ART_CAT WHERE ") + Condicion(filtro, articulo) +
           QStringLiteral(" AND CODARTICULO=") + L(articulo) +
           QStringLiteral(" ORDER BY CODCATEGORIA");
}

QString SentenciaValoresArticulo(const QString& filtro, const QString& articulo,
                                 const QString& categoria) {
    return QStringLiteral("SELECT * FROM PS_CONF_ART_VAL WHERE ") + Condicion(filtro, articulo) +
           QStringLiteral(" AND CODARTICULO=") + L(articulo) +
           QStringLiteral(" AND CodCategoria=") + L(categoria) +
           QStringLiteral(" ORDER BY SECUENCIA");
}

// Example: a highest ID of 41.7 floors to 41 and gives 42; no rows make MAX null and give 1, as
// does a negative maximum. The filter keeps the maximum at or below 2147483646, so adding one
// never leaves the qint32 range.
qint32 SiguienteIdValor(const db::ConnectionPtr& erp) {
    // IDs stored by other programs may be fractions, or past what a LONG
    // holds: the next one follows the highest whole ID a LONG can still
    // follow.
    const auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT MAX(id) as MID FROM PS_CONF_ART_VAL WHERE id < 2147483647"), erp);
    const QVariant mid = rs->Value(QStringLiteral("Mid"));
    if (EsVacio(mid)) return 1;
    const double mayor = std::floor(ValorNumerico(mid));
    return mayor < 0 ? 1 : qint32(mayor) + 1;
}

// The code's number when it fits an Access Integer, else 0: " 12 " gives 12, "A" gives 0, and
// "40000" gives 0.
qint16 SecuenciaDeCodigo(const QString& codigo) {
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok || n < -32768 || n > 32767) return 0;
    return qint16(n);
}

// Does nothing and returns false when the article already has values of the category, so calling
// it twice adds no duplicates.
bool InsertaValoresCategoria(const db::ConnectionPtr& erp, const QString& articulo,
                             const QString& categoria) {
    if (HayFilas(erp, QStringLiteral("SELECT * FROM PS_CONF_ART_VAL WHERE CODARTICULO=") +
                          L(articulo) + QStringLiteral(" AND CODCATEGORIA=") + L(categoria)))
        return false;
    // IDs are taken once and then numbered one after another, one per optional, in the order the
    // query returns them.
    qint32 id = SiguienteIdValor(erp);
    const auto opciones = AbreRecordsetLectura(
        QStringLiteral("SELECT CODOPCIONAL FROM M_OPCIONALES WHERE CodCategoria=") + L(categoria) +
            QStringLiteral(" ORDER BY CODCATEGORIA"),
        erp);
    // False also when the category has no optionals, so nothing was inserted.
    bool alguna = false;
    for (; !opciones->Eof(); opciones->MoveNext(), ++id) {
        const QString codigo = opciones->Value(0).toString();
        // Each value starts with all five price increments and the weight at zero.
        EjecutaSQL(QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO,CODCATEGORIA,VALOR,ID,"
                                  "SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,INC_PVP5,PESO) "
                                  "VALUES (") +
                       L(articulo) + QLatin1Char(',') + L(categoria) + QLatin1Char(',') +
                       L(codigo) + QLatin1Char(',') + QString::number(id) + QLatin1Char(',') +
                       QString::number(SecuenciaDeCodigo(codigo)) + QStringLiteral(",0,0,0,0,0,0)"),
                   erp);
        alguna = true;
    }
    return alguna;
}

void BorraCategoriaArticulo(const db::ConnectionPtr& erp, const QString& articulo,
                            const QString& categoria) {
    const QString donde = QStringLiteral(" WHERE CODARTICULO=") + L(articulo) +
                          QStringLiteral(" AND CODCATEGORIA=") + L(categoria);
    // Values, components and operations of that category go for this article only.
    for (const char* tabla : {"PS_CONF_ART_VAL", "CONF_COMPONENTES", "CONF_OPERACIONES"})
        EjecutaSQL(QStringLiteral("DELETE FROM ") + QLatin1String(tabla) + donde, erp);
}

bool CategoriaConValores(const db::ConnectionPtr& erp, const QString& articulo,
                         const QString& categoria) {
    return HayFilas(erp, QStringLiteral("SELECT ID FROM PS_CONF_ART_VAL WHERE CODARTICULO=") +
                             L(articulo) + QStringLiteral(" AND CODCATEGORIA=") + L(categoria));
}

bool ArticuloConCategoria(const db::ConnectionPtr& erp, const QString& articulo,
                          const QString& categoria) {
    return HayFilas(erp,
                    QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_CAT WHERE CODARTICULO=") +
                        L(articulo) + QStringLiteral(" AND CODCATEGORIA=") + L(categoria));
}

bool ArticuloConValor(const db::ConnectionPtr& erp, const QString& articulo,
                      const QString& categoria, const QString& valor) {
    return HayFilas(erp, QStringLiteral("SELECT ID FROM PS_CONF_ART_VAL WHERE CODARTICULO=") +
                             L(articulo) + QStringLiteral(" AND CODCATEGORIA=") + L(categoria) +
                             QStringLiteral(" AND VALOR=") + L(valor));
}

bool ArticuloConIdValor(const db::ConnectionPtr& erp, const QString& articulo, qint64 id) {
    return HayFilas(erp, QStringLiteral("SELECT ID FROM PS_CONF_ART_VAL WHERE CODARTICULO=") +
                             L(articulo) + QStringLiteral(" AND ID=") + QString::number(id));
}

// True when any ID among the origin's values in the category already belongs to a value row of the
// destination, in any category. Moving those rows, which keeps their IDs, would then give the
// destination two rows with one ID.
bool IdsDeValoresChocan(const db::ConnectionPtr& erp, const QString& origen, const QString& destino,
                        const QString& categoria) {
    return HayFilas(erp, QStringLiteral("SELECT V.ID FROM PS_CONF_ART_VAL V, PS_CONF_ART_VAL D "
                                        "WHERE V.CODARTICULO=") +
                             L(origen) + QStringLiteral(" AND V.CODCATEGORIA=") + L(categoria) +
                             QStringLiteral(" AND D.CODARTICULO=") + L(destino) +
                             QStringLiteral(" AND D.ID=V.ID"));
}

void MueveValoresCategoria(const db::ConnectionPtr& erp, const QString& origen,
                           const QString& destino, const QString& categoria) {
    // Only CODARTICULO changes; IDs, sequences and prices move unchanged.
    EjecutaSQL(QStringLiteral("UPDATE PS_CONF_ART_VAL SET CODARTICULO=") + L(destino) +
                   QStringLiteral(" WHERE CODARTICULO=") + L(origen) +
                   QStringLiteral(" AND CODCATEGORIA=") + L(categoria),
               erp);
}

// Only CONF_COMPONENTES and CONF_OPERACIONES are touched; components must also match the ID, while
// operations go by the value alone.
void BorraValorArticulo(const db::ConnectionPtr& erp, const QString& articulo,
                        const QString& categoria, const QString& valor, const QVariant& id) {
    const QString donde = QStringLiteral(" WHERE CODARTICULO=") + L(articulo) +
                          QStringLiteral(" AND CODCATEGORIA=") + L(categoria) +
                          QStringLiteral(" AND VALOR=") + L(valor);
    // The ID is read as a number and cut to a whole qint64 before it goes into the statement.
    EjecutaSQL(QStringLiteral("DELETE FROM CONF_COMPONENTES") + donde + QStringLiteral(" AND ID=") +
                   QString::number(qint64(ValorNumerico(id))),
               erp);
    EjecutaSQL(QStringLiteral("DELETE FROM CONF_OPERACIONES") + donde, erp);
}

void GuardaFotoValor(const db::ConnectionPtr& erp, const QString& articulo,
                     const QString& categoria, const QString& valor, const QString& foto) {
    // An empty path stores NULL rather than an empty text.
    EjecutaSQL(QStringLiteral("UPDATE PS_CONF_ART_VAL SET FOTO=") +
                   (foto.isEmpty() ? QStringLiteral("NULL") : L(foto)) +
                   QStringLiteral(" WHERE CODARTICULO=") + L(articulo) +
                   QStringLiteral(" AND CODCATEGORIA=") + L(categoria) +
                   QStringLiteral(" AND VALOR=") + L(valor),
               erp);
}

std::optional<QString> FotoValor(const db::ConnectionPtr& erp, const QString& articulo,
                                 const QString& categoria, const QString& valor) {
    const auto rs =
        AbreRecordsetLectura(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE CODARTICULO=") +
                                 L(articulo) + QStringLiteral(" AND CODCATEGORIA=") + L(categoria) +
                                 QStringLiteral(" AND VALOR=") + L(valor),
                             erp);
    // nullopt means no such value row; a row with no photo gives a text instead.
    if (rs->RecordCount() == 0) return std::nullopt;
    return QuitaNulo(rs->Value(0)).toString();
}
