// The Access functions the ERP's statements and parameters call, registered
// on a SQLite handle, with the collations VEK_JET and VEK_FECHA and a LIKE
// that follows Jet's rules.

#include <sqlite3.h>

#include <QDateTime>
#include <QVariant>
#include <cmath>
#include <optional>

#include "platform/access/Access.h"
#include "platform/access/Interno.h"

namespace jet {

namespace {

// --- argument and result helpers ---

bool Nulo(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// Reads the text before its byte count, so the count is that of the UTF-8 form. A Null argument
// gives an empty string.
QString Texto(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

// Maps SQLite's storage class onto a QVariant for Formatea. Integers become qlonglong and reals
// become double; text and blobs both go through Texto.
QVariant Variante(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QVariant(Texto(v));
    }
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, because the QByteArray is destroyed when this
// returns.
void Devuelve(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Whole values go back as integers so they compare and print as integers: 3.0 gives 3, while 3.5,
// infinities and NaN stay real. The 9.2e18 bound keeps the cast inside the int64 range.
void DevuelveNumero(sqlite3_context* ctx, double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// Val(): the leading number of a text, blanks ignored; 0 when there is none.
double LeeVal(const QString& s) {
    // Blanks and tabs are dropped anywhere in the text, not only at its start: " 1 2.5e3x" becomes
    // "12.5e3x" before the scan.
    QString limpio;
    for (QChar c : s)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) limpio += c;
    // i marks how far the text still reads as a number: an optional sign, digits, an optional
    // fraction and then an exponent.
    int i = 0;
    if (i < limpio.size() && (limpio[i] == QLatin1Char('-') || limpio[i] == QLatin1Char('+'))) ++i;
    while (i < limpio.size() && limpio[i].isDigit()) ++i;
    if (i < limpio.size() && limpio[i] == QLatin1Char('.')) {
        ++i;
        while (i < limpio.size() && limpio[i].isDigit()) ++i;
    }
    // An exponent counts only when digits follow the e and its sign. "3ex" stops at index 1 and
    // gives 3, while "12.5e3x" reads through the 3 and gives 12500.
    if (i < limpio.size() && (limpio[i] == QLatin1Char('e') || limpio[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < limpio.size() && (limpio[j] == QLatin1Char('-') || limpio[j] == QLatin1Char('+')))
            ++j;
        if (j < limpio.size() && limpio[j].isDigit()) {
            while (j < limpio.size() && limpio[j].isDigit()) ++j;
            i = j;
        }
    }
    // Only the accepted prefix is converted. "-.5" gives -0.5, and a text with no leading digits
    // gives 0.
    return limpio.left(i).toDouble();
}

// A number from an argument, as Jet coerces text: "12,5" is not a number.
bool Numero(sqlite3_value* v, double& d) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            d = sqlite3_value_double(v);
            return true;
        case SQLITE_TEXT: {
            bool ok = false;
            d = Texto(v).trimmed().toDouble(&ok);
            return ok;
        }
        default:
            return false;
    }
}

// Whole values below 1e15 print without a decimal point (2.0 gives "2"); anything else uses 15
// significant digits, so 0.1 stays "0.1" rather than showing binary noise.
QString TextoNumero(double d) {
    if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qlonglong(d));
    return QString::number(d, 'g', 15);
}

// A serial number counts days from 1899-12-30, and its fraction is the time of day. For example,
// 2.25 gives 1900-01-01 06:00, because floor is 2 days and 0.25*86400 is 21600 s. For -1.5, floor
// is -2 and the fraction +0.5, giving 1899-12-28 12:00.
QDateTime DesdeSerie(double serie) {
    const QDateTime cero(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 dias = qint64(std::floor(serie));
    const qint64 segundos = qint64(std::llround((serie - std::floor(serie)) * 86400.0));
    return cero.addDays(dias).addSecs(segundos);
}

// Numbers are read as serials and text through LeeFecha. Any other type, Null included, gives an
// invalid date, which callers treat as a type error.
QDateTime Fecha(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return DesdeSerie(sqlite3_value_double(v));
        case SQLITE_TEXT:
            return LeeFecha(Texto(v));
        default:
            return QDateTime();
    }
}

// sqlite3_result_error copies the message, so the temporary byte array may go away.
void Error(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

// The number an argument holds, or none once the call's result is the type
// error every conversion gives for a value that is not a number.
std::optional<double> NumeroArgumento(sqlite3_context* ctx, sqlite3_value* v) {
    double d;
    // On failure the error is already set in ctx, so callers only return.
    if (Numero(v, d)) return d;
    Error(ctx, QStringLiteral("No coinciden los tipos: \"%1\" no es un número.").arg(Texto(v)));
    return std::nullopt;
}

// The date an argument holds, or an invalid one once the call's result is the
// type error for a value that is not a date.
QDateTime FechaArgumento(sqlite3_context* ctx, sqlite3_value* v) {
    // Callers filter out Null first; otherwise a Null would be reported as a bad date.
    const QDateTime f = Fecha(v);
    if (!f.isValid())
        Error(ctx, QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha.").arg(Texto(v)));
    return f;
}

// Gives every scalar the signature sqlite3_create_function_v2 expects. argc and argv may go unused
// in zero-argument functions.
#define FUNCION(nombre)                                          \
    void nombre(sqlite3_context* ctx, [[maybe_unused]] int argc, \
                [[maybe_unused]] sqlite3_value** argv)
// Returns from the enclosing function, so it relies on the names ctx and argv from FUNCION.
#define SI_NULO_DEVUELVE_NULO(i)  \
    if (Nulo(argv[i])) {          \
        sqlite3_result_null(ctx); \
        return;                   \
    }

FUNCION(FnUcase) {
    SI_NULO_DEVUELVE_NULO(0);
    Devuelve(ctx, Texto(argv[0]).toUpper());
}

FUNCION(FnLcase) {
    SI_NULO_DEVUELVE_NULO(0);
    Devuelve(ctx, Texto(argv[0]).toLower());
}

// An example: Mid("abcdef", 3, 2) takes s.mid(2, 2), which is "cd". A start past the end is
// clamped to the length and yields empty text.
FUNCION(FnMid) {
    SI_NULO_DEVUELVE_NULO(0);
    // A Null start or length gives Null, as for the text itself: never the
    // start-out-of-range error nor the whole rest of the text.
    SI_NULO_DEVUELVE_NULO(1);
    if (argc > 2) SI_NULO_DEVUELVE_NULO(2);
    const QString s = Texto(argv[0]);
    // A real start is truncated by sqlite3_value_int64, so 2.9 acts as 2.
    const qlonglong inicio = sqlite3_value_int64(argv[1]);
    if (inicio < 1) return Error(ctx, QStringLiteral("MID: el inicio debe ser 1 o mayor."));
    const qlonglong largo = argc > 2 ? sqlite3_value_int64(argv[2]) : s.size();
    if (largo < 0) return Error(ctx, QStringLiteral("MID: la longitud no puede ser negativa."));
    // Both values are clamped to the text's size before the int casts, so huge int64 arguments
    // cannot wrap into negative ints.
    Devuelve(ctx, s.mid(int(std::min<qlonglong>(inicio - 1, s.size())),
                        int(std::min<qlonglong>(largo, s.size()))));
}

FUNCION(FnLeft) {
    SI_NULO_DEVUELVE_NULO(0);
    SI_NULO_DEVUELVE_NULO(1);
    const qlonglong n = sqlite3_value_int64(argv[1]);
    if (n < 0) return Error(ctx, QStringLiteral("LEFT: la longitud no puede ser negativa."));
    // The length is capped at INT_MAX so the cast to int cannot turn a large count negative;
    // left() then returns the whole text.
    Devuelve(ctx, Texto(argv[0]).left(int(std::min<qlonglong>(n, INT_MAX))));
}

FUNCION(FnRight) {
    SI_NULO_DEVUELVE_NULO(0);
    SI_NULO_DEVUELVE_NULO(1);
    const qlonglong n = sqlite3_value_int64(argv[1]);
    if (n < 0) return Error(ctx, QStringLiteral("RIGHT: la longitud no puede ser negativa."));
    Devuelve(ctx, Texto(argv[0]).right(int(std::min<qlonglong>(n, INT_MAX))));
}

// QString::size counts UTF-16 units, so a character outside the Basic Multilingual Plane counts as
// 2.
FUNCION(FnLen) {
    SI_NULO_DEVUELVE_NULO(0);
    sqlite3_result_int64(ctx, Texto(argv[0]).size());
}

// The first argument is returned unchanged, whatever its type. With a Null and no second argument
// the result is empty text; a Null second argument is returned as Null.
FUNCION(FnNz) {
    if (!Nulo(argv[0])) return sqlite3_result_value(ctx, argv[0]);
    if (argc > 1) return sqlite3_result_value(ctx, argv[1]);
    sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

FUNCION(FnVal) {
    SI_NULO_DEVUELVE_NULO(0);
    // Integers and reals already are numbers and pass through unchanged; only text is scanned, so
    // Val("12abc") gives the integer 12.
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(ctx, argv[0]);
    DevuelveNumero(ctx, LeeVal(Texto(argv[0])));
}

// Integers print in plain decimal and reals through TextoNumero; text, and blobs read as text, are
// returned as they stand.
FUNCION(FnCstr) {
    SI_NULO_DEVUELVE_NULO(0);
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER:
            Devuelve(ctx, QString::number(sqlite3_value_int64(argv[0])));
            return;
        case SQLITE_FLOAT:
            Devuelve(ctx, TextoNumero(sqlite3_value_double(argv[0])));
            return;
        default:
            Devuelve(ctx, Texto(argv[0]));
    }
}

// CLng/CInt round halves to even, as VBA does.
FUNCION(FnClng) {
    // CINT shares this body, so its result is bounded only by the 64-bit range.
    SI_NULO_DEVUELVE_NULO(0);
    const std::optional<double> d = NumeroArgumento(ctx, argv[0]);
    if (!d) return;
    // Past the 64-bit range the cast is undefined: Jet answers such a value
    // with an overflow.
    const double r = std::nearbyint(*d);
    // Written as a negated range test so that NaN, which fails every comparison, also reaches the
    // overflow error; 2^63 itself is excluded.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return Error(
            ctx,
            QStringLiteral("Desbordamiento: %1 no cabe en un número entero.").arg(Texto(argv[0])));
    sqlite3_result_int64(ctx, sqlite3_int64(r));
}

FUNCION(FnCdbl) {
    SI_NULO_DEVUELVE_NULO(0);
    const std::optional<double> d = NumeroArgumento(ctx, argv[0]);
    if (!d) return;
    sqlite3_result_double(ctx, *d);
}

FUNCION(FnCbool) {
    SI_NULO_DEVUELVE_NULO(0);
    double d;
    // Anything Numero accepts, such as the text "1", is a number first. Only then are the words
    // true and false tried, ignoring case and surrounding blanks.
    if (!Numero(argv[0], d)) {
        const QString t = Texto(argv[0]).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            d = -1;
        else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            d = 0;
        else
            return Error(
                ctx, QStringLiteral("No coinciden los tipos: \"%1\" no es un valor sí/no.").arg(t));
    }
    // Jet's True is -1, so any non-zero number gives -1 and zero gives 0.
    sqlite3_result_int(ctx, d != 0 ? -1 : 0);
}

FUNCION(FnCdate) {
    SI_NULO_DEVUELVE_NULO(0);
    const QDateTime f = FechaArgumento(ctx, argv[0]);
    if (!f.isValid()) return;
    // The date goes back as text in TextoFecha's form, not as a serial number.
    Devuelve(ctx, TextoFecha(f));
}

FUNCION(FnInt) {
    SI_NULO_DEVUELVE_NULO(0);
    const std::optional<double> d = NumeroArgumento(ctx, argv[0]);
    if (!d) return;
    // floor rounds toward minus infinity: Int(-2.5) is -3, whereas Fix below truncates it to -2.
    DevuelveNumero(ctx, std::floor(*d));
}

FUNCION(FnFix) {
    SI_NULO_DEVUELVE_NULO(0);
    const std::optional<double> d = NumeroArgumento(ctx, argv[0]);
    if (!d) return;
    DevuelveNumero(ctx, std::trunc(*d));
}

FUNCION(FnCeiling) {
    SI_NULO_DEVUELVE_NULO(0);
    const std::optional<double> d = NumeroArgumento(ctx, argv[0]);
    if (!d) return;
    DevuelveNumero(ctx, std::ceil(*d));
}

// Both operands are taken as int64, so reals are truncated first and Mod(7.9, 2) is 1. C++ % keeps
// the dividend's sign, so -7 Mod 3 is -1.
FUNCION(FnMod) {
    SI_NULO_DEVUELVE_NULO(0);
    SI_NULO_DEVUELVE_NULO(1);
    const qlonglong b = sqlite3_value_int64(argv[1]);
    if (b == 0) return Error(ctx, QStringLiteral("División por cero."));
    sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) % b);
}

FUNCION(FnFormat) {
    SI_NULO_DEVUELVE_NULO(0);
    // A missing or Null pattern passes an empty pattern to Formatea.
    Devuelve(ctx,
             Formatea(Variante(argv[0]), argc > 1 && !Nulo(argv[1]) ? Texto(argv[1]) : QString()));
}

// Milliseconds are removed so that the text carries whole seconds.
FUNCION(FnNow) {
    Devuelve(ctx, TextoFecha(QDateTime(QDate::currentDate(), QTime::currentTime().addMSecs(
                                                                 -QTime::currentTime().msec()))));
}

// Midnight of today, in the same text form as Now.
FUNCION(FnDate) { Devuelve(ctx, TextoFecha(QDate::currentDate().startOfDay())); }

FUNCION(FnTime) {
    const QTime t = QTime::currentTime();
    Devuelve(ctx, t.toString(QStringLiteral("hh:mm:ss")));
}

// The part is a template argument, so one body serves each date-part function in the registration
// table.
template <int (*Parte)(const QDateTime&)>
FUNCION(FnParte) {
    SI_NULO_DEVUELVE_NULO(0);
    const QDateTime f = FechaArgumento(ctx, argv[0]);
    if (!f.isValid()) return;
    sqlite3_result_int(ctx, Parte(f));
}

int Anio(const QDateTime& f) { return f.date().year(); }
int Mes(const QDateTime& f) { return f.date().month(); }
int Dia(const QDateTime& f) { return f.date().day(); }
int Hora(const QDateTime& f) { return f.time().hour(); }
int Minuto(const QDateTime& f) { return f.time().minute(); }
int Segundo(const QDateTime& f) { return f.time().second(); }
// Qt numbers Monday 1 to Sunday 7; % 7 + 1 maps Sunday to 1, Monday to 2 and Saturday to 7.
int DiaSemana(const QDateTime& f) { return f.date().dayOfWeek() % 7 + 1; }  // Sunday is 1

FUNCION(FnDateSerial) {
    for (int i = 0; i < 3; ++i) SI_NULO_DEVUELVE_NULO(i);
    // Out-of-range months and days roll over, as DateSerial does.
    QDate f(int(sqlite3_value_int64(argv[0])), 1, 1);
    // The month and day offsets both count from January 1. DateSerial(2024, 14, 0) gives
    // 2024-01-01 + 13 months = 2025-02-01, then -1 day = 2025-01-31.
    f = f.addMonths(int(sqlite3_value_int64(argv[1])) - 1)
            .addDays(sqlite3_value_int64(argv[2]) - 1);
    // A year that QDate cannot represent leaves the date invalid through both additions and ends
    // here.
    if (!f.isValid()) return Error(ctx, QStringLiteral("DateSerial: fecha no válida."));
    Devuelve(ctx, TextoFecha(f.startOfDay()));
}

FUNCION(FnDateAdd) {
    for (int i = 0; i < 3; ++i) SI_NULO_DEVUELVE_NULO(i);
    // Intervals are matched in lower case, so "YYYY" and "yyyy" are one. "y" (day of year) and "w"
    // (weekday) add days, like "d".
    const QString intervalo = Texto(argv[0]).toLower();
    const qlonglong n = sqlite3_value_int64(argv[1]);
    QDateTime f = Fecha(argv[2]);
    if (!f.isValid())
        return Error(ctx, QStringLiteral("DateAdd: \"%1\" no es una fecha.").arg(Texto(argv[2])));
    if (intervalo == QLatin1String("yyyy"))
        f = f.addYears(int(n));
    else if (intervalo == QLatin1String("q"))
        f = f.addMonths(int(n * 3));
    else if (intervalo == QLatin1String("m"))
        f = f.addMonths(int(n));
    else if (intervalo == QLatin1String("d") || intervalo == QLatin1String("y") ||
             intervalo == QLatin1String("w"))
        f = f.addDays(n);
    else if (intervalo == QLatin1String("ww"))
        f = f.addDays(n * 7);
    else if (intervalo == QLatin1String("h"))
        f = f.addSecs(n * 3600);
    else if (intervalo == QLatin1String("n"))
        f = f.addSecs(n * 60);
    else if (intervalo == QLatin1String("s"))
        f = f.addSecs(n);
    else
        return Error(ctx, QStringLiteral("DateAdd: intervalo \"%1\" no válido.").arg(intervalo));
    Devuelve(ctx, TextoFecha(f));
}

// yyyy, q and m count the boundaries crossed rather than whole periods: from 2023-12-31 to
// 2024-01-01 each gives 1. Day intervals compare dates only and ignore the time.
FUNCION(FnDateDiff) {
    for (int i = 0; i < 3; ++i) SI_NULO_DEVUELVE_NULO(i);
    const QString intervalo = Texto(argv[0]).toLower();
    const QDateTime a = Fecha(argv[1]), b = Fecha(argv[2]);
    if (!a.isValid() || !b.isValid())
        return Error(ctx, QStringLiteral("DateDiff: fecha no válida."));
    qlonglong r;
    if (intervalo == QLatin1String("yyyy"))
        r = b.date().year() - a.date().year();
    else if (intervalo == QLatin1String("q"))
        r = (b.date().year() * 4 + (b.date().month() - 1) / 3) -
            (a.date().year() * 4 + (a.date().month() - 1) / 3);
    else if (intervalo == QLatin1String("m"))
        r = (b.date().year() * 12 + b.date().month()) - (a.date().year() * 12 + a.date().month());
    else if (intervalo == QLatin1String("d") || intervalo == QLatin1String("y"))
        r = a.date().daysTo(b.date());
    else if (intervalo == QLatin1String("w") || intervalo == QLatin1String("ww"))
        r = a.date().daysTo(b.date()) / 7;
    else if (intervalo == QLatin1String("h"))
        r = a.secsTo(b) / 3600;
    else if (intervalo == QLatin1String("n"))
        r = a.secsTo(b) / 60;
    else if (intervalo == QLatin1String("s"))
        r = a.secsTo(b);
    else
        return Error(ctx, QStringLiteral("DateDiff: intervalo \"%1\" no válido.").arg(intervalo));
    sqlite3_result_int64(ctx, r);
}

// Jet's "&": a Null operand counts as empty text, and only Null & Null is
// Null. The rewrite turns a chain "a & b & c" into one call with every operand.
FUNCION(FnConcatena) {
    // alguno records whether any operand was not Null, which separates an empty result from a Null
    // one.
    QString s;
    bool alguno = false;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
            case SQLITE_NULL:
                continue;
            case SQLITE_INTEGER:
                s += QString::number(sqlite3_value_int64(argv[i]));
                break;
            case SQLITE_FLOAT:
                // Reals use TextoNumero, so 2.0 concatenates as "2". Null & 5 & "a" gives "5a".
                s += TextoNumero(sqlite3_value_double(argv[i]));
                break;
            default:
                s += Texto(argv[i]);
        }
        alguno = true;
    }
    if (!alguno) return sqlite3_result_null(ctx);
    Devuelve(ctx, s);
}

