// Discount vouchers to cart rules, and manufacturers from the brand group.

#include "EntornoFase.h"

namespace {

// Creates the ERP voucher table and the delivery-note lines table empty; tests fill them with Vale
// and with plain inserts.
class FaseVales : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ErpEjecuta(QStringLiteral(
            "CREATE TABLE VALESDTO (CODVALE VARCHAR(20), ESTADO VARCHAR(1), CODCLIENTE "
            "VARCHAR(10), "
            "CODARTICULOVALE VARCHAR(20), TIPODTO VARCHAR(1), VALOR DOUBLE, FECHADESDE DATETIME, "
            "FECHAHASTA DATETIME, DESCRIPCION VARCHAR(100), NUSOS INTEGER)"));
        ErpEjecuta(
            QStringLiteral("CREATE TABLE D_ALBCLI (CODARTICULO VARCHAR(20), NSERIE VARCHAR(20))"));
    }

    // Every voucher gets article 'VALE', dates written as Access literals and NUSOS 3, which
    // becomes quantity 3 in the shop; an empty client or type is stored as NULL; valor is inserted
    // unquoted, so a test can pass either a number or a quoted text literal such as "'diez'".
    void Vale(const QString& codigo, const QString& estado, const QString& cliente,
              const QString& tipo, const QString& valor, const QString& descripcion) {
        ErpEjecuta(QStringLiteral("INSERT INTO VALESDTO VALUES "
                                  "(%1,%2,%3,'VALE',%4,%5,#2024-01-01#,#2024-12-31#,%6,3)")
                       .arg(LiteralAccess(codigo), LiteralAccess(estado),
                            cliente.isEmpty() ? QStringLiteral("NULL") : LiteralAccess(cliente),
                            tipo.isEmpty() ? QStringLiteral("NULL") : LiteralAccess(tipo), valor,
                            LiteralAccess(descripcion)));
    }
};

TEST_P(FaseVales, SoloLosValesUtilizablesQueLaTiendaNoTiene) {
    // Shop rule 57 holds code V7, so V7 must be skipped, and the three new vouchers must land at
    // ids 58, 59 and 60 after it.
    gConexionTienda->Execute(QStringLiteral(
        "INSERT INTO ps_cart_rule (id_cart_rule,code,date_from,date_to,date_add,date_upd) VALUES "
        "(57,'V7',NOW(),NOW(),NOW(),NOW())"));
    // V1 to V3 are candidates; V4 is used by a delivery line, V5 belongs to a client, V6 has state
    // 0 and V7 is already in the shop.
    Vale("V1", "1", "", "D", "10", "Diez por ciento");
    Vale("V2", "1", "", "I", "15.5", "Vale 'especial' \\ & cía");
    Vale("V3", "1", "", "X", "5", "Tipo desconocido");
    Vale("V4", "1", "", "D", "10", "Usado");
    ErpEjecuta(QStringLiteral("INSERT INTO D_ALBCLI VALUES ('VALE','V4')"));
    Vale("V5", "1", "C1", "D", "10", "De un cliente");
    Vale("V6", "0", "", "D", "10", "Anulado");
    Vale("V7", "1", "", "D", "10", "Ya en la web");

    EXPECT_EQ(SincronizaValesDescuento(*volcado), ResultadoRemoto::Ejecutado);
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));

    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT "
                  "code,reduction_percent*1e0,reduction_amount*1e0,minimum_amount*1e0,quantity,"
                  "quantity_per_user,partial_use,"
                  "active,DATE_FORMAT(date_from,'%Y-%m-%d'),DATE_FORMAT(date_to,'%Y-%m-%d'),"
                  "description FROM ps_cart_rule WHERE id_cart_rule>57 ORDER BY code")),
              QStringList({"V1|10|0|0|3|1|1|1|2024-01-01|2024-12-31|Diez por ciento",
                           "V2|0|15.5|15.5|3|1|1|1|2024-01-01|2024-12-31|Vale 'especial' \\ & cía",
                           "V3|0|0|5|3|1|1|1|2024-01-01|2024-12-31|Tipo desconocido"}));
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_cart_rule WHERE id_cart_rule IN (58,59,60)").toInt(),
              3);
    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT l.id_lang,l.name FROM ps_cart_rule_lang l JOIN ps_cart_rule r "
                  "ON r.id_cart_rule=l.id_cart_rule WHERE r.code='V2' ORDER BY 1")),
              QStringList({"1|Vale 'especial' \\ & cía", "2|Vale 'especial' \\ & cía"}));
    // 6 = three new vouchers × two languages; rule 57 was inserted without language rows.
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_cart_rule_lang").toInt(), 6);
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_cart_rule WHERE code='V7'").toInt(), 1);

    const QStringList log = Log();
    EXPECT_EQ(log.first(), QStringLiteral("PREPARANDO CARGA DE VALES DE DESCUENTO"));
    EXPECT_TRUE(log.contains(QStringLiteral("Preparando Vale Descuento V7. Ya existe en la web.")));
    EXPECT_TRUE(log.contains(QStringLiteral("Preparando Vale Descuento V1. Añadiendo")));
    // Four lines: V1, V2 and V3 being added and V7 found in the shop; the used, client and
    // annulled vouchers produce no line at all.
    EXPECT_EQ(log.filter(QStringLiteral("Preparando Vale Descuento")).size(), 4);
    // All added vouchers travel in a single batch.
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].proceso, QStringLiteral("SINCRONIZANDO NUEVOS VALES DE DESCUENTO"));
    EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
}

