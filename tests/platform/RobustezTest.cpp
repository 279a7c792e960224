// Odd input at the database layer: empty and broken statements, Null in every
// function, dates out of range, accents in comparisons, empty recordsets, and
// edits that change nothing. None of it may crash or answer wrongly.

#include <gtest/gtest.h>

#include <QDate>
#include <functional>
#include <utility>
#include <vector>

#include "BaseTemporal.h"

namespace {

// Every statement in the list must throw DbException from both Execute and OpenRecordset. The list
// ranges from empty text to an unclosed literal, bracket, quote, date, backtick or parenthesis.
TEST(Robustez, SentenciasMalFormadasDanUnErrorClaro) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A TEXT(20), N DOUBLE)", "INSERT INTO T (A, N) VALUES ('x', 1)"});
    const std::vector<const char*> casos = {
        "",
        "   ",
        ";",
        "SELECT 'abc FROM T",
        "SELECT [A FROM T",
        "SELECT A FROM T WHERE A = \"x",
        "SELECT #12/20/2018 FROM T",
        "SELECT A FROM T WHERE (A = 'x'",
        "SELECT TOP FROM T",
        "SELECT A & FROM T",
        "SELECT `A FROM T",
        "SELECT A FROM T; DROP TABLE T",
    };
    for (const char* sql : casos) {
        SCOPED_TRACE(sql);
        // The case with "; DROP TABLE T" must be refused as a whole, never run up to the
        // semicolon.
        EXPECT_THROW(b.con().Execute(QString::fromUtf8(sql)), db::DbException);
        EXPECT_THROW(b.con().OpenRecordset(QString::fromUtf8(sql)), db::DbException);
    }
    // T still holding its one row shows that no case, the DROP one included, changed the table.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

// A 200000-character literal and an IN list of 5001 items must pass through unchanged. LEN reading
// back 200000 shows TEXT(20) did not cut the stored value.
TEST(Robustez, SentenciaMuyLarga) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A TEXT(20))"});
    QString texto(200000, QLatin1Char('x'));
    b.con().Execute(QStringLiteral("INSERT INTO T (A) VALUES ('%1')").arg(texto));
    QString lista;
    // Builds 'v0', ... ,'v4999', each with a trailing comma. The 'fin' added next closes the list
    // so no comma is left dangling.
    for (int i = 0; i < 5000; ++i) lista += QStringLiteral("'v%1',").arg(i);
    lista += QStringLiteral("'fin'");
    // The stored run of x matches none of the 5001 items, so NOT IN keeps the single row.
    EXPECT_EQ(
        b.Valor(QStringLiteral("SELECT COUNT(*) FROM T WHERE A NOT IN (%1)").arg(lista)).toInt(),
        1);
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT LEN(A) FROM T")).toInt(), 200000);
}

