#include "core/TraduceSQL.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "core/Genericas.h"

// The rules find their patterns by position in the text, with no grammar.
// Quoted data is kept out of their reach: the inside of every literal is
// masked with a neutral character of the same length before the rules run and
// put back afterwards, so a product text holding "&", "ntext" or " TOP "
// reaches the shop as it was written.

namespace {

constexpr QChar kMascara(0xE000);  // private use: no keyword, blank, bracket or "&"

bool EsComilla(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"'); }

// Upper case character by character, so positions match the original text
// ("ß" would otherwise grow into "SS").
QString Mayusculas(const QString& s) {
    QString u = s;
    for (QChar& c : u) c = c.toUpper();
    return u;
}

// Every case-insensitive occurrence of `buscado` (given in upper case)
// replaced, left to right.
void ReemplazaTodo(QString& s, const QString& buscado, const QString& nuevo) {
    int desde = 0;
    for (;;) {
        const int p = Mayusculas(s).indexOf(buscado, desde);
        if (p < 0) return;
        s.replace(p, buscado.size(), nuevo);
        desde = p + nuevo.size();
    }
}

int PrimerNoBlanco(const QString& s, int desde) {
    while (desde < s.size() && s[desde] == QLatin1Char(' ')) ++desde;
    return desde < s.size() ? desde : -1;
}

QString QuitaBlancos(const QString& s) {
    int a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' ')) ++a;
    while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

// LEN followed by "(" becomes CHAR_LENGTH; nothing within the ten characters
// after an examined LEN is looked at again.
void ReglaLongitud(QString& s) {
    int p = Mayusculas(s).indexOf(QLatin1String("LEN"));
    while (p >= 0) {
        const int q = PrimerNoBlanco(s, p + 3);
        if (q >= 0 && s[q] == QLatin1Char('(')) s.replace(p, 3, QStringLiteral(" CHAR_LENGTH"));
        const int desde = p + 11;
        p = desde < s.size() ? Mayusculas(s).indexOf(QLatin1String("LEN"), desde) : -1;
    }
}

// x LIKE 'a' & '%'  ->  x LIKE CONCAT( 'a','%'): the first LIKE only.
void ReglaLike(QString& s) {
    const int p = Mayusculas(s).indexOf(QLatin1String("LIKE"));
    if (p < 0 || !s.contains(QLatin1String("'%'"))) return;
    const int b = s.indexOf(QLatin1Char(' '), p + 5);
    if (b < 0) return;
    const QString r = QuitaBlancos(s.mid(b));
    if (!r.startsWith(QLatin1String("& '%'"))) return;
    s = s.left(p + 5) + QStringLiteral("CONCAT(") + s.mid(p + 4, b - (p + 4)) +
        QStringLiteral(",'%')") + r.mid(5);
}

// " TOP n" leaves its place and ends the statement as " LIMIT  n".
void ReglaTop(QString& s) {
    const int t = Mayusculas(s).indexOf(QLatin1String(" TOP "));
    if (t < 0) return;
    const int c = s.indexOf(QLatin1Char(' '), t + 1);
    if (c < 0) return;
    const int e = s.indexOf(QLatin1Char(' '), c + 2);
    if (e < 0) return;
    s = s.left(t) + s.mid(e) + QStringLiteral(" LIMIT ") + s.mid(c, e - c);
}

// CSTR(x) -> CAST(x AS CHAR); the first ")" ends the argument.
void ReglaCstr(QString& s) {
    int p = Mayusculas(s).indexOf(QLatin1String("CSTR"));
    while (p >= 0) {
        const int abre = PrimerNoBlanco(s, p + 4);
        if (abre >= 0 && s[abre] == QLatin1Char('(')) {
            const int cierra = s.indexOf(QLatin1Char(')'), abre + 1);
            if (cierra >= 0) {
                s = s.left(p) + QStringLiteral(" CAST(") + s.mid(abre + 1, cierra - abre - 1) +
                    QStringLiteral(" AS CHAR)") + s.mid(cierra + 1);
            }
        }
        const int desde = p + 5;
        p = desde < s.size() ? Mayusculas(s).indexOf(QLatin1String("CSTR"), desde) : -1;
    }
}

// The "&" conversion on text whose literals are already out of reach.
void ConcatSinLiterales(QString& s) {
    for (;;) {
        const int a = s.indexOf(QLatin1Char('&'));
        if (a < 0) return;
        int o = a > 0 ? s.lastIndexOf(QLatin1Char('('), a - 1) : -1;
        if (o < 0) o = s.indexOf(QLatin1Char('('));
        int adelante = -1;
        for (int i = a + 1; i < s.size(); ++i) {
            if (s[i] == QLatin1Char('(') || s[i] == QLatin1Char(')')) {
                adelante = i;
                break;
            }
        }
        if (adelante < 0) return;
        if (s[adelante] == QLatin1Char(')')) {
            if (o < 0 || o > a) return;
            QString grupo = s.mid(o, adelante - o + 1);
            grupo.replace(QLatin1Char('&'), QLatin1Char(','));
            s = s.left(o) + QStringLiteral(" CONCAT") + grupo + s.mid(adelante + 1);
            continue;
        }
        int atras = -1;
        for (int i = a - 1; i >= 0; --i) {
            if (s[i] == QLatin1Char('(') || s[i] == QLatin1Char(')')) {
                atras = i;
                break;
            }
        }
        if (atras < 0) return;
        if (s[atras] == QLatin1Char(')')) {
            s[a] = QLatin1Char(',');
        } else {
            s.insert(o, QStringLiteral(" CONCAT"));
            s[s.indexOf(QLatin1Char('&'))] = QLatin1Char(',');
        }
    }
}

void AplicaReglas(QString& s) {
    ReemplazaTodo(s, QStringLiteral("NTEXT"), QStringLiteral("LONGTEXT"));
    ReglaLongitud(s);
    ReglaLike(s);
    ReglaTop(s);
    ReemplazaTodo(s, QStringLiteral("IIF"), QStringLiteral("IF"));
    ReemplazaTodo(s, QStringLiteral("INT("), QStringLiteral("FLOOR("));
    ReglaCstr(s);
    ConcatSinLiterales(s);
}

// Runs `reglas` on the text with the inside of its literals masked. "%" is
// left visible, so a '%' literal still reads as one for the LIKE rule.
QString ConLiteralesOcultos(const QString& sql, const std::function<void(QString&)>& reglas) {
    const QVector<SpanLiteral> spans = LiteralesDe(sql, DialectoSQL::MySQL);
    if (spans.isEmpty()) {
        QString s = sql;
        reglas(s);
        return s;
    }
    QString oculto = sql;
    QStringList originales, ocultos;
    for (const SpanLiteral& sp : spans) {
        const int finContenido = sp.cerrado ? sp.fin - 1 : sp.fin;
        for (int i = sp.inicio + 1; i < finContenido; ++i) {
            if (sql[i] != QLatin1Char('%')) oculto[i] = kMascara;
        }
        originales << sql.mid(sp.inicio, sp.fin - sp.inicio);
        ocultos << oculto.mid(sp.inicio, sp.fin - sp.inicio);
    }
    QString s = oculto;
    reglas(s);

    // The rules move literals but never split or reorder them: put each one
    // back where its masked copy now stands.
    const QVector<SpanLiteral> nuevos = LiteralesDe(s, DialectoSQL::MySQL);
    bool coincide = nuevos.size() == spans.size();
    for (int k = 0; coincide && k < nuevos.size(); ++k)
        coincide = s.mid(nuevos[k].inicio, ocultos[k].size()) == ocultos[k];
    if (!coincide) {
        // Only an unclosed literal can get here; translate as plain text.
        s = sql;
        reglas(s);
        return s;
    }
    for (int k = nuevos.size() - 1; k >= 0; --k)
        s.replace(nuevos[k].inicio, ocultos[k].size(), originales[k]);
    return s;
}

QString FormatoFecha(const QDate& d, bool mysql) {
    return d.toString(mysql ? QStringLiteral("yyyy/MM/dd") : QStringLiteral("dd/MM/yyyy"));
}

// A value read as a date the way the regional settings read it (day first).
QDate LeeFecha(const QVariant& valor) {
    if (valor.isNull()) return {};
    switch (valor.typeId()) {
        case QMetaType::QDate:
            return valor.toDate();
        case QMetaType::QDateTime:
            return valor.toDateTime().date();
        default:
            break;
    }
    if (valor.typeId() == QMetaType::QString) {
        const QString t = valor.toString().trimmed();
        const QString fecha = t.section(QLatin1Char(' '), 0, 0);
        for (const char* formato :
             {"d/M/yyyy", "d-M-yyyy", "d.M.yyyy", "yyyy-M-d", "yyyy/M/d", "d/M/yy"}) {
            QDate d = QDate::fromString(fecha, QLatin1String(formato));
            if (d.isValid()) {
                if (QLatin1String(formato).endsWith(QLatin1String("/yy")) && d.year() < 1930)
                    d = d.addYears(100);  // two-digit years from 1930 to 2029
                return d;
            }
        }
        return {};
    }
    bool ok = false;
    const double dias = valor.toDouble(&ok);
    if (ok && valor.typeId() != QMetaType::Bool)
        return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(dias)));
    return {};
}

}  // namespace