// Jet's True is -1.
FUNCION(FnIsNull) { sqlite3_result_int(ctx, Nulo(argv[0]) ? -1 : 0); }

// InStr([inicio,] texto, buscado): 1-based, 0 when absent, ignoring case.
FUNCION(FnInstr) {
    // With three arguments the first is the start, so the text and the sought string shift one
    // place right.
    const int base = argc == 3 ? 1 : 0;
    for (int i = 0; i < argc; ++i) SI_NULO_DEVUELVE_NULO(i);
    const qlonglong inicio = base ? sqlite3_value_int64(argv[0]) : 1;
    if (inicio < 1) return Error(ctx, QStringLiteral("InStr: el inicio debe ser 1 o mayor."));
    const QString texto = Texto(argv[base]), buscado = Texto(argv[base + 1]);
    // A start beyond the end plus one gives 0 rather than an error. indexOf's -1 for "not found"
    // becomes 0 after the +1; for example, InStr(3, "abcabc", "b") searches from index 2, finds
    // index 4 and returns 5.
    if (inicio > texto.size() + 1) return sqlite3_result_int(ctx, 0);
    sqlite3_result_int64(ctx, texto.indexOf(buscado, int(inicio - 1), Qt::CaseInsensitive) + 1);
}

FUNCION(FnString) {
    SI_NULO_DEVUELVE_NULO(0);
    SI_NULO_DEVUELVE_NULO(1);
    const qlonglong n = sqlite3_value_int64(argv[0]);
    // The count is limited to 0 to 1,000,000 characters before the int cast.
    if (n < 0 || n > 1000000) return Error(ctx, QStringLiteral("String: longitud no válida."));
    QChar c;
    // An integer second argument is taken as a character code; text contributes its first
    // character, so String(3, "xy") gives "xxx".
    if (sqlite3_value_type(argv[1]) == SQLITE_INTEGER)
        c = QChar(char16_t(sqlite3_value_int(argv[1])));
    else {
        const QString t = Texto(argv[1]);
        if (t.isEmpty()) return Error(ctx, QStringLiteral("String: falta el carácter."));
        c = t[0];
    }
    Devuelve(ctx, QString(int(n), c));
}

