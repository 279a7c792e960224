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
    static const QRegularExpression numero(
        QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    const QString t = SinBlancos(texto);
    if (!numero.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString MensajeNoEsNumero(const QString& texto, const QString& columna) {
    return QStringLiteral("El valor «") + texto + QStringLiteral("» de la columna ") + columna +
           QStringLiteral(" no es un número; no se ha guardado nada.");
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
