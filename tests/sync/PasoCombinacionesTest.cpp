// Combinations of a product from the article's configured option values: the
// cross product, its prices, weights and default, the attribute links, the
// value pictures and the removal before an update, run on both shop schemas.

#include <QFileInfo>
#include <QImage>

#include "EntornoContenido.h"
#include "platform/text/Texto.h"
#include "support/ImagenesMinimas.h"
#include "sync/PasoArticulo.h"

namespace {

// Runs the combination step on article A1, mapped to product 123, against the ERP and shop that
// EntornoContenido prepares, at both schema levels. Each test fills PS_CONF_ART_VAL through Valor,
// runs EscribeCombinaciones through Escribe or Corre, sends the written statements with Envia, and
// reads back the shop tables. The attribute ids asserted come from the options SetUp configures:
// colours R and V give 1001 and 1002, and sizes L, M and S give 2001 to 2003. Tests that loop over
// cases clear the shop tables and PS_CONF_ART_VAL themselves, because one SetUp serves every case.
class PasoCombinaciones : public EntornoContenido {
  protected:
    // Returns early if the base setup skipped or failed fatally, so the options, article and
    // product are only added to a ready environment.
    void SetUp() override {
        EntornoContenido::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OpcionesColorYTalla();
        Articulo("A1");
        Producto(123, "A1");
    }

    // Inserts one configured value row. Every argument but cod, cat and val goes into the SQL as
    // written, so "NULL" gives a SQL null and a picture path must arrive already quoted, as
    // LiteralAccess gives it.
    void Valor(const QString& cod, const QString& cat, const QString& val, int secuencia,
               const QString& inc, const QString& inc3, const QString& peso,
               const QString& foto = "NULL") {
        // The row ID is ++filas_, so the rows of ColoresYTallas get IDs 1 to 5 and a sixth row
        // gets 6, the IDs the duplicate warnings quote. The last arg call fills %6 to %9 in order.
        ErpEjecuta(QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO,ID,CODCATEGORIA,VALOR,"
                                  "SECUENCIA,INC_PVP,INC_PVP3,PESO,FOTO) VALUES ('%1',%2,'%3','%4',"
                                  "%5,%6,%7,%8,%9)")
                       .arg(cod)
                       .arg(++filas_)
                       .arg(cat, val)
                       .arg(secuencia)
                       .arg(inc, inc3, peso, foto));
    }

    // Two colours by two-or-three sizes, all in the same sequence slot.
    void ColoresYTallas(const QString& fotoR = "NULL", const QString& fotoV = "NULL") {
        // With the default tariff, a combination's price is its colour's INC_PVP plus its size's,
        // and its weight is the sum of both PESO values. R with L gives 1 + 0.3 = 1.3 and 0.5 + 1
        // = 1.5. R has no INC_PVP3, which the tariff-3 test relies on.
        Valor("A1", "COL", "R", 1, "1", "NULL", "0.5", fotoR);
        Valor("A1", "COL", "V", 1, "2", "7", "0.25", fotoV);
        Valor("A1", "TAL", "S", 1, "0.1", "1", "1");
        Valor("A1", "TAL", "M", 1, "0.2", "2", "1");
        Valor("A1", "TAL", "L", 1, "0.3", "3", "1");
    }

    // Writes one article's combinations into its statement file, and returns false when the
    // article is rejected. With actualizando set, the product's old combinations are removed
    // first.
    bool Escribe(const QString& cod = "A1", qint32 producto = 123, bool actualizando = false) {
        return Corre(cod, [&](ArticuloEnCurso& a) {
            return EscribeCombinaciones(a, producto, actualizando, volcado->RutaSentenciasArticulo);
        });
    }

    // Casting to CHAR reads the decimals as the shop stores them, with six places, so 1.3 is
    // compared as 1.300000.
    QStringList Combinaciones() {
        return FilasTienda(
            "SELECT id_product_attribute,id_product,CAST(price AS CHAR),CAST(weight AS CHAR),"
            "default_on FROM ps_product_attribute ORDER BY 1");
    }
    // One row per combination with its attribute ids joined in ascending order, so (R,L) reads as
    // 1001,2001.
    QStringList Atributos() {
        return FilasTienda(
            "SELECT id_product_attribute,GROUP_CONCAT(id_attribute ORDER BY id_attribute) FROM "
            "ps_product_attribute_combination GROUP BY id_product_attribute ORDER BY 1");
    }
    // In these reads, a combination that is not the default shows default_on empty at level 1 and
    // 0 at level 0.
    QString NoDefecto() const { return GetParam() ? "" : "0"; }

