// The article stretch of the dump that needs no database: the update
// condition against a fixed clock, the dispatch, the combination id range and
// the article statement.

#include <gtest/gtest.h>

#include <QDateTime>

#include "core/Genericas.h"
#include "sync/BusquedasArticulos.h"
#include "sync/SeleccionArticulos.h"

namespace {

const QDateTime kAhora(QDate(2024, 5, 15), QTime(10, 30, 0));
const QVariant kNulo = QVariant(QMetaType(QMetaType::QDateTime));

// Hour and minute default to zero, so F(2024, 5, 15) is midnight of the fixed day, which the cases
// below treat as a date with no time of day.
QVariant F(int y, int m, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi));
}

}  // namespace

// The rows show the rule: "A" is always true and "F" always false. For "T" and "S", an empty (null
// or blank) modification date, or one equal to today's date with no time, is true. Otherwise it is
// true only when the modification is strictly later than the shop's update, so a null or zero
// update date gives false.
TEST(CondicionActualizar, FechasDeModificacionContraUnRelojFijo) {
    struct Caso {
        const char* porque;
        QString tipo;
        QVariant modificada, actualizada;
        bool esperado;
    };
    const std::vector<Caso> casos = {
        {"range run updates whatever the dates", "A", F(2020, 1, 1), F(2024, 5, 15, 9), true},
        {"range run with no dates at all", "A", kNulo, kNulo, true},
        {"families run never updates", "F", kNulo, kNulo, false},
        {"no modification date: always updated", "T", kNulo, F(2024, 5, 15, 9), true},
        {"blank text modification date counts as empty", "T", QVariant(QString("  ")),
         F(2024, 5, 15, 9), true},
        {"modified today at midnight equals the current date", "T", F(2024, 5, 15),
         F(2024, 5, 15, 9), true},
        {"modified today as a date-only text", "S", QVariant(QString("2024-05-15")),
         F(2024, 5, 15, 9), true},
        {"modified today with a time of day is not 'today'; shop newer", "T", F(2024, 5, 15, 8),
         F(2024, 5, 15, 9), false},
        {"modified today with a time of day after the shop's update", "T", F(2024, 5, 15, 10),
         F(2024, 5, 15, 9), true},
        {"modified yesterday, shop updated today: passed over", "T", F(2024, 5, 14),
         F(2024, 5, 15, 9), false},
        {"modified after the shop's last update", "T", F(2024, 5, 10), F(2024, 5, 1), true},
        {"modified exactly at the shop's update is not earlier", "T", F(2024, 5, 10, 12),
         F(2024, 5, 10, 12), false},
        {"no date_upd with a set, past modification date: null compares false", "T", F(2024, 5, 10),
         kNulo, false},
        {"zero MySQL date is no date", "T", F(2024, 5, 10),
         QVariant(QString("0000-00-00 00:00:00")), false},
        {"ERP date stored as ISO text", "T", QVariant(QString("2024-05-10 08:00:00")),
         F(2024, 5, 1), true},
        {"stock run applies the same rule", "S", F(2024, 5, 14), F(2024, 5, 15, 9), false},
    };
    // SCOPED_TRACE adds the row's reason to any failure message, so a failing row can be told
    // apart inside the loop.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // The fixed clock is passed in, so the "today" rows hold on any day the test runs.
        EXPECT_EQ(CondicionActualizar(c.tipo, c.modificada, c.actualizada, kAhora), c.esperado);
    }
}

// The rows give the order. A missing product in an "F" run gets nothing, and in any other run it
// is created, whatever the condition. An existing product in an "S" run with the stock flag gets
// only stock. Every other existing product is updated exactly when the condition holds.
TEST(DecideDespacho, PrimeraFilaQueCoincide) {
    struct Caso {
        const char* porque;
        bool hay;
        QString tipo;
        bool stock, condicion;
        Despacho esperado;
    };
    const std::vector<Caso> casos = {
        {"missing product in a families run", false, "F", false, false, Despacho::Nada},
        {"missing product in an all-changes run is created", false, "T", true, false,
         Despacho::Nuevo},
        {"missing product in a stock run is created in full", false, "S", true, false,
         Despacho::Nuevo},
        {"existing product in a stock run with stock", true, "S", true, false, Despacho::SoloStock},
        {"stock run without the stock flag falls to the update rule", true, "S", false, true,
         Despacho::Actualiza},
        {"existing product, condition holds", true, "T", true, true, Despacho::Actualiza},
        {"existing product, condition fails", true, "T", true, false, Despacho::Nada},
        {"range run, condition holds", true, "A", false, true, Despacho::Actualiza},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(DecideDespacho(c.hay, c.tipo, c.stock, c.condicion), c.esperado);
    }
}

