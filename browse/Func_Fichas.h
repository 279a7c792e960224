#pragma once
// Record-card navigation: the key just before or after the one in the card's
// code box, in key order (compared as text), found with a one-row query.

#include <QLineEdit>
#include <QString>

#include "platform/db/Database.h"

// direccion "A": previous; anything else: next. On success the code box takes
// the key found and the result is true; otherwise the box keeps its value.
// `campoClave` and `tabla` are the card's own names, never typed input; the
// key read from the box is written as a literal. Runs on `conexion` (the
// database holding the card's table; the ERP when none is given).
bool NavegaFicha(const QString& direccion, const QString& campoClave, const QString& tabla,
                 QLineEdit& codigo, db::ConnectionPtr conexion = nullptr);

// The statement NavegaFicha sends.
QString SentenciaNavegaFicha(const QString& direccion, const QString& campoClave,
                             const QString& tabla, const QString& valor);
