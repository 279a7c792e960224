/*
 * Splits a statement into classified tokens whose texts, joined in order, give the input back,
 * because each token ends strictly after it starts and the next one begins where it ended. Trocea
 * walks the string once and picks a class from the first character. FinDelimitado finds the end of
 * quoted or bracketed literals, and FinFecha tells a #date# from a lone "#". Both helpers only
 * report where a token ends.
 */
#include "platform/access/Tokens.h"

namespace jet {

namespace {

bool EmpiezaPalabra(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }

bool SiguePalabra(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// End (exclusive) of a literal that opened at `i` with `cierre`, where a
// doubled closing character stands for itself. An unclosed one runs to the end.
int FinDelimitado(const QString& s, int i, QChar cierre, bool doblado) {
    const int n = s.size();
    for (int j = i + 1; j < n; ++j) {
        if (s[j] != cierre) continue;
        if (doblado && j + 1 < n && s[j + 1] == cierre) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return n;
}

// "#" opens a date only when a closing "#" follows on the same line with
// something date-like inside.
int FinFecha(const QString& s, int i) {
    const int n = s.size();
    // The 40-character window stops a stray "#" from scanning a long line. Only a plain space
    // counts as a blank, so a line break ends the search. "##" with nothing inside gives -1, so it
    // stays a symbol.
    for (int j = i + 1; j < n && j < i + 40; ++j) {
        const QChar c = s[j];
        if (c == QLatin1Char('#')) return j > i + 1 ? j + 1 : -1;
        if (!(c.isDigit() || c == QLatin1Char('/') || c == QLatin1Char('-') ||
              c == QLatin1Char(':') || c == QLatin1Char(' ') || c == QLatin1Char('.') ||
              c.isLetter()))
            return -1;
    }
    return -1;
}

}  // namespace

QVector<Token> Trocea(const QString& s) {
    QVector<Token> toks;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        int fin = i + 1;
        Token::Clase clase = Token::Simbolo;
        if (c.isSpace()) {
            while (fin < n && s[fin].isSpace()) ++fin;
            clase = Token::Espacio;
        } else if (c == QLatin1Char('\'')) {
            fin = FinDelimitado(s, i, c, true);
            clase = Token::Cadena;
        } else if (c == QLatin1Char('"')) {
            fin = FinDelimitado(s, i, c, true);
            clase = Token::Comillas;
        } else if (c == QLatin1Char('[')) {
            fin = FinDelimitado(s, i, QLatin1Char(']'), false);
            clase = Token::Corchete;
        } else if (c == QLatin1Char('`')) {
            fin = FinDelimitado(s, i, c, true);
            clase = Token::Acento;
        } else if (c == QLatin1Char('#') && FinFecha(s, i) > 0) {
            fin = FinFecha(s, i);
            clase = Token::Fecha;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            while (fin < n && (s[fin].isDigit() || s[fin] == QLatin1Char('.'))) ++fin;
            // An exponent is taken only when a digit follows the "e", or a sign and then a digit.
            // "1e" alone is handled by the name rule below and becomes the word "1e".
            if (fin < n && (s[fin] == QLatin1Char('e') || s[fin] == QLatin1Char('E')) &&
                fin + 1 < n &&
                (s[fin + 1].isDigit() ||
                 ((s[fin + 1] == QLatin1Char('+') || s[fin + 1] == QLatin1Char('-')) &&
                  fin + 2 < n && s[fin + 2].isDigit()))) {
                fin += 2;
                while (fin < n && s[fin].isDigit()) ++fin;
            }
            // "1A" is a name in Jet, not a number followed by one.
            if (fin < n && EmpiezaPalabra(s[fin])) {
                while (fin < n && SiguePalabra(s[fin])) ++fin;
                clase = Token::Palabra;
            } else {
                clase = Token::Numero;
            }
        } else if (EmpiezaPalabra(c)) {
            while (fin < n && SiguePalabra(s[fin])) ++fin;
            clase = Token::Palabra;
        } else if (i + 1 < n) {
            const QString dos = s.mid(i, 2);
            if (dos == QLatin1String("<>") || dos == QLatin1String("<=") ||
                dos == QLatin1String(">=") || dos == QLatin1String("!=") ||
                dos == QLatin1String("||") || dos == QLatin1String("=="))
                fin = i + 2;
        }
        toks.append(Token{clase, s.mid(i, fin - i)});
        i = fin;
    }
    return toks;
}

}  // namespace jet
