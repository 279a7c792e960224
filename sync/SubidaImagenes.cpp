#include "sync/SubidaImagenes.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <deque>
#include <map>
#include <vector>

#include "core/Ficheros.h"
#include "platform/text/Texto.h"
#include "sync/EstadoVolcado.h"
#include "sync/PublicacionArticulos.h"

namespace {

void Falla(const ListaFotos& l, qsizetype desde, qsizetype hasta) {
    if (!l.publicacion) return;
    for (qsizetype i = desde; i <= hasta; ++i) l.publicacion->FallaFoto(i);
}

// A file that is no picture (a document, a database, a password file named
// by mistake) must never be served from the shop's picture folders.
// Its list line goes only where the list keeps failed pictures; returns
// whether it got one.
bool RechazaNoImagen(EstadoVolcado& v, const ListaFotos& l, const FotoPendiente& f, qsizetype i) {
    Falla(l, i, i);
    v.Log(TipoLinea::Error, QStringLiteral("ERROR: EL FICHERO ") + f.Origen +
                                QStringLiteral(" NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE SUBE"));
    v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + f.Origen);
    v.Anota(ResultadoRemoto::ConErrores);
    if (l.lineaSiFalla) EscribeFichero(l.rutaLista, QStringLiteral("T"), l.linea(f.Destino));
    return l.lineaSiFalla;
}

// A picture that no longer reads whole (a new version being copied over it
// since its rows were written) would be placed half grey: it is not
// uploaded nor listed, and an article picture's rows go at the end of the
// run, its product unconfirmed so that a later run sends it whole. A
// family's category keeps the picture it had: nothing of it was removed.
void RechazaCortada(EstadoVolcado& v, const ListaFotos& l, const FotoPendiente& f, qsizetype i) {
    Falla(l, i, i);
    if (l.publicacion)
        l.publicacion->RetiraImagen(i, f.Destino.section(QLatin1Char('.'), 0, 0).toInt());
    v.Log(TipoLinea::Error,
          !f.Familia.isEmpty()
              ? LineaFotoFamiliaCortada(f.Origen, f.Familia)
              : QStringLiteral("ERROR: LA FOTO ") + f.Origen +
                    QStringLiteral(
                        " ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA). NO SE SUBE"));
    v.Anota(ResultadoRemoto::ConErrores);
}

// Uploads exactly the bytes that were judged, from a copy in the run's work
// folder: the picture's own file may change while it travels.
bool SubeBytes(EstadoVolcado& v, const ListaFotos& l, const FotoPendiente& f,
               const QByteArray& bytes) {
    const QString copia = RutaTrabajo(v.CarpetaDeTrabajo(), QStringLiteral("subida_") + f.Destino);
    QFile c(copia);
    const bool escrita = c.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         c.write(bytes) == bytes.size() && c.flush();
    // A work file that takes no byte (a full disk) stops the run as any other.
    if (!escrita) AnotaFalloEscritura(copia, c.errorString());
    c.close();
    const bool subida =
        escrita && v.Remoto.SubirFicheroWeb(copia, f.Destino, gCarpetaTienda + l.carpeta);
    QFile::remove(copia);
    return subida;
}

// Whether the picture got its line in the list.
bool SubeFoto(EstadoVolcado& v, const ListaFotos& l, const FotoPendiente& f, qsizetype i) {
    v.Log(QStringLiteral("Subiendo imagen ") + f.Origen + QStringLiteral(" -> ") + f.Destino);
    // The picture is judged again now, on the bytes that travel.
    QByteArray bytes;
    const ClaseImagen clase = ClaseDeImagen(f.Origen, &bytes);
    if (clase == ClaseImagen::NoEsImagen) return RechazaNoImagen(v, l, f, i);
    if (clase == ClaseImagen::Cortada) {
        RechazaCortada(v, l, f, i);
        return false;
    }
    if (clase == ClaseImagen::NoExiste || !SubeBytes(v, l, f, bytes)) {
        // A transfer a stop took (or never tried) was counted by the stop.
        if (clase == ClaseImagen::NoExiste || v.Remoto.Detenida().isEmpty())
            v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + f.Origen);
        Falla(l, i, i);
        v.Remoto.AbrirFTP();
        // A missing picture needs a person; a transfer that broke, another try.
        v.Anota(clase == ClaseImagen::NoExiste ? ResultadoRemoto::ConErrores
                                               : ResultadoRemoto::NoEjecutado);
        // A category's picture takes its own name at once: what a broken
        // transfer left there is not resized over the category's sizes,
        // which stay until a run places a whole picture.
        if (clase != ClaseImagen::NoExiste && !f.Familia.isEmpty()) return false;
    }
    // An article's picture whose transfer failed keeps its list line: the
    // shop resizes the copy it may already hold under that name, or names the
    // picture in an error line; its product stays unconfirmed either way.
    EscribeFichero(l.rutaLista, QStringLiteral("T"), l.linea(f.Destino));
    return true;
}