// The boundary rows fit a limit of 4294967295 on product × 100000 + count: 42949 × 100000 + 67295
// is exactly 4294967295, and one more combination fails. 42950 × 100000 + 1 is already beyond it.
// A count of 100000 fails even for product 10.
TEST(IdCombinacionCabe, RangoDeLaColumnaDeLaTienda) {
    struct Caso {
        const char* porque;
        qint64 producto, combinaciones;
        bool esperado;
    };
    const std::vector<Caso> casos = {
        {"small product id", 1, 12, true},
        {"last product id that fits any count", 42948, 99999, true},
        {"42949 fits with few combinations", 42949, 67295, true},
        {"42949 passes the range with many", 42949, 67296, false},
        {"from 42950 nothing fits", 42950, 1, false},
        {"more combinations than five digits hold", 10, 100000, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(IdCombinacionCabe(c.producto, c.combinaciones), c.esperado);
    }
}

// The number goes into the text as given, a negative one included.
TEST(ProcesoLoteArticulos, TextoDelLote) {
    EXPECT_EQ(ProcesoLoteArticulos(25),
              "EJECUTANDO REMOTAMENTE Actualización de artículos (...25)");
    EXPECT_EQ(ProcesoLoteArticulos(-3),
              "EJECUTANDO REMOTAMENTE Actualización de artículos (...-3)");
}

// SetUp fills the globals SentenciaArticulos reads. It runs before each test, so a test that
// changes one of them, as the escaping test does, leaves the next test unaffected.
class SentenciaArticulosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two languages give two column groups, suffixed 0 and 1 in the expected text by position
        // in the list, not by language number.
        gIdiomas = {1, 2};
        gCampoDescripcion = {"DESCRIPCION", "DESCRIPCION_EN"};
        gCampoDescCorta = {"NULL", "NULL"};
        gCampoEtiquetas = {"NULL", "NULL"};
        gCampoPalabrasClave = {"NULL", "NULL"};
        gCampoMetaTituloArt = {"DESCRIPCION", "DESCRIPCION_EN"};
        gCampoMetaDescArt = {"NULL", "NULL"};
        gCampoFamAlternativas = "NULL";
        gCampoPeso = "PESO";
        gCampoCantMinima = "1";
        gTablaArticulos = "M_ARTIC";
        // The suffix is appended to WVEKLUMAR_ARTIC to name the table joined on CODART.
        gSufijoSesion = "20240515103000";
        // The comma-separated letters become the quoted IN list ('S','X').
        gLetrasActivoWeb = "S,X";
    }
};

