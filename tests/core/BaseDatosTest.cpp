// The three database helpers, their fatal path, the table probes and the
// per-run work table, on a company database of this platform.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/access/Access.h"
#include "platform/mensajes/Mensajes.h"
#include "support/EstadoCompartido.h"

namespace {

// This notice ends every fatal box, after the statement and a "\r".
const QString kAviso = QStringLiteral("EL PROGRAMA SE CERRARÁ, CONSULTE CON SU PROVEEDOR");

// The end handler throws this, so a fatal path unwinds back into the test with its exit status
// instead of ending the process.
struct FinPedido {
    int estado;
};

// Builds a Jet OLEDB connection string for the given .mdb file.
QString CadenaJet(const QString& fichero) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + fichero;
}

// Each call opens a new connection to the file.
db::ConnectionPtr AbreEmpresa(const QString& fichero) {
    auto c = std::make_shared<db::Connection>();
    c->Open(CadenaJet(fichero));
    return c;
}

// A fresh company database per test, the shared state saved and restored, and
// every box recorded instead of shown.
class BaseDatosTest : public ::testing::Test {
  protected:
    // SetUp creates BD000001.mdb in the temporary folder and opens it as erp_; each box is
    // recorded in cajas_ and answered with its default.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        fichero_ = dir_.filePath(QStringLiteral("BD000001.mdb"));
        jet::CreaBaseDatos(fichero_);
        erp_ = AbreEmpresa(fichero_);
        ui::InstalaManejadorMensajes([this](const ui::Mensaje& m) {
            cajas_ << m;
            return m.porDefecto;
        });
        ui::InstalaManejadorFin([](int estado) { throw FinPedido{estado}; });
    }
    void TearDown() override {
        // The null check covers a SetUp that failed before opening; the connection is closed here,
        // before dir_ deletes the folder holding the file.
        if (erp_) erp_->Close();
    }

    // Declared first, so it is destroyed last, after the folder and the connection.
    EstadoCompartidoGuardado estado_;
    QTemporaryDir dir_;
    QString fichero_;
    db::ConnectionPtr erp_;
    // Holds the boxes in the order they were raised; tests clear it between cases.
    QList<ui::Mensaje> cajas_;
};

TEST(SustituyePrefijoTest, ReglasDelPrefijo) {
    struct Caso {
        const char* porQue;
        QString prefijo;
        QString sql;
        QString esperado;
    };
    // Only lowercase "ps_" outside quoted literals becomes the prefix, even inside longer words
    // like xps_y; the token ps_version_db is never touched; uppercase PS_ is left alone; with
    // prefix "ps_" the text comes back unchanged.
    const std::vector<Caso> casos = {
        {"prefijo ps_ deja el texto igual", "ps_", "SELECT * FROM ps_product WHERE a='ps_x'",
         "SELECT * FROM ps_product WHERE a='ps_x'"},
        {"versión de la base de datos respetada", "tienda_",
         "SELECT value FROM ps_configuration WHERE name='ps_version_db'",
         "SELECT value FROM tienda_configuration WHERE name='ps_version_db'"},
        {"ps_version_db fuera de comillas también", "tienda_",
         "SELECT ps_version_db, ps_x FROM ps_t", "SELECT ps_version_db, tienda_x FROM tienda_t"},
        {"mayúsculas no se tocan", "tienda_", "SELECT * FROM PS_PRODUCT",
         "SELECT * FROM PS_PRODUCT"},
        {"sin mirar límites de palabra", "tienda_", "SELECT xps_y FROM ps_t",
         "SELECT xtienda_y FROM tienda_t"},
        {"valor con ps_ intacto", "tienda_",
         "UPDATE ps_product_lang SET name='Caps_lock ps_ & Cía'",
         "UPDATE tienda_product_lang SET name='Caps_lock ps_ & Cía'"},
        {"comilla escapada con barra", "tienda_", "UPDATE ps_a SET n='it\\'s ps_' WHERE ps_a.id=1",
         "UPDATE tienda_a SET n='it\\'s ps_' WHERE tienda_a.id=1"},
    };
    // In the default dialect a backslash escapes a quote, so 'it\'s ps_' stays one literal and its
    // ps_ is kept.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(SustituyePrefijo(c.sql, c.prefijo).toStdString(), c.esperado.toStdString());
    }
    // In Access a backslash ends nothing: the literal closes at its quote.
    EXPECT_EQ(SustituyePrefijo(QStringLiteral("SELECT * FROM ps_t WHERE r='C:\\' AND ps_t.a=1"),
                               QStringLiteral("tienda_"), DialectoSQL::Access),
              QStringLiteral("SELECT * FROM tienda_t WHERE r='C:\\' AND tienda_t.a=1"));
}

