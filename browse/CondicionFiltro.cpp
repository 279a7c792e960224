/*
 * Checks the rows of the filter-condition editor, turns accepted rows into the condition text and
 * makes SQL literals from typed values. CompruebaFilas runs MotivoRechazo over each row that has a
 * connector and stops at the first reason. TextoCondicion then joins the TextoFila of the same
 * rows, and relies on those checks having found the left field. Typed values go through
 * PonSegunTipo, which picks a literal by the field's type letter, with dates read by
 * LeeFechaTecleada and written by LitFechaSql. Captions are resolved against the CampoFiltro list
 * through BuscaCampoFiltro.
 */
#include "browse/CondicionFiltro.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include "core/Genericas.h"

bool CondicionFiltro::Vacia() const {
    return sentencia.isEmpty() && condicion1.isEmpty() && operador.isEmpty() &&
           condicion2.isEmpty();
}

bool CondicionFiltro::Completa() const {
    return !sentencia.isEmpty() && !condicion1.isEmpty() && !operador.isEmpty() &&
           !condicion2.isEmpty();
}

// Any code not listed, unknown ones included, gets "B", the yes/no letter.
QString Tipo(const QString& tip) {
    if (tip == QLatin1String("202")) return QStringLiteral("'");
    if (tip == QLatin1String("7") || tip == QLatin1String("135")) return QStringLiteral("D");
    if (tip == QLatin1String("2") || tip == QLatin1String("3") || tip == QLatin1String("5"))
        return QStringLiteral("N");
    return QStringLiteral("B");
}

int BuscaCampoFiltro(const QVector<CampoFiltro>& campos, const QString& caption) {
    // The first match wins, so a duplicated caption always resolves to the earlier field.
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].caption == caption) return i;
    return -1;
}

QString RechazoFiltro::Mensaje() const {
    return motivo + QStringLiteral("\nNo está permitido. Linea ") + QString::number(linea);
}

namespace {

// Day-first date, as the operator types it; two-digit years fall in 1930-2029.
QDate LeeFechaTecleada(const QString& valor) {
    // Day, month and year may be separated by "/", "." or "-". A time after blanks is matched but
    // ignored, and the expression is built once.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,2})[/.-](\d{1,2})[/.-](\d{4}|\d{2})(\s+\d{1,2}:\d{2}(:\d{2})?)?\s*$)"));
    const auto m = re.match(valor);
    if (!m.hasMatch()) return {};
    int anio = m.captured(3).toInt();
    // Example: a year of 29 becomes 2029 and a year of 30 becomes 1930.
    if (m.captured(3).size() == 2) anio += anio < 30 ? 2000 : 1900;
    // An impossible date such as 31/02/2020 gives an invalid QDate, which is how EsFechaValida
    // rejects it.
    return QDate(anio, m.captured(2).toInt(), m.captured(1).toInt());
}

QString TextoDelFecha(const QDate& f) { return f.toString(QStringLiteral("dd/MM/yyyy")); }

QString LiteralFormat(const QString& fecha) {
    return QStringLiteral("Format('") + fecha + QStringLiteral("','dd/mm/yyyy')");
}

QString Conector(const QString& sentencia) {
    if (sentencia == QLatin1String("Y")) return QStringLiteral("And");
    if (sentencia == QLatin1String("O")) return QStringLiteral("Or");
    if (sentencia == QLatin1String("Y NO")) return QStringLiteral("And Not");
    if (sentencia == QLatin1String("O NO")) return QStringLiteral("Or Not");
    // Because no word comes back here, the text starts with a blank and then the field's
    // expression.
    return QString();  // "Si"
}

bool ConectorConocido(const QString& s) {
    return s == QLatin1String("Si") || s == QLatin1String("Y") || s == QLatin1String("O") ||
           s == QLatin1String("Y NO") || s == QLatin1String("O NO");
}

bool OperadorConocido(const QString& o) {
    static const QStringList operadores = {"=", "<", ">", "<=", ">=", "<>", "Cont."};
    return operadores.contains(o);
}

bool EsContiene(const CondicionFiltro& f) { return f.operador == QLatin1String("Cont."); }

// The reason a row cannot be turned into a condition, or empty text.
QString MotivoRechazo(const CondicionFiltro& f, const QVector<CampoFiltro>& campos) {
    // The checks run in this order: connector and operator, the left field, then a right-hand
    // field (types must match), "(VACIO)", or a typed value tested against the left field's type.
    // Text and yes/no fields accept any typed value.
    if (!ConectorConocido(f.sentencia) || !OperadorConocido(f.operador))
        return QStringLiteral("La fila no tiene una sentencia y un operador válidos.");
    const int c1 = BuscaCampoFiltro(campos, f.condicion1);
    const int c2 = BuscaCampoFiltro(campos, f.condicion2);
    // Without a field on the left there is nothing to compare.
    if (c1 < 0) return QStringLiteral("La condición 1 tiene que ser un campo.");
    // When condicion2 names a field, it is taken as that field even if it would also read as a
    // number or a date.
    if (c2 >= 0) {
        if (campos[c1].tipo != campos[c2].tipo)
            return QStringLiteral("Comparación de tipos de datos diferentes.");
        return QString();
    }
    if (f.condicion2 == kVacio) {
        // Empty means null: only "is" and "is not" have a meaning.
        if (f.operador != QLatin1String("=") && f.operador != QLatin1String("<>"))
            return QStringLiteral("(VACIO) sólo se puede comparar con = o <>.");
        return QString();
    }
    if (campos[c1].tipo == QLatin1String("D") && !EsFechaValida(f.condicion2))
        return QStringLiteral("El valor tiene que ser una fecha.");
    if (campos[c1].tipo == QLatin1String("N") && !EsNumeroValido(f.condicion2))
        return QStringLiteral("El valor tiene que ser un número.");
    return QString();
}

// "'%ab%' " from the typed "ab": quotes doubled and the pattern's own signs
// ("*", "?", "%", "_", "[") each in a set of its own, so the typed text is
// searched as it is.
QString ValorContiene(const QString& valor) {
    QString v;
    for (const QChar c : valor) {
        // Example: "o'k_1" becomes "o''k[_]1", which is returned as "'%o''k[_]1%' ".
        if (c == QLatin1Char('\''))
            v += QStringLiteral("''");
        else if (QStringLiteral("*?%_[#").contains(c))
            v += QLatin1Char('[') + c + QLatin1Char(']');
        else
            v += c;
    }
    return QStringLiteral("'%") + v + QStringLiteral("%' ");
}

QString ParteValor(const CondicionFiltro& f, const QVector<CampoFiltro>& campos, int c1) {
    const int c2 = BuscaCampoFiltro(campos, f.condicion2);
    if (c2 >= 0) {
        const QString e = campos[c2].expresion;
        // With "Cont." and a field on the right, wildcards are joined around that field's
        // expression: "'%' & expr & '%' ".
        return EsContiene(f) ? QStringLiteral("'%' & ") + e + QStringLiteral(" & '%' ")
                             : e + QLatin1Char(' ');
    }
    if (EsContiene(f)) return ValorContiene(f.condicion2);
    return PonSegunTipo(f.condicion2, campos[c1].tipo) + QLatin1Char(' ');
}

QString TextoFila(const CondicionFiltro& f, const QVector<CampoFiltro>& campos) {
    const int c1 = BuscaCampoFiltro(campos, f.condicion1);
    QString t = Conector(f.sentencia) + QLatin1Char(' ') + campos[c1].expresion;
    // "(VACIO)" means null only when no field has that caption; otherwise it falls through and is
    // compared as that field. "=" gives IS NULL, and the other operator the checks allow, "<>",
    // gives IS NOT NULL.
    if (f.condicion2 == kVacio && BuscaCampoFiltro(campos, kVacio) < 0)
        return t + (f.operador == QLatin1String("=") ? QStringLiteral(" IS NULL ")
                                                     : QStringLiteral(" IS NOT NULL "));
    t +=
        EsContiene(f) ? QStringLiteral(" Like ") : QLatin1Char(' ') + f.operador + QLatin1Char(' ');
    return t + ParteValor(f, campos, c1);
}

}  // namespace

