// What the real program removes from a shop a full run has filled, run as a
// scheduler runs it, when the ERP cannot be taken at its word: an article
// whose code the shop cannot hold, and an ERP that publishes nothing at all.

#include "ProgramaCatalogo.h"

namespace {

class BorradosPrograma : public ProgramaCatalogo {
  protected:
    // The error lines of the log from line `desde` on.
    QStringList Errores(qsizetype desde) const {
        return Log().mid(desde).filter(QStringLiteral("ERROR"));
    }
};

// The shop keeps references in Windows-1252 and 32 characters wide:
// "010101ŁÓDŹ" reached it, with an earlier version, as "010101?ÓD?", and
// "LLAVE-INGLESA-AJUSTABLE-CROMADA-250MM" cut after its 32nd character. The
// run leaves those articles out and says so, and the products made of them
// stay as they are (their ids, so carts, statistics and the back office's
// edits of them): nothing is removed and made again.
TEST_P(BorradosPrograma, UnCodigoQueLaTiendaNoGuardaNoSeBorraNiSeRehace) {
    EsperaEjecucionLimpia(Ejecuta());
    if (HasFatalFailure()) return;
    auto producto = [&](const QString& referencia) {
        EjecutaMySQL(tienda_->baseDatos(),
                     QStringLiteral("INSERT INTO ps_product (reference, date_add, date_upd) VALUES "
                                    "('%1', '2024-01-01 00:00:00', '2024-01-01 00:00:00')")
                         .arg(referencia));
        const QString id = Valor(QStringLiteral("SELECT MAX(id_product) FROM ps_product"));
        EjecutaMySQL(tienda_->baseDatos(),
                     QStringLiteral("INSERT INTO ps_product_shop (id_product, id_shop, date_add, "
                                    "date_upd) VALUES (%1, 1, '2024-01-01 00:00:00', "
                                    "'2024-01-01 00:00:00')")
                         .arg(id));
        return id;
    };
    const QString id = producto(QStringLiteral("010101?ÓD?"));
    const QString idLargo = producto(QStringLiteral("LLAVE-INGLESA-AJUSTABLE-CROMADA-"));
    Erp(
        QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, CODIVA, PVP1, "
                       "PVP2, PVP3, PVP4, PVP5, KILOS) VALUES ('010101ŁÓDŹ', 'LLAVE DE ŁÓDŹ', "
                       "'S', 1, 3, 3, 3, 3, 3, 1)"));
    // A character beyond 16 bits, which the shop's database would not even
    // compare with its references (the run used to end there, status 1).
    Erp(
        QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, CODIVA, PVP1, "
                       "PVP2, PVP3, PVP4, PVP5, KILOS) VALUES ('F😀1', 'LLAVE SONRIENTE', 'S', 1, "
                       "3, 3, 3, 3, 3, 1)"));
    // The ERP's field is 20 characters, but the company file holds what the
    // nightly load gives it.
    Erp(
        QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, CODIVA, PVP1, "
                       "PVP2, PVP3, PVP4, PVP5, KILOS) VALUES ('LLAVE-INGLESA-AJUSTABLE-CROMADA-"
                       "250MM', 'LLAVE INGLESA', 'S', 1, 3, 3, 3, 3, 3, 1)"));
    const int productos = Cuenta(QStringLiteral("ps_product"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        const qsizetype desde = Log().size();
        const EjecucionPrograma e = Ejecuta();
        ASSERT_TRUE(e.termino);
        EXPECT_EQ(e.estado, kSalidaConErrores) << e.error.toStdString();
        // The day's file is Windows-1252 too: the code shows as the shop got
        // it, its characters by code point.
        EXPECT_EQ(Errores(desde),
                  QStringList(
                      {QStringLiteral(
                           "ERROR: EL ARTÍCULO 010101?ÓD? NO SE HA SINCRONIZADO: SU CÓDIGO LLEVA "
                           "LOS CARACTERES U+0141 U+0179, QUE LA TIENDA NO PUEDE GUARDAR EN UNA "
                           "REFERENCIA (LLEGARÍA COMO «010101?ÓD?»)"),
                       QStringLiteral("ERROR: EL ARTÍCULO F?1 NO SE HA SINCRONIZADO: SU CÓDIGO "
                                      "LLEVA LOS CARACTERES U+1F600, QUE LA TIENDA NO PUEDE "
                                      "GUARDAR EN UNA REFERENCIA (LLEGARÍA COMO «F?1»)"),
                       QStringLiteral("ERROR: EL ARTÍCULO LLAVE-INGLESA-AJUSTABLE-CROMADA-250MM NO "
                                      "SE HA SINCRONIZADO: SU CÓDIGO TIENE 37 CARACTERES Y LA "
                                      "TIENDA GUARDA 32 EN UNA REFERENCIA (LLEGARÍA COMO "
                                      "«LLAVE-INGLESA-AJUSTABLE-CROMADA-»)")}))
            << Log().mid(desde).join('\n').toStdString();
        EXPECT_EQ(Cuenta(QStringLiteral("ps_product")), productos);
        // A product made again would have today's date_add (and, had an
        // article been added after it, another id).
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_product, CAST(date_add AS CHAR) FROM ps_product "
                                       "WHERE reference LIKE '010101%' OR reference LIKE "
                                       "'LLAVE-INGLESA%' ORDER BY id_product")),
                  QStringList({id + QStringLiteral("|2024-01-01 00:00:00"),
                               idLargo + QStringLiteral("|2024-01-01 00:00:00")}));
    }
}

