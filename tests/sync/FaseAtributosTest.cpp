// Attribute groups and attributes rebuilt from the ERP option tables.

#include <QRegularExpression>

#include "EntornoFase.h"

namespace {

// IdAtributo joins the two ranks as digits instead of adding them: the category rank is followed
// by the value rank padded to at least three digits, so (12, 34) gives "12" + "034" = 12034 and
// (3, 1000) gives "3" + "1000" = 31000, not 3*1000+1000 = 4000.
TEST(IdAtributo, RangosDeTresCifrasSinCortar) {
    struct Caso {
        qint32 ncat, nopc, esperado;
        const char* porque;
    } casos[] = {
        {2, 5, 2005, "category 2, value 5"},
        {3, 1, 3001, "first value of group 3"},
        {12, 34, 12034, "two-digit ranks padded to three"},
        {3, 1000, 31000, "a rank of four digits is not cut: 003 then 1000"},
        {1000, 1, 1000001, "a category rank of four digits"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(IdAtributo(c.ncat, c.nopc), c.esperado);
    }
}

// Each test gets empty ERP option tables and a shop that already holds group 99 and attribute
// 99001; the expected rows below leave out both, which shows the step deleting what it rebuilds.
class FaseAtributos : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        // A base set-up that was skipped for lack of servers, or that stopped on a fatal failure,
        // leaves no connections to use, so nothing more is prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        ErpEjecuta(QStringLiteral(
            "CREATE TABLE M_OPCIONALES_CAT (CODCATEGORIA VARCHAR(10), DESCRIPCION VARCHAR(50))"));
        ErpEjecuta(
            QStringLiteral("CREATE TABLE M_OPCIONALES (CODCATEGORIA VARCHAR(10), CODOPCIONAL "
                           "VARCHAR(10), DESCRIPCION VARCHAR(50))"));
        // Rows the run must replace.
        gConexionTienda->Execute(
            QStringLiteral("INSERT INTO ps_attribute_group "
                           "(id_attribute_group,group_type,position) VALUES (99,'select',9)"));
        gConexionTienda->Execute(QStringLiteral(
            "INSERT INTO ps_attribute (id_attribute,id_attribute_group,color,position) VALUES "
            "(99001,99,'#fff',1)"));
    }
};

// Groups take their rank in category code order (A=1, B=2, C=3), and values take IdAtributo of
// that rank and their own, so C/02 becomes 3002. B has no values yet still gets its group. With
// languages 1 and 2, each group and each value gets two language rows, so 4 values give 8, plus
// one shop row each.
TEST_P(FaseAtributos, GruposYValoresConIdsDeRangoYSusFilasDeIdiomaYTienda) {
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('A','Color')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('B','Talla')"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('C','Acabado & brillo D''Or')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('A','01','Rojo')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('A','02','Azul')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('C','01','Mate')"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('C','02','Brillo ''alto'' \\ & más')"));

    // Type A runs the whole step, and the check that follows expects no batch to have reported
    // errors.
    EXPECT_EQ(CargaAtributos(*volcado, QStringLiteral("A")), ResultadoRemoto::Ejecutado);
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));

    EXPECT_EQ(
        FilasTienda(QStringLiteral("SELECT id_attribute_group,is_color_group,group_type,position "
                                   "FROM ps_attribute_group ORDER BY 1")),
        QStringList({"1|0|select|1", "2|0|select|2", "3|0|select|3"}));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_attribute_group,id_lang,name,public_name FROM "
                                         "ps_attribute_group_lang ORDER BY 1,2")),
              QStringList({"1|1|Color|Color", "1|2|Color|Color", "2|1|Talla|Talla",
                           "2|2|Talla|Talla", "3|1|Acabado & brillo D'Or|Acabado & brillo D'Or",
                           "3|2|Acabado & brillo D'Or|Acabado & brillo D'Or"}));
    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT id_attribute_group,id_shop FROM ps_attribute_group_shop ORDER BY 1")),
              QStringList({"1|1", "2|1", "3|1"}));
    // Positions follow the descriptions' order over all groups.
    EXPECT_EQ(
        FilasTienda(QStringLiteral(
            "SELECT id_attribute,id_attribute_group,color,position FROM ps_attribute ORDER BY 1")),
        QStringList(
            {"1001|1|#000000|4", "1002|1|#000000|1", "3001|3|#000000|3", "3002|3|#000000|2"}));
    // The value with quotes, a backslash and an ampersand reaches the shop unchanged, so each of
    // these characters has to survive the statements' escaping.
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_attribute,id_lang,name FROM ps_attribute_lang "
                                         "WHERE id_attribute=3002 ORDER BY 2")),
              QStringList({"3002|1|Brillo 'alto' \\ & más", "3002|2|Brillo 'alto' \\ & más"}));
    EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_attribute_lang")).toInt(), 8);
    EXPECT_EQ(
        Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_attribute_shop WHERE id_shop=1")).toInt(),
        4);

    // Groups and values travel in separate batches, groups first, each named by its process line.
    ASSERT_EQ(lotes.size(), 2u);
    EXPECT_EQ(lotes[0].proceso,
              QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de atributos"));
    EXPECT_EQ(lotes[1].proceso,
              QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de combinaciones"));
    EXPECT_EQ(Log(), QStringList({"Actualizando tablas maestras IVA, FAMILIAS, MARCAS...",
                                  "CARGANDO TABLA ATRIBUTOS Y VALORES"}));
    // The statements work file is gone once both batches have been sent.
    EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
}

// With B gone, C takes rank 2: its group becomes 2, and its value becomes 2001 because it is the
// first value of its group, whatever its code 07 says. Ids follow ranks, not codes.
TEST_P(FaseAtributos, BorrarUnaCategoriaCorreLosIdsDeLasSiguientes) {
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('A','Color')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('C','Acabado')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('C','07','Mate')"));
    CargaAtributos(*volcado, QStringLiteral("T"));
    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT id_attribute_group,position FROM ps_attribute_group ORDER BY 1")),
              QStringList({"1|1", "2|2"}));
    EXPECT_EQ(
        FilasTienda(QStringLiteral("SELECT id_attribute,id_attribute_group FROM ps_attribute")),
        QStringList({"2001|2"}));
}

