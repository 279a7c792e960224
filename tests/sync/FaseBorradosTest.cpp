// Removal of the shop products that left the ERP.

#include "EntornoFase.h"
#include "core/Ficheros.h"

namespace {

TEST(FaseBorradosPuerta, SoloConSuCasillaYSuTipo) {
    QTemporaryDir dir;
    RegistroVolcado registro;
    RemotoGrabado remoto;
    ServiciosFase s(registro, remoto);
    registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
    s.RutaSentencias = dir.filePath(QStringLiteral("sentencias.sql"));
    struct Caso {
        const char* tipo;
        bool chkArticulos, chkTodos;
    } cerradas[] = {{"A", false, true}, {"T", true, false}, {"S", true, true}, {"F", true, true}};
    for (const auto& c : cerradas) {
        SCOPED_TRACE(c.tipo);
        // No connection is open: a gate that let the step through would fail here.
        EXPECT_EQ(BorraArticulosNoEstan(s, QStringLiteral("000001"), QString::fromLatin1(c.tipo),
                                        c.chkArticulos, c.chkTodos),
                  ResultadoRemoto::Ejecutado);
        EXPECT_FALSE(QFile::exists(registro.RutaLog));
    }
    EXPECT_TRUE(remoto.pasos.isEmpty());
}

TEST(EnvioDeLote, SoloSeEnviaUnLoteEscritoEntero) {
    struct Caso {
        const char* porque;
        bool conFichero;
        bool lineaPerdida;  // a work file refused a line earlier in the run
        ResultadoRemoto enviado, esperado;
        int envios;
        const char* linea;  // what the run log says of the batch ("" = nothing)
    };
    const std::vector<Caso> casos = {
        {"statements applied", true, false, ResultadoRemoto::Ejecutado, ResultadoRemoto::Ejecutado,
         1, ""},
        {"statements refused", true, false, ResultadoRemoto::ConErrores,
         ResultadoRemoto::ConErrores, 1, "LOTE EJECUTADO CON ERRORES: LOTE"},
        {"statements lost on the way", true, false, ResultadoRemoto::NoEjecutado,
         ResultadoRemoto::NoEjecutado, 1, "LOTE NO EJECUTADO: LOTE"},
        // Every examined row needed nothing: there is nothing to upload, and
        // a request for it would only fail.
        {"no statements to send", false, false, ResultadoRemoto::NoEjecutado,
         ResultadoRemoto::Ejecutado, 0, ""},
        // The batch would run without the line it lost: it is not sent.
        {"a line of the run could not be written", true, true, ResultadoRemoto::Ejecutado,
         ResultadoRemoto::NoEjecutado, 0, "LOTE NO ENVIADO: LOTE. No se puede escribir /dev/full"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        OlvidaFalloEscritura();
        QTemporaryDir dir;
        RegistroVolcado registro;
        RemotoGrabado remoto;
        ServiciosFase s(registro, remoto);
        registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
        s.RutaSentencias = dir.filePath(QStringLiteral("sentencias.sql"));
        if (c.conFichero) {
            QFile f(s.RutaSentencias);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("DELETE FROM ps_product WHERE id_product='1'||\r\n");
        }
        if (c.lineaPerdida) {
            EXPECT_FALSE(EscribeFichero(QStringLiteral("/dev/full"), QStringLiteral("TC"),
                                        QStringLiteral("linea")));
        }
        int enviados = 0;
        remoto.ejecuta = [&](const QString&, const QString&) {
            ++enviados;
            return c.enviado;
        };
        const ResultadoRemoto r = EnviaLote(s, s.RutaSentencias, QStringLiteral("LOTE"));
        EXPECT_EQ(r, c.esperado);
        EXPECT_EQ(enviados, c.envios);
        EXPECT_FALSE(QFile::exists(s.RutaSentencias));
        QFile log(registro.RutaLog);
        const QString escrito =
            log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
        if (*c.linea)
            EXPECT_TRUE(escrito.contains(QLatin1String(c.linea))) << escrito.toStdString();
        else
            EXPECT_FALSE(escrito.contains(QStringLiteral("LOTE "))) << escrito.toStdString();
    }
}

TEST(NumeroEmpresa, CodigoLeidoComoNumero) {
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("000001")), std::optional<qint16>(1));
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("000120")), std::optional<qint16>(120));
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("EMP01")), std::nullopt);
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("99999")), std::nullopt);  // beyond 16 bits
}