QVector<SpanLiteral> CitasDe(const QString& sql, DialectoSQL dialecto) {
    const bool mysql = dialecto == DialectoSQL::MySQL;
    const QChar abreNombre = mysql ? QLatin1Char('`') : QLatin1Char('[');
    const QChar cierraNombre = mysql ? QLatin1Char('`') : QLatin1Char(']');
    QVector<SpanLiteral> spans;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const bool esNombre = sql[i] == abreNombre;
        if (!esNombre && !EsComilla(sql[i])) {
            ++i;
            continue;
        }
        const QChar cierre = esNombre ? cierraNombre : sql[i];
        // A backslash escapes inside a MySQL text only; a doubled quote stays
        // inside a text.
        const bool barraEscapa = mysql && !esNombre;
        SpanLiteral sp;
        sp.inicio = i++;
        sp.cerrado = false;
        sp.nombre = esNombre;
        while (i < n) {
            if (barraEscapa && sql[i] == QLatin1Char('\\')) {
                i += 2;
                continue;
            }
            if (sql[i] == cierre) {
                if (!esNombre && i + 1 < n && sql[i + 1] == cierre) {
                    i += 2;
                    continue;
                }
                ++i;
                sp.cerrado = true;
                break;
            }
            ++i;
        }
        sp.fin = std::min(i, n);
        spans.append(sp);
        i = sp.fin;
    }
    return spans;
}

