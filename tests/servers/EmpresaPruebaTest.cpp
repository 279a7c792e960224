// ERP databases built from the schema file: the company list holds only
// m_empresa, a company database every other table, and the columns read back
// with the types the program branches on.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/db/Database.h"
#include "support/EmpresaPrueba.h"

namespace {

// Opens `fichero` with the company connection string on one static connection, first closing the
// file that connection had open, then returns the recordset for `sql`. Each call therefore reopens
// the same connection, and the callers below use each result before they call again.
db::RecordsetPtr consulta(const QString& fichero, const QString& sql) {
    static db::Connection c;  // one open file at a time is enough here
    if (c.IsOpen()) c.Close();
    c.Open(CadenaConexionEmpresa(fichero));
    return c.OpenRecordset(sql);
}

// The statement splitter is checked against a table of cases. Each case pairs a script with the
// exact statements it must give back, without their closing ';' and without comment lines.
TEST(EmpresaPrueba, GuionSeParteEnSentenciasRespetandoLiterales) {
    struct Caso {
        const char* porque;
        const char* guion;
        QStringList esperadas;
    };
    const std::vector<Caso> casos = {
        {"one statement per line",
         "DELETE FROM A;\nDELETE FROM B;\n",
         {"DELETE FROM A", "DELETE FROM B"}},
        {"a ';' inside a literal does not end the statement",
         "INSERT INTO A VALUES ('x;\ny');\n",
         {"INSERT INTO A VALUES ('x;\ny')"}},
        {"a doubled quote stays inside the literal",
         "INSERT INTO A VALUES ('O''Neill;');\n",
         {"INSERT INTO A VALUES ('O''Neill;')"}},
        {"comment lines are dropped, CRLF accepted",
         "-- rows\r\nDELETE FROM A;\r\n-- end\r\n",
         {"DELETE FROM A"}},
        {"the schema's style: ';' alone on a line",
         "CREATE TABLE A (\n  X LONG\n)\n;\n",
         {"CREATE TABLE A (\n  X LONG\n)"}},
        {"a last statement without ';' still counts", "DELETE FROM A", {"DELETE FROM A"}},
    };
    for (const Caso& c : casos) {
        // SCOPED_TRACE tags any failure inside this iteration with the case's reason, so the
        // output shows which row broke.
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(SentenciasGuion(QString::fromUtf8(c.guion)), c.esperadas);
    }
    // A literal that is opened and never closed must throw std::runtime_error.
    EXPECT_THROW(SentenciasGuion(QStringLiteral("INSERT INTO A VALUES ('x);\n")),
                 std::runtime_error);
}

// The LISTA section must hold exactly one statement, which creates m_empresa. The EMPRESA section
// must hold 23 CREATE TABLE statements. An unknown section name throws.
TEST(EmpresaPrueba, EsquemaTieneUnaSeccionParaCadaBaseDeDatos) {
    const QStringList lista = SentenciasEsquemaERP(QStringLiteral("LISTA"));
    ASSERT_EQ(lista.size(), 1);
    EXPECT_TRUE(lista[0].contains(QStringLiteral("CREATE TABLE m_empresa")));
    const QStringList empresa = SentenciasEsquemaERP(QStringLiteral("EMPRESA"));
    EXPECT_EQ(empresa.size(), 23);
    for (const QString& s : empresa) {
        SCOPED_TRACE(s.left(40).toStdString());
        EXPECT_TRUE(s.startsWith(QStringLiteral("CREATE TABLE ")));
        // QString::contains is case-sensitive here. The company's own M_EMPRESA parameter table
        // passes, and only a lower-case list table would fail.
        EXPECT_FALSE(s.contains(QStringLiteral("m_empresa (")));
    }
    EXPECT_THROW(SentenciasEsquemaERP(QStringLiteral("OTRA")), std::runtime_error);
}

// The two rows are written out of code order, and the second description holds a quote and an
// accented letter. Reading them back ordered by code checks the sort, the quoting and the
// non-ASCII text together.
TEST(EmpresaPrueba, ListaDeEmpresasGuardaCodigosYDescripciones) {
    QTemporaryDir dir;
    const QString f = CreaListaEmpresas(
        dir.path(), {{QStringLiteral("000002"), QStringLiteral("Ferretería O'Neill")},
                     {QStringLiteral("000001"), QStringLiteral("Demo")}});
    EXPECT_EQ(QFileInfo(f).fileName(), QStringLiteral("BDLOCAL.mdb"));
    auto rs = consulta(f, QStringLiteral("Select * from m_empresa ORDER BY CODEMPRESA"));
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(rs->Value(QStringLiteral("codempresa")).toString(), QStringLiteral("000001"));
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("Descripcion")).toString(),
              QStringLiteral("Ferretería O'Neill"));
    auto tablas = consulta(f, QStringLiteral("SELECT * FROM m_empresa"));
    // Two fields confirms that the list table holds only the code and the description.
    EXPECT_EQ(tablas->FieldCount(), 2);
}