TEST_F(SentenciaArticulosTest, SentenciaPorTipo) {
    // This is the part common to every run type: per-language aliased columns, the literal 1 for
    // the minimum quantity, and the join. It also holds the publication filter with the company
    // number 12 inside LIKE '%,12,%'.
    const QString cabeza =
        "SELECT DESCRIPCION AS PSCAMPODESCRIPCION0,NULL AS PSCAMPODESCORTA0,NULL AS PSTAG0,NULL AS "
        "PSKEYWORDS0,"
        "DESCRIPCION AS PsMetaTituloArt0,NULL AS PsMetaDescripcionArt0,"
        "DESCRIPCION_EN AS PSCAMPODESCRIPCION1,NULL AS PSCAMPODESCORTA1,NULL AS PSTAG1,NULL AS "
        "PSKEYWORDS1,"
        "DESCRIPCION_EN AS PsMetaTituloArt1,NULL AS PsMetaDescripcionArt1,"
        "NULL AS FAMALT,PESO AS PS_PESO,1 AS PS_CANTMINIMA,* FROM M_ARTIC LEFT JOIN "
        "WVEKLUMAR_ARTIC20240515103000 "
        "ON M_ARTIC.CODARTICULO=WVEKLUMAR_ARTIC20240515103000.CODART WHERE (ACTIVOWEB IN ('S','X') "
        "OR "
        "EMPRESASWEB LIKE '%,12,%') AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)";
    struct Caso {
        const char* porque;
        QString tipo, desde, hasta, cola;
    };
    // "A" adds inclusive bounds with each quote doubled, and empty bounds stay as empty literals.
    // "F" adds the range >'0' and <'0', which no code satisfies. "T" and "S" only add the
    // ordering.
    const std::vector<Caso> casos = {
        {"range run", "A", "0001", "0003",
         " AND CODARTICULO>='0001' AND CODARTICULO<='0003' ORDER BY CODARTICULO"},
        {"a quote in a bound cannot end its literal", "A", "O'1", "Z",
         " AND CODARTICULO>='O''1' AND CODARTICULO<='Z' ORDER BY CODARTICULO"},
        {"empty bounds are passed as empty texts", "A", "", "",
         " AND CODARTICULO>='' AND CODARTICULO<='' ORDER BY CODARTICULO"},
        {"families run selects nothing", "F", "", "",
         " AND CODARTICULO>'0' AND CODARTICULO<'0' ORDER BY CODARTICULO"},
        {"all changes", "T", "", "", " ORDER BY CODARTICULO"},
        {"stock", "S", "", "", " ORDER BY CODARTICULO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(SentenciaArticulos(c.tipo, c.desde, c.hasta, 12), cabeza + c.cola);
    }
}

TEST_F(SentenciaArticulosTest, LetrasDePublicacionEscapadas) {
    // A quote in a publication letter is doubled, and the company number 7 reaches the LIKE
    // pattern.
    gLetrasActivoWeb = "S,O'";
    EXPECT_TRUE(SentenciaArticulos("T", "", "", 7)
                    .contains("ACTIVOWEB IN ('S','O''') OR EMPRESASWEB LIKE '%,7,%'"));
}

// The C++ text is A'1 followed by one backslash. In the literal the quote is doubled and the
// backslash doubled. The match is then repeated on the upper-cased, right-trimmed reference
// compared as binary.
TEST(SentenciaBuscaProducto, CodigoComoLiteralMySQL) {
    EXPECT_EQ(
        SentenciaBuscaProducto("A'1\\"),
        "SELECT ps_product.id_product,ps_product.reference,ps_image.id_image,ps_product.date_upd "
        "FROM ps_product "
        "LEFT JOIN ps_image ON ps_product.id_product=ps_image.id_product WHERE "
        "ps_product.reference='A''1\\\\' AND CAST(UPPER(TRIM(TRAILING ' ' FROM "
        "ps_product.reference)) AS BINARY)=CAST(UPPER(TRIM(TRAILING ' ' FROM 'A''1\\\\')) AS "
        "BINARY)");
}

// The result is the length of the longest family code. Empty keys and shorter ones do not lower
// it. It is 0 for no keys, and 0 as soon as any key holds _, %, *, #, [ or a character beyond
// ASCII. A blank inside a code is counted.
TEST(BusquedasArticulos, LargoDelPrefijoQueDecideLaFamilia) {
    struct Caso {
        const char* porque;
        QStringList claves;
        int largo;
    };
    const std::vector<Caso> casos = {
        {"the longest family code", {"01", "0105", "", "3"}, 4},
        {"no family: nothing to group by", {}, 0},
        {"an ANSI wildcard reads further than the code", {"01", "0_"}, 0},
        {"a percent sign", {"1%2"}, 0},
        {"Access wildcards and lists", {"0*"}, 0},
        {"a digit wildcard", {"A#"}, 0},
        {"a character list", {"[AB]1"}, 0},
        {"a letter beyond ASCII compares by the ERP's rules", {"01", "CAFÉ"}, 0},
        {"inner blanks are plain characters", {"A B"}, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(BusquedasArticulos::LargoPrefijo(c.claves), c.largo);
    }
}
