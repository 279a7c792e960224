// Stock of a product: a row for every combination and the product's row as
// their sum (the shop's own rule), the article's stock from the listed
// warehouses of the current year, per configuration in configurator mode; run
// on both shop schemas.

#include <QDate>

#include "EntornoContenido.h"
#include "sync/PasoArticulo.h"

namespace {

class PasoStock : public EntornoContenido {
  protected:
    void SetUp() override {
        EntornoContenido::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Articulo("A1");
        Producto(45, "A1");
        const int anio = QDate::currentDate().year();
        Existencias("A1", anio, "01", "5");
        Existencias("A1", anio, "02", "7");
        Existencias("A1", anio, "03", "100");     // not a listed warehouse
        Existencias("A1", anio - 1, "01", "50");  // last year
        gAlmacenes = "01,02";
        // Rows the step must replace, and another product's it must keep.
        gConexionTienda->Execute(
            "INSERT INTO ps_stock_available (id_stock_available,id_product,id_product_attribute,"
            "id_shop,id_shop_group,quantity) VALUES (900,45,0,1,0,99),(901,45,77,1,0,1),"
            "(902,46,0,1,0,5)");
    }

    void Existencias(const QString& cod, int anio, const QString& almacen, const QString& n) {
        ErpEjecuta(QString("INSERT INTO m_Exist (CODARTICULO,ANIO,CODALMACEN,EXISTENCIAS) VALUES "
                           "('%1',%2,'%3',%4)")
                       .arg(cod)
                       .arg(anio)
                       .arg(almacen, n));
    }
    void Lote(const QString& conf, int anio, const QString& almacen, const QString& n) {
        ErpEjecuta(QString("INSERT INTO m_Exist_Lote (CODARTICULO,IDCONF,ANIO,CODALMACEN,"
                           "EXISTENCIAS) VALUES ('A1','%1',%2,'%3',%4)")
                       .arg(conf)
                       .arg(anio)
                       .arg(almacen, n));
    }
    void Configuracion(const QString& id, const QString& cadena) {
        ErpEjecuta(QString("INSERT INTO CONFCAD (CODARTICULO,ID,CADENA) VALUES ('A1','%1',%2)")
                       .arg(id, cadena));
    }

    bool Escribe() {
        return Corre("A1", [&](ArticuloEnCurso& a) {
            return EscribeStock(a, 45, volcado->RutaSentenciasArticulo);
        });
    }
    QStringList Filas() {
        return FilasTienda(
            "SELECT id_product,id_product_attribute,id_shop,id_shop_group,quantity,"
            "depends_on_stock,out_of_stock FROM ps_stock_available ORDER BY 1,2");
    }
};

TEST_P(PasoStock, FilaDelProductoConLosAlmacenesListadosDelAnio) {
    ASSERT_TRUE(Escribe());
    const QStringList s = Envia();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], "DELETE FROM ps_stock_available WHERE id_product=45");
    EXPECT_EQ(Filas(), QStringList({"45|0|1|0|12|0|0", "46|0|1|0|5|0|0"}));
    // The id is the shop's own, not one made of the product id.
    EXPECT_GT(Tienda("SELECT id_stock_available FROM ps_stock_available WHERE id_product=45")
                  .toLongLong(),
              902);
}

TEST_P(PasoStock, SinExistenciasCantidadCeroYAlmacenesConBlancos) {
    ErpEjecuta("DELETE FROM m_Exist WHERE CODALMACEN='01'");
    gAlmacenes = "01, 02";
    ASSERT_TRUE(Escribe());
    Envia();
    EXPECT_EQ(Filas().first(), "45|0|1|0|7|0|0");
    ErpEjecuta("DELETE FROM m_Exist");
    ASSERT_TRUE(Escribe());
    Envia();
    EXPECT_EQ(Filas().first(), "45|0|1|0|0|0|0");
}