// The offers and the documents are read as the ERP keeps them: no key column
// of the program's own.
TEST(EmpresaPrueba, OfertasYDocumentosSinColumnasPropias) {
    QTemporaryDir dir;
    const QString f = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
    const std::vector<std::pair<const char*, QStringList>> tablas = {
        {"OFERTAS",
         {"CODARTICULO", "IDCONF", "DTOCOM1", "DTOCOM2", "DTOCOM3", "DTOCOM4", "pvpdef", "PRECIO",
          "tarifaoprov", "fechadesde", "fechahasta"}},
        {"GESTION_DOC", {"TIPODOC", "TIPO", "CLAVE", "RUTA", "DESCRIPCION"}},
    };
    // The column names must match in order and in exact spelling, so an extra column or a renamed
    // one fails the comparison.
    for (const auto& [tabla, esperadas] : tablas) {
        SCOPED_TRACE(tabla);
        auto rs = consulta(f, QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(tabla)));
        QStringList nombres;
        for (int i = 0; i < rs->FieldCount(); ++i) nombres << rs->Fields(i).Name();
        EXPECT_EQ(nombres, esperadas);
    }
}

TEST(EmpresaPrueba, BaseDeEmpresaTieneTodasLasTablasVaciasConSusTipos) {
    QTemporaryDir dir;
    const QString f = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
    EXPECT_EQ(QFileInfo(f).fileName(), QStringLiteral("BD000001.mdb"));
    struct Columna {
        const char* tabla;
        const char* columna;
        int tipo;
    };
    // Each row names a table, a column and the db type constant the recordset must report for that
    // column.
    const std::vector<Columna> columnas = {
        {"M_EMPRESA", "PS_MODOCONFIGURADOR", db::adBoolean},
        {"M_EMPRESA", "Puerto_Bd", db::adVarWChar},
        {"M_EMPRESA", "PS_VERSION", db::adSmallInt},
        {"PS_IDIOMAS", "IDIOMA", db::adSmallInt},
        {"M_ARTIC", "NOTAS", db::adLongVarWChar},
        {"M_ARTIC", "FECHAMODIFICACION", db::adDate},
        {"M_ARTIC", "FAVORITO", db::adBoolean},
        {"M_ARTIC", "PVP5", db::adDouble},
        {"M_ARTIC", "FOTO10", db::adVarWChar},
        {"PS_CONF_ART_VAL", "ID", db::adInteger},
        {"PS_CONF_ART_VAL", "SECUENCIA", db::adSmallInt},
        {"M_OPCIONALES_CAT", "OBLIGATORIO", db::adBoolean},
        {"OFERTAS", "fechahasta", db::adDate},
        {"VALESDTO", "nusos", db::adInteger},
    };
    for (const Columna& c : columnas) {
        SCOPED_TRACE(std::string(c.tabla) + "." + c.columna);
        auto rs = consulta(f, QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(c.tabla)));
        // The database is freshly created, so every table is expected to be empty.
        EXPECT_EQ(rs->RecordCount(), 0);
        // If the column is missing, ASSERT_TRUE returns from the whole test, so the type check
        // never asks for an absent field.
        ASSERT_TRUE(rs->HasField(QString::fromLatin1(c.columna)));
        EXPECT_EQ(rs->Fields(QString::fromLatin1(c.columna)).Type(), c.tipo);
    }
    auto art = consulta(f, QStringLiteral("SELECT * FROM M_ARTIC"));
    // CODARTICULO must be declared as text of 20 characters.
    EXPECT_EQ(art->Fields(QStringLiteral("CODARTICULO")).DefinedSize(), 20);

    // This is a second connection, separate from the static one in consulta, so schema lookups
    // keep one open file while consulta reopens its own.
    db::Connection c;
    c.Open(CadenaConexionEmpresa(f));
    // Jet names ignore case: the company's parameter table M_EMPRESA is not the
    // company list's m_empresa, which has only code and name.
    EXPECT_TRUE(consulta(f, QStringLiteral("SELECT * FROM m_empresa"))
                    ->HasField(QStringLiteral("User_Bd")));
    // wFAMPRESTA must not exist in a newly built company database.
    EXPECT_TRUE(c.OpenSchemaTables(QStringLiteral("wFAMPRESTA")).isEmpty())
        << "the first run creates it";
    // Each name, written in mixed case, must be found exactly once by the schema lookup.
    for (const char* t : {"M_FAMILIA", "m_Exist_Lote", "CONFCAD", "GESTION_DOC", "D_ALBCLI",
                          "USUARIOS", "CONF_COMPONENTES", "REL_ART_OPC", "M_PROVE", "M_GRUPART"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(c.OpenSchemaTables(QString::fromLatin1(t)).size(), 1);
    }
}

