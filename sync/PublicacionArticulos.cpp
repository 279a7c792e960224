#include "sync/PublicacionArticulos.h"

#include <QMap>

void PublicacionArticulos::Escrito(qint32 idProducto, const QString& fecha, qsizetype primeraFoto,
                                   qsizetype ultimaFoto) {
    lote_.append({idProducto, fecha, primeraFoto, ultimaFoto});
}

void PublicacionArticulos::CierraLote(bool confirmado) {
    if (confirmado) confirmados_.append(lote_);
    lote_.clear();
}

void PublicacionArticulos::FallaFoto(qsizetype indice) {
    for (const Articulo& a : confirmados_)
        if (indice >= a.primeraFoto && indice <= a.ultimaFoto) fallidos_.insert(a.id);
    for (const Articulo& a : lote_)
        if (indice >= a.primeraFoto && indice <= a.ultimaFoto) fallidos_.insert(a.id);
}

void PublicacionArticulos::FallaProducto(qint32 idProducto) { fallidos_.insert(idProducto); }

QList<qint32> PublicacionArticulos::Confirmados() const {
    QList<qint32> ids;
    for (const Articulo& a : confirmados_)
        if (!fallidos_.contains(a.id)) ids << a.id;
    return ids;
}

QStringList PublicacionArticulos::Sentencias() const {
    // A run that passes midnight has two dates: one statement pair per date.
    QMap<QString, QStringList> porFecha;
    for (const Articulo& a : confirmados_)
        if (!fallidos_.contains(a.id)) porFecha[a.fecha] << QString::number(a.id);
    QStringList sentencias;
    for (auto it = porFecha.cbegin(); it != porFecha.cend(); ++it) {
        const QStringList& ids = it.value();
        for (qsizetype i = 0; i < ids.size(); i += kProductosPorSentencia) {
            const QString lista = ids.mid(i, kProductosPorSentencia).join(QLatin1Char(','));
            for (const char* tabla : {"ps_product", "ps_product_shop"})
                sentencias << QStringLiteral("UPDATE ") + QLatin1String(tabla) +
                                  QStringLiteral(" SET date_upd=") + it.key() +
                                  QStringLiteral(" WHERE date_upd=") + kFechaSinConfirmar +
                                  QStringLiteral(" AND id_product IN (") + lista +
                                  QStringLiteral(")||");
        }
    }
    return sentencias;
}
