// Jet's rules on a company database: functions, text comparison ignoring case
// but not accents, LIKE, yes/no fields and dates stored as text.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <algorithm>
#include <cstring>

#include "BaseTemporal.h"

namespace {

// One scalar case: porque labels a failure through SCOPED_TRACE, and the type of esperado decides
// how the result is compared.
struct CasoValor {
    const char* porque;
    const char* sql;
    QVariant esperado;
};

// Each case runs one statement on the single row of T through BaseTemporal::Valor. N is 2.5, so
// CLNG(N) gives 2 (a half rounds to even) and CSTR(N*2) gives "5", with no decimals. X is Null,
// which is what the NZ and CONCAT cases need.
TEST(Jet, FuncionesDeAccess) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A TEXT(20), N DOUBLE, F DATETIME, X TEXT(5))",
               "INSERT INTO T (A, N, F, X) VALUES ('Camión', 2.5, #12/20/2018 10:30#, NULL)"});
    // MySQL spellings (CHAR_LENGTH, FLOOR, IF, CAST AS DATE) sit beside the Access ones because
    // the same connection answers both.
    const std::vector<CasoValor> casos = {
        {"UCASE keeps accents", "SELECT UCASE(A) FROM T", QStringLiteral("CAMIÓN")},
        {"LCASE", "SELECT LCASE(A) FROM T", QStringLiteral("camión")},
        {"MID with length", "SELECT MID(A,2,3) FROM T", QStringLiteral("ami")},
        {"MID without length", "SELECT MID(A,4) FROM T", QStringLiteral("ión")},
        {"LEFT", "SELECT LEFT(A,3) FROM T", QStringLiteral("Cam")},
        {"RIGHT", "SELECT RIGHT(A,2) FROM T", QStringLiteral("ón")},
        {"LEN counts characters", "SELECT LEN(A) FROM T", 6},
        {"CHAR_LENGTH as MySQL writes it", "SELECT CHAR_LENGTH(A) FROM T", 6},
        {"NZ with a default", "SELECT NZ(X,'vacío') FROM T", QStringLiteral("vacío")},
        {"NZ without default is empty text", "SELECT NZ(X) FROM T", QString()},
        {"VAL reads the leading number", "SELECT VAL(' 12.5kg') FROM T", 12.5},
        {"VAL of no number is 0", "SELECT VAL('kg') FROM T", 0},
        {"CSTR of a whole double", "SELECT CSTR(N*2) FROM T", QStringLiteral("5")},
        {"CLNG rounds halves to even", "SELECT CLNG(N) FROM T", 2},
        {"CINT rounds 3.5 up to even", "SELECT CINT(3.5) FROM T", 4},
        {"CDBL of text", "SELECT CDBL('1.25') FROM T", 1.25},
        {"INT is the floor", "SELECT INT(-2.5) FROM T", -3},
        {"FLOOR as MySQL writes it", "SELECT FLOOR(N) FROM T", 2},
        {"IIF", "SELECT IIF(N>2,'si','no') FROM T", QStringLiteral("si")},
        {"IF as MySQL writes it", "SELECT IF(N>3,'si','no') FROM T", QStringLiteral("no")},
        {"CONCAT", "SELECT CONCAT(A,'-',N) FROM T", QStringLiteral("Camión-2.5")},
        {"CONCAT, the translated \"&\", skips a null as \"&\" does", "SELECT CONCAT(A,X) FROM T",
         QStringLiteral("Camión")},
        {"CONCAT of nulls only is null", "SELECT CONCAT(X,X) FROM T", QVariant()},
        {"YEAR", "SELECT YEAR(F) FROM T", 2018},
        {"MONTH", "SELECT MONTH(F) FROM T", 12},
        {"DAY", "SELECT DAY(F) FROM T", 20},
        {"HOUR", "SELECT HOUR(F) FROM T", 10},
        {"FORMAT of a date", "SELECT FORMAT(F,'dd/mm/yyyy') FROM T", QStringLiteral("20/12/2018")},
        {"FORMAT with minutes", "SELECT FORMAT(F,'yyyymmdd hh:nn') FROM T",
         QStringLiteral("20181220 10:30")},
        {"FORMAT of a number", "SELECT FORMAT(1234.5,'#,##0.00') FROM T",
         QStringLiteral("1,234.50")},
        {"FORMAT with leading zeros", "SELECT FORMAT(7,'00000') FROM T", QStringLiteral("00007")},
        {"FORMAT of the text FechaSQL writes", "SELECT FORMAT('20/12/2018','dd/mm/yyyy') FROM T",
         QStringLiteral("20/12/2018")},
        {"YEAR(DATE()) is this year", "SELECT YEAR(DATE()) FROM T", QDate::currentDate().year()},
        {"NOW() holds today", "SELECT LEFT(NOW(),10) FROM T",
         QDate::currentDate().toString(Qt::ISODate)},
        {"CAST AS DATE of MySQL's form", "SELECT CAST('2018/12/20' AS DATE) FROM T",
         QStringLiteral("2018-12-20")},
        {"& with a number", "SELECT A & N FROM T", QStringLiteral("Camión2.5")},
        {"INSTR ignores case", "SELECT INSTR(A,'MI') FROM T", 3},
    };
    for (const CasoValor& c : casos) {
        SCOPED_TRACE(c.porque);
        const QVariant v = b.Valor(QString::fromUtf8(c.sql));
        // A null expected value demands a Null result, not empty text or 0.
        if (c.esperado.isNull()) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        } else if (c.esperado.metaType().id() == QMetaType::QString) {
            EXPECT_EQ(v.toString(), c.esperado.toString());
        } else {
            // Any other expected value is compared as a double, so an integer 6 and a double 6.0
            // both pass; VAL('kg') may come back as either kind of 0.
            EXPECT_DOUBLE_EQ(v.toDouble(), c.esperado.toDouble());
        }
    }
}

