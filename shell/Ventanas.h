#pragma once
// The windows the main window opens from its buttons and from the command
// line. They are created through one factory so a test can stand its own
// windows in for the synchronisation and feed runs.

#include <functional>
#include <memory>

#include "platform/ui/Formulario.h"

enum class Ventana { Sincronizar, GenerarXML, Configurador };

using FabricaVentanas = std::function<std::unique_ptr<ui::Formulario>(Ventana)>;

std::unique_ptr<ui::Formulario> CreaVentana(Ventana ventana);

// Tests: replace how the windows are made (nullptr restores the real ones).
void InstalaFabricaVentanas(FabricaVentanas fabrica);

// Exit status of an unattended job, so a scheduler can tell a run that needs
// a look (and whether trying again makes sense) from one that went well.
enum EstadoSalida : int {
    kSalidaCorrecta = 0,         // the job ended and everything it sent was applied
    kSalidaFallo = 1,            // start-up, database or settings failure, or an unexpected error
    kSalidaLineaIncorrecta = 2,  // the command line names nothing to run: no display to choose
                                 // the company or show the window, or a switch whose company
                                 // code is not six characters after its ":"; nothing done
    kSalidaConErrores = 3,       // it ran, but the shop refused some statements or a list
    kSalidaNoEjecutado = 4,      // a batch or an upload never reached the shop, or the shop's
                                 // web, FTP or database server stopped answering: try again
    kSalidaEmpresaOcupada = 5,   // another run of the same company is going on: nothing done
};

// What the job of a window that has closed leaves as the exit status: the
// outcome of the synchronisation window's dump or of the feed window's upload
// (a window that closed without running one did not do its job); any other
// window's job ends well.
int EstadoSalidaVentana(const ui::Formulario& ventana);

// Whether a window that has closed ran its job at least once (a dump, a
// feed), so that it has an outcome to report.
bool VentanaEjecuto(const ui::Formulario& ventana);

// An error that ended the job of a window that has closed (the window caught
// it, so that it never crossed the event loop) is raised again here, to its
// opener; nothing happens when the job ended without one.
void RelanzaFalloVentana(const ui::Formulario& ventana);

// Whether a window's job works on the shop, and so needs the company's lock.
bool NecesitaBloqueo(Ventana ventana);
