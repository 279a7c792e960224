/*
 * Creates the windows a run opens and reads their outcome. CreaVentana goes through an installed
 * factory when one is set, and otherwise builds the real synchronise, feed or configurator window.
 * The remaining functions tell the windows apart with qobject_cast. Any other window class,
 * including one a factory returns, counts as finished, takes no callback and rethrows nothing.
 */
#include "shell/Ventanas.h"

#include "configurator/FrmConsPSArtConfigurador.h"
#include "sync_ui/FrmGenerarXMLsolostock.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

FabricaVentanas& Fabrica() {
    // One factory serves the whole process; installing one that tests false brings back the real
    // windows.
    static FabricaVentanas fabrica;
    return fabrica;
}

std::unique_ptr<ui::Formulario> CreaVentanaReal(Ventana ventana) {
    switch (ventana) {
        case Ventana::Sincronizar:
            return std::make_unique<FrmSincronizar>();
        case Ventana::GenerarXML:
            return std::make_unique<FrmGenerarXMLsolostock>();
        case Ventana::Configurador:
            return std::make_unique<FrmConsPSArtConfigurador>();
    }
    // Reached only for a value outside the three enumerators, giving no window.
    return nullptr;
}

}  // namespace

std::unique_ptr<ui::Formulario> CreaVentana(Ventana ventana) {
    return Fabrica() ? Fabrica()(ventana) : CreaVentanaReal(ventana);
}

void InstalaFabricaVentanas(FabricaVentanas fabrica) { Fabrica() = std::move(fabrica); }

int EstadoSalidaVentana(const ui::Formulario& ventana) {
    // The feed's job is done only when the new feed reached the server.
    if (const auto* feed = qobject_cast<const FrmGenerarXMLsolostock*>(&ventana)) {
        // A feed window that never generated is reported as not run, whatever its last result.
        if (feed->Generaciones() == 0) return kSalidaNoEjecutado;
        switch (feed->UltimoResultado()) {
            case ResultadoFeed::Subido:
                return kSalidaCorrecta;
            case ResultadoFeed::ConfigErronea:
                return kSalidaFallo;  // trying again changes nothing: the settings need mending
            case ResultadoFeed::SubidoConErrores:
            case ResultadoFeed::FotosIlegibles:
            case ResultadoFeed::ErpVacio:
                return kSalidaConErrores;  // the ERP or the machine needs mending
            default:
                return kSalidaNoEjecutado;
        }
    }
    const auto* sincronizar = qobject_cast<const FrmSincronizar*>(&ventana);
    if (!sincronizar) return kSalidaCorrecta;
    // Zero dumps gives kSalidaNoEjecutado, the status whose meaning asks for a retry.
    if (sincronizar->Volcados() == 0) return kSalidaNoEjecutado;
    switch (sincronizar->UltimoResultado()) {
        case ResultadoRemoto::Ejecutado:
            return kSalidaCorrecta;
        case ResultadoRemoto::ConErrores:
            return kSalidaConErrores;
        case ResultadoRemoto::NoEjecutado:
            return kSalidaNoEjecutado;
    }
    return kSalidaNoEjecutado;
}

bool AvisaCadaEjecucion(ui::Formulario& ventana,
                        std::function<void(const QString& orden)> alTerminar) {
    if (auto* sincronizar = qobject_cast<FrmSincronizar*>(&ventana)) {
        // A window of neither kind gets no callback, and false is returned.
        sincronizar->AlTerminarEjecucion = std::move(alTerminar);
        return true;
    }
    if (auto* feed = qobject_cast<FrmGenerarXMLsolostock*>(&ventana)) {
        feed->AlTerminarEjecucion = std::move(alTerminar);
        return true;
    }
    return false;
}

void RelanzaFalloVentana(const ui::Formulario& ventana) {
    const auto* sincronizar = qobject_cast<const FrmSincronizar*>(&ventana);
    // Only the synchronise window stores a failure; the stored exception is rethrown as it is.
    if (sincronizar && sincronizar->Fallo()) std::rethrow_exception(sincronizar->Fallo());
}

// The feed reads the pictures a synchronisation is changing, and two feeds
// of one company would upload over each other.
bool NecesitaBloqueo(Ventana ventana) {
    // The configurator window is the only kind that runs without the lock.
    return ventana == Ventana::Sincronizar || ventana == Ventana::GenerarXML;
}
