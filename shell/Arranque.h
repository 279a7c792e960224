#pragma once
// Pieces of the program's start-up that need no window: the number formats,
// the data folder, the paths and connection strings of the two ERP databases
// and the failure path.

#include <QLocale>
#include <QString>
#include <stdexcept>

#include "platform/mensajes/EstadoSalida.h"

// What the user is told when start-up fails, above the cause on a line of
// its own.
inline constexpr const char* kFallaArranque =
    "No se ha podido conectar al servidor web.Compruebe los valores de conexión.";

// A start-up step that cannot go on; the text is the cause, for standard error.
class ErrorArranque : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Numbers turned into text carry "." and read "," as a thousands separator.
// Only this process's formats change, never the machine's settings.
void PuntoComaRegional();

// The locale the process uses: `sistema` itself when it already writes "."
// and ",", else one of its language that does, else US English.
QLocale LocaleConPuntoDecimal(const QLocale& sistema);

// PATH_CONNECT when it is not empty, else the current directory; unchanged.
QString CarpetaDatosInicial();

// Paths in the data folder, found whatever the case of ".mdb" on disk.
QString RutaBDLocal(const QString& carpetaDatos);
QString RutaBDEmpresa(const QString& carpetaDatos, const QString& codigoEmpresa);

// The feed settings file of a company, under the current directory.
QString RutaConfigSoloStocks(const QString& codigoEmpresa);

// Why the working folder `carpeta` cannot hold a synchronisation: its
// PHPSHOP folder, or scripts of it, are missing (the message names the
// folder and what it must hold); empty when it can.
QString MotivoSinScripts(const QString& carpeta);

// An error that ends the program: `causa` goes to standard error and, after
// `prefijoLog`, to the day's run log as an ERROR line; the user sees
// `textoCaja` in an error box, the program's last word; the program ends at
// once with `estado`.
[[noreturn]] void TerminaConError(const QString& causa, const QString& prefijoLog,
                                  const QString& textoCaja, int estado);

// The start-up failure: the cause goes to standard error and to the day's
// run log as an ERROR line, the user sees the fixed message with the cause
// below it (an error box), and the program ends at once with `estado`:
// kSalidaFallo, or kSalidaNoEjecutado when the shop was not reached.
[[noreturn]] void FallaArranque(const QString& causa, int estado = kSalidaFallo);

// The box's text: the fixed message, a line break, the cause.
QString TextoFallaArranque(const QString& causa);
