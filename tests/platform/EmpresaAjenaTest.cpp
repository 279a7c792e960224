// A company file whose tables were made by plain SQLite DDL (a conversion of
// an existing ERP) has its keys indexed by SQLite's byte comparison, which
// the program's look-ups (text compared by VEK_JET) cannot search. Opening
// it gives each such index a companion of the program's collation: the
// query plans below search an index instead of reading the whole table, and
// find what Jet's comparison finds.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/access/Access.h"
#include "platform/db/Database.h"
#include "support/EmpresaPrueba.h"

namespace {

// The plan SQLite makes for a statement in the program's dialect, its steps
// joined by " / ".
QString Plan(db::Connection& c, const QString& sql) {
    QSqlQuery q(c.database());
    if (!q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + jet::ReescribeSQL(sql)))
        return QStringLiteral("(no plan)");
    QStringList pasos;
    while (q.next()) pasos << q.value(3).toString();
    return pasos.join(QStringLiteral(" / "));
}

QStringList Companeros(db::Connection& c) {
    QSqlQuery q(c.database());
    q.exec(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND "
                       "substr(name, 1, 7)='vekjet_' ORDER BY name"));
    QStringList nombres;
    while (q.next()) nombres << q.value(0).toString();
    return nombres;
}

QString Columna(db::Connection& c, const QString& sql) {
    auto rs = c.OpenRecordset(sql);
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext()) filas << rs->Value(0).toString();
    return filas.join(QLatin1Char('|'));
}

class IndicesComparacion : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fichero = CreaBaseEmpresaConvertida(dir.path(), QStringLiteral("000001"));
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        for (const char* sql : {
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB) VALUES ('1001', "
                 "'UNO', 'S')",
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB) VALUES ('CAFÉ1', "
                 "'CON ACENTO', 'S')",
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB) VALUES ('cafe1', "
                 "'SIN ACENTO', 'S')",
                 "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB) VALUES ('ZZ', 'ZETA', "
                 "'S')",
                 "INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) VALUES "
                 "('cafe1', 2026, '01', 5)",
             })
            c.Execute(QString::fromUtf8(sql));
    }

    QTemporaryDir dir;
    QString fichero;
};

}  // namespace

// The look-ups a run makes on every article, as the program writes them.
TEST_F(IndicesComparacion, LasBusquedasDelProgramaUsanUnIndiceDeSuComparacion) {
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    struct Caso {
        const char* porque;
        const char* sql;
    };
    const std::vector<Caso> casos = {
        {"a shop reference looked up among the published articles (removals)",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO='CAFE1' AND ( ACTIVOWEB IN ('S') "
         " OR EMPRESASWEB LIKE '%,1,%')AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)"},
        {"a range of article codes",
         "SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO>='A' AND "
         "CODARTICULO<='B' ORDER BY CODARTICULO"},
        {"a key of a text, a number and a text (stock)",
         "SELECT EXISTENCIAS FROM m_Exist WHERE CODARTICULO='CAFE1' AND ANIO=2026 AND "
         "CODALMACEN='01'"},
        {"the first column of a key of two (an article's configured values)",
         "SELECT CODCATEGORIA, VALOR FROM PS_CONF_ART_VAL WHERE CODARTICULO='CAFE1' ORDER BY "
         "CODCATEGORIA, SECUENCIA, VALOR"},
        {"a key of two texts (option values)",
         "SELECT DESCRIPCION FROM M_OPCIONALES WHERE CODCATEGORIA='COL' AND CODOPCIONAL='R'"},
    };
    const QRegularExpression indice(QStringLiteral("^SEARCH .* USING (COVERING )?INDEX vekjet_"));
    for (const Caso& c2 : casos) {
        SCOPED_TRACE(c2.porque);
        const QString plan = Plan(c, QString::fromUtf8(c2.sql));
        EXPECT_TRUE(indice.match(plan).hasMatch()) << plan.toStdString();
    }
}

// Through the companion the look-ups find what Jet's comparison finds: case
// ignored, accents not.
TEST_F(IndicesComparacion, ElIndiceEncuentraLoQueEncuentraLaComparacion) {
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO='CAFE1'", "SIN ACENTO"},
        {"SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO='café1'", "CON ACENTO"},
        {"SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO>='B' AND CODARTICULO<='D' ORDER BY "
         "DESCRIPCION",
         "CAFÉ1|cafe1"},
        {"SELECT EXISTENCIAS FROM m_Exist WHERE CODARTICULO='CAFE1' AND ANIO=2026 AND "
         "CODALMACEN='01'",
         "5"},
    };
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(Columna(c, QString::fromUtf8(sql)), QString::fromUtf8(esperado));
    }
    QSqlQuery q(c.database());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
}

// The companions are made once, for the indexes that need one: a later open
// adds none, and a file made by the program (its columns compare by VEK_JET
// already) gets none.
TEST_F(IndicesComparacion, SoloLosIndicesQueLoNecesitanTienenCompaneroYUnaVez) {
    QStringList primera;
    {
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        primera = Companeros(c);
    }
    EXPECT_TRUE(primera.contains(QStringLiteral("vekjet_sqlite_autoindex_M_ARTIC_1")))
        << primera.join(' ').toStdString();
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    EXPECT_EQ(Companeros(c), primera);

    QTemporaryDir otra;
    db::Connection propia;
    propia.Open(CadenaConexionEmpresa(CreaBaseEmpresa(otra.path(), QStringLiteral("000002"))));
    EXPECT_EQ(Companeros(propia), QStringList());
}
