// The attachments step of the dump: the documents go into the shop's
// download/ folder, one pass per distinct document: the pass registers it (the
// same id again when the shop already knows it), links it to every product
// that names it and uploads it; the statements leave once, after the last
// pass.
//
// Every document is stored in download/ under the 40 hexadecimal digits of
// the SHA-1 of its local path, as the shop names its own: two documents of one
// name in different folders never overwrite each other, a name such as
// "shell.php" never reaches the web folder as such, and the name is how a
// later run finds the document again whatever the length of its path.
// `file_name` keeps the real name customers download it under; `mime` keeps
// the path as the ERP wrote it, cut to its column.

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"

namespace {

// The file-name part of a local path, whichever separator it was written with.
QString NombreFichero(const QString& ruta) {
    const qsizetype corte =
        qMax(ruta.lastIndexOf(QLatin1Char('\\')), ruta.lastIndexOf(QLatin1Char('/')));
    return ruta.mid(corte + 1);
}

// The name the document is stored under in download/, exactly what `file`
// holds. The path is taken as this machine reads it, so "a\\b.pdf" and
// "a/b.pdf" are one document.
QString NombreEnTienda(const QString& ruta) {
    return QString::fromLatin1(
        QCryptographicHash::hash(texto::Ruta(ruta).toUtf8(), QCryptographicHash::Sha1).toHex());
}

// The shop's `mime` column holds 128 characters.
constexpr int kLargoMime = 128;

void RefrescaTienda(EstadoVolcado& v) {
    if (v.ReabreConexionTienda) v.ReabreConexionTienda();
}

qint32 UltimoIdAdjunto() {
    auto rs =
        AbreRecordsetLectura(QStringLiteral("SELECT Max(ps_attachment.id_attachment) as madjunto "
                                            "FROM ps_attachment order by id_attachment"),
                             gConexionTienda);
    if (rs->Eof()) return 0;
    const QVariant valor = rs->Value(QStringLiteral("madjunto"));
    return EsVacio(valor) ? 0 : static_cast<qint32>(valor.toLongLong());
}

// The shop's rows of the document: by its stored name. A row registered by
// a run that stored documents under their own file names (its `file` is not
// 40 hexadecimal digits) is found by its path in `mime`, only when the path
// is shorter than the column: a path of the column's length or longer was
// cut, and would find a longer one that begins with it.
// Every row found goes; the first id is kept.
void BorraRegistrado(EstadoVolcado& v, const QString& ruta, qint32& id) {
    QString condicion = QStringLiteral("file=") + LiteralMySQL(NombreEnTienda(ruta));
    if (ruta.size() < kLargoMime)
        condicion += QStringLiteral(" OR (mime=") + LiteralMySQL(ruta) +
                     QStringLiteral(" AND file NOT REGEXP '^[0-9a-fA-F]{40}$')");
    auto rs =
        AbreRecordsetLectura(QStringLiteral("SELECT id_attachment from ps_attachment where ") +
                                 condicion + QStringLiteral(" ORDER BY id_attachment"),
                             gConexionTienda);
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 hallado =
            static_cast<qint32>(rs->Value(QStringLiteral("id_attachment")).toLongLong());
        QStringList tablas{QStringLiteral("ps_attachment"), QStringLiteral("ps_attachment_lang")};
        // A second row of the same document leaves no link behind.
        if (id != 0)
            tablas << QStringLiteral("ps_product_attachment");
        else
            id = hallado;
        for (const QString& tabla : tablas)
            EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                       QStringLiteral("DELETE FROM ") + tabla +
                           QStringLiteral(" WHERE id_attachment=") + QString::number(hallado) +
                           QStringLiteral("||"));
    }
}

// The rows of one document; its id is the one the shop already gave it, or
// the next free one.
void RegistraAdjunto(EstadoVolcado& v, const QString& ruta, const QString& descripcion,
                     qint32& ultimoId, qint32& id) {
    id = 0;
    BorraRegistrado(v, ruta, id);
    if (id == 0) id = ++ultimoId;
    const ValorTienda mime = ValorTienda::Texto(ruta.left(kLargoMime));
    const QString quien = QStringLiteral("Adjunto ") + ruta;
    v.Servicios.Registro.AvisaTextos(quien, QStringLiteral("ps_attachment"),
                                     {{"file_name", NombreFichero(ruta)}});
    v.Servicios.Registro.AvisaTexto(quien, QStringLiteral("ps_attachment_lang.name"),
                                    NombreFichero(ruta));
    const ValorTienda nombre = ValorTienda::Texto(NombreFichero(ruta));
    // Both rows have always gone with two blanks before VALUES.
    FormaInsercion forma;
    forma.antesDeValues = QStringLiteral("  ");
    EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
               FilaTienda(QStringLiteral("ps_attachment"))
                       .Con(QStringLiteral("id_attachment"), id)
                       .Con(QStringLiteral("file"), ValorTienda::Texto(NombreEnTienda(ruta)))
                       .Con(QStringLiteral("file_name"), nombre)
                       .Con(QStringLiteral("file_size"), QFileInfo(texto::Ruta(ruta)).size())
                       .Con(QStringLiteral("mime"), mime)
                       .Insercion(forma) +
                   QStringLiteral("||"));
    for (const qint16 idioma : gIdiomas)
        EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                   FilaTienda(QStringLiteral("ps_attachment_lang"))
                           .Con(QStringLiteral("id_attachment"), id)
                           .Con(QStringLiteral("id_lang"), idioma)
                           .Con(QStringLiteral("name"), nombre)
                           .Con(QStringLiteral("description"), ValorTienda::Texto(descripcion))
                           .Insercion(forma) +
                       QStringLiteral("||"));
}

