// The feed's contents: the text helpers by tables, and the whole document of
// the fixture company against its golden files at both shop levels.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "EntornoFeed.h"
#include "core/DescargaFicheroWeb.h"
#include "sync/GeneraXML.h"
#include "sync/PublicaFeed.h"

namespace {

// One row of a text-helper table: the reason shown through SCOPED_TRACE, the input and the
// expected output.
struct CasoTexto {
    const char* porque;
    QString entrada;
    QString esperado;
};

// Runs one QString-to-QString helper over every row. Comparing as std::string makes gtest print
// both texts on a mismatch. A lambda without captures converts to the function pointer, as the
// ColumnaIncremento table uses.
void CompruebaTabla(const std::vector<CasoTexto>& casos, QString (*f)(const QString&)) {
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(f(c.entrada).toStdString(), c.esperado.toStdString())
            << "input: " << c.entrada.toStdString();
    }
}

}  // namespace

// Only the first opening tag counts, matched ignoring case, together with the first closing tag
// after it. For example "a</a>b<a href=\"u\">c</a>d" becomes "a</a>bd", and an opening tag with no
// later closing tag leaves the text untouched.
TEST(QuitaUrl, QuitaSoloElPrimerEnlaceConSuTexto) {
    CompruebaTabla(
        {
            {"no link: unchanged", "Sin enlaces", "Sin enlaces"},
            {"a link in capitals in the middle goes with its caption; blanks stay",
             "Antes <A HREF=\"http://x\">ver</A> después", "Antes  después"},
            {"only the first link goes", "a<a href='1'>x</a>b<a href='2'>y</a>c",
             "ab<a href='2'>y</a>c"},
            {"mixed case in both tags", "x<A hReF=\"u\">t</A>y", "xy"},
            {"an opening without any closing: unchanged", "x<a href=\"u\">sin cierre",
             "x<a href=\"u\">sin cierre"},
            {"a closing only before the opening closes nothing: unchanged",
             "</a>x<a href=\"u\">sin cierre", "</a>x<a href=\"u\">sin cierre"},
            {"a closing before and one after: the one after ends the link",
             "a</a>b<a href=\"u\">c</a>d", "a</a>bd"},
            {"the whole text is a link", "<a href=\"u\">todo</a>", ""},
            {"empty text", "", ""},
        },
        QuitaUrl);
}

