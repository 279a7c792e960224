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

// The whole numbers a column of this ADO type holds (SHORT, LONG, byte...),
// or nothing when it takes fractions or is no number column.
struct RangoEntero {
    double minimo, maximo;
};
std::optional<RangoEntero> RangoEnteroDeTipo(int tipoAdo);

// What a text typed for a column of ADO type `tipoAdo` reads: NumeroEscrito,
// and for a whole-number column only a whole number within its range ("1.5",
// "40000" for a SHORT are refused, "1e3" is 1000).
std::optional<double> NumeroParaTipo(const QString& texto, int tipoAdo);

// The message that refuses `texto` for the column `columna` of ADO type
// `tipoAdo`: MensajeNoEsNumero, naming the range of a whole-number column.
QString MensajeNumeroNoAdmitido(const QString& texto, const QString& columna, int tipoAdo);

// The text without its blanks.
QString SinBlancos(const QString& texto);

// ADO types of the columns that hold numbers (booleans apart).
bool EsTipoNumerico(int tipoAdo);

}  // namespace ui