bool EsFechaValida(const QString& valor) { return LeeFechaTecleada(valor).isValid(); }

bool EsNumeroValido(const QString& valor) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    return re.match(valor).hasMatch();
}

std::optional<RechazoFiltro> CompruebaFilas(const QVector<CondicionFiltro>& filas,
                                            const QVector<CampoFiltro>& campos) {
    for (int i = 0; i < filas.size(); ++i) {
        // Skipped rows still count towards the line number, which is i + 1 over all rows.
        if (filas[i].sentencia.isEmpty()) continue;
        const QString motivo = MotivoRechazo(filas[i], campos);
        if (!motivo.isEmpty()) return RechazoFiltro{motivo, i + 1};
    }
    return std::nullopt;
}

QString TextoCondicion(const QVector<CondicionFiltro>& filas, const QVector<CampoFiltro>& campos) {
    QString texto;
    for (const CondicionFiltro& f : filas)
        if (!f.sentencia.isEmpty()) texto += TextoFila(f, campos);
    return texto;
}

QString PonSegunTipo(const QString& Valor, const QString& letra) {
    if (letra == QLatin1String("B")) {
        // S, SI, VERDAD and TRUE in any case, or "Sí" exactly as typed, are true. Anything else,
        // including an empty value, is FALSE.
        const QString v = Valor.toUpper();
        const bool verdad = v == QLatin1String("S") || v == QLatin1String("SI") ||
                            v == QLatin1String("VERDAD") || v == QLatin1String("TRUE") ||
                            Valor == QStringLiteral("Sí");
        return verdad ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    // An unknown letter gives empty text. Yes/no has been handled before the emptiness test, so an
    // empty yes/no value is FALSE, not NULL.
    if (letra != QLatin1String("N") && letra != QLatin1String("'") && letra != QLatin1String("D"))
        return QString();
    if (Valor.isEmpty()) return QStringLiteral("NULL");
    if (letra == QLatin1String("N"))
        return EsNumeroValido(Valor) ? Valor.trimmed() : LiteralAccess(Valor);
    if (letra == QLatin1String("D")) return LitFechaSql(Valor);
    return LiteralAccess(Valor);
}

QString LitFechaSql(const QVariant& Fecha) {
    // Date and date-time values skip parsing, and a date-time keeps only its date.
    if (Fecha.typeId() == QMetaType::QDate) return LiteralFormat(TextoDelFecha(Fecha.toDate()));
    if (Fecha.typeId() == QMetaType::QDateTime)
        return LiteralFormat(TextoDelFecha(Fecha.toDateTime().date()));
    const QDate f = LeeFechaTecleada(Fecha.toString());
    // Example: the text "5-3-19" reads as 5 March 2019 and gives
    // Format('05/03/2019','dd/mm/yyyy').
    return f.isValid() ? LiteralFormat(TextoDelFecha(f)) : LiteralAccess(Fecha.toString());
}
