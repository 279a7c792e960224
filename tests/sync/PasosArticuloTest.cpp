// The article steps on real databases: a company database built from the ERP
// schema and a fresh shop at each schema level. The loop runs with the real
// new-product, update and stock-only steps, and every batch it sends runs on
// the shop's real tables, so a statement the shop refuses fails the test.

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <algorithm>
#include <optional>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "platform/text/Texto.h"
#include "support/CorpusImagenes.h"
#include "support/EmpresaPrueba.h"
#include "sync/BusquedasArticulos.h"
#include "sync/EntornoFase.h"
#include "sync/EstadoVolcado.h"
#include "sync/PasoArticulo.h"
#include "sync/SeleccionArticulos.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

// Failures print the rows as text.
// Failures print rows as text: gtest's container printer would show bytes.
#define EXPECT_FILAS(a, b)                                                                 \
    do {                                                                                   \
        const QStringList obtenidas_ = (a), esperadas_ = (b);                              \
        EXPECT_EQ(obtenidas_, esperadas_)                                                  \
            << "got:\n  " << obtenidas_.join(QStringLiteral("\n  ")).toStdString()         \
            << "\nexpected:\n  " << esperadas_.join(QStringLiteral("\n  ")).toStdString(); \
    } while (false)

namespace {

const QDateTime kAhora(QDate(2024, 5, 15), QTime(10, 30));

class PasosEnTienda : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const QString& sql : SentenciasEsquemaERP(QStringLiteral("EMPRESA"))) ErpEjecuta(sql);
        gTablaArticulos = QStringLiteral("M_ARTIC");
        gSufijoSesion = QStringLiteral("24051510300001");
        gCampoDescripcion = {QStringLiteral("DESCRIPCION"), QStringLiteral("DESCRIPCIO2")};
        gCampoDescCorta = {QStringLiteral("DESCRIPCIO2"), QStringLiteral("NULL")};
        gCampoNotas = {QStringLiteral("NOTAS"), QStringLiteral("NOTAS")};
        gCampoEtiquetas = {QStringLiteral("PALABRASCLAVE"), QStringLiteral("SECTOR")};
        gCampoPalabrasClave = {QStringLiteral("PALABRASCLAVE"), QStringLiteral("NULL")};
        gCampoMetaTituloArt = {QStringLiteral("DESCRIPCION"), QStringLiteral("DESCRIPCION")};
        gCampoMetaDescArt = {QStringLiteral("NULL"), QStringLiteral("NULL")};
        gCampoFamAlternativas = QStringLiteral("FAMALTERNATIVAS");
        gCampoPeso = QStringLiteral("KILOS");
        gCampoCantMinima = QStringLiteral("CANTMINIMA");
        gPvpDefecto = 1;
        // The work table the program creates at start-up and each dump rebuilds.
        ErpEjecuta(QStringLiteral("CREATE TABLE ") + TablaArtic() +
                   QStringLiteral(" (CODART nvarchar(20))"));
        gGrupoMarcas = QStringLiteral("1");
        CompruebaColumnaFamiliaTienda();
        ErpEjecuta(QStringLiteral(
            "INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('01', 'UNO', "
            "'0', 'S')"));
        ErpEjecuta(QStringLiteral(
            "INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('0105', 'DOS', "
            "'1', 'S')"));
        for (const auto& [id, familia] :
             {std::pair{10, "01"}, std::pair{11, "0105"}, std::pair{12, "03"}})
            gConexionTienda->Execute(
                QStringLiteral("INSERT INTO ps_category (id_category,id_parent,level_depth,"
                               "active,vek_familia) VALUES (%1,2,2,1,'%2')")
                    .arg(id)
                    .arg(QLatin1String(familia)));
    }

    QString Foto(const QString& nombre) {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        const QString ruta = dir.filePath(nombre);
        img.save(ruta, "JPG");
        return ruta;
    }

    // An article of family 0105 with the given extra columns.
    void Articulo(const QString& cod, const QString& columnas = QString(),
                  const QString& valores = QString()) {
        ErpEjecuta(QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, "
                                  "DESCRIPCIO2, NOTAS, ACTIVOWEB, CODIVA, PVP1, KILOS, "
                                  "FECHAMODIFICACION%1) VALUES ('%2', 'ALT-%2', 'ARTICULO %2', "
                                  "'CORTA %2', 'NOTAS %2', 'S', 1, 12.5, 0.75, #01/15/2020#%3)")
                       .arg(columnas.isEmpty() ? QString() : ',' + columnas, cod,
                            valores.isEmpty() ? QString() : ',' + valores));
    }

    // A dump's article loop with the real steps; batches run on the shop.
    ResultadoRemoto Recorre(const QString& tipo, bool fotos = true, bool adjuntos = true,
                            bool stock = true) {
        RecreaTablaArtic();
        // The folder lists each batch sends, as the upload phases meet them.
        remoto.sube = [this](const QString& l, const QString& nombre, const QString&) {
            if (nombre == QLatin1String("creapath.txt")) creaPath << Lineas(l);
            return QFile::exists(l);
        };
        VentanaVolcado ventana;
        ventana.CodigoEmpresa = QStringLiteral("000001");
        EstadoVolcado v(*servicios, ventana);
        v.Carpeta = dir.path();
        v.NombraFicherosTrabajo(dir.path());
        v.Parametros = {tipo, QStringLiteral("0"), QStringLiteral("9"), false, fotos, adjuntos,
                        stock};
        v.Reloj = [] { return kAhora; };
        creaPath.clear();
        const ResultadoRemoto res = RecorreArticulos(v);
        contadores = v.Contadores;
        publicacion = v.Publicacion;
        return res;
    }

    void Prepara() {
        gFotosArticulos = QVector<FotoPendiente>(1);
        gNumFotosArticulos = 0;
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        gNumAdjuntos = 0;
        lotes.clear();
    }

    void TearDown() override {
        if (almacenes_) gAlmacenes = *almacenes_;
        EntornoFase::TearDown();
    }

    QString Uno(const QString& sql) { return TextoValor(QuitaNulo(Tienda(sql))); }

    // Stock read from warehouse 01 only, until the test ends.
    void StockDelAlmacen01() {
        if (!almacenes_) almacenes_ = gAlmacenes;
        gAlmacenes = QStringLiteral("01");
    }

    QStringList creaPath;
    ContadoresId contadores;
    PublicacionArticulos publicacion;  // what the loop left to confirm

  private:
    std::optional<QString> almacenes_;
};

}  // namespace

TEST_P(PasosEnTienda, ProductoNuevoConTextosEtiquetasFotosCategoriasYAdjuntos) {
    const QString f1 = Foto(QStringLiteral("uno.jpg")), f3 = Foto(QStringLiteral("tres.jpg"));
    Articulo(QStringLiteral("010501"),
             QStringLiteral("PALABRASCLAVE, SECTOR, FOTO, FOTO3, FAVORITO, "
                            "FAMALTERNATIVAS, CODGRUPO, CANTMINIMA"),
             QStringLiteral("'rojo, verde ,,azul,rojo', 'red', '") + f1 + "', '" + f3 +
                 QStringLiteral("', True, '0105,03, 01', '502', NULL"));
    ErpEjecuta(
        QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='LLAVE D''ACERO \"A&B\" €', "
                       "DESCRIPCIO2='CORTA L''ACIER & €', NOTAS='LÍNEA 1\r\nLÍNEA 2' WHERE "
                       "CODARTICULO='010501'"));
    for (const char* doc : {"a.pdf", "b.pdf"})
        ErpEjecuta(QStringLiteral("INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, "
                                  "DESCRIPCION) VALUES ('AR', 'W', '010501', '/docs/%1', 'DOC')")
                       .arg(QLatin1String(doc)));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());

    const QString id =
        Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE "
                           "reference='010501'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FILAS(
        FilasTienda(
            QStringLiteral("SELECT price+0,weight+0,minimal_quantity,"
                           "id_manufacturer,id_category_default,supplier_reference,"
                           "active,CAST(date_add AS CHAR) FROM ps_product WHERE id_product=") +
            id),
        QStringList{QStringLiteral("12.5|0.75|1|502|11|ALT-010501|1|2024-05-15 00:00:00")});
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product_shop WHERE id_product=") + id),
              QStringLiteral("1"));
    // Texts reach the shop as the ERP holds them; line breaks become <br>.
    const QString nombre = QStringLiteral("LLAVE D'ACERO \"A&B\" €"),
                  corta = QStringLiteral("CORTA L'ACIER & €");
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_lang,name,link_rewrite,description,"
                                            "description_short FROM ps_product_lang WHERE "
                                            "id_product=") +
                             id + QStringLiteral(" ORDER BY id_lang")),
                 (QStringList{"1|" + nombre + '|' + UrlAmigable(nombre) +
                                  QStringLiteral("|LÍNEA 1<br>LÍNEA 2 |") + corta,
                              "2|" + corta + '|' + UrlAmigable(corta) +
                                  QStringLiteral("|LÍNEA 1<br>LÍNEA 2 |")}));
    // Tags: pieces trimmed, empty ones and repeats skipped, per language.
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT t.id_lang,t.name FROM ps_product_tag pt JOIN "
                                            "ps_tag t ON t.id_tag=pt.id_tag WHERE pt.id_product=") +
                             id + QStringLiteral(" ORDER BY t.id_lang,t.name")),
                 (QStringList{"1|azul", "1|rojo", "1|verde", "2|red"}));
    // Pictures: slots 1 and 3, one cover, the first one written.
    const QString cover0 = GetParam() > 0 ? QString() : QStringLiteral("0");
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image,position,cover FROM ps_image WHERE "
                                            "id_product=") +
                             id + QStringLiteral(" ORDER BY position")),
                 (QStringList{"1|1|1", "2|3|" + cover0}));
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image,cover FROM ps_image_shop ORDER BY "
                                            "id_image")),
                 (QStringList{"1|1", "2|" + cover0}));
    EXPECT_EQ(
        Uno(QStringLiteral("SELECT legend FROM ps_image_lang WHERE id_image=2 AND id_lang=1")),
        nombre);
    ASSERT_EQ(gFotosArticulos.size(), 3);
    EXPECT_EQ(gFotosArticulos.at(2).Origen, f3);
    EXPECT_EQ(gFotosArticulos.at(2).Destino, QStringLiteral("2.jpg"));
    EXPECT_FILAS(creaPath, (QStringList{"1;", "2;"}));
    // Default 0105, favourite home, extra 03; the repeated 0105 once, " 01"
    // (with its blank) names no family.
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_category FROM ps_category_product WHERE "
                                            "id_product=") +
                             id + QStringLiteral(" ORDER BY id_category")),
                 (QStringList{"2", "11", "12"}));
    ASSERT_EQ(gAdjuntos.size(), 3);
    EXPECT_EQ(gAdjuntos.at(1).IdProducto, id.toInt());
    EXPECT_EQ(gAdjuntos.at(2).Ruta, QStringLiteral("/docs/b.pdf"));
}