// The shop's paths a line of the script's answer names: "img/..." words.
QSet<QString> RutasNombradas(const QString& linea) {
    static const QRegularExpression ruta(QStringLiteral("img/[^\\s;<>\"']+"));
    QSet<QString> rutas;
    for (auto m = ruta.globalMatch(linea); m.hasNext();) {
        QString r = m.next().captured();
        while (r.endsWith(QLatin1Char(':')) || r.endsWith(QLatin1Char(',')) ||
               r.endsWith(QLatin1Char(')')))
            r.chop(1);
        rutas.insert(r);
    }
    return rutas;
}

// The parts of one list on their way through the shop: uploaded and waiting
// for a free request, or being resized.
class PartesEnCurso {
  public:
    PartesEnCurso(EstadoVolcado& v, const ListaFotos& l, int trabajos)
        : v_(v), l_(l), trabajos_(trabajos) {}

    // A picture that got its line in the list being written.
    void Listada(qsizetype i) { listadas_.push_back(i); }

    // The lines written since the last part (the pictures up to index
    // `hasta`) become the next part.
    void Cierra(qsizetype hasta) {
        const qsizetype desde = desde_;
        desde_ = hasta + 1;
        std::vector<qsizetype> listadas;
        listadas.swap(listadas_);
        // Only skipped elements since the last part: nothing to place.
        if (!QFile::exists(l_.rutaLista)) return;
        const int parte = ++partes_;
        fotos_[parte] = {desde, hasta};
        listadasParte_[parte] = std::move(listadas);
        QString nombre = l_.nombreLista;
        nombre.insert(nombre.lastIndexOf(QLatin1Char('.')), QStringLiteral("_%1").arg(parte));
        // The name is new in the run: nothing of that name to delete first.
        const bool subida = v_.Remoto.SubirFicheroWeb(l_.rutaLista, nombre, gCarpetaTienda);
        QFile::remove(l_.rutaLista);
        if (subida) {
            esperan_.push_back(parte);
            Lanza();
        } else {
            if (v_.Remoto.Detenida().isEmpty())
                v_.Log(TipoLinea::Error,
                       QStringLiteral("ERROR SUBIENDO FICHERO ") + l_.nombreLista + Parte(parte));
            // Lines that never reached the shop are pictures left unplaced,
            // and no request is asked to resize a list it cannot find.
            v_.Anota(ResultadoRemoto::NoEjecutado);
            FallaParte(parte);
        }
        v_.Remoto.AbrirFTP();
    }

    // Collects the answers that came, waiting up to esperaMs for one, and
    // starts the parts that wait when requests are free.
    void Atiende(int esperaMs) {
        if (enCurso_.empty()) {
            Lanza();
            return;
        }
        for (const PeticionesWeb::Terminada& t : v_.Remoto.PaginasTerminadas(esperaMs)) {
            const auto it = enCurso_.find(t.numero);
            if (it == enCurso_.end()) continue;
            const int parte = it->second;
            enCurso_.erase(it);
            Comprueba(parte, t.respuesta);
        }
        Lanza();
    }

    // Waits for every part, letting the window breathe meanwhile.
    void Termina() {
        while (!enCurso_.empty() || !esperan_.empty()) {
            Atiende(100);
            v_.Avanza();
        }
    }

  private:
    // ", ARTÍCULO <code>" for an article's picture; nothing for a family's.
    QString DelArticulo(qsizetype i) const {
        const QString codigo = l_.publicacion ? l_.publicacion->ArticuloDeFoto(i) : QString();
        return codigo.isEmpty() ? QString() : QStringLiteral(", ARTÍCULO ") + codigo;
    }

    static QString Parte(int parte) { return QStringLiteral(" (parte %1)").arg(parte); }

