// Jet's text comparison and LIKE, and the stored date form.
//
// Text compares ignoring case only: "CAMIÓN" = "camión", but "camión" and
// "camion" are two texts. Sorting reads the letters without their accents
// first (Ñ is a letter of its own between N and O) and only texts equal that
// way are told apart by their accents, the unaccented first: the order a
// Spanish reader expects. The keys are computed character by character so
// ORDER BY over many rows allocates nothing.

#include <QDateTime>

#include "platform/access/Access.h"
#include "platform/access/Interno.h"

namespace jet {

uint32_t ClaveLetra(char32_t c) {
    if (c < 0x80) {
        if (c >= 'a' && c <= 'z') c -= 32;
        return uint32_t(c) << 8;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        // À..ÿ folded to their base capital; Ñ/ñ keep a key just after N.
        static const char kBase[64] = {
            'A', 'A', 'A', 'A', 'A', 'A', 0,   'C',
            'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',  // C0-CF
            0,   1,   'O', 'O', 'O', 'O', 'O', 0,
            'O', 'U', 'U', 'U', 'U', 'Y', 0,   0,  // D0-DF
            'A', 'A', 'A', 'A', 'A', 'A', 0,   'C',
            'E', 'E', 'E', 'E', 'I', 'I', 'I', 'I',  // E0-EF
            0,   1,   'O', 'O', 'O', 'O', 'O', 0,
            'O', 'U', 'U', 'U', 'U', 'Y', 0,   'Y',  // F0-FF
        };
        const char b = kBase[c - 0xC0];
        if (b == 1) return (uint32_t('N') << 8) | 1;
        if (b) return uint32_t(b) << 8;
        if (c == 0xE6) c = 0xC6;  // æ
        if (c == 0xF0) c = 0xD0;  // ð
        if (c == 0xFE) c = 0xDE;  // þ
        return uint32_t(c) << 8;
    }
    if (c > 0xFFFF) return uint32_t(c) << 8;
    const QChar q(static_cast<char16_t>(c));
    QString base = q.decomposition();
    const char32_t letra = base.isEmpty() ? c : base.at(0).unicode();
    if (letra < 0x80 && letra != c) return ClaveLetra(letra);
    return uint32_t(QChar::toUpper(letra)) << 8;
}

uint32_t ClaveAcento(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? uint32_t(c + 32) : uint32_t(c);
    if (c > 0xFFFF) return uint32_t(c);
    return uint32_t(QChar::toLower(static_cast<char16_t>(c)));
}

namespace {

// The order of two texts from their keys: the first difference of the
// letters without accents decides, then the length, then the first
// difference of accents.
struct Comparacion {
    int acento = 0;
    // Returns true when the letters decide (their result in `r`).
    bool Letra(char32_t x, char32_t y, int& r) {
        if (x == y) return false;
        const uint32_t kx = ClaveLetra(x), ky = ClaveLetra(y);
        if (kx != ky) {
            r = kx < ky ? -1 : 1;
            return true;
        }
        if (acento == 0) {
            const uint32_t ax = ClaveAcento(x), ay = ClaveAcento(y);
            if (ax != ay) acento = ax < ay ? -1 : 1;
        }
        return false;
    }
    int Fin(bool quedaA, bool quedaB) const {
        if (quedaA != quedaB) return quedaA ? 1 : -1;
        return acento;
    }
};

// Next code point of UTF-8 text; invalid bytes stand for themselves.
char32_t SiguienteUtf8(const unsigned char*& p, const unsigned char* fin) {
    const unsigned char b = *p++;
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    char32_t c = b & (0x3F >> extra);
    for (; extra > 0 && p < fin && (*p & 0xC0) == 0x80; --extra) c = (c << 6) | (*p++ & 0x3F);
    return c;
}

}  // namespace

int ComparaUtf8(const char* a, int na, const char* b, int nb) {
    auto pa = reinterpret_cast<const unsigned char*>(a);
    auto pb = reinterpret_cast<const unsigned char*>(b);
    const auto fa = pa + na, fb = pb + nb;
    Comparacion c;
    int r = 0;
    // Fast path: ASCII, where only case can make equal letters differ.
    while (pa < fa && pb < fb && *pa < 0x80 && *pb < 0x80) {
        if (c.Letra(*pa, *pb, r)) return r;
        ++pa, ++pb;
    }
    while (pa < fa && pb < fb) {
        const char32_t x = SiguienteUtf8(pa, fa), y = SiguienteUtf8(pb, fb);
        if (c.Letra(x, y, r)) return r;
    }
    return c.Fin(pa < fa, pb < fb);
}

namespace {

// The key of one character that LIKE matches by: the letter, then its accent
// (case folded), so that keys order as texts of one character sort.
uint64_t ClaveCompleta(char32_t c) { return (uint64_t(ClaveLetra(c)) << 32) | ClaveAcento(c); }

// Walks a text one code point at a time, without copying it: UTF-16 (a
// QString's) or UTF-8 (SQLite's). `Clave` reads the key of the code point
// under the cursor, `Avanza` steps past it.
struct CursorUtf16 {
    const char16_t* p;
    const char16_t* fin;
    bool Fin() const { return p >= fin; }
    char32_t Letra() const {
        if (QChar::isHighSurrogate(*p) && p + 1 < fin && QChar::isLowSurrogate(p[1]))
            return QChar::surrogateToUcs4(p[0], p[1]);
        return *p;
    }
    uint64_t Clave() const { return ClaveCompleta(Letra()); }
    void Avanza() {
        p += (QChar::isHighSurrogate(*p) && p + 1 < fin && QChar::isLowSurrogate(p[1])) ? 2 : 1;
    }
};

CursorUtf16 Cursor(QStringView t) { return {t.utf16(), t.utf16() + t.size()}; }

struct CursorUtf8 {
    const unsigned char* p;
    const unsigned char* fin;
    bool Fin() const { return p >= fin; }
    char32_t Letra() const {
        const unsigned char* q = p;
        return SiguienteUtf8(q, fin);
    }
    uint64_t Clave() const { return ClaveCompleta(Letra()); }
    void Avanza() {
        const unsigned char* q = p;
        SiguienteUtf8(q, fin);
        p = q;
    }
};

}  // namespace

int ComparaJet(QStringView a, QStringView b) {
    CursorUtf16 x = Cursor(a), y = Cursor(b);
    Comparacion c;
    int r = 0;
    for (; !x.Fin() && !y.Fin(); x.Avanza(), y.Avanza())
        if (c.Letra(x.Letra(), y.Letra(), r)) return r;
    return c.Fin(!x.Fin(), !y.Fin());
}

int ComparaJet(const QString& a, const QString& b) {
    return ComparaJet(QStringView(a), QStringView(b));
}

QString ClaveJet(QStringView texto) {
    // Each code point's letter and accent keys, the two halves of its full
    // key, in four UTF-16 units: equal keys, equal texts.
    QString clave;
    clave.reserve(texto.size() * 4);
    for (CursorUtf16 c = Cursor(texto); !c.Fin(); c.Avanza()) {
        const uint64_t k = c.Clave();
        for (int desplazamiento = 48; desplazamiento >= 0; desplazamiento -= 16)
            clave += QChar(static_cast<char16_t>((k >> desplazamiento) & 0xFFFF));
    }
    return clave;
}

namespace {

// One element of a LIKE pattern.
struct Elemento {
    enum Clase { Letra, Uno, Varios, Conjunto };
    Elemento(Clase c, uint64_t k = 0) : clase(c), clave(k) {}
    Clase clase;
    uint64_t clave = 0;
    bool niega = false;
    QVector<QPair<uint64_t, uint64_t>> rangos;  // for [a-c], [xyz]
};

QVector<Elemento> LeePatron(const QList<uint>& p) {
    QVector<Elemento> out;
    for (int i = 0; i < p.size(); ++i) {
        const uint c = p[i];
        if (c == '%' || c == '*') {
            if (out.isEmpty() || out.last().clase != Elemento::Varios)
                out.append(Elemento{Elemento::Varios});
        } else if (c == '_' || c == '?') {
            out.append(Elemento{Elemento::Uno});
        } else if (c == '[') {
            int j = i + 1;
            Elemento e{Elemento::Conjunto};
            if (j < p.size() && p[j] == '!') e.niega = true, ++j;
            const int inicio = j;
            while (j < p.size() && (p[j] != ']' || j == inicio)) {
                uint64_t desde = ClaveCompleta(p[j]), hasta = desde;
                if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
                    hasta = ClaveCompleta(p[j + 2]);
                    j += 2;
                }
                e.rangos.append({desde, hasta});
                ++j;
            }
            if (j >= p.size()) {  // no closing bracket: a plain "["
                out.append(Elemento{Elemento::Letra, ClaveCompleta(c)});
                continue;
            }
            out.append(e);
            i = j;
        } else {
            out.append(Elemento{Elemento::Letra, ClaveCompleta(c)});
        }
    }
    return out;
}

bool Casa(const Elemento& e, uint64_t k) {
    switch (e.clase) {
        case Elemento::Letra:
            return e.clave == k;
        case Elemento::Uno:
            return true;
        case Elemento::Conjunto: {
            bool dentro = false;
            for (const auto& [a, b] : e.rangos) dentro |= (k >= a && k <= b);
            return dentro != e.niega;
        }
        default:
            return false;
    }
}

// Greedy match with one backtrack point: the last "%" seen.
template <class CursorTexto>
bool CasaPatron(const QVector<Elemento>& p, CursorTexto t) {
    int j = 0, estrella = -1;
    CursorTexto marca = t;
    while (!t.Fin()) {
        if (j < p.size() && p[j].clase == Elemento::Varios) {
            estrella = j++;
            marca = t;
        } else if (j < p.size() && Casa(p[j], t.Clave())) {
            t.Avanza();
            ++j;
        } else if (estrella >= 0) {
            j = estrella + 1;
            marca.Avanza();
            t = marca;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j].clase == Elemento::Varios) ++j;
    return j == p.size();
}

}  // namespace

