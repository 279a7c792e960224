#pragma once
// Small helpers every test program may need.

#include <QString>
#include <QStringList>

#include "platform/db/Database.h"

// The rows of a query as texts, columns joined by "|" (Null and Empty as "").
QStringList FilasTexto(db::Connection& conexion, const QString& sql);

// Copies the project's shop scripts (PHPSHOP/*.php) into carpeta/PHPSHOP, as
// the program's working folder holds them; false when one cannot be copied.
bool CopiaScriptsTienda(const QString& carpeta);
