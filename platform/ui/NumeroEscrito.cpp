/*
 * Reads numbers typed for number columns. Blanks are stripped, the text must match a plain decimal
 * pattern with a point and an optional exponent, and the parsed double must be finite. For a
 * whole-number ADO type the value must also be integral and inside that type's range. The refusal
 * messages take their bounds from the same range table, so a message always names the bounds that
 * were checked.
 */
#include "platform/ui/NumeroEscrito.h"

#include <QRegularExpression>
#include <cmath>

#include "platform/db/Tipos.h"

namespace ui {

QString SinBlancos(const QString& texto) {
    QString t;
    t.reserve(texto.size());
    for (const QChar c : texto)
        if (!c.isSpace()) t.append(c);
    return t;
}

std::optional<double> NumeroEscrito(const QString& texto) {
    // Optional sign, then digits with an optional fraction or a fraction after a leading point,
    // then an optional exponent. A comma never matches, so "12,5" fails here before any
    // conversion, and an empty text fails because at least one digit is required.
    static const QRegularExpression numero(
        QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    const QString t = SinBlancos(texto);
    if (!numero.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An exponent too large for a double, such as "1e999", passes the pattern but is refused here,
    // through ok or the finiteness test.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString MensajeNoEsNumero(const QString& texto, const QString& columna) {
    return QStringLiteral("El valor «") + texto + QStringLiteral("» de la columna ") + columna +
           QStringLiteral(" no es un número; no se ha guardado nada.");
}

std::optional<RangoEntero> RangoEnteroDeTipo(int tipo) {
    switch (tipo) {
        case db::adTinyInt:
            return RangoEntero{-128, 127};
        case db::adUnsignedTinyInt:
            return RangoEntero{0, 255};
        case db::adSmallInt:
            return RangoEntero{-32768, 32767};
        case db::adUnsignedSmallInt:
            return RangoEntero{0, 65535};
        case db::adInteger:
            return RangoEntero{-2147483648.0, 2147483647.0};
        case db::adUnsignedInt:
            return RangoEntero{0, 4294967295.0};
        // The doubles nearest the 64-bit limits that stay inside them.
        case db::adBigInt:
            return RangoEntero{-9223372036854775808.0, 9223372036854774784.0};
        case db::adUnsignedBigInt:
            return RangoEntero{0, 18446744073709549568.0};
        default:
            return std::nullopt;
    }
}

std::optional<double> NumeroParaTipo(const QString& texto, int tipo) {
    const std::optional<double> v = NumeroEscrito(texto);
    const std::optional<RangoEntero> rango = RangoEnteroDeTipo(tipo);
    // A refused text, or a column whose type has no integer range, returns what NumeroEscrito
    // read, unchanged.
    if (!v || !rango) return v;
    // For adSmallInt: "1e3" reads 1000, which is whole and within -32768..32767, so it is kept.
    // "40000" is above 32767, and "1.5" truncates to 1, which differs from 1.5, so both give
    // nothing.
    if (std::trunc(*v) != *v || *v < rango->minimo || *v > rango->maximo) return std::nullopt;
    // Typing "-0" gives -0.0, which is whole and in range; adding 0.0 turns it into +0.0.
    return *v + 0.0;  // -0 is 0
}

QString MensajeNumeroNoAdmitido(const QString& texto, const QString& columna, int tipo) {
    const std::optional<RangoEntero> rango = RangoEnteroDeTipo(tipo);
    if (!rango) return MensajeNoEsNumero(texto, columna);
    return QStringLiteral("El valor «") + texto + QStringLiteral("» de la columna ") + columna +
           QStringLiteral(" no es un número entero de %1 a %2; no se ha guardado nada.")
               .arg(QString::number(rango->minimo, 'f', 0), QString::number(rango->maximo, 'f', 0));
}

bool EsTipoNumerico(int tipo) {
    switch (tipo) {
        case db::adSmallInt:
        case db::adInteger:
        case db::adSingle:
        case db::adDouble:
        case db::adCurrency:
        case db::adDecimal:
        case db::adTinyInt:
        case db::adUnsignedTinyInt:
        case db::adUnsignedSmallInt:
        case db::adUnsignedInt:
        case db::adBigInt:
        case db::adUnsignedBigInt:
        case db::adNumeric:
            return true;
        default:
            return false;
    }
}

}  // namespace ui