class FaseBorrados : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ErpEjecuta(QStringLiteral(
            "CREATE TABLE M_ARTICULO (CODARTICULO VARCHAR(20), ACTIVOWEB VARCHAR(1), "
            "EMPRESASWEB VARCHAR(50), TIPOARTIC VARCHAR(2))"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('A1','S',NULL,NULL)"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('A2','S',NULL,'OB')"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('A3','N',',3,1,',NULL)"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('A4','N',',2,','PT')"));
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('O''B','S',NULL,NULL)"));
    }

    void Producto(int id, const QString& ref, QList<int> imagenes) {
        auto t = [&](const QString& s) { gConexionTienda->Execute(s); };
        const QString i = QString::number(id);
        t(QStringLiteral("INSERT INTO ps_product (id_product,reference,supplier_reference) VALUES "
                         "(%1,%2,'PROV%1')")
              .arg(i, LiteralMySQL(ref)));
        t(QStringLiteral("INSERT INTO ps_product_shop (id_product,id_shop) VALUES (%1,1)").arg(i));
        t(QStringLiteral(
              "INSERT INTO ps_product_lang (id_product,id_shop,id_lang,name) VALUES (%1,1,1,'P')")
              .arg(i));
        t(QStringLiteral("INSERT INTO ps_category_product (id_category,id_product) VALUES (2,%1)")
              .arg(i));
        t(QStringLiteral("INSERT INTO ps_specific_price (id_product,price) VALUES (%1,1)").arg(i));
        t(QStringLiteral("INSERT INTO ps_product_tag (id_product,id_tag) VALUES (%1,1)").arg(i));
        t(QStringLiteral(
              "INSERT INTO ps_product_attachment (id_product,id_attachment) VALUES (%1,7)")
              .arg(i));
        const QString comb = i + QStringLiteral("00001");
        t(QStringLiteral(
              "INSERT INTO ps_product_attribute (id_product_attribute,id_product) VALUES (%1,%2)")
              .arg(comb, i));
        t(QStringLiteral("INSERT INTO ps_product_attribute_combination "
                         "(id_attribute,id_product_attribute) VALUES (1001,%1)")
              .arg(comb));
        t(gVersionPrestashop > 0
              ? QStringLiteral("INSERT INTO ps_product_attribute_shop "
                               "(id_product,id_product_attribute,id_shop) VALUES (%2,%1,1)")
                    .arg(comb, i)
              : QStringLiteral("INSERT INTO ps_product_attribute_shop "
                               "(id_product_attribute,id_shop) VALUES (%1,1)")
                    .arg(comb));
        t(QStringLiteral("INSERT INTO ps_product_attribute_image (id_product_attribute,id_image) "
                         "VALUES (%1,0)")
              .arg(comb));
        t(QStringLiteral("INSERT INTO ps_stock_available "
                         "(id_product,id_product_attribute,id_shop,id_shop_group,quantity) VALUES "
                         "(%1,0,1,0,5)")
              .arg(i));
        bool primera = true;
        for (int img : imagenes) {
            const QString n = QString::number(img);
            const QString cover =
                primera ? QStringLiteral("1")
                        : (gVersionPrestashop > 0 ? QStringLiteral("NULL") : QStringLiteral("0"));
            t(QStringLiteral(
                  "INSERT INTO ps_image (id_image,id_product,position,cover) VALUES (%1,%2,1,%3)")
                  .arg(n, i, cover));
            t(QStringLiteral("INSERT INTO ps_image_lang (id_image,id_lang,legend) VALUES (%1,1,'')")
                  .arg(n));
            t(gVersionPrestashop > 0
                  ? QStringLiteral("INSERT INTO ps_image_shop (id_image,id_product,id_shop,cover) "
                                   "VALUES (%1,%2,1,%3)")
                        .arg(n, i, cover)
                  : QStringLiteral(
                        "INSERT INTO ps_image_shop (id_image,id_shop,cover) VALUES (%1,1,%2)")
                        .arg(n, cover));
            primera = false;
        }
    }

    // Rows a product still has in each table the removal clears.
    QStringList FilasDe(int id) {
        const QString i = QString::number(id);
        const QString comb =
            QStringLiteral("LEFT(id_product_attribute,CHAR_LENGTH(id_product_attribute)-5)='%1'")
                .arg(i);
        QStringList quedan;
        const QStringList consultas = {
            "ps_product WHERE id_product=" + i,
            "ps_product_shop WHERE id_product=" + i,
            "ps_product_lang WHERE id_product=" + i,
            "ps_category_product WHERE id_product=" + i,
            "ps_specific_price WHERE id_product=" + i,
            "ps_product_attribute WHERE id_product=" + i,
            "ps_product_attribute_combination WHERE " + comb,
            "ps_product_attribute_shop WHERE " + comb,
            "ps_product_tag WHERE id_product=" + i,
            "ps_product_attachment WHERE id_product=" + i,
            "ps_stock_available WHERE id_product=" + i,
            "ps_product_attribute_image WHERE " + comb,
            "ps_image WHERE id_product=" + i,
            "ps_image_lang WHERE id_image IN (SELECT id_image FROM ps_image WHERE id_product=" + i +
                ")",
        };
        for (const QString& c : consultas)
            if (Tienda("SELECT COUNT(*) FROM " + c).toInt() > 0) quedan << c;
        return quedan;
    }
};