TEST_P(PasosEnTienda, SinPrimeraFotoLaPortadaEsLaPrimeraEscrita) {
    Articulo(QStringLiteral("010502"), QStringLiteral("FOTO2, FOTO4"),
             "'" + Foto(QStringLiteral("2.jpg")) + "', '" + Foto(QStringLiteral("4.jpg")) + "'");
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QString otra = GetParam() > 0 ? QString() : QStringLiteral("0");
    EXPECT_FILAS(
        FilasTienda(QStringLiteral("SELECT position,cover FROM ps_image ORDER BY position")),
        (QStringList{"2|1", "4|" + otra}));
    EXPECT_EQ(gFotosArticulos.size(), 3);
    EXPECT_FILAS(creaPath, (QStringList{"1;", "2;"}));
}

// A slot picture that is missing, or that is no JPEG, PNG or GIF (BMP and TIF
// are offered by the picture dialog), gets no image row and cannot be the
// cover: an ERROR line names it and the run ends with errors. A path written
// with "\\" is found and uploaded like any other.
TEST_P(PasosEnTienda, UnaFotoQueFaltaONoEsImagenNoTieneFilaNiPortadaYSeNombra) {
    QImage bmp(4, 4, QImage::Format_RGB32);
    bmp.fill(Qt::green);
    const QString rutaBmp = dir.filePath(QStringLiteral("dos.bmp"));
    ASSERT_TRUE(bmp.save(rutaBmp, "BMP"));
    const QString tif = dir.filePath(QStringLiteral("tres.tif"));
    {
        QFile f(tif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("II*\0\x08\0\0\0", 8));
    }
    const QString texto = dir.filePath(QStringLiteral("cuatro.jpg"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no soy una foto");
    }
    const QString falta = dir.filePath(QStringLiteral("no_esta.jpg"));
    const QString buena = Foto(QStringLiteral("cinco.jpg"));
    const QString invertida = QString(buena).replace(QLatin1Char('/'), QLatin1Char('\\'));
    Articulo(QStringLiteral("010503"), QStringLiteral("FOTO, FOTO2, FOTO3, FOTO4, FOTO5, FOTO6"),
             "'" + QStringList{falta, rutaBmp, tif, texto, invertida, buena}.join("', '") + "'");
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QString otra = GetParam() > 0 ? QString() : QStringLiteral("0");
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image,position,cover FROM ps_image ORDER BY "
                                            "position")),
                 (QStringList{"1|5|1", "2|6|" + otra}));
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image_shop WHERE cover=1")),
              QStringLiteral("1"));
    QStringList errores = Log().filter(QStringLiteral("ERROR: LA FOTO "));
    ASSERT_EQ(errores.size(), 4) << errores.join('\n').toStdString();
    for (const QString& nombrada : {falta, rutaBmp, tif, texto})
        EXPECT_EQ(errores.filter(nombrada).size(), 1) << nombrada.toStdString();
    // The picture written with backslashes is found and goes up with the other.
    ASSERT_EQ(gFotosArticulos.size(), 3);
    EXPECT_EQ(gFotosArticulos.at(1).Destino, QStringLiteral("1.jpg"));
    EXPECT_TRUE(QFile::exists(texto::Ruta(gFotosArticulos.at(1).Origen)));
    EXPECT_FILAS(creaPath, (QStringList{"1;", "2;"}));
}

// A photo folder that cannot be reached when the article is updated (missing,
// not mounted) keeps the shop's pictures as they are: an ERROR line names the
// folder and the run ends with errors. A single missing file in a folder that
// is there is a missing picture: the other pictures are written again.
TEST_P(PasosEnTienda, UnaCarpetaDeFotosInaccesibleConservaLasImagenesDeLaTienda) {
    const QString carpeta = dir.filePath(QStringLiteral("fotos"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString f1 = Foto(QStringLiteral("fotos/uno.jpg")),
                  f2 = Foto(QStringLiteral("fotos/dos.jpg"));
    Articulo(QStringLiteral("010501"), QStringLiteral("FOTO, FOTO2"), "'" + f1 + "', '" + f2 + "'");
    Prepara();
    ASSERT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=NULL"));
    const QString otra = GetParam() > 0 ? QString() : QStringLiteral("0");

    // The folder is gone (an unmounted share looks the same).
    const QString fuera = dir.filePath(QStringLiteral("desmontada"));
    ASSERT_TRUE(QDir().rename(carpeta, fuera));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QStringList errores = Log().filter(QStringLiteral("ERROR: "));
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_TRUE(errores.at(0).contains(QStringLiteral("CARPETA DE FOTOS ") + carpeta))
        << errores.at(0).toStdString();
    // The pictures of the folder were not read: the product is not confirmed,
    // so the run that reads the folder again sends its pictures.
    EXPECT_EQ(publicacion.Confirmados(), QList<qint32>());
    EXPECT_EQ(Uno(QStringLiteral("SELECT CAST(date_upd AS CHAR) FROM ps_product")),
              QStringLiteral("1970-01-01 00:00:00"));
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image,position,cover FROM ps_image ORDER "
                                            "BY id_image")),
                 (QStringList{"1|1|1", "2|2|" + otra}));
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image_lang")), QStringLiteral("4"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("imgborra.txt"))));
    EXPECT_EQ(gFotosArticulos.size(), 1);
    // The rest of the article is still brought up to date.
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product")), QStringLiteral("1"));

    // Back in place, one file missing: that picture only.
    ASSERT_TRUE(QDir().rename(fuera, carpeta));
    ASSERT_TRUE(QFile::remove(f1));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_EQ(publicacion.Confirmados(), QList<qint32>{1})
        << "the folder was read: the product's pictures are the ones it holds";
    EXPECT_EQ(Log().filter(QStringLiteral("ERROR: LA FOTO ") + f1).size(), 1);
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image,position,cover FROM ps_image ORDER "
                                            "BY id_image")),
                 QStringList{QStringLiteral("3|2|1")});
}

// A new product whose photo folder cannot be read (an unmounted share) is
// published without pictures, as an updated one keeps its own: an ERROR line
// names the folder, and the product stays unconfirmed, so the run that reads
// the folder sends its pictures.
TEST_P(PasosEnTienda, UnArticuloNuevoConLaCarpetaDeFotosIlegibleQuedaSinConfirmar) {
    const QString carpeta = dir.filePath(QStringLiteral("desmontada"));
    const QString f1 = carpeta + QStringLiteral("/uno.jpg"),
                  f2 = carpeta + QStringLiteral("/dos.jpg");
    Articulo(QStringLiteral("010701"), QStringLiteral("FOTO, FOTO2"), "'" + f1 + "', '" + f2 + "'");
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QStringList errores = Log().filter(QStringLiteral("ERROR"));
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_EQ(errores[0], QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") + carpeta +
                              QStringLiteral(" DEL ARTÍCULO 010701. SE PUBLICA SIN IMÁGENES HASTA "
                                             "QUE SE PUEDA LEER"));
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product")), QStringLiteral("1"));
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image")), QStringLiteral("0"));
    EXPECT_EQ(gFotosArticulos.size(), 1);
    EXPECT_EQ(publicacion.Confirmados(), QList<qint32>());

    // The share is back: the next run sends the pictures.
    ASSERT_TRUE(QDir().mkpath(carpeta));
    Foto(QStringLiteral("desmontada/uno.jpg"));
    Foto(QStringLiteral("desmontada/dos.jpg"));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image")), QStringLiteral("2"));
    EXPECT_EQ(publicacion.Confirmados().size(), 1);
}

