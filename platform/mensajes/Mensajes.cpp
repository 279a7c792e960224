/*
 * MsgBox answers each box in a fixed order: an installed handler answers first; otherwise an
 * unattended run writes the box as one tagged line and takes the default button; otherwise the
 * installed presenter shows it. Every hook and the unattended flag live in one shared state. Each
 * call reads whatever is installed at that moment. TerminaPrograma runs the end hook before
 * leaving.
 */
#include "platform/mensajes/Mensajes.h"

#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

// The hooks and the flag set by the Instala and Establece functions, read on every call.
struct Estado {
    ManejadorMensajes manejador;
    std::function<void(const QString&)> registro;
    ManejadorFin fin;
    PresentadorCajas presentador;
    bool desatendido = false;
};

// Function-local static, built on the first call, so installing a hook before any other use still
// finds it.
Estado& estado() {
    static Estado e;
    return e;
}

// With no display nobody could answer a box, so it must not wait.
bool SinPantalla() {
    const PresentadorCajas& p = estado().presentador;
    // With no Muestra installed the run is always unattended. A missing HayPantalla counts as a
    // display being present.
    return !p.Muestra || (p.HayPantalla && !p.HayPantalla());
}

QString NombreIcono(Icono i) {
    switch (i) {
        case Icono::Critico:
            return QStringLiteral("ERROR");
        case Icono::Exclamacion:
            return QStringLiteral("AVISO");
        case Icono::Informacion:
            return QStringLiteral("INFORMACIÓN");
        case Icono::Pregunta:
            return QStringLiteral("PREGUNTA");
        case Icono::Ninguno:
            break;
    }
    return QStringLiteral("MENSAJE");
}

Respuesta Desatendida(const Mensaje& m) {
    QString texto = m.texto;
    // CRLF is replaced before a lone CR, so "a\r\nb" becomes one newline rather than two.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString linea = QStringLiteral("[%1] %2").arg(NombreIcono(m.icono), texto);
    std::fprintf(stderr, "%s\n", linea.toUtf8().constData());
    std::fflush(stderr);
    // The log sink receives exactly the line written to stderr.
    if (estado().registro) estado().registro(linea);
    return DefectoValido(m);
}

}  // namespace

QList<Respuesta> BotonesDe(Botones b) {
    switch (b) {
        case Botones::Ok:
            return {Respuesta::Ok};
        case Botones::OkCancel:
            return {Respuesta::Ok, Respuesta::Cancel};
        case Botones::YesNo:
            return {Respuesta::Yes, Respuesta::No};
        case Botones::YesNoCancel:
            return {Respuesta::Yes, Respuesta::No, Respuesta::Cancel};
    }
    // Reached only by a value outside the enum.
    return {Respuesta::Ok};
}

Respuesta DefectoValido(const Mensaje& m) {
    const QList<Respuesta> botones = BotonesDe(m.botones);
    // For example, OkCancel with porDefecto Yes gives Ok, the first button.
    return botones.contains(m.porDefecto) ? m.porDefecto : botones.first();
}

Respuesta MsgBox(const QString& texto, Icono icono, Botones botones, Respuesta porDefecto) {
    Mensaje m;
    m.texto = texto;
    m.icono = icono;
    m.botones = botones;
    m.porDefecto = porDefecto;
    return MsgBox(m);
}

Respuesta MsgBox(const Mensaje& m) {
    // The handler comes before the unattended check, so tests see every box whether or not there
    // is a display.
    if (estado().manejador) return estado().manejador(m);
    if (Desatendido()) return Desatendida(m);
    // Only reached when Desatendido is false, which implies Muestra is installed.
    return estado().presentador.Muestra(m);
}

void InstalaManejadorMensajes(ManejadorMensajes manejador) {
    estado().manejador = std::move(manejador);
}

void InstalaPresentadorCajas(PresentadorCajas presentador) {
    estado().presentador = std::move(presentador);
}

void EstableceDesatendido(bool desatendido) { estado().desatendido = desatendido; }

// Clearing the flag cannot make a run without a display attended.
bool Desatendido() { return estado().desatendido || SinPantalla(); }

void EstableceRegistroMensajes(std::function<void(const QString&)> registro) {
    estado().registro = std::move(registro);
}

void InstalaManejadorFin(ManejadorFin manejador) { estado().fin = std::move(manejador); }

[[noreturn]] void TerminaPrograma(int estadoSalida) {
    // If the hook returns instead of throwing, the process still exits.
    if (estado().fin) estado().fin(estadoSalida);
    // _Exit runs no atexit handlers or static destructors and need not flush streams, so buffered
    // output is flushed here.
    std::fflush(stdout);
    std::fflush(stderr);
    // No window closes and no unload step runs: leave at once.
    std::_Exit(estadoSalida);
}

}  // namespace ui
