#pragma once
// The shop as both run windows (synchronisation and feed) reach it when they
// load: the shared connection in the MySQL dialect, opened on the connection
// string the company parameters make, and an FTP client in active mode for
// binary transfers, not yet connected.

#include <QString>
#include <functional>
#include <memory>

class cFTP;

// The shop's MySQL ODBC connection string from the company parameters.
QString CadenaConexionMySQL();

// The windows' real opener: a new shared shop connection (gConexionTienda)
// opened on `cadena`; a failure to open is raised to the caller.
void AbreConexionTiendaNueva(const QString& cadena);

// Sets the shared dialect to MySQL and the shared connection string
// (gCadenaConexion) to CadenaConexionMySQL(), then hands that string to
// `abre`, which opens the shop.
void ConectaTienda(const std::function<void(const QString& cadena)>& abre);

// A new FTP client for the shop's folders: active mode, binary transfers.
std::unique_ptr<cFTP> NuevoFtpTienda();