TEST_P(FaseBorrados, ElProductoQueSalioDelErpDesapareceDeTodasSusTablas) {
    Producto(10, "A1", {100, 101, 102});  // stays: three examinations
    Producto(11, "A2", {40, 41});         // obsolete type OB: removed
    Producto(12, "", {});                 // no reference: removed
    Producto(13, "A3", {});               // published for company 1 by its list
    Producto(14, "A4", {});               // neither letter nor company
    Producto(15, "O'B", {});              // a quote in the reference is looked up as it is

    EXPECT_EQ(BorraArticulosNoEstan(*servicios, QStringLiteral("000001"), QStringLiteral("A"), true,
                                    false),
              ResultadoRemoto::Ejecutado);
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));

    for (int quitado : {11, 12, 14}) {
        SCOPED_TRACE(quitado);
        EXPECT_EQ(FilasDe(quitado), QStringList());
    }
    for (int queda : {10, 13, 15}) {
        SCOPED_TRACE(queda);
        EXPECT_EQ(FilasDe(queda).size(), 14 - (queda == 10 ? 0 : 2));  // 13 and 15 have no image
    }
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_image_shop WHERE id_image IN (40,41)").toInt(), 0);
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_image_shop WHERE id_image IN (100,101,102)").toInt(),
              3);

    EXPECT_EQ(Lineas(servicios->RutaImgBorra),
              QStringList({"img/p/40.jpg;", "img/p/4/0/40.jpg;", "img/p/4/0/40-*.jpg;",
                           "img/p/41.jpg;", "img/p/4/1/41.jpg;", "img/p/4/1/41-*.jpg;"}));
    EXPECT_EQ(Log(), QStringList({"Comprobando articulos que ya no estan...",
                                  "Borrando Artículo 11 / PROV11", "Borrando Artículo 12 / PROV12",
                                  "Borrando Artículo 14 / PROV14"}));
    // 3 + 1 + 1 + 1 + 1 + 1 examinations, one batch.
    ASSERT_EQ(lotes.size(), 1u);
    EXPECT_EQ(lotes[0].proceso, QStringLiteral("EJECUTANDO REMOTAMENTE Borrando artículos (...8)"));
    EXPECT_EQ(lotes[0].sentencias.size(), 6 + 3 * 12);
    // the document links of the products that stay are theirs still
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attachment").toInt(), 3);
    EXPECT_FALSE(QFile::exists(servicios->RutaSentencias));
}