struct PatronJet::Elementos {
    QVector<Elemento> e;
};

PatronJet::PatronJet(const QString& patron)
    : e_(std::make_shared<Elementos>(Elementos{LeePatron(patron.toUcs4())})) {}

bool PatronJet::Casa(QStringView texto) const { return CasaPatron(e_->e, Cursor(texto)); }

bool PatronJet::CasaUtf8(const char* texto, int bytes) const {
    const auto* p = reinterpret_cast<const unsigned char*>(texto);
    return CasaPatron(e_->e, CursorUtf8{p, p + bytes});
}

bool ComoJet(const QString& texto, const QString& patron) { return PatronJet(patron).Casa(texto); }

// --- dates ---

namespace {

bool Digitos(const QString& s, int& i, int max, int& valor) {
    const int inicio = i;
    valor = 0;
    while (i < s.size() && i - inicio < max && s[i].unicode() >= '0' && s[i].unicode() <= '9')
        valor = valor * 10 + (s[i++].unicode() - '0');
    return i > inicio;
}

bool LeeHora(const QString& s, int& i, QTime& hora) {
    int h, m, seg = 0;
    if (!Digitos(s, i, 2, h) || i >= s.size() || s[i] != QLatin1Char(':')) return false;
    ++i;
    if (!Digitos(s, i, 2, m)) return false;
    if (i < s.size() && s[i] == QLatin1Char(':')) {
        ++i;
        if (!Digitos(s, i, 2, seg)) return false;
        if (i < s.size() && s[i] == QLatin1Char('.')) {  // fractions of a second are dropped
            ++i;
            int f;
            Digitos(s, i, 9, f);
        }
    }
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    if (i + 1 < s.size() && s[i + 1].toUpper() == QLatin1Char('M')) {
        const QChar ap = s[i].toUpper();
        if (ap == QLatin1Char('P') && h < 12) h += 12;
        if (ap == QLatin1Char('A') && h == 12) h = 0;
        i += 2;
    }
    hora = QTime(h, m, seg);
    return hora.isValid();
}

}  // namespace