// One pass: the first document not yet linked, registered and linked to every
// product that names it. Returns its path, or empty when none is left. A
// document missing on this machine is left out with its links: rows naming a
// file that never reaches the shop would offer customers a broken download.
// `productos` gets the products that name the document.
QString PasadaAdjuntos(EstadoVolcado& v, qint32& ultimoId, QList<qint32>& productos) {
    QString actual;
    bool existe = false;
    qint32 id = 0;
    // A document the ERP lists twice for one article is linked to it once:
    // the shop's key refuses the second link.
    QSet<qint32> enlazados;
    for (AdjuntoPendiente& a : gAdjuntos) {
        RefrescaTienda(v);
        if (!a.Ruta.isEmpty() && actual.isEmpty()) {
            actual = a.Ruta;
            existe = QFile::exists(texto::Ruta(actual));
            if (existe)
                RegistraAdjunto(v, actual, a.Descripcion, ultimoId, id);
            else
                v.Log(TipoLinea::Error, QStringLiteral("ERROR: NO EXISTE EL FICHERO ADJUNTO ") +
                                            actual +
                                            QStringLiteral(". NO SE ENLAZA A SUS ARTÍCULOS"));
        }
        if (!a.Ruta.isEmpty() && texto::Ruta(a.Ruta) == texto::Ruta(actual)) {
            productos << a.IdProducto;
            if (existe && !enlazados.contains(a.IdProducto)) {
                enlazados.insert(a.IdProducto);
                EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                           FilaTienda(QStringLiteral("ps_product_attachment"))
                                   .Con(QStringLiteral("id_attachment"), id)
                                   .Con(QStringLiteral("id_product"), a.IdProducto)
                                   .Insercion() +
                               QStringLiteral("||"));
            }
            a.Ruta.clear();
        }
        v.Avanza();
    }
    if (!actual.isEmpty() && !existe) {
        v.Anota(ResultadoRemoto::ConErrores);
        for (const qint32 producto : productos) v.Publicacion.FallaProducto(producto);
    }
    return existe ? actual : QString();
}

void SubeAdjunto(EstadoVolcado& v, const QString& ruta, const QList<qint32>& productos) {
    const QString nombre = NombreEnTienda(ruta);
    v.Log(QStringLiteral("Subiendo adjunto ") + ruta);
    v.Remoto.BorrarFicheroWeb(QStringLiteral("download/") + nombre);
    if (!v.Remoto.SubirFicheroWeb(texto::Ruta(ruta), nombre,
                                  gCarpetaTienda + QStringLiteral("download/"))) {
        // A transfer a stop took (or never tried) was counted by the stop.
        if (v.Remoto.Detenida().isEmpty())
            v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + ruta);
        v.Remoto.AbrirFTP();
        v.Anota(ResultadoRemoto::NoEjecutado);
        for (const qint32 id : productos) v.Publicacion.FallaProducto(id);
    }
}

}  // namespace

ResultadoRemoto SubeAdjuntos(EstadoVolcado& v) {
    RefrescaTienda(v);
    v.Log(QStringLiteral("SUBIENDO FICHEROS ADJUNTOS..."));
    v.Remoto.AbrirFTP();
    // A product whose batch never ran is not in the shop as the run wrote it:
    // its documents are neither uploaded nor linked.
    for (AdjuntoPendiente& a : gAdjuntos)
        if (!a.Ruta.isEmpty() && v.Publicacion.ProductoSinLote(a.IdProducto)) a.Ruta.clear();
    qint32 ultimoId = UltimoIdAdjunto();
    for (;;) {
        const bool quedan =
            std::any_of(gAdjuntos.cbegin(), gAdjuntos.cend(),
                        [](const AdjuntoPendiente& a) { return !a.Ruta.isEmpty(); });
        QList<qint32> productos;
        const QString ruta = PasadaAdjuntos(v, ultimoId, productos);
        if (!quedan) break;
        if (!ruta.isEmpty()) SubeAdjunto(v, ruta, productos);
        v.Avanza();
    }
    // No document registered leaves no file: nothing is sent.
    if (QFile::exists(v.RutaSentencias)) {
        const ResultadoRemoto r = v.Remoto.EjecutaPHP(
            v.RutaSentencias, QStringLiteral("EJECUTANDO REMOTAMENTE actualización de adjuntos"));
        v.Anota(r);
        // Links that may not be in the shop: every product with documents is redone.
        if (r != ResultadoRemoto::Ejecutado)
            for (const AdjuntoPendiente& a : gAdjuntos)
                if (a.IdProducto != 0) v.Publicacion.FallaProducto(a.IdProducto);
        if (QFile::exists(v.RutaSentencias)) QFile::remove(v.RutaSentencias);
    }
    return v.Resultado();
}
