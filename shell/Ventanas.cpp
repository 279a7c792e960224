#include "shell/Ventanas.h"

#include "configurator/FrmConsPSArtConfigurador.h"
#include "core/BaseDatos.h"
#include "sync_ui/FrmGenerarXMLsolostock.h"
#include "sync_ui/FrmSincronizar.h"

static_assert(kSalidaBaseSinRespuesta == kSalidaNoEjecutado,
              "a shop database that stops answering ends as a batch that never arrived");

namespace {

FabricaVentanas& Fabrica() {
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
    return nullptr;
}

}  // namespace

std::unique_ptr<ui::Formulario> CreaVentana(Ventana ventana) {
    return Fabrica() ? Fabrica()(ventana) : CreaVentanaReal(ventana);
}

void InstalaFabricaVentanas(FabricaVentanas fabrica) { Fabrica() = std::move(fabrica); }

int EstadoSalidaVentana(const ui::Formulario& ventana) {
    // The feed's job is done only when the new feed reached the server.
    if (const auto* feed = qobject_cast<const FrmGenerarXMLsolostock*>(&ventana))
        return feed->Generaciones() > 0 && feed->UltimoResultado() == ResultadoFeed::Subido
                   ? kSalidaCorrecta
                   : kSalidaNoEjecutado;
    const auto* sincronizar = qobject_cast<const FrmSincronizar*>(&ventana);
    if (!sincronizar) return kSalidaCorrecta;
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

void RelanzaFalloVentana(const ui::Formulario& ventana) {
    const auto* sincronizar = qobject_cast<const FrmSincronizar*>(&ventana);
    if (sincronizar && sincronizar->Fallo()) std::rethrow_exception(sincronizar->Fallo());
}

bool NecesitaBloqueo(Ventana ventana) { return ventana == Ventana::Sincronizar; }