// Vouchers whose number fields hold text (the ERP does not type its columns
// strictly) are left out with an error line: their text never reaches a
// statement, and the other vouchers go on.
TEST_P(FaseVales, UnValeConTextoEnUnCampoNumericoNoSeEnvia) {
    // V1 and V2 hold text in VALOR, while V3's number is only padded with blanks.
    Vale("V1", "1", "", "I", "'(SELECT 999999)'", "Inyectado");
    Vale("V2", "1", "", "D", "'diez'", "Texto");
    Vale("V3", "1", "", "D", "' 12.5 '", "Blancos alrededor");
    Vale("V4", "1", "", "D", "10", "Bueno");
    // The run says so: a voucher left out needs a person.
    EXPECT_EQ(SincronizaValesDescuento(*volcado), ResultadoRemoto::ConErrores);
    // V3 is accepted as 12.5 once its surrounding blanks are dropped; V1 and V2 are absent.
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT code,reduction_percent*1e0,reduction_amount*1e0 "
                                         "FROM ps_cart_rule ORDER BY code")),
              QStringList({"V3|12.5|0", "V4|10|0"}));
    // 4 = two vouchers sent × two languages.
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_cart_rule_lang").toInt(), 4)
        << "no language row without its voucher";
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "ERROR: el vale V1 no se envía: su campo Valor no es un número ((SELECT 999999))")))
        << qPrintable(log.join('\n'));
    // Only V1 and V2 are errors; the blanks around V3 produce none.
    EXPECT_EQ(log.filter(QStringLiteral("ERROR: el vale")).size(), 2);
}

// A voucher is used up by a delivery-note line of its own article with its
// code as serial number; the same serial number on another article is
// another thing altogether.
TEST_P(FaseVales, ElNumeroDeSerieDeOtroArticuloNoGastaElVale) {
    // V1's code appears as a serial number on article OTRO, which does not use it up; V2's appears
    // on article VALE, which does.
    Vale("V1", "1", "", "D", "10", "Serie de otro");
    ErpEjecuta(QStringLiteral("INSERT INTO D_ALBCLI VALUES ('OTRO','V1')"));
    Vale("V2", "1", "", "D", "10", "Gastado");
    ErpEjecuta(QStringLiteral("INSERT INTO D_ALBCLI VALUES ('VALE','V2')"));
    EXPECT_EQ(SincronizaValesDescuento(*volcado), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT code FROM ps_cart_rule ORDER BY code")),
              QStringList({"V1"}));
}