// The image files of the products a batch removes are deleted before the
// batch removes their rows: a run stopped after the rows (a web server gone,
// an HTTP 500) leaves no file that no later run could find. When the files
// cannot be deleted, the batch is not sent: the products keep their rows and
// files, and the next run removes both.
TEST_P(FaseBorrados, LosFicherosDeLasImagenesSeBorranAntesQueSusFilas) {
    gCarpetaTienda = QStringLiteral("/tienda/");
    gSitioWeb = QStringLiteral("http://tienda/");
    gSufijoFoto = QStringLiteral("_default");
    struct Caso {
        const char* porque;
        bool contesta;
        ResultadoRemoto esperado;
    };
    for (const Caso& c :
         {Caso{"borraimg.php answers", true, ResultadoRemoto::Ejecutado},
          Caso{"borraimg.php gives no answer", false, ResultadoRemoto::NoEjecutado}}) {
        SCOPED_TRACE(c.porque);
        Producto(10, "A1", {100});
        Producto(11, "A2", {40, 41});
        QStringList listada;
        remoto.pasos.clear();
        remoto.sube = [&](const QString& local, const QString& nombre, const QString&) {
            if (nombre == QLatin1String("imgborra.txt")) listada = Lineas(local);
            return QFile::exists(local);
        };
        remoto.responde = [&](const QString&) {
            return c.contesta ? Contesta(QStringLiteral("Ficheros eliminados: 2"))
                              : SinRespuesta(QStringLiteral("HTTP 500"));
        };
        EXPECT_EQ(BorraArticulosNoEstan(*servicios, QStringLiteral("000001"), QStringLiteral("A"),
                                        true, false),
                  c.esperado);
        const QStringList lineas = {"img/p/40.jpg;", "img/p/4/0/40.jpg;", "img/p/4/0/40-*.jpg;",
                                    "img/p/41.jpg;", "img/p/4/1/41.jpg;", "img/p/4/1/41-*.jpg;"};
        EXPECT_EQ(listada, lineas);
        const qsizetype pagina = remoto.pasos.indexOf(
            QStringLiteral("Pagina http://tienda/borraimg.php?sufijofoto=_default"));
        const qsizetype lote = remoto.pasos.indexOf(
            QStringLiteral("EjecutaPHP EJECUTANDO REMOTAMENTE Borrando artículos (...2)"));
        ASSERT_GE(pagina, 0) << remoto.pasos.join('\n').toStdString();
        if (c.contesta) {
            EXPECT_LT(pagina, lote) << remoto.pasos.join('\n').toStdString();
            EXPECT_EQ(FilasDe(11), QStringList());
            EXPECT_EQ(Lineas(servicios->RutaImgBorra), lineas);
        } else {
            EXPECT_EQ(lote, -1) << "the rows stay with their files";
            EXPECT_EQ(FilasDe(11).size(), 14);
            EXPECT_EQ(Lineas(servicios->RutaImgBorra), QStringList());
            EXPECT_EQ(Log()
                          .filter(QStringLiteral("LOTE NO ENVIADO: EJECUTANDO REMOTAMENTE "
                                                 "Borrando artículos (...2). No se han podido "
                                                 "borrar sus imágenes"))
                          .size(),
                      1);
        }
        EXPECT_FALSE(QFile::exists(servicios->RutaSentencias));
        QFile::remove(servicios->RutaImgBorra);
        for (const char* t :
             {"ps_product", "ps_product_shop", "ps_product_lang", "ps_image", "ps_image_lang",
              "ps_image_shop", "ps_category_product", "ps_specific_price", "ps_product_tag",
              "ps_product_attribute", "ps_product_attribute_combination",
              "ps_product_attribute_shop", "ps_product_attribute_image", "ps_stock_available",
              "ps_product_attachment"})
            gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
}

TEST_P(FaseBorrados, LotesCadaCienExamenes) {
    // 250 products without images, one of each hundred gone from the ERP:
    // batches at 100, 200 and 250.
    for (int i = 1; i <= 250; ++i) {
        if (i % 100 != 50)
            ErpEjecuta(
                QStringLiteral("INSERT INTO M_ARTICULO VALUES ('X%1','S',NULL,NULL)").arg(i));
        gConexionTienda->Execute(
            QStringLiteral("INSERT INTO ps_product (id_product,reference) VALUES (%1,'X%1')")
                .arg(i));
    }
    BorraArticulosNoEstan(*servicios, QStringLiteral("000001"), QStringLiteral("T"), false, true);
    QStringList procesos;
    for (const auto& l : lotes) procesos << l.proceso;
    EXPECT_EQ(procesos, QStringList({"EJECUTANDO REMOTAMENTE Borrando artículos (...100)",
                                     "EJECUTANDO REMOTAMENTE Borrando artículos (...200)",
                                     "EJECUTANDO REMOTAMENTE Borrando artículos (...250)"}));
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product").toInt(), 247);
}

TEST_P(FaseBorrados, TiendaVaciaSoloLaLineaInicial) {
    BorraArticulosNoEstan(*servicios, QStringLiteral("000001"), QStringLiteral("A"), true, false);
    EXPECT_TRUE(lotes.empty());
    EXPECT_EQ(Log(), QStringList({"Comprobando articulos que ya no estan..."}));
}

TEST_P(FaseBorrados, SiTodosSiguenNoSeEnviaNiSeRegistraNada) {
    // The everyday scheduled run: every shop product is still published.
    for (int i = 1; i <= 3; ++i) {
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('X%1','S',NULL,NULL)").arg(i));
        gConexionTienda->Execute(
            QStringLiteral("INSERT INTO ps_product (id_product,reference) VALUES (%1,'X%1')")
                .arg(i));
    }
    EXPECT_EQ(BorraArticulosNoEstan(*servicios, QStringLiteral("000001"), QStringLiteral("T"),
                                    false, true),
              ResultadoRemoto::Ejecutado);
    EXPECT_TRUE(lotes.empty());
    EXPECT_EQ(Log(), QStringList({"Comprobando articulos que ya no estan..."}));
}

TEST_P(FaseBorrados, UnCodigoDeEmpresaQueNoEsNumeroNoBorraNada) {
    // A3 is published for company 1 only through its list: without a number
    // to look for, it would have looked gone.
    Producto(13, "A3", {50});
    Producto(14, "A4", {});
    for (const char* codigo : {"EMP001", "99999"}) {  // letters; beyond 16 bits
        SCOPED_TRACE(codigo);
        lotes.clear();
        QFile::remove(registro.RutaLog);
        EXPECT_EQ(BorraArticulosNoEstan(*servicios, QString::fromLatin1(codigo),
                                        QStringLiteral("T"), false, true),
                  ResultadoRemoto::NoEjecutado);
        EXPECT_TRUE(lotes.empty());
        EXPECT_FALSE(QFile::exists(servicios->RutaSentencias));
        EXPECT_FALSE(QFile::exists(servicios->RutaImgBorra));
        EXPECT_EQ(Log(),
                  QStringList({QStringLiteral("ERROR: EL CÓDIGO DE EMPRESA '%1' NO ES UN NÚMERO. "
                                              "NO SE BORRA NINGÚN ARTÍCULO")
                                   .arg(QLatin1String(codigo))}));
        EXPECT_EQ(FilasDe(13).size(), 14);
        EXPECT_EQ(FilasDe(14).size(), 12);
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, FaseBorrados, ::testing::Values(0, 1), NivelTienda);

}  // namespace
