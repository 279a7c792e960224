// The shop connection on the test MariaDB: session settings, UTF-8, field type
// codes, write-back of an updatable recordset, schema probes and failures.

#include <gtest/gtest.h>

#include <functional>

#include "BaseTemporal.h"
#include "support/CasosComentarios.h"
#include "support/Servidores.h"

namespace {

// Runs db::Connection against a live MySQL shop database that each test creates and later drops.
// SetUp calls REQUIERE_SERVIDORES first, then creates a fresh shop with CreaTiendaMySQL and opens
// con on the connection string for that database. TearDown closes con before dropping the
// database, and skips the drop when no name was stored. Tests act through con and check the
// outcome through ValorMySQL or EjecutaMySQL, which reach the same database by name on their own.
// A write is therefore judged by what the server holds, not by what con's recordset reports.
class MySQL : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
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
    // An empty sql_mode means no mode flag is set, strict ones included. That is what lets the
    // 80-character update below into a VARCHAR(50) column succeed instead of failing.
    EXPECT_EQ(con.OpenRecordset(QStringLiteral("SELECT @@SESSION.sql_mode"))->Value(0).toString(),
              QString());
    con.Execute(QStringLiteral("CREATE TABLE t_texto (id INT PRIMARY KEY, txt VARCHAR(50))"));
    // The text mixes accented letters, the euro sign and an acute accent, so a client charset
    // other than UTF-8 would return it altered.
    con.Execute(QStringLiteral("INSERT INTO t_texto VALUES (1, 'Ñandú € ´')"));
    EXPECT_EQ(con.OpenRecordset(QStringLiteral("SELECT txt FROM t_texto"))->Value(0).toString(),
              QStringLiteral("Ñandú € ´"));
    // Without strict mode a too long text is cut, as the shop expects.
    EXPECT_EQ(con.Execute(QStringLiteral("UPDATE t_texto SET txt=REPEAT('x', 80) WHERE id=1")), 1);
    // No row has id 99, so Execute returns an affected count of 0 rather than throwing.
    EXPECT_EQ(con.Execute(QStringLiteral("UPDATE t_texto SET txt='y' WHERE id=99")), 0);
}

TEST_F(MySQL, CodigosDeTipoDeLosCampos) {
    auto rs = con.OpenRecordset(QStringLiteral(
        "SELECT id_product, reference, price, date_add, active FROM ps_product LIMIT 1"));
    // A field passes if its Type() is any one of the listed codes, so either signedness of the
    // integer columns is accepted.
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
        SCOPED_TRACE(c.campo);
        const int t = rs->Fields(QString::fromUtf8(c.campo)).Type();
        // On failure the actual code t is printed next to the field name from SCOPED_TRACE.
        EXPECT_NE(std::find(c.tipos.begin(), c.tipos.end(), t), c.tipos.end()) << t;
    }
}