FUNCION(FnSpace) {
    SI_NULO_DEVUELVE_NULO(0);
    const qlonglong n = sqlite3_value_int64(argv[0]);
    if (n < 0 || n > 1000000) return Error(ctx, QStringLiteral("Space: longitud no válida."));
    Devuelve(ctx, QString(int(n), QLatin1Char(' ')));
}

// like(pattern, text): what SQLite calls for "text LIKE pattern".
// The pattern, a constant of the statement, is read once and kept by SQLite
// for the following rows; the text is matched in place.
FUNCION(FnLike) {
    // SQLite passes the pattern first and the text second.
    if (Nulo(argv[0]) || Nulo(argv[1])) return sqlite3_result_null(ctx);
    const char* texto = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int bytes = sqlite3_value_bytes(argv[1]);
    // Slot 0 holds the PatronJet parsed on an earlier row of the same statement. The text is
    // matched in its UTF-8 bytes without building a QString.
    if (const auto* leido = static_cast<const PatronJet*>(sqlite3_get_auxdata(ctx, 0)))
        return sqlite3_result_int(ctx, leido->CasaUtf8(texto, bytes) ? 1 : 0);
    auto* patron = new PatronJet(Texto(argv[0]));
    sqlite3_result_int(ctx, patron->CasaUtf8(texto, bytes) ? 1 : 0);
    // Last: SQLite may free it at once.
    sqlite3_set_auxdata(ctx, 0, patron, [](void* p) { delete static_cast<PatronJet*>(p); });
}

