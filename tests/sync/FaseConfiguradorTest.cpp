// Configurator refresh from the ERP configurator tables, inline or through the
// company's stored queries. ERP only: no server needed.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "RemotoGrabado.h"
#include "core/Genericas.h"
#include "platform/access/Access.h"
#include "support/Apoyo.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"

namespace {

// Each test starts from a new Access file in its own temporary folder, holding the configurator
// tables CONF_ART_CAT and CONF_ART_VAL beside their PS_ copies, with the file reached through the
// global connection.
class FaseConfigurador : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString erp = dir.filePath(QStringLiteral("BD000001.mdb"));
        jet::CreaBaseDatos(erp);
        // Sets the globals gConexionLocal and gTipoBD; TearDown closes and drops the connection
        // again, so no test inherits another's.
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + erp);
        gTipoBD = QStringLiteral("ACCESS");
        // Seed: ART1 has category COL with value ROJO, plus a TAL value without a TAL category row
        // of its own; ART2 has only category TAL. The PS_ tables start with VIEJO rows (PESO 7)
        // that show whether they were rewritten.
        for (const char* ddl :
             {"CREATE TABLE CONF_ART_CAT (CODARTICULO VARCHAR(20), CODCATEGORIA VARCHAR(10), "
              "DESCRIPCION VARCHAR(50), TIPOVALOR VARCHAR(1))",
              "CREATE TABLE CONF_ART_VAL (CODARTICULO VARCHAR(20), CODCATEGORIA VARCHAR(10), VALOR "
              "VARCHAR(10), ID INTEGER, "
              "SECUENCIA INTEGER, PVP1 DOUBLE, PVP2 DOUBLE, PVP3 DOUBLE, PVP4 DOUBLE, PVP5 DOUBLE, "
              "LINK VARCHAR(100))",
              "CREATE TABLE PS_CONF_ART_CAT (CODARTICULO VARCHAR(20), CODCATEGORIA VARCHAR(10), "
              "DESCRIPCION VARCHAR(50), TIPO VARCHAR(1))",
              "CREATE TABLE PS_CONF_ART_VAL (CODARTICULO VARCHAR(20), CODCATEGORIA VARCHAR(10), "
              "VALOR VARCHAR(10), ID INTEGER, "
              "SECUENCIA INTEGER, INC_PVP DOUBLE, INC_PVP2 DOUBLE, INC_PVP3 DOUBLE, INC_PVP4 "
              "DOUBLE, INC_PVP5 DOUBLE, "
              "PESO DOUBLE, FOTO VARCHAR(100))",
              "INSERT INTO CONF_ART_CAT VALUES ('ART1','COL','Color','L')",
              "INSERT INTO CONF_ART_CAT VALUES ('ART2','TAL','Talla','L')",
              "INSERT INTO CONF_ART_VAL VALUES "
              "('ART1','COL','ROJO',1,1,1.5,2,3,4,5,'C:\\fotos\\rojo.jpg')",
              "INSERT INTO CONF_ART_VAL VALUES ('ART1','TAL','XL',2,1,1,1,1,1,1,NULL)",
              "INSERT INTO PS_CONF_ART_CAT VALUES ('VIEJO','X','Editado a mano','L')",
              "INSERT INTO PS_CONF_ART_VAL VALUES ('VIEJO','X','V',1,1,0,0,0,0,0,7,NULL)"})
            gConexionLocal->Execute(QString::fromUtf8(ddl));
        // The log goes into the test folder, so a test can check whether a run wrote one at all.
        registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
        // Built in this order: the services take the log record and the recorded remote, and the
        // dump state takes the services.
        servicios = std::make_unique<ServiciosFase>(registro, remoto);
        volcado = std::make_unique<EstadoVolcado>(*servicios);
        // Puts the dump's work files in the temporary folder too.
        volcado->NombraFicherosTrabajo(dir.path());
    }

    void TearDown() override {
        // Closed here, before the fixture's members (dir among them) are destroyed, so the
        // database file is released first.
        gConexionLocal->Close();
        gConexionLocal.reset();
    }

    // One string per row, fields joined by '|', as in "ART1|COL|Color|L".
    QStringList Filas(const QString& sql) { return FilasTexto(*gConexionLocal, sql); }

    QTemporaryDir dir;
    RegistroVolcado registro;
    RemotoGrabado remoto;
    std::unique_ptr<ServiciosFase> servicios;
    std::unique_ptr<EstadoVolcado> volcado;
};