// An unmounted share leaves its mount point as an empty folder. A folder the
// ERP names pictures in that holds nothing at all is one that cannot be read:
// a new product is published without pictures and stays unconfirmed, and an
// updated one keeps the shop's pictures, each with an ERROR line naming the
// folder. A folder that holds other files but not the one named is read: the
// picture is missing, and the product's pictures are the folder's.
TEST_P(PasosEnTienda, UnaCarpetaDeFotosVaciaEsUnaCarpetaQueNoSePuedeLeer) {
    const QString carpeta = dir.filePath(QStringLiteral("montaje"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    const QString f1 = carpeta + QStringLiteral("/uno.jpg"),
                  f2 = carpeta + QStringLiteral("/dos.jpg");
    Articulo(QStringLiteral("010801"), QStringLiteral("FOTO, FOTO2"), "'" + f1 + "', '" + f2 + "'");
    const QString imagenes = QStringLiteral("SELECT id_image FROM ps_image ORDER BY 1");
    struct Paso {
        const char* porque;
        QStringList ficheros;  // what the folder holds for this run
        ResultadoRemoto resultado;
        QStringList errores;
        QStringList imagenes;  // the product's image ids after the run
        bool confirmado;
    };
    const QString noSeLee = QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") +
                            carpeta + QStringLiteral(" DEL ARTÍCULO 010801. ");
    const std::vector<Paso> pasos = {
        {"new, the folder empty: published without pictures, unconfirmed",
         {},
         ResultadoRemoto::ConErrores,
         {noSeLee + QStringLiteral("SE PUBLICA SIN IMÁGENES HASTA QUE SE PUEDA LEER")},
         {},
         false},
        {"the share is back: its pictures are sent",
         {QStringLiteral("uno.jpg"), QStringLiteral("dos.jpg")},
         ResultadoRemoto::Ejecutado,
         {},
         {"1", "2"},
         true},
        {"updated, the folder empty again: the shop's pictures stay",
         {},
         ResultadoRemoto::ConErrores,
         {noSeLee + QStringLiteral("SE CONSERVAN SUS IMÁGENES")},
         {"1", "2"},
         false},
        {"updated, the folder holds another file: both pictures are missing",
         {QStringLiteral("otra.jpg")},
         ResultadoRemoto::ConErrores,
         {QStringLiteral("ERROR: LA FOTO ") + f1 +
              QStringLiteral(" DEL ARTÍCULO 010801 NO EXISTE. NO SE PUBLICA"),
          QStringLiteral("ERROR: LA FOTO ") + f2 +
              QStringLiteral(" DEL ARTÍCULO 010801 NO EXISTE. NO SE PUBLICA")},
         {},
         true},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.porque);
        for (const QString& f : QDir(carpeta).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(carpeta + QLatin1Char('/') + f));
        for (const QString& f : p.ficheros) Foto(QStringLiteral("montaje/") + f);
        QFile::remove(registro.RutaLog);
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=NULL"));
        Prepara();
        EXPECT_EQ(Recorre(QStringLiteral("T")), p.resultado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        EXPECT_FILAS(Log().filter(QStringLiteral("ERROR")), p.errores);
        EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product")), QStringLiteral("1"));
        EXPECT_FILAS(FilasTienda(imagenes), p.imagenes);
        EXPECT_EQ(publicacion.Confirmados().size(), p.confirmado ? 1 : 0);
    }
}

// A picture is decided on the whole file before its row is written: a JPEG
// cut after a sound header (a file still being copied into the folder) and a
// PNG cut in half get no image row and no cover, and an ERROR line names the
// article and the ERP path, as a missing picture does. The next whole picture
// is the cover.
TEST_P(PasosEnTienda, UnaFotoCortadaNoTieneFilaNiPortadaYSeNombra) {
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    struct Cortada {
        const char* nombre;
        const char* formato;
    };
    QStringList cortadas;
    for (const Cortada& c : {Cortada{"cortada.jpg", "JPG"}, Cortada{"cortada.png", "PNG"}}) {
        QByteArray datos;
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&b, c.formato));
        const QString ruta = dir.filePath(QLatin1String(c.nombre));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos.left(datos.size() / 2));
        f.close();
        ASSERT_NE(ClaseDeImagen(ruta), ClaseImagen::NoEsImagen) << "the header still decodes";
        cortadas << ruta;
    }
    const QString buena = Foto(QStringLiteral("entera.jpg"));
    Articulo(QStringLiteral("010504"), QStringLiteral("FOTO, FOTO2, FOTO3"),
             "'" + QStringList{cortadas[0], cortadas[1], buena}.join("', '") + "'");
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image,position,cover FROM ps_image")),
                 QStringList{QStringLiteral("1|3|1")});
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image_shop WHERE cover=1")),
              QStringLiteral("1"));
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image_lang")), QStringLiteral("2"));
    const QStringList errores = Log().filter(QStringLiteral("ERROR: LA FOTO "));
    ASSERT_EQ(errores.size(), 2) << errores.join('\n').toStdString();
    for (const QString& ruta : cortadas)
        EXPECT_EQ(errores.filter(ruta + QStringLiteral(" DEL ARTÍCULO 010504")).size(), 1)
            << ruta.toStdString();
    ASSERT_EQ(gFotosArticulos.size(), 2);
    EXPECT_EQ(gFotosArticulos.at(1).Origen, buena);
    EXPECT_FILAS(creaPath, QStringList{QStringLiteral("1;")});
    // Unlike a missing picture, one still being copied is there tomorrow:
    // the product stays unconfirmed and the next run sends it whole.
    EXPECT_EQ(publicacion.Confirmados(), QList<qint32>());

    for (const QString& ruta : cortadas) {
        QFile::remove(ruta);
        ASSERT_TRUE(img.save(ruta, ruta.endsWith(QStringLiteral(".png")) ? "PNG" : "JPG"));
    }
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QString otra = GetParam() > 0 ? QString() : QStringLiteral("0");
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT position,cover FROM ps_image ORDER BY "
                                            "position")),
                 (QStringList{"1|1", "2|" + otra, "3|" + otra}));
    EXPECT_EQ(publicacion.Confirmados().size(), 1);
}

// A picture is judged as the decoders read it. One they read (a GIF without
// its trailer byte, a PNG whose comment chunk has a bad checksum, a JPEG with
// a stray byte between two segments) is published and its product
// confirmed. One that begins as a picture and ends early (a GIF cut in its
// image data, a camera JPEG cut inside its metadata) is cut, never "not an
// image": no row, an ERROR line saying so, the product unconfirmed so that the
// run that finds it whole sends it.
TEST_P(PasosEnTienda, CadaFotoSeJuzgaComoLaLeenLosDecodificadores) {
    const QByteArray exif = QByteArray("\xFF\xE1\xEA\x60", 4) + QByteArray(59998, 'e');
    QByteArray pngComentario = PngEntero();
    pngComentario.insert(33, QByteArray("\x00\x00\x00\x03tEXtabc\x00\x00\x00\x00", 15));
    const QByteArray animada = gif::Pantalla(20, 20, 2) + gif::Bucle() + gif::Control() +
                               gif::Imagen(0, 0, 20, 20) + gif::Control() +
                               gif::Imagen(0, 0, 20, 20);
    struct Caso {
        const char* porque;
        const char* cod;
        const char* fichero;
        QByteArray bytes;
        const char* error;  // the ERROR line's end; none for a published picture
    };
    const std::vector<Caso> casos = {
        {"a GIF without its trailer byte", "010601", "sin_final.gif", GifMinimo().chopped(1),
         nullptr},
        {"a PNG whose ancillary chunk has a bad checksum", "010602", "comentario.png",
         pngComentario, nullptr},
        {"a JPEG with a stray byte between two segments: GD warns of it", "010603", "suelto.jpg",
         QByteArray(JpegEntero()).insert(20, '\x0A'),
         " NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE PUBLICA"},
        {"an animated GIF whose second frame is cut: GD reads the first alone", "010607",
         "animada.gif", animada.chopped(7), nullptr},
        {"a GIF whose image is larger than its screen: GD refuses it for good, the product is "
         "not sent again",
         "010608", "grande.gif", gif::Pantalla(4, 4, 2) + gif::Imagen(0, 0, 8, 8) + ';',
         " NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE PUBLICA"},
        {"a GIF cut in its image data", "010604", "cortada.gif", GifMinimo().left(30),
         " ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA). NO SE PUBLICA"},
        {"a camera JPEG cut inside its metadata", "010605", "camara.jpg",
         JpegEntero().left(20) + exif.left(30000),
         " ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA). NO SE PUBLICA"},
        {"text named as a picture", "010606", "texto.jpg", "<?php echo 1;",
         " NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE PUBLICA"},
    };
    QMap<QString, QString> rutas;
    for (const Caso& c : casos) {
        const QString ruta = dir.filePath(QLatin1String(c.fichero));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        rutas[QLatin1String(c.cod)] = ruta;
        Articulo(QLatin1String(c.cod), QStringLiteral("FOTO"), "'" + ruta + "'");
    }
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QStringList errores = Log().filter(QStringLiteral("ERROR"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString cod = QLatin1String(c.cod);
        const qint32 id =
            Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='%1'").arg(cod))
                .toInt();
        ASSERT_GT(id, 0);
        EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image WHERE id_product=%1").arg(id)),
                  c.error ? QStringLiteral("0") : QStringLiteral("1"));
        const QStringList suyos = errores.filter(QStringLiteral(" DEL ARTÍCULO ") + cod);
        if (!c.error) {
            EXPECT_EQ(suyos, QStringList());
        } else {
            ASSERT_EQ(suyos.size(), 1) << errores.join('\n').toStdString();
            EXPECT_EQ(suyos[0], QStringLiteral("ERROR: LA FOTO ") + rutas[cod] +
                                    QStringLiteral(" DEL ARTÍCULO ") + cod +
                                    QString::fromUtf8(c.error));
        }
        // Only a cut picture is sent again: it will be whole tomorrow.
        const bool cortada = c.error && QByteArray(c.error).contains("INCOMPLETA");
        EXPECT_EQ(publicacion.Confirmados().contains(id), !cortada);
    }
}

