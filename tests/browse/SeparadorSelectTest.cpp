// The SELECT splitter: each row a statement and the five parts it gives.

#include <gtest/gtest.h>

#include "browse/SeparadorSelect.h"
#include "support/Impresion.h"

namespace {

// One row of the splitter table: the statement and the five parts it must give, an empty QString
// meaning the clause is absent; porque names the row when a check fails.
struct CasoPartes {
    const char* porque;
    QString sentencia;
    QString select, from, where, groupBy, orderBy;
};

// Each row goes through all five functions on its own, so one row pins every part at once. The
// text between keywords comes back exactly, inner blanks included, while the blanks next to each
// keyword are dropped: the first row's list is "A.CODIGO, A.PVP * 2 AS DOBLE".
TEST(SeparadorSelect, PartesDeCadaSentencia) {
    const CasoPartes casos[] = {
        {"the example of a list with an alias, a condition and an order",
         "Select A.CODIGO, A.PVP * 2 AS DOBLE from ARTICULOS A where A.PVP > 0 order by A.CODIGO",
         "A.CODIGO, A.PVP * 2 AS DOBLE", "ARTICULOS A", "A.PVP > 0", "", "A.CODIGO"},
        {"upper-case keywords split like the lists' lower-case ones",
         "SELECT X FROM T WHERE X = 1 ORDER BY X", "X", "T", "X = 1", "", "X"},
        {"no condition: the source ends at ORDER BY", "Select A,B from T order by B", "A,B", "T",
         "", "", "B"},
        {"no condition, GROUP BY before ORDER BY: the source ends at the earlier",
         "SELECT A FROM T GROUP BY A ORDER BY A", "A", "T", "", "A", "A"},
        {"ORDER BY before GROUP BY: each part ends only at a keyword after it",
         "SELECT A FROM T ORDER BY A GROUP BY A", "A", "T", "", "A", "A"},
        {"condition with both: it ends at the earlier of the two",
         "SELECT A FROM T WHERE A>1 GROUP BY A ORDER BY A", "A", "T", "A>1", "A", "A"},
        {"nothing after the source: the rest of the text",
         "SELECT * FROM T1 INNER JOIN T2 ON T1.X=T2.X", "*", "T1 INNER JOIN T2 ON T1.X=T2.X", "",
         "", ""},
        {"a keyword after a line break is not one", "SELECT A FROM T\nWHERE A=1", "A",
         "T\nWHERE A=1", "", "", ""},
        {"no SELECT and no FROM: empty parts", "UPDATE T SET A=1", "", "", "", "", ""},
        {"SELECT without FROM does not fail", "SELECT 1", "1", "", "", "", ""},
        {"a condition inside the select list does not fail", "SELECT (SELECT 1 WHERE 1=1) FROM T",
         "(SELECT 1 WHERE 1=1)", "", "1=1) FROM T", "", ""},
        {"keywords inside quoted texts are no clauses",
         "Select A from T where B='x order by y' AND C=\"w group by z\" order by A", "A", "T",
         "B='x order by y' AND C=\"w group by z\"", "", "A"},
        {"a doubled quote stays inside its text",
         "SELECT A FROM T WHERE B='it''s where' ORDER BY A", "A", "T", "B='it''s where'", "", "A"},
        {"a bracketed name holding a keyword", "SELECT [A FROM B] FROM T ORDER BY [A FROM B]",
         "[A FROM B]", "T", "", "", "[A FROM B]"},
    };
    for (const CasoPartes& c : casos) {
        // SCOPED_TRACE adds porque to every failure from the five checks below, which all run in
        // one loop and would otherwise look alike.
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(ParteSelect(c.sentencia), c.select);
        EXPECT_EQ(ParteFrom(c.sentencia), c.from);
        EXPECT_EQ(ParteWhere(c.sentencia), c.where);
        EXPECT_EQ(ParteGroupBy(c.sentencia), c.groupBy);
        EXPECT_EQ(ParteOrderBy(c.sentencia), c.orderBy);
    }
}

// Besides the expected expression, each row holds the statement as it must read afterwards,
// because ExpresionCampo rewrites the statement it is given.
struct CasoExpresion {
    const char* porque;
    QString sentencia, alias, expresion, sentenciaDespues;
};

// In the first row the blanks around * are removed from the statement, so the expression after the
// comma reads "A.PVP*2 " with the blank before AS kept. In the IIF row the blanks after its commas
// stay, so the cut at the last blank gives "'N') ". When no AS alias stands outside quotes, the
// alias itself comes back, as with CODIGO and Y.
TEST(SeparadorSelect, ExpresionDetrasDeUnAlias) {
    const CasoExpresion casos[] = {
        {"the example: blanks around * go, the expression keeps the blank before AS",
         "Select A.CODIGO, A.PVP * 2 AS DOBLE from ARTICULOS A", "DOBLE", "A.PVP*2 ",
         "Select A.CODIGO, A.PVP*2 AS DOBLE from ARTICULOS A"},
        {"an arithmetic expression with brackets is taken whole",
         "SELECT A.PVP * (1 + A.IVA / 100) AS PRECIO FROM A", "PRECIO", "A.PVP*(1+A.IVA/100) ",
         "SELECT A.PVP*(1+A.IVA/100) AS PRECIO FROM A"},
        {"a shorter alias that begins a longer one matches the first pair",
         "SELECT X AS CODIGO, Y AS COD FROM T", "COD", "X ", "SELECT X AS CODIGO, Y AS COD FROM T"},
        {"a function with blanks after its commas is cut at the last blank",
         "SELECT IIF(A>0, 'S', 'N') AS ACTIVO FROM T", "ACTIVO", "'N') ",
         "SELECT IIF(A>0, 'S', 'N') AS ACTIVO FROM T"},
        {"a plain field is its own expression", "SELECT CODIGO FROM T", "CODIGO", "CODIGO",
         "SELECT CODIGO FROM T"},
        {"the normalisation reaches literals of the copy too",
         "SELECT X AS Y FROM T WHERE Z='A - B'", "Y", "X ", "SELECT X AS Y FROM T WHERE Z='A-B'"},
        {"no delimiter before the expression does not fail", "X AS Y", "Y", "X ", "X AS Y"},
        {"an alias written inside a quoted text is none", "SELECT Y FROM T WHERE Z='1 AS Y'", "Y",
         "Y", "SELECT Y FROM T WHERE Z='1 AS Y'"},
    };
    for (const CasoExpresion& c : casos) {
        SCOPED_TRACE(c.porque);
        // A copy is passed so each row starts from its own text; the second check then reads what
        // the call left in it.
        QString copia = c.sentencia;
        EXPECT_EQ(ExpresionCampo(copia, c.alias), c.expresion);
        EXPECT_EQ(copia, c.sentenciaDespues);
    }
}

}  // namespace
