#pragma once
// How long the program waits for a server before it gives up. An unattended
// run must end: a web server, FTP server or database that accepts and then
// stays silent costs at most one of these limits, then the run stops.
// The environment may shorten them (tests, and an operator who prefers to
// give up sooner); it can never make them longer. A value is a whole number
// of seconds written in decimal ("010" is ten); anything else (0, a number
// past the default, a text) leaves the default and gets an "AVISO: " line.

#include <QStringList>

namespace limites {

// A whole request to the shop's web server, and one read or write on the
// shop's database connection: 600 s, or VEK_LIMITE_PETICION (1 to 600).
int SegundosPeticion();

// Silence of the FTP server on the control or the data connection (a reply
// awaited, a transfer that stopped moving): 60 s, or VEK_LIMITE_FTP (1 to 60).
int SegundosSilencioFtp();

// An "AVISO: " line for each of the variables above that is set to something
// it cannot take, saying the limit in force; empty when all are right.
QStringList Avisos();

}  // namespace limites
