#pragma once
// The upload of a picture list (family pictures, article pictures) and its
// placing and resizing on the shop. The pictures go up one after another by
// FTP; every 15 pictures, and after the last, the lines of those pictures
// close a part: the part's list goes to the shop as "<list>_<n>.txt"
// ("imgart_3.txt" for part 3 of "imgart.txt") and "dimensiona.php" is asked to
// place and resize that part. Several parts are resized at once, each by its
// own request on its own core of the shop's server, while the next pictures
// are still being uploaded; the phase ends when every part has been answered.
//
// Each picture is judged again as it goes (core/Ficheros.h, ClaseDeImagen)
// and the bytes judged are the ones uploaded: one no longer whole is not
// uploaded nor listed, and its image rows go at the end of the run. The
// pictures of a product whose batch never ran are not uploaded at all.
//
// Each part is confirmed on its own, picture by picture: a part whose list
// did not arrive or whose request got no answer fails all its pictures
// (NoEjecutado); an answer cut short fails the pictures it leaves out
// (NoEjecutado), an answer with "ERROR" lines those they name (ConErrores).
// Everything is named in the log; the other parts go on. A listed picture
// the shop deleted as no picture has its image rows removed at the end of
// the run.

#include <QString>
#include <QVector>

#include "core/Genericas.h"

class EstadoVolcado;
class PublicacionArticulos;

// One picture list of an upload phase.
struct ListaFotos {
    const QVector<FotoPendiente>& fotos;
    QString carpeta;      // below the shop folder: "img/c/" or "img/p/"
    QString rutaLista;    // local list file
    QString nombreLista;  // "imgfam.txt" or "imgart.txt"
    QString aviso;        // log line before each resize request
    QString (*linea)(const QString& Destino);
    // Where the shop keeps the placed picture ("img/p/1/2/12.jpg"), as the
    // resize script's answer names it.
    QString (*ruta)(const QString& Destino);
    // Whether a picture that did not arrive keeps its list line (a family
    // picture does; an article picture missing when its rows were written
    // never reaches the list).
    bool lineaSiFalla;
    // Told of each picture (by its index in `fotos`) that did not arrive or
    // was not placed; none for the family pictures.
    PublicacionArticulos* publicacion = nullptr;
};

// The ERROR line of a family's picture that does not read whole, whether the
// family step or the upload finds it so: the category keeps its picture.
QString LineaFotoFamiliaCortada(const QString& foto, const QString& familia);

// Pictures of a part: the list lines between two sendings.
constexpr int kFotosPorParte = 15;
// Resize requests running at once when VEK_TRABAJOS_IMAGENES does not say.
constexpr int kTrabajosImagenes = 4;

// The number of resize requests that run at once: VEK_TRABAJOS_IMAGENES (1 to
// 32), else kTrabajosImagenes. A value out of range is said in the run's log.
int TrabajosImagenes(EstadoVolcado& v);

// Uploads the list's pictures and has the shop place and resize them, in parts
// resized side by side by `trabajos` requests at a time.
void SubeFotos(EstadoVolcado& v, const ListaFotos& l, int trabajos);
