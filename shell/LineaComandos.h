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

// The company code of the arguments: their last six characters (all of them
// when there are fewer). The rest of the line is never parsed.
QString EmpresaDeArgumentos(const QString& argumentos);

// The help box of the main window: six lines joined by CR LF.
QString TextoAyudaLinea();