// Each new article's pictures are its own: a picture of the first article
// that fails leaves the second confirmed, and one of the second the first.
// An updated product keeps the unconfirmed date until the confirmation.
TEST_P(PasosEnTienda, CadaArticuloNuevoTieneSusPropiasFotosYQuedaSinConfirmarHastaElFinal) {
    const QString f1 = Foto(QStringLiteral("a.jpg")), f2 = Foto(QStringLiteral("b.jpg")),
                  f3 = Foto(QStringLiteral("c.jpg"));
    Articulo(QStringLiteral("010510"), QStringLiteral("FOTO"), "'" + f1 + "'");
    Articulo(QStringLiteral("010511"), QStringLiteral("FOTO, FOTO2"), "'" + f2 + "', '" + f3 + "'");
    Prepara();
    ASSERT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const qint32 primero =
        Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='010510'")).toInt();
    const qint32 segundo =
        Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='010511'")).toInt();
    ASSERT_EQ(gFotosArticulos.size(), 4);
    struct Caso {
        const char* porque;
        qsizetype falla;  // index in the article picture list
        QList<qint32> confirmados;
    };
    for (const Caso& c : {Caso{"the first article's only picture", 1, {segundo}},
                          Caso{"the second article's first picture", 2, {primero}},
                          Caso{"the second article's last picture", 3, {primero}}}) {
        SCOPED_TRACE(c.porque);
        PublicacionArticulos p = publicacion;
        p.FallaFoto(c.falla);
        EXPECT_EQ(p.Confirmados(), c.confirmados);
    }
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT CAST(date_upd AS CHAR) FROM ps_product_shop")),
              (QStringList{"1970-01-01 00:00:00", "1970-01-01 00:00:00"}));

    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='OTRO', FECHAMODIFICACION=NULL"));
    gConexionTienda->Execute(
        QStringLiteral("UPDATE ps_product SET date_upd='2024-05-01 00:00:00'"));
    gConexionTienda->Execute(
        QStringLiteral("UPDATE ps_product_shop SET date_upd='2024-05-01 00:00:00'"));
    Prepara();
    ASSERT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    for (const char* tabla : {"ps_product", "ps_product_shop"})
        EXPECT_EQ(
            FilasTienda(
                QStringLiteral("SELECT CAST(date_upd AS CHAR) FROM %1").arg(QLatin1String(tabla))),
            (QStringList{"1970-01-01 00:00:00", "1970-01-01 00:00:00"}))
            << tabla << ": an updated product is unconfirmed until the run's last phase";
    EXPECT_EQ(publicacion.Confirmados(), (QList<qint32>{primero, segundo}));
}

// A batch the shop ran with a statement undone leaves its articles
// unconfirmed: the next run sends them again whole.
TEST_P(PasosEnTienda, UnLoteConUnaSentenciaDeshechaDejaSusArticulosSinConfirmar) {
    Articulo(QStringLiteral("010520"));
    Articulo(QStringLiteral("010521"));
    Prepara();
    remoto.ejecuta = [this](const QString& f, const QString& p) {
        const ResultadoRemoto r = EjecutaEnTienda(f, p);
        return r == ResultadoRemoto::Ejecutado ? ResultadoRemoto::ConErrores : r;
    };
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    EXPECT_EQ(publicacion.Confirmados(), QList<qint32>());
    EXPECT_EQ(publicacion.Sentencias(), QStringList());
}

TEST_P(PasosEnTienda, LaDecimaFotoEsImagenDelProductoYPortadaSiEsLaUnica) {
    const QString otra = GetParam() > 0 ? QString() : QStringLiteral("0");
    const struct {
        const char* porque;
        QString columnas, valores;
        QStringList imagenes;  // position|cover, in position order
    } casos[] = {
        {"the tenth alone is the cover",
         QStringLiteral("FOTO10"),
         "'" + Foto(QStringLiteral("10.jpg")) + "'",
         {QStringLiteral("10|1")}},
        {"after the first it is one more picture",
         QStringLiteral("FOTO, FOTO10"),
         "'" + Foto(QStringLiteral("1.jpg")) + "', '" + Foto(QStringLiteral("10.jpg")) + "'",
         {QStringLiteral("1|1"), "10|" + otra}},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString codigo = QStringLiteral("01051%1").arg(++n);
        ErpEjecuta(QStringLiteral("DELETE FROM M_ARTIC"));
        Articulo(codigo, c.columnas, c.valores);
        Prepara();
        Recorre(QStringLiteral("T"));
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        const QString id = Uno(
            QStringLiteral("SELECT id_product FROM ps_product WHERE reference='") + codigo + "'");
        ASSERT_FALSE(id.isEmpty());
        EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT position,cover FROM ps_image WHERE "
                                                "id_product=") +
                                 id + QStringLiteral(" ORDER BY position")),
                     c.imagenes);
        EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image_shop s JOIN ps_image i ON "
                                     "i.id_image=s.id_image WHERE s.cover=1 AND i.id_product=") +
                      id),
                  QStringLiteral("1"))
            << "one cover in the shop's table";
    }
}

// An article's lines that do not reach the batch file are a failed write,
// also when no day's log is written (no HISTORICOWEB folder) to fail beside
// them: the remote side then sends nothing more (EscrituraFallidaRemota) and
// the run ends as not done.
TEST_P(PasosEnTienda, LasLineasQueNoLleganAlLoteSonUnFalloAunqueNoHayaRegistro) {
    struct Olvida {
        ~Olvida() { OlvidaFalloEscritura(); }
    } olvida;
    registro.RutaLog = dir.filePath(QStringLiteral("HISTORICOWEB/log.txt"));
    ASSERT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("HISTORICOWEB"))));
    // The loop starts the batch file afresh, and the process may run as root:
    // a folder that cannot be removed, in the batch file's place, takes no
    // line, as a full disk does.
    const QString lote = dir.filePath(QStringLiteral("sentencias.sql"));
    ASSERT_TRUE(QDir().mkpath(lote + QStringLiteral("/dentro")));
    Articulo(QStringLiteral("010501"));
    Prepara();
    Recorre(QStringLiteral("T"));
    ASSERT_TRUE(PrimerFalloEscritura().has_value());
    EXPECT_EQ(PrimerFalloEscritura()->ruta, lote);
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product")), QStringLiteral("0"));
}

TEST_P(PasosEnTienda, UnNumeroQueNoLoEsDejaFueraElArticuloEntero) {
    struct Caso {
        const char* porque;
        QString columna, valor, campo;
        QString motivo;  // how the line goes on after the field; empty: not a number
    };
    const std::vector<Caso> casos = {
        {"tax code as text", "CODIVA", "'21%'", "CODIVA", ""},
        {"price with a decimal comma", "PVP1", "'12,50'", "PVP1", ""},
        {"weight with a unit", "KILOS", "'2 kg'", "PS_PESO", ""},
        {"price missing", "PVP1", "NULL", "PVP1", ""},
        {"brand code that is no number", "CODGRUPO", "'A1'", "CODGRUPO", ""},
        // The shop would store the column's largest value, or sell below nothing.
        {"price past the shop's 14 whole digits", "PVP1", "1e308", "PVP1",
         "NO CABE EN LA TIENDA ('"},
        {"negative price", "PVP1", "-5", "PVP1", "NO PUEDE SER NEGATIVO ('-"},
        {"minimal quantity past its column", "CANTMINIMA", "5000000000", "PS_CANTMINIMA",
         "NO CABE EN LA TIENDA ('"},
    };
    const QString foto = Foto(QStringLiteral("f.jpg"));
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString malo = QStringLiteral("0105M%1").arg(++n), bueno = malo + 'B';
        ErpEjecuta(QStringLiteral("DELETE FROM M_ARTIC"));
        ErpEjecuta(QStringLiteral("DELETE FROM GESTION_DOC"));
        Articulo(malo, QStringLiteral("FOTO"), "'" + foto + "'");
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET %1=%2").arg(c.columna, c.valor));
        Articulo(bueno);
        ErpEjecuta(QStringLiteral("INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA) VALUES "
                                  "('AR', 'W', '%1', '/docs/x.pdf')")
                       .arg(malo));
        Prepara();
        const qint32 antes =
            Uno(QStringLiteral("SELECT IFNULL(MAX(id_product),0) FROM ps_product")).toInt();
        EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
        EXPECT_EQ(ErroresDeLotes(), QStringList());
        const QString linea =
            QStringLiteral("ERROR: EL ARTÍCULO ") + malo +
            QStringLiteral(" NO SE HA SINCRONIZADO: EL CAMPO ") + c.campo + QLatin1Char(' ') +
            (c.motivo.isEmpty()
                 ? QStringLiteral("NO ES UN NÚMERO ('") +
                       QString(c.valor).remove('\'').replace("NULL", "") + QStringLiteral("')")
                 : c.motivo);
        const QStringList log = Log();
        EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(),
                                [&](const QString& l) { return l.startsWith(linea); }))
            << linea.toStdString() << "\n"
            << log.join('\n').toStdString();
        EXPECT_EQ(
            Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product WHERE reference='") + malo + "'"),
            QStringLiteral("0"));
        // The next article takes the id the refused one did not use.
        EXPECT_EQ(Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='") +
                      bueno + "'"),
                  QString::number(antes + 1));
        EXPECT_EQ(gFotosArticulos.size(), 1);
        EXPECT_EQ(gAdjuntos.size(), 1);
        EXPECT_FILAS(creaPath, QStringList());
    }
}

