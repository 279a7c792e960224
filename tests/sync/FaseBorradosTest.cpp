// Removal of the shop products that left the ERP.

#include <QRegularExpression>

#include "EntornoFase.h"
#include "FicheroIndeleble.h"
#include "core/Ficheros.h"

namespace {

// The later tests open the step for type A with the articles box and for type T with the all box.
// Each combination listed here is closed: it returns Ejecutado, creates no log file and makes no
// remote call.
TEST(FaseBorradosPuerta, SoloConSuCasillaYSuTipo) {
    QTemporaryDir dir;
    RegistroVolcado registro;
    RemotoGrabado remoto;
    ServiciosFase servicios(registro, remoto);
    EstadoVolcado s(servicios);
    registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
    // NombraFicherosTrabajo places RutaSentencias and the other work paths under the temporary
    // folder, where the step would write them.
    s.NombraFicherosTrabajo(dir.path());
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

// EnviaLote sends the statements file only when that file exists and no line of the run was lost.
// Each case sets those two conditions and what the remote side answers, then checks the result,
// the number of sends and the log line.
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
        // A lost line is recorded for the whole process, so the record is cleared before each
        // case; otherwise a failure left by one case, or by another test, would stop the sends of
        // the next.
        OlvidaFalloEscritura();
        QTemporaryDir dir;
        RegistroVolcado registro;
        RemotoGrabado remoto;
        ServiciosFase servicios(registro, remoto);
        EstadoVolcado s(servicios);
        registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
        s.NombraFicherosTrabajo(dir.path());
        if (c.conFichero) {
            QFile f(s.RutaSentencias);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("DELETE FROM ps_product WHERE id_product='1'||\r\n");
        }
        if (c.lineaPerdida) {
            // Writing to /dev/full fails because the device is full, which records the lost line
            // that makes EnviaLote refuse to send.
            EXPECT_FALSE(EscribeFichero(QStringLiteral("/dev/full"), QStringLiteral("TC"),
                                        QStringLiteral("linea")));
        }
        int enviados = 0;
        remoto.ejecuta = [&](const QString&, const QString&) {
            ++enviados;
            return c.enviado;
        };
        const ResultadoRemoto r = EnviaLote(s, QStringLiteral("LOTE"));
        EXPECT_EQ(r, c.esperado);
        EXPECT_EQ(enviados, c.envios);
        // Whatever the outcome, including a batch that was never sent, the statements file is
        // removed, so its lines cannot travel with a later batch.
        EXPECT_FALSE(QFile::exists(s.RutaSentencias));
        QFile log(registro.RutaLog);
        const QString escrito =
            log.open(QIODevice::ReadOnly) ? QString::fromLatin1(log.readAll()) : QString();
        // An empty expected line means the log may hold no "LOTE " report at all.
        if (*c.linea)
            EXPECT_TRUE(escrito.contains(QLatin1String(c.linea))) << escrito.toStdString();
        else
            EXPECT_FALSE(escrito.contains(QStringLiteral("LOTE "))) << escrito.toStdString();
    }
}

// NumeroEmpresa reads the code as a 16-bit number: leading zeros drop ("000120" is 120), letters
// give no value, and 99999 is beyond 32767, the largest qint16.
TEST(NumeroEmpresa, CodigoLeidoComoNumero) {
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("000001")), std::optional<qint16>(1));
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("000120")), std::optional<qint16>(120));
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("EMP01")), std::nullopt);
    EXPECT_EQ(NumeroEmpresa(QStringLiteral("99999")), std::nullopt);  // beyond 16 bits
}