// Jet's equality and LIKE on a column: case is ignored and accents are kept; "*" and "%" match any
// run, "_" matches one character and "[..]" matches a range.
TEST(Jet, ComparacionIgnoraMayusculasNoAcentos) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE F (CODIGO TEXT(10), NOMBRE TEXT(40))",
               "INSERT INTO F VALUES ('01', 'Camión')",
               "INSERT INTO F VALUES ('02', 'CAMION grande')",
               "INSERT INTO F VALUES ('03', 'ñandú')", "INSERT INTO F VALUES ('04', 'Nube')",
               "INSERT INTO F VALUES ('05', 'oso')", "INSERT INTO F VALUES ('06', 'Ábaco')",
               "INSERT INTO F VALUES ('07', 'zapato')", "INSERT INTO F VALUES ('08', 'camion')"});
    // Worked through: = 'CAMION' finds only 08, because 01 has an accent and 02 has more text.
    // '[a-b]%' takes Ábaco, because á sorts after a but before b, an accent weighing less than a
    // letter. BETWEEN 'n' AND 'O' takes ñandú and Nube but not oso, which is longer than 'O' and
    // so sorts after it. The last case builds its pattern from the column: 'CAMION%' matches,
    // while 'CAMIÓN%' and 'CAMION GRANDE%' do not, hence 1.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"SELECT CODIGO FROM F WHERE NOMBRE='CAMION' ORDER BY CODIGO", "08"},
        {"SELECT CODIGO FROM F WHERE NOMBRE='CAMIÓN' ORDER BY CODIGO", "01"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE '%camion%' ORDER BY CODIGO", "02|08"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE 'CAM*' ORDER BY CODIGO", "01|02|08"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE 'c_mion' ORDER BY CODIGO", "08"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE 'c_mi_n' ORDER BY CODIGO", "01|08"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE 'Ñ%'", "03"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE 'N%' ORDER BY CODIGO", "04"},
        {"SELECT CODIGO FROM F WHERE NOMBRE LIKE '[a-b]%' ORDER BY CODIGO", "06"},
        {"SELECT CODIGO FROM F WHERE NOMBRE BETWEEN 'n' AND 'O' ORDER BY CODIGO", "03|04"},
        {"SELECT NOMBRE FROM F WHERE CODIGO IN ('03','04','05','06') ORDER BY NOMBRE",
         "Ábaco|Nube|ñandú|oso"},
        // a family code as prefix of an article code, as the family look-up asks
        {"SELECT COUNT(*) FROM F WHERE 'CAMION 1' LIKE UCASE(NOMBRE) & '%'", "1"},
    };
    // Each expected value is the first column of every row, joined by '|'.
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(b.Columna(QString::fromUtf8(sql)), QString::fromUtf8(esperado));
    }
}