// 201 groups are more than one batch of 200. The first batch carries the 3 group-table deletes and
// 4 statements per group; the second carries the last group's 4. The 3 value-table deletes stay
// written in the work file, because no value batch follows.
TEST_P(FaseAtributos, LotesDeDoscientosYBorradosQueViajanConElPrimero) {
    for (int i = 1; i <= 201; ++i)
        ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('%1','Cat %1')")
                       .arg(i, 3, 10, QLatin1Char('0')));
    CargaAtributos(*volcado, QStringLiteral("A"));
    // No value at all: the values' deletes wait for the next batch of the run.
    ASSERT_EQ(lotes.size(), 2u);
    EXPECT_EQ(lotes[0].sentencias.size(), 3 + 200 * 4);
    EXPECT_EQ(lotes[1].sentencias.size(), 4);
    EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_attribute_group")).toInt(), 201);
    EXPECT_EQ(
        Tienda(QStringLiteral("SELECT MAX(id_attribute_group) FROM ps_attribute_group")).toInt(),
        201);
    EXPECT_EQ(Lineas(volcado->RutaSentencias),
              QStringList({"DELETE FROM ps_attribute||", "DELETE FROM ps_attribute_lang||",
                           "DELETE FROM ps_attribute_shop||"}));
}

// With a value but no categories, the single batch is the values' one. It carries the 3 group
// deletes and the 3 value deletes together with the value's 4 statements, and the group table ends
// empty.
TEST_P(FaseAtributos, SinCategoriasLosBorradosSalenConElPrimerLoteDeValores) {
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('A','01','Rojo')"));
    CargaAtributos(*volcado, QStringLiteral("A"));
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].proceso,
              QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de combinaciones"));
    EXPECT_EQ(lotes[0].sentencias.size(), 6 + 4);
    EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_attribute_group")).toInt(), 0);
}

// Types S and F log only the opening line, send no batch and leave the seeded group 99 in place.
// lotes and the log are cleared first, so each type is judged on its own.
TEST_P(FaseAtributos, OtrosTiposSoloEscribenLaPrimeraLinea) {
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('A','Color')"));
    for (const char* tipo : {"S", "F"}) {
        SCOPED_TRACE(tipo);
        lotes.clear();
        QFile::remove(registro.RutaLog);
        EXPECT_EQ(CargaAtributos(*volcado, QString::fromLatin1(tipo)), ResultadoRemoto::Ejecutado);
        EXPECT_TRUE(lotes.empty());
        EXPECT_EQ(Log(), QStringList({"Actualizando tablas maestras IVA, FAMILIAS, MARCAS..."}));
        EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_attribute_group")).toInt(), 1);
    }
}

// Names become single-line the way product names do: CR and LF each become a space and a tab
// becomes one. Each changed name logs one AVISO naming its category or category/option, while
// Azul, which is unchanged, logs none.
TEST_P(FaseAtributos, NombresDeUnaLineaComoLosDeLosProductos) {
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES_CAT VALUES ('A','Color\r\nde tapa')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('A','01','Rojo\tvivo')"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_OPCIONALES VALUES ('A','02','Azul')"));
    EXPECT_EQ(CargaAtributos(*volcado, QStringLiteral("A")), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT DISTINCT name,public_name FROM "
                                         "ps_attribute_group_lang")),
              QStringList({"Color  de tapa|Color  de tapa"}));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT DISTINCT id_attribute,name FROM ps_attribute_lang "
                                         "ORDER BY 1")),
              QStringList({"1001|Rojo vivo", "1002|Azul"}));
    const QStringList avisos = Log().filter(QRegularExpression(QStringLiteral("^AVISO: ")));
    EXPECT_EQ(avisos.filter(QStringLiteral("Categoría de opciones A")).size(), 1)
        << qPrintable(avisos.join('\n'));
    EXPECT_EQ(avisos.filter(QStringLiteral("Opción A/01")).size(), 1)
        << qPrintable(avisos.join('\n'));
    EXPECT_TRUE(avisos.filter(QStringLiteral("Opción A/02")).isEmpty());
}

// Every test of the suite runs against both shop levels, named by NivelTienda.
INSTANTIATE_TEST_SUITE_P(Niveles, FaseAtributos, ::testing::Values(0, 1), NivelTienda);

}  // namespace