TEST(Robustez, NullEnCadaFuncion) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (X TEXT(5))", "INSERT INTO T (X) VALUES (NULL)"});
    // A Null argument gives Null: never an error about its range, never the
    // whole text as if the argument had been left out.
    const std::vector<const char*> llamadas = {
        "UCASE(X)",
        "LCASE(X)",
        "MID(X,1)",
        "MID(X,1,2)",
        "MID('abc',X)",
        "MID('abc',1,X)",
        "LEFT(X,2)",
        "LEFT('abc',X)",
        "RIGHT(X,2)",
        "RIGHT('abc',X)",
        "LEN(X)",
        "CHAR_LENGTH(X)",
        "VAL(X)",
        "CSTR(X)",
        "CLNG(X)",
        "CINT(X)",
        "CDBL(X)",
        "CSNG(X)",
        "CCUR(X)",
        "CBOOL(X)",
        "CDATE(X)",
        "DATEVALUE(X)",
        "INT(X)",
        "FIX(X)",
        "FLOOR(X)",
        "CEILING(X)",
        "MOD(X,2)",
        "MOD(2,X)",
        "FORMAT(X)",
        "FORMAT(X,'0.00')",
        "YEAR(X)",
        "MONTH(X)",
        "DAY(X)",
        "HOUR(X)",
        "MINUTE(X)",
        "SECOND(X)",
        "WEEKDAY(X)",
        "DATESERIAL(X,1,1)",
        "DATESERIAL(2020,X,1)",
        "DATEADD('d',1,X)",
        "DATEADD(X,1,'2020-01-01')",
        "DATEADD('d',X,'2020-01-01')",
        "DATEDIFF('d',X,'2020-01-01')",
        "DATEDIFF(X,'2020-01-01','2020-01-02')",
        "INSTR(X,'a')",
        "INSTR('a',X)",
        "INSTR(1,X,'a')",
        "STRING(X,'a')",
        "STRING(2,X)",
        "SPACE(X)",
        "NZ(X,X)",
        "FIRST(X)",
        "LAST(X)",
        "X & X",
        "X LIKE 'a%'",
        "CAST(X AS DATE)",
    };
    // Each call runs as "SELECT <call> FROM T" over the one row, whose X is Null.
    for (const char* llamada : llamadas) {
        SCOPED_TRACE(llamada);
        // v starts as a non-Null text. If Valor throws, v keeps that text, so the Null check fails
        // as well instead of passing on an empty QVariant.
        QVariant v = QStringLiteral("sin leer");
        EXPECT_NO_THROW(
            v = b.Valor(QStringLiteral("SELECT %1 FROM T").arg(QString::fromUtf8(llamada))));
        // On failure, the value that came back instead of Null is printed.
        EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
    }
    // Where Jet answers a Null with a value.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT FORMAT(1,X) FROM T")).toString(), QStringLiteral("1"));
    // A Null condition counts as false in IIF, so the third argument, 2, is returned.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT IIF(X,1,2) FROM T")).toInt(), 2);
}

// A start below 1 or a negative length is an error, while a start or length past the end is
// clipped. MID('abc',100) gives an empty text and LEFT('abc',1000000) gives 'abc'. MOD by zero, an
// unknown interval and unreadable dates also throw.
TEST(Robustez, ArgumentosFueraDeRango) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A TEXT(20))", "INSERT INTO T (A) VALUES ('abc')"});
    struct Caso {
        const char* llamada;
        const char* esperado;  // nullptr: a clear error
    };
    // DATESERIAL rolls over: month 13 of 2020 is January 2021, and day 40 of January is 9
    // February, hence '2021-02-09'.
    const std::vector<Caso> casos = {
        {"MID(A,0)", nullptr},
        {"MID(A,-5,2)", nullptr},
        {"MID(A,2,-1)", nullptr},
        {"MID(A,100)", ""},
        {"LEFT(A,-1)", nullptr},
        {"RIGHT(A,-1)", nullptr},
        {"LEFT(A,1000000)", "abc"},
        {"RIGHT(A,1000000)", "abc"},
        {"SPACE(-3)", nullptr},
        {"STRING(100000000000,'a')", nullptr},
        {"MOD(5,0)", nullptr},
        {"DATESERIAL(2020,13,40)", "2021-02-09"},
        {"DATEADD('zz',1,'2020-01-01')", nullptr},
        {"DATEDIFF('d','nada','2020-01-01')", nullptr},
        {"YEAR('32/13/2020')", nullptr},
        {"CDATE('abc')", nullptr},
        {"CINT('abc')", nullptr},
        // Past the 64-bit range: an overflow, not the lowest number.
        {"CLNG(1e300)", nullptr},
        {"CLNG(-1e300)", nullptr},
        {"CLNG(9007199254740992)", "9007199254740992"},
        {"INSTR(0,A,'b')", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.llamada);
        const QString sql = QStringLiteral("SELECT %1 FROM T").arg(QString::fromUtf8(c.llamada));
        // A nullptr esperado selects the throw check; otherwise the value's text must match
        // exactly.
        if (!c.esperado) {
            EXPECT_THROW(b.Valor(sql), db::DbException);
        } else {
            EXPECT_EQ(b.Valor(sql).toString(), QString::fromUtf8(c.esperado));
        }
    }
}

