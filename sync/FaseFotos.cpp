// Upload of the pictures the earlier phases collected (the family-picture and
// article-picture steps of the dump): family pictures go flat into the shop's img/c/, article
// pictures flat into img/p/; the shop places and resizes them in parts, several at once
// (sync/SubidaImagenes.h). A picture that fails is logged and the FTP connection
// rebuilt; the phase goes on. An "ERROR" line in the script's reply is logged and leaves the run
// with errors. Only pictures travel as pictures: a file whose first bytes are not those of a JPEG,
// PNG or GIF is not uploaded and is treated as a missing picture (logged, the run with errors).
//
// The attachments (their own step) go into the shop's download/ folder, one pass per
// distinct document: the pass registers it (the same id again when the shop
// already knows its path, kept in `mime`), links it to every product that
// names it and uploads it; the statements leave once, after the last pass.

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/ServiciosWeb.h"
#include "sync/SubidaImagenes.h"
#include "sync/VuelcaDatosPrestashop.h"

namespace {

QString LineaImgFam(const QString& Destino) {
    return QStringLiteral("img/c/") + Destino + QLatin1Char(';');
}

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
    EscribeSQL(
        v.RutaSentencias, QStringLiteral("T"),
        QStringLiteral(
            "INSERT INTO ps_attachment (id_attachment,file,file_name,file_size,mime)  VALUES (") +
            QString::number(id) + QLatin1Char(',') + LiteralMySQL(NombreEnTienda(ruta)) +
            QLatin1Char(',') + nombre + QLatin1Char(',') + QString::number(QFileInfo(ruta).size()) +
            QLatin1Char(',') + literalRuta + QStringLiteral(")||"));
    for (const qint16 idioma : gIdiomas)
        EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                   QStringLiteral("INSERT INTO ps_attachment_lang "
                                  "(id_attachment,id_lang,name,description)  VALUES (") +
                       QString::number(id) + QLatin1Char(',') + QString::number(idioma) +
                       QLatin1Char(',') + nombre + QLatin1Char(',') + LiteralMySQL(descripcion) +
                       QStringLiteral(")||"));
}

// One pass: the first document not yet linked, registered and linked to every
// product that names it. Returns its path, or empty when none is left. A
// document missing on this machine is left out with its links: rows naming a
// file that never reaches the shop would offer customers a broken download.
QString PasadaAdjuntos(VolcadoPrestashop& v, qint32& ultimoId) {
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
            if (existe)
                EscribeSQL(
                    v.RutaSentencias, QStringLiteral("T"),
                    QStringLiteral(
                        "INSERT INTO ps_product_attachment (id_attachment,id_product) VALUES (") +
                        QString::number(id) + QLatin1Char(',') + QString::number(a.IdProducto) +
                        QStringLiteral(")||"));
            a.Ruta.clear();
        }
        v.Avanza();
    }
    if (!actual.isEmpty() && !existe) v.Anota(ResultadoRemoto::ConErrores);
    return existe ? actual : QString();
}

void SubeAdjunto(VolcadoPrestashop& v, const QString& ruta) {
    const QString nombre = NombreEnTienda(ruta);
    v.Log(QStringLiteral("Subiendo adjunto ") + ruta);
    v.Remoto.BorrarFicheroWeb(QStringLiteral("download/") + nombre);
    if (!v.Remoto.SubirFicheroWeb(ruta, nombre, gCarpetaTienda + QStringLiteral("download/"))) {
        v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + ruta);
        v.Remoto.AbrirFTP();
        v.Anota(ResultadoRemoto::NoEjecutado);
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
        const QString ruta = PasadaAdjuntos(v, ultimoId);
        if (!quedan) break;
        if (!ruta.isEmpty()) SubeAdjunto(v, ruta);
        v.Avanza();
    }
    // No document registered leaves no file: nothing is sent.
    if (QFile::exists(v.RutaSentencias)) {
        v.Anota(v.Remoto.EjecutaPHP(
            v.RutaSentencias, QStringLiteral("EJECUTANDO REMOTAMENTE actualización de adjuntos")));
        if (QFile::exists(v.RutaSentencias)) QFile::remove(v.RutaSentencias);
    }
    return v.Resultado();
}

QString LineaImgArt(const QString& Destino) {
    QString id = Destino;
    if (id.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) id.chop(4);
    const QString final = CadenaDirImage(id) + QLatin1Char('/') + Destino;
    return QStringLiteral("img/p/") + final.leftJustified(50, QLatin1Char(' '), true) +
           QStringLiteral("img/p/") + Destino + QLatin1Char(';');
}

// The banner of a picture phase, with how many parts are resized at once.
static QString Titulo(const QString& texto, int trabajos) {
    return texto + QStringLiteral(" (%1 dimensionados a la vez)").arg(trabajos);
}

ResultadoRemoto SubeFotosFamilias(VolcadoPrestashop& v) {
    const int trabajos = TrabajosImagenes(v);
    v.Log(Titulo(QStringLiteral("SUBIENDO FOTOS FAMILIAS..."), trabajos));
    v.Remoto.AbrirFTP();
    SubeFotos(v,
              {gFotosFamilias, QStringLiteral("img/c/"), v.RutaImgFam, QStringLiteral("imgfam.txt"),
               QStringLiteral("Dimensionando rango de familias subidas"), &LineaImgFam, true},
              trabajos);
    return v.Resultado();
}

ResultadoRemoto SubeFotosArticulos(VolcadoPrestashop& v) {
    const int trabajos = TrabajosImagenes(v);
    v.Remoto.AbrirFTP();
    v.Log(Titulo(QStringLiteral("SUBIENDO FOTOS ARTICULOS..."), trabajos));
    SubeFotos(
        v,
        {gFotosArticulos, QStringLiteral("img/p/"), v.RutaImgArt, QStringLiteral("imgart.txt"),
         QStringLiteral("Dimensionando rango de artículos subidos"), &LineaImgArt, false},
        trabajos);
    return v.Resultado();
}