// A database failure ends the program in the real run; here it fails only the
// test that met it, with the error box shown first.
TEST_P(FaseVales, UnErrorFatalDeBaseDeDatosTerminaSoloLaPrueba) {
    // Without D_ALBCLI, the lookup of used vouchers fails as a database error.
    ErpEjecuta(QStringLiteral("DROP TABLE D_ALBCLI"));
    EXPECT_THROW(SincronizaValesDescuento(*volcado), FinProgramaPrueba);
    // The message box is recorded before the exception, and its text names the missing table.
    ASSERT_FALSE(cajas.isEmpty());
    EXPECT_TRUE(cajas.join('\n').contains(QStringLiteral("D_ALBCLI"), Qt::CaseInsensitive))
        << qPrintable(cajas.join('\n'));
    // No batch is sent once the phase has ended.
    EXPECT_TRUE(lotes.empty());
}

TEST_P(FaseVales, ConLaTablaVaciaElPrimerValeTomaElDos) {
    Vale("V1", "1", "", "D", "10", "Uno");
    SincronizaValesDescuento(*volcado);
    // With no existing rules at all, the new rule starts at id 2, not at 1.
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_cart_rule,code FROM ps_cart_rule")),
              QStringList({"2|V1"}));
}

TEST_P(FaseVales, SinCandidatosNoSeEnviaNada) {
    Vale("V6", "0", "", "D", "10", "Anulado");
    SincronizaValesDescuento(*volcado);
    EXPECT_TRUE(lotes.empty());
    // The heading is logged before candidates are looked for; with none found, nothing else is
    // logged.
    EXPECT_EQ(Log(), QStringList({"PREPARANDO CARGA DE VALES DE DESCUENTO"}));
}

// Groups 5 to 7 have PARTICIPA 2, with 7 lacking a description, and group 8 has PARTICIPA 3; the
// shop already holds manufacturer 99, added by hand, with its shop link.
class FaseMarcas : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ErpEjecuta(
            QStringLiteral("CREATE TABLE M_GRUPART (CODGRUPO INTEGER, DESCRIPCION VARCHAR(50), "
                           "PARTICIPA INTEGER)"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_GRUPART VALUES (5,'Marca A & B',2)"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_GRUPART VALUES (6,'O''Brien \\ Co',2)"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_GRUPART VALUES (7,NULL,2)"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_GRUPART VALUES (8,'Otro nivel',3)"));
        gConexionTienda->Execute(QStringLiteral(
            "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,date_upd,active) VALUES "
            "(99,'A mano',NOW(),NOW(),1)"));
        gConexionTienda->Execute(QStringLiteral("INSERT INTO ps_manufacturer_shop VALUES (99,1)"));
    }
};

TEST_P(FaseMarcas, LosFabricantesSeSustituyenPorLasMarcasDelGrupo) {
    // With the default gGrupoMarcas, only the PARTICIPA 2 groups become manufacturers, as the rows
    // below expect.
    EXPECT_EQ(ActualizaMarcas(*volcado), ResultadoRemoto::Ejecutado);
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    // Manufacturer 99 is gone, ids come from CODGRUPO, the NULL description becomes an empty name,
    // and date_add is the day of the run.
    EXPECT_EQ(
        FilasTienda(QStringLiteral("SELECT id_manufacturer,name,active,DATE(date_add)=CURDATE() "
                                   "FROM ps_manufacturer ORDER BY 1")),
        QStringList({"5|Marca A & B|1|1", "6|O'Brien \\ Co|1|1", "7||1|1"}));
    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT id_manufacturer,id_shop FROM ps_manufacturer_shop ORDER BY 1")),
              QStringList({"5|1", "6|1", "7|1"}));
    // Every text field of each language row carries the brand name unchanged, quote and backslash
    // included.
    EXPECT_EQ(
        FilasTienda(QStringLiteral(
            "SELECT "
            "id_lang,description,short_description,meta_title,meta_keywords,meta_description "
            "FROM ps_manufacturer_lang WHERE id_manufacturer=6 ORDER BY 1")),
        QStringList({"1|O'Brien \\ Co|O'Brien \\ Co|O'Brien \\ Co|O'Brien \\ Co|O'Brien \\ Co",
                     "2|O'Brien \\ Co|O'Brien \\ Co|O'Brien \\ Co|O'Brien \\ Co|O'Brien \\ Co"}));
    // 6 = three brands × two languages.
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_manufacturer_lang").toInt(), 6);
    EXPECT_EQ(Log().first(), QStringLiteral("CARGANDO MARCAS FABRICANTES"));
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].proceso, QStringLiteral("SINCRONIZANDO MARCAS FABRICANTES"));
}