// A value a conversion cannot take is named in the error, in the same words
// by every number and every date function.
TEST(Robustez, UnArgumentoQueNoEsNumeroNiFechaDiceCualEs) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A TEXT(20))", "INSERT INTO T (A) VALUES ('x1')"});
    const QString numero = QStringLiteral("No coinciden los tipos: \"x1\" no es un número.");
    const QString fecha = QStringLiteral("No coinciden los tipos: \"x1\" no es una fecha.");
    const std::vector<std::pair<const char*, QString>> casos = {
        {"CLNG", numero},    {"CINT", numero},  {"CDBL", numero},   {"CSNG", numero},
        {"CCUR", numero},    {"INT", numero},   {"FIX", numero},    {"FLOOR", numero},
        {"CEILING", numero}, {"CEIL", numero},  {"CDATE", fecha},   {"DATEVALUE", fecha},
        {"YEAR", fecha},     {"MONTH", fecha},  {"DAY", fecha},     {"HOUR", fecha},
        {"MINUTE", fecha},   {"SECOND", fecha}, {"WEEKDAY", fecha},
    };
    // Each function runs as FUNCION(A) over the row 'x1'. ADD_FAILURE marks a call that returned
    // instead of throwing. The description must hold the whole sentence, with the offending value
    // in quotes.
    for (const auto& [funcion, mensaje] : casos) {
        SCOPED_TRACE(funcion);
        try {
            b.Valor(QStringLiteral("SELECT %1(A) FROM T").arg(QLatin1String(funcion)));
            ADD_FAILURE() << "no error";
        } catch (const db::DbException& e) {
            // contains rather than equality, since the description may carry more text around the
            // required sentence.
            EXPECT_TRUE(e.error().description.contains(mensaje))
                << e.error().description.toStdString();
        }
    }
}

// Dates before 1900, 1899-12-30 and year 1 come back as QDateTime. An impossible date
// ('2020-02-30') and plain text keep their text. The text 'no es fecha' falls in the ">
// #1/1/2000#" set, so such text compares above every date.
TEST(Robustez, FechasAntiguasEInvalidas) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID INTEGER PRIMARY KEY, F DATETIME)",
               "INSERT INTO T (ID, F) VALUES (1, '1850-03-04')",
               "INSERT INTO T (ID, F) VALUES (2, #12/30/1899#)",
               "INSERT INTO T (ID, F) VALUES (3, '2020-02-30')",
               "INSERT INTO T (ID, F) VALUES (4, '0001-01-01')",
               "INSERT INTO T (ID, F) VALUES (5, 'no es fecha')",
               "INSERT INTO T (ID, F) VALUES (6, '2018-12-20 10:30:00')"});
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT ID, F FROM T ORDER BY ID"));
    struct Caso {
        int id;
        QVariant valor;  // an invalid date keeps its text
    };
    const std::vector<Caso> casos = {
        {1, QDateTime(QDate(1850, 3, 4), QTime(0, 0))},
        {2, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {3, QStringLiteral("2020-02-30")},
        {4, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {5, QStringLiteral("no es fecha")},
        {6, QDateTime(QDate(2018, 12, 20), QTime(10, 30))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        // Stops the case if fewer rows come back than listed, rather than reading past the end.
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->Value(0).toInt(), c.id);
        EXPECT_EQ(rs->Value(1), c.valor);
        rs->MoveNext();
    }
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT ID FROM T WHERE F < #1/1/1900# ORDER BY ID")),
              QStringLiteral("1|2|4"));
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT ID FROM T WHERE F > #1/1/2000# ORDER BY ID")),
              QStringLiteral("3|5|6"));
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT YEAR(F) FROM T WHERE ID < 3 ORDER BY ID")),
              QStringLiteral("1850|1899"));
    // The recordset's own filter, sort and Find must agree with SQL. The filter keeps ids 1, 2 and
    // 4, and sorting by F descending puts 1899-12-30, id 2, first.
    rs->setFilter(QStringLiteral("F < #1/1/1900#"));
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->setSort(QStringLiteral("F DESC"));
    EXPECT_EQ(rs->Value(0).toInt(), 2);
    // In the descending order 2, 1, 4, the row dated 1850-03-04 is id 1.
    EXPECT_TRUE(rs->Find(QStringLiteral("F = #3/4/1850#")));
    EXPECT_EQ(rs->Value(0).toInt(), 1);
}

