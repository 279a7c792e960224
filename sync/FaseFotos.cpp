// Upload of the pictures the earlier phases collected (the family-picture and
// article-picture steps of the dump): family pictures go flat into the shop's img/c/, article
// pictures flat into img/p/; the shop places and resizes them in parts, several at once
// (sync/SubidaImagenes.h). A picture that fails is logged and the FTP connection
// rebuilt; the phase goes on. An "ERROR" line in the script's reply is logged and leaves the run
// with errors. Only whole pictures travel, judged again as they go (sync/SubidaImagenes.cpp): a
// file that is no JPEG, PNG or GIF is treated as a missing picture, one cut short is not uploaded
// (both logged, the run with errors), and a product whose batch never ran sends none.

#include "core/Genericas.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/ServiciosWeb.h"
#include "sync/SubidaImagenes.h"
#include "sync/TextosTienda.h"

namespace {

QString LineaImgFam(const QString& Destino) {
    return QStringLiteral("img/c/") + Destino + QLatin1Char(';');
}

QString RutaImgFam(const QString& Destino) { return QStringLiteral("img/c/") + Destino; }

// The picture's final path below img/p/, as the list's fixed field holds it.
QString FinalImgArt(const QString& Destino) {
    QString id = Destino;
    if (id.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) id.chop(4);
    return (CadenaDirImage(id) + QLatin1Char('/') + Destino).left(50);
}

QString RutaImgArt(const QString& Destino) {
    return QStringLiteral("img/p/") + FinalImgArt(Destino);
}

}  // namespace

QString LineaImgArt(const QString& Destino) {
    return QStringLiteral("img/p/") + FinalImgArt(Destino).leftJustified(50, QLatin1Char(' ')) +
           QStringLiteral("img/p/") + Destino + QLatin1Char(';');
}

// The banner of a picture phase, with how many parts are resized at once.
static QString Titulo(const QString& texto, int trabajos) {
    return texto + QStringLiteral(" (%1 dimensionados a la vez)").arg(trabajos);
}

ResultadoRemoto SubeFotosFamilias(EstadoVolcado& v) {
    const int trabajos = TrabajosImagenes(v);
    v.Log(Titulo(QStringLiteral("SUBIENDO FOTOS FAMILIAS..."), trabajos));
    v.Remoto.AbrirFTP();
    SubeFotos(v,
              {gFotosFamilias, QStringLiteral("img/c/"), v.RutaImgFam, QStringLiteral("imgfam.txt"),
               QStringLiteral("Dimensionando rango de familias subidas"), &LineaImgFam, &RutaImgFam,
               true},
              trabajos);
    return v.Resultado();
}

ResultadoRemoto SubeFotosArticulos(EstadoVolcado& v) {
    const int trabajos = TrabajosImagenes(v);
    v.Remoto.AbrirFTP();
    v.Log(Titulo(QStringLiteral("SUBIENDO FOTOS ARTICULOS..."), trabajos));
    SubeFotos(
        v,
        {gFotosArticulos, QStringLiteral("img/p/"), v.RutaImgArt, QStringLiteral("imgart.txt"),
         QStringLiteral("Dimensionando rango de artículos subidos"), &LineaImgArt, &RutaImgArt,
         false, &v.Publicacion},
        trabajos);
    return v.Resultado();
}
