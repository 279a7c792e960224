/*
 * Gives Google Test printers for QString, QByteArray and QVariant. The QVariant printer reuses the
 * QString printer for its text.
 */
#include "support/Impresion.h"

#include <QMetaType>

void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

void PrintTo(const QByteArray& bytes, std::ostream* os) {
    // Printable ASCII as it is, every other byte as \xNN.
    static const char hex[] = "0123456789ABCDEF";
    *os << "bytes \"";
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A backslash or quote is escaped, so printed bytes cannot be misread. A newline prints as
        // \x0A.
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"')
            *os << c;
        else
            *os << "\\x" << hex[b >> 4] << hex[b & 15];
    }
    *os << '"';
}

void PrintTo(const QVariant& valor, std::ostream* os) {
    if (!valor.isValid()) {
        *os << "Empty";
        return;
    }
    // A null but valid variant prints only its type, such as Null(QString).
    if (valor.isNull()) {
        *os << "Null(" << valor.metaType().name() << ')';
        return;
    }
    *os << valor.metaType().name() << '(';
    // The value's text is quoted by the QString printer, so Int("0") differs from QString("0").
    PrintTo(valor.toString(), os);
    *os << ')';
}