TEST_F(BaseDatosTest, MuestraErrorSegunElNumero) {
    struct Caso {
        const char* porQue;
        db::DbError error;
        QString modulo;
        QStringList textos;
    };
    // The error number chooses the text. The first two cases show the wrong-field message followed
    // by the module, " " by default. The cancelled-dialog number shows no box. Any other number
    // shows the number, description and module, separated by "\r".
    const std::vector<Caso> casos = {
        {"valor de tipo equivocado, módulo por defecto",
         {3421, "Tipo", "ADO"},
         " ",
         {"ERROR: Ha cumplimentado un campo de forma incorrecta, corrijalo e intentelo de nuevo: "
          " "}},
        {"valor de tipo equivocado con módulo",
         {3421, "Tipo", "ADO"},
         "FrmFicha",
         {"ERROR: Ha cumplimentado un campo de forma incorrecta, corrijalo e intentelo de nuevo: "
          "FrmFicha"}},
        {"diálogo cancelado no muestra nada", {32755, "Cancelado", "Diálogo"}, " ", {}},
        {"cualquier otro",
         {-2147217865, "No existe la tabla", "MySQL"},
         " ",
         {"ERROR: -2147217865\rDescripción: No existe la tabla\rMódulo: MySQL"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        cajas_.clear();
        MuestraError(c.error, c.modulo);
        // The size is checked before the loop, so a missing box fails without indexing past the
        // list.
        ASSERT_EQ(cajas_.size(), c.textos.size());
        for (int i = 0; i < cajas_.size(); ++i) {
            EXPECT_EQ(cajas_[i].texto, c.textos[i]);
            // Every box raised here is critical and offers only OK.
            EXPECT_EQ(cajas_[i].icono, ui::Icono::Critico);
            EXPECT_EQ(cajas_[i].botones, ui::Botones::Ok);
        }
    }
}

TEST_F(BaseDatosTest, RecordsetFallidoMuestraDosCajasYTermina) {
    gTipoBD = QStringLiteral("MYSQL");
    gPrefijoTablas = QStringLiteral("tienda_");
    QString sql = QStringLiteral("SELECT TOP 1 id FROM ps_noexiste");
    // This is what AbreRecordset sends for MYSQL: TOP 1 becomes a LIMIT at the end, double space
    // included, and ps_ becomes the prefix.
    const QString enviado = QStringLiteral("SELECT id FROM tienda_noexiste LIMIT  1");
    try {
        AbreRecordset(sql, db::adOpenDynamic, db::adLockOptimistic, erp_);
        // AbreRecordset must not return, because the end handler throws.
        FAIL() << "AbreRecordset volvió";
    } catch (const FinPedido& f) {
        EXPECT_EQ(f.estado, kSalidaFallo);
    }
    // The statement is taken by reference and left exactly as it was sent.
    EXPECT_EQ(sql, enviado);
    // A failed read raises two boxes: the critical error (ERROR: … \rDescripción: …), then an
    // information box with the statement and the notice.
    ASSERT_EQ(cajas_.size(), 2);
    EXPECT_EQ(cajas_[0].icono, ui::Icono::Critico);
    EXPECT_TRUE(cajas_[0].texto.startsWith(QStringLiteral("ERROR: ")))
        << cajas_[0].texto.toStdString();
    EXPECT_TRUE(cajas_[0].texto.contains(QStringLiteral("\rDescripción: ")));
    EXPECT_EQ(cajas_[1].icono, ui::Icono::Informacion);
    EXPECT_EQ(cajas_[1].botones, ui::Botones::Ok);
    EXPECT_EQ(cajas_[1].texto, enviado + QLatin1Char('\r') + kAviso);
}

TEST_F(BaseDatosTest, EjecutaSQLFallidoSoloMuestraLaSentencia) {
    gTipoBD = QStringLiteral("ACCESS");
    gPrefijoTablas = QStringLiteral("tienda_");
    QString sql = QStringLiteral("DELETE FROM ps_noexiste");
    EXPECT_THROW(EjecutaSQL(sql, erp_), FinPedido);
    // EjecutaSQL replaces no prefix and leaves the statement as it was given.
    EXPECT_EQ(sql, QStringLiteral("DELETE FROM ps_noexiste"));  // no prefix here
    // A failed EjecutaSQL raises only the information box with the statement and the notice, and
    // no error box.
    ASSERT_EQ(cajas_.size(), 1);
    EXPECT_EQ(cajas_[0].icono, ui::Icono::Informacion);
    EXPECT_EQ(cajas_[0].texto, sql + QLatin1Char('\r') + kAviso);
}

TEST(OcultaSecretosTest, LasClavesNuncaSalenEnClaro) {
    struct Caso {
        const char* porQue;
        const char* sentencia;
        const char* mostrada;
    };
    // The values of PASS_BD, PASS_FTP, PASSWORD and passwd (any case, also bracketed or qualified)
    // become '****'. This holds in SET assignments, in INSERT value lists by column position
    // across several rows, and in =, <> and LIKE comparisons. Numbers and null are masked too, and
    // a doubled quote stays inside its literal.
    const Caso casos[] = {
        {"update of the parameters screen",
         "UPDATE M_EMPRESA SET USER_BD='tienda',PASS_BD='s3cr''eta',PASS_FTP= 'ftp,clave' "
         "WHERE CODEMPRESA='000001'",
         "UPDATE M_EMPRESA SET USER_BD='tienda',PASS_BD='****',PASS_FTP= '****' "
         "WHERE CODEMPRESA='000001'"},
        {"insert of the user card, the secret in the middle of the list",
         "INSERT INTO USUARIOS (CODIGO,NOMBRE,PASSWORD,EMAIL) VALUES('00001','Ana','x,y)z',"
         "'a@b.es')",
         "INSERT INTO USUARIOS (CODIGO,NOMBRE,PASSWORD,EMAIL) VALUES('00001','Ana','****',"
         "'a@b.es')"},
        {"a number, a null and a qualified, bracketed name",
         "UPDATE USUARIOS SET [USUARIOS].[Password] = 1234, pass_bd=null WHERE x=1",
         "UPDATE USUARIOS SET [USUARIOS].[Password] = '****', pass_bd='****' WHERE x=1"},
        {"a comparison and a backslash that may escape",
         "SELECT * FROM ps_employee WHERE passwd <> 'a\\' OR 1=1' AND id=2",
         "SELECT * FROM ps_employee WHERE passwd <> '****' AND id=2"},
        {"an ERP text ending in a backslash ends there, before the secret",
         "UPDATE M_EMPRESA SET RUTA='C:\\',PASS_BD='s3cret' WHERE CODEMPRESA='1'",
         "UPDATE M_EMPRESA SET RUTA='C:\\',PASS_BD='****' WHERE CODEMPRESA='1'"},
        {"compared with LIKE as with =, in any case",
         "SELECT * FROM USUARIOS WHERE PASSWORD LIKE 'ab%' OR pass_ftp like 'x' AND CODIGO='1'",
         "SELECT * FROM USUARIOS WHERE PASSWORD LIKE '****' OR pass_ftp like '****' AND "
         "CODIGO='1'"},
        {"several rows of values", "INSERT INTO T (A, PASSWORD) VALUES (1, 'uno'), (2, 'dos')",
         "INSERT INTO T (A, PASSWORD) VALUES (1, '****'), (2, '****')"},
        {"a literal that only looks like a column is data",
         "UPDATE T SET NOTA='PASSWORD=abc' WHERE CODIGO='1'",
         "UPDATE T SET NOTA='PASSWORD=abc' WHERE CODIGO='1'"},
        {"no secret column", "DELETE FROM USUARIOS WHERE CODIGO='00001'",
         "DELETE FROM USUARIOS WHERE CODIGO='00001'"},
    };
    // In the ps_employee comparison the backslash escapes the quote, so 'a\' OR 1=1' is masked as
    // one value; in the M_EMPRESA update 'C:\' ends at its quote and PASS_BD is still found.
    for (const Caso& c : casos)
        EXPECT_EQ(OcultaSecretos(QString::fromUtf8(c.sentencia)), QString::fromUtf8(c.mostrada))
            << c.porQue;
}

TEST_F(BaseDatosTest, SentenciaFallidaConClaveSeMuestraOculta) {
    gTipoBD = QStringLiteral("ACCESS");
    QString sql = QStringLiteral("UPDATE NOEXISTE SET PASS_FTP='ftpclave' WHERE CODEMPRESA='1'");
    EXPECT_THROW(EjecutaSQL(sql, erp_), FinPedido);
    ASSERT_EQ(cajas_.size(), 1);
    // The statement in the box of a failed EjecutaSQL is shown with its secret masked.
    EXPECT_EQ(
        cajas_[0].texto,
        QStringLiteral("UPDATE NOEXISTE SET PASS_FTP='****' WHERE CODEMPRESA='1'\r") + kAviso);
    cajas_.clear();
    QString lectura = QStringLiteral("SELECT * FROM NOEXISTE WHERE PASSWORD='s3creta'");
    EXPECT_THROW(AbreRecordset(lectura, db::adOpenDynamic, db::adLockOptimistic, erp_), FinPedido);
    ASSERT_EQ(cajas_.size(), 2);
    // When a read fails, neither of its two boxes contains the secret.
    for (const ui::Mensaje& m : cajas_)
        EXPECT_FALSE(m.texto.contains("s3creta")) << m.texto.toStdString();
}

TEST_F(BaseDatosTest, SinConexionDeTiendaTambienEsFatal) {
    // With the shop connection reset, a read with no explicit connection still fails fatally.
    gConexionTienda.reset();
    gTipoBD = QStringLiteral("MYSQL");
    gPrefijoTablas = QStringLiteral("tienda_");
    // The box shows the statement translated and with its prefix, as sent.
    QString sql = QStringLiteral("SELECT TOP 1 id FROM ps_product");
    const QString enviado = QStringLiteral("SELECT id FROM tienda_product LIMIT  1");
    EXPECT_THROW(AbreRecordsetLectura(sql), FinPedido);
    EXPECT_EQ(sql, enviado);
    ASSERT_EQ(cajas_.size(), 2);
    // The error box starts with number 3709.
    EXPECT_TRUE(cajas_[0].texto.startsWith(QStringLiteral("ERROR: 3709\r")));
    EXPECT_EQ(cajas_[1].texto, enviado + QLatin1Char('\r') + kAviso);
}

TEST_F(BaseDatosTest, ElProcesoTerminaDeVerdad) {
    // The threadsafe style runs the test again in a new process for the child, instead of forking
    // the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ui::InstalaManejadorFin(nullptr);
    ui::InstalaManejadorMensajes(nullptr);
    // With both handlers removed and unattended mode set, the real fatal path runs: the process
    // exits with kSalidaFallo and its output has the statement and the notice on separate lines.
    ui::EstableceDesatendido(true);
    gTipoBD = QStringLiteral("ACCESS");
    const QString fichero = fichero_;
    EXPECT_EXIT(
        {
            auto c = AbreEmpresa(fichero);
            AbreRecordset(QStringLiteral("SELECT * FROM NOEXISTE"), c);
        },
        ::testing::ExitedWithCode(kSalidaFallo), "SELECT \\* FROM NOEXISTE\nEL PROGRAMA SE CERRAR");
}

TEST_F(BaseDatosTest, EjecutaSQLCuentaFilasYDejaLaVariableTraducida) {
    gTipoBD = QStringLiteral("ACCESS");
    EjecutaSQL(QStringLiteral("CREATE TABLE T (ID INT, NOMBRE NVARCHAR(20))"), erp_);
    EjecutaSQL(QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (1, 'uno')"), erp_);
    EjecutaSQL(QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (2, 'dos')"), erp_);
    struct Caso {
        const char* porQue;
        QString sql;
        qint32 filas;
    };
    const std::vector<Caso> casos = {
        {"ninguna fila coincide", "UPDATE T SET NOMBRE='x' WHERE ID=99", 0},
        {"una fila", "UPDATE T SET NOMBRE='x' WHERE ID=1", 1},
        {"todas", "UPDATE T SET NOMBRE='y'", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        QString sql = c.sql;
        // The count starts at -1, so a count that EjecutaSQL never writes fails the check.
        qint32 filas = -1;
        EjecutaSQL(sql, erp_, &filas);
        EXPECT_EQ(filas, c.filas);
    }
    // Successful statements raise no box.
    EXPECT_TRUE(cajas_.isEmpty());
}

TEST_F(BaseDatosTest, LecturaSustituyeElPrefijoYEjecutaSQLNo) {
    gTipoBD = QStringLiteral("ACCESS");
    gPrefijoTablas = QStringLiteral("tienda_");
    EjecutaSQL(
        QStringLiteral("CREATE TABLE tienda_configuration (name NVARCHAR(50), value NVARCHAR(50))"),
        erp_);
    QString insertar = QStringLiteral(
        "INSERT INTO tienda_configuration (name, value) VALUES ('ps_version_db', '1.6.1.24')");
    // The table is created and filled under its prefixed name directly, because EjecutaSQL
    // replaces no prefix.
    EjecutaSQL(insertar, erp_);

    QString sql = QStringLiteral("SELECT value FROM ps_configuration WHERE name='ps_version_db'");
    // AbreRecordsetLectura replaces ps_ with the prefix and leaves sql holding the statement it
    // sent.
    auto rs = AbreRecordsetLectura(sql, db::adOpenStatic, db::adLockReadOnly, erp_);
    EXPECT_EQ(sql,
              QStringLiteral("SELECT value FROM tienda_configuration WHERE name='ps_version_db'"));
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Value(QStringLiteral("value")).toString(), QStringLiteral("1.6.1.24"));

    QString ejecutar =
        QStringLiteral("UPDATE ps_configuration SET value='x' WHERE name='ps_version_db'");
    // EjecutaSQL keeps ps_, so the UPDATE targets a table that does not exist and is fatal.
    EXPECT_THROW(EjecutaSQL(ejecutar, erp_), FinPedido);  // ps_configuration does not exist
    EXPECT_EQ(ejecutar,
              QStringLiteral("UPDATE ps_configuration SET value='x' WHERE name='ps_version_db'"));
}

TEST_F(BaseDatosTest, SondasDeTablas) {
    gTipoBD = QStringLiteral("ACCESS");
    EjecutaSQL(QStringLiteral("CREATE TABLE ARTICULOS (CODARTICULO NVARCHAR(20))"), erp_);
    jet::GuardaConsulta(*erp_, QStringLiteral("CONSULTA_ART"),
                        QStringLiteral("SELECT CODARTICULO FROM ARTICULOS"));
    const QString otro = dir_.filePath(QStringLiteral("BDOTRA.mdb"));
    // A second database holds the table that the company file links to.
    jet::CreaBaseDatos(otro);
    {
        auto c = AbreEmpresa(otro);
        EjecutaSQL(QStringLiteral("CREATE TABLE FAMILIAS (CLAVE NVARCHAR(20))"), c);
        // The second file's connection is closed before the link to it is made.
        c->Close();
    }
    jet::VinculaTabla(*erp_, QStringLiteral("FAMILIAS_VINC"), otro, QStringLiteral("FAMILIAS"));
    erp_ = AbreEmpresa(fichero_);  // a fresh connection sees the stored query and the link

    struct Caso {
        const char* porQue;
        QString nombre;
        bool existe, local, vinculada;
    };
    // ExisteTabla is true for tables, stored queries and linked tables; EsTablaLocal only for the
    // file's own table; EsTablaVinculada only for the linked one. Names match in any case.
    const std::vector<Caso> casos = {
        {"tabla", "ARTICULOS", true, true, false},
        {"tabla con otras mayúsculas", "articulos", true, true, false},
        {"consulta guardada como vista", "CONSULTA_ART", true, false, false},
        {"tabla vinculada", "FAMILIAS_VINC", true, false, true},
        {"vinculada con otras mayúsculas", "familias_vinc", true, false, true},
        {"no existe", "NADA", false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(ExisteTabla(erp_, c.nombre), c.existe);
        EXPECT_EQ(EsTablaLocal(erp_, c.nombre), c.local);
        EXPECT_EQ(EsTablaVinculada(erp_, c.nombre), c.vinculada);
    }
}

TEST_F(BaseDatosTest, SondasDeTablaConConexionCerrada) {
    erp_->Close();
    // On a closed connection the two narrower probes answer false, while ExisteTabla throws.
    EXPECT_FALSE(EsTablaLocal(erp_, QStringLiteral("ARTICULOS")));
    EXPECT_FALSE(EsTablaVinculada(erp_, QStringLiteral("ARTICULOS")));
    EXPECT_THROW(ExisteTabla(erp_, QStringLiteral("ARTICULOS")), db::DbException);
}

TEST_F(BaseDatosTest, RecreaTablaArticConUnoYDosIdiomas) {
    gTipoBD = QStringLiteral("ACCESS");
    gConexionLocal = erp_;
    // TablaArtic joins a fixed stem with this session suffix, as the next check shows.
    gSufijoSesion = QStringLiteral("18122009300542");
    gTablaArticulos = QStringLiteral("ARTICULOS");
    EjecutaSQL(
        QStringLiteral(
            "CREATE TABLE ARTICULOS (CODARTICULO NVARCHAR(20), NOTAS NTEXT, NOTAS_EN NTEXT)"),
        erp_);
    EjecutaSQL(QStringLiteral("INSERT INTO ARTICULOS VALUES ('A1', 'Notas uno', 'Notes one')"),
               erp_);
    EjecutaSQL(QStringLiteral("INSERT INTO ARTICULOS VALUES ('A2', 'Cañas & Cía', NULL)"), erp_);
    // The table start-up creates with the code column only.
    EjecutaSQL(QStringLiteral("CREATE TABLE WVEKLUMAR_ARTIC18122009300542 (CODART nvarchar(20))"),
               erp_);
    EXPECT_EQ(TablaArtic(), QStringLiteral("WVEKLUMAR_ARTIC18122009300542"));

    struct Caso {
        const char* porQue;
        QVector<qint16> idiomas;
        QStringList notas;
        QStringList columnas;
    };
    // The rebuilt table has CODART plus one PSNOTAS column per language, numbered from 0. Each is
    // filled from the matching gCampoNotas entry, which may be an expression, so UCASE(NOTAS_EN)
    // gives "NOTES ONE".
    const std::vector<Caso> casos = {
        {"un idioma", {1}, {"NOTAS"}, {"CODART", "PSNOTAS0"}},
        {"dos idiomas, uno con expresión",
         {1, 2},
         {"NOTAS", "UCASE(NOTAS_EN)"},
         {"CODART", "PSNOTAS0", "PSNOTAS1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        gIdiomas = c.idiomas;
        gCampoNotas = c.notas;
        // MYSQL is set before the rebuild and checked after it, to show the caller's dialect comes
        // back unchanged.
        gTipoBD = QStringLiteral("MYSQL");
        RecreaTablaArtic();
        // Built in the ERP's dialect; the caller gets its own back.
        EXPECT_EQ(gTipoBD, QStringLiteral("MYSQL"));
        // Switched to ACCESS to read the table back from the Jet file.
        gTipoBD = QStringLiteral("ACCESS");
        auto rs = AbreRecordsetLectura(
            QStringLiteral("SELECT * FROM ") + TablaArtic() + QStringLiteral(" ORDER BY CODART"),
            erp_);
        ASSERT_EQ(rs->FieldCount(), c.columnas.size());
        for (int i = 0; i < c.columnas.size(); ++i)
            EXPECT_EQ(rs->Fields(i).Name().toUpper(), c.columnas[i]);
        // Both articles are copied, and the first row is A1.
        ASSERT_EQ(rs->RecordCount(), 2);
        EXPECT_EQ(rs->Value(QStringLiteral("CODART")).toString(), QStringLiteral("A1"));
        EXPECT_EQ(rs->Value(QStringLiteral("PSNOTAS0")).toString(), QStringLiteral("Notas uno"));
        if (c.columnas.size() == 3) {
            EXPECT_EQ(rs->Value(QStringLiteral("PSNOTAS1")).toString(),
                      QStringLiteral("NOTES ONE"));
            rs->MoveNext();
            EXPECT_EQ(rs->Value(QStringLiteral("PSNOTAS0")).toString(),
                      QStringLiteral("Cañas & Cía"));
            // A2's NULL English note stays empty.
            EXPECT_TRUE(EsVacio(rs->Value(QStringLiteral("PSNOTAS1"))));
        }
    }
    // A successful rebuild raises no box.
    EXPECT_TRUE(cajas_.isEmpty());
}

TEST_F(BaseDatosTest, RecreaTablaArticSinTablaPreviaEsFatal) {
    gConexionLocal = erp_;
    gSufijoSesion = QStringLiteral("18122009300599");
    gTablaArticulos = QStringLiteral("ARTICULOS");
    gIdiomas = {1};
    gCampoNotas = {QStringLiteral("NOTAS")};
    // With no table of that name, the DROP fails, so the rebuild ends after one box holding the
    // DROP statement and the notice.
    EXPECT_THROW(RecreaTablaArtic(), FinPedido);
    ASSERT_EQ(cajas_.size(), 1);
    EXPECT_EQ(cajas_[0].texto,
              QStringLiteral("DROP TABLE WVEKLUMAR_ARTIC18122009300599\r") + kAviso);
}

}  // namespace