TEST_F(MySQL, RecordsetActualizableEscribeEnLaTabla) {
    // Dynamic with optimistic locking so the recordset can write. The final count of 0 after a
    // single Delete shows that no other row carries this name.
    auto rs =
        con.OpenRecordset(QStringLiteral("SELECT * FROM ps_configuration WHERE name='VEK_PRUEBA'"),
                          db::adOpenDynamic, db::adLockOptimistic);
    ASSERT_TRUE(rs->Updatable());
    rs->AddNew();
    rs->Fields("name").setValue(QStringLiteral("VEK_PRUEBA"));
    // The single quote and backslash check that written values are escaped for the server and come
    // back unchanged.
    rs->Fields("value").setValue(QStringLiteral("O'Reilly \\ 1"));
    rs->Fields("date_add").setValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    rs->Fields("date_upd").setValue(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    rs->Update();
    EXPECT_GT(rs->Value("id_configuration").toLongLong(), 0);  // numbered by the server
    EXPECT_EQ(ValorMySQL(base, QStringLiteral(
                                   "SELECT value FROM ps_configuration WHERE name='VEK_PRUEBA'"))
                  .toString(),
              QStringLiteral("O'Reilly \\ 1"));
    // The current row is updated a second time. The read-back of "2", together with the later
    // count of 0 after one Delete, shows this Update changed the inserted row instead of adding
    // another.
    rs->Fields("value").setValue(QStringLiteral("2"));
    rs->Update();
    EXPECT_EQ(ValorMySQL(base, QStringLiteral(
                                   "SELECT value FROM ps_configuration WHERE name='VEK_PRUEBA'"))
                  .toString(),
              "2");
    rs->Delete();
    EXPECT_EQ(ValorMySQL(base, QStringLiteral(
                                   "SELECT COUNT(*) FROM ps_configuration WHERE name='VEK_PRUEBA'"))
                  .toInt(),
              0);
}

TEST_F(MySQL, EsquemaDeTablas) {
    // ASSERT guards the [0] on the next line; the upper-case name still finds the lower-case
    // table.
    ASSERT_EQ(con.OpenSchemaTables(QStringLiteral("PS_PRODUCT")).size(), 1);
    EXPECT_EQ(con.OpenSchemaTables(QStringLiteral("ps_product"))[0].type, "TABLE");
    EXPECT_TRUE(con.OpenSchemaTables(QStringLiteral("ps_no_existe")).isEmpty());
    // TableDefinition yields an optional that holds a value for a table that exists.
    EXPECT_TRUE(con.TableDefinition(QStringLiteral("ps_category")).has_value());
}

TEST_F(MySQL, FallosDeConexionSinClave) {
    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    // The first string reaches the real server with a wrong password; the second points at port 1
    // on the loopback address. Both a refused login and an unreachable server must produce the
    // same kind of error.
    const std::vector<QString> cadenas = {
        QStringLiteral(
            "Driver={MySQL ODBC 5.1 "
            "Driver};Server=%1;Port=%2;Database=%3;User=%4;Password=clave_mala_123;Option=3")
            .arg(s.mysqlHost)
            .arg(s.mysqlPuerto)
            .arg(base, s.mysqlUsuario),
        QStringLiteral("Driver={MySQL ODBC 5.1 "
                       "Driver};Server=127.0.0.1;Port=1;Database=x;User=u;Password=clave_mala_123"),
    };
    for (const QString& c : cadenas) {
        // The trace goes through MaskPassword so that the output of a failing test shows no
        // password either.
        SCOPED_TRACE(db::MaskPassword(c).toStdString());
        db::Connection mala;
        try {
            mala.Open(c);
            ADD_FAILURE() << "must not open";
        } catch (const db::DbException& e) {
            // The error text must name MySQL yet never repeat the password taken from the
            // connection string.
            EXPECT_FALSE(e.error().description.contains("clave_mala_123"));
            EXPECT_TRUE(e.error().description.contains("MySQL"));
        }
    }
    // The fixture's working connection must still turn a server syntax error into a DbException.
    EXPECT_THROW(con.Execute(QStringLiteral("SELEC mal escrito")), db::DbException);
}

TEST_F(MySQL, SentenciasVaciasOMalCerradasDanUnError) {
    con.Execute(QStringLiteral("CREATE TABLE t_una (id INT PRIMARY KEY, txt VARCHAR(40))"));
    // A second statement is refused before anything runs, as on the ERP.
    const std::vector<const char*> casos = {
        "",
        "   ",
        "SELECT 'abc",
        "SELECT `id_product FROM ps_product",
        "INSERT INTO t_una VALUES (1, 'a'); DROP TABLE t_una",
        "INSERT INTO t_una VALUES (1, 'a\\\\'); DROP TABLE t_una",
        "INSERT INTO t_una VALUES (1, 'a') /* x */; DROP TABLE t_una",
    };
    // Every case must be refused by both Execute and OpenRecordset. They cover empty text, an
    // unclosed quote or backtick, and a second statement after a ';', including when an escaped
    // backslash or a comment comes before it.
    for (const char* sql : casos) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(con.Execute(QString::fromUtf8(sql)), db::DbException);
        EXPECT_THROW(con.OpenRecordset(QString::fromUtf8(sql)), db::DbException);
    }
    // A count of 0 shows that none of the INSERTs ahead of a refused ';' ran. The COUNT query
    // working at all shows that t_una was not dropped.
    EXPECT_EQ(ValorMySQL(base, QStringLiteral("SELECT COUNT(*) FROM t_una")).toInt(), 0);
    // A ";" inside a literal, a name or a comment, or at the very end, is no
    // second statement.
    const std::vector<const char*> validas = {
        "INSERT INTO t_una VALUES (1, 'a;b');",
        "INSERT INTO t_una VALUES (2, 'It''s; \\'; x')",
        "INSERT INTO t_una (`id`, txt) VALUES (3, \"c;\" /* ; */) -- ;",
        "INSERT INTO t_una VALUES (4, 'd') # ; DROP",
    };
    for (const char* sql : validas) {
        SCOPED_TRACE(sql);
        // Each accepted statement inserts exactly one row.
        EXPECT_EQ(con.Execute(QString::fromUtf8(sql)), 1);
    }
    // Rows are joined in id order with '|'. Row 2 shows both escapes: the doubled quote and the
    // backslash-quote each become one quote, so 'It''s; \'; x' is stored as It's; '; x.
    EXPECT_EQ(ValorMySQL(base, QStringLiteral(
                                   "SELECT GROUP_CONCAT(txt ORDER BY id SEPARATOR '|') FROM t_una"))
                  .toString(),
              QStringLiteral("a;b|It's; '; x|c;|d"));
}

