#pragma once
// The dump: one call publishes the ERP's data to the shop. It runs its steps
// in a fixed order (set-up, category column, shop version and manufacturers,
// vouchers, removals, attributes, category tree, flush, article loop, search
// index, replaced pictures, family pictures, final statements, attachments,
// article pictures, close), each behind its gate. A manufacturers, attributes
// or families batch the shop did not confirm goes straight to the close:
// articles sent then would be filed under categories, brands or attributes
// the shop lacks.
//
// It needs no window: the run's options come in ParametrosVolcado, what it asks
// of the synchronisation window (tab panel, progress bar, close) goes through
// VentanaVolcado, the log and the remote work through ServiciosFase (its
// RegistroVolcado and ServicioRemoto) and every phase through FasesVolcado, so
// a test can record the steps of a run or replace any of them.

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

#include "platform/db/Database.h"
#include "sync/Fases.h"
#include "sync/PublicacionArticulos.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServicioRemoto.h"

class VolcadoPrestashop;
class BusquedasArticulos;
class CarpetaTrabajo;

// Longest time between two repaints (and yields) of a long phase.
constexpr qint64 kRefrescoMs = 100;

// The options of one run, filled by the window from its command and check
// boxes when the run starts; the first ones in the window's order of
// arguments. The box options default to the boxes' design values.
struct ParametrosVolcado {
    QString Tipo;   // "A" range, "F" families, "T" all changes, "S" stock, "V" vouchers
    QString Desde;  // range bounds, as typed (Tipo "A" only)
    QString Hasta;
    bool FamFotos = false;
    bool ArtFotos = false;
    bool Adjuntos = false;
    bool Stock = false;
    bool EliminarArticNoEstan = false;  // ChkEliminarArticNoEstan (range runs)
    bool TodosArticulosNoEstan = true;  // ChkTodosArticulosNoEstan (all-changes runs)
    bool TodosFam = true;               // ChkTodosFam (all-changes runs)
    bool RegenerarIndices = true;       // ChkRegenerarIndicesBusqueda
};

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
    VolcadoPrestashop& volcado;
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

// What the dump asks of the window that runs it. Empty members do nothing.
struct VentanaVolcado {
    std::function<void(bool)> HabilitaPestanas;  // SSTab1; disabled while the dump runs
    std::function<void(bool)> MuestraProgreso;   // ProgressBar1 visible
    AvanceFase Avance;                           // progress, repaint and yield, in one
    std::function<void()> Cierra;                // close the window (at the close step)
    QString CodigoEmpresa;                       // first six characters of LblEmpresa
};

// The phases and database steps the frame calls, in their order of use. De()
// binds them to the real phases; article steps that are not written yet are
// hooks that do nothing.
struct FasesVolcado {
    std::function<void()> CargaDatosConfigurador;
    std::function<void()> RecreaTablaArtic;
    std::function<void()> CompruebaColumnaFamilia;  // adds vek_familia when missing
    std::function<QString()> LeeVersionTienda;      // ps_version_db
    std::function<bool()> LeePermiteIframes;        // PS_ALLOW_HTML_IFRAME
    // Whether the shop has every company language; false stops the run
    // before anything is sent.
    std::function<bool()> CompruebaIdiomas;
    std::function<ResultadoRemoto()> ActualizaMarcas;
    std::function<ResultadoRemoto()> SincronizaValesDescuento;
    std::function<ResultadoRemoto(const QString& CodEmpresa, const QString& Tipo,
                                  bool eliminarArtic, bool eliminarTodos, const AvanceFase& avance)>
        BorraArticulosNoEstan;
    // "AVISO: " lines for the shop languages the ERP has no texts for.
    std::function<void(const ParametrosVolcado&)> AvisaIdiomasSinTextos;
    std::function<ResultadoRemoto(const QString& Tipo)> CargaAtributos;
    std::function<void()> RefrescaConexionTienda;  // with its own connection string
    std::function<ResultadoRemoto(const QString& CodEmpresa, const QString& Tipo, bool ChkTodosFam,
                                  bool FamFotos)>
        CargaFamilias;
    std::function<void()> ReabreConexionTienda;  // with gCadenaConexion
    std::function<ResultadoRemoto(VolcadoPrestashop&)> RecorreArticulos;
    std::function<ResultadoRemoto(VolcadoPrestashop&)> FotosFamilias;
    std::function<ResultadoRemoto(VolcadoPrestashop&)> SubeAdjuntos;
    std::function<ResultadoRemoto(VolcadoPrestashop&)> FotosArticulos;
    // The run's date for the products that reached the shop whole.
    std::function<ResultadoRemoto(VolcadoPrestashop&)> ConfirmaArticulos;