// The ERP articles cover each way of being published for company 1: A1 by the letter S, A2 by S
// but with type OB, A3 only through ,1, in its company list, A4 by neither, and O'B with a quote
// in its code.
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

    // Producto gives one product a row in every table the removal clears. Its combination id is
    // the product id followed by 00001 (product 10 gives 1000001), which FilasDe undoes by cutting
    // the last five characters. The first image is the cover; later images carry NULL at level 1
    // and 0 at level 0. The attribute-shop and image-shop tables take id_product only at level 1.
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

    // VaciaTienda empties every table Producto fills, so each case of a loop starts from a shop
    // without products.
    void VaciaTienda() {
        for (const char* t :
             {"ps_product", "ps_product_shop", "ps_product_lang", "ps_image", "ps_image_lang",
              "ps_image_shop", "ps_category_product", "ps_specific_price", "ps_product_tag",
              "ps_product_attribute", "ps_product_attribute_combination",
              "ps_product_attribute_shop", "ps_product_attribute_image", "ps_stock_available",
              "ps_product_attachment"})
            gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    // Rows a product still has in each table the removal clears.
    QStringList FilasDe(int id) {
        const QString i = QString::number(id);
        // Combination rows are matched by the combination id without its five-character suffix,
        // the way Producto builds it, rather than by a product column.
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
        // Only the tables that still hold rows are returned, so a failed check names them. There
        // are 14 queries, and a product without images can match at most 12.
        for (const QString& c : consultas)
            if (Tienda("SELECT COUNT(*) FROM " + c).toInt() > 0) quedan << c;
        return quedan;
    }
};

// With type A and the articles box the step runs. Products whose reference is missing, unpublished
// or of type OB go; those published by letter or through the company list stay.
TEST_P(FaseBorrados, ElProductoQueSalioDelErpDesapareceDeTodasSusTablas) {
    Producto(10, "A1", {100, 101, 102});  // stays: three examinations
    Producto(11, "A2", {40, 41});         // obsolete type OB: removed
    Producto(12, "", {});                 // no reference: removed
    Producto(13, "A3", {});               // published for company 1 by its list
    Producto(14, "A4", {});               // neither letter nor company
    Producto(15, "O'B", {});              // a quote in the reference is looked up as it is

    EXPECT_EQ(
        BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("A"), true, false),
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
    // ps_image_shop is outside FilasDe: the removed product's image rows there go, while the kept
    // product's three stay.
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_image_shop WHERE id_image IN (40,41)").toInt(), 0);
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_image_shop WHERE id_image IN (100,101,102)").toInt(),
              3);

    // Each removed image is listed in three forms for the later file step: the flat name, the name
    // under one folder per digit (40 under 4/0), and every sized variant through -*. Images of
    // kept products are not listed.
    EXPECT_EQ(Lineas(volcado->RutaImgBorra),
              QStringList({"img/p/40.jpg;", "img/p/4/0/40.jpg;", "img/p/4/0/40-*.jpg;",
                           "img/p/41.jpg;", "img/p/4/1/41.jpg;", "img/p/4/1/41-*.jpg;"}));
    // Each line names the product's reference, the ERP code it was made of.
    EXPECT_EQ(Log(), QStringList({"Comprobando articulos que ya no estan...",
                                  "Borrando Artículo 11 / PROV11 (referencia A2)",
                                  "Borrando Artículo 12 / PROV12 (sin referencia)",
                                  "Borrando Artículo 14 / PROV14 (referencia A4)"}));
    // 3 + 1 + 1 + 1 + 1 + 1 examinations, one batch.
    ASSERT_EQ(lotes.size(), 1u);
    // The batch label carries the count of examinations, eight here.
    EXPECT_EQ(lotes[0].proceso, QStringLiteral("EJECUTANDO REMOTAMENTE Borrando artículos (...8)"));
    // Each of the three removed products adds 12 statements to the batch.
    EXPECT_EQ(lotes[0].sentencias.size(), 6 + 3 * 12);
    // the document links of the products that stay are theirs still
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attachment").toInt(), 3);
    EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
}

// docs/company.md shows, before the first run, the line each removal writes:
// the one the step writes for that product.
TEST_P(FaseBorrados, LaLineaDeCadaBorradoEsLaQueMuestraLaGuia) {
    // A reference with a leading zero is looked up and written whole, as text.
    Producto(12, "0102001", {});
    EXPECT_EQ(
        BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("T"), false, true),
        ResultadoRemoto::Ejecutado);
    const QStringList log = Log();
    // The opening line and the one removal make up the whole log.
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_EQ(log[1], QStringLiteral("Borrando Artículo 12 / PROV12 (referencia 0102001)"));
    // The guide must show this exact line between backticks, so any change in the step's wording
    // makes this check fail.
    QFile guia(QStringLiteral(VEK_SOURCE_DIR "/docs/company.md"));
    ASSERT_TRUE(guia.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(guia.readAll()).contains(QLatin1Char('`') + log[1] + QLatin1Char('`')));
}

