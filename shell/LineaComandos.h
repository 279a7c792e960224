#pragma once
// The command line of a scheduled run: a switch, a separator and the
// six-character company code, e.g. "/STOCK:000001", "/STOCK 000001" or
// "/STOCK=000001".

#include <QString>
#include <QVector>
#include <optional>

#include "shell/Ventanas.h"

struct ModoLinea {
    QString Interruptor;  // "/PRESTASHOP", ...
    Ventana Destino;
    QString Modo;  // the mode word written into the window's tag
};

// The switches in the order they are tested: the first found wins, so
// "/SOLOARTIC_SIN_STOCK" stands before "/SOLOARTIC", which it contains.
const QVector<ModoLinea>& ModosLinea();

// The switch found anywhere in the arguments, ignoring case; none when the
// arguments name no known switch.
std::optional<ModoLinea> BuscaModo(const QString& argumentos);

// The company code of the arguments. With a switch: blanks, ":" or "=" (with
// blanks around them or not) separate it from exactly six characters,
// followed by the end of the line or a blank, none of them a blank, a slash,
// ":", "=" or a control character; anything else ("/PRESTASHOP:9000001",
// "/STOCK:01", "/STOCK000001") gives none, so a scheduled run never works on a
// company the line did not name. Without a switch (the main window opens for
// the company): the line's last six characters (all of them when there are
// fewer).
std::optional<QString> EmpresaDeArgumentos(const QString& argumentos);

// The message of a switched line whose company code is not read exactly.
QString MotivoEmpresaIncorrecta(const QString& argumentos);

// The help box of the main window: six lines joined by CR LF.
QString TextoAyudaLinea();

// The same lines naming `programa` instead of the Windows program, joined by
// line feeds: what "--help" and a switch the program does not know print.
QString UsoLinea(const QString& programa);

// What a command line asks before any company is looked at.
enum class PeticionLinea {
    Ejecutar,               // a known switch, a company code alone, or nothing
    Ayuda,                  // --help, -h, /?: the usage lines, status 2
    Version,                // --version: the version, status 0
    InterruptorDesconocido  // a switch the program does not know: the usage lines, status 2
};
// `argumentos` one by one. A line that names a known switch runs, whatever
// else it holds.
PeticionLinea QuePideLinea(const QStringList& argumentos, QString* desconocido = nullptr);
