// Upload of the pictures the earlier phases collected (the family-picture and
// article-picture steps of the dump): family pictures go flat into the shop's img/c/, article
// pictures flat into img/p/. Every 15 pictures, and after the last, the list of what was uploaded
// goes to the shop ("imgfam.txt" or "imgart.txt") and "dimensiona.php" places each picture where it
// belongs and makes its resized copies. A picture that fails is logged and the FTP connection
// rebuilt; the phase goes on. An "ERROR" line in the script's reply is logged and leaves the run
// with errors. Only pictures travel as pictures: a file whose first bytes are not those of a JPEG,
// PNG or GIF is not uploaded and is treated as a missing picture (logged, the run with errors).

#include <QFile>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/Fases.h"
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
    // Whether a picture that did not arrive keeps its list line (the family
    // list always had it; an article picture missing when its rows were
    // written never reaches the list).
    bool lineaSiFalla;
};

QString LineaImgFam(const QString& Destino) {
    return QStringLiteral("img/c/") + Destino + QLatin1Char(';');
}

// The script answers one line per picture, "<br>" between them; a line holding
// "ERROR" is a picture it could not place or resize (or a list it refused).
// Those pictures need a person, so the run counts them as errors, not as lost.
void AnotaErroresDimensiona(VolcadoPrestashop& v, const QString& respuesta) {
    QString texto = respuesta;
    texto.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    bool errores = false;
    for (const QString& linea : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!linea.contains(QStringLiteral("ERROR"))) continue;
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: dimensiona.php RESPONDE ") + linea.trimmed());
        errores = true;
    }
    if (errores) v.Anota(ResultadoRemoto::ConErrores);
}

// The resize request must be answered: without an answer the pictures of the
// list stay unplaced and unresized.
void PideDimensionar(VolcadoPrestashop& v, const ListaFotos& l) {
    const QString url = gSitioWeb + QStringLiteral("dimensiona.php?fichero=") + l.nombreLista +
                        QStringLiteral("&sufijofoto=") + gSufijoFoto;
    const RespuestaWeb r = v.Remoto.PidePagina(url);
    if (!r.Correcta) {
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: SIN RESPUESTA DE dimensiona.php ") + r.Error);
        v.Anota(ResultadoRemoto::NoEjecutado);
        return;
    }
    AnotaErroresDimensiona(v, r.Texto);
}

void EnviaLista(VolcadoPrestashop& v, const ListaFotos& l) {
    // Only skipped elements since the last sending: nothing to place.
    if (!QFile::exists(l.rutaLista)) return;
    ServicioRemoto& r = v.Remoto;
    r.BorrarFicheroWeb(l.nombreLista);
    if (!r.SubirFicheroWeb(l.rutaLista, l.nombreLista, gCarpetaTienda)) {
        v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + l.nombreLista);
        // Lines that never reached the shop are pictures left unplaced.
        v.Anota(ResultadoRemoto::NoEjecutado);
    }
    v.Log(l.aviso);
    PideDimensionar(v, l);
    QFile::remove(l.rutaLista);
    r.AbrirFTP();
}

// A file that is no picture (a document, a database, a password file named
// by mistake) must never be served from the shop's picture folders.
bool RechazaNoImagen(VolcadoPrestashop& v, const ListaFotos& l, const FotoPendiente& f) {
    if (ClaseDeImagen(f.Origen) != ClaseImagen::NoEsImagen) return false;
    v.Log(TipoLinea::Error, QStringLiteral("ERROR: EL FICHERO ") + f.Origen +
                                QStringLiteral(" NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE SUBE"));
    v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + f.Origen);
    v.Anota(ResultadoRemoto::ConErrores);
    if (l.lineaSiFalla) EscribeFichero(l.rutaLista, QStringLiteral("T"), l.linea(f.Destino));
    return true;
}

void SubeFoto(VolcadoPrestashop& v, const ListaFotos& l, const FotoPendiente& f) {
    v.Log(QStringLiteral("Subiendo imagen ") + f.Origen + QStringLiteral(" -> ") + f.Destino);
    if (RechazaNoImagen(v, l, f)) return;
    if (!v.Remoto.SubirFicheroWeb(f.Origen, f.Destino, gCarpetaTienda + l.carpeta)) {
        v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + f.Origen);
        v.Remoto.AbrirFTP();
        // A missing picture needs a person; a transfer that broke, another try.
        v.Anota(QFile::exists(f.Origen) ? ResultadoRemoto::NoEjecutado
                                        : ResultadoRemoto::ConErrores);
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
        v.Avanza(double(i + 1) * 100.0 / double(ultimo + 1));
    }
}

}  // namespace

QString LineaImgArt(const QString& Destino) {
    QString id = Destino;
    if (id.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)) id.chop(4);
    const QString final = CadenaDirImage(id) + QLatin1Char('/') + Destino;
    return QStringLiteral("img/p/") + final.leftJustified(50, QLatin1Char(' '), true) +
           QStringLiteral("img/p/") + Destino + QLatin1Char(';');
}

ResultadoRemoto SubeFotosFamilias(VolcadoPrestashop& v) {
    v.Log(QStringLiteral("SUBIENDO FOTOS FAMILIAS..."));
    v.Remoto.AbrirFTP();
    SubeFotos(v,
              {gFotosFamilias, QStringLiteral("img/c/"), v.RutaImgFam, QStringLiteral("imgfam.txt"),
               QStringLiteral("Dimensionando rango de familias subidas"), &LineaImgFam, true});
    return v.Resultado();
}

ResultadoRemoto SubeFotosArticulos(VolcadoPrestashop& v) {
    v.Remoto.AbrirFTP();
    v.Log(QStringLiteral("SUBIENDO FOTOS ARTICULOS..."));
    SubeFotos(
        v, {gFotosArticulos, QStringLiteral("img/p/"), v.RutaImgArt, QStringLiteral("imgart.txt"),
            QStringLiteral("Dimensionando rango de artículos subidos"), &LineaImgArt, false});
    return v.Resultado();
}