// The shop's weight column is signed: a negative weight goes as read, with a
// warning naming the article, and the article is published.
TEST_P(PasosEnTienda, UnPesoNegativoSeEnviaTalCualConUnAviso) {
    Articulo(QStringLiteral("0105P1"));
    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET KILOS=-0.5"));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_EQ(Uno(QStringLiteral("SELECT weight FROM ps_product WHERE reference='0105P1'")),
              QStringLiteral("-0.5"));
    EXPECT_TRUE(
        Log().contains(QStringLiteral("AVISO: EL ARTÍCULO 0105P1: EL CAMPO PS_PESO ES "
                                      "NEGATIVO ('-0.5'); se envía a la tienda tal cual")))
        << Log().join('\n').toStdString();
}

// Each article's statements reach the batch followed by its end line, so the
// shop applies each one whole; a refused article leaves neither statements
// nor an end line. The end lines are no statements to the program's count.
TEST_P(PasosEnTienda, CadaArticuloDelLoteAcabaEnSuLineaDeFin) {
    Articulo(QStringLiteral("010501"));
    Articulo(QStringLiteral("0105M1"));
    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET CODIVA='21%' WHERE CODARTICULO='0105M1'"));
    Articulo(QStringLiteral("010503"));
    QByteArrayList ficheros;
    remoto.ejecuta = [this, &ficheros](const QString& f, const QString& p) {
        QFile lote(f);
        ficheros << (lote.open(QIODevice::ReadOnly) ? lote.readAll() : QByteArray());
        return EjecutaEnTienda(f, p);
    };
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    EXPECT_EQ(ErroresDeLotes(), QStringList());
    ASSERT_EQ(ficheros.size(), 1);
    const QByteArray lote = ficheros.first(), fin = LineaFinArticulo();
    ASSERT_TRUE(lote.endsWith(fin));
    QByteArrayList articulos;
    for (qsizetype desde = 0, i; (i = lote.indexOf(fin, desde)) >= 0; desde = i + fin.size())
        articulos << lote.mid(desde, i - desde);
    ASSERT_EQ(articulos.size(), 2);
    EXPECT_TRUE(articulos[0].contains("'010501'") && !articulos[0].contains("010503"));
    EXPECT_TRUE(articulos[1].contains("'010503'") && !articulos[1].contains("010501"));
    EXPECT_FALSE(lote.contains("0105M1"));
    EXPECT_EQ(CuentaSentencias(lote), lotes.back().sentencias.size());
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product")), QStringLiteral("2"));
}

// The pictures an update replaces are deleted from the shop only when its
// batch ran: a lost batch leaves the shop's rows naming them, so their files
// stay, and the next run that reaches the shop replaces and lists them.
TEST_P(PasosEnTienda, LasFotosQueReemplazaUnLotePerdidoNoSeBorran) {
    const QString f1 = Foto(QStringLiteral("uno.jpg"));
    Articulo(QStringLiteral("010501"), QStringLiteral("FOTO"), "'" + f1 + "'");
    Prepara();
    Recorre(QStringLiteral("T"));
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='NUEVO', FECHAMODIFICACION=NULL"));
    const QString imgborra = dir.filePath(QStringLiteral("imgborra.txt"));

    Prepara();
    const auto ejecuta = remoto.ejecuta;
    remoto.ejecuta = [](const QString&, const QString&) { return ResultadoRemoto::NoEjecutado; };
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::NoEjecutado);
    remoto.ejecuta = ejecuta;
    EXPECT_EQ(Lineas(imgborra), QStringList());
    EXPECT_EQ(creaPath, QStringList());
    EXPECT_EQ(Uno(QStringLiteral("SELECT GROUP_CONCAT(id_image) FROM ps_image")),
              QStringLiteral("1"));

    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_FILAS(Lineas(imgborra),
                 (QStringList{"img/p/1.jpg;", "img/p/1/1-*.jpg;", "img/p/1/1.jpg;"}));
    // The lost run's ids were never the shop's: the next one starts from its own.
    EXPECT_EQ(Uno(QStringLiteral("SELECT GROUP_CONCAT(id_image) FROM ps_image")),
              QStringLiteral("2"));
}

TEST_P(PasosEnTienda, LaActualizacionReescribeTextosFotosYCategoriasYRespetaLaTienda) {
    const QString f1 = Foto(QStringLiteral("uno.jpg"));
    Articulo(QStringLiteral("010501"), QStringLiteral("FOTO, FOTO2, PALABRASCLAVE"),
             "'" + f1 + "', '" + f1 + "', 'rojo,verde'");
    Prepara();
    Recorre(QStringLiteral("T"));
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QString id = Uno(QStringLiteral("SELECT id_product FROM ps_product"));
    // What a shop user did by hand: deactivated it, linked a category.
    gConexionTienda->Execute(
        QStringLiteral("UPDATE ps_product SET active=0, date_add="
                       "'2001-02-03 00:00:00'"));
    gConexionTienda->Execute(QStringLiteral("INSERT INTO ps_category_product (id_category,"
                                            "id_product,position) VALUES (12,") +
                             id + ",0)");
    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='NUEVO NOMBRE', PVP1=20, "
                              "FOTO2=NULL, FOTO3='") +
               f1 + QStringLiteral("', PALABRASCLAVE='verde', FECHAMODIFICACION=NULL"));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());

    EXPECT_FILAS(FilasTienda(QStringLiteral(
                     "SELECT active,CAST(date_add AS CHAR),price+0,reference FROM ps_product")),
                 QStringList{QStringLiteral("0|2001-02-03 00:00:00|20|010501")});
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT name,description FROM ps_product_lang WHERE "
                                            "id_lang=1")),
                 QStringList{QStringLiteral("NUEVO NOMBRE|NOTAS 010501")});
    // Old images 1 and 2 gone and listed; new ones 3 (slot 1) and 4 (slot 3).
    EXPECT_FILAS(
        FilasTienda(QStringLiteral("SELECT id_image,position,cover FROM ps_image ORDER BY "
                                   "id_image")),
        (QStringList{"3|1|1", "4|3|" + (GetParam() > 0 ? QString() : QStringLiteral("0"))}));
    EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_image_lang WHERE id_image<3")),
              QStringLiteral("0"));
    QStringList borrado = Lineas(dir.filePath(QStringLiteral("imgborra.txt")));
    // The look-up gives the images in the shop's order; each keeps its three lines.
    if (borrado.value(0) == QLatin1String("img/p/2.jpg;"))
        borrado = borrado.mid(3) + borrado.mid(0, 3);
    EXPECT_FILAS(borrado, (QStringList{"img/p/1.jpg;", "img/p/1/1-*.jpg;", "img/p/1/1.jpg;",
                                       "img/p/2.jpg;", "img/p/2/2-*.jpg;", "img/p/2/2.jpg;"}));
    EXPECT_FILAS(creaPath, (QStringList{"3;", "4;"}));
    EXPECT_EQ(contadores.UltimoIdImagen, 4);
    // The hand-made link is gone; the default comes back. Tags follow the ERP.
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_category FROM ps_category_product")),
                 QStringList{QStringLiteral("11")});
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT t.name FROM ps_product_tag pt JOIN ps_tag t ON "
                                            "t.id_tag=pt.id_tag")),
                 QStringList{QStringLiteral("verde")});
}

