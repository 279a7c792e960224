#pragma once
// Pieces of the Access layer that its own files share.

#include <QString>
#include <cstdint>

struct sqlite3;

namespace jet {

// Sort key of one character under Jet's rules without its accent (case and
// accents folded, Ñ a letter of its own).
uint32_t ClaveLetra(char32_t c);
// What tells apart characters of the same ClaveLetra: the character with its
// case folded (É and é give one key, e another).
uint32_t ClaveAcento(char32_t c);
// Jet comparison of two UTF-8 texts.
int ComparaUtf8(const char* a, int na, const char* b, int nb);

// Functions, collations and LIKE on one handle.
void RegistraFunciones(sqlite3* h);

// Access's Format(value, pattern), "." as decimal separator.
QString Formatea(const QVariant& valor, const QString& patron);

}  // namespace jet