// The image files of the products a batch removes are deleted before the
// batch removes their rows: a run stopped after the rows (a web server gone,
// an HTTP 500) leaves no file that no later run could find. When the files
// cannot be deleted, the batch is not sent: the products keep their rows and
// files, and the next run removes both. A file borraimg.php names as not
// deleted keeps its own product's rows only.
TEST_P(FaseBorrados, LosFicherosDeLasImagenesSeBorranAntesQueSusFilas) {
    // These settings shape the borraimg.php request that the loop looks for among the remote
    // steps.
    gCarpetaTienda = QStringLiteral("/tienda/");
    gSitioWeb = QStringLiteral("http://tienda/");
    gSufijoFoto = QStringLiteral("_default");
    const QStringList de11 = {"img/p/40.jpg;", "img/p/4/0/40.jpg;", "img/p/4/0/40-*.jpg;",
                              "img/p/41.jpg;", "img/p/4/1/41.jpg;", "img/p/4/1/41-*.jpg;"};
    const QStringList de16 = {"img/p/60.jpg;", "img/p/6/0/60.jpg;", "img/p/6/0/60-*.jpg;"};
    const QString noEnviado = QStringLiteral(
        "LOTE NO ENVIADO: EJECUTANDO REMOTAMENTE Borrando artículos (...3). No se han podido "
        "borrar sus imágenes");
    // %1 is the refused file, %2 the server's reason when it gives one, and %3 the product that
    // stays.
    const QString noBorrado = QStringLiteral(
        "ERROR: NO SE HA PODIDO BORRAR EL FICHERO %1 DE LA TIENDA%2: EL ARTÍCULO %3 SIGUE EN LA "
        "TIENDA Y LA PRÓXIMA EJECUCIÓN VOLVERÁ A BORRARLO");
    const QString fallo = QStringLiteral("Ficheros eliminados: 8<br>Error al ejecutar consulta: ");
    struct Caso {
        const char* porque;
        std::optional<QString> respuesta;  // nothing: borraimg.php gives no answer
        ResultadoRemoto esperado;
        QList<int> quedan;     // of products 11 and 16, both gone from the ERP
        QStringList listadas;  // what imgborra.txt holds for the later step
        QStringList errores;   // the log's ERROR lines
    };
    const std::vector<Caso> casos = {
        {"borraimg.php deleted every file",
         QStringLiteral("Ficheros eliminados: 9"),
         ResultadoRemoto::Ejecutado,
         {},
         de11 + de16,
         {}},
        {"borraimg.php gives no answer",
         std::nullopt,
         ResultadoRemoto::NoEjecutado,
         {11, 16},
         {},
         {noEnviado}},
        // The web server's user may not delete one picture size of product
        // 11: its rows stay for the next run, product 16 goes.
        {"one file of one product could not be deleted",
         fallo + QStringLiteral("no se puede borrar img/p/4/1/41-home_default.jpg (Permission "
                                "denied)"),
         ResultadoRemoto::ConErrores,
         {11},
         de16,
         {noBorrado.arg(QStringLiteral("img/p/4/1/41-home_default.jpg"),
                        QStringLiteral(" (Permission denied)"),
                        QStringLiteral("11 / PROV11 (referencia A2)"))}},
        {"a listed name refused by the script",
         fallo + QStringLiteral("ruta no permitida: "
                                "img/p/6/0/60-*.jpg"),
         ResultadoRemoto::ConErrores,
         {16},
         de11,
         {noBorrado.arg(QStringLiteral("img/p/6/0/60-*.jpg"), QString(),
                        QStringLiteral("16 / PROV16 (referencia A4)"))}},
        // A failure that names no file of the batch could be any of them.
        {"a failure that names no product",
         fallo + QStringLiteral("algo inesperado"),
         ResultadoRemoto::ConErrores,
         {11, 16},
         {},
         {QStringLiteral("ERROR: borraimg.php: algo inesperado. NO SE BORRA NINGÚN ARTÍCULO DEL "
                         "LOTE EJECUTANDO REMOTAMENTE Borrando artículos (...3)")}},
    };
    // Each case rebuilds products 10, 11 and 16. Only 10's reference A1 is still published, so
    // every case lists the files of 11 and 16 and must keep all 14 rows of 10.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        Producto(10, "A1", {100});
        Producto(11, "A2", {40, 41});
        Producto(16, "A4", {60});
        QStringList listada;
        remoto.pasos.clear();
        QFile::remove(registro.RutaLog);
        // The upload hook keeps what imgborra.txt held when it was sent, which is the list of both
        // products whatever borraimg.php answers afterwards.
        remoto.sube = [&](const QString& local, const QString& nombre, const QString&) {
            if (nombre == QLatin1String("imgborra.txt")) listada = Lineas(local);
            return QFile::exists(local);
        };
        // A case without an answer makes the page request fail the way an HTTP 500 would.
        remoto.responde = [&](const QString&) {
            return c.respuesta ? Contesta(*c.respuesta) : SinRespuesta(QStringLiteral("HTTP 500"));
        };
        EXPECT_EQ(BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("A"),
                                        true, false),
                  c.esperado);
        EXPECT_EQ(listada, de11 + de16);
        const qsizetype pagina = remoto.pasos.indexOf(
            QStringLiteral("Pagina http://tienda/borraimg.php?sufijofoto=_default"));
        const qsizetype lote = remoto.pasos.indexOf(
            QStringLiteral("EjecutaPHP EJECUTANDO REMOTAMENTE Borrando artículos (...3)"));
        ASSERT_GE(pagina, 0) << remoto.pasos.join('\n').toStdString();
        // When at least one product can go, the batch is sent and must come after the page
        // request; when both products keep their rows, no batch request is made at all.
        if (c.quedan.size() < 2)
            EXPECT_LT(pagina, lote) << remoto.pasos.join('\n').toStdString();
        else
            EXPECT_EQ(lote, -1) << "the rows stay with their files";
        // Each removed product loses all its rows, and each kept one keeps all 14.
        for (int id : {11, 16}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(FilasDe(id).size(), c.quedan.contains(id) ? 14 : 0);
        }
        EXPECT_EQ(FilasDe(10).size(), 14);
        // After the step, imgborra.txt holds only the files of the products that went.
        EXPECT_EQ(Lineas(volcado->RutaImgBorra), c.listadas);
        EXPECT_EQ(Log().filter(QRegularExpression(QStringLiteral("^(ERROR|LOTE)"))), c.errores);
        EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
        // The list and the shop are cleared, so the next case starts from the same three products.
        QFile::remove(volcado->RutaImgBorra);
        VaciaTienda();
    }
}

