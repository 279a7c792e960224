// The category tree sent the way a dump sends it: statements file and
// credentials uploaded by FTP, ejecuta.php requested from the shop's web
// server. Needs the test servers.

#include <QDir>

#include "EntornoFase.h"
#include "core/BaseDatos.h"
#include "support/Apoyo.h"
#include "sync/ServiciosWeb.h"

namespace {

class FaseRemota : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The real remote side: FTP and ejecuta.php on the test servers.
        web = std::make_unique<ServiciosWeb>(registro);
        // SetUp order matters: anterior is saved before the scripts are copied, so if the ASSERT
        // below stops SetUp early, TearDown can still restore the directory that was current
        // before.
        web->SegundosEspera = 0;
        UsaRemoto(*web);
        ApuntaParametrosATienda(*tienda);
        // EjecutaPHP writes the credentials file under the current directory's
        // PHPSHOP folder, and the scripts are uploaded from there.
        anterior = QDir::currentPath();
        // The scripts are copied into the temporary directory before it becomes the current one,
        // because the PHPSHOP folder the credentials file is written to is resolved from the
        // current directory.
        ASSERT_TRUE(CopiaScriptsTienda(dir.path()));
        QDir::setCurrent(dir.path());
        // The extra column lets the expected rows below read back which ERP family code each shop
        // category came from.
        gConexionTienda->Execute(
            QStringLiteral("ALTER TABLE ps_category ADD vek_familia VARCHAR(20) "));
        ErpEjecuta(QStringLiteral(
            "CREATE TABLE M_FAMILIA (CLAVE VARCHAR(20), NIVEL VARCHAR(5), ACTIVOWEB VARCHAR(5), "
            "EMPRESASWEB VARCHAR(50), FOTO VARCHAR(100), DESCRIPCION VARCHAR(50), NOTAS TEXT)"));
    }

    // anterior is empty when SetUp stopped before saving it, and then the current directory is
    // left as it is; volcado, servicios and web are released before the base TearDown runs.
    void TearDown() override {
        if (!anterior.isEmpty()) QDir::setCurrent(anterior);
        volcado.reset();
        servicios.reset();
        web.reset();
        EntornoFase::TearDown();
    }

    // Directory that was current before SetUp, restored in TearDown.
    QString anterior;
    std::unique_ptr<ServiciosWeb> web;
};

// Two top-level families and one child of '01' at level 1; the names carry an ampersand and a
// doubled quote to check that they survive the trip through FTP and ejecuta.php.
TEST_P(FaseRemota, ArbolDeFamiliasEjecutadoEnLaTienda) {
    ErpEjecuta(QStringLiteral(
        "INSERT INTO M_FAMILIA VALUES ('01','0','S',NULL,NULL,'Herramientas & más',NULL)"));
    ErpEjecuta(QStringLiteral(
        "INSERT INTO M_FAMILIA VALUES ('0101','1','S',NULL,NULL,'Martillos D''Or',NULL)"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO M_FAMILIA VALUES ('02','0','S',NULL,NULL,'Pinturas',NULL)"));
    // The FTP session must be open before the scripts are uploaded through it.
    web->AbrirFTP();
    ASSERT_TRUE(SubirFicherosScripts(*web, registro)) << qPrintable(Log().join('\n'));

    EXPECT_EQ(CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, false),
              ResultadoRemoto::Ejecutado);
    EXPECT_EQ(EnviaLote(*volcado,
                        QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin")),
              ResultadoRemoto::Ejecutado)
        << qPrintable(Log().join('\n'));

    // Nested-set trace: root 1 and home 2 hold no family code; '01' takes id 3 and contains '0101'
    // (id 4, nleft 4, nright 5), so it spans 3 to 6; '02' follows at 7 to 8, which closes home at
    // 9 and root at 10.
    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT id_category,id_parent,nleft,nright,level_depth,vek_familia "
                  "FROM ps_category ORDER BY nleft")),
              QStringList(
                  {"1|0|1|10|0|", "2|1|2|9|1|", "3|2|3|6|2|01", "4|3|4|5|3|0101", "5|2|7|8|2|02"}));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT name FROM ps_category_lang WHERE id_category IN "
                                         "(3,4) AND id_lang=1 ORDER BY 1")),
              QStringList({"Herramientas & más", "Martillos D'Or"}));
    const QStringList log = Log();
    EXPECT_TRUE(
        log.contains(QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin")));
    EXPECT_TRUE(log.filter(QStringLiteral("ERROR")).isEmpty()) << qPrintable(log.join('\n'));
    // After the run, neither the statements file nor the uploaded credentials file is left on
    // disk.
    EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("PHPSHOP/bdlumar.ccc"))));
}

// Each test runs once for each parameter, 0 and 1, with NivelTienda naming the instances.
INSTANTIATE_TEST_SUITE_P(Niveles, FaseRemota, ::testing::Values(0, 1), NivelTienda);

}  // namespace
