// Upload of the pictures the earlier phases collected (steps 13 and 16 of the
// dump): family pictures go flat into the shop's img/c/, article pictures flat
// into img/p/. Every 15 pictures, and after the last, the list of what was
// uploaded goes to the shop ("imgfam.txt" or "imgart.txt") and "dimensiona.php"
// places each picture where it belongs and makes its resized copies. A picture
// that fails is logged and the FTP connection rebuilt; the phase goes on.

#include <QFile>

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/ServiciosWeb.h"
#include "sync/VuelcaDatosPrestashop.h"

namespace {

struct ListaFotos {
    const QVector<FotoPendiente>& fotos;
    QString carpeta;      // below the shop folder: "img/c/" or "img/p/"
    QString rutaLista;    // local list file
    QString nombreLista;  // "imgfam.txt" or "imgart.txt"
    QString aviso;        // log line before each resize request
    QString (*linea)(const QString& Destino);
};

QString LineaImgFam(const QString& Destino) {
    return QStringLiteral("img/c/") + Destino + QLatin1Char(';');
}

// The resize request must be answered: without an answer the pictures of the
// list stay unplaced and unresized.
void PideDimensionar(VolcadoPrestashop& v, const ListaFotos& l) {
    const QString url = gSitioWeb + QStringLiteral("dimensiona.php?fichero=") + l.nombreLista +
                        QStringLiteral("&sufijofoto=") + gSufijoFoto;
    QString respuesta, error;
    const bool contestada = v.Remoto.PidePagina ? v.Remoto.PidePagina(url, respuesta, error)
                                                : (v.Remoto.LeePagina(url), true);
    if (!contestada) {
        v.Log(QStringLiteral("ERROR: SIN RESPUESTA DE dimensiona.php ") + error);
        v.Anota(ResultadoRemoto::NoEjecutado);
    }
}

void EnviaLista(VolcadoPrestashop& v, const ListaFotos& l) {
    RemotoVolcado& r = v.Remoto;
    r.BorrarFicheroWeb(l.nombreLista);
    if (!r.SubirFicheroWeb(l.rutaLista, l.nombreLista, gCarpetaTienda)) {
        v.Log(QStringLiteral("ERROR SUBIENDO FICHERO ") + l.nombreLista);
        // Lines that never reached the shop are pictures left unplaced.
        if (QFile::exists(l.rutaLista)) v.Anota(ResultadoRemoto::NoEjecutado);
    }
    v.Log(l.aviso);
    PideDimensionar(v, l);
    if (QFile::exists(l.rutaLista)) QFile::remove(l.rutaLista);
    r.AbrirFTP();
}

void SubeFoto(VolcadoPrestashop& v, const ListaFotos& l, const FotoPendiente& f) {
    v.Log(QStringLiteral("Subiendo imagen ") + f.Origen + QStringLiteral(" -> ") + f.Destino);
    if (!v.Remoto.SubirFicheroWeb(f.Origen, f.Destino, gCarpetaTienda + l.carpeta)) {
        v.Log(QStringLiteral("ERROR SUBIENDO FICHERO ") + f.Origen);
        v.Remoto.AbrirFTP();
        // A missing picture needs a person; a transfer that broke, another try.
        v.Anota(QFile::exists(f.Origen) ? ResultadoRemoto::NoEjecutado : ResultadoRemoto::ConErrores);
    }
    // The line goes also for a failed picture, as the list has always done.
    EscribeFichero(l.rutaLista, QStringLiteral("T"), l.linea(f.Destino));
}

void SubeFotos(VolcadoPrestashop& v, const ListaFotos& l) {
    // The list holds an empty element at index 0; the phases append after it.
    const qsizetype ultimo = l.fotos.size() - 1;
    for (qsizetype i = 0; i <= ultimo; ++i) {
        const FotoPendiente f = l.fotos.at(i);
        if (!f.Origen.isEmpty()) SubeFoto(v, l, f);
        if (i != 0 && (i % 15 == 0 || i == ultimo)) EnviaLista(v, l);
        if (v.Ventana.Progreso) v.Ventana.Progreso(double(i + 1) * 100.0 / double(ultimo + 1));
        if (v.Ventana.Repinta) v.Ventana.Repinta();
        if (v.Ventana.Cede) v.Ventana.Cede();
    }
}

}  // namespace

QString LineaImgArt(const QString& Destino) {
    QString id = Destino;
    if (id.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) id.chop(4);
    const QString final = CadenaDirImage(id) + QLatin1Char('/') + Destino;
    return QStringLiteral("img/p/") + final.leftJustified(50, QLatin1Char(' '), true) + QStringLiteral("img/p/") +
           Destino + QLatin1Char(';');
}

ResultadoRemoto SubeFotosFamilias(VolcadoPrestashop& v) {
    v.Log(QStringLiteral("SUBIENDO FOTOS FAMILIAS..."));
    v.Remoto.AbrirFTP();
    SubeFotos(v, {gFotosFamilias, QStringLiteral("img/c/"), v.RutaImgFam, QStringLiteral("imgfam.txt"),
                  QStringLiteral("Dimensionando rango de familias subidas"), &LineaImgFam});
    return v.Resultado();
}

ResultadoRemoto SubeFotosArticulos(VolcadoPrestashop& v) {
    v.Remoto.AbrirFTP();
    v.Log(QStringLiteral("SUBIENDO FOTOS ARTICULOS..."));
    SubeFotos(v, {gFotosArticulos, QStringLiteral("img/p/"), v.RutaImgArt, QStringLiteral("imgart.txt"),
                  QStringLiteral("Dimensionando rango de artículos subidos"), &LineaImgArt});
    return v.Resultado();
}