class PasoStockConfigurador : public PasoStock {
  protected:
    void SetUp() override {
        PasoStock::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OpcionesColorYTalla();
        ErpEjecuta(
            "INSERT INTO PS_CONF_ART_VAL (CODARTICULO,ID,CODCATEGORIA,VALOR,SECUENCIA) "
            "VALUES ('A1',1,'COL','R',1),('A1',2,'COL','V',1),('A1',3,'TAL','L',1),"
            "('A1',4,'TAL','M',1),('A1',5,'TAL','S',1)");
        // The attributes the attribute phase would have made.
        gConexionTienda->Execute(
            "INSERT INTO ps_attribute (id_attribute,id_attribute_group,color,position) VALUES "
            "(1001,1,'',1),(1002,1,'',2),(2001,2,'',1),(2002,2,'',2),(2003,2,'',3)");
        // Combinations 4500001.. (R,L) (R,M) (R,S) (V,L) (V,M) (V,S)
        const int anio = QDate::currentDate().year();
        Configuracion("7", "'[COL:V][TAL:M]'");
        Lote("7", anio, "01", "1");
        Lote("7", anio, "02", "2");
        Lote("7", anio - 1, "01", "40");
        Configuracion("8", "'[COL:R][TAL:L]'");  // no stock left
        Lote("8", anio, "01", "0");
        Lote("8", anio, "02", "-3");
        Configuracion("11", "'[COL:R][TAL:S]'");  // the same combination as 12
        Lote("11", anio, "01", "2");
        Configuracion("12", "'[TAL:S][COL:R]'");
        Lote("12", anio, "01", "4");
        Configuracion("13", "'[COL:R][COL:V]'");  // no combination has both
        Lote("13", anio, "01", "5");
        Configuracion("14", "NULL");  // no options: would match any
        Lote("14", anio, "01", "5");
        Lote("0", anio, "01", "8");  // the article itself, never a configuration
        Configuracion("0", "'[COL:R][TAL:L]'");
        Lote("9", anio, "03", "6");  // not a listed warehouse
        Configuracion("9", "'[COL:R][TAL:M]'");
    }

    // The combinations and the stock in one batch, as a new product sends them.
    bool EscribeConCombinaciones() {
        return Corre("A1", [&](ArticuloEnCurso& a) {
            return EscribeCombinaciones(a, 45, false, volcado->RutaSentenciasArticulo) &&
                   EscribeStock(a, 45, volcado->RutaSentenciasArticulo);
        });
    }

    // The shop's rule: every combination has its row, and the product's row
    // is the sum of theirs.
    void CumpleLaReglaDeLaTienda() {
        EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute pa WHERE id_product=45 AND "
                         "NOT EXISTS(SELECT 1 FROM ps_stock_available s WHERE s.id_product=45 AND "
                         "s.id_product_attribute=pa.id_product_attribute)")
                      .toInt(),
                  0);
        EXPECT_EQ(Tienda("SELECT quantity FROM ps_stock_available WHERE id_product=45 AND "
                         "id_product_attribute=0")
                      .toString(),
                  Tienda("SELECT SUM(quantity) FROM ps_stock_available WHERE id_product=45 AND "
                         "id_product_attribute<>0")
                      .toString());
    }
};