// Data is written in the ERP's dialect: True for yes/no fields and dates between '#' signs.
// EjecutaGuionEnEmpresa returns the number of statements it ran, which is 2 for this script.
TEST(EmpresaPrueba, DatosDePruebaSeEscribenEnSintaxisAccess) {
    QTemporaryDir dir;
    const QString f = CreaBaseEmpresa(dir.path(), QStringLiteral("000003"));
    EjecutaEnEmpresa(
        f, QStringLiteral(
               "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, FAVORITO, FECHAMODIFICACION) "
               "VALUES ('0001', 'Tornillo', True, #2024-03-05#)"));
    EXPECT_EQ(
        EjecutaGuionEnEmpresa(
            f, QStringLiteral("INSERT INTO M_FAMILIA (CLAVE, NIVEL) VALUES ('01', '0');\n"
                              "INSERT INTO M_FAMILIA (CLAVE, NIVEL) VALUES ('0101', '1');\n")),
        2);
    // Yes/no fields hold -1 as in Jet.
    EXPECT_EQ(
        consulta(f, QStringLiteral("SELECT * FROM M_ARTIC WHERE FAVORITO = -1"))->RecordCount(), 1);
    // The stored date lies one day before the bound, so exactly one article matches.
    EXPECT_EQ(
        consulta(f, QStringLiteral("SELECT * FROM M_ARTIC WHERE FECHAMODIFICACION < #2024-03-06#"))
            ->RecordCount(),
        1);
    // Both families from the script are stored.
    EXPECT_EQ(consulta(f, QStringLiteral("SELECT * FROM M_FAMILIA"))->RecordCount(), 2);
}

// The code is built twice. The row inserted in between shows that the second attempt threw without
// replacing the file.
TEST(EmpresaPrueba, FicheroExistenteNoSeSobrescribeYCodigoRaroSeRechaza) {
    QTemporaryDir dir;
    const QString f = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
    EjecutaEnEmpresa(f, QStringLiteral("INSERT INTO USUARIOS (CODIGO) VALUES ('00001')"));
    EXPECT_THROW(CreaBaseEmpresa(dir.path(), QStringLiteral("000001")), std::runtime_error);
    EXPECT_EQ(consulta(f, QStringLiteral("SELECT * FROM USUARIOS"))->RecordCount(), 1)
        << "the rows survive";
    // A code containing a path component is refused.
    EXPECT_THROW(CreaBaseEmpresa(dir.path(), QStringLiteral("../x")), std::runtime_error);
    // Running SQL on a file that does not exist throws, and the next check confirms no empty file
    // was left behind.
    EXPECT_THROW(EjecutaEnEmpresa(dir.filePath(QStringLiteral("BD999999.mdb")),
                                  QStringLiteral("DELETE FROM M_ARTIC")),
                 std::runtime_error);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("BD999999.mdb"))))
        << "a missing file is never created";
}

}  // namespace