// The same with the shop's own scripts: a picture the web server may not
// delete keeps its product whole in the shop, and the run that can delete it
// removes both.
TEST_P(FaseBorrados, UnFicheroQueLaTiendaNoPuedeBorrarConservaSuProducto) {
    // This test runs the shop's own ejecuta.php and borraimg.php through ServiciosWeb, against
    // image files that really exist on disk.
    ApuntaParametrosATienda(*tienda);
    gSufijoFoto = QStringLiteral("_default");
    const QDir carpeta(tienda->carpeta());
    for (const char* s : {"ejecuta.php", "borraimg.php"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + QLatin1String(s),
                                carpeta.filePath(QLatin1String(s))));
    const QStringList de11 = {"img/p/4/0/40.jpg", "img/p/4/0/40-home_default.jpg",
                              "img/p/4/1/41.jpg", "img/p/4/1/41-home_default.jpg",
                              "img/p/4/1/41-small_default.jpg"};
    const QStringList de16 = {"img/p/6/0/60.jpg", "img/p/6/0/60-home_default.jpg"};
    const QString de10 = QStringLiteral("img/p/1/0/0/100.jpg");
    // Each file is created together with its folders, including product 10's image, which must
    // survive both runs.
    for (const QString& f : de11 + de16 + QStringList{de10}) {
        ASSERT_TRUE(carpeta.mkpath(QFileInfo(f).path()));
        QFile fichero(carpeta.filePath(f));
        ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
        fichero.write("foto");
    }
    const QString bloqueado = QStringLiteral("img/p/4/1/41-home_default.jpg");
    // FicheroIndeleble keeps one size of image 41 from being deleted by the web server; where that
    // cannot be arranged, the test is skipped.
    auto indeleble = std::make_unique<FicheroIndeleble>(carpeta.filePath(bloqueado));
    if (!indeleble->Logrado())
        GTEST_SKIP() << "a file the web server cannot delete cannot be made here";
    Producto(10, "A1", {100});
    Producto(11, "A2", {40, 41});
    Producto(16, "A4", {60});

    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    web.AbrirFTP();
    ASSERT_TRUE(web.AnunciaEjecucion());
    ServiciosFase serviciosWeb(registro, web);
    EstadoVolcado fase(serviciosWeb);
    fase.NombraFicherosTrabajo(dir.path());
    auto quedan = [&](const QStringList& ficheros) {
        QStringList r;
        for (const QString& f : ficheros)
            if (carpeta.exists(f)) r << f;
        return r;
    };

    // The first run ends ConErrores. Product 16 loses its rows and files, product 11 keeps all its
    // rows and the blocked file, and product 10 is untouched. The single ERROR line names the
    // blocked file and product 11.
    EXPECT_EQ(
        BorraArticulosNoEstan(fase, QStringLiteral("000001"), QStringLiteral("T"), false, true),
        ResultadoRemoto::ConErrores);
    EXPECT_EQ(FilasDe(11).size(), 14);
    EXPECT_EQ(FilasDe(16), QStringList());
    EXPECT_EQ(FilasDe(10).size(), 14);
    EXPECT_TRUE(carpeta.exists(bloqueado));
    EXPECT_EQ(quedan(de16), QStringList());
    EXPECT_TRUE(carpeta.exists(de10));
    const QStringList errores = Log().filter(QStringLiteral("ERROR"));
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_TRUE(errores[0].startsWith(QStringLiteral(
        "ERROR: NO SE HA PODIDO BORRAR EL FICHERO img/p/4/1/41-home_default.jpg DE LA TIENDA (")))
        << errores[0].toStdString();
    EXPECT_TRUE(errores[0].endsWith(QStringLiteral(
        "): EL ARTÍCULO 11 / PROV11 (referencia A2) SIGUE EN LA TIENDA Y LA PRÓXIMA EJECUCIÓN "
        "VOLVERÁ A BORRARLO")))
        << errores[0].toStdString();

    // The web server may delete it now: the next run removes the product.
    indeleble.reset();
    // The log and the image list are removed, so the second run is judged on its own.
    QFile::remove(registro.RutaLog);
    QFile::remove(fase.RutaImgBorra);
    // Once the file can be deleted, the same call removes product 11's rows and every file of it,
    // and logs no ERROR.
    EXPECT_EQ(
        BorraArticulosNoEstan(fase, QStringLiteral("000001"), QStringLiteral("T"), false, true),
        ResultadoRemoto::Ejecutado);
    EXPECT_EQ(FilasDe(11), QStringList());
    EXPECT_EQ(quedan(de11), QStringList());
    EXPECT_TRUE(carpeta.exists(de10));
    EXPECT_EQ(Log().filter(QStringLiteral("ERROR")), QStringList());
    // CierraFTP pairs with the AbrirFTP call made before the runs.
    web.CierraFTP();
}

