// What the price, combination and stock steps share: reading a number the ERP
// gave and leaving an article out with a line that says why.
#include "sync/ContenidoArticulo.h"

#include <cmath>

#include "core/Genericas.h"

bool LeeNumeroERP(const QVariant& valor, std::optional<double>& numero) {
    numero.reset();
    if (!valor.isValid() || valor.isNull()) return true;
    switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Long:
        case QMetaType::ULong: {
            const double d = valor.toDouble();
            if (!std::isfinite(d)) return false;
            numero = d;
            return true;
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString t = valor.toString().trimmed();
            if (t.isEmpty()) return true;
            // Only plain decimals: no exponent, no hex, no thousands separators.
            for (const QChar c : t)
                if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-') &&
                    c != QLatin1Char('+'))
                    return false;
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok || !std::isfinite(d)) return false;
            numero = d;
            return true;
        }
        default:
            return false;
    }
}

bool RechazaArticulo(ArticuloEnCurso& a, const QString& campo, const QString& motivo) {
    a.volcado.Log(TipoLinea::Error, QStringLiteral("ERROR: EL ARTÍCULO ") + a.CodArticulo +
                                        QStringLiteral(" NO SE HA SINCRONIZADO: ") + campo +
                                        QLatin1Char(' ') + motivo);
    a.volcado.Anota(ResultadoRemoto::ConErrores);
    return false;
}
