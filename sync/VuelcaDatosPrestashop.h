#pragma once
// The dump's frame: one call publishes the ERP's data to the shop. The steps,
// their order and their gates are written once, in Ejecuta and the steps it
// calls (sync/VuelcaDatosPrestashop.cpp), and told in docs/architecture.md
// ("The dump"). A manufacturers, attributes or families batch the shop did not
// confirm goes straight to the close: articles sent then would be filed under
// categories, brands or attributes the shop lacks.
//
// It needs no window: the run's options come in ParametrosVolcado, what it asks
// of the synchronisation window (tab panel, progress bar, close) goes through
// VentanaVolcado (sync/Volcado.h), the state the phases share is its
// EstadoVolcado, and every phase is called through FasesVolcado, so a test can
// record the steps of a run or replace any of them.

#include <QString>

#include "core/BaseDatos.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"

// The phases and database steps the frame calls, in their order of use, each
// given the run's state; each defaults to the real one.
struct FasesVolcado {
    using Paso = std::function<void(EstadoVolcado&)>;
    using Lote = std::function<ResultadoRemoto(EstadoVolcado&)>;

    Paso CargaDatosConfigurador = [](EstadoVolcado& v) { ::CargaDatosConfigurador(v); };
    Paso RecreaTablaArtic = [](EstadoVolcado&) { ::RecreaTablaArtic(); };
    // Adds vek_familia when missing.
    Paso CompruebaColumnaFamilia = [](EstadoVolcado&) { CompruebaColumnaFamiliaTienda(); };
    // ps_version_db.
    std::function<QString(EstadoVolcado&)> LeeVersionTienda = [](EstadoVolcado&) {
        return LeeVersionTiendaBD();
    };
    // PS_ALLOW_HTML_IFRAME.
    std::function<bool(EstadoVolcado&)> LeePermiteIframes = [](EstadoVolcado&) {
        return LeePermiteIframesBD();
    };
    // Whether the shop has every company language; false stops the run
    // before anything is sent.
    std::function<bool(EstadoVolcado&)> CompruebaIdiomas = [](EstadoVolcado& v) {
        return CompruebaIdiomasTienda(v);
    };
    Lote ActualizaMarcas = [](EstadoVolcado& v) { return ::ActualizaMarcas(v); };
    Lote SincronizaValesDescuento = [](EstadoVolcado& v) { return ::SincronizaValesDescuento(v); };
    Lote BorraArticulosNoEstan = [](EstadoVolcado& v) {
        return ::BorraArticulosNoEstan(v, v.CodigoEmpresa(), v.Parametros.Tipo,
                                       v.Parametros.EliminaArticulosDelRango(),
                                       v.Parametros.EliminaTodosLosArticulos(),
                                       [&v](std::optional<double> p) { v.Avanza(p); });
    };
    // "AVISO: " lines for the shop languages the ERP has no texts for.
    Paso AvisaIdiomasSinTextos = [](EstadoVolcado& v) { ::AvisaIdiomasSinTextos(v, v.Parametros); };
    Lote CargaAtributos = [](EstadoVolcado& v) { return ::CargaAtributos(v, v.Parametros.Tipo); };
    // With the shop connection's own connection string.
    Paso RefrescaConexionTienda = [](EstadoVolcado&) { RefrescaConexionTiendaBD(); };
    Lote CargaFamilias = [](EstadoVolcado& v) {
        return ::CargaFamilias(v, v.CodigoEmpresa(), v.Parametros.Tipo,
                               v.Parametros.TodasLasFamilias(), v.Parametros.FamFotos);
    };
    // With gCadenaConexion.
    Paso ReabreConexionTienda = [](EstadoVolcado&) { ReabreConexionTiendaBD(); };
    Lote RecorreArticulos = [](EstadoVolcado& v) { return ::RecorreArticulos(v); };
    Lote FotosFamilias = [](EstadoVolcado& v) { return SubeFotosFamilias(v); };
    Lote SubeAdjuntos = [](EstadoVolcado& v) { return ::SubeAdjuntos(v); };
    Lote FotosArticulos = [](EstadoVolcado& v) { return SubeFotosArticulos(v); };
    // The run's date for the products that reached the shop whole.
    Lote ConfirmaArticulos = [](EstadoVolcado& v) { return ConfirmaArticulosPublicados(v); };
};

class VolcadoPrestashop {
  public:
    VolcadoPrestashop(ServiciosFase& servicios, VentanaVolcado ventana, FasesVolcado fases = {});

    // Runs every step for one call; the worst outcome of what was sent comes
    // back. The window is closed at the end in every case.
    ResultadoRemoto Ejecuta(const ParametrosVolcado& parametros);

    EstadoVolcado Estado;
    FasesVolcado Fases;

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

    bool baseSinConfirmar_ = false;  // the articles would build on what the shop lacks
    bool trabajoBloqueado_ = false;  // the run has no work folder of its own
    bool sinScripts_ = false;        // the shop lacks this version's scripts
};