    // Writes a picture file into the fixture's directory and returns its path. The file is closed
    // when f goes out of scope, before the step reads it.
    QString Fichero(const QString& nombre, const QByteArray& contenido) {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }

    // Reset to 0 whenever a test empties PS_CONF_ART_VAL, so the IDs quoted in warnings are the
    // same in each case.
    int filas_ = 0;  // the ID of the last value row
};

// Two colours by three sizes give six combinations, numbered product id × 100000 + n, so 12300001
// to 12300006, and the first one is the default.
TEST_P(PasoCombinaciones, ProductoCruzadoConPreciosPesosYLaPrimeraPorDefecto) {
    ColoresYTallas();
    ASSERT_TRUE(Escribe());
    const QStringList s = Envia();
    const QString n = NoDefecto();
    EXPECT_EQ(Combinaciones(),
              QStringList(
                  {"12300001|123|1.300000|1.500000|1", "12300002|123|1.200000|1.500000|" + n,
                   "12300003|123|1.100000|1.500000|" + n, "12300004|123|2.300000|1.250000|" + n,
                   "12300005|123|2.200000|1.250000|" + n, "12300006|123|2.100000|1.250000|" + n}));
    // (R,L) (R,M) (R,S) (V,L) (V,M) (V,S)
    EXPECT_EQ(Atributos(),
              QStringList({"12300001|1001,2001", "12300002|1001,2002", "12300003|1001,2003",
                           "12300004|1002,2001", "12300005|1002,2002", "12300006|1002,2003"}));
    // Only the first two shop rows are checked, which is enough to see the default and one
    // non-default row.
    EXPECT_EQ(FilasTienda("SELECT id_product_attribute,id_shop,CAST(price AS CHAR),default_on "
                          "FROM ps_product_attribute_shop ORDER BY 1")
                  .mid(0, 2),
              QStringList({"12300001|1|1.300000|1", "12300002|1|1.200000|" + n}));
    // Per combination: its attribute rows, then its row and its shop row.
    ASSERT_EQ(s.size(), 6 * 4);
    // Statements 0 and 1 are the two attribute links of the first combination, 2 is its row and 3
    // is its shop row.
    EXPECT_TRUE(s[0].startsWith("INSERT INTO ps_product_attribute_combination"));
    EXPECT_TRUE(s[2].startsWith("INSERT INTO ps_product_attribute (")) << qPrintable(s[2]);
    EXPECT_TRUE(s[3].startsWith("INSERT INTO ps_product_attribute_shop")) << qPrintable(s[3]);
    // A walk with no repeated or faulty values logs nothing.
    EXPECT_TRUE(log.isEmpty()) << qPrintable(log.join('\n'));
}

