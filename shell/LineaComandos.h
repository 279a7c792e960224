#pragma once
// The command line of a scheduled run: a switch, ":" and the six-character
// company code, e.g. "/STOCK:000001".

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

// The company code of the arguments. With a switch: exactly the six
// characters right after the switch's ":", followed by the end of the line or
// a blank, none of them a blank, a slash or a control character; anything
// else ("/PRESTASHOP:9000001", "/STOCK:01", "/STOCK 000001") gives none, so a
// scheduled run never works on a company the line did not name. Without a
// switch (the main window opens for the company): the line's last six
// characters (all of them when there are fewer).
std::optional<QString> EmpresaDeArgumentos(const QString& argumentos);

// The message of a switched line whose company code is not read exactly.
QString MotivoEmpresaIncorrecta(const QString& argumentos);

// The help box of the main window: six lines joined by CR LF.
QString TextoAyudaLinea();