// Every operator compares text as Jet does (case ignored, accents not),
// whether an operand is a column, a literal, a function result or a
// concatenation, and whatever collation the column was made with (a table
// made outside the program has none).
TEST(Jet, TodosLosOperadoresIgnoranMayusculasNoAcentos) {
    BaseTemporal b;
    // A holds 's', 'S', 'é' and Null in ACTIVOWEB, and B repeats two of A's codes in the other
    // case, so joins and IN must match across case.
    b.Ejecuta(
        {"CREATE TABLE A (COD TEXT(10), ACTIVOWEB TEXT(1), NOMBRE TEXT(20))",
         "CREATE TABLE B (COD TEXT(10), X TEXT(5))", "INSERT INTO A VALUES ('a1', 's', 'camión')",
         "INSERT INTO A VALUES ('A2', 'S', 'CAMION')", "INSERT INTO A VALUES ('a3', 'é', 'Ñu')",
         "INSERT INTO A VALUES ('A4', NULL, 'nube')", "INSERT INTO B VALUES ('A1', 'x')",
         "INSERT INTO B VALUES ('a2', 'X')"});
    // the same rows in a table without collation, as another tool writes it
    sqlite3* h = nullptr;
    // Table C is made through plain sqlite3 on the same file, bypassing the program, so its
    // VARCHAR columns carry none of the program's collation.
    ASSERT_EQ(sqlite3_open(b.fichero().toUtf8().constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TABLE C (COD VARCHAR(10), ACTIVOWEB VARCHAR(1));"
                           "INSERT INTO C VALUES ('c1','s'),('C2','S'),('c3','n');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The plain handle is closed before the cases run, so from here on only the program's
    // connection reads the file.
    sqlite3_close(h);
    // Worked through: GROUP BY ACTIVOWEB gives 1|1|2, because 's' and 'S' form one group while 'é'
    // and Null form one each. GROUP BY MID(NOMBRE,1,3) puts 'cam' and 'CAM' in one group. ORDER BY
    // NOMBRE & '' puts CAMION before camión, the unaccented first, and Ñu after nube. The C cases
    // pass only if the comparison also holds on columns made without it: 's' and 'S' count as 'S',
    // and 'n' does not.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"SELECT COD FROM A WHERE ACTIVOWEB IN ('S','X') ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE 'S' IN (ACTIVOWEB) ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE 'S' = ACTIVOWEB ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE ACTIVOWEB <> 's' ORDER BY COD", "a3"},
        {"SELECT COD FROM A WHERE ACTIVOWEB = 'É' ORDER BY COD", "a3"},
        {"SELECT COUNT(*) FROM A WHERE ACTIVOWEB = 'E'", "0"},
        {"SELECT COD FROM A WHERE UCASE(COD) = 'a1'", "a1"},
        {"SELECT COD FROM A WHERE MID(COD,1,1) = 'a' ORDER BY COD", "a1|A2|a3|A4"},
        {"SELECT COD FROM A WHERE COD & '' = 'A1'", "a1"},
        {"SELECT COD FROM A WHERE NZ(ACTIVOWEB,'') = 'S' ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE NZ(ACTIVOWEB,'') IN ('S') ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE 's' = 'S' ORDER BY COD", "a1|A2|a3|A4"},
        {"SELECT COD FROM A WHERE COD BETWEEN 'A1' AND 'a2' ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE MID(COD,1,2) BETWEEN 'A1' AND 'a2' ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE COD > 'A2' ORDER BY COD", "a3|A4"},
        {"SELECT COD FROM A WHERE LCASE(COD) < 'A2' ORDER BY COD", "a1"},
        {"SELECT COD FROM A WHERE NOMBRE LIKE 'CAM%' ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A WHERE IIF(ACTIVOWEB='S',1,0)=1 ORDER BY COD", "a1|A2"},
        {"SELECT COD FROM A ORDER BY MID(COD,1,2) DESC", "A4|a3|A2|a1"},
        {"SELECT NOMBRE FROM A ORDER BY NOMBRE & ''", "CAMION|camión|nube|Ñu"},
        {"SELECT COUNT(*) FROM A GROUP BY ACTIVOWEB ORDER BY COUNT(*)", "1|1|2"},
        {"SELECT COUNT(*) FROM A GROUP BY MID(NOMBRE,1,3) ORDER BY COUNT(*)", "1|1|2"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT ACTIVOWEB FROM A WHERE ACTIVOWEB IS NOT NULL)",
         "2"},
        {"SELECT COUNT(*) FROM A INNER JOIN B ON A.COD=B.COD", "2"},
        {"SELECT COUNT(*) FROM B LEFT JOIN A ON B.COD=A.COD WHERE A.COD IS NOT NULL", "2"},
        {"SELECT COD FROM A WHERE COD IN (SELECT COD FROM B) ORDER BY COD", "a1|A2"},
        {"SELECT COUNT(*) FROM C WHERE ACTIVOWEB IN ('S','X')", "2"},
        {"SELECT COUNT(*) FROM C WHERE ACTIVOWEB NOT IN ('S','X')", "1"},
        {"SELECT COUNT(*) FROM C WHERE C.ACTIVOWEB = 's'", "2"},
        {"SELECT COUNT(*) FROM C WHERE COD BETWEEN 'C1' AND 'c2'", "2"},
    };
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(b.Columna(QString::fromUtf8(sql)), QString::fromUtf8(esperado));
    }
}