// Equality ignores case but not accents: 'ÑANDÚ' finds only id 1, and 'ñandu' finds nothing. LIKE
// takes both % and * as wildcards. The range from 'nz' to 'o' returns Ñandú and ñu, so Ñ sorts
// after every n and before o.
TEST(Robustez, TextoConAcentosEnComparacionesYLike) {
    BaseTemporal b;
    b.Ejecuta(
        {"CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT(20))",
         "INSERT INTO T (ID, A) VALUES (1, 'Ñandú')", "INSERT INTO T (ID, A) VALUES (2, 'nandu')",
         "INSERT INTO T (ID, A) VALUES (3, 'CAMIÓN 5€')",
         "INSERT INTO T (ID, A) VALUES (4, 'camion 5€')", "INSERT INTO T (ID, A) VALUES (5, 'ñu')",
         "INSERT INTO T (ID, A) VALUES (6, 'oso')"});
    struct Caso {
        const char* donde;
        const char* ids;
    };
    const std::vector<Caso> casos = {
        {"A = 'ÑANDÚ'", "1"},        {"A = 'ñandu'", ""},
        {"A = 'Camión 5€'", "3"},    {"A = 'CAMION 5€'", "4"},
        {"A LIKE 'ÑA%'", "1"},       {"A LIKE '%€'", "3|4"},
        {"A LIKE 'cami_n*'", "3|4"}, {"A > 'nz' AND A < 'o'", "1|5"},
        {"A LIKE '%Ú'", "1"},  // the accent counts: nandu and ñu end in a plain u
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.donde);
        // Each condition is checked twice, once as a WHERE clause and once as a recordset filter,
        // and both must list the same ids.
        EXPECT_EQ(b.Columna(QStringLiteral("SELECT ID FROM T WHERE %1 ORDER BY ID")
                                .arg(QString::fromUtf8(c.donde))),
                  QString::fromUtf8(c.ids));
        auto rs = b.con().OpenRecordset(QStringLiteral("SELECT ID, A FROM T ORDER BY ID"));
        rs->setFilter(QString::fromUtf8(c.donde));
        QStringList ids;
        for (; !rs->Eof(); rs->MoveNext()) ids.append(rs->Value(0).toString());
        // The "filter" label tells which of the two paths gave the wrong ids.
        EXPECT_EQ(ids.join(QLatin1Char('|')), QString::fromUtf8(c.ids)) << "filter";
    }
    // texts equal but for their accents: the unaccented first
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT ID FROM T ORDER BY A, ID")),
              QStringLiteral("4|3|2|1|5|6"));
}

