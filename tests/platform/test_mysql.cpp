// The shop connection on the test MariaDB: session settings, UTF-8, field type
// codes, write-back of an updatable recordset, schema probes and failures.

#include <gtest/gtest.h>

#include "BaseTemporal.h"
#include "support/Servidores.h"

namespace {

// Each test gets a database from CreaTiendaMySQL whose name is kept in base, so tests can write
// tables without affecting one another.
class MySQL : public ::testing::Test {
protected:
    void SetUp() override {
        // When the test servers are unavailable the test is skipped with their reason before base
        // is set, so TearDown finds base empty and drops nothing.
        if (!ServidoresPrueba::entorno().disponibles()) GTEST_SKIP() << ServidoresPrueba::entorno().motivo().toStdString();
        base = CreaTiendaMySQL(1);
        con.Open(CadenaConexionTienda(base));
    }
    void TearDown() override {
        con.Close();
        if (!base.isEmpty()) BorraTiendaMySQL(base);
    }
    QString base;
    db::Connection con;
};

TEST_F(MySQL, SesionSinModoEstrictoYEnUtf8) {
    EXPECT_FALSE(con.IsAccess());
    // An empty sql_mode means the session has no strict mode, which the truncating UPDATE below
    // depends on.
    EXPECT_EQ(con.OpenRecordset(QStringLiteral("SELECT @@SESSION.sql_mode"))->Value(0).toString(), QString());
    con.Execute(QStringLiteral("CREATE TABLE t_texto (id INT PRIMARY KEY, txt VARCHAR(50))"));
    // The non-ASCII text must come back unchanged, which checks that the session and table
    // exchange it as UTF-8.
    con.Execute(QStringLiteral("INSERT INTO t_texto VALUES (1, 'Ñandú € ´')"));
    EXPECT_EQ(con.OpenRecordset(QStringLiteral("SELECT txt FROM t_texto"))->Value(0).toString(), QStringLiteral("Ñandú € ´"));
    // Without strict mode a too long text is cut, as the shop expects.
    EXPECT_EQ(con.Execute(QStringLiteral("UPDATE t_texto SET txt=REPEAT('x', 80) WHERE id=1")), 1);
    // Execute returns the affected row count: 1 for the existing row above, and 0 here because no
    // row has id 99, with no exception.
    EXPECT_EQ(con.Execute(QStringLiteral("UPDATE t_texto SET txt='y' WHERE id=99")), 0);
}

TEST_F(MySQL, CodigosDeTipoDeLosCampos) {
    auto rs = con.OpenRecordset(QStringLiteral(
        "SELECT id_product, reference, price, date_add, active FROM ps_product LIMIT 1"));
    // Each column accepts a set of type codes, since id_product and active may be reported as
    // either unsigned or signed.
    struct Caso {
        const char* campo;
        std::vector<int> tipos;  // acceptable codes
    };
    const std::vector<Caso> casos = {
        {"id_product", {db::adUnsignedInt, db::adInteger}},
        {"reference", {db::adVarChar}},
        {"price", {db::adNumeric}},
        {"date_add", {db::adDBTimeStamp}},
        {"active", {db::adUnsignedTinyInt, db::adTinyInt}},
    };
    for (const Caso& c : casos) {
        // The trace names the column that failed, and the streamed t shows the code actually
        // returned.
        SCOPED_TRACE(c.campo);
        const int t = rs->Fields(QString::fromUtf8(c.campo)).Type();
        EXPECT_NE(std::find(c.tipos.begin(), c.tipos.end(), t), c.tipos.end()) << t;
    }
}

TEST_F(MySQL, RecordsetActualizableEscribeEnLaTabla) {
    // A dynamic cursor with optimistic locking asks for a recordset whose changes are written back
    // to ps_configuration.
    auto rs = con.OpenRecordset(QStringLiteral("SELECT * FROM ps_configuration WHERE name='VEK_PRUEBA'"), db::adOpenDynamic,
                                db::adLockOptimistic);
    ASSERT_TRUE(rs->Updatable());
    rs->AddNew();
    rs->Fields("name").setValue(QStringLiteral("VEK_PRUEBA"));
    // The quote and backslash check that written values are escaped on their way to the server.
    rs->Fields("value").setValue(QStringLiteral("O'Reilly \\ 1"));
    rs->Fields("date_add").setValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    rs->Fields("date_upd").setValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    rs->Update();
    // After Update, the server-assigned key of the new row is readable from the recordset.
    EXPECT_GT(rs->Value("id_configuration").toLongLong(), 0);  // numbered by the server
    EXPECT_EQ(ValorMySQL(base, QStringLiteral("SELECT value FROM ps_configuration WHERE name='VEK_PRUEBA'")).toString(),
              QStringLiteral("O'Reilly \\ 1"));
    // A second Update on the same current row changes that row rather than inserting another.
    rs->Fields("value").setValue(QStringLiteral("2"));
    rs->Update();
    EXPECT_EQ(ValorMySQL(base, QStringLiteral("SELECT value FROM ps_configuration WHERE name='VEK_PRUEBA'")).toString(), "2");
    rs->Delete();
    EXPECT_EQ(ValorMySQL(base, QStringLiteral("SELECT COUNT(*) FROM ps_configuration WHERE name='VEK_PRUEBA'")).toInt(), 0);
}

TEST_F(MySQL, EsquemaDeTablas) {
    // Table names match regardless of case: the upper-case name still finds exactly one table.
    ASSERT_EQ(con.OpenSchemaTables(QStringLiteral("PS_PRODUCT")).size(), 1);
    EXPECT_EQ(con.OpenSchemaTables(QStringLiteral("ps_product"))[0].type, "TABLE");
    // An unknown table yields an empty list, not an error.
    EXPECT_TRUE(con.OpenSchemaTables(QStringLiteral("ps_no_existe")).isEmpty());
    EXPECT_TRUE(con.TableDefinition(QStringLiteral("ps_category")).has_value());
}

TEST_F(MySQL, FallosDeConexionSinClave) {
    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    // The first string has the right server but a wrong password, and the second points at port 1;
    // both must fail to open.
    const std::vector<QString> cadenas = {
        QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=%1;Port=%2;Database=%3;User=%4;Password=clave_mala_123;Option=3")
            .arg(s.mysqlHost).arg(s.mysqlPuerto).arg(base, s.mysqlUsuario),
        QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=127.0.0.1;Port=1;Database=x;User=u;Password=clave_mala_123"),
    };
    for (const QString& c : cadenas) {
        // The trace uses the masked string so the password stays out of test output.
        SCOPED_TRACE(db::MaskPassword(c).toStdString());
        db::Connection mala;
        try {
            mala.Open(c);
            ADD_FAILURE() << "must not open";
        } catch (const db::DbException& e) {
            // The error must name MySQL but must not repeat the password from the connection
            // string.
            EXPECT_FALSE(e.error().description.contains("clave_mala_123"));
            EXPECT_TRUE(e.error().description.contains("MySQL"));
        }
    }
    EXPECT_THROW(con.Execute(QStringLiteral("SELEC mal escrito")), db::DbException);
}

}  // namespace