// Each case adds a sixth row whose attribute its category already gives. Written as an update, the
// product still gets the same six combinations and one warning, and the result stays Ejecutado,
// because a warning does not count as an error.
TEST_P(PasoCombinaciones, UnAtributoRepetidoEnUnaCategoriaSePublicaUnaVezConAviso) {
    // Older data: a second row giving a category's attribute again would give
    // the product every combination with it twice. The first row in the
    // walk's order is published, as if the second were not there.
    const struct {
        const char* porque;
        const char* categoria;
        const char* valor;
        const char* aviso;
    } casos[] = {
        {"the same value twice, with other increments", "COL", "R",
         "AVISO: ARTÍCULO A1, CATEGORÍA COL: EL VALOR R (ID 6) REPITE EL ATRIBUTO DEL VALOR R "
         "(ID 1); SUS COMBINACIONES SE PUBLICAN UNA SOLA VEZ"},
        {"a value outside the options, which takes the attribute of M", "TAL", "N",
         "AVISO: ARTÍCULO A1, CATEGORÍA TAL: EL VALOR N (ID 6) REPITE EL ATRIBUTO DEL VALOR M "
         "(ID 4); SUS COMBINACIONES SE PUBLICAN UNA SOLA VEZ"},
    };
    const QString n = NoDefecto();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each case starts from empty combination tables and an empty ERP configuration, so rows
        // from the previous case cannot mask the result.
        for (const char* t : {"ps_product_attribute", "ps_product_attribute_combination",
                              "ps_product_attribute_shop"})
            gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        ErpEjecuta("DELETE FROM PS_CONF_ART_VAL");
        filas_ = 0;
        ColoresYTallas();
        Valor("A1", c.categoria, c.valor, 1, "9", "9", "9");
        log.clear();
        ASSERT_TRUE(Escribe("A1", 123, true));
        Envia();
        EXPECT_EQ(Atributos(),
                  QStringList({"12300001|1001,2001", "12300002|1001,2002", "12300003|1001,2003",
                               "12300004|1002,2001", "12300005|1002,2002", "12300006|1002,2003"}));
        EXPECT_EQ(
            Combinaciones(),
            QStringList(
                {"12300001|123|1.300000|1.500000|1", "12300002|123|1.200000|1.500000|" + n,
                 "12300003|123|1.100000|1.500000|" + n, "12300004|123|2.300000|1.250000|" + n,
                 "12300005|123|2.200000|1.250000|" + n, "12300006|123|2.100000|1.250000|" + n}));
        // Six shop rows and no more. Publishing the repeated attribute would have given nine in
        // the first case (R, V, R by three sizes) and eight in the second.
        EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute_shop").toInt(), 6);
        EXPECT_EQ(log, QStringList{QString::fromUtf8(c.aviso)});
        EXPECT_EQ(volcado->Resultado(), ResultadoRemoto::Ejecutado);
    }
}

// Tariff 3 reads INC_PVP3, so V with L gives 7 + 3 = 10. Every combination with R, whose INC_PVP3
// is null, is priced 0 rather than at its size's increment. A null PESO likewise zeroes the whole
// weight, so R with S weighs 0, not 0.5.
TEST_P(PasoCombinaciones, TarifaPorDefectoTresYIncrementoNuloDaPrecioCero) {
    gPvpDefecto = 3;
    ColoresYTallas();
    ErpEjecuta("UPDATE PS_CONF_ART_VAL SET PESO=NULL WHERE VALOR='S'");
    ASSERT_TRUE(Escribe());
    Envia();
    const QString n = NoDefecto();
    // R has no INC_PVP3: every combination with it costs nothing extra; S has no weight.
    EXPECT_EQ(Combinaciones(),
              QStringList(
                  {"12300001|123|0.000000|1.500000|1", "12300002|123|0.000000|1.500000|" + n,
                   "12300003|123|0.000000|0.000000|" + n, "12300004|123|10.000000|1.250000|" + n,
                   "12300005|123|9.000000|1.250000|" + n, "12300006|123|8.000000|0.000000|" + n}));
}

// Values sort by SECUENCIA first and then by VALOR: S (sequence 1), then L and M (sequence 2). The
// attributes therefore read 2003, 2001, 2002, and S's combination, the first, is the default.
TEST_P(PasoCombinaciones, UnaCategoriaSigueLaSecuenciaYLuegoElValor) {
    Valor("A1", "TAL", "S", 1, "0", "0", "0");
    Valor("A1", "TAL", "L", 2, "0", "0", "0");
    Valor("A1", "TAL", "M", 2, "0", "0", "0");
    ASSERT_TRUE(Escribe());
    Envia();
    EXPECT_EQ(Atributos(), QStringList({"12300001|2003", "12300002|2001", "12300003|2002"}));
    EXPECT_EQ(Tienda("SELECT id_product_attribute FROM ps_product_attribute WHERE default_on=1")
                  .toLongLong(),
              12300001);
}

TEST_P(PasoCombinaciones, ValorQueNoEstaEnLasOpcionesTomaElRangoInferior) {
    // Options L, M, S: a configured value N, missing from them, sorts between
    // M and S and so takes M's rank, the attribute of M.
    Valor("A1", "TAL", "N", 1, "0", "0", "0");
    ASSERT_TRUE(Escribe());
    Envia();
    EXPECT_EQ(Atributos(), QStringList({"12300001|2002"}));
}