// Texts holding numbers compare and sort as text: '010' < '10' < '9'. VAL reads them as numbers,
// so both '10' and '010' equal 10. Find with the quoted '100' still matches the DOUBLE value 100.
TEST(Robustez, NumerosGuardadosComoTexto) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT(20), N DOUBLE)",
               "INSERT INTO T (ID, A, N) VALUES (1, '10', 10)",
               "INSERT INTO T (ID, A, N) VALUES (2, '9', 9)",
               "INSERT INTO T (ID, A, N) VALUES (3, '010', 100)"});
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT A FROM T ORDER BY A")), QStringLiteral("010|10|9"));
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT ID FROM T WHERE A = '10'")), QStringLiteral("1"));
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT ID FROM T WHERE VAL(A) = 10 ORDER BY ID")),
              QStringLiteral("1|3"));
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM T ORDER BY ID"));
    EXPECT_EQ(rs->Value(QStringLiteral("A")).toString(), QStringLiteral("10"));
    EXPECT_TRUE(rs->Find(QStringLiteral("A = '9'")));
    EXPECT_EQ(rs->Value(0).toInt(), 2);
    // The previous Find left the cursor on id 2; returning to the first row lets the next search
    // cover the whole set.
    rs->MoveFirst();
    EXPECT_TRUE(rs->Find(QStringLiteral("N = '100'")));
    EXPECT_EQ(rs->Value(0).toInt(), 3);
    rs->setSort(QStringLiteral("A DESC"));
    QStringList orden;
    for (; !rs->Eof(); rs->MoveNext()) orden.append(rs->Value(QStringLiteral("A")).toString());
    // The descending sort reverses the text order, giving 9, 10, 010.
    EXPECT_EQ(orden.join(QLatin1Char('|')), QStringLiteral("9|10|010"));
}

// On an empty dynamic recordset, MoveFirst, MoveLast and a relative Move do nothing. MoveNext,
// MovePrevious and any call needing a current row throw, Find returns false, and Update with no
// pending edit returns quietly. AddNew then works, and the first row gets ID 1.
TEST(Robustez, RecordsetVacio) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT(20))"});
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM T"), db::adOpenDynamic,
                                    db::adLockOptimistic);
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->AbsolutePosition(), db::adPosEOF);
    EXPECT_NO_THROW(rs->MoveFirst());
    EXPECT_NO_THROW(rs->MoveLast());
    EXPECT_THROW(rs->MoveNext(), db::DbException);
    EXPECT_THROW(rs->MovePrevious(), db::DbException);
    EXPECT_NO_THROW(rs->Move(1));
    EXPECT_NO_THROW(rs->Move(-1));
    EXPECT_THROW(rs->setAbsolutePosition(1), db::DbException);
    EXPECT_THROW(rs->Bookmark(), db::DbException);
    EXPECT_THROW(rs->setBookmark(0), db::DbException);
    EXPECT_THROW(rs->Value(0), db::DbException);
    EXPECT_FALSE(rs->Find(QStringLiteral("A = 'x'")));
    EXPECT_FALSE(rs->Find(QStringLiteral("A = 'x'"), 1, db::adSearchBackward));
    EXPECT_NO_THROW(rs->setFilter(QStringLiteral("A = 'x'")));
    EXPECT_NO_THROW(rs->setSort(QStringLiteral("A DESC")));
    EXPECT_NO_THROW(rs->setFilter(QString()));
    EXPECT_THROW(rs->Delete(), db::DbException);
    EXPECT_NO_THROW(rs->Update());
    auto copia = rs->Clone();
    EXPECT_TRUE(copia->Eof());
    rs->AddNew();
    rs->Fields(QStringLiteral("A")).setValue(QStringLiteral("nueva"));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Value(QStringLiteral("ID")).toInt(), 1);
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT A FROM T")).toString(), QStringLiteral("nueva"));
    // An AddNew with no field set still inserts a row, so the count becomes 2.
    rs->AddNew();
    rs->Update();
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 2);
}

// An Update with no edit pending, and one that writes A's existing value back, both succeed and
// leave the recordset out of edit mode.
TEST(Robustez, UpdateSinCambios) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT(20))",
               "INSERT INTO T (ID, A) VALUES (1, 'a')"});
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM T"), db::adOpenDynamic,
                                    db::adLockOptimistic);
    rs->Update();
    rs->Fields(QStringLiteral("A")).setValue(QStringLiteral("a"));
    EXPECT_NO_THROW(rs->Update());
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
}