// An ERP that publishes nothing while the shop holds products is an ERP that
// failed to load: nothing is removed, and the run says why and ends with
// status 3. An empty shop has nothing to keep.
TEST_P(FaseBorrados, UnErpSinArticulosPublicadosNoVaciaLaTienda) {
    // The cases run in order on one ERP table. The first leaves only A2 (obsolete) and A4
    // (unpublished), the second empties the table, and the third keeps it empty with no products
    // in the shop.
    struct Caso {
        const char* porque;
        const char* erp;  // what is left of the article table
        bool tiendaConProductos;
        ResultadoRemoto esperado;
        bool error;
    };
    const std::vector<Caso> casos = {
        // (each row starts from what the one before left)
        {"only unpublished or obsolete articles are left",
         "DELETE FROM M_ARTICULO WHERE CODARTICULO IN ('A1','A3','O''B')", true,
         ResultadoRemoto::ConErrores, true},
        {"the nightly load left the table empty", "DELETE FROM M_ARTICULO", true,
         ResultadoRemoto::ConErrores, true},
        {"an empty shop and an empty table", "DELETE FROM M_ARTICULO", false,
         ResultadoRemoto::Ejecutado, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        ErpEjecuta(QString::fromLatin1(c.erp));
        if (c.tiendaConProductos) {
            Producto(10, "A1", {100});
            Producto(14, "A4", {});
        }
        lotes.clear();
        remoto.pasos.clear();
        QFile::remove(registro.RutaLog);
        EXPECT_EQ(BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("T"),
                                        false, true),
                  c.esperado);
        // No case sends a batch or takes any remote step.
        EXPECT_TRUE(lotes.empty());
        EXPECT_TRUE(remoto.pasos.isEmpty()) << remoto.pasos.join('\n').toStdString();
        QStringList log = {QStringLiteral("Comprobando articulos que ya no estan...")};
        // The error names company 1, read from the code 000001, and the two ways an article counts
        // as published.
        if (c.error)
            log << QStringLiteral(
                "ERROR: LA TABLA M_ARTICULO NO TIENE NINGÚN ARTÍCULO PUBLICADO PARA LA EMPRESA 1 "
                "(ACTIVOWEB S O EMPRESASWEB CON ,1,) Y LA TIENDA TIENE PRODUCTOS. NO SE BORRA "
                "NINGUNO: UNA CARGA DEL ERP QUE HA QUEDADO VACÍA LOS QUITARÍA TODOS");
        EXPECT_EQ(Log(), log);
        if (c.tiendaConProductos) {
            EXPECT_EQ(FilasDe(10).size(), 14);
            // Product 14 has no image, so 12 rows are all it has.
            EXPECT_EQ(FilasDe(14).size(), 12);
        }
        VaciaTienda();
    }
}

