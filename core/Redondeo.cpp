#include <cmath>

#include "core/Genericas.h"

// Rounds to a multiple of `paso`. The decision is taken on the quotient's
// 15-significant-digit decimal text, so binary noise in the last places
// (2.4999999999999996 standing for 2.5) does not decide a half.
double Redondea(double valor, double paso, const QString& modo) {
    if (!std::isfinite(valor) || !std::isfinite(paso) || paso == 0) return valor;
    const bool negativo = valor < 0;
    const double magnitud = std::fabs(valor);
    const double cociente = magnitud / paso;
    if (!std::isfinite(cociente)) return valor;

    const QString t = TextoDecimal(cociente);
    double resultado = 0;
    const int punto = t.indexOf(QLatin1Char('.'));
    if (punto < 0) {
        resultado = t.toDouble() * paso;
    } else {
        const double entero = t.left(punto).toDouble();
        const int primera = t.at(punto + 1).digitValue();
        double k = entero;
        if (modo.isEmpty()) {
            if (primera >= 5) k = entero + 1;
        } else if (modo == QLatin1String("A")) {
            k = entero + 1;
        }
        resultado = k * paso;
    }
    return negativo ? -resultado : resultado;
}

// The single discount equal to four chained ones, to ten decimals.
QVariant DescuentoEquivalente(double d1, double d2, double d3, double d4) {
    double f = 1 - d1 / 100;
    f = f - (f * d2) / 100;
    f = f - (f * d3) / 100;
    f = f - (f * d4) / 100;
    const double x = 100 - f * 100;
    return QVariant(Redondea(x, 1E-10, QString()));
}