// The folder of an option value's picture counts as well: the product's
// pictures and their links to its combinations stay.
TEST_P(PasosEnTienda, UnaCarpetaDeFotosDeValoresInaccesibleConservaLasImagenes) {
    const QString valores = dir.filePath(QStringLiteral("valores"));
    ASSERT_TRUE(QDir().mkpath(valores));
    const QString f1 = Foto(QStringLiteral("uno.jpg")),
                  rojo = Foto(QStringLiteral("valores/rojo.jpg"));
    ErpEjecuta(QStringLiteral(
        "INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA,DESCRIPCION) VALUES ('COL','Color')"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO M_OPCIONALES (CODCATEGORIA,CODOPCIONAL) VALUES ('COL','R')"));
    ErpEjecuta(QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO,ID,CODCATEGORIA,VALOR,"
                              "SECUENCIA,INC_PVP,PESO,FOTO) VALUES ('010501',1,'COL','R',1,0,0,'") +
               rojo + "')");
    Articulo(QStringLiteral("010501"), QStringLiteral("FOTO"), "'" + f1 + "'");
    Prepara();
    ASSERT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QString imagenes =
        QStringLiteral("SELECT id_image,position,cover FROM ps_image ORDER BY 1");
    const QString enlaces = QStringLiteral("SELECT id_image FROM ps_product_attribute_image");
    const QStringList antes = FilasTienda(imagenes);
    ASSERT_EQ(antes.size(), 2);
    ASSERT_EQ(FilasTienda(enlaces), QStringList{"2"});

    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=NULL"));
    ASSERT_TRUE(QDir().rename(valores, dir.filePath(QStringLiteral("desmontada"))));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::ConErrores);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_EQ(Log()
                  .filter(QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") + valores)
                  .size(),
              1);
    EXPECT_FILAS(FilasTienda(imagenes), antes);
    EXPECT_FILAS(FilasTienda(enlaces), QStringList{"2"});
    EXPECT_EQ(gFotosArticulos.size(), 1);
}

TEST_P(PasosEnTienda, SinFotosEnElVolcadoLaActualizacionNoTocaLasImagenes) {
    const QString f1 = Foto(QStringLiteral("uno.jpg"));
    Articulo(QStringLiteral("010501"), QStringLiteral("FOTO"), "'" + f1 + "'");
    Prepara();
    Recorre(QStringLiteral("T"));
    Prepara();
    Recorre(QStringLiteral("A"), false);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT id_image FROM ps_image")), QStringList{"1"});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("imgborra.txt"))));
    EXPECT_FILAS(creaPath, QStringList());
    EXPECT_EQ(gFotosArticulos.size(), 1);
}

TEST_P(PasosEnTienda, ElVolcadoDeStockSoloEscribeStockDeLosProductosQueYaEstan) {
    Articulo(QStringLiteral("010501"));
    Prepara();
    Recorre(QStringLiteral("T"));
    ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='CAMBIADO', FECHAMODIFICACION=NULL"));
    Prepara();
    Recorre(QStringLiteral("S"));
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    EXPECT_TRUE(Log().contains(QStringLiteral("Actualizando STOCK articulo 010501 / ALT-010501")));
    EXPECT_EQ(Uno(QStringLiteral("SELECT name FROM ps_product_lang WHERE id_lang=1")),
              QStringLiteral("ARTICULO 010501"));
    for (const auto& l : lotes)
        for (const QString& s : l.sentencias)
            EXPECT_TRUE(s.contains(QStringLiteral("stock_available"))) << s.toStdString();
}

// Tags that the shop's collation takes for one ("Café", "cafe", "CAFÉ") are
// linked once, each link with its tag's language; a document the ERP lists
// twice for one article is linked to it once. The shop refuses nothing.
TEST_P(PasosEnTienda, EtiquetasYDocumentosRepetidosComoLosVeLaTiendaSeEnlazanUnaVez) {
    const QString ruta = dir.filePath(QStringLiteral("ficha.pdf"));
    QFile doc(ruta);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("%PDF");
    doc.close();
    Articulo(QStringLiteral("010501"), QStringLiteral("PALABRASCLAVE, SECTOR"),
             QStringLiteral("'Café, cafe,CAFÉ , té,Te', 'Té'"));
    for (int i = 0; i < 2; ++i)
        ErpEjecuta(QStringLiteral("INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, "
                                  "DESCRIPCION) VALUES ('AR', 'W', '010501', '%1', 'Ficha')")
                       .arg(ruta));
    for (const QString& tipo : {QStringLiteral("T"), QStringLiteral("A")}) {
        SCOPED_TRACE(tipo.toStdString());
        Prepara();
        EXPECT_EQ(Recorre(tipo), ResultadoRemoto::Ejecutado);
        VentanaVolcado ventana;
        ventana.CodigoEmpresa = QStringLiteral("000001");
        EstadoVolcado v(*servicios, ventana);
        v.RutaSentencias = dir.filePath(QStringLiteral("sentencias.sql"));
        EXPECT_EQ(SubeAdjuntos(v), ResultadoRemoto::Ejecutado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        const QString id = Uno(QStringLiteral("SELECT id_product FROM ps_product"));
        // The older schema has no language in the link: the tag's own is shown.
        const QString idioma =
            GetParam() > 0 ? QStringLiteral("pt.id_lang") : QStringLiteral("t.id_lang");
        EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT ") + idioma +
                                 QStringLiteral(",t.id_lang,t.name FROM ps_product_tag pt JOIN "
                                                "ps_tag t ON t.id_tag=pt.id_tag WHERE "
                                                "pt.id_product=") +
                                 id + QStringLiteral(" ORDER BY t.id_lang,t.name")),
                     (QStringList{"1|1|Café", "1|1|té", "2|2|Té"}));
        EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product_attachment WHERE "
                                     "id_product=") +
                      id),
                  QStringLiteral("1"));
    }
}

TEST_P(PasosEnTienda, UnDocumentoCompartidoSeRegistraUnaVezConElNombreQueSubio) {
    struct Caso {
        const char* porque;
        QString nombre;
    };
    const std::vector<Caso> casos = {
        {"a short name", "manual.pdf"},
        {"a name past the shop's 40-character column",
         "manual de instrucciones del taladro percutor modelo 2024.pdf"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        ErpEjecuta(QStringLiteral("DELETE FROM GESTION_DOC"));
        ErpEjecuta(QStringLiteral("DELETE FROM M_ARTIC"));
        const QString ruta = dir.filePath(c.nombre);
        QFile doc(ruta);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("%PDF");
        doc.close();
        for (const QString& cod : {QStringLiteral("0105D%1A"), QStringLiteral("0105D%1B")}) {
            Articulo(cod.arg(n));
            ErpEjecuta(QStringLiteral("INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE, RUTA, "
                                      "DESCRIPCION) VALUES ('AR', 'W', '%1', '%2', 'Manual')")
                           .arg(cod.arg(n), ruta));
        }
        ++n;
        Prepara();
        Recorre(QStringLiteral("T"));
        VentanaVolcado ventana;
        ventana.CodigoEmpresa = QStringLiteral("000001");
        EstadoVolcado v(*servicios, ventana);
        v.RutaSentencias = dir.filePath(QStringLiteral("sentencias.sql"));
        remoto.pasos.clear();
        EXPECT_EQ(SubeAdjuntos(v), ResultadoRemoto::Ejecutado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());

        const QStringList filas = FilasTienda(
            QStringLiteral("SELECT id_attachment,file,file_name FROM ps_attachment WHERE mime=") +
            LiteralMySQL(ruta));
        ASSERT_EQ(filas.size(), 1) << filas.join('\n').toStdString();
        const QStringList campos = filas.first().split('|');
        // Stored under the SHA-1 of its path, downloaded under its own name.
        EXPECT_EQ(campos.at(1),
                  QString::fromLatin1(
                      QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Sha1).toHex()));
        EXPECT_EQ(campos.at(2), c.nombre);
        EXPECT_TRUE(remoto.pasos.contains(QStringLiteral("Subir ") + campos.at(1) + " -> " +
                                          gCarpetaTienda + "download/"))
            << remoto.pasos.join('\n').toStdString();
        EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product_attachment WHERE "
                                     "id_attachment=") +
                      campos.at(0)),
                  QStringLiteral("2"));
        EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_attachment_lang WHERE "
                                     "id_attachment=") +
                      campos.at(0)),
                  QStringLiteral("2"));
    }
}

// The loop keeps each code prefix's default category: articles whose codes
// begin alike share it, the others still get their own deepest published
// family, and a shop category that a family lacks is still the root.
TEST_P(PasosEnTienda, LasCategoriasPorDefectoDeMuchosArticulosSonLasDeSuFamilia) {
    ErpEjecuta(QStringLiteral(
        "INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('0106', 'OCULTA', "
        "'1', 'N')"));
    ErpEjecuta(QStringLiteral(
        "INSERT INTO M_FAMILIA (CLAVE, DESCRIPCION, NIVEL, ACTIVOWEB) VALUES ('04', 'SIN "
        "CATEGORIA', '0', 'S')"));
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"010501", "11"},  // deepest family 0105
        {"010502", "11"},  // same prefix, from the kept look-up
        {"0105", "11"},    // the family code itself
        {"010601", "10"},  // 0106 is not published: 01
        {"010602", "10"},  // same, kept
        {"01", "10"},      // shorter than the longest family code
        {"0401", "1"},     // family without shop category: the root
        {"99", "1"},       // no family at all
    };
    for (const auto& [cod, categoria] : casos) Articulo(QLatin1String(cod));
    Prepara();
    Recorre(QStringLiteral("T"), false, false, false);
    for (const auto& [cod, categoria] : casos) {
        SCOPED_TRACE(cod);
        EXPECT_EQ(Uno(QStringLiteral("SELECT id_category_default FROM ps_product WHERE "
                                     "reference='%1'")
                          .arg(QLatin1String(cod))),
                  QLatin1String(categoria));
        EXPECT_EQ(Uno(QStringLiteral("SELECT GROUP_CONCAT(cp.id_category) FROM ps_category_product "
                                     "cp JOIN ps_product p ON p.id_product=cp.id_product WHERE "
                                     "p.reference='%1'")
                          .arg(QLatin1String(cod))),
                  QLatin1String(categoria));
    }
}

