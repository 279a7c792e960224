// The shop-side scripts of PHPSHOP/ requested over HTTP in a shop folder of
// the test web server: folder creation, resizing, globbed deletions confined
// to the image folders, the resumable clean-up of unused pictures, the cache
// clearing and the execution script's handling of its files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <memory>
#include <vector>

#include "core/DescargaFicheroWeb.h"
#include "support/Servidores.h"

namespace {

class ScriptsTienda : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto& e = ServidoresPrueba::entorno();
        if (!e.disponibles()) GTEST_SKIP() << qPrintable(e.motivo());
        tienda = std::make_unique<TiendaPrueba>(1);
        for (const char* s : {"ejecuta.php", "dimensiona.php", "borraimg.php", "creapath.php",
                              "borracache.php", "borraimgobsoletas.php"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + QLatin1String(s),
                                    Ruta(s)));
    }
    void TearDown() override { tienda.reset(); }

    QString Ruta(const QString& relativa) const {
        return QDir(tienda->carpeta()).filePath(relativa);
    }
    void Escribe(const QString& relativa, const QByteArray& bytes = "x") const {
        QDir().mkpath(QFileInfo(Ruta(relativa)).path());
        QFile f(Ruta(relativa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    bool Existe(const QString& relativa) const { return QFileInfo::exists(Ruta(relativa)); }
    QString Pide(const QString& script) const {
        const RespuestaWeb r = PideLeePaginaWeb(tienda->direccionWeb() + script);
        EXPECT_TRUE(r.Correcta) << qPrintable(script) << ": " << qPrintable(r.Error);
        return r.Texto;
    }
    void Foto(const QString& relativa, int ancho, int alto) const {
        QDir().mkpath(QFileInfo(Ruta(relativa)).path());
        QImage img(ancho, alto, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(Ruta(relativa), "JPG"));
    }

    std::unique_ptr<TiendaPrueba> tienda;
};

TEST_F(ScriptsTienda, CreapathMakesTheListedImageFoldersAndRefusesOthers) {
    Escribe(QStringLiteral("creapath.txt"),
            "1/2/3;\r\n4/5;\r\n1/2/3;\r\n../../config/x;\r\n/tmp/x;\r\n\r\n");
    const QString r = Pide(QStringLiteral("creapath.php"));
    struct Caso {
        const char* carpeta;
        bool existe;
    };
    const std::vector<Caso> casos = {{"img/p/1/2/3", true},
                                     {"img/p/1/2/3/index.php", true},
                                     {"img/p/4/5", true},
                                     {"config/x", false},
                                     {"img/p/tmp", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.carpeta);
        EXPECT_EQ(Existe(c.carpeta), c.existe);
    }
    EXPECT_TRUE(r.startsWith(QStringLiteral("Carpetas creadas: 5"))) << qPrintable(r);
    EXPECT_EQ(r.count(QStringLiteral("Ruta no permitida")), 2) << qPrintable(r);
}

TEST_F(ScriptsTienda, DimensionaPlacesArticlePicturesAndMakesEveryTypeWithTheSuffix) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_image_type"));
    EjecutaMySQL(bd,
                 QStringLiteral(
                     "INSERT INTO ps_image_type (name, width, height, products, categories) VALUES "
                     "('home_default', 250, 250, 1, 0), ('small_default', 98, 98, 1, 1), "
                     "('category_default', 870, 217, 0, 1), ('grande', 500, 500, 1, 1)"));
    Foto(QStringLiteral("img/p/123.jpg"), 400, 200);
    QDir().mkpath(Ruta(QStringLiteral("img/p/1/2/3")));
    Foto(QStringLiteral("img/c/7.jpg"), 50, 40);
    Escribe(QStringLiteral("imgart.txt"),
            "img/p/" + QByteArray("1/2/3/123.jpg").leftJustified(50, ' ') + "img/p/123.jpg;\r\n" +
                "img/p/" + QByteArray("../../../config/x.jpg").leftJustified(50, ' ') +
                "img/p/123.jpg;\r\n");
    Escribe(QStringLiteral("imgfam.txt"), "img/c/7.jpg;\r\nimg/c/../../x.jpg;\r\n");

    const QString art =
        Pide(QStringLiteral("dimensiona.php?fichero=imgart.txt&sufijofoto=_default"));
    const QString fam =
        Pide(QStringLiteral("dimensiona.php?fichero=imgfam.txt&sufijofoto=_default"));

    struct Caso {
        const char* fichero;
        int ancho, alto;  // 0: must not exist
    };
    const std::vector<Caso> casos = {
        {"img/p/1/2/3/123.jpg", 400, 200},
        {"img/p/1/2/3/123-home_default.jpg", 250, 250},
        {"img/p/1/2/3/123-small_default.jpg", 98, 98},
        {"img/p/1/2/3/123-grande.jpg", 0, 0},
        {"img/p/1/2/3/123-category_default.jpg", 0, 0},
        {"img/p/123.jpg", 0, 0},
        {"img/c/7-small_default.jpg", 98, 98},
        {"img/c/7-category_default.jpg", 870, 217},
        {"img/c/7-home_default.jpg", 0, 0},
        {"config/x.jpg", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fichero);
        const QImage img(Ruta(c.fichero));
        EXPECT_EQ(img.isNull(), c.ancho == 0);
        if (c.ancho) {
            EXPECT_EQ(img.size(), QSize(c.ancho, c.alto));
        }
    }
    EXPECT_EQ(art.count(QStringLiteral("ERROR ruta no permitida")), 1) << qPrintable(art);
    EXPECT_EQ(fam.count(QStringLiteral("ERROR ruta no permitida")), 1) << qPrintable(fam);
    EXPECT_TRUE(Pide(QStringLiteral("dimensiona.php?fichero=../config/settings.inc.php"))
                    .startsWith(QStringLiteral("ERROR no se encuentra la lista")));
}

TEST_F(ScriptsTienda, BorraimgDeletesGlobbedFilesOnlyInsideTheImageFolders) {
    for (const char* f :
         {"img/p/123.jpg", "img/p/1/2/3/123.jpg", "img/p/1/2/3/123-home_default.jpg",
          "img/p/1/2/3/123-small_default.jpg", "img/p/1/2/3/1234.jpg", "img/p/1/2/3/index.php",
          "img/c/9.jpg", "img/c/9-small_default.jpg", "config/guarda.jpg", "guarda.jpg",
          "download/adjunto.pdf"})
        Escribe(QLatin1String(f));
    Escribe(
        QStringLiteral("imgborra.txt"),
        "img/p/123.jpg;\r\nimg/p/1/2/3/123.jpg;\r\nimg/p/1/2/3/123-*.jpg;\r\nimg/c/9-*.jpg;\r\n"
        "img/p/1/2/3/index.php;\r\n../guarda.jpg;\r\nimg/../config/*.jpg;\r\n/etc/*;\r\n*.jpg;\r\n"
        "img/p/no-esta.jpg;\r\n");
    const QString r = Pide(QStringLiteral("borraimg.php?sufijofoto=_default"));
    struct Caso {
        const char* fichero;
        bool queda;
    };
    const std::vector<Caso> casos = {
        {"img/p/123.jpg", false},
        {"img/p/1/2/3/123.jpg", false},
        {"img/p/1/2/3/123-home_default.jpg", false},
        {"img/p/1/2/3/123-small_default.jpg", false},
        {"img/p/1/2/3/1234.jpg", true},
        {"img/p/1/2/3/index.php", true},
        {"img/c/9.jpg", true},
        {"img/c/9-small_default.jpg", false},
        {"config/guarda.jpg", true},
        {"guarda.jpg", true},
        {"download/adjunto.pdf", true},
        {"borraimg.php", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fichero);
        EXPECT_EQ(Existe(QLatin1String(c.fichero)), c.queda);
    }
    EXPECT_TRUE(r.startsWith(QStringLiteral("Ficheros eliminados: 5"))) << qPrintable(r);
    EXPECT_EQ(r.count(QStringLiteral("Error al ejecutar consulta: ruta no permitida")), 4)
        << qPrintable(r);
}

TEST_F(ScriptsTienda, BorraimgobsoletasWorksBlockByBlockAndAnswersConcluido) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_image"));
    EjecutaMySQL(
        bd, QStringLiteral("INSERT INTO ps_image (id_image, id_product, position, cover) VALUES "
                           "(5, 1, 1, 1), (100002, 2, 1, 1)"));
    for (const char* f : {"img/p/5/5.jpg", "img/p/5/5-home_default.jpg", "img/p/6/6.jpg",
                          "img/p/6/6-home_default.jpg", "img/p/6/index.php", "img/p/6/60.txt",
                          "img/p/5/0/0/0/0/50000.jpg", "img/p/1/0/0/0/0/2/100002.jpg",
                          "img/p/1/0/0/0/0/3/100003-small_default.jpg"})
        Escribe(QLatin1String(f));

    struct Paso {
        const char* peticion;
        const char* comienzo;
        std::vector<const char*> borrados;  // gone after this request
    };
    const std::vector<Paso> pasos = {
        {"borraimgobsoletas.php?cienmil=1&limite=40000",
         "PENDIENTE bloque 1",
         {"img/p/6/6.jpg", "img/p/6/6-home_default.jpg"}},
        {"borraimgobsoletas.php?cienmil=1&limite=40000", "PENDIENTE bloque 1", {}},
        {"borraimgobsoletas.php?cienmil=1&limite=40000",
         "CONCLUIDO bloque 1",
         {"img/p/5/0/0/0/0/50000.jpg"}},
        {"borraimgobsoletas.php?cienmil=2",
         "CONCLUIDO bloque 2",
         {"img/p/1/0/0/0/0/3/100003-small_default.jpg"}},
        {"borraimgobsoletas.php?cienmil=9", "CONCLUIDO bloque 9", {}},
        {"borraimgobsoletas.php?cienmil=0", "ERROR bloque no v", {}},
        {"borraimgobsoletas.php?cienmil=../1", "ERROR bloque no v", {}},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.peticion);
        const QString r = Pide(QLatin1String(p.peticion));
        EXPECT_TRUE(r.startsWith(QLatin1String(p.comienzo))) << qPrintable(r);
        for (const char* f : p.borrados) EXPECT_FALSE(Existe(QLatin1String(f))) << f;
    }
    for (const char* f : {"img/p/5/5.jpg", "img/p/5/5-home_default.jpg", "img/p/6/index.php",
                          "img/p/6/60.txt", "img/p/1/0/0/0/0/2/100002.jpg"}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(Existe(QLatin1String(f)));
    }
    EXPECT_TRUE(QDir(Ruta(QStringLiteral("img/tmp")))
                    .entryList({QStringLiteral("borraimgobsoletas*")})
                    .isEmpty());
}

