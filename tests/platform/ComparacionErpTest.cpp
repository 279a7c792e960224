// Jet's text comparison through the statements the program sends, on a
// company built from data/esquema_erp.sql: case is ignored (accented capitals
// included), accents are not, so "30CAFÉ 1" and "30CAFE 1" are two articles
// with their own stock, offers and documents, while "30cafe 1" is the second
// one written in lower case. ORDER BY reads the letters without accents first.

#include <gtest/gtest.h>

#include <QDate>

#include "EmpresaSentencias.h"

namespace {

// Fixture with three articles whose codes differ only by case or by accent. Their stock, offer and
// document rows use those codes written in varied case, so each statement below can tell the
// folding of case apart from the folding of accents.
class ComparacionErp : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each %1 in the stock rows becomes the current year; rows without the marker pass through
        // arg unchanged.
        const QString anio = QString::number(QDate::currentDate().year());
        for (const char* fila : {
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1) VALUES "
                 "('30CAFE 1', 'Cafe molido', 'S', 4)",
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1) VALUES "
                 "('30CAFÉ 1', 'Café en grano', 'S', 6)",
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, PVP1) VALUES "
                 "('30cafe 2', 'Café soluble', 'S', 3)",
                 // stock rows written in either case belong to one article
                 "INSERT INTO m_Exist VALUES ('30CAFE 1', %1, '01', 5)",
                 "INSERT INTO m_Exist VALUES ('30cafe 1', %1, '02', 2)",
                 "INSERT INTO m_Exist VALUES ('30CAFÉ 1', %1, '01', 7)",
                 "INSERT INTO m_Exist VALUES ('30café 1', %1, '02', 3)",
                 "INSERT INTO m_Exist VALUES ('30cafe 2', %1, '01', 1)",
                 "INSERT INTO OFERTAS (CODARTICULO, IDCONF, DTOCOM1, fechadesde) VALUES "
                 "('30CAFÉ 1', '0', 15, #01/01/2019#)",
                 "INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, DESCRIPCION) VALUES "
                 "('AR', 'W', '30CAFE 1', 'c:\\docs\\molido.pdf', 'Molido')",
                 "INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, DESCRIPCION) VALUES "
                 "('AR', 'W', '30Café 1', 'c:\\docs\\grano.pdf', 'Grano')",
             })
            e_.con().Execute(QString::fromUtf8(fila).arg(anio));
    }

    // Same as BaseTemporal::Columna, except that it reads column 0 only and turns a Null into
    // empty text instead of "<null>".
    QString Columna(const QString& sql) {
        auto rs = e_.con().OpenRecordset(sql);
        QStringList out;
        for (; !rs->Eof(); rs->MoveNext()) out.append(rs->Value(0).toString());
        return out.join(QLatin1Char('|'));
    }

    EmpresaSentencias e_;
};

