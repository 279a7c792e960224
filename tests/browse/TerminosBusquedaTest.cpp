// The terms the filter bar and find previous/next write: by field class,
// with every typed value an escaped literal or a checked number or date.

#include <gtest/gtest.h>

#include "browse/TerminosBusqueda.h"
#include "core/Genericas.h"
#include "support/Impresion.h"

namespace {

struct CasoTermino {
    const char* porque;
    int tipo;
    QString texto, termino;
};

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
    EXPECT_EQ(ExpresionFiltroBarra({{"A", db::adVarWChar, ""}}, LiteralAccess), "");
}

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

}  // namespace
