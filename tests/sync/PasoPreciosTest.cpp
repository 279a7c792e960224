// Specific prices and offers of a product, written to the statements file and
// run on the real shop schema at both levels.

#include <algorithm>

#include "EntornoContenido.h"

namespace {

TEST(PrecioConReductionTax, NivelYVersionDeLaTienda) {
    struct Caso {
        const char* porque;
        qint16 nivel;
        QString version;
        bool esperado;
    };
    const std::vector<Caso> casos = {
        {"1.6.0.14 at level 0 has the column", 0, "1.6.0.14", true},
        {"1.6.0.11 is the first 1.6.0 with it", 0, "1.6.0.11", true},
        {"1.6.0.9 lacks it", 0, "1.6.0.9", false},
        {"a 1.6.1 text at level 0 is not in the list", 0, "1.6.1.0", false},
        {"no version text", 0, "", false},
        {"compared exactly: a trailing blank is another text", 0, "1.6.0.14 ", false},
        {"level 1 has it whatever the text", 1, "", true},
        {"a negative level is the older one", -1, "1.6.0.5", false},
    };
    for (const auto& c : casos) {
        // Labels a failing check with its case's reason, since every case runs in the same test
        // body.
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(PrecioConReductionTax(c.nivel, c.version), c.esperado);
    }
}

// Fixture for one article A1 published as product 7, whose price rows are written to the
// statements file and then run on the shop.
class PasoPrecios : public EntornoContenido {
  protected:
    void SetUp() override {
        EntornoContenido::SetUp();
        // A skipped or fatally failed base setup leaves no databases to fill, so nothing more is
        // done.
        if (IsSkipped() || HasFatalFailure()) return;
        Articulo(QStringLiteral("A1"));
        Producto(7, QStringLiteral("A1"));
        // The counter is the last id handed out, so this run's rows start at 101; kListas and the
        // 106-and-up offer rows depend on it.
        volcado->Contadores.UltimoIdPrecio = 100;
    }

    // IDCONF always follows CODARTICULO, so valores must open with the configuration id: "'0',8,2"
    // gives IDCONF '0', then 8 and 2 for the named columns.
    void Oferta(const QString& columnas, const QString& valores) {
        ErpEjecuta(QStringLiteral("INSERT INTO OFERTAS (CODARTICULO,IDCONF,") + columnas +
                   QStringLiteral(") VALUES ('A1',") + valores + QLatin1Char(')'));
    }

    // id|group|price|reduction|type|from|to of every row, by id.
    QStringList Filas() {
        // The casts turn decimals and dates into fixed text such as "12.000000" and "0000-00-00
        // 00:00:00", so rows compare as strings.
        return FilasTienda(QStringLiteral(
            "SELECT id_specific_price,id_group,CAST(price AS CHAR),CAST(reduction AS CHAR),"
            "reduction_type,CAST(`from` AS CHAR),CAST(`to` AS CHAR) FROM ps_specific_price "
            "WHERE id_product=7 ORDER BY id_specific_price"));
    }

