// Jet's "&" on the company database: a Null operand counts as empty text (only
// Null & Null is Null), numbers are written plainly, and "&" binds looser than
// arithmetic but tighter than comparisons.

#include <gtest/gtest.h>

#include "BaseTemporal.h"

namespace {

// One check: a label for the trace, a statement, and the expected text of its first column in the
// first row.
struct Caso {
    const char* porque;
    const char* sql;
    const char* esperado;  // nullptr: Null
};

// Each test gets a fresh database with table T. Row 1 holds text, a Null B, a fractional double, a
// whole long and a date; row 2 is Null in every column except ID.
class Concatena : public ::testing::Test {
  protected:
    void SetUp() override {
        b.Ejecuta({"CREATE TABLE T (ID LONG, A TEXT(20), B TEXT(20), N DOUBLE, E LONG, F DATETIME)",
                   "INSERT INTO T VALUES (1, 'Mesa', NULL, 2.5, 7, #12/20/2018#)",
                   "INSERT INTO T VALUES (2, NULL, NULL, NULL, NULL, NULL)"});
    }
    BaseTemporal b;
};

// Precedence with E=7: "A & E + 1" adds first, giving 8 and so "Mesa8". "E * 2 & E - 1" joins 14
// and 6 into "146". "E MOD 3" yields 1 before "& 'x'" makes "1x". N*2 is 5.0, written as "5".
TEST_F(Concatena, NuloComoTextoVacioYPrecedencia) {
    const std::vector<Caso> casos = {
        {"Null on the right", "SELECT A & B FROM T WHERE ID=1", "Mesa"},
        {"Null on the left", "SELECT B & A FROM T WHERE ID=1", "Mesa"},
        {"Null between two texts", "SELECT A & B & 'x' FROM T WHERE ID=1", "Mesax"},
        {"Null & Null stays Null", "SELECT A & B FROM T WHERE ID=2", nullptr},
        {"three Nulls stay Null", "SELECT A & B & N FROM T WHERE ID=2", nullptr},
        {"a literal keeps a chain of Nulls from being Null", "SELECT A & '-' & B FROM T WHERE ID=2",
         "-"},
        {"a whole double is written without decimals", "SELECT A & (N*2) FROM T WHERE ID=1",
         "Mesa5"},
        {"a fraction keeps its point", "SELECT A & N FROM T WHERE ID=1", "Mesa2.5"},
        {"a whole number", "SELECT E & A FROM T WHERE ID=1", "7Mesa"},
        {"two numbers make text, not a sum", "SELECT E & E FROM T WHERE ID=1", "77"},
        {"arithmetic binds tighter than &", "SELECT A & E + 1 FROM T WHERE ID=1", "Mesa8"},
        {"arithmetic on both sides", "SELECT E * 2 & E - 1 FROM T WHERE ID=1", "146"},
        {"a sign in front of the operand", "SELECT -E & 'x' FROM T WHERE ID=1", "-7x"},
        {"MOD binds tighter than &", "SELECT E MOD 3 & 'x' FROM T WHERE ID=1", "1x"},
        {"MOD on the right of &", "SELECT 'x' & E MOD 4 FROM T WHERE ID=1", "x3"},
        {"a date column gives its stored text", "SELECT F & '' FROM T WHERE ID=1", "2018-12-20"},
        {"a date literal", "SELECT #12/20/2018# & '|' FROM T WHERE ID=1", "2018-12-20|"},
        {"chain of three with functions", "SELECT UCASE(A) & '/' & LEFT(A,2) FROM T WHERE ID=1",
         "MESA/Me"},
        {"qualified and bracketed names", "SELECT T.A & [T].[E] & [A] FROM T WHERE ID=1",
         "Mesa7Mesa"},
        {"& inside a function argument", "SELECT UCASE(A & B & 'z') FROM T WHERE ID=1", "MESAZ"},
        {"a bracketed chain inside a chain", "SELECT (A & '1') & ('2' & B) & '3' FROM T WHERE ID=1",
         "Mesa123"},
        {"IIF arguments are separate operands",
         "SELECT IIF(E>0, A & 'S', B & 'N') FROM T WHERE ID=1", "MesaS"},
        {"& inside quoted data is data", "SELECT 'A & B' & A FROM T WHERE ID=1", "A & BMesa"},
        {"NZ inside a chain", "SELECT NZ(B,'?') & A FROM T WHERE ID=1", "?Mesa"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.sql);
        const QVariant v = b.Valor(QString::fromUtf8(c.sql));
        // A null esperado marks a result that must be Null rather than empty text, so it is
        // checked with isNull instead of comparing text.
        if (!c.esperado)
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        else
            EXPECT_EQ(v.toString(), QString::fromUtf8(c.esperado));
    }
}

// Where "&" meets a comparison or a clause keyword, the comparison takes the
// whole chain: the family look-up's prefix test and a WHERE on a built text.
TEST_F(Concatena, ComparacionesTomanLaCadenaEntera) {
    // Family keys: '01' and '02' at level 0, and '0102' at level 1 under '01'.
    b.Ejecuta({"CREATE TABLE F (CLAVE TEXT(10), NIVEL TEXT(2))", "INSERT INTO F VALUES ('01', '0')",
               "INSERT INTO F VALUES ('0102', '1')", "INSERT INTO F VALUES ('02', '0')"});
    // '010203' LIKE CLAVE & '%' matches the patterns '01%' and '0102%' but not '02%', and NIVEL
    // DESC puts the deeper key first. In ORDER BY the built keys are '001', '10102' and '002', so
    // descending order gives 0102, 02, 01.
    const std::vector<Caso> casos = {
        {"LIKE against a built pattern",
         "SELECT CLAVE FROM F WHERE '010203' LIKE CLAVE & '%' ORDER BY NIVEL DESC", "0102|01"},
        {"= against a chain", "SELECT CLAVE FROM F WHERE CLAVE & NIVEL = '01021' ORDER BY CLAVE",
         "0102"},
        {"chain on the right of =", "SELECT CLAVE FROM F WHERE '020' = CLAVE & NIVEL", "02"},
        {"chain followed by AND", "SELECT CLAVE FROM F WHERE CLAVE & 'x' = '01x' AND NIVEL='0'",
         "01"},
        {"chain in ORDER BY", "SELECT CLAVE FROM F ORDER BY NIVEL & CLAVE DESC", "0102|02|01"},
        {"TOP before a chain", "SELECT TOP 1 CLAVE & '!' FROM F ORDER BY CLAVE", "01!"},
        {"chain as an aliased column", "SELECT CLAVE & '-' & NIVEL AS K FROM F WHERE CLAVE='02'",
         "02-0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.sql);
        EXPECT_EQ(b.Columna(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado));
    }
}

// Updating with a chain keeps the text of the non-null side.
TEST_F(Concatena, UpdateConCadena) {
    // Row 1 becomes 'Mesa' & Null & '.' = 'Mesa.'. Row 2 is Null & Null and stays Null, which
    // Columna writes as "<null>".
    b.Ejecuta({"UPDATE T SET B = A & B & '.' WHERE ID=1", "UPDATE T SET B = A & B WHERE ID=2"});
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT B FROM T ORDER BY ID")),
              QStringLiteral("Mesa.|<null>"));
}

}  // namespace