// An article's offers, configuration or documents are looked for only when
// the table holds its code as the ERP compares codes; a table holding a code
// that is not plain ASCII is asked for every article.
TEST_P(PasosEnTienda, SoloSeBuscanLasFilasQueLaTablaPuedeTener) {
    ErpEjecuta(QStringLiteral("INSERT INTO OFERTAS (CODARTICULO, IDCONF) VALUES ('ab01', '0')"));
    ErpEjecuta(QStringLiteral("INSERT INTO OFERTAS (CODARTICULO, IDCONF) VALUES ('C3  ', '1')"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO GESTION_DOC (TIPODOC, TIPO, CLAVE) VALUES ('AR', "
                       "'W', 'PIÑA')"));
    BusquedasArticulos b(1);
    struct Caso {
        const char* porque;
        const char* tabla;
        const char* columna;
        QString codigo;
        bool puede;
    };
    const std::vector<Caso> casos = {
        {"the same code", "OFERTAS", "CODARTICULO", "ab01", true},
        {"another case", "OFERTAS", "CODARTICULO", "AB01", true},
        {"trailing blanks aside", "OFERTAS", "CODARTICULO", "C3", true},
        {"a code the table lacks", "OFERTAS", "CODARTICULO", "X9", false},
        {"a code that is not ASCII is always looked for", "OFERTAS", "CODARTICULO", "ÑU", true},
        {"an empty table", "PS_CONF_ART_VAL", "CODARTICULO", "ab01", false},
        {"a table with a code beyond ASCII", "GESTION_DOC", "CLAVE", "X9", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(b.PuedeTenerFilas(QLatin1String(c.tabla), QLatin1String(c.columna), c.codigo),
                  c.puede);
    }
}

// What the loop reads once instead of once per article finds what the ERP's
// comparison finds: a code's stock summed over the codes equal to it (case
// aside, accents not), and an article's offers through the codes the table
// holds for it.
TEST_P(PasosEnTienda, LoQueSeLeeUnaVezEncuentraLoQueEncuentraLaComparacion) {
    for (const char* sql :
         {"INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) VALUES ('ab01', "
          "2026, '01', 2)",
          "INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) VALUES ('AB01', "
          "2026, '02', 3)",
          "INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) VALUES ('PIÑA', "
          "2026, '01', 1.5)",
          "INSERT INTO OFERTAS (CODARTICULO, IDCONF) VALUES ('ab01', '0')",
          "INSERT INTO OFERTAS (CODARTICULO, IDCONF) VALUES ('Ab01', '1')",
          "INSERT INTO OFERTAS (CODARTICULO, IDCONF) VALUES ('X9', '0')"})
        ErpEjecuta(QString::fromUtf8(sql));
    BusquedasArticulos b(1);
    const QString suma =
        QStringLiteral("SELECT CODARTICULO, SUM(EXISTENCIAS) FROM m_Exist GROUP BY CODARTICULO");
    EXPECT_EQ(b.SumaDelCodigo(suma, QStringLiteral("aB01")).toDouble(), 5);
    EXPECT_EQ(b.SumaDelCodigo(suma, QStringLiteral("piña")).toDouble(), 1.5);
    EXPECT_TRUE(b.SumaDelCodigo(suma, QStringLiteral("PINA")).isNull());
    EXPECT_TRUE(b.SumaDelCodigo(suma, QStringLiteral("X9")).isNull());
    const auto ofertas = [&](const QString& codigo) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM OFERTAS WHERE ") +
                            b.CondicionCodigo(QStringLiteral("OFERTAS"),
                                              QStringLiteral("CODARTICULO"), codigo, QString());
        return ValorNumerico(AbreRecordsetLectura(sql, gConexionLocal)->Value(0));
    };
    EXPECT_EQ(ofertas(QStringLiteral("AB01")), 2);
    EXPECT_EQ(ofertas(QStringLiteral("x9")), 1);
    EXPECT_EQ(ofertas(QStringLiteral("ZZ")), 0);
}

// Two articles whose codes differ only by an accent are two products, each
// with its own stock, offer and document, when they are made and when they
// are updated; a code that differs only by case is the same article.
TEST_P(PasosEnTienda, CodigosQueSoloDifierenEnUnAcentoSonDosProductos) {
    StockDelAlmacen01();
    const int anio = QDate::currentDate().year();
    const QString liso = QStringLiteral("30CAFE 1"), acento = QStringLiteral("30CAFÉ 1");
    Articulo(liso);
    Articulo(acento);
    ErpEjecuta(QStringLiteral("INSERT INTO m_Exist (CODARTICULO,ANIO,CODALMACEN,EXISTENCIAS) "
                              "VALUES ('30cafe 1',%1,'01',5),('30café 1',%1,'01',7)")
                   .arg(anio));
    ErpEjecuta(
        QStringLiteral("INSERT INTO OFERTAS (CODARTICULO,IDCONF,DTOCOM1,pvpdef,"
                       "tarifaoprov,fechadesde) VALUES ('30Café 1','0',15,1,1,"
                       "#01/01/2019#)"));
    ErpEjecuta(
        QStringLiteral("INSERT INTO GESTION_DOC (TIPODOC,TIPO,CLAVE,RUTA,DESCRIPCION) "
                       "VALUES ('AR','W','30Cafe 1','/docs/molido.pdf','Molido'),"
                       "('AR','W','30CAFÉ 1','/docs/grano.pdf','Grano')"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Prepara();
        EXPECT_EQ(Recorre(QStringLiteral("T"), false, true, true), ResultadoRemoto::Ejecutado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        EXPECT_EQ(FilasTienda(QStringLiteral(
                      "SELECT p.reference,s.quantity FROM ps_product p JOIN ps_stock_available s "
                      "ON s.id_product=p.id_product AND s.id_product_attribute=0 ORDER BY "
                      "p.id_product")),
                  (QStringList{liso + "|5", acento + "|7"}));
        EXPECT_EQ(FilasTienda(QStringLiteral(
                      "SELECT p.reference,IF(COUNT(sp.id_specific_price)>0,'oferta','no') FROM "
                      "ps_product p LEFT JOIN ps_specific_price sp ON sp.id_product=p.id_product "
                      "AND sp.reduction>0 GROUP BY p.id_product ORDER BY p.id_product")),
                  (QStringList{liso + "|no", acento + "|oferta"}));
        QStringList documentos;
        for (int i = 1; i < gAdjuntos.size(); ++i)
            documentos << gAdjuntos.at(i).CodArticulo + '|' + gAdjuntos.at(i).Ruta;
        EXPECT_EQ(documentos,
                  (QStringList{liso + "|/docs/molido.pdf", acento + "|/docs/grano.pdf"}));
        // the second time round both are updated
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=NULL"));
    }
}

// Every category link of a product (its family's, the home category of a
// favourite, its extra families') takes the product's own id as its position
// in the category, when the product is made and when it is updated.
TEST_P(PasosEnTienda, CadaEnlaceDeCategoriaTomaComoPosicionElIdDelProducto) {
    Articulo(QStringLiteral("010501"), QStringLiteral("FAVORITO, FAMALTERNATIVAS"),
             QStringLiteral("True, '03'"));
    Articulo(QStringLiteral("010502"), QStringLiteral("FAMALTERNATIVAS"), QStringLiteral("'01'"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Prepara();
        EXPECT_EQ(Recorre(QStringLiteral("T"), false, false), ResultadoRemoto::Ejecutado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        const QString uno =
            Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='010501'"));
        const QString dos =
            Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='010502'"));
        EXPECT_EQ(FilasTienda(QStringLiteral(
                      "SELECT p.reference,cp.id_category,cp.position FROM ps_category_product cp "
                      "JOIN ps_product p ON p.id_product=cp.id_product ORDER BY 1,2")),
                  (QStringList{"010501|2|" + uno, "010501|11|" + uno, "010501|12|" + uno,
                               "010502|10|" + dos, "010502|11|" + dos}));
        // the second time round each product is updated
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=NULL"));
    }
}

// A tag longer than the shop's 32 characters is cut before it is looked up
// and linked: two articles, and a second run, find the one tag the first made
// and link it.
TEST_P(PasosEnTienda, UnaEtiquetaLargaSeCortaAntesDeBuscarlaYEnlazarla) {
    const QString larga = QStringLiteral("Accesorios de cocina para el hogar moderno");
    const QString cortada = larga.left(32).trimmed();
    ASSERT_GT(larga.size(), 32);
    Articulo(QStringLiteral("010501"), QStringLiteral("PALABRASCLAVE"), "'" + larga + "'");
    Articulo(QStringLiteral("010502"), QStringLiteral("PALABRASCLAVE"), "'" + larga + ", otra'");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Prepara();
        EXPECT_EQ(Recorre(QStringLiteral("T"), false, false), ResultadoRemoto::Ejecutado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT name FROM ps_tag WHERE id_lang=1 ORDER BY 1")),
                  (QStringList{cortada, QStringLiteral("otra")}));
        EXPECT_EQ(FilasTienda(QStringLiteral(
                      "SELECT p.reference,t.name FROM ps_product_tag pt JOIN ps_tag t ON "
                      "t.id_tag=pt.id_tag JOIN ps_product p ON p.id_product=pt.id_product WHERE "
                      "t.id_lang=1 ORDER BY 1,2")),
                  (QStringList{"010501|" + cortada, "010502|" + cortada, "010502|otra"}));
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=#02/15/2020#"));
    }
}

// Each number is measured against the type of the shop column it goes to:
// the tax group an unsigned id, the minimal quantity an unsigned integer, the
// stock a signed integer; a number equal to its column's bound goes through.
TEST_P(PasosEnTienda, CadaNumeroSeMideConElTipoDeSuColumna) {
    StockDelAlmacen01();
    struct Caso {
        const char* porque;
        QString columna, valor;  // column of M_ARTIC, or EXISTENCIAS for the stock row
        QString motivo;          // the rejection after "NO SE HA SINCRONIZADO: "; empty: taken
        QString consulta;        // what the shop holds when taken ("%1" the reference)
        // Taken, with the line of a tax group the shop does not have (its
        // ids are signed: none reaches the unsigned column's largest).
        bool sinGrupo = false;
    };
    const QString iva =
        QStringLiteral("SELECT id_tax_rules_group FROM ps_product WHERE reference='%1'");
    const QString minima =
        QStringLiteral("SELECT minimal_quantity FROM ps_product WHERE reference='%1'");
    const QString stock = QStringLiteral(
        "SELECT s.quantity FROM ps_stock_available s JOIN ps_product p ON "
        "p.id_product=s.id_product WHERE p.reference='%1' AND s.id_product_attribute=0");
    const std::vector<Caso> casos = {
        {"tax group at the largest unsigned id", "CODIVA", "4294967295", "", iva, true},
        {"tax group past it", "CODIVA", "4294967296",
         "EL CAMPO CODIVA NO CABE EN LA TIENDA ('4294967296')", ""},
        {"tax group below zero", "CODIVA", "-1", "EL CAMPO CODIVA NO PUEDE SER NEGATIVO ('-1')",
         ""},
        {"minimal quantity at its column's largest", "CANTMINIMA", "4294967295", "", minima},
        {"stock at the integer column's largest", "EXISTENCIAS", "2147483647", "", stock},
        {"stock at its smallest", "EXISTENCIAS", "-2147483648", "", stock},
        {"stock past the largest", "EXISTENCIAS", "2147483648",
         "m_Exist.EXISTENCIAS NO CABE EN LA TIENDA ('2147483648')", ""},
        {"stock below the smallest", "EXISTENCIAS", "-2147483649",
         "m_Exist.EXISTENCIAS NO CABE EN LA TIENDA ('-2147483649')", ""},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString cod = QStringLiteral("0105R%1").arg(++n);
        ErpEjecuta(QStringLiteral("DELETE FROM M_ARTIC"));
        ErpEjecuta(QStringLiteral("DELETE FROM m_Exist"));
        Articulo(cod);
        if (c.columna == QLatin1String("EXISTENCIAS"))
            ErpEjecuta(QStringLiteral("INSERT INTO m_Exist (CODARTICULO,ANIO,CODALMACEN,"
                                      "EXISTENCIAS) VALUES ('%1',%2,'01',%3)")
                           .arg(cod)
                           .arg(QDate::currentDate().year())
                           .arg(c.valor));
        else
            ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET %1=%2").arg(c.columna, c.valor));
        Prepara();
        QFile::remove(registro.RutaLog);
        const ResultadoRemoto r = Recorre(QStringLiteral("T"), false, false, true);
        EXPECT_EQ(ErroresDeLotes(), QStringList());
        const QStringList log = Log();
        if (c.motivo.isEmpty()) {
            EXPECT_EQ(r, c.sinGrupo ? ResultadoRemoto::ConErrores : ResultadoRemoto::Ejecutado)
                << log.join('\n').toStdString();
            EXPECT_EQ(log.filter(QStringLiteral("ERROR")).size(), c.sinGrupo ? 1 : 0)
                << log.join('\n').toStdString();
            EXPECT_EQ(Uno(c.consulta.arg(cod)), c.valor);
        } else {
            EXPECT_EQ(r, ResultadoRemoto::ConErrores);
            EXPECT_TRUE(log.contains(QStringLiteral("ERROR: EL ARTÍCULO ") + cod +
                                     QStringLiteral(" NO SE HA SINCRONIZADO: ") + c.motivo))
                << log.join('\n').toStdString();
            EXPECT_EQ(Uno(QStringLiteral("SELECT COUNT(*) FROM ps_product WHERE reference='") +
                          cod + "'"),
                      QStringLiteral("0"));
        }
    }
}

// The shop prices a product by its tax rules group, the article's CODIVA: a
// group the shop does not have taxes nothing, so every price would go out
// without its VAT. The product is still published as the ERP says, with an
// ERROR line naming the article and the code, and the run has errors. 0 is
// the shop's own "no tax".
TEST_P(PasosEnTienda, UnCodivaQueNoEsGrupoDeImpuestosDeLaTiendaSeNombraYCuenta) {
    struct Caso {
        const char* porque;
        const char* tipo;  // "T" makes the product, "A" then updates it
        const char* codiva;
        bool error;
    };
    const std::vector<Caso> casos = {
        {"a group of the shop", "T", "1", false},
        {"no tax", "T", "0", false},
        {"a group the shop lacks", "T", "7", true},
        {"an update to another group of the shop", "A", "3", false},
        {"an update to a group the shop lacks", "A", "9", true},
    };
    const QString cod = QStringLiteral("0105I1");
    Articulo(cod);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET CODIVA=%1").arg(QLatin1String(c.codiva)));
        Prepara();
        QFile::remove(registro.RutaLog);
        const ResultadoRemoto r = Recorre(QLatin1String(c.tipo), false, false, false);
        EXPECT_EQ(ErroresDeLotes(), QStringList());
        EXPECT_EQ(r, c.error ? ResultadoRemoto::ConErrores : ResultadoRemoto::Ejecutado);
        EXPECT_EQ(
            Log().filter(QStringLiteral("ERROR")),
            c.error
                ? QStringList({QStringLiteral(
                                   "ERROR: EL ARTÍCULO 0105I1 SE PUBLICA CON CODIVA %1, QUE NO ES "
                                   "NINGÚN GRUPO DE IMPUESTOS DE LA TIENDA (ps_tax_rules_group): "
                                   "SUS PRECIOS SE VENDEN SIN IMPUESTOS")
                                   .arg(QLatin1String(c.codiva))})
                : QStringList())
            << Log().join('\n').toStdString();
        // Published all the same, with the ERP's code in both rows.
        EXPECT_EQ(FilasTienda(QStringLiteral(
                      "SELECT p.id_tax_rules_group,s.id_tax_rules_group,p.active FROM ps_product "
                      "p JOIN ps_product_shop s ON s.id_product=p.id_product WHERE "
                      "p.reference='0105I1'")),
                  QStringList({QStringLiteral("%1|%1|1").arg(QLatin1String(c.codiva))}));
    }
}

// The shop keeps 32 characters of a supplier reference, the article's
// alternative code; nothing is found by it, so a longer one goes cut, with a
// warning naming it.
TEST_P(PasosEnTienda, UnCodigoAlternativoQueNoCabeSeCortaConAviso) {
    const QString largo = QStringLiteral("REF-PROVEEDOR-0123456789-ABCDEFGHIJ");  // 35
    const QString justo = largo.left(32);
    struct Caso {
        const char* cod;
        QString alternativo;
        QString aviso;  // empty: none
    };
    const std::vector<Caso> casos = {
        {"0105J1", justo, QString()},
        {"0105J2", largo,
         QStringLiteral("AVISO: Artículo 0105J2 (código alternativo ") + largo +
             QStringLiteral("), campo ps_product.supplier_reference: el texto tiene 35 caracteres "
                            "y la tienda guarda 32; se corta en «") +
             justo + QStringLiteral("»")},
    };
    for (const Caso& c : casos) {
        Articulo(QLatin1String(c.cod));
        ErpEjecuta(QStringLiteral("UPDATE M_ARTIC SET CODALTERNATIVO='%1' WHERE CODARTICULO='%2'")
                       .arg(c.alternativo, QLatin1String(c.cod)));
    }
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T"), false, false, false), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(ErroresDeLotes(), QStringList());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cod);
        EXPECT_EQ(Log()
                      .filter(QStringLiteral("Artículo %1 ").arg(QLatin1String(c.cod)))
                      .filter(QStringLiteral("supplier_reference")),
                  c.aviso.isEmpty() ? QStringList() : QStringList({c.aviso}));
        EXPECT_EQ(Uno(QStringLiteral("SELECT supplier_reference FROM ps_product WHERE "
                                     "reference='%1'")
                          .arg(QLatin1String(c.cod))),
                  justo);
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, PasosEnTienda, ::testing::Values(0, 1), NivelTienda);

// Texts typed in the ERP reach the shop without what runs in a visitor's
// browser: the name loses < and >, descriptions the markup that runs, and
// each change is a warning naming the field.
TEST_P(PasosEnTienda, LosTextosHostilesDelERPLleganLimpiosYAvisados) {
    Articulo(QStringLiteral("010502"));
    ErpEjecuta(QStringLiteral(
        "UPDATE M_ARTIC SET DESCRIPCION='<script>alert(1)</script>Llave {10}', "
        "DESCRIPCIO2='<b onmouseover=\"robar()\">Corta</b>', NOTAS='<p>Acero</p><iframe "
        "src=\"http://x\"></iframe><a href=\"javascript:robar()\">ver</a>\x07' WHERE "
        "CODARTICULO='010502'"));
    Prepara();
    EXPECT_EQ(Recorre(QStringLiteral("T")), ResultadoRemoto::Ejecutado);
    ASSERT_EQ(ErroresDeLotes(), QStringList());
    const QString id =
        Uno(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='010502'"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FILAS(FilasTienda(QStringLiteral("SELECT name,description,description_short FROM "
                                            "ps_product_lang WHERE id_lang=1 AND id_product=") +
                             id),
                 QStringList{QStringLiteral(" script alert(1) /script Llave {10}|<p>Acero</p><a>"
                                            "ver</a>  |<b>Corta</b>")});
    const QStringList avisos = Log().filter(QStringLiteral("AVISO: Artículo 010502 (idioma 1)"));
    for (const char* campo : {"name", "description", "description_short"})
        EXPECT_EQ(avisos
                      .filter(QStringLiteral("campo ps_product_lang.") + QLatin1String(campo) +
                              QStringLiteral(": "))
                      .size(),
                  1)
            << campo << "\n"
            << avisos.join('\n').toStdString();
}

// A product's address comes from its name as read, whatever the name loses:
// a new product and its updates keep the address search engines know.
TEST_P(PasosEnTienda, LaDireccionAmigableSaleDelNombreLeido) {
    Articulo(QStringLiteral("010503"));
    Articulo(QStringLiteral("010504"));
    ErpEjecuta(
        QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='Broca #8 HSS' WHERE "
                       "CODARTICULO='010503'"));
    ErpEjecuta(
        QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='Tubo <20>\x07mm' WHERE "
                       "CODARTICULO='010504'"));
    const QStringList esperadas = {QStringLiteral("010503|Broca #8 HSS|broca-8-hss"),
                                   QStringLiteral("010504|Tubo  20  mm|tubo-20mm")};
    // "A" updates what the first run created.
    for (const char* tipo : {"T", "A"}) {
        SCOPED_TRACE(tipo);
        Prepara();
        EXPECT_EQ(Recorre(QLatin1String(tipo)), ResultadoRemoto::Ejecutado);
        ASSERT_EQ(ErroresDeLotes(), QStringList());
        EXPECT_FILAS(FilasTienda(QStringLiteral(
                         "SELECT p.reference,l.name,l.link_rewrite FROM ps_product p JOIN "
                         "ps_product_lang l ON l.id_product=p.id_product WHERE l.id_lang=1 "
                         "ORDER BY p.reference")),
                     esperadas);
    }
}
