// The statement rewrite from Access (and TraduceSQL's MySQL forms) to SQLite,
// the DDL type mapping and the type codes read back from declared types.

#include <gtest/gtest.h>

#include "BaseTemporal.h"
#include "platform/access/Access.h"

namespace {

struct Caso {
    const char* porque;
    const char* entrada;
    const char* salida;
};

// Each case is compared character for character, so the spacing a rewrite leaves behind is part of
// the expectation. TOP n leaves two spaces ("SELECT  *"), "DELETE *" leaves three, and CAST keeps
// the space before its closing parenthesis. Any change to how tokens are removed fails here.
TEST(Reescritura, CasosDeSentencias) {
    // COLLATE VEK_JET is added to text operands that are compared, listed in IN or sorted on,
    // function results included. Date literals, date functions, literals that are no operand, and
    // DDL defaults stay bare. A collation the DDL already names is kept instead of the added one.
    // '#1' inside quotes is text, so it gets the collation rather than a date rewrite.
    const std::vector<Caso> casos = {
        {"TOP moves to the end as LIMIT", "SELECT TOP 1 * FROM F ORDER BY NIVEL DESC",
         "SELECT  * FROM F ORDER BY NIVEL DESC LIMIT 1"},
        {"TOP inside a subquery closes there",
         "SELECT * FROM (SELECT TOP 2 A FROM T ORDER BY A) AS X",
         "SELECT * FROM (SELECT  A FROM T ORDER BY A LIMIT 2) AS X"},
        {"TOP after DISTINCT", "SELECT DISTINCT TOP 5 A FROM T",
         "SELECT DISTINCT  A FROM T LIMIT 5"},
        {"a column called TOP is left alone", "SELECT T.TOP FROM T", "SELECT T.TOP FROM T"},
        {"a chain of & becomes one call", "SELECT A & 'x' & B FROM T",
         "SELECT VEK_CONCATENA(A , 'x' , B) FROM T"},
        {"& binds looser than +", "SELECT A & B + 1 FROM T",
         "SELECT VEK_CONCATENA(A , B + 1) FROM T"},
        {"& binds tighter than LIKE", "SELECT * FROM F WHERE 'A1' LIKE CLAVE & '%' AND X=1",
         "SELECT * FROM F WHERE 'A1' LIKE VEK_CONCATENA(CLAVE , '%') AND X=1"},
        {"& inside a literal is data", "INSERT INTO T VALUES ('A & B')",
         "INSERT INTO T VALUES ('A & B')"},
        {"a quote doubled inside a literal", "SELECT 'O''Brien & TOP 1' & A FROM T",
         "SELECT VEK_CONCATENA('O''Brien & TOP 1' , A) FROM T"},
        {"bracketed names are untouched", "SELECT [True], [A & B] FROM T WHERE X=True",
         "SELECT [True], [A & B] FROM T WHERE X=-1"},
        {"True/False become -1/0", "UPDATE T SET A=True, B=false", "UPDATE T SET A=-1, B=0"},
        {"Jet date literal is month first", "SELECT * FROM T WHERE F=#12/20/2018#",
         "SELECT * FROM T WHERE F='2018-12-20'"},
        {"a date literal with a time", "SELECT #2018-12-20 10:05:00#",
         "SELECT '2018-12-20 10:05:00'"},
        {"a first part above 12 is the day", "SELECT #25/12/2018#", "SELECT '2018-12-25'"},
        {"double-quoted text is a literal", "SELECT * FROM T WHERE A LIKE \"A*\"",
         "SELECT * FROM T WHERE A LIKE 'A*'"},
        {"IF( from the MySQL form", "SELECT IF(A>0,1,0) FROM T", "SELECT IIF(A>0,1,0) FROM T"},
        {"LEFT and RIGHT as functions, not joins",
         "SELECT LEFT(A,2), RIGHT (A,1) FROM T LEFT JOIN U ON T.A=U.A",
         "SELECT VEK_LEFT(A,2), VEK_RIGHT (A,1) FROM T LEFT JOIN U ON T.A=U.A"},
        {"CAST AS DATE keeps the stored date form",
         "SELECT * FROM T WHERE F>=CAST('2018/12/20' AS DATE)",
         "SELECT * FROM T WHERE F>=VEK_CDATE('2018/12/20' )"},
        {"CAST AS CHAR is CStr", "SELECT  CAST(ID AS CHAR) FROM T", "SELECT  CSTR(ID ) FROM T"},
        {"MOD operator", "SELECT A MOD 3 FROM T", "SELECT A % 3 FROM T"},
        {"DELETE * FROM", "DELETE * FROM T WHERE A=1", "DELETE   FROM T WHERE A=1"},
        {"ISNULL as a function", "SELECT ISNULL(A) FROM T", "SELECT VEK_ISNULL(A) FROM T"},
        {"MySQL forms pass unchanged",
         "SELECT CONCAT(A,'%'), CHAR_LENGTH(A), FLOOR(B) FROM `T` LIMIT 3",
         "SELECT CONCAT(A,'%'), CHAR_LENGTH(A), FLOOR(B) FROM `T` LIMIT 3"},
        {"a hash that is no date", "SELECT A FROM T WHERE B = '#1'",
         "SELECT A FROM T WHERE B = '#1' COLLATE VEK_JET"},
        {"a compared literal compares as Jet does", "SELECT A FROM T WHERE 'S' IN (B, C)",
         "SELECT A FROM T WHERE 'S' COLLATE VEK_JET IN (B, C)"},
        {"an IN on text compares by Jet's rule", "SELECT A FROM T WHERE B IN ('S','x')",
         "SELECT A FROM T WHERE B COLLATE VEK_JET IN ('S' COLLATE VEK_JET,'x' COLLATE VEK_JET)"},
        {"a date literal keeps the date column's rule", "SELECT A FROM T WHERE F >= '2018-12-20'",
         "SELECT A FROM T WHERE F >= '2018-12-20'"},
        {"a literal that is no operand is left alone", "SELECT 'x' AS A, FORMAT(F,'yyyy') FROM T",
         "SELECT 'x' AS A, FORMAT(F,'yyyy') FROM T"},
        {"a function result compared or sorted on",
         "SELECT A FROM T WHERE MID(B,1,2) = MID(C,1,2) ORDER BY MID(B,2), A",
         "SELECT A FROM T WHERE MID(B,1,2) COLLATE VEK_JET = MID(C,1,2) ORDER BY MID(B,2) "
         "COLLATE VEK_JET, A"},
        {"a date function keeps the date column's rule", "SELECT A FROM T WHERE DATE() > F",
         "SELECT A FROM T WHERE DATE() > F"},
        {"DDL defaults are never touched", "CREATE TABLE T (A TEXT(1) DEFAULT 'S')",
         "CREATE TABLE T (A VARCHAR(1) COLLATE VEK_JET DEFAULT 'S')"},
        {"a collation the DDL names is the column's",
         "CREATE TABLE T (A NVARCHAR(20) COLLATE BINARY,B INT)",
         "CREATE TABLE T (A VARCHAR(20) COLLATE BINARY, B INTEGER)"},
    };
    for (const Caso& c : casos) {
        // SCOPED_TRACE puts porque into any failure message, so a failing entry is named by its
        // reason rather than its position in the list.
        SCOPED_TRACE(c.porque);
        // Called without a link map, so no table name is replaced; the next test passes one.
        EXPECT_EQ(jet::ReescribeSQL(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida));
    }
}

// Only the target table of INSERT, UPDATE and DELETE is replaced by the attached database's name.
// The key is "CLIENTES", yet "Clientes" and "[Clientes]" are both replaced, so the lookup ignores
// case and brackets. A SELECT keeps the local name.
TEST(Reescritura, EscriturasEnTablaVinculadaVanALaBaseAdjunta) {
    // The value is a double-quoted schema and table pair, inserted as it stands in place of the
    // local name.
    const jet::Vinculos v = {{QStringLiteral("CLIENTES"), QStringLiteral("\"vek_lnk0\".\"CLI\"")}};
    const std::vector<Caso> casos = {
        {"insert", "INSERT INTO Clientes (A) VALUES (1)",
         "INSERT INTO \"vek_lnk0\".\"CLI\" (A) VALUES (1)"},
        {"update", "UPDATE [Clientes] SET A=1", "UPDATE \"vek_lnk0\".\"CLI\" SET A=1"},
        {"delete", "DELETE FROM CLIENTES WHERE A=1", "DELETE FROM \"vek_lnk0\".\"CLI\" WHERE A=1"},
        {"reads go through the link's view", "SELECT * FROM CLIENTES", "SELECT * FROM CLIENTES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(jet::ReescribeSQL(QString::fromUtf8(c.entrada), v), QString::fromUtf8(c.salida));
    }
}

// Builds one table with a column per declared type and reads the field types back. The mapping is
// therefore checked on what the created table reports, not on the rewritten text.
TEST(Reescritura, TiposAccessDanLosCodigosAdo) {
    // tamano is the expected DefinedSize. A length in parentheses becomes the size ("TEXT(20)"
    // gives 20), while a bare TEXT gives 255. DECIMAL(10,2) is expected to report 19.
    struct Tipo {
        const char* ddl;
        int ado;
        int tamano;
    };
    const std::vector<Tipo> tipos = {
        {"TEXT(20)", db::adVarWChar, 20},
        {"VARCHAR(30)", db::adVarWChar, 30},
        {"NVARCHAR(20)", db::adVarWChar, 20},
        {"CHAR(3)", db::adVarWChar, 3},
        {"TEXT", db::adVarWChar, 255},
        {"MEMO", db::adLongVarWChar, 536870910},
        {"NTEXT", db::adLongVarWChar, 536870910},
        {"LONGTEXT", db::adLongVarWChar, 536870910},
        {"LONG", db::adInteger, 4},
        {"INTEGER", db::adInteger, 4},
        {"INT", db::adInteger, 4},
        {"SMALLINT", db::adSmallInt, 2},
        {"SHORT", db::adSmallInt, 2},
        {"BYTE", db::adUnsignedTinyInt, 1},
        {"DOUBLE", db::adDouble, 8},
        {"SINGLE", db::adSingle, 4},
        {"CURRENCY", db::adCurrency, 8},
        {"DATETIME", db::adDate, 8},
        {"DATE", db::adDate, 8},
        {"YESNO", db::adBoolean, 2},
        {"BIT", db::adBoolean, 2},
        {"COUNTER", db::adInteger, 4},
        {"AUTOINCREMENT", db::adInteger, 4},
        {"DECIMAL(10,2)", db::adNumeric, 19},
    };
    QStringList columnas;
    // Column i is named "C" plus its index, so recordset field i matches tipos[i]; the fifth entry
    // becomes "C4 TEXT".
    for (size_t i = 0; i < tipos.size(); ++i)
        columnas.append(QStringLiteral("C%1 %2").arg(i).arg(QString::fromLatin1(tipos[i].ddl)));
    BaseTemporal b;
    b.con().Execute(QStringLiteral("CREATE TABLE T (%1)").arg(columnas.join(QStringLiteral(", "))));
    // WHERE FALSE returns no rows, yet the recordset still carries the column metadata the checks
    // read.
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM T WHERE FALSE"));
    // ASSERT rather than EXPECT: with a different field count, the loop below would index fields
    // that do not exist.
    ASSERT_EQ(rs->FieldCount(), int(tipos.size()));
    for (size_t i = 0; i < tipos.size(); ++i) {
        SCOPED_TRACE(tipos[i].ddl);
        EXPECT_EQ(rs->Fields(int(i)).Type(), tipos[i].ado);
        EXPECT_EQ(rs->Fields(int(i)).DefinedSize(), tipos[i].tamano);
    }
}

// COUNTER with an inline PRIMARY KEY and AUTOINCREMENT with a named constraint both number rows
// inserted without an ID, starting at 1. ALTER TABLE adds columns with and without the COLUMN
// keyword.
TEST(Reescritura, ContadorNumeraLasFilasNuevas) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID COUNTER PRIMARY KEY, A TEXT(10))",
               "INSERT INTO T (A) VALUES ('x')", "INSERT INTO T (A) VALUES ('y')",
               "CREATE TABLE U (ID AUTOINCREMENT, B TEXT(5), CONSTRAINT PK_U PRIMARY KEY (ID))",
               "INSERT INTO U (B) VALUES ('z')", "ALTER TABLE T ADD COLUMN N NTEXT",
               "ALTER TABLE T ADD M YESNO"});
    // The two inserts into T give IDs 1 and 2, expected as "1|2".
    EXPECT_EQ(b.Columna("SELECT ID FROM T ORDER BY ID"), "1|2");
    EXPECT_EQ(b.Valor("SELECT ID FROM U").toInt(), 1);
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT N, M FROM T"));
    EXPECT_EQ(rs->Fields(0).Type(), db::adLongVarWChar);
    EXPECT_EQ(rs->Fields(1).Type(), db::adBoolean);
    EXPECT_EQ(rs->Value(1), QVariant(false));  // a new yes/no column holds No
}

}  // namespace