// A file whose text indexes were ordered by another comparison has them
// ordered again when it is opened: a look-up through an index finds what the
// comparison finds.
TEST(Jet, UnIndiceOrdenadoPorOtraComparacionSeReordenaAlAbrir) {
    // The index is made by the program. A plain handle then rebuilds it under a comparison of the
    // same name that orders bytes in reverse, and fills it in that order. Reopening through the
    // program must put it back in Jet's order.
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID LONG, A TEXT(20))", "CREATE INDEX IX_A ON T (A)"});
    // The program's connection is closed so that the plain handle is the only one writing.
    b.con().Close();
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(b.fichero().toUtf8().constData(), &h), SQLITE_OK);
    // the index kept in the reverse order of the bytes
    sqlite3_create_collation(h, "VEK_JET", SQLITE_UTF8, nullptr,
                             [](void*, int na, const void* a, int nb, const void* b) {
                                 const int c = std::memcmp(a, b, size_t(std::min(na, nb)));
                                 return c != 0 ? -c : nb - na;
                             });
    // REINDEX VEK_JET rebuilds every index ordered by that collation under the reversed
    // comparison, and the rows inserted afterwards are placed by it too.
    ASSERT_EQ(sqlite3_exec(h,
                           "PRAGMA user_version = 0; REINDEX VEK_JET;"
                           "INSERT INTO T VALUES (1,'cafe'),(2,'CAFÉ'),(3,'b'),(4,'CAFE'),"
                           "(5,'café'),(6,'a'),(7,'d');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    // This reopen through the program's connection string is where the index must be ordered
    // again.
    b.con().Open(BaseTemporal::CadenaJet(b.fichero()));
    // INDEXED BY forces each look-up through IX_A, so an index still in reverse order would miss
    // rows. Worked through: A='cafe' finds cafe and CAFE (1|4). The range from 'b' up to 'd' takes
    // b and the four cafe forms. The full order is a, b, cafe, CAFE, CAFÉ, café, d, with equal
    // texts ordered by ID.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"SELECT ID FROM T INDEXED BY IX_A WHERE A='cafe' ORDER BY ID", "1|4"},
        {"SELECT ID FROM T INDEXED BY IX_A WHERE A='CAFé' ORDER BY ID", "2|5"},
        {"SELECT ID FROM T INDEXED BY IX_A WHERE A>='b' AND A<'d' ORDER BY ID", "1|2|3|4|5"},
        {"SELECT ID FROM T INDEXED BY IX_A ORDER BY A, ID", "6|3|1|4|2|5|7"},
    };
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(b.Columna(QString::fromUtf8(sql)), QString::fromUtf8(esperado));
    }
    // SQLite's integrity check compares each index with its table under the collation now
    // registered, so "ok" shows that the rebuilt index agrees with it.
    EXPECT_EQ(b.Columna(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

// Yes/no values written as True, False, -1 and nothing at all, and dates written as a # literal,
// as ISO text and as day-first text, are compared and read back as Jet does.
TEST(Jet, SiNoYFechas) {
    BaseTemporal b;
    // Row 4 gets no value, yet NOT ACTIVO still finds it, so it counts as false; row 3's -1 counts
    // as true.
    b.Ejecuta({"CREATE TABLE O (ID LONG, ACTIVO YESNO, DESDE DATETIME)",
               "INSERT INTO O VALUES (1, True, #12/20/2018#)",
               "INSERT INTO O VALUES (2, False, '2019-01-05 08:00:00')",
               "INSERT INTO O VALUES (3, -1, '03/01/2019')", "INSERT INTO O (ID) VALUES (4)"});
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"SELECT ID FROM O WHERE ACTIVO=True ORDER BY ID", "1|3"},
        {"SELECT ID FROM O WHERE ACTIVO ORDER BY ID", "1|3"},
        {"SELECT ID FROM O WHERE NOT ACTIVO ORDER BY ID", "2|4"},
        {"SELECT COUNT(*) FROM O WHERE ACTIVO = -1", "2"},
        {"SELECT ID FROM O WHERE DESDE = #12/20/2018# ORDER BY ID", "1"},
        // dd/mm/yyyy text, as FechaSQL writes dates for Access, compares as a date
        {"SELECT ID FROM O WHERE DESDE >= Format('01/01/2019','dd/mm/yyyy') ORDER BY ID", "2|3"},
        {"SELECT ID FROM O WHERE DESDE < #1/4/2019# ORDER BY ID", "1|3"},
        {"SELECT ID FROM O WHERE DESDE IS NOT NULL ORDER BY DESDE DESC", "2|3|1"},
        {"SELECT ID FROM O WHERE DESDE >= CAST('2019/01/01' AS DATE) ORDER BY ID", "2|3"},
    };
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(b.Columna(QString::fromUtf8(sql)), QString::fromUtf8(esperado));
    }
    // Read back, a yes/no field comes as a bool and a date field as a QDateTime, whichever way it
    // was written; the third row's text is read day first.
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT ACTIVO, DESDE FROM O ORDER BY ID"));
    EXPECT_EQ(rs->Value(0), QVariant(true));
    EXPECT_EQ(rs->Value(1).toDateTime(), QDateTime(QDate(2018, 12, 20), QTime(0, 0)));
    rs->MoveNext();
    EXPECT_EQ(rs->Value(0), QVariant(false));
    EXPECT_EQ(rs->Value(1).toDateTime(), QDateTime(QDate(2019, 1, 5), QTime(8, 0)));
    rs->MoveNext();
    EXPECT_EQ(rs->Value(1).toDateTime(), QDateTime(QDate(2019, 1, 3), QTime(0, 0)));
}