// First() and Last() of Jet's aggregates.
struct Guardado {
    // SQLite zero-fills a new aggregate context, so v starts null and means "no row stored yet".
    sqlite3_value* v;
};

void PasoPrimero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* g = static_cast<Guardado*>(sqlite3_aggregate_context(ctx, sizeof(Guardado)));
    // Only the first row is copied; argv values live only during the call, hence the dup.
    if (g && !g->v) g->v = sqlite3_value_dup(argv[0]);
}

void PasoUltimo(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* g = static_cast<Guardado*>(sqlite3_aggregate_context(ctx, sizeof(Guardado)));
    if (!g) return;
    // Freeing a null value does nothing, so the first row needs no special case.
    sqlite3_value_free(g->v);
    g->v = sqlite3_value_dup(argv[0]);
}

void FinGuardado(sqlite3_context* ctx) {
    auto* g = static_cast<Guardado*>(sqlite3_aggregate_context(ctx, 0));
    // A size of 0 allocates nothing, so an aggregate over no rows finds no context and returns
    // Null.
    if (!g || !g->v) return sqlite3_result_null(ctx);
    // sqlite3_result_value copies the value, so it can be freed straight after.
    sqlite3_result_value(ctx, g->v);
    sqlite3_value_free(g->v);
}

// Adapts ComparaUtf8 to SQLite's collation callback; the user-data pointer is unused.
int ColacionJet(void*, int na, const void* a, int nb, const void* b) {
    return ComparaUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// Dates stored as text in any of the accepted forms compare as dates; a text
// that is no date compares by Jet's text rule.
int ColacionFecha(void*, int na, const void* a, int nb, const void* b) {
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    // Recognises the "yyyy-mm-dd" prefix by its digits and dashes. Two such texts are compared
    // bytewise, which orders them the same way as the dates.
    auto iso = [](const char* s, int n) {
        return n >= 10 && std::isdigit(uchar(s[0])) && std::isdigit(uchar(s[3])) && s[4] == '-' &&
               s[7] == '-';
    };
    if (iso(x, na) && iso(y, nb)) {
        const int c = std::memcmp(x, y, 10);
        if (c != 0) return c;
        static const char kMedianoche[] = " 00:00:00";
        // A bare date counts as " 00:00:00", so "2024-05-01" and "2024-05-01 00:00:00" compare
        // equal.
        const char* rx = na > 10 ? x + 10 : kMedianoche;
        const char* ry = nb > 10 ? y + 10 : kMedianoche;
        const int lx = na > 10 ? na - 10 : 9, ly = nb > 10 ? nb - 10 : 9;
        // The separator after the date (a blank or a T) is skipped. Only the common length is
        // compared, and then the shorter text comes first: "… 10:00" sorts before "… 10:00:30".
        const int r = std::memcmp(rx + 1, ry + 1, std::min(lx, ly) - 1);
        return r != 0 ? r : lx - ly;
    }
    // Other forms go through LeeFecha. When only one side reads as a date, both are compared as
    // text.
    const QDateTime fx = LeeFecha(QString::fromUtf8(x, na)),
                    fy = LeeFecha(QString::fromUtf8(y, nb));
    if (fx.isValid() && fy.isValid()) return fx < fy ? -1 : (fx > fy ? 1 : 0);
    return ComparaUtf8(x, na, y, nb);
}

struct Registro {
    const char* nombre;
    // -1 lets SQLite accept any number of arguments. A name listed with two counts is two separate
    // registrations.
    int argumentos;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    // Set for everything except NOW, DATE and TIME, which read the clock: SQLite may treat a
    // deterministic call as giving the same result for the same arguments.
    bool determinista;
};

// Registering LIKE with two and three arguments replaces SQLite's own LIKE operator on this handle
// with FnLike.
const Registro kFunciones[] = {
    {"UCASE", 1, FnUcase, true},
    {"LCASE", 1, FnLcase, true},
    {"UPPER", 1, FnUcase, true},
    {"LOWER", 1, FnLcase, true},
    {"MID", 2, FnMid, true},
    {"MID", 3, FnMid, true},
    {"VEK_LEFT", 2, FnLeft, true},
    {"VEK_RIGHT", 2, FnRight, true},
    {"LEN", 1, FnLen, true},
    {"CHAR_LENGTH", 1, FnLen, true},
    {"NZ", 1, FnNz, true},
    {"NZ", 2, FnNz, true},
    {"VAL", 1, FnVal, true},
    {"CSTR", 1, FnCstr, true},
    {"CLNG", 1, FnClng, true},
    {"CINT", 1, FnClng, true},
    {"CDBL", 1, FnCdbl, true},
    {"CSNG", 1, FnCdbl, true},
    {"CCUR", 1, FnCdbl, true},
    {"CBOOL", 1, FnCbool, true},
    {"CDATE", 1, FnCdate, true},
    {"VEK_CDATE", 1, FnCdate, true},
    {"DATEVALUE", 1, FnCdate, true},
    {"INT", 1, FnInt, true},
    {"FIX", 1, FnFix, true},
    {"FLOOR", 1, FnInt, true},
    {"CEILING", 1, FnCeiling, true},
    {"CEIL", 1, FnCeiling, true},
    {"MOD", 2, FnMod, true},
    {"FORMAT", 1, FnFormat, true},
    {"FORMAT", 2, FnFormat, true},
    {"NOW", 0, FnNow, false},
    {"DATE", 0, FnDate, false},
    {"TIME", 0, FnTime, false},
    {"YEAR", 1, FnParte<Anio>, true},
    {"MONTH", 1, FnParte<Mes>, true},
    {"DAY", 1, FnParte<Dia>, true},
    {"HOUR", 1, FnParte<Hora>, true},
    {"MINUTE", 1, FnParte<Minuto>, true},
    {"SECOND", 1, FnParte<Segundo>, true},
    {"WEEKDAY", 1, FnParte<DiaSemana>, true},
    {"DATESERIAL", 3, FnDateSerial, true},
    {"DATEADD", 3, FnDateAdd, true},
    {"DATEDIFF", 3, FnDateDiff, true},
    // CONCAT only reaches the ERP as the MySQL form of "&", so it keeps
    // the rule of "&" rather than MySQL's (Null when any argument is Null).
    {"CONCAT", -1, FnConcatena, true},
    {"VEK_CONCATENA", -1, FnConcatena, true},
    {"VEK_ISNULL", 1, FnIsNull, true},
    {"INSTR", 2, FnInstr, true},
    {"INSTR", 3, FnInstr, true},
    {"STRING", 2, FnString, true},
    {"SPACE", 1, FnSpace, true},
    {"LIKE", 2, FnLike, true},
    {"LIKE", 3, FnLike, true},
};

}  // namespace

// Must run on each handle before statements that call these functions or use COLLATE VEK_JET or
// VEK_FECHA are prepared.
void RegistraFunciones(sqlite3* h) {
    for (const Registro& r : kFunciones)
        sqlite3_create_function_v2(h, r.nombre, r.argumentos,
                                   SQLITE_UTF8 | (r.determinista ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, r.fn, nullptr, nullptr, nullptr);
    // FIRST and LAST are aggregates: a step callback per row and a shared final callback, with no
    // scalar function.
    sqlite3_create_function_v2(h, "FIRST", 1, SQLITE_UTF8, nullptr, nullptr, PasoPrimero,
                               FinGuardado, nullptr);
    sqlite3_create_function_v2(h, "LAST", 1, SQLITE_UTF8, nullptr, nullptr, PasoUltimo, FinGuardado,
                               nullptr);
    sqlite3_create_collation_v2(h, "VEK_JET", SQLITE_UTF8, nullptr, ColacionJet, nullptr);
    sqlite3_create_collation_v2(h, "VEK_FECHA", SQLITE_UTF8, nullptr, ColacionFecha, nullptr);
}

}  // namespace jet