    // Returns the step's own result; it is false when the step refuses the article, as the last
    // test expects.
    bool Escribe() {
        return Corre(QStringLiteral("A1"), [&](ArticuloEnCurso& a) {
            return EscribePreciosEspecificos(a, 7, volcado->RutaSentenciasArticulo);
        });
    }
};

// The datetime a row holds for a from or to left open.
const QString kCero = QStringLiteral("0000-00-00 00:00:00");
// Builds a list-price row with no reduction and open dates, e.g. Lista(101, 4, "12.000000") gives
// "101|4|12.000000|0.000000|amount|0000-00-00 00:00:00|0000-00-00 00:00:00".
QString Lista(int id, int grupo, const char* precio) {
    return QStringLiteral("%1|%2|%3|0.000000|amount|%4|%4").arg(id).arg(grupo).arg(precio, kCero);
}
// The five rows written on every run: list n goes to group n+3 (PVP1 12 → group 4 … PVP5 50 →
// group 8), with ids 101 to 105.
const QStringList kListas = {Lista(101, 4, "12.000000"), Lista(102, 5, "10.000000"),
                             Lista(103, 6, "30.000000"), Lista(104, 7, "40.000000"),
                             Lista(105, 8, "50.000000")};

TEST_P(PasoPrecios, OfertasPorTabla) {
    const QString mayo = QStringLiteral("#2024-05-01#,#2024-05-31#");
    const QString deMayo = QStringLiteral("2024-05-01 00:00:00|2024-05-31 23:59:59");
    struct Caso {
        const char* porque;
        qint16 defecto;
        QString columnas, valores;
        QStringList ofertas;  // rows after the five list rows
    };
    // The cases show that tarifaoprov n targets group n+3, and also groups 1 to 3 when n is
    // gPvpDefecto, while pvpdef picks the list whose price is used. With list 2 at 10 and PRECIO
    // 8, the reduction is 10−8=2 as an amount. Chained 10 and 10 give 1−0.9×0.9=0.19 as a
    // percentage.
    const std::vector<Caso> casos = {
        {"no offer: the five list rows alone", 1, "", "", {}},
        {"own price without discount on list 2: list price less PRECIO, amount",
         1,
         "PRECIO,tarifaoprov,fechadesde,fechahasta",
         "'0',8,2," + mayo,
         {"106|5|10.000000|2.000000|amount|" + deMayo}},
        {"the same offer when list 2 is the default: groups 1, 2, 3 first",
         2,
         "PRECIO,tarifaoprov,fechadesde,fechahasta",
         "'0',8,2," + mayo,
         {"106|1|10.000000|2.000000|amount|" + deMayo, "107|2|10.000000|2.000000|amount|" + deMayo,
          "108|3|10.000000|2.000000|amount|" + deMayo,
          "109|5|10.000000|2.000000|amount|" + deMayo}},
        {"own price with chained 10 and 10: PRECIO at 19 percent",
         1,
         "DTOCOM1,DTOCOM2,PRECIO,tarifaoprov,fechadesde,fechahasta",
         "'0',10,10,8,2," + mayo,
         {"106|5|8.000000|0.190000|percentage|" + deMayo}},
        {"on list 3 without discount: that list's price, nothing off",
         1,
         "pvpdef,PRECIO,tarifaoprov,fechadesde,fechahasta",
         "'0',3,99,4," + mayo,
         {"106|7|30.000000|0.000000|amount|" + deMayo}},
        {"on list 3 with 25 percent",
         1,
         "DTOCOM3,pvpdef,tarifaoprov,fechadesde,fechahasta",
         "'0',25,3,4," + mayo,
         {"106|7|30.000000|0.250000|percentage|" + deMayo}},
        {"on the default list 1: four rows, consecutive ids",
         1,
         "pvpdef,tarifaoprov,fechadesde,fechahasta",
         "'0',1,1," + mayo,
         {"106|1|12.000000|0.000000|amount|" + deMayo, "107|2|12.000000|0.000000|amount|" + deMayo,
          "108|3|12.000000|0.000000|amount|" + deMayo,
          "109|4|12.000000|0.000000|amount|" + deMayo}},
        {"customer list 6 is not a price list: nothing, no id",
         1,
         "PRECIO,tarifaoprov",
         "'0',8,6",
         {}},
        {"no customer list: nothing", 1, "PRECIO", "'0',8", {}},
        {"an offer on a configuration is not sent", 1, "PRECIO,tarifaoprov", "'3',8,2", {}},
        {"a start date alone: open end",
         1,
         "PRECIO,tarifaoprov,fechadesde",
         "'0',8,2,#2024-05-01 08:30:00#",
         {"106|5|10.000000|2.000000|amount|2024-05-01 08:30:00|" + kCero}},
    };
    // Each case empties the shop table and the offers and resets the counter and default list, so
    // ids and rows do not carry over between cases.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        gConexionTienda->Execute(QStringLiteral("DELETE FROM ps_specific_price"));
        ErpEjecuta(QStringLiteral("DELETE FROM OFERTAS"));
        volcado->Contadores.UltimoIdPrecio = 100;
        gPvpDefecto = c.defecto;
        // An empty column list stands for an article without offers.
        if (!c.columnas.isEmpty()) Oferta(c.columnas, c.valores);
        ASSERT_TRUE(Escribe());
        Envia();
        EXPECT_EQ(Filas(), kListas + c.ofertas);
        // Each offer row takes one id after the list rows, e.g. four offer rows leave the counter
        // at 109.
        EXPECT_EQ(volcado->Contadores.UltimoIdPrecio, 105 + c.ofertas.size());
    }
    // No case, including the offers that are not sent, may log a line.
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log.join('\n'));
}

