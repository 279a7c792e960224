/*
 * Builds the statements and rules of the article loop. MaximoTienda reads the shop's highest ids,
 * and one Access statement selects the ERP's published articles, left-joined to the session's work
 * table. MySQL look-ups find shop products by reference, one code at a time or for a whole batch.
 * The batch look-up tags each row with the places of the codes it matches, and
 * FiltroArticuloDelLote picks out one place's rows. CondicionActualizar and DecideDespacho turn
 * the run kind, dates and product presence into each article's action.
 */
#include "sync/SeleccionArticulos.h"

#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Genericas.h"

namespace {

// Reads column `alias` of the first row; no row, or an empty value (Max over an empty table),
// gives 0, and the value is narrowed to 32 bits.
qint32 MaximoTienda(const QString& sql, const QString& alias) {
    auto rs = AbreRecordsetLectura(sql, gConexionTienda);
    if (rs->Eof()) return 0;
    const QVariant v = rs->Value(alias);
    if (EsVacio(v)) return 0;
    return static_cast<qint32>(v.toLongLong());
}

// A shop reference equal to an ERP code as the ERP compares codes (case
// ignored, accents not). The shop's collation also ignores accents, so the
// upper-cased bytes decide besides; trailing blanks count for neither.
QString MismaReferencia(const QString& literal) {
    // The plain equality lets the server use the reference and is accent-blind under its
    // collation; the binary comparison of upper-cased, right-trimmed text then keeps "cafe" for
    // "CAFE" but drops "CAFÉ". The literal is pasted twice, so it must come already quoted and
    // escaped.
    return QStringLiteral("ps_product.reference=") + literal +
           QStringLiteral(
               " AND CAST(UPPER(TRIM(TRAILING ' ' FROM ps_product.reference)) AS "
               "BINARY)=CAST(UPPER(TRIM(TRAILING ' ' FROM ") +
           literal + QStringLiteral(")) AS BINARY)");
}

}  // namespace

QString ListaLetrasActivoWeb(const QString& letras) {
    QStringList partes;
    // Each comma-separated letter is quoted on its own: "S,X" gives 'S','X'; an empty text gives
    // one literal of the empty text.
    for (const QString& l : letras.split(QLatin1Char(','))) partes << LiteralAccess(l);
    return partes.join(QLatin1Char(','));
}

ContadoresId LeeContadoresId() {
    ContadoresId c;
    // Each maximum is read on its own; an empty table leaves its counter at 0.
    c.UltimoIdProducto = MaximoTienda(
        QStringLiteral(
            "SELECT Max(ps_product.id_product) as martic FROM ps_product order by id_product"),
        QStringLiteral("martic"));
    c.UltimoIdImagen =
        MaximoTienda(QStringLiteral("SELECT Max(ps_image.id_image) as mimage FROM ps_image"),
                     QStringLiteral("mimage"));
    c.UltimoIdPrecio = MaximoTienda(
        QStringLiteral("SELECT MAX(id_specific_price) AS mprecio FROM ps_specific_price"),
        QStringLiteral("mprecio"));
    return c;
}

QString SentenciaArticulos(const QString& Tipo, const QString& Desde, const QString& Hasta,
                           qint16 empresa) {
    QString lista;
    // For each language i, six columns are aliased with suffix i (PSCAMPODESCRIPCION0, PSTAG0,
    // ...); a language with no field in one of the lists gets NULL there, so every language yields
    // the same columns.
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const QString n = QString::number(i);
        auto campo = [i](const QStringList& l) {
            return i < l.size() ? l.at(i) : QStringLiteral("NULL");
        };
        lista += campo(gCampoDescripcion) + QStringLiteral(" AS PSCAMPODESCRIPCION") + n +
                 QLatin1Char(',');
        lista +=
            campo(gCampoDescCorta) + QStringLiteral(" AS PSCAMPODESCORTA") + n + QLatin1Char(',');
        lista += campo(gCampoEtiquetas) + QStringLiteral(" AS PSTAG") + n + QLatin1Char(',');
        lista +=
            campo(gCampoPalabrasClave) + QStringLiteral(" AS PSKEYWORDS") + n + QLatin1Char(',');
        lista += campo(gCampoMetaTituloArt) + QStringLiteral(" AS PsMetaTituloArt") + n +
                 QLatin1Char(',');
        lista += campo(gCampoMetaDescArt) + QStringLiteral(" AS PsMetaDescripcionArt") + n +
                 QLatin1Char(',');
    }
    // The left join keeps articles that have no row in the session's work table.
    const QString trabajo = QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion;
    QString sql = QStringLiteral("SELECT ") + lista + gCampoFamAlternativas +
                  QStringLiteral(" AS FAMALT,") + gCampoPeso + QStringLiteral(" AS PS_PESO,") +
                  gCampoCantMinima + QStringLiteral(" AS PS_CANTMINIMA,* FROM ") + gTablaArticulos +
                  QStringLiteral(" LEFT JOIN ") + trabajo + QStringLiteral(" ON ") +
                  gTablaArticulos + QStringLiteral(".CODARTICULO=") + trabajo +
                  QStringLiteral(".CODART");
    // Published means ACTIVOWEB is one of the letters, or the company number sits inside
    // EMPRESASWEB's comma-wrapped list (",3," for company 3); type OB is left out, a null type
    // kept.
    sql += QStringLiteral(" WHERE (ACTIVOWEB IN (") + ListaLetrasActivoWeb(gLetrasActivoWeb) +
           QStringLiteral(") OR EMPRESASWEB LIKE '%,") + QString::number(empresa) +
           QStringLiteral(",%') AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)");
    // "A" keeps codes from Desde to Hasta inclusive; "F" adds a condition no code meets, so it
    // selects nothing; any other kind keeps every published article.
    if (Tipo == QLatin1String("A"))
        sql += QStringLiteral(" AND CODARTICULO>=") + LiteralAccess(Desde) +
               QStringLiteral(" AND CODARTICULO<=") + LiteralAccess(Hasta);
    else if (Tipo == QLatin1String("F"))
        sql += QStringLiteral(" AND CODARTICULO>'0' AND CODARTICULO<'0'");
    return sql + QStringLiteral(" ORDER BY CODARTICULO");
}

