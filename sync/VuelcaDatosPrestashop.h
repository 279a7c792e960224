#pragma once
// The dump: one call publishes the ERP's data to the shop. It runs its steps
// in a fixed order (set-up, category column, shop version and manufacturers,
// vouchers, removals, attributes, category tree, flush, article loop, search
// index, replaced pictures, family pictures, final statements, attachments,
// article pictures, close), each behind its gate.
//
// It needs no window: what it asks of the synchronisation window (check boxes,
// tab panel, progress bar, close) goes through VentanaVolcado, the remote work
// through RemotoVolcado and every phase through FasesVolcado, so a test can
// record the steps of a run or replace any of them.

#include <QDateTime>
#include <QString>
#include <functional>

#include "platform/db/Database.h"
#include "sync/ServiciosWeb.h"

class VolcadoPrestashop;

// What a call is given, in the window's order of arguments.
struct ParametrosVolcado {
    QString Tipo;   // "A" range, "F" families, "T" all changes, "S" stock, "V" vouchers
    QString Desde;  // range bounds, as typed (Tipo "A" only)
    QString Hasta;
    bool FamFotos = false;
    bool ArtFotos = false;
    bool Adjuntos = false;
    bool Stock = false;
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
};

// The article steps the dispatch calls; an empty step does nothing.
struct PasosArticulo {
    std::function<void(ArticuloEnCurso&)> Nuevo;      // no product in the shop
    std::function<void(ArticuloEnCurso&)> Actualiza;  // product found, update condition held
    std::function<void(ArticuloEnCurso&)> SoloStock;  // product found, stock run
};

// Design value of one of the synchronisation window's check boxes (false for
// a name the window does not have). A run without a window reads these.
bool MarcadaPorDefecto(const QString& casilla);

// What the dump asks of the window that runs it. Empty members do nothing;
// an empty Marcada reads the design values.
struct VentanaVolcado {
    // A check box by its name, read when the step that needs it is reached.
    std::function<bool(const QString& casilla)> Marcada;
    std::function<void(bool)> HabilitaPestanas;  // SSTab1; disabled while the dump runs
    std::function<void(bool)> MuestraProgreso;   // ProgressBar1 visible
    std::function<void(double)> Progreso;        // 0 to 100
    std::function<void()> Repinta;               // repaint the status list, bar and window
    std::function<void()> Cede;                  // yield to the message loop
    std::function<void()> Cierra;                // close the window (step 17)
    QString CodigoEmpresa;                       // first six characters of LblEmpresa
};

// The remote side of the run. De() binds each member to the services; tests
// replace members to record or to fail them.
struct RemotoVolcado {
    std::function<void(const QString&)> RegistraLog;
    std::function<void()> AbrirFTP;
    std::function<void()> CierraFTP;
    std::function<bool()> SubirFicherosScripts;
    std::function<void()> BorraCachePrestashop;
    std::function<ResultadoRemoto(const QString& fichero, const QString& proceso)> EjecutaPHP;
    std::function<bool(const QString& local, const QString& nombre, const QString& carpeta)>
        SubirFicheroWeb;
    std::function<void(const QString&)> BorrarFicheroWeb;
    std::function<QString(const QString& url)> LeePagina;  // empty text when the request failed
    // A request whose reply matters: false (and `error`) when no answer came.
    // Left empty, LeePagina stands for it and always counts as answered.
    std::function<bool(const QString& url, QString& respuesta, QString& error)> PidePagina;

    static RemotoVolcado De(ServiciosWeb& web);
};

// The phases and database steps the frame calls, in their order of use. De()
// binds them to the real phases; article steps that are not written yet are
// hooks that do nothing.
struct FasesVolcado {
    std::function<void()> CargaDatosConfigurador;
    std::function<void()> RecreaTablaArtic;
    std::function<void()> CompruebaColumnaFamilia;  // adds vek_familia when missing
    std::function<QString()> LeeVersionTienda;      // ps_version_db
    std::function<ResultadoRemoto()> ActualizaMarcas;
    std::function<ResultadoRemoto()> SincronizaValesDescuento;
    std::function<ResultadoRemoto(const QString& CodEmpresa, const QString& Tipo,
                                  bool eliminarArtic, bool eliminarTodos,
                                  const std::function<void(double)>& avance)>
        BorraArticulosNoEstan;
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

    static FasesVolcado De(ServiciosWeb& web);
};

class VolcadoPrestashop {
  public:
    VolcadoPrestashop(ServiciosWeb& web, VentanaVolcado ventana, RemotoVolcado remoto,
                      FasesVolcado fases);

    // Runs every step for one call; the worst outcome of what was sent comes
    // back: an unattended run needs it for its exit status. The window is closed at the end in
    // every case.
    ResultadoRemoto Ejecuta(const ParametrosVolcado& parametros);

    // Folder of the work files and of PHPSHOP: the current directory unless a
    // test points it elsewhere.
    QString Carpeta;
    // The clock the update condition compares with.
    std::function<QDateTime()> Reloj = [] { return QDateTime::currentDateTime(); };

    // State of the call in progress, read by the article steps.
    ParametrosVolcado Parametros;
    QString RutaSentencias, RutaImgBorra, RutaImgArt, RutaImgFam, RutaCreaPath;
    QString VersionTienda;
    ContadoresId Contadores;
    PasosArticulo Pasos;

    ServiciosWeb& Web;
    VentanaVolcado Ventana;
    RemotoVolcado Remoto;
    FasesVolcado Fases;

    void Log(const QString& texto);
    bool Marcada(const QString& casilla) const;
    // Keeps the worse of the run's outcome so far and `r`.
    void Anota(ResultadoRemoto r);
    ResultadoRemoto Resultado() const { return resultado_; }

  private:
    void Preparacion();
    void CompruebaColumnaYVersion();
    void Volcado();
    void ActualizaContenido();
    void IndicesBusqueda();
    void EliminaFotosAntiguas();
    void SentenciasFinales();
    void Cierre();

    ResultadoRemoto resultado_ = ResultadoRemoto::Ejecutado;
    bool trabajoBloqueado_ = false;  // a work file of a former run stayed
};

// The dump as the window calls it.
ResultadoRemoto VuelcaDatosPrestashop(ServiciosWeb& web, const VentanaVolcado& ventana,
                                      const ParametrosVolcado& parametros);

// The path of "nombre" in `carpeta`, written as "\nombre" after the current directory.
QString RutaTrabajo(const QString& carpeta, const QString& nombre);

// Upload phases of the pictures the earlier phases listed in gFotosFamilias
// (step 13) and gFotosArticulos (step 16). Their failures are noted in the
// run's outcome, which they return.
ResultadoRemoto SubeFotosFamilias(VolcadoPrestashop& v);
ResultadoRemoto SubeFotosArticulos(VolcadoPrestashop& v);
// Upload and registration of the documents the article steps listed in
// gAdjuntos (step 15); empties the path of every element it handled. The
// statements go in one remote execution at its end.
ResultadoRemoto SubeAdjuntos(VolcadoPrestashop& v);
// The "imgart.txt" line of an uploaded picture ("123.jpg"): "img/p/", its final
// path (1/2/3/123.jpg) padded or cut to 50 characters, where it was uploaded
// (img/p/123.jpg) and ";".
QString LineaImgArt(const QString& Destino);

// Real database steps, shared with the window and the tests.
void CompruebaColumnaFamiliaTienda();
QString LeeVersionTiendaBD();
