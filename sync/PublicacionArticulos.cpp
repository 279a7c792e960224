/*
 * Records which articles of a run reached the shop. Escrito fills the current batch, and
 * CierraLote or PierdeLote then moves the whole batch into the confirmed, with-errors or lost
 * list. FallaFoto, FallaProducto and RetiraImagen mark articles and images against those lists. At
 * the end of the run, Confirmados and Sentencias read everything back.
 */
#include "sync/PublicacionArticulos.h"

#include <QMap>

void PublicacionArticulos::Escrito(qint32 idProducto, const QString& fecha, qsizetype primeraFoto,
                                   qsizetype ultimaFoto, const QString& codigo) {
    lote_.append({idProducto, fecha, primeraFoto, ultimaFoto, codigo});
}

// The lists are searched in the order given, and the first article whose inclusive range holds the
// index wins. For example, an article with pictures 4 to 6 matches index 5. The pointer refers
// into a member list, so it stays valid only until that list changes.
const PublicacionArticulos::Articulo* PublicacionArticulos::DeFoto(
    qsizetype indice, std::initializer_list<const Lista*> listas) {
    for (const Lista* lista : listas)
        for (const Articulo& a : *lista)
            if (a.primeraFoto <= indice && indice <= a.ultimaFoto) return &a;
    return nullptr;
}

QString PublicacionArticulos::ArticuloDeFoto(qsizetype indice) const {
    // All four lists are searched, so an article written anywhere in the run is found.
    const Articulo* a = DeFoto(indice, {&lote_, &confirmados_, &conErrores_, &perdidos_});
    return a ? a->codigo : QString();
}

// The whole batch moves and lote_ is left empty, so the next Escrito starts a new batch.
void PublicacionArticulos::CierraLote(bool confirmado) {
    (confirmado ? confirmados_ : conErrores_).append(lote_);
    lote_.clear();
}

void PublicacionArticulos::PierdeLote() {
    perdidos_.append(lote_);
    lote_.clear();
}

bool PublicacionArticulos::FotoSinLote(qsizetype indice) const {
    return DeFoto(indice, {&perdidos_, &lote_}) != nullptr;
}

bool PublicacionArticulos::ProductoSinLote(qint32 idProducto) const {
    for (const QList<Articulo>* lista : {&perdidos_, &lote_})
        for (const Articulo& a : *lista)
            if (a.id == idProducto) return true;
    return false;
}

// Only confirmed or current-batch articles are marked, because those with errors are never
// confirmed anyway.
void PublicacionArticulos::FallaFoto(qsizetype indice) {
    if (const Articulo* a = DeFoto(indice, {&confirmados_, &lote_})) fallidos_.insert(a->id);
}

void PublicacionArticulos::FallaProducto(qint32 idProducto) { fallidos_.insert(idProducto); }

// FallaFoto marks the product as failed first. The pair is recorded only for an article in the
// confirmed, with-errors or current list, so a picture from a lost batch records nothing.
void PublicacionArticulos::RetiraImagen(qsizetype indice, qint32 idImagen) {
    FallaFoto(indice);
    if (const Articulo* a = DeFoto(indice, {&confirmados_, &conErrores_, &lote_}))
        retiradas_.append({a->id, idImagen});
}

// Ids come out in confirmation order, leaving out any product marked as failed.
QList<qint32> PublicacionArticulos::Confirmados() const {
    QList<qint32> ids;
    for (const Articulo& a : confirmados_)
        if (!fallidos_.contains(a.id)) ids << a.id;
    return ids;
}

QStringList PublicacionArticulos::Sentencias() const {
    QStringList sentencias;
    // An image row without its file is a broken picture, perhaps the cover.
    for (const auto& [producto, imagen] : retiradas_) {
        const QString id = QString::number(imagen), p = QString::number(producto);
        for (const char* tabla :
             {"ps_image_lang", "ps_image_shop", "ps_product_attribute_image", "ps_image"})
            sentencias << QStringLiteral("DELETE FROM ") + QLatin1String(tabla) +
                              QStringLiteral(" WHERE id_image=") + id + QStringLiteral("||");
        // The first picture left becomes the cover when none is.
        sentencias << QStringLiteral("UPDATE ps_image SET cover=1 WHERE id_product=") + p +
                          QStringLiteral(
                              " AND NOT EXISTS (SELECT 1 FROM (SELECT id_image FROM "
                              "ps_image WHERE id_product=") +
                          p +
                          QStringLiteral(
                              " AND cover=1) portada) ORDER BY position, id_image "
                              "LIMIT 1||")
                   << QStringLiteral(
                          "UPDATE ps_image_shop s JOIN ps_image i ON "
                          "i.id_image=s.id_image SET s.cover=1 WHERE i.id_product=") +
                          p + QStringLiteral(" AND i.cover=1||");
    }
    // A run that passes midnight has two dates: one statement pair per date.
    QMap<QString, QStringList> porFecha;
    // QMap keeps the dates in sorted order, so the statements come out earliest date first.
    for (const Articulo& a : confirmados_)
        if (!fallidos_.contains(a.id)) porFecha[a.fecha] << QString::number(a.id);
    for (auto it = porFecha.cbegin(); it != porFecha.cend(); ++it) {
        const QStringList& ids = it.value();
        // The ids are split into chunks. For example, 1200 ids give chunks of 500, 500 and 200,
        // and each chunk gets two UPDATEs, six in all. Only rows still at kFechaSinConfirmar are
        // changed.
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