    void FallaParte(int parte) {
        const auto& [desde, hasta] = fotos_[parte];
        Falla(l_, desde, hasta);
    }

    void Lanza() {
        while (static_cast<int>(enCurso_.size()) < trabajos_ && !esperan_.empty()) {
            const int parte = esperan_.front();
            esperan_.pop_front();
            v_.Log(l_.aviso + Parte(parte));
            const QString url = gSitioWeb + QStringLiteral("dimensiona.php?fichero=") +
                                l_.nombreLista + QStringLiteral("&parte=") +
                                QString::number(parte) + QStringLiteral("&sufijofoto=") +
                                gSufijoFoto;
            enCurso_[v_.Remoto.EmpiezaPagina(url)] = parte;
        }
    }

    // The resize request must be answered: without an answer the pictures of
    // the part stay unplaced and unresized. The script answers one line per
    // listed picture, "<br>" between them: "Dimensionada <path> ..." for one
    // placed with every size, a line holding "ERROR" for one it could not
    // place or resize (or a list it refused), then the count "Imágenes
    // dimensionadas: <ok> de <total>". Only an answer whose count names every
    // picture of the list is whole; either way only the pictures an error line
    // names, or that the answer leaves out, fail (and their products with
    // them). A whole answer with errors needs a person (the run has errors);
    // an answer cut short (the script died) is work another run may do.
    void Comprueba(int parte, const RespuestaWeb& r) {
        if (!r.Correcta) {
            // Without an answer once the run stopped (this request was the
            // one the stop line named, or was never made): the stop is the
            // one failure, and the part's pictures are its consequence.
            if (r.Estado == 0 && !v_.Remoto.Detenida().isEmpty())
                v_.Log(TipoLinea::Estado, QStringLiteral("SIN RESPUESTA DE dimensiona.php") +
                                              Parte(parte) + QLatin1Char(' ') + r.Error);
            else
                v_.Log(TipoLinea::Error, QStringLiteral("ERROR: SIN RESPUESTA DE dimensiona.php") +
                                             Parte(parte) + QLatin1Char(' ') + r.Error);
            v_.Anota(ResultadoRemoto::NoEjecutado);
            FallaParte(parte);
            return;
        }
        static const QRegularExpression cuenta(
            QStringLiteral("^Imágenes dimensionadas: (\\d+) de (\\d+)$"));
        static const QRegularExpression hecha(QStringLiteral("^Dimensionada (\\S+)"));
        QString texto = r.Texto;
        texto.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        QSet<QString> hechas, erroneas, borradas;
        int lineasFoto = 0;
        qint64 total = -1;
        for (const QString& bruta : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString linea = bruta.trimmed();
            if (linea.isEmpty()) continue;
            if (const auto m = cuenta.match(linea); m.hasMatch()) {
                total = m.captured(2).toLongLong();
                continue;
            }
            ++lineasFoto;
            if (const auto m = hecha.match(linea); m.hasMatch()) {
                hechas.insert(m.captured(1));
                continue;
            }
            if (!linea.contains(QStringLiteral("ERROR"))) continue;
            v_.Log(TipoLinea::Error, QStringLiteral("ERROR: dimensiona.php") + Parte(parte) +
                                         QStringLiteral(" RESPONDE ") + linea);
            const QSet<QString> rutas = RutasNombradas(linea);
            erroneas.unite(rutas);
            if (linea.contains(QStringLiteral("(borrado)"))) borradas.unite(rutas);
        }
        const std::vector<qsizetype>& listadas = listadasParte_[parte];
        const auto n = static_cast<qint64>(listadas.size());
        const bool entera = total == n && lineasFoto == n;
        // A whole answer that names pictures the list did not hold has left
        // out as many it did: each of those is named, with its file.
        QSet<QString> ajenas = hechas;
        for (const qsizetype i : listadas) ajenas.remove(l_.ruta(l_.fotos.at(i).Destino));
        QStringList otras(ajenas.cbegin(), ajenas.cend());
        otras.sort();
        const QString porque = otras.isEmpty() ? QStringLiteral("SU RESPUESTA NO LA NOMBRA")
                                               : QStringLiteral("SU RESPUESTA NOMBRA ") +
                                                     otras.join(QStringLiteral(", ")) +
                                                     QStringLiteral(", QUE NO SE PIDIÓ");
        bool fallos = false;
        for (const qsizetype i : listadas) {
            const FotoPendiente& f = l_.fotos.at(i);
            const QString final = l_.ruta(f.Destino), subida = l_.carpeta + f.Destino;
            const bool error = erroneas.contains(final) || erroneas.contains(subida);
            if (!error && hechas.contains(final)) continue;
            if (!error && entera)
                v_.Log(TipoLinea::Error, QStringLiteral("ERROR: dimensiona.php") + Parte(parte) +
                                             QStringLiteral(" NO HA DIMENSIONADO ") + final +
                                             QStringLiteral(" (FOTO ") + f.Origen + DelArticulo(i) +
                                             QStringLiteral("): ") + porque);
            fallos = true;
            Falla(l_, i, i);
            if (l_.publicacion && (borradas.contains(final) || borradas.contains(subida)))
                l_.publicacion->RetiraImagen(i, f.Destino.section(QLatin1Char('.'), 0, 0).toInt());
        }
        if (!entera) {
            v_.Log(TipoLinea::Error,
                   QStringLiteral("ERROR: dimensiona.php") + Parte(parte) +
                       QStringLiteral(" NO HA RESPONDIDO POR TODAS LAS IMÁGENES DE SU LISTA "
                                      "(%1 listadas)")
                           .arg(n));
            v_.Anota(ResultadoRemoto::NoEjecutado);
        } else if (fallos) {
            v_.Anota(ResultadoRemoto::ConErrores);
        }
    }