    static FasesVolcado De(ServiciosFase& servicios);
};

class VolcadoPrestashop {
  public:
    VolcadoPrestashop(ServiciosFase& servicios, VentanaVolcado ventana, FasesVolcado fases);
    ~VolcadoPrestashop();

    // Runs every step for one call; the worst outcome of what was sent comes
    // back: an unattended run needs it for its exit status. The window is closed at the end in
    // every case.
    ResultadoRemoto Ejecuta(const ParametrosVolcado& parametros);

    // The working folder, of PHPSHOP and of the runs' own folders: the
    // current directory unless a test points it elsewhere.
    QString Carpeta;
    // Where this run's work files go: a folder of its own in Carpeta, made
    // at the set-up and removed at the close (Carpeta outside a run).
    QString CarpetaDeTrabajo() const;
    // The clock the update condition compares with.
    std::function<QDateTime()> Reloj = [] { return QDateTime::currentDateTime(); };

    // State of the call in progress, read by the article steps.
    ParametrosVolcado Parametros;
    QString RutaSentencias, RutaImgBorra, RutaImgArt, RutaImgFam, RutaCreaPath;
    QString VersionTienda;
    ContadoresId Contadores;
    PasosArticulo Pasos;
    // The look-ups the article steps keep while the article loop runs; none
    // outside it.
    std::shared_ptr<BusquedasArticulos> Busquedas;
    // The articles sent and what of them reached the shop.
    PublicacionArticulos Publicacion;

    ServiciosFase& Servicios;
    ServicioRemoto& Remoto;  // Servicios.Remoto
    VentanaVolcado Ventana;
    FasesVolcado Fases;

    void Log(const QString& texto);
    void Log(TipoLinea tipo, const QString& texto);
    // The window's progress callback, when it gave one. Repainting and
    // yielding cost more than most articles or pictures: the window is called
    // at most every kRefrescoMs, and always at the end of a phase (100%).
    void Avanza(std::optional<double> porcentaje = std::nullopt);
    // Keeps the worse of the run's outcome so far and `r`.
    void Anota(ResultadoRemoto r);
    ResultadoRemoto Resultado() const { return resultado_; }

  private:
    void Preparacion();
    bool CompruebaColumnaYVersion();
    void Volcado();
    void ActualizaContenido();
    void IndicesBusqueda();
    void EliminaFotosAntiguas();
    void SentenciasFinales();
    void Cierre();
    // The outcome of a batch the articles build on (manufacturers,
    // attributes, families); false, with the run's stop logged, when the shop
    // did not confirm it.
    bool AnotaBase(ResultadoRemoto r, const QString& que);

    ResultadoRemoto resultado_ = ResultadoRemoto::Ejecutado;
    bool baseSinConfirmar_ = false;  // the articles would build on what the shop lacks
    QElapsedTimer refresco_;         // since the window was last called
    bool trabajoBloqueado_ = false;  // the run has no work folder of its own
    std::unique_ptr<CarpetaTrabajo> trabajo_;
};

// Gives the products that reached the shop whole the run's date (the last
// step of a dump).
ResultadoRemoto ConfirmaArticulosPublicados(VolcadoPrestashop& v);

// The dump as the window calls it.
ResultadoRemoto VuelcaDatosPrestashop(ServiciosFase& servicios, const VentanaVolcado& ventana,
                                      const ParametrosVolcado& parametros);

// The path of "nombre" in `carpeta`, written as "\nombre" after the current directory.
QString RutaTrabajo(const QString& carpeta, const QString& nombre);

// The "imgart.txt" line of an uploaded picture ("123.jpg"): "img/p/", its final
// path (1/2/3/123.jpg) padded or cut to 50 characters, where it was uploaded
// (img/p/123.jpg) and ";".
QString LineaImgArt(const QString& Destino);

// A work file or the run log that lost a line during the run (core/
// Ficheros.h): the run did not do what it meant, whatever the shop answered.
// Said in the log and on standard error; the run's outcome becomes NoEjecutado.
void AnotaFalloEscrituraDelVolcado(VolcadoPrestashop& v);