TEST_F(ComparacionErp, MayusculasIgualesAcentosDistintos) {
    struct Caso {
        const char* porque;
        const char* sql;
        const char* esperado;
    };
    // Stock sums: '30CAFE 1' (5) and '30cafe 1' (2) make 7, '30CAFÉ 1' (7) and '30café 1' (3) make
    // 10, and '30cafe 2' gives 1. Ordering compares base letters first and uses an accent only to
    // break a tie, so codes sort 30CAFE 1, 30CAFÉ 1, 30cafe 2. Descriptions sort by "en",
    // "molido", "soluble" after the shared "cafe". Both "*" and "%" appear as LIKE wildcards, and
    // "_" matches the accented or plain letter alike.
    const std::vector<Caso> casos = {
        {"= finds the stock of the article written in any case",
         "SELECT SUM(EXISTENCIAS) AS EXI FROM m_Exist WHERE CODARTICULO='30cafe 1'", "7"},
        {"= with an accented capital folds it",
         "SELECT SUM(EXISTENCIAS) AS EXI FROM m_Exist "
         "WHERE CODARTICULO='30café 1'",
         "10"},
        {"the offer of one article is not the other's",
         "SELECT COUNT(*) FROM OFERTAS WHERE CODARTICULO='30CAFE 1'", "0"},
        {"the offer found by its own article",
         "SELECT DTOCOM1 FROM OFERTAS WHERE CODARTICULO='30CAFÉ 1'", "15"},
        {"each article's documents",
         "SELECT DESCRIPCION FROM GESTION_DOC WHERE TIPODOC='AR' AND TIPO='W' AND "
         "CLAVE='30CAFE 1'",
         "Molido"},
        {"each article's documents, accented",
         "SELECT DESCRIPCION FROM GESTION_DOC WHERE TIPODOC='AR' AND TIPO='W' AND "
         "CLAVE='30CAFÉ 1'",
         "Grano"},
        {"<>",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND "
         "CODARTICULO<>'30cafe 1' ORDER BY CODARTICULO",
         "30CAFÉ 1|30cafe 2"},
        {"IN",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO IN ('30café 1','30CAFE 2') "
         "ORDER BY CODARTICULO",
         "30CAFÉ 1|30cafe 2"},
        {"NOT IN",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND "
         "CODARTICULO NOT IN ('30café 1') ORDER BY CODARTICULO",
         "30CAFE 1|30cafe 2"},
        {"LIKE keeps the accent",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE "
         "'30cafe*' ORDER BY CODARTICULO",
         "30CAFE 1|30cafe 2"},
        {"LIKE with an accented capital",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO "
         "LIKE '30CAFÉ%' ORDER BY CODARTICULO",
         "30CAFÉ 1"},
        {"LIKE with any character in place of the accent",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30caf_ 1' ORDER BY CODARTICULO",
         "30CAFE 1|30CAFÉ 1"},
        {"BETWEEN bounds of one text in two cases",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO BETWEEN '30CAFE 1' AND '30cafe 1'",
         "30CAFE 1"},
        {"BETWEEN from the accented one",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO "
         "BETWEEN '30café 1' AND '30CAFE 2' ORDER BY CODARTICULO",
         "30CAFÉ 1|30cafe 2"},
        {"<",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND "
         "CODARTICULO < '30café 1'",
         "30CAFE 1"},
        {"<=",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND "
         "CODARTICULO <= '30café 1' ORDER BY CODARTICULO",
         "30CAFE 1|30CAFÉ 1"},
        {"<= the unaccented one",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' "
         "AND CODARTICULO <= '30cafe 1'",
         "30CAFE 1"},
        {">",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND "
         "CODARTICULO > '30cafe 1' ORDER BY CODARTICULO",
         "30CAFÉ 1|30cafe 2"},
        {">=",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND "
         "CODARTICULO >= '30CAFÉ 1' ORDER BY CODARTICULO",
         "30CAFÉ 1|30cafe 2"},
        {">= of a function result",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE "
         "'30%' AND UCASE(CODARTICULO) >= '30café 1' ORDER BY "
         "CODARTICULO",
         "30CAFÉ 1|30cafe 2"},
        {"<= of a function result",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' AND LCASE(CODARTICULO) <= "
         "'30CAFE 1'",
         "30CAFE 1"},
        {"GROUP BY joins the cases, not the accents",
         "SELECT SUM(EXISTENCIAS) FROM m_Exist WHERE CODARTICULO LIKE '30%' GROUP BY "
         "CODARTICULO ORDER BY CODARTICULO",
         "7|10|1"},
        {"DISTINCT",
         "SELECT COUNT(*) FROM (SELECT DISTINCT CODARTICULO FROM m_Exist WHERE "
         "CODARTICULO LIKE '30%')",
         "3"},
        {"a join finds each article's own stock rows",
         "SELECT SUM(m_Exist.EXISTENCIAS) FROM M_ARTIC INNER JOIN m_Exist ON "
         "M_ARTIC.CODARTICULO=m_Exist.CODARTICULO WHERE M_ARTIC.CODARTICULO LIKE '30%' GROUP BY "
         "M_ARTIC.CODARTICULO ORDER BY M_ARTIC.CODARTICULO",
         "7|10|1"},
        {"ORDER BY reads the letters without accents first",
         "SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO LIKE '30%' ORDER BY DESCRIPCION",
         "Café en grano|Cafe molido|Café soluble"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // The statement is streamed after the check, so a failure shows it next to the reason set
        // by SCOPED_TRACE.
        EXPECT_EQ(Columna(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql;
    }
}

// A list searched and filtered by the program (type-ahead, filter bar) keeps
// the same rule as the statements.
TEST_F(ComparacionErp, BusquedaYFiltroDeLaLista) {
    // The cursor holds the three codes in the order 30CAFE 1, 30CAFÉ 1, 30cafe 2.
    auto rs = e_.con().OpenRecordset(QStringLiteral(
        "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO LIKE '30%' ORDER BY CODARTICULO"));
    // Find with a lower-case accented code lands on the row stored in capitals, the same folding
    // that "=" gives in a statement.
    ASSERT_TRUE(rs->Find(QStringLiteral("CODARTICULO = '30café 1'")));
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("30CAFÉ 1"));
    // Rewinds, so the next search does not start from the row the first one found.
    rs->MoveFirst();
    // ">=" against '30CAFE 2' passes over both codes ending in 1 and stops on the row stored as
    // '30cafe 2'.
    ASSERT_TRUE(rs->Find(QStringLiteral("CODARTICULO >= '30CAFE 2'")));
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("30cafe 2"));
    // The filter ignores case but keeps the accent, so '30CAFÉ 1' drops out and both unaccented
    // codes remain.
    rs->setFilter(QStringLiteral("CODARTICULO LIKE '30CAFE*'"));
    QStringList vistos;
    for (; !rs->Eof(); rs->MoveNext()) vistos.append(rs->Value(0).toString());
    EXPECT_EQ(vistos.join(QLatin1Char('|')), QStringLiteral("30CAFE 1|30cafe 2"));
}

}  // namespace
