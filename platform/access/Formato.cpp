// Access's Format(): date patterns (dd/mm/yyyy, hh:nn:ss, month and day
// names in Spanish), the named formats, and number patterns built of 0, #,
// "." and ",". Numbers always use "." for decimals, whatever the machine's
// locale, as the rest of the program does.

#include <QDateTime>
#include <QVariant>
#include <cmath>

#include "platform/access/Access.h"
#include "platform/access/Interno.h"

namespace jet {

namespace {

// Indexed by month minus one: "mmm" takes the first three letters of the name ("dic") and "mmmm"
// or longer takes the whole name.
const char* const kMeses[] = {"enero",      "febrero", "marzo",     "abril",
                              "mayo",       "junio",   "julio",     "agosto",
                              "septiembre", "octubre", "noviembre", "diciembre"};
// Monday first, so QDate::dayOfWeek (1 for Monday to 7 for Sunday) minus one indexes it; "ddd"
// takes the first three letters, "mié" for Wednesday.
const char* const kDias[] = {"lunes",   "martes", "miércoles", "jueves",
                             "viernes", "sábado", "domingo"};

// Pads to two digits without cutting: 5 gives "05", 123 stays "123".
QString Dos(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

// Decides whether Formatea treats the pattern as a date: true on the first d, m, y, h, n or s, in
// either case, that is neither inside double quotes nor after a backslash. "#,##0.00" gives false;
// "dd/mm" gives true.
bool EsPatronFecha(const QString& p) {
    bool comillas = false;
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p[i].toLower();
        if (c == QLatin1Char('"')) comillas = !comillas;
        if (comillas) continue;
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y') ||
            c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s'))
            return true;
    }
    return false;
}

// Reads the pattern as runs of one letter, compared without case, and the length of each run picks
// the form: "d" gives 5, "dd" gives 05, "dddd" gives the day's name. Quoted text and
// backslash-escaped characters are copied as written.
QString FormateaFecha(const QDateTime& f, const QString& p) {
    QString out;
    bool trasHora = false;  // "m" right after an hour means minutes
    for (int i = 0; i < p.size();) {
        const QChar c = p[i];
        const QChar l = c.toLower();
        if (c == QLatin1Char('"')) {
            const int fin = p.indexOf(QLatin1Char('"'), i + 1);
            out += p.mid(i + 1, (fin < 0 ? p.size() : fin) - i - 1);
            i = fin < 0 ? p.size() : fin + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            out += p[i + 1];
            i += 2;
            continue;
        }
        // Before noon the pattern's own two letters are copied, keeping their case; from noon on,
        // the case of the first letter picks "PM" or "pm".
        if (p.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += f.time().hour() < 12
                       ? p.mid(i, 2)
                       : (p[i].isUpper() ? QStringLiteral("PM") : QStringLiteral("pm"));
            i += 5;
            continue;
        }
        int n = 1;
        while (i + n < p.size() && p[i + n].toLower() == l) ++n;
        const QDate d = f.date();
        const QTime t = f.time();
        bool minutos = false;
        // One or two m are minutes when they follow an hour or when the next letter is an s:
        // "hh:mm" and "mm:ss" give minutes, while "dd/mm/yyyy" gives the month. Three or more m
        // are always the month.
        if (l == QLatin1Char('m') && n <= 2) {
            int j = i + n;
            while (j < p.size() && !p[j].isLetter()) ++j;
            minutos = trasHora || (j < p.size() && p[j].toLower() == QLatin1Char('s'));
        }
        if (l == QLatin1Char('d')) {
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += Dos(d.day());
            else if (n == 3)
                out += QString::fromUtf8(kDias[d.dayOfWeek() - 1]).left(3);
            else if (n == 4)
                out += QString::fromUtf8(kDias[d.dayOfWeek() - 1]);
            else
                out += d.toString(QStringLiteral("dd/MM/yyyy"));
        } else if (l == QLatin1Char('m') && minutos) {
            out += n == 1 ? QString::number(t.minute()) : Dos(t.minute());
        } else if (l == QLatin1Char('m')) {
            if (n == 1)
                out += QString::number(d.month());
            else if (n == 2)
                out += Dos(d.month());
            else if (n == 3)
                out += QString::fromUtf8(kMeses[d.month() - 1]).left(3);
            else
                out += QString::fromUtf8(kMeses[d.month() - 1]);
        } else if (l == QLatin1Char('y')) {
            // A single y is the day of the year; two or three give the year's last two digits
            // (2018 gives "18"); four or more give the full year.
            if (n == 1)
                out += QString::number(d.dayOfYear());
            else if (n <= 3)
                out += Dos(d.year() % 100);
            else
                out += QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
        } else if (l == QLatin1Char('h')) {
            out += n == 1 ? QString::number(t.hour()) : Dos(t.hour());
        } else if (l == QLatin1Char('n')) {
            out += n == 1 ? QString::number(t.minute()) : Dos(t.minute());
        } else if (l == QLatin1Char('s')) {
            out += n == 1 ? QString::number(t.second()) : Dos(t.second());
        } else {
            // Any other run, separators included, is copied as it stands.
            out += p.mid(i, n);
        }
        // Only letters change the flag, so the ":" in "hh:mm" keeps the hour in force and the m
        // that follows is read as minutes.
        if (c.isLetter()) trasHora = l == QLatin1Char('h');
        i += n;
    }
    return out;
}

// Everything from the first to the last of 0, # . and , is the number's body; text before and
// after it is a literal prefix and suffix, written without their quotes.
QString FormateaNumero(double v, QString p) {
    const int punto = p.indexOf(QLatin1Char(';'));
    if (punto >= 0) {  // "positive;negative": the negative section writes its own sign
        if (v < 0) {
            // The negative section ends at the next ";". When it is empty, the positive section is
            // used and a minus sign is added.
            const QString negativo = p.mid(punto + 1).section(QLatin1Char(';'), 0, 0);
            if (!negativo.isEmpty()) return FormateaNumero(-v, negativo);
        }
        p = p.left(punto);
    }
    int primero = -1, ultimo = -1;
    for (int i = 0; i < p.size(); ++i)
        if (p[i] == QLatin1Char('0') || p[i] == QLatin1Char('#') || p[i] == QLatin1Char('.') ||
            p[i] == QLatin1Char(',')) {
            if (primero < 0) primero = i;
            ultimo = i;
        }
    if (primero < 0) return p;
    QString prefijo = p.left(primero), sufijo = p.mid(ultimo + 1);
    const QString cuerpo = p.mid(primero, ultimo - primero + 1);
    // A % outside the body scales the value: 0.125 with "0.00%" gives "12.50%".
    if ((prefijo + sufijo).contains(QLatin1Char('%'))) v *= 100;
    const int dec = cuerpo.indexOf(QLatin1Char('.'));
    const QString entera = dec < 0 ? cuerpo : cuerpo.left(dec);
    const QString fraccion = dec < 0 ? QString() : cuerpo.mid(dec + 1);
    // Each 0 after the point is a decimal always shown and each # one shown only when it is not
    // zero: "0.0#" gives maxDec 2 and minDec 1, so 2.5 becomes "2.50" and is trimmed to "2.5".
    const int maxDec = fraccion.count(QLatin1Char('0')) + fraccion.count(QLatin1Char('#'));
    const int minDec = fraccion.count(QLatin1Char('0'));
    const int minEnt = entera.count(QLatin1Char('0'));
    const bool miles = entera.contains(QLatin1Char(','));
    // Halves round away from zero, as Format does.
    const double escala = std::pow(10.0, maxDec);
    // The tiny addition lets a scaled value stored just under a half round up.
    const double redondeado = std::round(std::fabs(v) * escala + 1e-9) / escala;
    QString texto = QString::number(redondeado, 'f', maxDec);
    QString ent = texto.section(QLatin1Char('.'), 0, 0), frac = texto.section(QLatin1Char('.'), 1);
    while (frac.size() > minDec && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    // With no 0 before the point, a zero integer part vanishes: 0.5 with "#.##" gives ".5".
    if (ent == QLatin1String("0") && minEnt == 0) ent.clear();
    ent = ent.rightJustified(minEnt, QLatin1Char('0'));
    // Commas go in every three digits from the right: 1234567 becomes "1,234,567".
    if (miles)
        for (int i = ent.size() - 3; i > 0; i -= 3) ent.insert(i, QLatin1Char(','));
    QString out = ent;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    else if (dec >= 0 && minDec == 0 && maxDec > 0)
        out += QString();
    // The sign comes from the original value, but only while the rounded magnitude is not zero:
    // -0.001 with "0.00" gives "0.00", not "-0.00".
    const bool negativo = v < 0 && redondeado != 0;
    prefijo.remove(QLatin1Char('"'));
    sufijo.remove(QLatin1Char('"'));
    return (negativo ? QStringLiteral("-") : QString()) + prefijo + out + sufijo;
}

// Named formats are matched without case; any other text, "general date" included, comes back
// unchanged for Formatea to handle.
QString Nombrado(const QString& p) {
    const QString l = p.toLower();
    if (l == QLatin1String("short date")) return QStringLiteral("dd/mm/yyyy");
    if (l == QLatin1String("medium date")) return QStringLiteral("dd-mmm-yy");
    if (l == QLatin1String("long date")) return QStringLiteral("dddd, d \"de\" mmmm \"de\" yyyy");
    if (l == QLatin1String("short time")) return QStringLiteral("hh:nn");
    if (l == QLatin1String("medium time")) return QStringLiteral("hh:nn AM/PM");
    if (l == QLatin1String("long time")) return QStringLiteral("hh:nn:ss");
    if (l == QLatin1String("fixed")) return QStringLiteral("0.00");
    if (l == QLatin1String("standard")) return QStringLiteral("#,##0.00");
    if (l == QLatin1String("percent")) return QStringLiteral("0.00%");
    return p;
}

// A whole double below 1e15 is printed without decimals (3.0 gives "3"); any other double gets up
// to 15 significant digits.
QString TextoGeneral(const QVariant& v) {
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qlonglong(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

}  // namespace

// A null value gives empty text and an empty pattern gives the general text. A date pattern
// formats the value as a date; otherwise the value is formatted as a number.
QString Formatea(const QVariant& valor, const QString& patronDado) {
    if (valor.isNull() || !valor.isValid()) return QString();
    const QString patron = Nombrado(patronDado);
    if (patron.isEmpty()) return TextoGeneral(valor);
    const bool esNumero =
        valor.metaType().id() == QMetaType::LongLong || valor.metaType().id() == QMetaType::Double;
    if (patron.compare(QLatin1String("general date"), Qt::CaseInsensitive) == 0) {
        const QDateTime f = LeeFecha(valor.toString());
        if (!f.isValid()) return TextoGeneral(valor);
        return FormateaFecha(f, f.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                        : QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    if (EsPatronFecha(patron)) {
        QDateTime f;
        if (esNumero) {
            const double serie = valor.toDouble();
            // A number is read as a date serial: whole days counted from 1899-12-30, and the
            // fraction as part of a day in seconds, so 1.5 is 1899-12-31 12:00:00.
            f = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                    .addDays(qint64(std::floor(serie)))
                    .addSecs(qint64(std::llround((serie - std::floor(serie)) * 86400.0)));
        } else {
            f = LeeFecha(valor.toString());
        }
        if (!f.isValid()) return TextoGeneral(valor);
        return FormateaFecha(f, patron);
    }
    // Text that converts to a number is formatted as one; anything else comes back as general
    // text.
    bool ok = esNumero;
    double d = valor.toDouble(&ok);
    if (!ok) return TextoGeneral(valor);
    return FormateaNumero(d, patron);
}

}  // namespace jet