// A code with characters Windows-1252 lacks reached the shop, from an earlier
// version of the program, with "?" in their place, and a code longer than the
// reference reached it cut. The article loop now leaves such an article out;
// the product already made of it stays while the ERP publishes the article,
// and goes when it does not.
TEST_P(FaseBorrados, ElProductoDeUnCodigoQueLaTiendaNoGuardaSigueMientrasSePublica) {
    // Ó exists in Windows-1252 and survived, while Ł and Ź do not exist there and became ?, which
    // is how the references below are spelled.
    ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('010101ŁÓDŹ','S',NULL,NULL)"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('020202ŁÓDŹ','N',NULL,NULL)"));
    ErpEjecuta(QStringLiteral("INSERT INTO M_ARTICULO VALUES ('NIÑO?','S',NULL,NULL)"));
    // Longer than the shop's reference: it arrived cut to 32 characters.
    ErpEjecuta(
        QStringLiteral("INSERT INTO M_ARTICULO VALUES "
                       "('L234567890123456789012345678901234567890','S',NULL,NULL)"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO M_ARTICULO VALUES "
                       "('M234567890123456789012345678901234567890','N',NULL,NULL)"));
    struct Caso {
        const char* porque;
        int id;
        const char* referencia;
        bool queda;
    };
    const std::vector<Caso> casos = {
        {"published: its code reached the shop this way", 20, "010101?ÓD?", true},
        {"the shop compares references without case", 21, "010101?ód?", true},
        {"not published: it goes", 22, "020202?ÓD?", false},
        {"no ERP code gives this reference", 23, "010101?ÓDX", false},
        {"a code that holds a real question mark", 24, "NIÑO?", true},
        {"a question mark for a character the code does not have", 25, "NI?O?", false},
        {"the ERP compares codes without case", 26, "niño?", true},
        {"but not without accents", 27, "NINO?", false},
        {"published: its long code reached the shop cut", 28, "L2345678901234567890123456789012",
         true},
        {"the cut code without case", 29, "l2345678901234567890123456789012", true},
        {"a long code not published: it goes", 30, "M2345678901234567890123456789012", false},
        {"shorter than the cut code", 31, "L234567890123456789012345678901", false},
    };
    // Every product is made without images, so a kept one shows 12 rows and a removed one none.
    for (const Caso& c : casos) Producto(c.id, QString::fromUtf8(c.referencia), {});
    EXPECT_EQ(
        BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("T"), false, true),
        ResultadoRemoto::Ejecutado);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(FilasDe(c.id).size(), c.queda ? 12 : 0);
    }
}