// The dateless offer for group 5 takes over list 2's row and its id 102, so the counter stays at
// 105.
TEST_P(PasoPrecios, OfertaSinFechasOcupaLaFilaDeSuTarifa) {
    // Both rows would be for group 5 with no dates: the shop keeps one per
    // customer set, and the offer is the one that must hold.
    Oferta("PRECIO,tarifaoprov", "'0',8,2");
    ASSERT_TRUE(Escribe());
    Envia();
    QStringList esperadas = kListas;
    // Index 1 is list 2's row, for group 5.
    esperadas[1] = "102|5|10.000000|2.000000|amount|" + kCero + "|" + kCero;
    EXPECT_EQ(Filas(), esperadas);
    EXPECT_EQ(volcado->Contadores.UltimoIdPrecio, 105);
}

TEST_P(PasoPrecios, ColumnaReductionTaxSegunVersion) {
    struct Caso {
        const char* porque;
        QString version;
        bool conColumna;
    };
    const std::vector<Caso> casos = {
        {"shop reports 1.6.0.14", "1.6.0.14", true},
        {"shop reports an older 1.6.0", "1.6.0.9", GetParam() > 0},
    };
    Oferta("PRECIO,tarifaoprov,fechadesde", "'0',8,2,#2024-05-01#");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        gConexionTienda->Execute(QStringLiteral("DELETE FROM ps_specific_price"));
        volcado->VersionTienda = c.version;
        ASSERT_TRUE(Escribe());
        const QStringList s = Envia();
        // One DELETE plus six inserts: the five list rows and the dated offer.
        ASSERT_EQ(s.size(), 7);
        EXPECT_TRUE(s[0].startsWith("DELETE"));
        for (const QString& sentencia : s.mid(1))
            EXPECT_EQ(sentencia.contains("reduction_tax"), c.conColumna) << qPrintable(sentencia);
        // The shop's default for the column is 1 (tax included); ours say 0.
        EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_specific_price WHERE reduction_tax=0").toInt(),
                  c.conColumna ? 6 : 0);
    }
}

// Row 51 belongs to product 8 and must survive the DELETE scoped to product 7.
TEST_P(PasoPrecios, PrimeroBorraTodasLasFilasDelProductoYSoloLasSuyas) {
    gConexionTienda->Execute(QStringLiteral(
        "INSERT INTO ps_specific_price (id_specific_price,id_product,id_group,price,from_quantity,"
        "reduction,reduction_type) VALUES (50,7,9,1,1,0,'amount'),(51,8,9,1,1,0,'amount')"));
    ASSERT_TRUE(Escribe());
    const QStringList s = Envia();
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s.first(), "DELETE FROM ps_specific_price WHERE id_product=7");
    EXPECT_EQ(Filas(), kListas);
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_specific_price WHERE id_product=8").toInt(), 1);
}