QDateTime LeeFecha(const QString& entrada) {
    const QString s = entrada.trimmed();
    int i = 0, a, b, c;
    QDate fecha;
    if (!Digitos(s, i, 4, a)) return QDateTime();
    if (i < s.size() && s[i] == QLatin1Char(':')) {  // a time alone: Jet's day zero
        i = 0;
        QTime hora;
        if (LeeHora(s, i, hora) && i == s.size()) return QDateTime(QDate(1899, 12, 30), hora);
        return QDateTime();
    }
    if (i >= s.size()) return QDateTime();
    const QChar sep = s[i];
    if (sep != QLatin1Char('-') && sep != QLatin1Char('/') && sep != QLatin1Char('.'))
        return QDateTime();
    const bool anioPrimero = i == 4;
    ++i;
    if (!Digitos(s, i, 2, b) || i >= s.size() || s[i] != sep) return QDateTime();
    ++i;
    const int antes = i;
    if (!Digitos(s, i, anioPrimero ? 2 : 4, c)) return QDateTime();
    if (anioPrimero) {
        fecha = QDate(a, b, c);
    } else {
        if (i - antes <= 2) c += c < 30 ? 2000 : 1900;
        fecha = QDate(c, b, a);
    }
    if (!fecha.isValid()) return QDateTime();
    QTime hora(0, 0);
    if (i < s.size()) {
        if (s[i] != QLatin1Char(' ') && s[i] != QLatin1Char('T')) return QDateTime();
        ++i;
        while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
        if (!LeeHora(s, i, hora) || i != s.size()) return QDateTime();
    }
    return QDateTime(fecha, hora);
}

QString TextoFecha(const QDateTime& fecha) {
    if (!fecha.isValid()) return QString();
    if (fecha.time() == QTime(0, 0)) return fecha.date().toString(QStringLiteral("yyyy-MM-dd"));
    return fecha.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace jet
