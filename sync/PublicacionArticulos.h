#pragma once
// Which articles of a run reached the shop whole. An article's product rows go
// with a date_upd older than any ERP change (kFechaSinConfirmar), so that the
// update condition takes it again on the next run that covers it; only when
// its batch was confirmed and its pictures and documents were placed and
// resized does the end of the run give those rows the run's date. A run that
// is killed, or a server that fails on the way, leaves the rest unconfirmed
// and the next run redoes them.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <utility>

// The date_upd of a product whose run has not confirmed it yet.
inline const QString kFechaSinConfirmar = QStringLiteral("'1970-01-01 00:00:00'");

class PublicacionArticulos {
  public:
    // An article whose statements were appended to the current batch: its
    // product id, the run's date as the rows would have had it, the indexes
    // of its pictures in the article picture list, and its ERP code (for the
    // log).
    void Escrito(qint32 idProducto, const QString& fecha, qsizetype primeraFoto,
                 qsizetype ultimaFoto, const QString& codigo = {});
    // The ERP code of the article whose picture is at that index of the
    // article picture list; empty when no article written in the run has it.
    QString ArticuloDeFoto(qsizetype indice) const;
    // The current batch was sent: confirmed or not (a statement undone: its
    // articles' rows may be in the shop, so their pictures and documents go).
    void CierraLote(bool confirmado);
    // The current batch never ran (lost on its way, refused whole): its
    // products are not in the shop as the run wrote them, so nothing is
    // uploaded or linked for them.
    void PierdeLote();
    // Whether the picture at that index of the article picture list, or the
    // product, belongs to a batch that never ran or was never sent.
    bool FotoSinLote(qsizetype indice) const;
    bool ProductoSinLote(qint32 idProducto) const;
    // The picture at that index of the article picture list did not arrive or
    // was not placed.
    void FallaFoto(qsizetype indice);
    // Something of the product (a document) did not reach the shop.
    void FallaProducto(qint32 idProducto);
    // The shop deleted the file of the picture at that index (it was no
    // picture): the image's rows go at the end of the run, and its product
    // gets its next picture as cover when that image was the cover.
    void RetiraImagen(qsizetype indice, qint32 idImagen);

    // The statements that remove the rows of images the shop deleted, then
    // those that give the confirmed products their date, one pair (product
    // and shop rows) per batch of up to kProductosPorSentencia ids.
    QStringList Sentencias() const;
    QList<qint32> Confirmados() const;

    static constexpr int kProductosPorSentencia = 500;

  private:
    struct Articulo {
        qint32 id;
        QString fecha;
        qsizetype primeraFoto, ultimaFoto;
        QString codigo;
    };
    using Lista = QList<Articulo>;
    // The article of `listas` whose pictures hold that index; none otherwise.
    static const Articulo* DeFoto(qsizetype indice, std::initializer_list<const Lista*> listas);

    // The batch being written; those the shop ran whole, ran with errors
    // (their rows may be there: their pictures go, they are never
    // confirmed), and never ran.
    Lista lote_, confirmados_, conErrores_, perdidos_;
    QSet<qint32> fallidos_;
    QList<std::pair<qint32, qint32>> retiradas_;  // product, image
};
