// A company file whose tables were made by plain SQLite DDL (a conversion of
// an existing ERP, or its nightly export) stays that program's: opening it
// adds nothing that plain SQLite cannot read and write, and takes away the
// companion indexes an earlier version gave it ("vekjet_<index>", ordered by
// the program's own collation, on which any other SQLite program failed with
// "no such collation sequence: VEK_JET"). The program's look-ups still find
// what Jet's comparison finds.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/access/Access.h"
#include "platform/db/Database.h"
#include "support/EmpresaPrueba.h"
#include "sync/FicheroIndeleble.h"

namespace {

QString Columna(db::Connection& c, const QString& sql) {
    auto rs = c.OpenRecordset(sql);
    QStringList filas;
    for (; !rs->Eof(); rs->MoveNext()) filas << rs->Value(0).toString();
    return filas.join(QLatin1Char('|'));
}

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

QByteArray Bytes(const QString& fichero) {
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's look-ups and what Jet's comparison finds for each: case
// ignored, accents not.
const std::vector<std::pair<const char*, const char*>> kBusquedas = {
    {"SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO='CAFE1'", "SIN ACENTO"},
    {"SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO='café1'", "CON ACENTO"},
    {"SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO>='B' AND CODARTICULO<='D' ORDER BY "
     "DESCRIPCION",
     "CAFÉ1|cafe1"},
    {"SELECT EXISTENCIAS FROM m_Exist WHERE CODARTICULO='CAFE1' AND ANIO=2026 AND "
     "CODALMACEN='01'",
     "5"},
    {"SELECT CODARTICULO FROM M_ARTIC WHERE CODARTICULO='CAFE1' AND ( ACTIVOWEB IN ('S') "
     " OR EMPRESASWEB LIKE '%,1,%')AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)",
     "cafe1"},
};

// The objects of the file that only this program can read.
const QString kDelPrograma = QStringLiteral(
    "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE "
    "instr(upper(sql), 'VEK_JET') > 0 ORDER BY name)");

class EmpresaAjena : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        fichero = CreaBaseEmpresaConvertida(dir.path(), QStringLiteral("000001"));
        // The rows as the other program writes them.
        ASSERT_EQ(
            SqlitePlano(
                fichero,
                QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB) VALUES "
                               "('1001', 'UNO', 'S'), ('CAFÉ1', 'CON ACENTO', 'S'), ('cafe1', "
                               "'SIN ACENTO', 'S'), ('ZZ', 'ZETA', 'S'); INSERT INTO m_Exist "
                               "(CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) VALUES ('cafe1', "
                               "2026, '01', 5)")),
            QString());
    }

    // What the other program can still do with the file, each answer as
    // SqlitePlano gives it.
    void EsperaUtilSinElPrograma() {
        SCOPED_TRACE("plain SQLite");
        const std::vector<std::pair<const char*, const char*>> casos = {
            {"SELECT COUNT(*) FROM M_ARTIC", "4"},
            {"INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION) VALUES ('2002', 'DOS'); "
             "SELECT COUNT(*) FROM M_ARTIC",
             "5"},
            {"UPDATE M_ARTIC SET CODARTICULO = '2003' WHERE CODARTICULO = '2002'; SELECT "
             "DESCRIPCION FROM M_ARTIC WHERE CODARTICULO = '2003'",
             "DOS"},
            {"UPDATE m_Exist SET CODARTICULO = 'ZZ', EXISTENCIAS = 6; SELECT SUM(EXISTENCIAS) "
             "FROM m_Exist WHERE CODARTICULO = 'ZZ'",
             "6.0"},
            {"DELETE FROM M_ARTIC WHERE CODARTICULO = '2003'; SELECT COUNT(*) FROM M_ARTIC", "4"},
            {"PRAGMA integrity_check", "ok"},
            {"VACUUM; SELECT COUNT(*) FROM M_ARTIC", "4"},
        };
        for (const auto& [sql, esperado] : casos) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(SqlitePlano(fichero, QString::fromUtf8(sql)), QString::fromUtf8(esperado));
        }
    }

    // The indexes an earlier version gave such a file at its first open, and
    // one of the other program's own that merely shares their prefix.
    void IndicesDeVersionAnterior() {
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        QSqlQuery q(c.database());
        for (const char* sql :
             {"CREATE INDEX \"vekjet_sqlite_autoindex_M_ARTIC_1\" ON \"M_ARTIC\" "
              "(\"CODARTICULO\" COLLATE VEK_JET)",
              "CREATE INDEX \"vekjet_sqlite_autoindex_m_Exist_1\" ON \"m_Exist\" "
              "(\"CODARTICULO\" COLLATE VEK_JET, \"ANIO\" COLLATE BINARY, \"CODALMACEN\" "
              "COLLATE VEK_JET)",
              "CREATE INDEX vekjet_suyo ON M_ARTIC (DESCRIPCION)"})
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql;
    }

    QTemporaryDir dir;
    QString fichero;
};

}  // namespace