// Text stored in a yes/no field is read back as a bool by its meaning: "Verdadero" and "1" are
// true, while "Falso", "0.0" and empty text are false.
TEST(Jet, SiNoGuardadoComoTextoSeLeePorSuSentido) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE O (ID LONG, ACTIVO YESNO)"});
    const std::vector<std::pair<const char*, bool>> casos = {
        {"'Verdadero'", true}, {"'Falso'", false}, {"'FALSE'", false}, {"'-1'", true},
        {"'0'", false},        {"'0.0'", false},   {"'1'", true},      {"''", false},
    };
    int id = 0;
    for (const auto& [texto, esperado] : casos) {
        SCOPED_TRACE(texto);
        ++id;
        // texto already carries its quotes, so it goes into the statement as it stands; id is
        // raised first, so the rows are numbered from 1.
        b.con().Execute(QStringLiteral("INSERT INTO O VALUES (%1, %2)").arg(id).arg(texto));
        const QVariant v = b.Valor(QStringLiteral("SELECT ACTIVO FROM O WHERE ID=%1").arg(id));
        EXPECT_EQ(v.typeId(), QMetaType::Bool);
        EXPECT_EQ(v.toBool(), esperado);
    }
}

// A two-digit year falls inside the window named by the test; a four-digit year is kept as written
// even outside it.
TEST(Jet, AniosDeDosCifrasEnLaVentana1930a2029) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (ID LONG)", "INSERT INTO T VALUES (1)"});
    const std::vector<std::pair<const char*, QDate>> casos = {
        {"#1/1/30#", QDate(1930, 1, 1)},      // the first year of the window
        {"#12/31/29#", QDate(2029, 12, 31)},  // the last one
        {"#6/15/99#", QDate(1999, 6, 15)},       {"#1/1/00#", QDate(2000, 1, 1)},
        {"#2/29/00 10:30#", QDate(2000, 2, 29)},  // 2000 is a leap year
        {"#1/1/1929#", QDate(1929, 1, 1)},        // four digits stay as written
    };
    for (const auto& [literal, esperada] : casos) {
        SCOPED_TRACE(literal);
        const QVariant v = b.Valor(QStringLiteral("SELECT %1 FROM T").arg(QLatin1String(literal)));
        EXPECT_EQ(v.toDateTime().date(), esperada) << v.toString().toStdString();
        // YEAR() in a filter must see the same year as the value read back, so the literal finds
        // the one row of T.
        EXPECT_EQ(b.Valor(QStringLiteral("SELECT ID FROM T WHERE YEAR(%1) = %2")
                              .arg(QLatin1String(literal))
                              .arg(esperada.year()))
                      .toInt(),
                  1)
            << "the year as the filter sees it";
    }
}

