// The terms the filter bar and find previous/next write: by field class,
// with every typed value an escaped literal or a checked number or date.

#include <gtest/gtest.h>

#include <functional>

#include "browse/TerminosBusqueda.h"
#include "core/Genericas.h"
#include "support/Impresion.h"

namespace {

// tipo is one of the db::ad field-type constants and picks the kind of term; an empty termino
// means the text adds nothing to the filter.
struct CasoTermino {
    const char* porque;
    int tipo;
    QString texto, termino;
};

// Text is taken as typed, blanks kept, and a quote is doubled inside the literal. A number term is
// written only when the whole text reads as a number, so "1 OR 1=1" and "1a" add nothing. A date
// must be complete, so "14/12" adds nothing either.
TEST(TerminosBusqueda, TerminoDeLaBarraDeFiltro) {
    const CasoTermino casos[] = {
        {"text: begins with", db::adVarWChar, "ab", "F LIKE 'ab%'"},
        {"text as typed, blanks kept", db::adVarWChar, " ab", "F LIKE ' ab%'"},
        {"a quote stays inside the literal", db::adVarWChar, "D'A", "F LIKE 'D''A%'"},
        {"number: at least", db::adInteger, "12", "F >= 12"},
        {"double with a decimal point", db::adDouble, "1.50", "F >= 1.5"},
        {"a number with letters adds nothing", db::adDouble, "1a", ""},
        {"an injected condition is no number", db::adInteger, "1 OR 1=1", ""},
        {"date: on or after, as a date literal", db::adDate, "14/12/2026", "F >= #2026-12-14#"},
        {"date and time counts as a date here", db::adDBTimeStamp, "1/2/2025", "F >= #2025-02-01#"},
        {"a partial date adds nothing", db::adDate, "14/12", ""},
        {"yes/no is text for the filter bar", db::adBoolean, "S", "F LIKE 'S%'"},
        {"blank text adds nothing", db::adVarWChar, "   ", ""},
    };
    for (const CasoTermino& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each case names its field F; LiteralAccess is the literal style that the expected quotes
        // and #date# forms follow.
        EXPECT_EQ(TerminoFiltroBarra({"F", c.tipo, c.texto}, LiteralAccess), c.termino);
    }
}

TEST(TerminosBusqueda, ExpresionUneConUnSoloAnd) {
    // A column between two others with an unsuitable text leaves one AND.
    EXPECT_EQ(ExpresionFiltroBarra({{"DESCRIPCION", db::adVarWChar, "MA"},
                                    {"CODIVA", db::adInteger, "x"},
                                    {"PVP1", db::adDouble, "12"}},
                                   LiteralAccess),
              "DESCRIPCION LIKE 'MA%' AND PVP1 >= 12");
    // A sole column with empty text gives an empty expression, with no AND at either end.
    EXPECT_EQ(ExpresionFiltroBarra({{"A", db::adVarWChar, ""}}, LiteralAccess), "");
}

// Unlike the filter bar, these criteria use lower-case like with * as the wildcard. The direction
// flag gives >= for next and <= for previous on numbers, the other way round on dates, and a
// date-and-time field is matched as text.
TEST(TerminosBusqueda, CriterioDeBuscarAnteriorYSiguiente) {
    struct Caso {
        const char* porque;
        bool siguiente;
        int tipo;
        QString texto, criterio;
    };
    const Caso casos[] = {
        {"text: begins with, both ways", true, db::adVarWChar, "AB", "F like 'AB*'"},
        {"a quote is doubled", false, db::adVarWChar, "O'B", "F like 'O''B*'"},
        {"number, next: at least", true, db::adInteger, "100", "F >= 100"},
        {"number, previous: at most", false, db::adSmallInt, "100", "F <= 100"},
        {"date, next: on or before (the opposite of numbers)", true, db::adDate, "1/1/2020",
         "F <= #2020-01-01#"},
        {"date, previous: on or after", false, db::adDate, "1/1/2020", "F >= #2020-01-01#"},
        {"date and time is searched as text", true, db::adDBTimeStamp, "1/1", "F like '1/1*'"},
        {"a text that is no date: no search", true, db::adDate, "ayer", ""},
        {"letters under a number: no search", true, db::adDouble, "abc", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(CriterioBusqueda(c.siguiente, "F", c.tipo, c.texto, LiteralAccess), c.criterio);
    }
}

// Two-digit years go to 2025 for 25 and to 1999 for 99. A day the month lacks, as in 31/02, and a
// lone number both give an empty literal, and a time gains seconds as 09:30:00.
TEST(TerminosBusqueda, FechasTecleadas) {
    struct Caso {
        QString texto, literal;
    };
    const Caso casos[] = {
        {"31/12/2025", "#2025-12-31#"},
        {"1/2/25", "#2025-02-01#"},
        {"1/2/99", "#1999-02-01#"},
        {"2025-03-04", "#2025-03-04#"},
        {"31/02/2025", ""},
        {"1/2/2025 9:30", "#2025-02-01 09:30:00#"},
        {"12", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(FechaTecleada(c.texto), c.literal);
    }
}

// The longest beginning that reads as a number, by reading every beginning
// from the longest down: what ComienzoNumerico must answer.
qsizetype ComienzoLeyendoTodos(const QString& texto, qsizetype hasta) {
    // Reads prefixes from hasta down to 1 and stops at the first one NumeroTecleado accepts, so
    // that one is the longest; with none it returns 0. It may read every prefix, which is why it
    // serves only as the reference.
    for (qsizetype k = hasta; k > 0; --k)
        if (!NumeroTecleado(texto.left(k)).isEmpty()) return k;
    return 0;
}

// The limits come from double's range. 309 nines are about 1e309, past the largest double near
// 1.8e308, so 308 digits are kept, while 309 ones, about 1.1e308, fit. 1e-400 underflows, so the
// longest number is 1e-40, five characters. Leading zeros and a zero mantissa never push the value
// out of range.
TEST(TerminosBusqueda, ComienzoNumerico) {
    const struct {
        const char* porque;
        QString texto;
        qsizetype largo;
    } casos[] = {
        {"a letter ends it", "12x", 2},
        {"the decimal comma is no point", "12,5", 2},
        {"thousands commas in their places", "1,000,000.5x", 11},
        {"a thousands group of four digits", "1,0000", 5},
        {"an exponent needs its digits", "1e+x", 1},
        {"a second point", "1.5.2", 3},
        {"a blank inside: what comes before it", "1 000", 2},
        {"blanks around are read", " 7 x", 3},
        {"a sign alone is no number", "-x", 0},
        {"309 nines are too many", QString(400, QLatin1Char('9')), 308},
        {"309 ones still fit a double", QString(400, QLatin1Char('1')), 309},
        {"leading zeros add no size", QString(500, QLatin1Char('0')) + QStringLiteral("12x"), 502},
        {"a negative exponent brings it back", QString(400, QLatin1Char('9')) + "e-300x", 405},
        {"too small is no number", QStringLiteral("1e-400"), 5},
        {"zero with any exponent", QStringLiteral("0e99999x"), 7},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each row must match both the function and the reference that reads every prefix.
        EXPECT_EQ(ComienzoNumerico(c.texto, c.texto.size()), c.largo);
        EXPECT_EQ(ComienzoLeyendoTodos(c.texto, c.texto.size()), c.largo);
    }
}

// Ten characters over lengths 0 to 5 give 111,111 texts, each checked against the reference.
TEST(TerminosBusqueda, ComienzoNumericoCoincideConLeerCadaComienzo) {
    // Every text of up to five of these characters.
    const QString letras = QStringLiteral("019.,e-+ x");
    QString texto;
    // std::function lets the lambda call itself. chop(1) undoes the append, so texto is back to
    // its prefix before the next letter is tried. A failing ASSERT_EQ ends only the current call.
    std::function<void(int)> prueba = [&](int queda) {
        ASSERT_EQ(ComienzoNumerico(texto, texto.size()), ComienzoLeyendoTodos(texto, texto.size()))
            << texto.toStdString();
        if (queda == 0) return;
        for (const QChar c : letras) {
            texto.append(c);
            prueba(queda - 1);
            texto.chop(1);
        }
    };
    prueba(5);
}

// The third argument replaces the reader with one that counts its calls. hasta stops one short of
// 100,000 sevens; 309 sevens are about 7.8e308, too big for a double, so the answer is 308. At
// most two reads show the length is found without reading each prefix.
TEST(TerminosBusqueda, UnaPegadaDeCienMilCifrasLeePocosComienzos) {
    const QString cifras(100000, QLatin1Char('7'));
    int lecturas = 0;
    const qsizetype largo =
        ComienzoNumerico(cifras, cifras.size() - 1, [&lecturas](const QString& comienzo) {
            ++lecturas;
            return !NumeroTecleado(comienzo).isEmpty();
        });
    EXPECT_EQ(largo, 308);
    EXPECT_LE(lecturas, 2);
}

}  // namespace