TEST_P(FaseBorrados, LotesCadaCienExamenes) {
    // 250 products without images, one of each hundred gone from the ERP:
    // batches at 100, 200 and 250.
    for (int i = 1; i <= 250; ++i) {
        // i % 100 == 50 keeps X50, X150 and X250 out of the ERP, so three products go and 247
        // stay.
        if (i % 100 != 50)
            ErpEjecuta(
                QStringLiteral("INSERT INTO M_ARTICULO VALUES ('X%1','S',NULL,NULL)").arg(i));
        gConexionTienda->Execute(
            QStringLiteral("INSERT INTO ps_product (id_product,reference) VALUES (%1,'X%1')")
                .arg(i));
    }
    BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("T"), false, true);
    QStringList procesos;
    for (const auto& l : lotes) procesos << l.proceso;
    // Each product counts as one examination, so batches close at 100 and 200 and the last at 250,
    // each carrying a single removal.
    EXPECT_EQ(procesos, QStringList({"EJECUTANDO REMOTAMENTE Borrando artículos (...100)",
                                     "EJECUTANDO REMOTAMENTE Borrando artículos (...200)",
                                     "EJECUTANDO REMOTAMENTE Borrando artículos (...250)"}));
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product").toInt(), 247);
}

TEST_P(FaseBorrados, TiendaVaciaSoloLaLineaInicial) {
    // With no product in the shop, the step logs only its opening line and sends nothing.
    BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("A"), true, false);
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
    // When nothing goes, no batch is sent and nothing is logged beyond the opening line.
    EXPECT_EQ(
        BorraArticulosNoEstan(*volcado, QStringLiteral("000001"), QStringLiteral("T"), false, true),
        ResultadoRemoto::Ejecutado);
    EXPECT_TRUE(lotes.empty());
    EXPECT_EQ(Log(), QStringList({"Comprobando articulos que ya no estan..."}));
}

TEST_P(FaseBorrados, UnCodigoDeEmpresaQueNoEsNumeroNoBorraNada) {
    // A3 is published for company 1 only through its list: without a number
    // to look for, it would have looked gone.
    Producto(13, "A3", {50});
    Producto(14, "A4", {});
    // EMP001 has letters and 99999 does not fit in 16 bits. Both give NoEjecutado, and the ERROR
    // line stands in place of even the opening line.
    for (const char* codigo : {"EMP001", "99999"}) {  // letters; beyond 16 bits
        SCOPED_TRACE(codigo);
        lotes.clear();
        QFile::remove(registro.RutaLog);
        EXPECT_EQ(BorraArticulosNoEstan(*volcado, QString::fromLatin1(codigo), QStringLiteral("T"),
                                        false, true),
                  ResultadoRemoto::NoEjecutado);
        EXPECT_TRUE(lotes.empty());
        // No work file is created, neither the statements file nor the image list.
        EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
        EXPECT_FALSE(QFile::exists(volcado->RutaImgBorra));
        EXPECT_EQ(Log(),
                  QStringList({QStringLiteral("ERROR: EL CÓDIGO DE EMPRESA '%1' NO ES UN NÚMERO. "
                                              "NO SE BORRA NINGÚN ARTÍCULO")
                                   .arg(QLatin1String(codigo))}));
        // Product 13, which has an image, keeps 14 rows, and product 14 keeps 12.
        EXPECT_EQ(FilasDe(13).size(), 14);
        EXPECT_EQ(FilasDe(14).size(), 12);
    }
}

// Every test of the suite runs at both shop levels, named by NivelTienda.
INSTANTIATE_TEST_SUITE_P(Niveles, FaseBorrados, ::testing::Values(0, 1), NivelTienda);

}  // namespace
