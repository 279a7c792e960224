#pragma once
// The windows the main window opens from its buttons and from the command
// line. They are created through one factory so a test can stand its own
// windows in for the synchronisation and feed runs.

#include <functional>
#include <memory>

#include "platform/mensajes/EstadoSalida.h"
#include "platform/ui/Formulario.h"

enum class Ventana { Sincronizar, GenerarXML, Configurador };

using FabricaVentanas = std::function<std::unique_ptr<ui::Formulario>(Ventana)>;

std::unique_ptr<ui::Formulario> CreaVentana(Ventana ventana);

// Tests: replace how the windows are made (nullptr restores the real ones).
void InstalaFabricaVentanas(FabricaVentanas fabrica);

// What the job of a window that has closed leaves as the exit status: the
// outcome of the synchronisation window's dump or of the feed window's upload
// (a window that closed without running one did not do its job); any other
// window's job ends well.
int EstadoSalidaVentana(const ui::Formulario& ventana);

// Asks a window that runs several jobs while it stays open (the
// synchronisation window: its clean-up leaves it open; the feed window,
// after a feed that never left) to call `alTerminar` as each run ends,
// before its outcome box, with the command's caption for a run that is not
// a dump (empty for a dump and a feed). False for a window whose one job
// ends with its close.
bool AvisaCadaEjecucion(ui::Formulario& ventana,
                        std::function<void(const QString& orden)> alTerminar);

// An error that ended the job of a window that has closed (the window caught
// it, so that it never crossed the event loop) is raised again here, to its
// opener; nothing happens when the job ended without one.
void RelanzaFalloVentana(const ui::Formulario& ventana);

// Whether a window's job works on the shop, and so needs the company's lock.
bool NecesitaBloqueo(Ventana ventana);