    EstadoVolcado& v_;
    const ListaFotos& l_;
    const int trabajos_;
    int partes_ = 0;
    std::deque<int> esperan_;                               // parts uploaded, waiting for a request
    std::map<int, int> enCurso_;                            // request number -> part
    std::map<int, std::pair<qsizetype, qsizetype>> fotos_;  // part -> its picture indexes
    std::map<int, std::vector<qsizetype>> listadasParte_;   // part -> the pictures in its list
    std::vector<qsizetype> listadas_;                       // pictures listed since the last part
    qsizetype desde_ = 1;                                   // first picture of the next part
};

}  // namespace

QString LineaFotoFamiliaCortada(const QString& foto, const QString& familia) {
    return QStringLiteral("ERROR: LA FOTO ") + foto + QStringLiteral(" DE LA FAMILIA ") + familia +
           QStringLiteral(
               " ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA). SE CONSERVA LA IMAGEN DE SU "
               "CATEGORÍA");
}

int TrabajosImagenes(EstadoVolcado& v) {
    // Read once per run: both picture phases use it, the warning is said once.
    if (v.TrabajosImagenes) return *v.TrabajosImagenes;
    const char* nombre = "VEK_TRABAJOS_IMAGENES";
    int trabajos = kTrabajosImagenes;
    if (qEnvironmentVariableIsSet(nombre)) {
        bool ok = false;
        const int n = qEnvironmentVariableIntValue(nombre, &ok);
        if (ok && n >= 1 && n <= 32)
            trabajos = n;
        else
            v.Log(QStringLiteral("AVISO: VEK_TRABAJOS_IMAGENES no es un número de 1 a 32; se "
                                 "dimensionan %1 partes a la vez")
                      .arg(kTrabajosImagenes));
    }
    v.TrabajosImagenes = trabajos;
    return trabajos;
}

void SubeFotos(EstadoVolcado& v, const ListaFotos& l, int trabajos) {
    PartesEnCurso partes(v, l, trabajos);
    // The list holds an empty element at index 0; the phases append after it.
    const qsizetype ultimo = l.fotos.size() - 1;
    int sinLote = 0;
    for (qsizetype i = 0; i <= ultimo; ++i) {
        const FotoPendiente& f = l.fotos.at(i);
        // A picture of a product whose batch never ran would be a file no
        // image row names.
        const bool perdida = l.publicacion && l.publicacion->FotoSinLote(i);
        if (perdida && !f.Origen.isEmpty()) ++sinLote;
        if (!perdida && !f.Origen.isEmpty() && SubeFoto(v, l, f, i)) partes.Listada(i);
        if (i != 0 && (i % kFotosPorParte == 0 || i == ultimo)) partes.Cierra(i);
        partes.Atiende(0);
        v.Avanza(double(i + 1) * 100.0 / double(ultimo + 1));
    }
    partes.Termina();
    if (sinLote > 0)
        v.Log(QStringLiteral("No se suben %1 fotos de artículos cuyo lote no llegó a la tienda")
                  .arg(sinLote));
}
