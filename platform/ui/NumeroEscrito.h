#pragma once
// What a text typed for a number column (a tagged box, a grid cell) reads.

#include <QString>
#include <optional>

namespace ui {

// Blanks anywhere are skipped, "." is the decimal point and an exponent is
// read, so "1 000" and "1e3" are 1000. Nothing for "12,5", for a text that is
// no number and for one out of range; an empty text is no number either.
std::optional<double> NumeroEscrito(const QString& texto);

// The message that refuses `texto` for the column `columna`.
QString MensajeNoEsNumero(const QString& texto, const QString& columna);

// The text without its blanks.
QString SinBlancos(const QString& texto);

// ADO types of the columns that hold numbers (booleans apart).
bool EsTipoNumerico(int tipoAdo);

}  // namespace ui