// R's JPEG and V's GIF, the GIF saved under a .jpg name, each become one image. They are numbered
// on from UltimoIdImagen 40 as 41 and 42, both at position 11, and each is linked to its colour's
// three combinations.
TEST_P(PasoCombinaciones, FotosDeValoresUnaImagenPorRutaYUnEnlacePorCombinacion) {
    const QString r = Fichero("rojo.jpg", JpegEntero());
    ColoresYTallas(LiteralAccess(r), LiteralAccess(Fichero("verde.jpg", GifMinimo())));
    volcado->Parametros.ArtFotos = true;
    volcado->Contadores.UltimoIdImagen = 40;
    ASSERT_TRUE(Escribe());
    Envia();
    // The article has no slot photo: its first value picture is the cover.
    EXPECT_EQ(FilasTienda("SELECT id_image,id_product,position,cover FROM ps_image ORDER BY 1"),
              QStringList({"41|123|11|1", QString("42|123|11|") + NoDefecto()}));
    EXPECT_EQ(FilasTienda("SELECT id_image,cover FROM ps_image_shop ORDER BY 1"),
              QStringList({"41|1", "42|" + NoDefecto()}));
    EXPECT_EQ(FilasTienda("SELECT id_image,id_lang,legend FROM ps_image_lang ORDER BY 1,2"),
              QStringList({"41|1|Silla \"Öko\" 1/2 d'Or & más", "41|2|Chair 'B' €",
                           "42|1|Silla \"Öko\" 1/2 d'Or & más", "42|2|Chair 'B' €"}));
    EXPECT_EQ(FilasTienda("SELECT id_image,COUNT(*) FROM ps_product_attribute_image GROUP BY "
                          "id_image ORDER BY 1"),
              QStringList({"41|3", "42|3"}));
    // The counter ends at the last image id given out, so the next article goes on from 42.
    EXPECT_EQ(volcado->Contadores.UltimoIdImagen, 42);
    // Each picture is uploaded once.
    ASSERT_EQ(gNumFotosArticulos, 2);
    // gFotosArticulos is read from index 1. The upload keeps the source path and names the target
    // by image id.
    EXPECT_EQ(gFotosArticulos[1].Origen, r);
    EXPECT_EQ(gFotosArticulos[1].Destino, "41.jpg");
    // The creation paths split the image id into its digits, so 41 gives 4/1.
    EXPECT_EQ(Lineas(volcado->RutaCreaPathArticulo), (QStringList{"4/1;", "4/2;"}));
}