// With no marker table the inline copy runs. TIPOVALOR becomes TIPO, PVP1..PVP5 become
// INC_PVP..INC_PVP5 and LINK becomes FOTO, with PESO 0. The VIEJO rows are replaced.
TEST_F(FaseConfigurador, SinMarcadorSeCopiaDelConfiguradorDelErp) {
    CargaDatosConfigurador(*volcado);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION,TIPO FROM "
                                   "PS_CONF_ART_CAT ORDER BY CODARTICULO")),
              QStringList({"ART1|COL|Color|L", "ART2|TAL|Talla|L"}));
    // The value of a pair without a category row is gone; the category without values stays.
    EXPECT_EQ(Filas(QStringLiteral(
                  "SELECT CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,"
                  "INC_PVP4,INC_PVP5,PESO,FOTO FROM PS_CONF_ART_VAL")),
              QStringList({"ART1|COL|ROJO|1|1|1.5|2|3|4|5|0|C:\\fotos\\rojo.jpg"}));
    // A clean run leaves no log file behind.
    EXPECT_FALSE(QFile::exists(registro.RutaLog));
}

TEST_F(FaseConfigurador, ConMarcadorCorrenLasConsultasGuardadasEnSuOrden) {
    // The mere presence of this table switches the step to the company's stored queries.
    gConexionLocal->Execute(
        QStringLiteral("CREATE TABLE PS_CONFIGURADOS_EN_PASO_A_TRAVES (X INTEGER)"));
    // Each query that runs writes its step number into ORDEN, so the order can be checked
    // afterwards.
    gConexionLocal->Execute(QStringLiteral("CREATE TABLE ORDEN (N INTEGER, PASO VARCHAR(40))"));
    // Each stored query leaves a trace of its turn; the loads differ from the
    // inline statements (only ART2), so the test tells which ran.
    const QList<QPair<QString, QString>> consultas = {
        {"PS_BORRA_PS_CONF_ART_CAT", "DELETE FROM PS_CONF_ART_CAT"},
        {"PS_BORRA_PS_CONF_ART_VAL", "INSERT INTO ORDEN VALUES (2,'BORRA_VAL')"},
        {"PS_CARGA_PS_CONF_ART_CAT",
         "INSERT INTO PS_CONF_ART_CAT (CODARTICULO,CODCATEGORIA,DESCRIPCION,TIPO) "
         "SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION,TIPOVALOR FROM CONF_ART_CAT WHERE "
         "CODARTICULO='ART2'"},
        {"PS_CARGA_PS_CONF_ART_VAL", "INSERT INTO ORDEN VALUES (4,'CARGA_VAL')"},
        {"PS_QUITAR_VALORES_NO_USADOS",
         "INSERT INTO ORDEN SELECT 5, 'QUITAR ' & COUNT(*) FROM PS_CONF_ART_CAT"},
    };
    // Stored by name in the ERP file, where the step looks them up.
    for (const auto& c : consultas) jet::GuardaConsulta(*gConexionLocal, c.first, c.second);

    CargaDatosConfigurador(*volcado);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO FROM PS_CONF_ART_CAT")),
              QStringList({"ART2"}));
    // The inline statements would have emptied this table.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,PESO FROM PS_CONF_ART_VAL")),
              QStringList({"VIEJO|7"}));
    // The ORDEN rows come out as 2, 4, 5, and "QUITAR 1" counts the single ART2 row. So the last
    // query ran after the category delete and the ART2 load.
    EXPECT_EQ(Filas(QStringLiteral("SELECT N,PASO FROM ORDEN ORDER BY N")),
              QStringList({"2|BORRA_VAL", "4|CARGA_VAL", "5|QUITAR 1"}));
}

}  // namespace