// A "]]>" inside the text ends the section after "]]", and the ">" opens a new one. "x]]>y"
// becomes "<![CDATA[x]]]]><![CDATA[>y]]>", which a reader joins back into "x]]>y".
TEST(TextoXML, LosTextosQuedanBienFormados) {
    CompruebaTabla(
        {
            {"plain text in one section", "Hola", "<![CDATA[Hola]]>"},
            {"markup characters need nothing inside CDATA", "a & b < c > \"d\" 'e'",
             "<![CDATA[a & b < c > \"d\" 'e']]>"},
            {"a ]]> is split across two sections", "x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
            {"a lone LF becomes CR LF", "uno\ndos", "<![CDATA[uno\r\ndos]]>"},
            {"controls XML forbids are dropped, tab kept", QString("a\x01\tb\x1f"),
             "<![CDATA[a\tb]]>"},
        },
        TextoCData);
    // Outside CDATA every one of the five markup characters becomes an entity, while accents and €
    // stay as they are.
    CompruebaTabla(
        {
            {"plain text unchanged", "Herramientas", "Herramientas"},
            {"every markup character as an entity", "A & B <C> \"D\" 'E'",
             "A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;"},
            {"accents are not markup", "Jardín ñ €", "Jardín ñ €"},
        },
        TextoEscapado);
}

// The last character picks the increment column: 1 or no column gives INC_PVP, 2 to 5 give
// INC_PVPn, and anything else gives "". That empty result makes a price column such as CANTMINIMA
// a configuration error once combinations are on.
TEST(ColumnaIncremento, LaUltimaCifraDelPrecioEligeElIncremento) {
    CompruebaTabla(
        {
            {"no price column: the first price's increment", "", "INC_PVP"},
            {"PVP1", "PVP1", "INC_PVP"},
            {"any column ending in 1 is the first price", "pvp1", "INC_PVP"},
            {"PVP2", "PVP2", "INC_PVP2"},
            {"PVP5", "PVP5", "INC_PVP5"},
            {"a 6 has no increment column", "PVP6", ""},
            {"a letter has none", "PRECIO", ""},
        },
        [](const QString& s) { return ColumnaIncremento(s); });
}

// Splits on commas and trims each piece, but keeps inner blanks. Empty pieces from doubled or
// trailing commas are dropped, so "uno,,dos," yields two words.
TEST(PalabrasClave, CadaComaSeparaUnaPalabraSinBlancos) {
    struct Caso {
        const char* porque;
        QString valor;
        QStringList esperadas;
    };
    // "   " yields an empty list, not one empty word.
    const std::vector<Caso> casos = {
        {"three words with blanks around some; the last one whole",
         " uno, dos ,tres",
         {"uno", "dos", "tres"}},
        {"doubled and trailing commas give no empty word", "uno,,dos,", {"uno", "dos"}},
        {"blanks only give nothing", "   ", {}},
        {"inner blanks stay", "llave inglesa, martillo", {"llave inglesa", "martillo"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(PalabrasClave(c.valor), c.esperadas);
    }
}

// Combinations form the product of the categories, with the first one outermost: Azul/Pequeño,
// Azul/XL, Rojo/Pequeño, Rojo/XL. The increments add up, so 1.0+0.5=1.5 and 2.0+0.5=2.5. A null
// increment in any part makes the total 0. No categories at all give no combinations.
TEST(Combinaciones, LaPrimeraCategoriaVariaMasDespacioYUnNuloAnulaElIncremento) {
    NombresOpciones n;
    n.AnadeCategoria("COL", "Color");
    n.AnadeValor("COL", "A", "Azul");
    n.AnadeValor("col", "r", "Rojo");  // codes compare ignoring case
    n.AnadeCategoria("TAM", "Tamaño");
    n.AnadeValor("TAM", "P", "Pequeño");
    // XL has no name row and a null double as its increment, as a Null column reads, so k[1] shows
    // the code XL and has an increment of 0.
    const QVector<QVector<ValorConfigurado>> categorias = {
        {{"COL", "A", 1.0}, {"COL", "R", 2.0}},
        {{"TAM", "P", 0.5}, {"TAM", "XL", QVariant(QMetaType(QMetaType::Double))}},
    };
    const QVector<Combinacion> k = Combinaciones(categorias, n);
    ASSERT_EQ(k.size(), 4);
    EXPECT_EQ(k[0].SufijoTitulo, " (Color : Azul) (Tamaño : Pequeño)");
    EXPECT_DOUBLE_EQ(k[0].Incremento, 1.5);
    EXPECT_EQ(k[1].SufijoTitulo, " (Color : Azul) (Tamaño : XL)")
        << "a value without a name row shows its code";
    EXPECT_DOUBLE_EQ(k[1].Incremento, 0) << "a Null increment makes the whole sum 0";
    EXPECT_EQ(k[2].SufijoTitulo, " (Color : Rojo) (Tamaño : Pequeño)");
    EXPECT_DOUBLE_EQ(k[2].Incremento, 2.5);
    EXPECT_TRUE(Combinaciones({}, n).isEmpty());
}

// ---- the whole document, on the test servers ----

class GeneraXMLServidores : public EntornoFeed {
  protected:
    // Writes the feed to the fixture's ruta using the settings parsed from lines. Each progress
    // percentage is collected when a vector is given and ignored otherwise.
    ResultadoGeneracion Genera(const QStringList& lineas, QVector<int>* progreso = nullptr) {
        return GeneraXML(ruta, InterpretaConfigFeed(lineas), [progreso](int p) {
            if (progreso) *progreso << p;
        });
    }
};

TEST_P(GeneraXMLServidores, ElFeedEsIgualAlDoradoConYSinCombinaciones) {
    // The same golden comparison runs with the COMB setting on and off.
    for (bool combinaciones : {true, false}) {
        SCOPED_TRACE(combinaciones ? "combinations on" : "combinations off");
        // Set again on each pass, because a finished generation leaves ACCESS, as the check below
        // requires.
        gTipoBD = QStringLiteral("MYSQL");  // as the window's load leaves it
        QVector<int> progreso;
        const ResultadoGeneracion r = Genera(feedprueba::LineasConfig(combinaciones), &progreso);
        ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
        EXPECT_EQ(r.Articulos, 6);
        // With combinations, the 6 articles expand into 11 products.
        EXPECT_EQ(r.Productos, combinaciones ? 11 : 6);
        EXPECT_EQ(progreso.last(), 100);
        EXPECT_EQ(gTipoBD, QStringLiteral("ACCESS")) << "a finished feed leaves ACCESS";
        // Written in Windows-1252 first...
        const QByteArray dorado = feedprueba::Dorado(combinaciones);
        // The golden files are UTF-8 with a three-byte BOM. The generated file is Windows-1252, so
        // it must decode to the golden text without those three bytes.
        ASSERT_TRUE(dorado.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(texto::DeCp1252(feedprueba::LeeBytes(ruta)).toStdString(),
                  QString::fromUtf8(dorado.mid(3)).toStdString());
        // ...then re-encoded in place, through a "1" file that does not stay.
        QString error;
        // RecodificaFeed rewrites the file in place and must end with the exact golden bytes,
        // leaving no ruta+"1" file behind.
        ASSERT_TRUE(RecodificaFeed(ruta, error)) << error.toStdString();
        EXPECT_EQ(feedprueba::LeeBytes(ruta), dorado);
        EXPECT_FALSE(QFile::exists(ruta + "1"));
    }
}

// The duplicate R row is written in lower case with other increments. The output still equals the
// golden file, so that row adds neither products nor increments, and only the warning marks it.
TEST_P(GeneraXMLServidores, UnValorRepetidoEnUnaCategoriaDaSusCombinacionesUnaVezConAviso) {
    // Older data: F001's R twice under COL, the second row with other
    // increments. The feed is the one without it.
    EjecutaSQL(QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, "
                              "SECUENCIA, INC_PVP, INC_PVP3) VALUES ('F001', 'COL', 'r', 9, 3, 5, "
                              "5)"),
               gConexionLocal);
    gTipoBD = QStringLiteral("MYSQL");
    const ResultadoGeneracion r = Genera(feedprueba::LineasConfig(true));
    ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
    EXPECT_EQ(r.Productos, 11);
    EXPECT_EQ(r.Avisos, QStringList({"AVISO: Artículo F001, categoría COL: el valor r está más de "
                                     "una vez; sus combinaciones salen una sola vez"}));
    EXPECT_EQ(texto::DeCp1252(feedprueba::LeeBytes(ruta)).toStdString(),
              QString::fromUtf8(feedprueba::Dorado(true).mid(3)).toStdString());
}

// Markup and accents must survive a round trip through a real XML reader after recoding.
TEST_P(GeneraXMLServidores, LosTextosConMarcasYAcentosLleganIntactosAlXMLLeido) {
    ASSERT_TRUE(Genera(feedprueba::LineasConfig(false)).Correcto);
    QString error;
    ASSERT_TRUE(RecodificaFeed(ruta, error));
    QXmlStreamReader xml(feedprueba::LeeBytes(ruta));
    QMap<QString, QStringList> valores;  // element -> texts, in order
    // Container elements are skipped because readElementText on an element with children raises an
    // error. Leaf texts are kept in document order, so index i of PRODUCT_ID lines up with TITLE,
    // DESCRIPTION and SECTOR, while KEYWORD and PHOTO gather texts across the whole document.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const QString nombre = xml.name().toString();
            if (nombre != "PRODUCTS" && nombre != "PRODUCT" && nombre != "PHOTOS" &&
                nombre != "KEYWORDS" && nombre != "SINCRO_DETAILS")
                valores[nombre] << xml.readElementText();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString() << " at line "
                                 << xml.lineNumber();
    EXPECT_EQ(valores["COMPANY"], QStringList{"Ferretería López & Hijos <S.L.>"});
    // The code holds both a quote and a backslash, the characters that must be doubled in SQL and
    // would break naive quoting.
    const int i = valores["PRODUCT_ID"].indexOf("F'003\\");
    ASSERT_GE(i, 0) << valores["PRODUCT_ID"].join(" ").toStdString();
    EXPECT_EQ(valores["TITLE"][i], "TIJERAS \"PRO\" & <AFILADAS> ]]> ÑANDÚ");
    EXPECT_EQ(valores["DESCRIPTION"][i],
              "Corte <limpio> & 'preciso' ]]> fin; acentos: á é í ó ú ñ Ñ ü €\n"
              "Envío en 48 horas desde 50 €");
    EXPECT_EQ(valores["SECTOR"][i], "Jardín & <Riego> \"exterior\"");
    EXPECT_TRUE(valores["KEYWORD"].contains("poda & jardín"));
    // The code with a quote and a backslash found its pictures, in position order.
    EXPECT_TRUE(valores["PHOTO"].join(" ").contains(
        "http://tienda.example/img/p/3/2/32.jpg http://tienda.example/img/p/3/1/31.jpg"));
}

// With only COMPANY set, each article gives one product with price 0, an empty SECTOR, no KEYWORD
// and no combination suffix.
TEST_P(GeneraXMLServidores, SoloConLaEmpresaSaleUnProductoPorArticuloSinPrecioNiSector) {
    const ResultadoGeneracion r = Genera({"COMPANY:  Sola"});
    ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
    EXPECT_EQ(r.Productos, 6);
    const QString feed = texto::DeCp1252(feedprueba::LeeBytes(ruta));
    EXPECT_EQ(feed.count("<PRICE>0</PRICE>"), 6);
    EXPECT_EQ(feed.count("<SECTOR></SECTOR>"), 6);
    EXPECT_FALSE(feed.contains("<KEYWORD>"));
    EXPECT_FALSE(feed.contains("_1]]>")) << "no combinations without a COMB line";
}

// Each bad column must stop generation before the file is opened. ErrorConfig is set, the error
// names the column, and the earlier content stays, with the CR LF that EscribeConfig adds.
TEST_P(GeneraXMLServidores, UnaConfiguracionErroneaNoGeneraNadaYDejaElFicheroAnterior) {
    struct Caso {
        const char* porque;
        QStringList lineas;
        const char* enElError;
    };
    // CANTMINIMA exists in the table but does not end in 1 to 5, so with combinations it has no
    // increment column.
    const std::vector<Caso> casos = {
        {"a sector column the article table lacks",
         {"COMPANY:  X", "SECTOR:   NOEXISTE"},
         "NOEXISTE"},
        {"a keywords column the article table lacks",
         {"COMPANY:  X", "KEYWORDS: PALABRAS"},
         "PALABRAS"},
        {"a price column the article table lacks", {"COMPANY:  X", "PRECIO:   PVP9"}, "PVP9"},
        {"with combinations, a price column that does not end in 1 to 5",
         {"COMPANY:  X", "PRECIO:   CANTMINIMA", "COMB:     S"},
         "CANTMINIMA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        ASSERT_TRUE(feedprueba::EscribeConfig(ruta, {"algo anterior"}));
        const ResultadoGeneracion r = Genera(c.lineas);
        EXPECT_FALSE(r.Correcto);
        EXPECT_TRUE(r.ErrorConfig);
        EXPECT_TRUE(r.Error.contains(c.enElError)) << r.Error.toStdString();
        EXPECT_EQ(feedprueba::LeeBytes(ruta), "algo anterior\r\n");
    }
    // Without combinations that price column needs no increment and is fine.
    EXPECT_TRUE(Genera({"COMPANY:  X", "PRECIO:   CANTMINIMA", "COMB:     N"}).Correcto);
}

// Settings without a company name take the empty default, with a warning:
// the rest of the feed is as good as ever.
TEST_P(GeneraXMLServidores, SinNombreDeEmpresaElElementoQuedaVacioConUnAviso) {
    // A missing COMPANY line and one with only blanks after it both give the same warning, and the
    // feed is still written with all 6 products.
    const std::vector<std::pair<const char*, QStringList>> casos = {
        {"no COMPANY line", {"PRECIO:   PVP3"}},
        {"a COMPANY line without a name", {"COMPANY:    "}},
    };
    for (const auto& [porque, lineas] : casos) {
        SCOPED_TRACE(porque);
        const ResultadoGeneracion r = Genera(lineas);
        ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
        EXPECT_EQ(r.Productos, 6);
        EXPECT_EQ(r.Avisos, QStringList{"AVISO: la configuración del fichero XML no da el nombre "
                                        "de la empresa (línea «COMPANY:  »): el elemento COMPANY "
                                        "del fichero XML queda vacío"});
        EXPECT_TRUE(texto::DeCp1252(feedprueba::LeeBytes(ruta)).contains("<COMPANY></COMPANY>"));
    }
}

// The feed reads prices as the synchronisation does: an article whose price
// (or a combination's) the shop would refuse is left out with its error
// line; the others go as ever.
TEST_P(GeneraXMLServidores, UnPrecioQueLaTiendaRechazaDejaFueraElArticuloConSuError) {
    // Each row changes the fixture, checks that exactly one article is left out, and then restores
    // the fixture.
    struct Caso {
        const char* porque;
        const char* sql;
        bool combinaciones;
        const char* articulo;
        QString error;
    };
    const QString cabeza = "ERROR: EL ARTÍCULO %1 NO SE INCLUYE EN EL FICHERO XML: EL CAMPO ";
    // 1e308 is written out as 309 digits (a 1 and 308 zeros), too long for the shop's price
    // column. In the third row, F001's R combination gets 3 + (-100) below zero, and that drops
    // the whole article.
    const std::vector<Caso> casos = {
        {"a negative price", "UPDATE M_ARTIC SET PVP3=-5 WHERE CODARTICULO='F002'", false, "F002",
         cabeza.arg("F002") + "PVP3 NO PUEDE SER NEGATIVO ('-5')"},
        {"a price of 309 digits", "UPDATE M_ARTIC SET PVP3=1e308 WHERE CODARTICULO='F002'", false,
         "F002", cabeza.arg("F002") + "PVP3 NO CABE EN LA TIENDA ('"},
        {"a combination whose increment makes its price negative",
         "UPDATE PS_CONF_ART_VAL SET INC_PVP3=-100 WHERE CODARTICULO='F001' AND VALOR='R'", true,
         "F001", cabeza.arg("F001") + "PVP3 MÁS EL INCREMENTO INC_PVP3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EjecutaSQL(QString::fromUtf8(c.sql), gConexionLocal);
        const ResultadoGeneracion r = Genera(feedprueba::LineasConfig(c.combinaciones));
        ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
        // Correcto stays true: an omitted article counts in Omitidos, and Articulos falls from 6
        // to 5.
        EXPECT_EQ(r.Omitidos, 1);
        EXPECT_EQ(r.Articulos, 5);
        ASSERT_EQ(r.Avisos.filter(QRegularExpression("^ERROR: ")).size(), 1)
            << r.Avisos.join('\n').toStdString();
        EXPECT_TRUE(r.Avisos.filter(QRegularExpression("^ERROR: ")).first().startsWith(c.error))
            << r.Avisos.join('\n').toStdString();
        const QString feed = texto::DeCp1252(feedprueba::LeeBytes(ruta));
        EXPECT_FALSE(feed.contains(QStringLiteral("<TITLE><![CDATA[") +
                                   (c.articulo == QStringLiteral("F001") ? "TALADRO" : "MANGUERA")))
            << "the article is left out whole";
        EXPECT_FALSE(feed.contains("<PRICE>-")) << feed.toStdString();
        EXPECT_TRUE(feed.contains("GUANTES")) << "the other articles go";
        // Back to the fixture for the next row.
        EjecutaSQL(QStringLiteral("UPDATE M_ARTIC SET PVP3=18 WHERE CODARTICULO='F002'"),
                   gConexionLocal);
        // Restores the values the golden files hold, so the next row starts from the fixture.
        EjecutaSQL(QStringLiteral("UPDATE PS_CONF_ART_VAL SET INC_PVP3=1.25 WHERE "
                                  "CODARTICULO='F001' AND VALOR='R'"),
                   gConexionLocal);
    }
    // With the data restored, no article is left out even with combinations on.
    EXPECT_EQ(Genera(feedprueba::LineasConfig(true)).Omitidos, 0);
}

// A photo folder this machine cannot read, that is not there or that holds
// nothing at all (an unmounted share looks so) would drop the links of the
// pictures the shop serves without a word: there is no feed, and the error
// names the folder, for the caller to report once.
TEST_P(GeneraXMLServidores, UnaCarpetaDeFotosIlegibleOQueNoEstaNoDaFeedYLaNombra) {
    // A loop of links cannot be read by anybody, root included.
    const QString bucle = dir.filePath("fotos_en_red");
    // A symbolic link pointing at itself, so any attempt to open the folder fails with too many
    // levels of links.
    ASSERT_TRUE(QFile::link(bucle, bucle));
    const QString fichero = dir.filePath("un_fichero");
    ASSERT_TRUE(feedprueba::EscribeConfig(fichero, {"no soy una carpeta"}));
    const QString vacia = dir.filePath("punto_de_montaje");
    ASSERT_TRUE(QDir().mkpath(vacia));
    struct Caso {
        const char* porque;
        QString carpeta;
    };
    const std::vector<Caso> casos = {
        {"a folder that cannot be read", bucle},
        {"a folder that is not there, as an unmounted share", dir.filePath("fotos_sin_montar")},
        {"a share whose mount point is not there either", dir.filePath("red/fotos")},
        {"a path whose folder is a file", fichero},
        {"an empty folder, the mount point an unmounted share leaves", vacia},
    };
    // Each case points F001's FOTO into the folder under test, with the path quoted for Access by
    // LiteralAccess.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EjecutaSQL(QStringLiteral("UPDATE M_ARTIC SET FOTO=") +
                       LiteralAccess(c.carpeta + QStringLiteral("/taladro.jpg")) +
                       QStringLiteral(" WHERE CODARTICULO='F001'"),
                   gConexionLocal);
        // No feed file may appear at all, and the error is reported only through Error with
        // ErrorFotos, never repeated in Avisos.
        const ResultadoGeneracion r = Genera(feedprueba::LineasConfig(false));
        EXPECT_FALSE(r.Correcto);
        EXPECT_TRUE(r.ErrorFotos);
        EXPECT_TRUE(r.Error.startsWith("no se puede leer la carpeta de fotos " + c.carpeta + " ("))
            << r.Error.toStdString();
        EXPECT_TRUE(r.Avisos.filter("carpeta de fotos").isEmpty())
            << "the caller reports the error, once: " << r.Avisos.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(ruta));
    }
}

// Each picture is linked at the address where the shop serves it, and only
// when the picture reached the shop: a slot whose ERP file is missing was
// never uploaded.
TEST_P(GeneraXMLServidores, CadaFotoEnlazadaLaSirveLaTienda) {
    // Photo addresses are built from gSitioWeb, so it must be the test shop's address for the HTTP
    // checks below.
    gSitioWeb = tienda->direccionWeb();
    // The pictures of the fixture shop, filed as a 1.6 shop files them.
    for (const char* id : {"11", "12", "21", "31", "32"}) {
        // Each id is split into one folder per digit, so 12 is filed at img/p/1/2/12.jpg.
        const QString carpeta = tienda->carpeta() + "/img/p/" + id[0] + "/" + id[1];
        ASSERT_TRUE(QDir().mkpath(carpeta));
        ASSERT_TRUE(feedprueba::EscribeConfig(carpeta + "/" + id + ".jpg", {"jpg"}));
    }
    // Product 1 (its article code is the fixture's F001) has its first slot's
    // file missing and its second slot's there.
    const QString foto = dir.filePath("foto2.jpg");
    ASSERT_TRUE(feedprueba::EscribeConfig(foto, {"jpg"}));
    // F001's first slot points at a missing file and its second at an existing one. Only image 12
    // of product 1 is linked, and 11 is not.
    EjecutaSQL(QStringLiteral("UPDATE M_ARTIC SET FOTO=") +
                   LiteralAccess(dir.filePath("no_esta.jpg")) + QStringLiteral(", FOTO2=") +
                   LiteralAccess(foto) + QStringLiteral(" WHERE CODARTICULO='F001'"),
               gConexionLocal);
    ASSERT_TRUE(Genera(feedprueba::LineasConfig(false)).Correcto);
    QString error;
    ASSERT_TRUE(RecodificaFeed(ruta, error)) << error.toStdString();
    QXmlStreamReader xml(feedprueba::LeeBytes(ruta));
    QStringList fotos;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"PHOTO")
            fotos << xml.readElementText();
    const QString sitio = tienda->direccionWeb();
    // Product 3 lists 32 before 31, following image position rather than id. Every address is then
    // fetched from the shop and must answer 200.
    EXPECT_EQ(fotos, QStringList({sitio + "img/p/1/2/12.jpg", sitio + "img/p/2/1/21.jpg",
                                  sitio + "img/p/3/2/32.jpg", sitio + "img/p/3/1/31.jpg"}));
    for (const QString& f : fotos) {
        SCOPED_TRACE(f.toStdString());
        const RespuestaWeb r = PideLeePaginaWeb(f, 30);
        EXPECT_TRUE(r.Correcta) << r.Estado << " " << r.Error.toStdString();
        EXPECT_EQ(r.Estado, 200);
    }
}

// Each article gets the pictures of the shop product the synchronisation
// made for it: codes match as the synchronisation matches them (case and
// trailing blanks aside, accents not), so two codes that differ only by an
// accent are two products with their own pictures.
TEST_P(GeneraXMLServidores, CadaArticuloTieneLasFotosDeSuProductoAunqueOtroSoloDifieraEnUnAcento) {
    // Two codes that differ only by an accent must match different products. A code differing only
    // by case or trailing blanks must still match its own product.
    struct Caso {
        const char* porque;
        QString codigo;      // the ERP's article code
        QString referencia;  // the reference of its shop product
        int producto;
        QStringList imagenes;
    };
    const std::vector<Caso> casos = {
        {"an accented code", "30CAFÉ 1", "30CAFÉ 1", 40, {"401", "402"}},
        {"the same code without the accent: a product of its own",
         "30CAFE 1",
         "30CAFE 1",
         41,
         {"411"}},
        {"letter case does not separate a code from its product",
         "té verde",
         "TÉ VERDE",
         42,
         {"421"}},
        {"nor trailing blanks", "ÑU ", "ÑU", 43, {"431"}},
    };
    for (const Caso& c : casos) {
        EjecutaSQL(QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, "
                                  "PVP3) VALUES (") +
                       LiteralAccess(c.codigo) + QStringLiteral(", 'CAFE', 'S', 1)"),
                   gConexionLocal);
        // Each product is inserted with its reference and its images at positions 1, 2 and so on,
        // the first one marked as the cover.
        EjecutaMySQL(tienda->baseDatos(),
                     QStringLiteral("INSERT INTO ps_product (id_product, reference) VALUES (%1, "
                                    "%2)")
                         .arg(c.producto)
                         .arg(LiteralMySQL(c.referencia)));
        for (int i = 0; i < c.imagenes.size(); ++i)
            EjecutaMySQL(tienda->baseDatos(),
                         QStringLiteral("INSERT INTO ps_image (id_image, id_product, position, "
                                        "cover) VALUES (%1, %2, %3, %4)")
                             .arg(c.imagenes[i])
                             .arg(c.producto)
                             .arg(i + 1)
                             .arg(i == 0 ? 1 : 0));
    }
    ASSERT_TRUE(Genera(feedprueba::LineasConfig(false)).Correcto);
    QString error;
    ASSERT_TRUE(RecodificaFeed(ruta, error)) << error.toStdString();
    QXmlStreamReader xml(feedprueba::LeeBytes(ruta));
    QMap<QString, QStringList> fotos;  // PRODUCT_ID -> its PHOTO addresses
    QString producto;
    // Each PRODUCT_ID starts an entry, created even when the product has no photo, and each later
    // PHOTO joins the last PRODUCT_ID read. The lookup by c.codigo, "ÑU " included, relies on
    // PRODUCT_ID carrying the ERP code as written.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"PRODUCT_ID") producto = xml.readElementText(), fotos[producto];
        if (xml.name() == u"PHOTO") fotos[producto] << xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QStringList esperadas;
        for (const QString& id : c.imagenes) esperadas << DireccionFoto(gSitioWeb, id);
        ASSERT_TRUE(fotos.contains(c.codigo)) << fotos.keys().join(' ').toStdString();
        EXPECT_EQ(fotos.value(c.codigo), esperadas);
    }
}