namespace {

// INSERT ... SELECT without a column list: by name when every selected name
// is a column of the table (Jet's rule), else by position.
TEST(Reescritura, InsertSinListaDeColumnas) {
    // Each case runs on its own fresh BaseTemporal, so T holds exactly the one row that case
    // inserted.
    struct Insercion {
        const char* porque;
        const char* sql;
        const char* filas;  // A,B,C of the table afterwards
    };
    // Traced example: S holds X=1 and Z=3. "Z AS C, X AS A" names only columns of T, so they go by
    // name: C=3, A=1, and B stays Null, giving "1,<null>,3". In the 'x' & 5 case the expressions
    // have no names, so all three go by position.
    const std::vector<Insercion> casos = {
        {"names in another order", "INSERT INTO T SELECT Z AS C, X AS A FROM S", "1,<null>,3"},
        {"fewer columns leave the rest Null", "INSERT INTO T SELECT X AS B FROM S",
         "<null>,1,<null>"},
        {"SELECT * of a table with the same names", "INSERT INTO T SELECT * FROM U", "7,8,9"},
        {"unnamed expressions go by position", "INSERT INTO T SELECT 4, 'x' & 5, 6 FROM S",
         "4,x5,6"},
        {"an explicit column list is kept", "INSERT INTO T (C) SELECT X FROM S", "<null>,<null>,1"},
    };
    for (const Insercion& c : casos) {
        SCOPED_TRACE(c.porque);
        BaseTemporal b;
        b.Ejecuta({"CREATE TABLE T (A LONG, B TEXT(5), C LONG)", "CREATE TABLE S (X LONG, Z LONG)",
                   "INSERT INTO S VALUES (1, 3)", "CREATE TABLE U (C LONG, B TEXT(5), A LONG)",
                   "INSERT INTO U VALUES (9, '8', 7)"});
        b.con().Execute(QString::fromUtf8(c.sql));
        auto rs = b.con().OpenRecordset(QStringLiteral("SELECT A, B, C FROM T"));
        // ASSERT: exactly one row must be present before its three cells are read.
        ASSERT_EQ(rs->RecordCount(), 1);
        QStringList celdas;
        for (int i = 0; i < 3; ++i)
            celdas.append(rs->Value(i).isNull() ? QStringLiteral("<null>")
                                                : rs->Value(i).toString());
        EXPECT_EQ(celdas.join(QLatin1Char(',')), QString::fromUtf8(c.filas));
    }
    // A name that is no column of the table, with a count that differs, is
    // SQLite's error, not a silent insert.
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A LONG, B LONG)"});
    // Q is no column of T, and one value is offered for two columns. Neither the name rule nor the
    // position rule applies, so Execute must throw.
    EXPECT_THROW(b.con().Execute(QStringLiteral("INSERT INTO T SELECT 1 AS Q")), db::DbException);
}

}  // namespace
