// What the price, combination and stock steps share: reading a number the ERP
// gave and leaving an article out with a line that says why.
#include "sync/ContenidoArticulo.h"

#include <QRegularExpression>
#include <cmath>

#include "core/Genericas.h"

namespace {

// A plain decimal as the ERP may write it: sign, digits, one point.
const QRegularExpression& PatronDecimal() {
    // Group 1 is the sign, group 2 the whole digits and group 3 the digits after the point; both
    // digit groups may be empty, so "+", "-" and "." also match here.
    static const QRegularExpression patron(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    return patron;
}

// The text of a decimal read as text, digit for digit.
std::optional<NumeroERP> DecimalDeTexto(const QString& t) {
    const QRegularExpressionMatch m = PatronDecimal().match(t);
    // A match with no digit on either side of the point (".", "-", "+") is not a number.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
    QString entera = m.captured(2), fraccion = m.captured(3);
    while (entera.size() > 1 && entera.startsWith(QLatin1Char('0'))) entera.remove(0, 1);
    // ".5" has no whole digits and becomes "0.5"; "007" is cut to "7" but "0" stays.
    if (entera.isEmpty()) entera = QStringLiteral("0");
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    const double valor = t.toDouble();
    if (!std::isfinite(valor)) return std::nullopt;
    QString texto = fraccion.isEmpty() ? entera : entera + QLatin1Char('.') + fraccion;
    // Trace "-000.000": whole "0", no fraction, so texto is "0" with no sign and value 0.0, never
    // "-0". Trace "-007.50": texto "-7.5", value -7.5.
    const bool cero = texto == QLatin1String("0");
    if (m.captured(1) == QLatin1String("-") && !cero) texto.prepend(QLatin1Char('-'));
    return NumeroERP{texto, cero ? 0.0 : valor};
}

}  // namespace

bool LeeNumeroERP(const QVariant& valor, std::optional<NumeroERP>& numero) {
    numero.reset();
    // Null and invalid count as read, with no number.
    if (!valor.isValid() || valor.isNull()) return true;
    switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
        case QMetaType::SChar:
            // Integers are written by QString::number, so every digit stays exact.
            numero = NumeroERP{QString::number(valor.toLongLong()), valor.toDouble()};
            return true;
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::ULong:
        case QMetaType::UChar:
            numero = NumeroERP{QString::number(valor.toULongLong()), valor.toDouble()};
            return true;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = valor.toDouble();
            // NaN and infinity are refused, not written.
            if (!std::isfinite(d)) return false;
            numero = NumeroERP{TextoDecimal(d), d};
            return true;
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString t = valor.toString().trimmed();
            // Blank text is no number, as null is.
            if (t.isEmpty()) return true;
            numero = DecimalDeTexto(t);
            return numero.has_value();
        }
        default:
            return false;
    }
}

bool LeeNumeroERP(const QVariant& valor, std::optional<double>& numero) {
    std::optional<NumeroERP> n;
    const bool leido = LeeNumeroERP(valor, n);
    numero = n ? std::optional<double>(n->valor) : std::nullopt;
    return leido;
}

QString FueraDeColumna(double valor, const ColumnaNumerica& columna, const QVariant& leido) {
    // Both bounds are inclusive: 99999999999999.99 fits kDecimalTienda.
    if (valor >= columna.minimo && valor <= columna.maximo) return QString();
    const QString texto = QStringLiteral(" ('") + TextoValor(leido) + QStringLiteral("')");
    // The negative message is used only when the column starts at zero: -5 for kImporteTienda
    // gives "NO PUEDE SER NEGATIVO ('-5')", while -3e9 for kEnteroTienda gives "NO CABE EN LA
    // TIENDA".
    if (valor < 0 && columna.minimo == 0) return QStringLiteral("NO PUEDE SER NEGATIVO") + texto;
    return QStringLiteral("NO CABE EN LA TIENDA") + texto;
}

bool RechazaArticulo(ArticuloEnCurso& a, const QString& campo, const QString& motivo) {
    a.volcado.Log(TipoLinea::Error, QStringLiteral("ERROR: EL ARTÍCULO ") + a.CodArticulo +
                                        QStringLiteral(" NO SE HA SINCRONIZADO: ") + campo +
                                        QLatin1Char(' ') + motivo);
    a.volcado.Anota(ResultadoRemoto::ConErrores);
    return false;
}