// What a value's picture gives the product, with the article's photo slots
// written first as the article steps do: a picture that is missing or no
// JPEG, PNG or GIF gets no image, no link and no cover, and is named; a path
// written with "\\" is found; slots holding only blanks give no cover, so
// the first value picture is the product's one cover.
TEST_P(PasoCombinaciones, FotosDeValoresSoloLasPublicablesYUnaPortada) {
    // A real BMP file, which the step must refuse as no JPEG, PNG or GIF.
    QImage bmp(4, 4, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    ASSERT_TRUE(bmp.save(dir.filePath("verde.bmp"), "BMP"));
    struct Caso {
        const char* porque;
        QString foto, fotoR, fotoV;  // SQL texts
        QStringList imagenes;        // position|cover of the product's images
        int enlaces;                 // ps_product_attribute_image rows
        QStringList errores;         // pictures named by an ERROR line
    };
    const QString r = Fichero("rojo.jpg", JpegEntero());
    // The same JPEG's path with every / turned into \, to check that the step still finds the
    // file.
    const QString rInvertida = QString(r).replace('/', '\\');
    const QString falta = dir.filePath("no_esta.jpg");
    const QString verdeBmp = dir.filePath("verde.bmp");
    // A short file named .tif that the step must refuse.
    const QString tif = Fichero("verde.tif", QByteArray("II*\0\x08\0\0\0", 8));
    const QString a1 = Fichero("a1.png", PngEntero());
    // A JPEG cut after its header, as a file still being copied.
    const QString cortada = Fichero("cortada.jpg", JpegEntero().chopped(6));
    const std::vector<Caso> casos = {
        {"blanks in the first slot: the value picture is the one cover",
         "'   '",
         LiteralAccess(r),
         "NULL",
         {"11|1"},
         3,
         {}},
        {"a slot photo is the cover, the value picture is not",
         LiteralAccess(a1),
         LiteralAccess(r),
         "NULL",
         {"1|1", "11|" + NoDefecto()},
         3,
         {}},
        {"a missing picture and a BMP get nothing; the cover is the good one",
         "NULL",
         LiteralAccess(falta),
         LiteralAccess(verdeBmp),
         {},
         0,
         {falta, verdeBmp}},
        {"a JPEG cut short gets no image and no link; the cover is the good one",
         "NULL",
         LiteralAccess(cortada),
         LiteralAccess(r),
         {"11|1"},
         3,
         {cortada}},
        {"a TIF gets nothing; a path written with backslashes is found",
         "'  '",
         LiteralAccess(tif),
         LiteralAccess(rInvertida),
         {"11|1"},
         3,
         {tif}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        for (const char* t : {"ps_image", "ps_image_shop", "ps_image_lang",
                              "ps_product_attribute_image", "ps_product_attribute",
                              "ps_product_attribute_combination", "ps_product_attribute_shop"})
            gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        ErpEjecuta("DELETE FROM PS_CONF_ART_VAL");
        ErpEjecuta("UPDATE M_ARTIC SET FOTO=" + c.foto);
        ColoresYTallas(c.fotoR, c.fotoV);
        log.clear();
        // Index 0 is left unused, because uploads are counted from 1 in gNumFotosArticulos.
        gFotosArticulos = QVector<FotoPendiente>(1);
        gNumFotosArticulos = 0;
        volcado->Parametros.ArtFotos = true;
        // Photo slots are written before the combinations, as the article steps do, so the value
        // pictures know whether a cover is already taken.
        ASSERT_TRUE(Corre("A1", [&](ArticuloEnCurso& a) {
            EscribeFotos(a, 123);
            return EscribeCombinaciones(a, 123, false, volcado->RutaSentenciasArticulo);
        }));
        Envia();
        EXPECT_EQ(FilasTienda("SELECT position,cover FROM ps_image ORDER BY position"), c.imagenes);
        // Whatever images are made, at most one is the shop cover.
        EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_image_shop WHERE cover=1").toInt(),
                  c.imagenes.isEmpty() ? 0 : 1);
        EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute_image").toInt(), c.enlaces);
        // One upload per image made, each from a file that exists once texto::Ruta has normalised
        // its path.
        EXPECT_EQ(gNumFotosArticulos, c.imagenes.size());
        for (int i = 1; i <= gNumFotosArticulos; ++i)
            EXPECT_TRUE(QFile::exists(texto::Ruta(gFotosArticulos[i].Origen)));
        QStringList errores;
        // Only picture errors are counted; they follow the values' walk, R before V.
        for (const QString& l : log)
            if (l.startsWith(QStringLiteral("ERROR: LA FOTO "))) errores << l;
        ASSERT_EQ(errores.size(), c.errores.size()) << errores.join('\n').toStdString();
        for (int i = 0; i < errores.size(); ++i)
            EXPECT_TRUE(errores[i].contains(c.errores[i])) << errores[i].toStdString();
        // The cases without errors come first: the outcome only worsens.
        EXPECT_EQ(volcado->Resultado(),
                  c.errores.isEmpty() ? ResultadoRemoto::Ejecutado : ResultadoRemoto::ConErrores);
    }
}

// With ArtFotos off, a value's FOTO is ignored: there is no image and no link, yet the six
// combinations are still written.
TEST_P(PasoCombinaciones, SinFotosDeArticuloNiImagenNiEnlace) {
    ColoresYTallas("'r.jpg'");
    volcado->Parametros.ArtFotos = false;
    ASSERT_TRUE(Escribe());
    Envia();
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_image").toInt(), 0);
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute_image").toInt(), 0);
    EXPECT_EQ(Combinaciones().size(), 6);
}

// Removal on update must match whole product ids. Product 12's row 1200001 and product 1234's row
// 123400001 share leading digits with 123's ids, yet they must survive with their links and
// pictures.
TEST_P(PasoCombinaciones, ActualizacionQuitaSoloLasDelProducto) {
    ColoresYTallas();
    ASSERT_TRUE(Escribe());
    Envia();
    // Rows of product 12 and of product 1234, whose ids share leading digits.
    Producto(12, "X12");
    Producto(1234, "X1234");
    for (const char* id : {"1200001", "123400001"}) {
        // Dropping the five-digit combination number leaves the product id, so 1200001 gives 12
        // and 123400001 gives 1234.
        const QString p = QString(id).left(QString(id).size() - 5);
        gConexionTienda->Execute(QString("INSERT INTO ps_product_attribute (id_product_attribute,"
                                         "id_product) VALUES (%1,%2)")
                                     .arg(id, p));
        gConexionTienda->Execute(QString("INSERT INTO ps_product_attribute_combination "
                                         "(id_attribute,id_product_attribute) VALUES (1001,%1)")
                                     .arg(id));
        gConexionTienda->Execute(QString("INSERT INTO ps_product_attribute_image "
                                         "(id_image,id_product_attribute) VALUES (1,%1)")
                                     .arg(id));
    }
    // The configuration is emptied: only the removals go out.
    ErpEjecuta("DELETE FROM PS_CONF_ART_VAL");
    ASSERT_TRUE(Escribe("A1", 123, true));
    const QStringList s = Envia();
    // Four DELETEs and no INSERT, because with no configured values nothing is written back.
    ASSERT_EQ(s.size(), 4);
    for (const QString& l : s) EXPECT_TRUE(l.startsWith("DELETE FROM ")) << qPrintable(l);
    EXPECT_EQ(FilasTienda("SELECT id_product_attribute FROM ps_product_attribute ORDER BY 1"),
              QStringList({"1200001", "123400001"}));
    EXPECT_EQ(Atributos(), QStringList({"1200001|1001", "123400001|1001"}));
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute_image").toInt(), 2);
    // Product 123's shop rows are gone; the rows added here never had any.
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute_shop").toInt(), 0);
}

// Dropping V and rewriting as an update leaves only R's three combinations with their earlier ids,
// and three shop rows instead of six.
TEST_P(PasoCombinaciones, ActualizacionRehaceLasCombinaciones) {
    ColoresYTallas();
    ASSERT_TRUE(Escribe());
    Envia();
    ErpEjecuta("DELETE FROM PS_CONF_ART_VAL WHERE VALOR='V'");
    ASSERT_TRUE(Escribe("A1", 123, true));
    Envia();
    EXPECT_EQ(Atributos(),
              QStringList({"12300001|1001,2001", "12300002|1001,2002", "12300003|1001,2003"}));
    EXPECT_EQ(Tienda("SELECT COUNT(*) FROM ps_product_attribute_shop").toInt(), 3);
}

// Each rejection logs exactly one ERROR line and writes no statement file, so nothing of the
// article reaches the shop.
TEST_P(PasoCombinaciones, ArticuloRechazadoSinEscribirNada) {
    struct Caso {
        const char* porque;
        QString erp;
        qint32 producto;
        QString linea;
    };
    // Product 50000 would need 50000 × 100000 + 6 = 5000000006 for its last combination, which the
    // column cannot hold. The increment holding SQL is refused by the number reader rather than
    // passed on.
    const std::vector<Caso> casos = {
        {"combination ids of product 50000 pass the column", "", 50000,
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: ID_PRODUCT_ATTRIBUTE NO CABE: 6 "
         "COMBINACIONES DEL PRODUCTO 50000"},
        {"a weight that is no number", "UPDATE PS_CONF_ART_VAL SET PESO='1 kg' WHERE VALOR='M'",
         123,
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: PS_CONF_ART_VAL.PESO NO ES UN NÚMERO "
         "('1 kg')"},
        {"a price increment with SQL in it",
         "UPDATE PS_CONF_ART_VAL SET INC_PVP='0,1) FROM ps_product;--' WHERE VALOR='R'", 123,
         "ERROR: EL ARTÍCULO A1 NO SE HA SINCRONIZADO: PS_CONF_ART_VAL.INC_PVP NO ES UN NÚMERO "
         "('0,1) FROM ps_product;--')"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        ErpEjecuta("DELETE FROM PS_CONF_ART_VAL");
        ColoresYTallas();
        if (!c.erp.isEmpty()) ErpEjecuta(c.erp);
        log.clear();
        EXPECT_FALSE(Escribe("A1", c.producto, true));
        EXPECT_EQ(log, QStringList{c.linea});
        EXPECT_FALSE(HayFichero());
    }
}

// Runs every test at schema levels 0 and 1, named by NivelTienda.
INSTANTIATE_TEST_SUITE_P(Niveles, PasoCombinaciones, ::testing::Values(0, 1), NivelTienda);

}  // namespace