TEST(Jet, ComparaYComoSinBaseDeDatos) {
    struct Caso {
        const char* texto;
        const char* patron;
        bool casa;
    };
    const std::vector<Caso> casos = {
        {"Camión", "CAMION", false},
        {"Camión", "CAMIÓN", true},
        {"CAMIÓN", "camión", true},
        {"Camión", "cam%", true},
        {"Camión", "*ión", true},
        {"Niño", "nino", false},
        {"niño", "NIÑO", true},
        {"é", "[a-e]", false},
        {"é", "[é-f]", true},
        {"É", "[é]", true},
        {"Niño", "NIÑO", true},
        {"abc", "a_c", true},
        {"abc", "a?c", true},
        {"abc", "ab", false},
        {"", "%", true},
        {"a%b", "a%b", true},
        {"x1", "x[0-9]", true},
        {"xa", "x[!0-9]", true},
        {"MESA 012345", "*A 0123*", true},
        {"MESA 012345", "*A 0124*", false},
        {"a\U0001F600b", "a?b", true},
        {"a\U0001F600b", "a??b", false},
        {"ÁÉ\U0001F600", "ae*", false},
        {"ÁÉ\U0001F600", "áé*", true},
        {"caña", "%Ñ_", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " LIKE " + c.patron);
        EXPECT_EQ(jet::ComoJet(QString::fromUtf8(c.texto), QString::fromUtf8(c.patron)), c.casa);
        // The pattern read once, then tried on the text as a list holds it
        // and as SQLite hands it over.
        const jet::PatronJet patron(QString::fromUtf8(c.patron));
        EXPECT_EQ(patron.Casa(QString::fromUtf8(c.texto)), c.casa);
        EXPECT_EQ(patron.CasaUtf8(c.texto, int(qstrlen(c.texto))), c.casa);
    }
    // Case alone never decides: ÁRBOL and árbol compare equal.
    EXPECT_EQ(jet::ComparaJet(QStringLiteral("ÁRBOL"), QStringLiteral("árbol")), 0);
    // accents tell apart texts otherwise equal, the unaccented first, and
    // weigh less than any letter or the length
    EXPECT_LT(jet::ComparaJet(QStringLiteral("arbol"), QStringLiteral("ÁRBOL")), 0);
    EXPECT_LT(jet::ComparaJet(QStringLiteral("árbol"), QStringLiteral("arbolado")), 0);
    EXPECT_LT(jet::ComparaJet(QStringLiteral("cafe"), QStringLiteral("cafés")), 0);
    EXPECT_LT(jet::ComparaJet(QStringLiteral("CAFÉ"), QStringLiteral("cafez")), 0);
    EXPECT_GT(jet::ComparaJet(QStringLiteral("café"), QStringLiteral("CAFE")), 0);
    EXPECT_LT(jet::ComparaJet(QStringLiteral("nube"), QStringLiteral("ñu")), 0);
    EXPECT_LT(jet::ComparaJet(QStringLiteral("ñu"), QStringLiteral("oso")), 0);
    EXPECT_LT(jet::ComparaJet(QStringLiteral("ab"), QStringLiteral("abc")), 0);
}

