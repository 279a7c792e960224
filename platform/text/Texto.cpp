/*
 * Converts between QString and Windows-1252 bytes through one 32-entry table for bytes 0x80-0x9F;
 * every other byte maps to the code point of equal value. It also joins paths written with either
 * separator, and finds an existing file whose last component differs only in letter case.
 */
#include "platform/text/Texto.h"

#include <QDir>
#include <QFileInfo>

namespace texto {

namespace {

// Windows-1252 only departs from Latin-1 in 0x80-0x9F. The five bytes the code
// page leaves undefined keep the C1 control of the same value, as Windows'
// own conversion does, so they survive a round trip.
constexpr char16_t kAltos[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Code points below 0x80 or in 0xA0-0xFF map to themselves. Others are searched linearly in the
// table, and anything not found, including everything above 0xFF, becomes '?'.
char ByteDe(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kAltos[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

QByteArray ACp1252(const QString& s) {
    QByteArray out;
    out.reserve(s.size());
    // Working on code points means a surrogate pair gives a single '?' rather than two.
    const QList<uint> puntos = s.toUcs4();
    for (uint c : puntos) out.append(ByteDe(static_cast<char32_t>(c)));
    return out;
}

QString FueraDeCp1252(const QString& s) {
    QList<uint> fuera;
    for (uint c : s.toUcs4())
        if (c != '?' && ByteDe(static_cast<char32_t>(c)) == '?' && !fuera.contains(c))
            fuera.append(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(fuera.constData()), fuera.size());
}

QString DeCp1252(const QByteArray& b) {
    QString out;
    out.reserve(b.size());
    for (char ch : b) {
        const auto u = static_cast<unsigned char>(ch);
        // These bytes index the table at u - 0x80; every other byte is taken as the Latin-1
        // character of the same value.
        if (u >= 0x80 && u <= 0x9F)
            out.append(QChar(kAltos[u - 0x80]));
        else
            out.append(QChar(u));
    }
    return out;
}

QString Ruta(const QString& base, const QString& resto) {
    QString a = base;
    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString b = resto;
    b.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty rest returns the base with only its separators converted, trailing "/" kept.
    if (b.isEmpty()) return a;
    if (a.isEmpty()) return b;
    while (a.size() > 1 && a.endsWith(QLatin1Char('/'))) a.chop(1);
    while (b.startsWith(QLatin1Char('/'))) b.remove(0, 1);
    // Ruta("/", "x") gives "/x", not "//x".
    if (a == QLatin1String("/")) return a + b;
    return a + QLatin1Char('/') + b;
}

QString BuscaSinMayusculas(const QString& ruta) {
    const QFileInfo info(ruta);
    if (ruta.isEmpty() || info.exists()) return ruta;
    const QDir carpeta = info.dir();
    // Only the last component is matched case-insensitively; a folder that is missing under this
    // spelling is not searched for.
    if (!carpeta.exists()) return ruta;
    const QString nombre = info.fileName();
    const QStringList entradas =
        carpeta.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entradas) {
        // When several entries differ only in case, the first one in entryList's order wins.
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) return carpeta.filePath(e);
    }
    return ruta;
}

}  // namespace texto
