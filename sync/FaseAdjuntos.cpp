// The attachments step of the dump: the documents go into the shop's
// download/ folder, one pass per distinct document: the pass registers it (the
// same id again when the shop already knows its path, kept in `mime`), links
// it to every product that names it and uploads it; the statements leave once,
// after the last pass.

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/VuelcaDatosPrestashop.h"

namespace {

// The file-name part of a local path, whichever separator it was written with.
QString NombreFichero(const QString& ruta) {
    const qsizetype corte =
        qMax(ruta.lastIndexOf(QLatin1Char('\\')), ruta.lastIndexOf(QLatin1Char('/')));
    return ruta.mid(corte + 1);
}

// The name the document is stored under in download/, exactly what `file`
// holds: the shop's column keeps 40 characters, so a longer name becomes the
// 40 hexadecimal digits of its path's SHA-1 (the shop's own naming), which a
// later run finds again for the same document.
constexpr int kLargoFichero = 40;
QString NombreEnTienda(const QString& ruta) {
    const QString nombre = NombreFichero(ruta);
    if (nombre.size() <= kLargoFichero) return nombre;
    return QString::fromLatin1(
        QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void RefrescaTienda(VolcadoPrestashop& v) {
    if (v.Fases.ReabreConexionTienda) v.Fases.ReabreConexionTienda();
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

// The rows of one document; its id is the one the shop already gave its path,
// or the next free one.
void RegistraAdjunto(VolcadoPrestashop& v, const QString& ruta, const QString& descripcion,
                     qint32& ultimoId, qint32& id) {
    const QString literalRuta = LiteralMySQL(ruta);
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT id_attachment from ps_attachment where mime=") + literalRuta,
        gConexionTienda);
    if (!rs->Eof()) {
        id = static_cast<qint32>(rs->Value(QStringLiteral("id_attachment")).toLongLong());
        EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                   QStringLiteral("DELETE FROM ps_attachment WHERE id_attachment=") +
                       QString::number(id) + QStringLiteral("||"));
        EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                   QStringLiteral("DELETE FROM ps_attachment_lang WHERE id_attachment=") +
                       QString::number(id) + QStringLiteral("||"));
    } else {
        id = ++ultimoId;
    }
    const QString quien = QStringLiteral("Adjunto ") + ruta;
    v.Servicios.Registro.AvisaTextos(quien, QStringLiteral("ps_attachment"),
                                     {{"file_name", NombreFichero(ruta)}, {"mime", ruta}});
    v.Servicios.Registro.AvisaTexto(quien, QStringLiteral("ps_attachment_lang.name"),
                                    NombreFichero(ruta));
    const QString nombre = LiteralMySQL(NombreFichero(ruta));
    // Both rows have always gone with two blanks before VALUES.
    FormaInsercion forma;
    forma.antesDeValues = QStringLiteral("  ");
    EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
               FilaTienda(QStringLiteral("ps_attachment"))
                       .Con(QStringLiteral("id_attachment"), id)
                       .Con(QStringLiteral("file"), LiteralMySQL(NombreEnTienda(ruta)))
                       .Con(QStringLiteral("file_name"), nombre)
                       .Con(QStringLiteral("file_size"), QFileInfo(ruta).size())
                       .Con(QStringLiteral("mime"), literalRuta)
                       .Insercion(forma) +
                   QStringLiteral("||"));
    for (const qint16 idioma : gIdiomas)
        EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                   FilaTienda(QStringLiteral("ps_attachment_lang"))
                           .Con(QStringLiteral("id_attachment"), id)
                           .Con(QStringLiteral("id_lang"), idioma)
                           .Con(QStringLiteral("name"), nombre)
                           .Con(QStringLiteral("description"), LiteralMySQL(descripcion))
                           .Insercion(forma) +
                       QStringLiteral("||"));
}

// One pass: the first document not yet linked, registered and linked to every
// product that names it. Returns its path, or empty when none is left. A
// document missing on this machine is left out with its links: rows naming a
// file that never reaches the shop would offer customers a broken download.
// `productos` gets the products that name the document.
QString PasadaAdjuntos(VolcadoPrestashop& v, qint32& ultimoId, QList<qint32>& productos) {
    QString actual;
    bool existe = false;
    qint32 id = 0;
    for (AdjuntoPendiente& a : gAdjuntos) {
        RefrescaTienda(v);
        if (!a.Ruta.isEmpty() && actual.isEmpty()) {
            actual = a.Ruta;
            existe = QFile::exists(actual);
            if (existe)
                RegistraAdjunto(v, actual, a.Descripcion, ultimoId, id);
            else
                v.Log(TipoLinea::Error, QStringLiteral("ERROR: NO EXISTE EL FICHERO ADJUNTO ") +
                                            actual +
                                            QStringLiteral(". NO SE ENLAZA A SUS ARTÍCULOS"));
        }
        if (!a.Ruta.isEmpty() && a.Ruta == actual) {
            productos << a.IdProducto;
            if (existe)
                EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                           FilaTienda(QStringLiteral("ps_product_attachment"))
                                   .Con(QStringLiteral("id_attachment"), id)
                                   .Con(QStringLiteral("id_product"), a.IdProducto)
                                   .Insercion() +
                               QStringLiteral("||"));
            a.Ruta.clear();
        }
        v.Avanza();
    }
    if (!actual.isEmpty() && !existe) {
        v.Anota(ResultadoRemoto::ConErrores);
        for (const qint32 id : productos) v.Publicacion.FallaProducto(id);
    }
    return existe ? actual : QString();
}

void SubeAdjunto(VolcadoPrestashop& v, const QString& ruta, const QList<qint32>& productos) {
    const QString nombre = NombreEnTienda(ruta);
    v.Log(QStringLiteral("Subiendo adjunto ") + ruta);
    v.Remoto.BorrarFicheroWeb(QStringLiteral("download/") + nombre);
    if (!v.Remoto.SubirFicheroWeb(ruta, nombre, gCarpetaTienda + QStringLiteral("download/"))) {
        v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + ruta);
        v.Remoto.AbrirFTP();
        v.Anota(ResultadoRemoto::NoEjecutado);
        for (const qint32 id : productos) v.Publicacion.FallaProducto(id);
    }
}

}  // namespace

ResultadoRemoto SubeAdjuntos(VolcadoPrestashop& v) {
    RefrescaTienda(v);
    v.Log(QStringLiteral("SUBIENDO FICHEROS ADJUNTOS..."));
    v.Remoto.AbrirFTP();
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