// Texts with characters Windows-1252 lacks reach the file as "?": a warning
// line names the article and the characters.
TEST_P(GeneraXMLServidores, CaracteresFueraDeWindows1252Avisados) {
    // U+2192 and U+03A9 have no Windows-1252 byte. Each becomes "?", and the warning lists them in
    // the order they appear.
    EjecutaSQL(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='FLECHA \u2192 Ω' WHERE "
                              "CODARTICULO='F001'"),
               gConexionLocal);
    const ResultadoGeneracion r = Genera(feedprueba::LineasConfig(false));
    ASSERT_TRUE(r.Correcto) << r.Error.toStdString();
    EXPECT_EQ(r.Avisos, QStringList({"AVISO: Artículo F001: los caracteres U+2192 U+03A9 no "
                                     "caben en Windows-1252 y llegan al fichero XML como «?»"}));
    EXPECT_TRUE(texto::DeCp1252(feedprueba::LeeBytes(ruta)).contains("FLECHA ? ?"));
}

TEST_P(GeneraXMLServidores, UnFicheroQueNoSePuedeEscribirSeExplica) {
    // A path under folders that do not exist, so the file cannot be opened, and the error must
    // name the path.
    ruta = dir.filePath("no/existe/solostocks.xml");
    const ResultadoGeneracion r = Genera(feedprueba::LineasConfig(true));
    EXPECT_FALSE(r.Correcto);
    EXPECT_TRUE(r.Error.contains(ruta)) << r.Error.toStdString();
}

// Runs every server test at shop levels 0 and 1, with NivelTiendaFeed naming each instance.
INSTANTIATE_TEST_SUITE_P(Niveles, GeneraXMLServidores, ::testing::Values(0, 1), NivelTiendaFeed);