// The comparison's key: equal exactly when the comparison finds the texts
// equal, so a look-up by key finds what the ERP's comparison finds.
TEST(Jet, LaClaveDeUnTextoSeparaLoQueLaComparacionSepara) {
    // ClaveJet must split texts exactly where ComparaJet does. The EXPECT_EQ of two bools fails
    // both when equal texts get different keys and when different texts share a key.
    struct Caso {
        const char* porque;
        const char* a;
        const char* b;
    };
    // Worked through: "ÑU" and "NU" must get different keys, while "ñu" and "ÑU" must not. A
    // trailing blank makes "F001 " differ, so the key keeps it. Two different emoji, each stored
    // as a surrogate pair, must also keep different keys.
    const std::vector<Caso> casos = {
        {"case does not count, accented capitals included", "30CAFÉ 1", "30café 1"},
        {"an accent does", "30CAFÉ 1", "30CAFE 1"},
        {"Ñ is a letter of its own", "ÑU", "NU"},
        {"ñ and Ñ are one", "ñu", "ÑU"},
        {"a trailing blank counts", "F001", "F001 "},
        {"a character beyond the first plane", "A\U0001F600", "a\U0001F600"},
        {"two characters beyond it", "\U0001F600", "\U0001F601"},
        {"empty", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(jet::ClaveJet(a) == jet::ClaveJet(b), jet::ComparaJet(a, b) == 0);
    }
    // The same two checks again on UTF-16 literals, stating outright that one pair shares a key
    // and the other does not.
    EXPECT_EQ(jet::ClaveJet(u"30CAFÉ 1"), jet::ClaveJet(u"30café 1"));
    EXPECT_NE(jet::ClaveJet(u"30CAFÉ 1"), jet::ClaveJet(u"30CAFE 1"));
}

}  // namespace