// Opened and read by the program, the file holds nothing of the program's
// own, and the other program reads it, writes it (an indexed column too),
// checks and compacts it.
TEST_F(EmpresaAjena, AbrirlaNoLeAnadeNadaQueSQLiteSoloNoPuedaUsar) {
    {
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        for (const auto& [sql, esperado] : kBusquedas) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(Columna(c, QString::fromUtf8(sql)), QString::fromUtf8(esperado));
        }
    }
    EXPECT_EQ(SqlitePlano(fichero, kDelPrograma), QString());
    // Its maker's mark stays its maker's.
    EXPECT_EQ(SqlitePlano(fichero, QStringLiteral("PRAGMA user_version")), QStringLiteral("0"));
    EsperaUtilSinElPrograma();
}

// A file an earlier version gave companions to: at the next open that can
// write they go (the other program's own index stays), and the file is again
// the other program's.
TEST_F(EmpresaAjena, LosIndicesQueDioUnaVersionAnteriorSeQuitanAlAbrirla) {
    IndicesDeVersionAnterior();
    ASSERT_TRUE(SqlitePlano(fichero, QStringLiteral("SELECT COUNT(*) FROM M_ARTIC"))
                    .contains(QStringLiteral("no such collation sequence: VEK_JET")));
    {
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        EXPECT_EQ(Columna(c, QString::fromUtf8(kBusquedas.front().first)),
                  QString::fromUtf8(kBusquedas.front().second));
    }
    EXPECT_EQ(SqlitePlano(fichero, kDelPrograma), QString());
    EXPECT_EQ(SqlitePlano(fichero, QStringLiteral("SELECT name FROM sqlite_master WHERE "
                                                  "substr(name, 1, 7) = 'vekjet_'")),
              QStringLiteral("vekjet_suyo"));
    EsperaUtilSinElPrograma();
}

// A file the program may not write keeps them, as it is, and the program
// still reads it whole.
TEST_F(EmpresaAjena, UnFicheroDeSoloLecturaQuedaComoEstaYSeLee) {
    IndicesDeVersionAnterior();
    const QByteArray antes = Bytes(fichero);
    {
        FicheroIndeleble soloLectura(fichero);
        if (!soloLectura.Logrado()) GTEST_SKIP() << "the file cannot be made read-only here";
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        for (const auto& [sql, esperado] : kBusquedas) {
            SCOPED_TRACE(sql);
            EXPECT_EQ(Columna(c, QString::fromUtf8(sql)), QString::fromUtf8(esperado));
        }
    }
    EXPECT_TRUE(Bytes(fichero) == antes);
    EXPECT_EQ(
        SqlitePlano(fichero, kDelPrograma),
        QStringLiteral("vekjet_sqlite_autoindex_M_ARTIC_1 vekjet_sqlite_autoindex_m_Exist_1"));
}

// A look-up by code joined by the exact codes the table holds for it (as the
// article loop asks for an article's configuration and offers) finds the same
// rows and searches the file's own index, whatever order that index follows:
// SQLite's own on such a file, the program's on one made by vek_empresa.
TEST_F(EmpresaAjena, ElCodigoExactoBuscaPorElIndiceDelFichero) {
    QTemporaryDir otra;
    const QString propia = CreaBaseEmpresa(otra.path(), QStringLiteral("000002"));
    EjecutaEnEmpresa(propia, QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION) "
                                            "VALUES ('cafe1', 'SIN ACENTO')"));
    const QString sql = QStringLiteral(
        "SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO='CAFE1' AND (CODARTICULO COLLATE "
        "BINARY='cafe1')");
    const QRegularExpression indice(QStringLiteral("^SEARCH M_ARTIC USING .*INDEX"));
    for (const QString& f : {fichero, propia}) {
        SCOPED_TRACE(f.toStdString());
        db::Connection c;
        c.Open(CadenaConexionEmpresa(f));
        const QString plan = Plan(c, sql);
        EXPECT_TRUE(indice.match(plan).hasMatch()) << plan.toStdString();
        EXPECT_EQ(Columna(c, sql), QStringLiteral("SIN ACENTO"));
    }
}