// The one-statement check reads "--" comments as the server does, by the same
// table as the shop's batches: a ";" inside a comment is no second statement.
TEST_F(MySQL, UnaSentenciaLeeLosComentariosComoLaTablaDeReglas) {
    // Each entry's text is placed between two statements. When c.comentario is set, the ';SELECT
    // 2' must fall inside the comment, so only SELECT 1 runs and gives 1. Otherwise the ';' starts
    // a second statement and is refused.
    for (const CasoComentario& c : CasosComentarios()) {
        SCOPED_TRACE(c.porque);
        const QString sql = QStringLiteral("SELECT 1 ") + c.texto + QStringLiteral(";SELECT 2");
        if (c.comentario)
            EXPECT_EQ(con.OpenRecordset(sql)->Value(0).toInt(), 1);
        else
            EXPECT_THROW(con.OpenRecordset(sql), db::DbException);
    }
}

// The server counts changed rows, not matched ones: writing back the values a
// row already holds must not look like a row that another user removed.
TEST_F(MySQL, ActualizarSinCambiosNoEsUnaFilaPerdida) {
    con.Execute(
        QStringLiteral("CREATE TABLE t_igual (id INT PRIMARY KEY, txt VARCHAR(20), n INT)"));
    con.Execute(QStringLiteral("INSERT INTO t_igual VALUES (1, 'Ñu', 5)"));
    auto rs = con.OpenRecordset(QStringLiteral("SELECT * FROM t_igual"), db::adOpenDynamic,
                                db::adLockOptimistic);
    ASSERT_TRUE(rs->Updatable());
    // Setting the values the row already has makes the UPDATE change nothing. Update must still
    // succeed and return the recordset to adEditNone.
    rs->Fields("txt").setValue(QStringLiteral("Ñu"));
    rs->Fields("n").setValue(5);
    EXPECT_NO_THROW(rs->Update());
    EXPECT_EQ(rs->EditMode(), db::adEditNone);
    // A row that is really gone is still told apart.
    EjecutaMySQL(base, QStringLiteral("DELETE FROM t_igual"));
    // n is set again so that an Update is attempted against the row removed through the other
    // connection.
    rs->Fields("n").setValue(5);
    try {
        rs->Update();
        ADD_FAILURE() << "a missing row must not be written";
    } catch (const db::DbException& e) {
        // The refusal is recognised by its not-found message, not by just any error.
        EXPECT_TRUE(e.error().description.contains(QStringLiteral("No se encuentra la fila")));
    }
}

// The connection ends under the program (server restarted, idle timeout):
// every later call fails with a clear error, nothing crashes.
TEST_F(MySQL, ConexionPerdidaDaErrorClaro) {
    // Opened and read before the kill, so rs already holds a row that can still be read
    // afterwards.
    auto rs = con.OpenRecordset(
        QStringLiteral("SELECT id_configuration, name, value FROM ps_configuration LIMIT 1"),
        db::adOpenDynamic, db::adLockOptimistic);
    // The session's own id, read through con, lets the other connection end exactly this session.
    const qlonglong id =
        con.OpenRecordset(QStringLiteral("SELECT CONNECTION_ID()"))->Value(0).toLongLong();
    EjecutaMySQL(base, QStringLiteral("KILL CONNECTION %1").arg(id));
    // Each public entry point is tried in turn; every lambda captures con and rs by reference.
    const std::vector<std::pair<const char*, std::function<void()>>> pasos = {
        {"Execute",
         [&] { con.Execute(QStringLiteral("UPDATE ps_configuration SET value=value WHERE 0")); }},
        {"OpenRecordset", [&] { con.OpenRecordset(QStringLiteral("SELECT 1")); }},
        {"OpenSchemaTables", [&] { con.OpenSchemaTables(QStringLiteral("ps_product")); }},
        {"Update",
         [&] {
             rs->Fields("value").setValue(QStringLiteral("x"));
             rs->Update();
         }},
        {"Requery",
         [&] {
             // CancelUpdate drops any edit the failed Update step left pending before Requery is
             // attempted.
             rs->CancelUpdate();
             rs->Requery();
         }},
    };
    for (const auto& [nombre, paso] : pasos) {
        SCOPED_TRACE(nombre);
        // Only DbException is caught, so any other exception type escapes and fails the test.
        try {
            paso();
            ADD_FAILURE() << "must fail";
        } catch (const db::DbException& e) {
            EXPECT_FALSE(e.error().description.isEmpty());
            // Each failure carries a non-empty text and names MySQL as its source.
            EXPECT_EQ(e.error().source, QStringLiteral("MySQL"));
        }
    }
    // The rows already read stay readable.
    EXPECT_GT(rs->Value("id_configuration").toLongLong(), 0);
}

}  // namespace