TEST_F(ScriptsTienda, BorracacheEmptiesTheCacheFoldersButKeepsTheirIndexFiles) {
    for (const char* f :
         {"cache/smarty/compile/ab/cd/plantilla.php", "cache/smarty/compile/index.php",
          "cache/smarty/cache/x.tpl", "cache/cachefs/1/2/objeto", "cache/cachefs/index.php",
          "cache/class_index.php", "img/p/1.jpg"})
        Escribe(QLatin1String(f));
    const QString r = Pide(QStringLiteral("borracache.php"));
    struct Caso {
        const char* ruta;
        bool queda;
    };
    const std::vector<Caso> casos = {
        {"cache/smarty/compile/ab", false},  {"cache/smarty/compile/index.php", true},
        {"cache/smarty/cache/x.tpl", false}, {"cache/cachefs/1", false},
        {"cache/cachefs/index.php", true},   {"cache/class_index.php", true},
        {"cache/smarty/compile", true},      {"img/p/1.jpg", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta);
        EXPECT_EQ(Existe(QLatin1String(c.ruta)), c.queda);
    }
    EXPECT_TRUE(r.startsWith(QStringLiteral("CACHE BORRADA: 3 ficheros eliminados")))
        << qPrintable(r);
}

TEST_F(ScriptsTienda, EjecutaDeletesItsFilesEvenWhenItCannotRun) {
    struct Caso {
        const char* porque;
        QByteArray credenciales;  // empty: no file
        const char* respuesta;
    };
    const auto& e = ServidoresPrueba::entorno();
    const QByteArray buenas = tienda->baseDatos().toUtf8() + "\r\n" + e.mysqlUsuario.toUtf8() +
                              "\r\n" + e.mysqlClave.toUtf8() + "\r\n";
    const std::vector<Caso> casos = {
        {"no credentials file", QByteArray(), "No se puede conectar con Mysql"},
        {"a wrong password", "nada\r\nnadie\r\nclave-mala-4410\r\n",
         "No se puede conectar con Mysql"},
        {"credentials but no statements", buenas, "No se ha recibido el fichero sentencias.sql"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        if (!c.credenciales.isEmpty()) Escribe(QStringLiteral("bdlumar.ccc"), c.credenciales);
        if (qstrcmp(c.respuesta, "No se ha recibido el fichero sentencias.sql") != 0)
            Escribe(QStringLiteral("sentencias.sql"), "DELETE FROM ps_manufacturer||\r\n");
        const QString r = Pide(QStringLiteral("ejecuta.php"));
        EXPECT_TRUE(r.startsWith(QLatin1String(c.respuesta))) << qPrintable(r);
        EXPECT_FALSE(r.contains(QStringLiteral("clave-mala-4410")));
        EXPECT_FALSE(Existe(QStringLiteral("bdlumar.ccc")));
        EXPECT_FALSE(Existe(QStringLiteral("sentencias.sql")));
    }
}

}  // namespace