QString SentenciaBuscaProducto(const QString& codArticulo) {
    return QStringLiteral(
               "SELECT "
               "ps_product.id_product,ps_product.reference,ps_image.id_image,ps_product.date_upd "
               "FROM ps_product "
               "LEFT JOIN ps_image ON ps_product.id_product=ps_image.id_product WHERE ") +
           MismaReferencia(LiteralMySQL(codArticulo));
}

QString SentenciaBuscaProductos(const QStringList& codigos) {
    QStringList lugares, literales;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString literal = LiteralMySQL(codigos.at(i));
        // For code i, IF yields 'i' on a match and NULL otherwise; CONCAT_WS skips the NULLs and
        // the outer commas wrap each place, so codes "A","a" against product "A" give ",0,1,". The
        // IN list narrows rows first by plain equality.
        lugares << QStringLiteral("IF(") + MismaReferencia(literal) + QStringLiteral(",'") +
                       QString::number(i) + QStringLiteral("',NULL)");
        literales << literal;
    }
    return QStringLiteral("SELECT CONCAT(',',CONCAT_WS(',',") + lugares.join(QLatin1Char(',')) +
           QStringLiteral(
               "),',') AS vk_articulos,"
               "ps_product.id_product,ps_product.reference,ps_image.id_image,"
               "ps_product.date_upd FROM ps_product "
               "LEFT JOIN ps_image ON ps_product.id_product=ps_image.id_product WHERE "
               "ps_product.reference IN (") +
           literales.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString FiltroArticuloDelLote(int lugar) {
    // '*' is the filter's wildcard; wrapping the place in commas stops place 1 from matching
    // ",12,".
    return QStringLiteral("vk_articulos LIKE '*,") + QString::number(lugar) + QStringLiteral(",*'");
}

QDateTime ComoFechaHora(const QVariant& valor) {
    // Date and datetime values are used as they are (a date as its midnight); anything else is
    // parsed as trimmed text against the formats in order, and the first valid one wins.
    if (!valor.isValid() || valor.isNull()) return {};
    switch (valor.typeId()) {
        case QMetaType::QDateTime:
            return valor.toDateTime();
        case QMetaType::QDate:
            return valor.toDate().startOfDay();
        default:
            break;
    }
    const QString t = valor.toString().trimmed();
    if (t.isEmpty()) return {};
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

bool CondicionActualizar(const QString& Tipo, const QVariant& FECHAMODIFICACION,
                         const QVariant& date_upd, const QDateTime& ahora) {
    // An empty modification date updates; one that cannot be read does not. A modification at
    // today's midnight (a date with no time) updates whatever date_upd says; otherwise only a
    // valid, earlier date_upd updates.
    if (Tipo == QLatin1String("A")) return true;
    if (Tipo == QLatin1String("F")) return false;
    if (EsVacio(FECHAMODIFICACION) || FECHAMODIFICACION.toString().trimmed().isEmpty()) return true;
    const QDateTime modificada = ComoFechaHora(FECHAMODIFICACION);
    if (!modificada.isValid()) return false;
    if (modificada == ahora.date().startOfDay()) return true;
    const QDateTime actualizada = ComoFechaHora(date_upd);
    return actualizada.isValid() && actualizada < modificada;
}

Despacho DecideDespacho(bool hayProducto, const QString& Tipo, bool Stock,
                        bool condicionActualizar) {
    // With no product, "F" creates nothing and every other kind creates one; a stock run with
    // Stock set takes the stock-only path before the update condition counts.
    if (!hayProducto) return Tipo == QLatin1String("F") ? Despacho::Nada : Despacho::Nuevo;
    if (Tipo == QLatin1String("S") && Stock) return Despacho::SoloStock;
    return condicionActualizar ? Despacho::Actualiza : Despacho::Nada;
}

bool IdCombinacionCabe(qint64 idProducto, qint64 combinaciones) {
    // The id is idProducto*100000+combinaciones with at most 99999 combinations: product 42949
    // fits up to 67295 combinations, product 42950 never; negative inputs fail.
    return idProducto >= 0 && combinaciones >= 0 && combinaciones <= 99999 &&
           idProducto * 100000 + combinaciones <= kMaxIdCombinacion;
}