TEST_P(PasoStockConfigurador, CadaCombinacionConSuFilaYElProductoLaSuma) {
    struct Caso {
        const char* porque;
        bool configurador;
        QStringList filas;
    };
    const std::vector<Caso> casos = {
        {"configurator mode: each combination holds its configurations' stock, 0 when none",
         true,
         {"45|0|1|0|9|0|0", "45|4500001|1|0|0|0|0", "45|4500002|1|0|0|0|0", "45|4500003|1|0|6|0|0",
          "45|4500004|1|0|0|0|0", "45|4500005|1|0|3|0|0", "45|4500006|1|0|0|0|0",
          "46|0|1|0|5|0|0"}},
        {"outside it: each combination can be ordered while the article has stock",
         false,
         {"45|0|1|0|72|0|0", "45|4500001|1|0|12|0|0", "45|4500002|1|0|12|0|0",
          "45|4500003|1|0|12|0|0", "45|4500004|1|0|12|0|0", "45|4500005|1|0|12|0|0",
          "45|4500006|1|0|12|0|0", "46|0|1|0|5|0|0"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        gModoConfigurador = c.configurador;
        ASSERT_TRUE(EscribeConCombinaciones());
        Envia();
        EXPECT_EQ(Filas(), c.filas);
        CumpleLaReglaDeLaTienda();
        // A stock-only run finds the combinations an earlier run made, and
        // writes the same rows again.
        ErpEjecuta("UPDATE m_Exist SET EXISTENCIAS=EXISTENCIAS+1 WHERE CODALMACEN='01'");
        ASSERT_TRUE(Escribe());
        Envia();
        CumpleLaReglaDeLaTienda();
        EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_stock_available WHERE id_product=45").toInt(), 7);
        EXPECT_EQ(Tienda("SELECT MIN(quantity) FROM ps_stock_available WHERE id_product=45 AND "
                         "id_product_attribute<>0")
                      .toInt(),
                  c.configurador ? 0 : 13);
        ErpEjecuta("UPDATE m_Exist SET EXISTENCIAS=EXISTENCIAS-1 WHERE CODALMACEN='01'");
        gConexionTienda->Execute("DELETE FROM ps_product_attribute");
        gConexionTienda->Execute("DELETE FROM ps_product_attribute_combination");
        gConexionTienda->Execute("DELETE FROM ps_product_attribute_shop");
    }
}

// An update without stock (/SOLOARTIC_SIN_STOCK) keeps the stock of the
// combinations that stay; those it removes take their rows with them, the
// product's row stays the sum, and a combination made again later under a
// removed one's id starts without its old quantity.
TEST_P(PasoStockConfigurador, SinStockLaCombinacionQuitadaSeLlevaSuFila) {
    gModoConfigurador = false;
    ASSERT_TRUE(EscribeConCombinaciones());
    Envia();
    ASSERT_EQ(Tienda("SELECT quantity FROM ps_stock_available WHERE id_product=45 AND "
                     "id_product_attribute=0")
                  .toInt(),
              72);
    volcado->Parametros.Stock = false;
    auto actualiza = [&] {
        return Corre("A1", [&](ArticuloEnCurso& a) { return EscribeContenido(a, 45, true); });
    };
    // Colour V leaves: combinations 4500004..4500006 go.
    ErpEjecuta("DELETE FROM PS_CONF_ART_VAL WHERE VALOR='V'");
    ASSERT_TRUE(actualiza());
    Envia();
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    EXPECT_EQ(Filas(),
              (QStringList{"45|0|1|0|36|0|0", "45|4500001|1|0|12|0|0", "45|4500002|1|0|12|0|0",
                           "45|4500003|1|0|12|0|0", "46|0|1|0|5|0|0"}));
    // Colour V comes back: its combinations have no stock until a run sends it.
    ErpEjecuta(
        "INSERT INTO PS_CONF_ART_VAL (CODARTICULO,ID,CODCATEGORIA,VALOR,SECUENCIA) "
        "VALUES ('A1',2,'COL','V',1)");
    ASSERT_TRUE(actualiza());
    Envia();
    EXPECT_EQ(Filas(),
              (QStringList{"45|0|1|0|36|0|0", "45|4500001|1|0|12|0|0", "45|4500002|1|0|12|0|0",
                           "45|4500003|1|0|12|0|0", "46|0|1|0|5|0|0"}));
    // Every combination goes: the product's row is the sum of none.
    ErpEjecuta("DELETE FROM PS_CONF_ART_VAL");
    ASSERT_TRUE(actualiza());
    Envia();
    EXPECT_EQ(Filas(), (QStringList{"45|0|1|0|0|0|0", "46|0|1|0|5|0|0"}));
    // A product that never had combinations keeps its own row.
    gConexionTienda->Execute("UPDATE ps_stock_available SET quantity=9 WHERE id_product=45");
    ASSERT_TRUE(actualiza());
    Envia();
    EXPECT_EQ(Filas(), (QStringList{"45|0|1|0|9|0|0", "46|0|1|0|5|0|0"}));
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Niveles, PasoStock, ::testing::Values(0, 1), NivelTienda);
INSTANTIATE_TEST_SUITE_P(Niveles, PasoStockConfigurador, ::testing::Values(0, 1), NivelTienda);

}  // namespace