// The group code becomes the manufacturer id; the ERP does not type its
// columns strictly, so a code holding text is left out with an error line and
// none of its statements is sent, while the other brands go on.
TEST_P(FaseMarcas, UnaMarcaConTextoEnSuCodigoNoSeEnvia) {
    ErpEjecuta(QStringLiteral("INSERT INTO M_GRUPART VALUES ('9 OR 1=1','Inyectada',2)"));
    // ConErrores comes from the brand that was left out; the batch itself reports no errors.
    EXPECT_EQ(ActualizaMarcas(*volcado), ResultadoRemoto::ConErrores);
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_manufacturer FROM ps_manufacturer ORDER BY 1")),
              QStringList({"5", "6", "7"}));
    EXPECT_EQ(
        Tienda("SELECT COUNT(*) FROM ps_manufacturer_lang WHERE description='Inyectada'").toInt(),
        0);
    const QStringList log = Log();
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: la marca 9 OR 1=1 no se envía: su campo "
                                    "CODGRUPO no es un número entero positivo (9 OR 1=1)")))
        << qPrintable(log.join('\n'));
}

TEST_P(FaseMarcas, UnNivelSinGruposVaciaLosFabricantes) {
    // No group has PARTICIPA 9, so all three manufacturer tables are emptied, 99 included, by the
    // one batch still sent.
    gGrupoMarcas = QStringLiteral("9");
    ActualizaMarcas(*volcado);
    for (const char* t : {"ps_manufacturer", "ps_manufacturer_lang", "ps_manufacturer_shop"}) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)).toInt(), 0);
    }
    EXPECT_EQ(lotes.size(), 1u);
}

// A group table with no row at all (a nightly load that came out empty)
// while the shop holds manufacturers removes none of them: the products the
// run keeps still point at them. An ERROR line says why and the run has
// errors. A shop without manufacturers has nothing to lose, and the step runs
// as ever.
TEST_P(FaseMarcas, UnaTablaDeGruposVaciaNoVaciaLosFabricantes) {
    // With no group rows and manufacturer 99 in the shop, the step refuses to send anything.
    ErpEjecuta(QStringLiteral("DELETE FROM M_GRUPART"));
    EXPECT_EQ(ActualizaMarcas(*volcado), ResultadoRemoto::ConErrores);
    EXPECT_TRUE(lotes.empty());
    EXPECT_EQ(Log().filter(QStringLiteral("ERROR")),
              QStringList{QStringLiteral(
                  "ERROR: LA TABLA M_GRUPART NO TIENE NINGÚN GRUPO DE ARTÍCULOS Y LA TIENDA SÍ "
                  "TIENE FABRICANTES: NO SE BORRA NINGUNO. COMPRUEBE LA CARGA DE LA BASE DE "
                  "DATOS")});
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_manufacturer,name FROM ps_manufacturer")),
              QStringList{"99|A mano"});
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_manufacturer FROM ps_manufacturer_shop")),
              QStringList{"99"});

    // Once the shop has no manufacturers, the same empty group table is no longer an error, and
    // one batch goes out.
    for (const char* t : {"ps_manufacturer", "ps_manufacturer_shop"})
        gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    EXPECT_EQ(ActualizaMarcas(*volcado), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(lotes.size(), 1u);
}

TEST_P(FaseMarcas, UnNivelQueNoEsNumeroNoTocaLaTienda) {
    // A level that is not a number stops the step before any batch, and manufacturer 99 stays.
    gGrupoMarcas = QStringLiteral("MARCAS");
    EXPECT_EQ(ActualizaMarcas(*volcado), ResultadoRemoto::NoEjecutado);
    EXPECT_TRUE(lotes.empty());
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_manufacturer").toInt(), 1);
}

// Both suites run for parameters 0 and 1, named by NivelTienda.
INSTANTIATE_TEST_SUITE_P(Niveles, FaseVales, ::testing::Values(0, 1), NivelTienda);
INSTANTIATE_TEST_SUITE_P(Niveles, FaseMarcas, ::testing::Values(0, 1), NivelTienda);

}  // namespace