// A nightly load that came out empty leaves the company's article table
// without a published article: the run removes none of the shop's products,
// says why and ends with status 3.
TEST_P(BorradosPrograma, UnErpSinArticulosPublicadosNoVaciaLaTienda) {
    EsperaEjecucionLimpia(Ejecuta());
    if (HasFatalFailure()) return;
    const int productos = Cuenta(QStringLiteral("ps_product"));
    ASSERT_GT(productos, 0);
    const QStringList antes =
        Filas(QStringLiteral("SELECT id_product, reference FROM ps_product ORDER BY id_product"));
    Erp(QStringLiteral("DELETE FROM M_ARTIC"));
    const qsizetype desde = Log().size();

    const EjecucionPrograma e = Ejecuta();
    ASSERT_TRUE(e.termino);
    EXPECT_EQ(e.estado, kSalidaConErrores) << e.error.toStdString();
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT id_product, reference FROM ps_product ORDER BY id_product")),
        antes);
    EXPECT_EQ(Errores(desde),
              QStringList({QStringLiteral(
                  "ERROR: LA TABLA M_ARTIC NO TIENE NINGÚN ARTÍCULO PUBLICADO PARA LA EMPRESA 1 "
                  "(ACTIVOWEB S O EMPRESASWEB CON ,1,) Y LA TIENDA TIENE PRODUCTOS. NO SE BORRA "
                  "NINGUNO: UNA CARGA DEL ERP QUE HA QUEDADO VACÍA LOS QUITARÍA TODOS")}))
        << Log().mid(desde).join('\n').toStdString();
}

// A nightly load that came out empty whole: no article, no family, no group.
// The products, the categories and the manufacturers the products point at
// all stay; each step says why, and the run ends with status 3.
TEST_P(BorradosPrograma, UnaCargaNocturnaVaciaNoBorraProductosCategoriasNiFabricantes) {
    EsperaEjecucionLimpia(Ejecuta());
    if (HasFatalFailure()) return;
    ASSERT_GT(Cuenta(QStringLiteral("ps_manufacturer")), 0);
    const QStringList consultas = {
        QStringLiteral("SELECT id_product, reference, id_manufacturer FROM ps_product ORDER BY 1"),
        QStringLiteral("SELECT id_category, vek_familia FROM ps_category ORDER BY 1"),
        QStringLiteral("SELECT id_manufacturer, name FROM ps_manufacturer ORDER BY 1"),
        QStringLiteral("SELECT id_manufacturer, id_lang, meta_title FROM ps_manufacturer_lang "
                       "ORDER BY 1, 2"),
        QStringLiteral("SELECT id_manufacturer, id_shop FROM ps_manufacturer_shop ORDER BY 1"),
    };
    QMap<QString, QStringList> antes;
    for (const QString& sql : consultas) antes[sql] = Filas(sql);
    for (const char* tabla : {"M_ARTIC", "M_FAMILIA", "M_GRUPART"})
        Erp(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
    const qsizetype desde = Log().size();

    const EjecucionPrograma e = Ejecuta();
    ASSERT_TRUE(e.termino);
    EXPECT_EQ(e.estado, kSalidaConErrores) << e.error.toStdString();
    for (const QString& sql : consultas) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(Filas(sql), antes[sql]);
    }
    const QStringList errores = Errores(desde);
    for (const char* linea :
         {"ERROR: LA TABLA M_GRUPART NO TIENE NINGÚN GRUPO DE ARTÍCULOS Y LA TIENDA SÍ TIENE "
          "FABRICANTES: NO SE BORRA NINGUNO. COMPRUEBE LA CARGA DE LA BASE DE DATOS",
          "ERROR: LA TABLA M_ARTIC NO TIENE NINGÚN ARTÍCULO PUBLICADO PARA LA EMPRESA 1",
          "ERROR: LA TABLA M_FAMILIA NO TIENE NINGUNA FAMILIA Y LA TIENDA SÍ TIENE CATEGORÍAS"})
        EXPECT_EQ(errores.filter(QString::fromUtf8(linea)).size(), 1)
            << linea << "\n"
            << errores.join('\n').toStdString();
    EXPECT_EQ(errores.size(), 3) << errores.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Niveles, BorradosPrograma, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
