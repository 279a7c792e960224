// Connection strings, opening the ERP file (and refusing what it must not
// open), stored queries, linked tables, schema probes and Jet's naming of
// duplicate columns.

#include <gtest/gtest.h>

#include <QFile>

#include "BaseTemporal.h"

namespace {

// Each case lists the fields expected from one connection string. For non-Jet strings, 3306 and
// "localhost" are the values expected when the string sets no port or server.
TEST(CadenaConexion, FormasQueConstruyeElPrograma) {
    struct Caso {
        const char* porque;
        const char* cadena;
        bool access;
        const char* fichero;
        const char* host;
        int puerto;
        const char* base;
        const char* usuario;
        const char* clave;
    };
    // In "PWD=a;b;" the bare "b" has no "=", so the password stays "a"; keys match in any case,
    // and uid/pwd count as user/password. In the last case "}}" inside braces is one brace, so the
    // password takes in ";Port=1" up to the lone "}", and only the later Port=3310 counts.
    const std::vector<Caso> casos = {
        {"Jet string", "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/datos/BDLOCAL.mdb", true,
         "/datos/BDLOCAL.mdb", "", 3306, "", "", ""},
        {"Jet with a path in backslashes and blanks",
         "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\Mis datos\\BD01.MDB;", true,
         "C:\\Mis datos\\BD01.MDB", "", 3306, "", "", ""},
        {"MySQL ODBC string",
         "Driver={MySQL ODBC 5.1 "
         "Driver};Server=shop.example;Port=3307;Database=tienda;User=u1;Password=s3;Option=3",
         false, "", "shop.example", 3307, "tienda", "u1", "s3"},
        {"Uid/Pwd synonyms, other order and case",
         "option=3;PWD=a;b;uid=yo;DATABASE=db;SERVER=127.0.0.1;driver={MySQL ODBC 5.1 Driver}",
         false, "", "127.0.0.1", 3306, "db", "yo", "a"},
        {"a password in braces may hold ;",
         "Driver={MySQL ODBC 5.1 Driver};Server=h;Password={x;y};User=u", false, "", "h", 3306, "",
         "u", "x;y"},
        {"no server means localhost", "Driver={MySQL ODBC 5.1 Driver};Database=d", false, "",
         "localhost", 3306, "d", "", ""},
        {"an empty port (a parameter left blank) is the default port",
         "Driver={MySQL ODBC 5.1 Driver};Server=h;Port=;Database=d", false, "", "h", 3306, "d", "",
         ""},
        {"a doubled closing brace inside braces is one brace of the value",
         "Driver={MySQL ODBC 5.1 Driver};Password={a}}b;Port=1};Port=3310", false, "", "localhost",
         3310, "", "", "a}b;Port=1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const db::ConnectionSettings s = db::ParseConnectionString(QString::fromUtf8(c.cadena));
        EXPECT_EQ(s.access, c.access);
        EXPECT_EQ(s.file, QString::fromUtf8(c.fichero));
        // Jet strings are checked only for the access flag and the file path.
        if (!c.access) {
            EXPECT_EQ(s.host, QString::fromUtf8(c.host));
            EXPECT_EQ(s.port, c.puerto);
            EXPECT_EQ(s.database, QString::fromUtf8(c.base));
            EXPECT_EQ(s.user, QString::fromUtf8(c.usuario));
            EXPECT_EQ(s.password, QString::fromUtf8(c.clave));
        }
    }
}

// Whatever a parameter holds, the string built from it reads back the same
// value and no key of its own.
TEST(CadenaConexion, CualquierValorVuelveIgual) {
    // The values cover separators, braces, an "=", surrounding blanks, an empty value and
    // non-ASCII letters; each must come back intact after quoting by ConnectionStringValue.
    const std::vector<const char*> valores = {
        "sencilla", "con;punto y coma",    ";Port=1", "a}b",    "{entre llaves}", "}}",
        "x=y",      " blancos alrededor ", "",        "Ñandú€",
    };
    for (const char* v : valores) {
        SCOPED_TRACE(v);
        const QString valor = QString::fromUtf8(v);
        // The same quoted value goes into both User and Password. The fixed Port=3307 shows
        // whether a value leaked a key of its own, as ";Port=1" would if left unquoted.
        const QString cadena = "Driver={MySQL ODBC 5.1 Driver};Server=h;Port=3307;User=" +
                               db::ConnectionStringValue(valor) +
                               ";Password=" + db::ConnectionStringValue(valor) + ";Option=3;";
        const db::ConnectionSettings s = db::ParseConnectionString(cadena);
        EXPECT_EQ(s.user, valor);
        EXPECT_EQ(s.password, valor);
        EXPECT_EQ(s.port, 3307);
        // Below three characters the search text can match the mask itself: an empty value makes
        // it just "Password=", which the masked string still contains. Short values therefore skip
        // this check.
        if (valor.size() >= 3) {
            EXPECT_FALSE(
                db::MaskPassword(cadena).contains("Password=" + db::ConnectionStringValue(valor)))
                << qPrintable(db::MaskPassword(cadena));
        }
    }
    // A value with nothing special in it needs no quoting and comes back as written.
    EXPECT_EQ(db::ConnectionStringValue("sencilla"), "sencilla");
}

TEST(CadenaConexion, ErroresNoMuestranLaClave) {
    // A driver other than the MySQL one, a non-numeric port, and a Jet string without a data
    // source. Each must be refused with a description that does not contain the password.
    const std::vector<const char*> malas = {
        "Driver={SQL Server};Server=x;Password=secreta99",
        "Driver={MySQL ODBC 5.1 Driver};Server=x;Port=abc;Password=secreta99",
        "Provider=Microsoft.Jet.OLEDB.4.0;Password=secreta99",
    };
    for (const char* m : malas) {
        SCOPED_TRACE(m);
        try {
            db::ParseConnectionString(QString::fromUtf8(m));
            // Reached only if parsing returned instead of throwing.
            ADD_FAILURE() << "must be refused";
        } catch (const db::DbException& e) {
            EXPECT_FALSE(e.error().description.contains("secreta99"))
                << e.error().description.toStdString();
        }
    }
    // Pwd and password are masked in any case: each value becomes "****" and the other keys stay
    // as written.
    EXPECT_EQ(db::MaskPassword(QStringLiteral("Server=a;Pwd=x1;User=u;password=y")),
              "Server=a;Pwd=****;User=u;password=****");
    // A braced password, with its ";" and its doubled "}", is masked as one value, so "User=u"
    // after it is kept.
    EXPECT_EQ(db::MaskPassword(QStringLiteral("Server=a;Password={se;cr}}eta};User=u")),
              "Server=a;Password=****;User=u");
}

// Three files the opener must refuse: one that does not exist, one whose header reads like a Jet
// file, and one holding plain text. Each error must name the path.
TEST(AbrirERP, FicherosQueNoSeAbren) {
    QTemporaryDir dir;
    const QString falta = dir.filePath(QStringLiteral("BD999999.mdb"));
    const QString jet = dir.filePath(QStringLiteral("BDJET.mdb"));
    const QString basura = dir.filePath(QStringLiteral("BDTXT.mdb"));
    {
        // Both files are written inside this block, so they are closed before any connection reads
        // them.
        QFile f(jet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Four zero bytes, the text "Standard Jet DB" and 200 more zeros: enough for the header to
        // read as an Access file, which must still be refused with its own message.
        QByteArray cabecera(4, '\0');
        cabecera += "Standard Jet DB";
        cabecera += QByteArray(200, '\0');
        f.write(cabecera);
        QFile g(basura);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("CODIGO;NOMBRE\r\n");
    }
    struct Caso {
        QString fichero;
        const char* dice;
    };
    const std::vector<Caso> casos = {
        {falta, "No se encuentra"},
        {jet, "es una base de datos de Access"},
        {basura, "no es una base de datos"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dice);
        // A fresh connection per case, so IsOpen below shows that a failed Open leaves it closed.
        db::Connection con;
        try {
            con.Open(BaseTemporal::CadenaJet(c.fichero));
            ADD_FAILURE() << "must not open";
        } catch (const db::DbException& e) {
            EXPECT_TRUE(e.error().description.contains(QString::fromUtf8(c.dice)))
                << e.error().description.toStdString();
            EXPECT_TRUE(e.error().description.contains(c.fichero));
        }
        EXPECT_FALSE(con.IsOpen());
    }
    EXPECT_FALSE(QFile::exists(falta));                      // opening never creates the file
    EXPECT_THROW(jet::CreaBaseDatos(jet), db::DbException);  // nor overwrites one
}

// Two connections on one file see each other's writes yet keep separate connection names, and
// closing one leaves the other open.
TEST(AbrirERP, MayusculasDelNombreYConexionesIndependientes) {
    BaseTemporal b;
    b.Ejecuta({"CREATE TABLE T (A LONG)", "INSERT INTO T VALUES (1)"});
    QString otra = b.fichero();
    // Changes only the case of the extension.
    otra.replace(QStringLiteral(".mdb"), QStringLiteral(".MDB"));
    db::Connection c2;
    c2.Open(BaseTemporal::CadenaJet(otra));  // the file is found whatever the case of its extension
    // Different names show that the second Open did not reuse the first connection's database
    // handle.
    EXPECT_NE(c2.database().connectionName(), b.con().database().connectionName());
    c2.Execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    // The first connection's 1 plus the second's 2 make 3.
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT SUM(A) FROM T")).toInt(), 3);
    c2.Close();
    EXPECT_FALSE(c2.IsOpen());
    // Once closed, the connection throws on any statement instead of running it.
    EXPECT_THROW(c2.Execute(QStringLiteral("SELECT 1")), db::DbException);
    EXPECT_TRUE(b.con().IsOpen());
}

// The error of a failing statement must name the object it failed on and carry a non-empty source.
TEST(AbrirERP, ErrorDeSentenciaDiceQuePasa) {
    BaseTemporal b;
    try {
        b.con().Execute(QStringLiteral("DROP TABLE WVEKLUMAR_ARTIC20190101000000"));
        FAIL();
    } catch (const db::DbException& e) {
        EXPECT_TRUE(e.error().description.contains("WVEKLUMAR_ARTIC20190101000000"));
        EXPECT_FALSE(e.error().source.isEmpty());
    }
}

TEST(ObjetosAccess, ConsultaGuardadaVinculoYEsquema) {
    BaseTemporal b;
    QTemporaryDir otra;
    // The source of the linked table lives in its own temporary folder and holds one M_EMPRESA
    // row.
    const QString origen = otra.filePath(QStringLiteral("BDLOCAL.mdb"));
    jet::CreaBaseDatos(origen);
    {
        // This connection ends with the block, before the main database links to the file.
        db::Connection c;
        c.Open(BaseTemporal::CadenaJet(origen));
        c.Execute(QStringLiteral(
            "CREATE TABLE M_EMPRESA (CODEMPRESA TEXT(6) PRIMARY KEY, NOMBRE TEXT(40))"));
        c.Execute(QStringLiteral("INSERT INTO M_EMPRESA VALUES ('000001', 'Uno')"));
    }
    b.Ejecuta({"CREATE TABLE ARTICULOS (COD TEXT(10), PVP DOUBLE)",
               "INSERT INTO ARTICULOS VALUES ('A', 1)", "INSERT INTO ARTICULOS VALUES ('B', 2)",
               "CREATE TABLE HIST (N LONG)"});
    // The saved select keeps only 'B', whose PVP of 2 is above 1.
    jet::GuardaConsulta(b.con(), QStringLiteral("qryCaros"),
                        QStringLiteral("SELECT * FROM ARTICULOS WHERE PVP > 1"));
    jet::GuardaConsulta(b.con(), QStringLiteral("qryAnota"),
                        QStringLiteral("INSERT INTO HIST (N) VALUES (7)"));
    // EMPRESAS in the main file is linked to M_EMPRESA in origen.
    jet::VinculaTabla(b.con(), QStringLiteral("EMPRESAS"), origen, QStringLiteral("M_EMPRESA"));

    EXPECT_EQ(b.Columna(QStringLiteral("qryCaros")), "B");  // a bare name runs the query
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT COD FROM qryCaros")), "B");  // and reads as a table
    // Running the action query by its bracketed name inserts one row, the count that Execute
    // returns.
    EXPECT_EQ(b.con().Execute(QStringLiteral("[qryAnota]")), 1);  // an action query by name
    EXPECT_EQ(b.Valor(QStringLiteral("SELECT N FROM HIST")).toInt(), 7);
    EXPECT_EQ(b.Columna(QStringLiteral("SELECT NOMBRE FROM EMPRESAS")), "Uno");
    b.con().Execute(QStringLiteral("UPDATE EMPRESAS SET NOMBRE='Dos' WHERE CODEMPRESA='000001'"));
    // A dynamic, optimistic recordset over the linked table, so a field change written with Update
    // goes back through the link.
    auto rs = b.con().OpenRecordset(QStringLiteral("SELECT * FROM EMPRESAS"), db::adOpenDynamic,
                                    db::adLockOptimistic);
    // Edits the only row, which the statement above already renamed 'Dos'.
    rs->Fields("NOMBRE").setValue(QStringLiteral("Tres"));
    rs->Update();
    {
        db::Connection c;
        c.Open(BaseTemporal::CadenaJet(origen));
        auto r = c.OpenRecordset(QStringLiteral("SELECT NOMBRE FROM M_EMPRESA"));
        EXPECT_EQ(r->Value(0).toString(), "Tres");  // writes reached the other file
    }

    struct Fila {
        const char* nombre;
        const char* tipo;
    };
    // Names are found in any case; a link reports LINK and a saved select reports VIEW.
    const std::vector<Fila> esperadas = {
        {"ARTICULOS", "TABLE"}, {"empresas", "LINK"}, {"HIST", "TABLE"}, {"QRYCAROS", "VIEW"}};
    for (const Fila& f : esperadas) {
        SCOPED_TRACE(f.nombre);
        const auto filas = b.con().OpenSchemaTables(QString::fromUtf8(f.nombre));
        ASSERT_EQ(filas.size(), 1);
        EXPECT_EQ(filas[0].type, QString::fromUtf8(f.tipo));
    }
    // An action query is not listed as a table or a view, and an unknown name gives no rows.
    EXPECT_TRUE(b.con().OpenSchemaTables(QStringLiteral("qryAnota")).isEmpty());
    EXPECT_TRUE(b.con().OpenSchemaTables(QStringLiteral("NOEXISTE")).isEmpty());
    // TableDefinition gives the source table name for a link, an empty name for a local table, and
    // no value for a query.
    EXPECT_EQ(b.con().TableDefinition(QStringLiteral("empresas"))->SourceTableName, "M_EMPRESA");
    EXPECT_EQ(b.con().TableDefinition(QStringLiteral("ARTICULOS"))->SourceTableName, QString());
    EXPECT_FALSE(b.con().TableDefinition(QStringLiteral("qryCaros")).has_value());

    // A new connection on the same file finds the link and the queries again.
    db::Connection otraVez;
    // A fresh connection on the main file, opened after the link and the queries were saved.
    otraVez.Open(BaseTemporal::CadenaJet(b.fichero()));
    EXPECT_EQ(
        otraVez.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS"))->Value(0).toInt(),
        1);
    EXPECT_EQ(otraVez.OpenRecordset(QStringLiteral("qryCaros"))->RecordCount(), 1);
}

TEST(ObjetosAccess, ColumnasDuplicadasLlevanSuOrigen) {
    BaseTemporal b;
    // Configuration values of article A1 in two categories, COL with two values and TAL with one,
    // plus the article's name in another table.
    b.Ejecuta(
        {"CREATE TABLE PS_CONF_ART_VAL (CODARTICULO TEXT(10), CODCATEGORIA TEXT(5), VALOR TEXT(5), "
         "SECUENCIA LONG, "
         "INC_PVP2 DOUBLE, PESO DOUBLE)",
         "INSERT INTO PS_CONF_ART_VAL VALUES ('A1','COL','R',1,1,0.5)",
         "INSERT INTO PS_CONF_ART_VAL VALUES ('A1','COL','V',2,2,0)",
         "INSERT INTO PS_CONF_ART_VAL VALUES ('A1','TAL','L',1,10,1)",
         "CREATE TABLE M_ART (CODARTICULO TEXT(10), NOMBRE TEXT(20))",
         "INSERT INTO M_ART VALUES ('A1','Camisa')"});
    // The combination query of the dump, as it is sent.
    auto rs = b.con().OpenRecordset(QStringLiteral(
        "SELECT 2 AS CUANTASCAT,0 + T001.INC_PVP2 + T002.INC_PVP2 AS INC_PVP_COMBINA,0 + T001.PESO "
        "+ T002.PESO AS "
        "PESO_COMBINA,* FROM (SELECT * FROM PS_CONF_ART_VAL WHERE CODCATEGORIA='COL' AND "
        "CODARTICULO='A1' ORDER BY "
        "SECUENCIA,CODCATEGORIA,VALOR) AS T001 , (SELECT * FROM PS_CONF_ART_VAL WHERE "
        "CODCATEGORIA='TAL' AND "
        "CODARTICULO='A1' ORDER BY SECUENCIA,CODCATEGORIA,VALOR) AS T002 ORDER BY "
        "T001.SECUENCIA,T001.CODCATEGORIA,T001.VALOR,T002.SECUENCIA,T002.CODCATEGORIA,T002.VALOR"));
    // Two COL rows times one TAL row give 2 rows. The first, by T001.SECUENCIA, pairs R (increment
    // 1) with L (increment 10), so 0 + 1 + 10 = 11.
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value("CUANTASCAT").toInt(), 2);
    EXPECT_EQ(rs->Value("T001.VALOR").toString(), "R");
    EXPECT_EQ(rs->Value("T002.VALOR").toString(), "L");
    EXPECT_DOUBLE_EQ(rs->Value("INC_PVP_COMBINA").toDouble(), 11);
    // VALOR comes from both derived tables, so each copy carries its source prefix and no plain
    // VALOR field is left.
    EXPECT_FALSE(rs->HasField("VALOR"));

    // In the join with alias a, the shared CODARTICULO is named by the alias on one side and by
    // the table name on the other.
    auto j = b.con().OpenRecordset(
        QStringLiteral("SELECT * FROM (M_ART a INNER JOIN PS_CONF_ART_VAL ON a.CODARTICULO = "
                       "PS_CONF_ART_VAL.CODARTICULO) WHERE VALOR='L'"));
    EXPECT_EQ(j->Value("a.CODARTICULO").toString(), "A1");
    EXPECT_EQ(j->Value("PS_CONF_ART_VAL.CODARTICULO").toString(), "A1");
    EXPECT_EQ(j->Value("NOMBRE").toString(), "Camisa");  // a name found once keeps its plain form
}

}  // namespace
