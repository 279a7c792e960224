#pragma once
// The statement tokenizer shared by the rewrite and the column splitter.

#include <QString>
#include <QVector>

namespace jet {

struct Token {
    enum Clase { Espacio, Palabra, Numero, Cadena, Comillas, Corchete, Acento, Fecha, Simbolo };
    Clase clase = Espacio;
    QString texto;  // exactly as written, quotes and brackets included
};

// 'text' (quotes doubled inside), "text", [name], `name`, #date#, words,
// numbers, blanks and one- or two-character symbols. Concatenating the
// tokens' texts gives the statement back.
QVector<Token> Trocea(const QString& sql);

// A name without its [ ], ` ` or " ".
QString NombreLimpio(const QString& nombre);

}  // namespace jet