// A list without a price, null or 0, leaves its customers on the product's
// price: a row of 0 would give them the product for nothing.
TEST_P(PasoPrecios, PrecioCeroComoNuloSinFila) {
    // A list without a price gets no row, and the following rows close up the ids: with PVP3=0,
    // group 7's row takes id 103.
    struct Caso {
        const char* porque;
        QString cambio;
        QStringList filas;
    };
    const std::vector<Caso> casos = {
        {"0 on list 3",
         "PVP3=0",
         {Lista(101, 4, "12.000000"), Lista(102, 5, "10.000000"), Lista(103, 7, "40.000000"),
          Lista(104, 8, "50.000000")}},
        {"0 and null side by side",
         "PVP1=0, PVP5=NULL",
         {Lista(101, 5, "10.000000"), Lista(102, 6, "30.000000"), Lista(103, 7, "40.000000")}},
        {"a small price is a price",
         "PVP2=0.01",
         {Lista(101, 4, "12.000000"), Lista(102, 5, "0.010000"), Lista(103, 6, "30.000000"),
          Lista(104, 7, "40.000000"), Lista(105, 8, "50.000000")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Restores every price first, since the previous case left one at 0, NULL or 0.01.
        ErpEjecuta("UPDATE M_ARTIC SET PVP1=12, PVP2=10, PVP3=30, PVP4=40, PVP5=50");
        ErpEjecuta("UPDATE M_ARTIC SET " + c.cambio);
        volcado->Contadores.UltimoIdPrecio = 100;
        ASSERT_TRUE(Escribe());
        Envia();
        EXPECT_EQ(Filas(), c.filas);
        EXPECT_EQ(
            Tienda("SELECT COUNT(*) FROM ps_specific_price WHERE id_product=7 AND price=0").toInt(),
            0);
    }
}

// Offers with no price to use are warned about and skipped, while the list rows are still written.
TEST_P(PasoPrecios, PrecioNuloSinFilaYOfertaSinPrecioAvisada) {
    ErpEjecuta("UPDATE M_ARTIC SET PVP2=NULL, PVP4=NULL");
    Oferta("PRECIO,tarifaoprov", "'0',8,2");  // fixed price on an empty list
    // pvpdef 9 names a list that does not exist, which the warning reports as "LA TARIFA 9".
    Oferta("pvpdef,tarifaoprov,fechadesde,fechahasta",
           "'0',9,3,#2024-03-01#,#2024-03-31#");                       // names no price list
    Oferta("DTOCOM1,tarifaoprov,fechadesde", "'0',5,3,#2024-01-01#");  // no own price
    ASSERT_TRUE(Escribe());
    Envia();
    EXPECT_EQ(Filas(), QStringList({Lista(101, 4, "12.000000"), Lista(102, 6, "30.000000"),
                                    Lista(103, 8, "50.000000")}));
    // the offers' table has no key: an offer is told by its article and dates
    QStringList esperado = {
        "AVISO: LA OFERTA DEL ARTÍCULO A1 DEL - AL - NO SE ENVÍA: NO TIENE PRECIO",
        "AVISO: LA OFERTA DEL ARTÍCULO A1 DEL 01/03/2024 AL 31/03/2024 NO SE ENVÍA: LA TARIFA 9 "
        "NO EXISTE",
        "AVISO: LA OFERTA DEL ARTÍCULO A1 DEL 01/01/2024 AL - NO SE ENVÍA: NO TIENE PRECIO"};
    // The warnings are compared sorted because their order is not part of the rule.
    QStringList visto = log;
    std::sort(esperado.begin(), esperado.end());
    std::sort(visto.begin(), visto.end());
    EXPECT_EQ(visto, esperado);
}

// Text that is not a number refuses the whole article. The step returns false and logs one error
// line, no statements file is written, no id is used and the run ends with errors.
TEST_P(PasoPrecios, TextoQueNoEsNumeroDejaFueraElArticuloSinEscribirNada) {
    struct Caso {
        const char* porque;
        QString erp;
        QString linea;
    };
    const std::vector<Caso> casos = {
        {"a list price with an SQL tail", "UPDATE M_ARTIC SET PVP3='1);DROP TABLE ps_product;--'",
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: PVP3 NO ES UN NÚMERO "
         "('1);DROP TABLE ps_product;--')"},
        {"a decimal comma is not a number here", "UPDATE M_ARTIC SET PVP1='12,5'",
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: PVP1 NO ES UN NÚMERO ('12,5')"},
        {"an offer's discount",
         "INSERT INTO OFERTAS (CODARTICULO,IDCONF,DTOCOM2,tarifaoprov) "
         "VALUES ('A1','0','diez',2)",
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: OFERTAS.DTOCOM2 NO ES UN NÚMERO ('diez')"},
        {"an offer's date",
         "INSERT INTO OFERTAS (CODARTICULO,IDCONF,tarifaoprov,fechahasta) "
         "VALUES ('A1','0',2,'pronto')",
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: OFERTAS.fechahasta NO ES UNA FECHA "
         "('pronto')"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each case rebuilds the article and clears the log, so only that case's bad value and
        // error line remain.
        ErpEjecuta("DELETE FROM M_ARTIC");
        ErpEjecuta("DELETE FROM OFERTAS");
        Articulo("A1");
        log.clear();
        ErpEjecuta(c.erp);
        EXPECT_FALSE(Escribe());
        EXPECT_EQ(log, QStringList{c.linea});
        EXPECT_FALSE(HayFichero());
        // Still 100: a refused article consumes no price id.
        EXPECT_EQ(volcado->Contadores.UltimoIdPrecio, 100);
        EXPECT_EQ(volcado->Resultado(), ResultadoRemoto::ConErrores);
    }
}

// Runs every fixture test at schema levels 0 and 1, and NivelTienda names each instance.
INSTANTIATE_TEST_SUITE_P(Niveles, PasoPrecios, ::testing::Values(0, 1), NivelTienda);

}  // namespace