QVector<SpanLiteral> LiteralesDe(const QString& sql, DialectoSQL dialecto) {
    QVector<SpanLiteral> literales;
    for (const SpanLiteral& sp : CitasDe(sql, dialecto))
        if (!sp.nombre) literales.append(sp);
    return literales;
}

QString FueraDeLiterales(const QString& sql, const std::function<QString(const QString&)>& regla,
                         DialectoSQL dialecto) {
    QString out;
    int desde = 0;
    for (const SpanLiteral& sp : LiteralesDe(sql, dialecto)) {
        out += regla(sql.mid(desde, sp.inicio - desde));
        out += sql.mid(sp.inicio, sp.fin - sp.inicio);
        desde = sp.fin;
    }
    out += regla(sql.mid(desde));
    return out;
}

QString TraduceSQLPara(const QString& sql, const QString& dialecto) {
    if (dialecto != QLatin1String("MYSQL")) return sql;
    return ConLiteralesOcultos(sql, AplicaReglas);
}

QString TraduceSQL(const QString& sql) { return TraduceSQLPara(sql, gTipoBD); }

QString& ConvierteConcat(QString& texto) {
    texto = ConLiteralesOcultos(texto, ConcatSinLiterales);
    return texto;
}

QString FechaSQLPara(const QVariant& valor, const QString& dialecto) {
    if (dialecto == QLatin1String("MYSQL")) {
        // Empty reads as the first day of the date scale; Null and text that
        // is no date have no date to give, and must not become a wrong one.
        QDate d = valor.isValid() ? LeeFecha(valor) : QDate(1899, 12, 30);
        if (!d.isValid()) return QStringLiteral("NULL");
        return QStringLiteral("CAST('") + FormatoFecha(d, true) + QStringLiteral("' AS DATE)");
    }
    const QString patron = QStringLiteral(",'dd/mm/yyyy')");
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime) {
        const QDate d = LeeFecha(valor);
        if (d.isValid() && !valor.isNull())
            return QStringLiteral("Format('") + FormatoFecha(d, false) + QLatin1Char('\'') + patron;
    }
    return QStringLiteral("Format(") + LiteralAccess(TextoValor(valor)) + patron;
}

QString FechaSQL(const QVariant& valor) { return FechaSQLPara(valor, gTipoBD); }
