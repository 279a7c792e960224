#pragma once
// The one way the program shows a message box. Windows and procedures call
// MsgBox; tests install a handler that answers and records; an unattended run
// (command line, or no display) writes the box to standard error and to the
// run log sink, and takes the default button without waiting.
//
// This part needs no widgets, so the database and engine layers can report
// and end the program through it; the window layer installs the real box
// display (platform/ui/Mensajes.h, InstalaCajasQt). Without a display
// installed every box is unattended.

#include <QList>
#include <QString>
#include <functional>

#include "platform/mensajes/EstadoSalida.h"

namespace ui {

enum class Icono { Ninguno, Critico, Exclamacion, Informacion, Pregunta };
enum class Botones { Ok, OkCancel, YesNo, YesNoCancel };
enum class Respuesta { Ok, Cancel, Yes, No };

struct Mensaje {
    QString texto;
    Icono icono = Icono::Ninguno;
    Botones botones = Botones::Ok;
    Respuesta porDefecto = Respuesta::Ok;
    QString titulo;  // empty: the application's name
};

// Shows a box; returns the button pressed (the default one when unattended).
Respuesta MsgBox(const QString& texto, Icono icono = Icono::Ninguno, Botones botones = Botones::Ok,
                 Respuesta porDefecto = Respuesta::Ok);
// The same for a box described whole (a title of its own, for one).
Respuesta MsgBox(const Mensaje& m);

// Tests: replace how boxes are shown (nullptr restores the real one).
using ManejadorMensajes = std::function<Respuesta(const Mensaje&)>;
void InstalaManejadorMensajes(ManejadorMensajes manejador);

// The window layer's box display: HayPantalla says whether a person can
// answer a box now, Muestra shows it and waits for the answer.
struct PresentadorCajas {
    std::function<bool()> HayPantalla;
    std::function<Respuesta(const Mensaje&)> Muestra;
};
void InstalaPresentadorCajas(PresentadorCajas presentador);

// A default that is not among the box's buttons falls back to the first one,
// which is the button a box focuses when it is told nothing.
Respuesta DefectoValido(const Mensaje& m);
// The buttons of a box, in their order.
QList<Respuesta> BotonesDe(Botones b);

// Unattended: no box waits for a person. Set by the command-line dispatch and
// automatically when there is no display.
void EstableceDesatendido(bool desatendido);
bool Desatendido();

// Where unattended boxes are copied besides standard error (the run log while
// one is open); nullptr detaches it.
void EstableceRegistroMensajes(std::function<void(const QString&)> registro);

// Ends the process at once, without closing any window, with a non-zero status
// unless one is given. Tests install a hook that throws instead of exiting.
[[noreturn]] void TerminaPrograma(int estado = kSalidaFallo);
using ManejadorFin = std::function<void(int)>;  // must not return (throw)
void InstalaManejadorFin(ManejadorFin manejador);

}  // namespace ui
