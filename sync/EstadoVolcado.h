#pragma once
// The state of one dump, shared by the frame (sync/VuelcaDatosPrestashop.cpp)
// and every phase and article step it calls: the run's options and paths, the
// id counters, the article steps and look-ups, the publication record, the
// remote side and the log, the window's callbacks, the work folder, the clock
// and the run's outcome so far. Each phase takes it; none needs the frame, so
// a test builds the state alone to run one phase or step.

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/db/Database.h"
#include "sync/PublicacionArticulos.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServicioRemoto.h"
#include "sync/Volcado.h"

class BusquedasArticulos;
class CarpetaTrabajo;
class EstadoVolcado;

// Longest time between two repaints (and yields) of a long phase.
constexpr qint64 kRefrescoMs = 100;

// The highest shop ids handed out so far in this run. Each starts at the
// shop's maximum and is raised just before a new id is needed; the shop learns
// the ids only when the batch is executed, so these are the run's only record.
struct ContadoresId {
    qint32 UltimoIdProducto = 0;
    qint32 UltimoIdImagen = 0;
    qint32 UltimoIdPrecio = 0;
};

// What the article loop hands each article step.
struct ArticuloEnCurso {
    EstadoVolcado& volcado;
    db::Recordset& seleccion;  // current row: the article
    db::Recordset& producto;   // the shop look-up rows (first row current)
    QString CodArticulo;
    // Set by the photo slots for the option pictures: the slots gave the
    // product its cover, or the shop's pictures are kept as they are (a
    // photo folder this machine cannot reach).
    bool conPortada = false;
    bool fotosConservadas = false;
    // A picture file did not read whole (still being copied, damaged): the
    // product stays unconfirmed, so a later run sends the picture.
    bool fotoIncompleta = false;
};

// The article steps the dispatch calls; an empty step does nothing.
struct PasosArticulo {
    std::function<void(ArticuloEnCurso&)> Nuevo;      // no product in the shop
    std::function<void(ArticuloEnCurso&)> Actualiza;  // product found, update condition held
    std::function<void(ArticuloEnCurso&)> SoloStock;  // product found, stock run
};

class EstadoVolcado {
  public:
    explicit EstadoVolcado(ServiciosFase& servicios, VentanaVolcado ventana = {});
    ~EstadoVolcado();
    EstadoVolcado(const EstadoVolcado&) = delete;
    EstadoVolcado& operator=(const EstadoVolcado&) = delete;

    // The working folder, of PHPSHOP and of the runs' own folders: the
    // current directory unless a test points it elsewhere.
    QString Carpeta;
    // This run's own folder in Carpeta, made at the set-up and removed at the
    // close; none outside a run, or when it could not be made.
    std::unique_ptr<CarpetaTrabajo> Trabajo;
    // Where this run's work files go: Trabajo's folder, else Carpeta.
    QString CarpetaDeTrabajo() const;
    // The clock the update condition compares with.
    std::function<QDateTime()> Reloj = [] { return QDateTime::currentDateTime(); };

    ParametrosVolcado Parametros;

    // The run's work files, all in CarpetaDeTrabajo() (NombraFicherosTrabajo):
    QString
        RutaSentencias;    // sentencias.sql: the batch being written, sent and deleted by its step
    QString RutaImgBorra;  // imgborra.txt: the shop's picture files to delete at the run's end
    QString RutaImgArt, RutaImgFam;  // imgart.txt, imgfam.txt: the pictures to resize
    QString RutaCreaPath;            // creapath.txt: the picture folders a batch of articles needs
    // lote_imgborra.txt: the pictures a batch of articles replaces; they join
    // RutaImgBorra only once the shop ran that batch.
    QString RutaImgBorraLote;
    // One article's own lines while its step writes them: kept in memory by
    // TrabajoArticulo and appended to the batch's files above (statements,
    // folders, replaced pictures) when the article is confirmed.
    QString RutaSentenciasArticulo;  // articulo.sql
    QString RutaCreaPathArticulo;    // articulo_creapath.txt
    QString RutaImgBorraArticulo;    // articulo_imgborra.txt
    // Names every work file above in `carpeta`.
    void NombraFicherosTrabajo(const QString& carpeta);

    QString VersionTienda;
    // Whether the shop lets descriptions hold iframes (its
    // PS_ALLOW_HTML_IFRAME), as read at the run's start.
    bool PermiteIframes = false;
    ContadoresId Contadores;
    PasosArticulo Pasos;
    // The look-ups the article steps keep while the article loop runs; none
    // outside it.
    std::shared_ptr<BusquedasArticulos> Busquedas;
    // The articles sent and what of them reached the shop.
    PublicacionArticulos Publicacion;
    // The resize requests the picture phases run at once, once read
    // (sync/SubidaImagenes.h).
    std::optional<int> TrabajosImagenes;

    ServiciosFase& Servicios;
    ServicioRemoto& Remoto;  // Servicios.Remoto
    VentanaVolcado Ventana;
    // Opens the shop connection again (with gCadenaConexion) after a phase
    // that may have outlived it; empty does nothing.
    std::function<void()> ReabreConexionTienda;

    // The company code: the first six characters of the window's label.
    QString CodigoEmpresa() const { return Ventana.CodigoEmpresa.left(6); }

    void Log(const QString& texto);
    void Log(TipoLinea tipo, const QString& texto);
    // The window's progress callback, when it gave one. Repainting and
    // yielding cost more than most articles or pictures: the window is called
    // at most every kRefrescoMs, and always at the end of a phase (100%).
    void Avanza(std::optional<double> porcentaje = std::nullopt);
    // Keeps the worse of the run's outcome so far and `r`.
    void Anota(ResultadoRemoto r);
    ResultadoRemoto Resultado() const { return resultado_; }

    // A new run with these options: nothing published yet, its outcome
    // Ejecutado so far.
    void Empieza(const ParametrosVolcado& parametros);

  private:
    ResultadoRemoto resultado_ = ResultadoRemoto::Ejecutado;
    QElapsedTimer refresco_;  // since the window was last called
};

// The path of "nombre" in `carpeta`, written as "\nombre" after the current directory.
QString RutaTrabajo(const QString& carpeta, const QString& nombre);

// A work file or the run log that lost a line during the run (core/
// Ficheros.h): the run did not do what it meant, whatever the shop answered.
// Said in the log and on standard error; the run's outcome becomes NoEjecutado.
void AnotaFalloEscrituraDelVolcado(EstadoVolcado& v);