TEST(Robustez, ConexionCerradaConRecordsetVivo) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID INTEGER PRIMARY KEY, A TEXT(20))",
               "INSERT INTO T (ID, A) VALUES (1, 'a')"});
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM T"), db::adOpenDynamic,
                                    db::adLockOptimistic);
    // The connection is closed while rs is still open and holding its row.
    b.con().Close();
    // The rows already read stay readable; every write says the connection
    // is closed, never reaching the closed handle ("out of memory").
    EXPECT_EQ(rs->Value(1).toString(), QStringLiteral("a"));
    const std::vector<std::pair<const char*, std::function<void()>>> pasos = {
        {"Update",
         [&] {
             rs->Fields(1).setValue(QStringLiteral("b"));
             rs->Update();
         }},
        {"Requery",
         [&] {
             rs->CancelUpdate();
             rs->Requery();
         }},
        {"Delete", [&] { rs->Delete(); }},
        {"AddNew",
         [&] {
             rs->AddNew();
             rs->Update();
         }},
    };
    for (const auto& [nombre, paso] : pasos) {
        SCOPED_TRACE(nombre);
        try {
            paso();
            ADD_FAILURE() << "must fail";
        } catch (const db::DbException& e) {
            // Each failing step must name the closed connection with the word "cerrada" in its
            // message.
            EXPECT_TRUE(e.error().description.contains(QStringLiteral("cerrada"))) << e.what();
        }
        // Clears whatever edit the failed step left, so the next step starts from an unedited row.
        rs->CancelUpdate();
    }
    // The closed connection itself refuses further statements as well.
    EXPECT_THROW(b.con().Execute(QStringLiteral("SELECT 1")), db::DbException);
}

}  // namespace

namespace {

// SQLite attaches at most ten databases to a connection: twelve tables linked
// from one file must all be readable, and writable through the link.
TEST(Robustez, MuchasTablasVinculadasDelMismoFichero) {
    BaseTemporal b;
    QTemporaryDir otra;
    const QString origen = otra.filePath(QStringLiteral("BDLOCAL.mdb"));
    jet::CreaBaseDatos(origen);
    constexpr int kTablas = 12;
    {
        db::Connection c;
        c.Open(BaseTemporal::CadenaJet(origen));
        for (int i = 0; i < kTablas; ++i) {
            c.Execute(QStringLiteral("CREATE TABLE M_%1 (N LONG)").arg(i));
            // Table M_i holds one row whose N equals i, so a read through L_i can be checked
            // against its own index.
            c.Execute(QStringLiteral("INSERT INTO M_%1 (N) VALUES (%1)").arg(i));
        }
    }
    for (int i = 0; i < kTablas; ++i)
        jet::VinculaTabla(b.con(), QStringLiteral("L_%1").arg(i), origen,
                          QStringLiteral("M_%1").arg(i));
    for (int i = 0; i < kTablas; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.Valor(QStringLiteral("SELECT N FROM L_%1").arg(i)).toInt(), i);
        // ASSERT before [0], so an empty schema list never gets indexed.
        ASSERT_EQ(b.con().OpenSchemaTables(QStringLiteral("L_%1").arg(i)).size(), 1);
        EXPECT_EQ(b.con().OpenSchemaTables(QStringLiteral("L_%1").arg(i))[0].type,
                  QStringLiteral("LINK"));
    }
    // Execute returns the affected row count; 1 means the update reached the linked table.
    EXPECT_EQ(b.con().Execute(QStringLiteral("UPDATE L_11 SET N = 99")), 1);
    db::Connection c;
    c.Open(BaseTemporal::CadenaJet(origen));
    // A fresh connection to the source file reads 99, so the write landed in that file, not in a
    // local copy.
    EXPECT_EQ(c.OpenRecordset(QStringLiteral("SELECT N FROM M_11"))->Value(0).toInt(), 99);
}

}  // namespace
