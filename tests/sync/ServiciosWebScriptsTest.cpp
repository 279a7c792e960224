// The shop-side scripts of PHPSHOP/ requested over HTTP in a shop folder of
// the test web server: folder creation, resizing, globbed deletions confined
// to the image folders, the resumable clean-up of unused pictures, the cache
// clearing and the execution script's handling of its files; and what a
// stranger can do with them: nothing without the token of a run in progress,
// nothing twice, nothing with a list of another run.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <memory>
#include <thread>
#include <vector>

#include "FicheroIndeleble.h"
#include "core/DescargaFicheroWeb.h"
#include "platform/db/Database.h"
#include "platform/text/Texto.h"
#include "support/CasosComentarios.h"
#include "support/CasosComillas.h"
#include "support/RecursoExclusivo.h"
#include "support/ServidorWebPropio.h"
#include "support/Servidores.h"
#include "sync/ServiciosWeb.h"

namespace {

// Another session holds the lock of manufacturer 950 until Suelta(), and a
// lock wait lasts 1 s meanwhile (the server's own wait comes back after).
class CerrojoFabricante950 {
  public:
    explicit CerrojoFabricante950(const TiendaPrueba& tienda) : bd_(tienda.baseDatos()) {
        espera_ = ValorMySQL(bd_, QStringLiteral("SELECT @@GLOBAL.innodb_lock_wait_timeout"))
                      .toLongLong();
        EjecutaMySQL(bd_, QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = 1"));
        otra_.Open(tienda.cadenaConexion());
        otra_.Execute(QStringLiteral("START TRANSACTION"));
        otra_.Execute(
            QStringLiteral("UPDATE ps_manufacturer SET name='b' WHERE id_manufacturer=950"));
    }
    ~CerrojoFabricante950() {
        Suelta();
        EjecutaMySQL(bd_, QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = %1").arg(espera_));
    }
    CerrojoFabricante950(const CerrojoFabricante950&) = delete;
    CerrojoFabricante950& operator=(const CerrojoFabricante950&) = delete;

    void Suelta() {
        if (suelto_) return;
        otra_.Execute(QStringLiteral("ROLLBACK"));
        suelto_ = true;
    }

  private:
    // The wait is the server's, for every session: one test at a time
    // changes it and puts it back.
    RecursoExclusivo global_{"innodb_lock_wait_timeout", RecursoExclusivo::Alcance::Servidores};
    QString bd_;
    qlonglong espera_ = 50;
    db::Connection otra_;
    bool suelto_ = false;
};

class ScriptsTienda : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        tienda = std::make_unique<TiendaPrueba>(1);
        for (const char* s : {"ejecuta.php", "dimensiona.php", "borraimg.php", "creapath.php",
                              "borracache.php", "borraimgobsoletas.php"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + QLatin1String(s),
                                    Ruta(s)));
        token = NuevoToken();
        Escribe(Marca(token), "");
    }
    void TearDown() override { tienda.reset(); }

    static QString NuevoToken() {
        QString t;
        for (int i = 0; i < 4; ++i)
            t += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                          QLatin1Char('0'));
        return t;
    }
    // Files on the shop are named by the token's SHA-256, never by the token.
    static QString Huella(const QString& t) {
        return QString::fromLatin1(
            QCryptographicHash::hash(t.toLatin1(), QCryptographicHash::Sha256).toHex());
    }
    static QString Marca(const QString& t) {
        return QStringLiteral("vkmarca_%1.txt").arg(Huella(t));
    }
    // The run's name of a work file: "imgborra.txt" -> "imgborra_<hash>.txt".
    static QString TrabajoDe(const QString& t, const QString& nombre) {
        const qsizetype punto = nombre.lastIndexOf('.');
        return nombre.left(punto) + '_' + Huella(t) + nombre.mid(punto);
    }
    QString Trabajo(const QString& nombre) const { return TrabajoDe(token, nombre); }
    // Ages a file as the server's clock sees it (the test and the server share it).
    void Envejece(const QString& relativa, int segundos) const {
        QFile f(Ruta(relativa));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-segundos),
                                  QFileDevice::FileModificationTime));
    }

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
    // The request as the run makes it: the run's token added to the query.
    QString Pide(const QString& script) const {
        const QString url = tienda->direccionWeb() + script + (script.contains('?') ? '&' : '?') +
                            QStringLiteral("token=") + token;
        const RespuestaWeb r = PideLeePaginaWeb(url);
        EXPECT_TRUE(r.Correcta) << qPrintable(script) << ": " << qPrintable(r.Error);
        return r.Texto;
    }
    // The request exactly as given (a stranger's).
    RespuestaWeb PideTal(const QString& peticion) const {
        return PideLeePaginaWeb(tienda->direccionWeb() + peticion);
    }
    void Foto(const QString& relativa, int ancho, int alto) const {
        QDir().mkpath(QFileInfo(Ruta(relativa)).path());
        QImage img(ancho, alto, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(Ruta(relativa), "JPG"));
    }

    std::unique_ptr<TiendaPrueba> tienda;
    QString token;
};

TEST_F(ScriptsTienda, CreapathCreaLasCarpetasDeImagenListadasYRechazaOtras) {
    Escribe(Trabajo(QStringLiteral("creapath.txt")),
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

TEST_F(ScriptsTienda, DimensionaColocaLasFotosYCreaCadaTipoConElSufijo) {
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
    Escribe(Trabajo(QStringLiteral("imgart.txt")),
            "img/p/" + QByteArray("1/2/3/123.jpg").leftJustified(50, ' ') + "img/p/123.jpg;\r\n" +
                "img/p/" + QByteArray("../../../config/x.jpg").leftJustified(50, ' ') +
                "img/p/123.jpg;\r\n");
    Escribe(Trabajo(QStringLiteral("imgfam.txt")), "img/c/7.jpg;\r\nimg/c/../../x.jpg;\r\n");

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

// A list sent in parts: each request takes only the part it names, once; a
// part that is no plain number names no file. Parts that a run which ended
// badly never asked for go with its marker.
TEST_F(ScriptsTienda, DimensionaTomaSoloLaParteQueSePideYUnaVez) {
    Foto(QStringLiteral("img/c/7.jpg"), 50, 40);
    Foto(QStringLiteral("img/c/8.jpg"), 50, 40);
    Escribe(QStringLiteral("imgfam_%1_1.txt").arg(Huella(token)), "img/c/7.jpg;\r\n");
    Escribe(QStringLiteral("imgfam_%1_2.txt").arg(Huella(token)), "img/c/8.jpg;\r\n");
    // A part of a run whose marker is gone, and one of a run still going.
    const QString muerto = NuevoToken(), vivo = NuevoToken();
    Escribe(QStringLiteral("imgart_%1_4.txt").arg(Huella(muerto)), "x");
    Escribe(Marca(vivo), "");
    Escribe(QStringLiteral("imgart_%1_4.txt").arg(Huella(vivo)), "x");

    struct Caso {
        const char* peticion;
        const char* empieza;  // the reply's beginning
    };
    const std::vector<Caso> casos = {
        {"dimensiona.php?fichero=imgfam.txt&parte=2", "Dimensionada img/c/8.jpg"},
        {"dimensiona.php?fichero=imgfam.txt&parte=2",
         "ERROR no se encuentra la lista imgfam.txt "
         "(parte 2)"},
        {"dimensiona.php?fichero=imgfam.txt&parte=01", "ERROR no se encuentra la lista"},
        {"dimensiona.php?fichero=imgfam.txt&parte=1/../1", "ERROR no se encuentra la lista"},
        {"dimensiona.php?fichero=imgfam.txt&parte=1", "Dimensionada img/c/7.jpg"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.peticion);
        const QString r = Pide(QLatin1String(c.peticion));
        EXPECT_TRUE(r.startsWith(QLatin1String(c.empieza))) << qPrintable(r);
    }
    EXPECT_FALSE(Existe(QStringLiteral("imgart_%1_4.txt").arg(Huella(muerto))));
    EXPECT_TRUE(Existe(QStringLiteral("imgart_%1_4.txt").arg(Huella(vivo))));
}

TEST_F(ScriptsTienda, BorraimgBorraLosFicherosSoloDentroDeLasCarpetasDeImagen) {
    for (const char* f :
         {"img/p/123.jpg", "img/p/1/2/3/123.jpg", "img/p/1/2/3/123-home_default.jpg",
          "img/p/1/2/3/123-small_default.jpg", "img/p/1/2/3/1234.jpg", "img/p/1/2/3/index.php",
          "img/c/9.jpg", "img/c/9-small_default.jpg", "config/guarda.jpg", "guarda.jpg",
          "download/adjunto.pdf"})
        Escribe(QLatin1String(f));
    Escribe(
        Trabajo(QStringLiteral("imgborra.txt")),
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

// A file the web server's user may not delete is named in the reply with the
// system's reason, relative to the shop folder, so that the removal step
// keeps its product; the rest of the list is still deleted.
TEST_F(ScriptsTienda, BorraimgNombraElFicheroQueNoPuedeBorrarYPorQue) {
    for (const char* f : {"img/p/4/1/41.jpg", "img/p/4/1/41-home_default.jpg", "img/p/5/5.jpg"})
        Escribe(QLatin1String(f));
    FicheroIndeleble bloqueado(Ruta(QStringLiteral("img/p/4/1/41-home_default.jpg")));
    if (!bloqueado.Logrado())
        GTEST_SKIP() << "a file the web server cannot delete cannot be made here";
    Escribe(Trabajo(QStringLiteral("imgborra.txt")),
            "img/p/4/1/41.jpg;\r\nimg/p/4/1/41-*.jpg;\r\nimg/p/5/5.jpg;\r\n");
    const QString r = Pide(QStringLiteral("borraimg.php?sufijofoto=_default"));
    const QRegularExpression linea(QStringLiteral(
        "<br>Error al ejecutar consulta: no se puede borrar img/p/4/1/41-home_default\\.jpg "
        "\\(([^()/]+)\\)(<br>|$)"));
    const auto encontrada = linea.match(r);
    ASSERT_TRUE(encontrada.hasMatch()) << qPrintable(r);
    EXPECT_FALSE(r.contains(tienda->carpeta())) << "the server's own path stays there";
    EXPECT_TRUE(Existe(QStringLiteral("img/p/4/1/41-home_default.jpg")));
    EXPECT_FALSE(Existe(QStringLiteral("img/p/5/5.jpg")));
}

TEST_F(ScriptsTienda, BorraimgobsoletasTrabajaPorBloquesYRespondeConcluido) {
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

TEST_F(ScriptsTienda, BorracacheVaciaLasCarpetasDeCachePeroConservaSusIndices) {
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

TEST_F(ScriptsTienda, EjecutaSoloEjecutaFicherosEnterosDeSentenciasTerminadas) {
    const QString bd = tienda->baseDatos();
    const QByteArray fila =
        "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,date_upd,"
        "active) VALUES (";
    struct Caso {
        const char* porque;
        QByteArray fichero;
        const char* respuesta;  // how the reply starts
        const char* fin;        // the completion line, "" when nothing may run
        QStringList nombres;    // ps_manufacturer names afterwards
        const char* peticion = "ejecuta.php";
    };
    const std::vector<Caso> casos = {
        {"a || inside a quoted value, even at a line end, is data",
         fila + "901,'A||\r\nB || C||','2020-01-01','2020-01-01',1)||\r\n",
         "Sentencias ejecutadas: 1 de 1",
         "Sentencias ejecutadas: 1 de 1",
         {"A||\r\nB || C||"}},
        {"a file cut short after a terminator runs nothing, not even its whole statements",
         fila + "902,'x','2020-01-01','2020-01-01',1)||\r\nDELETE FROM ps_manufacturer WHERE "
                "id_manufacturer=9",
         "ERROR fichero de sentencias incompleto",
         "",
         {}},
        {"a file cut inside a quoted value runs nothing",
         fila + "903,'abc||\r\n",
         "ERROR fichero de sentencias incompleto",
         "",
         {}},
        {"a failing statement is reported and the next one runs",
         "INSERT INTO ps_no_existe VALUES (1)||\r\n" + fila +
             "904,'\xe9t\xe9 \x80','2020-01-01','2020-01-01',1)||\r\n",
         "Error al ejecutar consulta: INSERT INTO ps_no_existe",
         "Sentencias ejecutadas: 1 de 2",
         {QString::fromUtf8("été €")}},
        {"comments may hold quotes and blanks may follow a terminator",
         "-- don't stop here\r\n/* nor 'here' */\r\n" + fila +
             "905,'y','2020-01-01','2020-01-01',1)||  \r\n# the end\r\n",
         "Sentencias ejecutadas: 1 de 1",
         "Sentencias ejecutadas: 1 de 1",
         {"y"}},
        {"an empty file is a batch of nothing",
         "",
         "Sentencias ejecutadas: 0 de 0",
         "Sentencias ejecutadas: 0 de 0",
         {}},
        {"a file holding fewer statements than the program sent (cut at a statement's end) "
         "runs nothing",
         fila + "902,'x','2020-01-01','2020-01-01',1)||\r\n" + fila +
             "903,'y','2020-01-01','2020-01-01',1)||\r\n",
         "ERROR fichero de sentencias incompleto",
         "",
         {},
         "ejecuta.php?sentencias=3"},
        {"a file holding the statements the program sent runs",
         fila + "905,'z','2020-01-01','2020-01-01',1)||\r\n",
         "Sentencias ejecutadas: 1 de 1",
         "Sentencias ejecutadas: 1 de 1",
         {"z"},
         "ejecuta.php?sentencias=1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
        Escribe(Trabajo(QStringLiteral("sentencias.sql")), c.fichero);
        const QString r = Pide(QLatin1String(c.peticion));
        EXPECT_TRUE(r.startsWith(QLatin1String(c.respuesta))) << qPrintable(r);
        if (*c.fin) {
            EXPECT_TRUE(r.endsWith(QLatin1String(c.fin))) << qPrintable(r);
        } else {
            EXPECT_FALSE(r.contains(QStringLiteral("Sentencias ejecutadas"))) << qPrintable(r);
        }
        QStringList nombres;
        for (int id = 901; id <= 905; ++id) {
            const QVariant v = ValorMySQL(
                bd, QStringLiteral("SELECT name FROM ps_manufacturer WHERE id_manufacturer=%1")
                        .arg(id));
            if (!v.isNull()) nombres << v.toString();
        }
        EXPECT_EQ(nombres, c.nombres);
        EXPECT_FALSE(Existe(Trabajo(QStringLiteral("sentencias.sql"))));
    }
}

// A batch runs in transactions of 250 statements; a statement that fails
// leaves every other one applied, in its block and in the others.
TEST_F(ScriptsTienda, EjecutaEnTransaccionesDejaAplicadasLasDemasSentencias) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    QByteArray fichero;
    for (int i = 1; i <= 600; ++i)
        fichero +=
            (i == 260 ? QByteArray("INSERT INTO ps_no_existe VALUES (1)||\r\n")
                      : "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,"
                        "date_upd,active) VALUES (" +
                            QByteArray::number(i) + ",'m','2020-01-01','2020-01-01',1)||\r\n");
    Escribe(Trabajo(QStringLiteral("sentencias.sql")), fichero);
    const QString r = Pide(QStringLiteral("ejecuta.php"));
    EXPECT_TRUE(
        r.startsWith(QStringLiteral("Error al ejecutar consulta: INSERT INTO ps_no_existe")))
        << qPrintable(r.left(300));
    EXPECT_TRUE(r.endsWith(QStringLiteral("<br>Sentencias ejecutadas: 599 de 600")))
        << qPrintable(r.right(300));
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_manufacturer")), 599);
}

// When the server undoes a whole block (here a lock that another session
// holds until the wait runs out), the block runs again statement by
// statement: the others are applied once, a table without transactions
// does not get its row twice, and the failure is reported once.
TEST_F(ScriptsTienda, UnBloqueDeshechoPorElServidorSeRepiteSentenciaASentencia) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    EjecutaMySQL(bd,
                 QStringLiteral("INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,"
                                "date_upd,active) VALUES (950,'a','2020-01-01','2020-01-01',1)"));
    EjecutaMySQL(bd, QStringLiteral("CREATE TABLE ps_vk_sin_transacciones (id INT AUTO_INCREMENT "
                                    "PRIMARY KEY, t VARCHAR(10)) ENGINE=MyISAM"));
    CerrojoFabricante950 cerrojo(*tienda);
    const QByteArray fila =
        "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,date_upd,active) VALUES (";
    Escribe(Trabajo(QStringLiteral("sentencias.sql")),
            fila +
                "951,'x','2020-01-01','2020-01-01',1)||\r\n"
                "INSERT INTO ps_vk_sin_transacciones (t) VALUES ('una')||\r\n"
                "UPDATE ps_manufacturer SET name='c' WHERE id_manufacturer=950||\r\n" +
                fila + "952,'y','2020-01-01','2020-01-01',1)||\r\n");
    const QString r = Pide(QStringLiteral("ejecuta.php"));
    cerrojo.Suelta();
    EXPECT_EQ(r.count(QStringLiteral("Error al ejecutar consulta:")), 1) << qPrintable(r);
    EXPECT_TRUE(r.startsWith(QStringLiteral("Error al ejecutar consulta: UPDATE ps_manufacturer")))
        << qPrintable(r);
    EXPECT_TRUE(r.endsWith(QStringLiteral("<br>Sentencias ejecutadas: 3 de 4"))) << qPrintable(r);
    EXPECT_EQ(FilasMySQL(bd, QStringLiteral("SELECT id_manufacturer, name FROM ps_manufacturer "
                                            "ORDER BY id_manufacturer")),
              QStringList({"950|a", "951|x", "952|y"}));
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_vk_sin_transacciones")), 1);
}

// A file with anything but row statements (a definition commits by itself,
// a LOCK would be let go by a transaction) runs statement by statement.
TEST_F(ScriptsTienda, UnFicheroConOtrasSentenciasSeEjecutaUnaAUna) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    Escribe(Trabajo(QStringLiteral("sentencias.sql")),
            "CREATE TABLE ps_vk_final (id INT PRIMARY KEY)||\r\n"
            "INSERT INTO ps_vk_final VALUES (1)||\r\n"
            "INSERT INTO ps_vk_final VALUES (1)||\r\n"
            "SET @vk = 2||\r\n"
            "INSERT INTO ps_vk_final VALUES (@vk)||\r\n");
    const QString r = Pide(QStringLiteral("ejecuta.php"));
    EXPECT_TRUE(r.startsWith(QStringLiteral("Error al ejecutar consulta: INSERT INTO ps_vk_final")))
        << qPrintable(r);
    EXPECT_TRUE(r.endsWith(QStringLiteral("<br>Sentencias ejecutadas: 4 de 5"))) << qPrintable(r);
    EXPECT_EQ(FilasMySQL(bd, QStringLiteral("SELECT id FROM ps_vk_final ORDER BY id")),
              QStringList({"1", "2"}));
}

// A batch of articles as the article loop writes it: each article's
// statements followed by its end line.
QByteArray Articulos(const std::vector<QByteArrayList>& articulos) {
    QByteArray fichero;
    for (const QByteArrayList& sentencias : articulos) {
        for (const QByteArray& s : sentencias) fichero += s + "||\r\n";
        fichero += LineaFinArticulo();
    }
    return fichero;
}

QByteArray Fabricante(int id, const QByteArray& nombre = "m") {
    return "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,date_upd,active) VALUES (" +
           QByteArray::number(id) + ",'" + nombre + "','2020-01-01','2020-01-01',1)";
}

QByteArrayList Fabricantes(int desde, int hasta) {
    QByteArrayList r;
    for (int id = desde; id <= hasta; ++id) r << Fabricante(id);
    return r;
}

// An article whose transaction the server undoes (here a lock another
// session holds until the wait runs out, at every try) is left out whole and
// reported once; the articles around it are applied.
TEST_F(ScriptsTienda, UnArticuloQueElServidorDeshaceQuedaFueraEntero) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    EjecutaMySQL(bd, QString::fromUtf8(Fabricante(950, "a")));
    CerrojoFabricante950 cerrojo(*tienda);
    Escribe(Trabajo(QStringLiteral("sentencias.sql")),
            Articulos(
                {{Fabricante(951), Fabricante(952)},
                 {Fabricante(953), "UPDATE ps_manufacturer SET name='c' WHERE id_manufacturer=950",
                  Fabricante(954)},
                 {Fabricante(955)}}));
    const QString r = Pide(QStringLiteral("ejecuta.php"));
    cerrojo.Suelta();
    EXPECT_EQ(r.count(QStringLiteral("Error al ejecutar consulta:")), 1) << qPrintable(r);
    EXPECT_TRUE(r.startsWith(QStringLiteral("Error al ejecutar consulta: UPDATE ps_manufacturer")))
        << qPrintable(r);
    EXPECT_TRUE(r.contains(QStringLiteral("Articulo deshecho entero: 3 sentencias no ejecutadas")))
        << qPrintable(r);
    EXPECT_TRUE(r.endsWith(QStringLiteral("<br>Sentencias ejecutadas: 3 de 6"))) << qPrintable(r);
    EXPECT_EQ(FilasMySQL(bd, QStringLiteral("SELECT id_manufacturer, name FROM ps_manufacturer "
                                            "ORDER BY id_manufacturer")),
              QStringList({"950|a", "951|m", "952|m", "955|m"}));
}

// Article end lines are no statements: the counts leave them out, and the
// batch runs as any other. A failing statement is still undone alone and
// reported, inside an article as anywhere.
TEST_F(ScriptsTienda, UnLoteDeArticulosSeEjecutaEnteroYSusFinesNoCuentan) {
    const QString bd = tienda->baseDatos();
    struct Caso {
        const char* porque;
        QByteArray fichero;
        const char* fin;  // the reply's completion line
        int errores;      // "Error al ejecutar consulta:" entries
        int filas;        // ps_manufacturer rows afterwards
    };
    const std::vector<Caso> casos = {
        {"three articles, the second with a statement the shop refuses",
         Articulos({Fabricantes(1, 3),
                    {Fabricante(11), "INSERT INTO ps_no_existe VALUES (1)", Fabricante(12)},
                    Fabricantes(21, 22)}),
         "Sentencias ejecutadas: 7 de 8", 1, 7},
        {"an article longer than a transaction of 250 between two short ones",
         Articulos({Fabricantes(1, 2), Fabricantes(101, 700), Fabricantes(801, 802)}),
         "Sentencias ejecutadas: 604 de 604", 0, 604},
        {"an end line inside a quoted value is data",
         Articulos({{Fabricante(1, "a\r\n" + LineaFinArticulo() + "b")}, {Fabricante(2)}}),
         "Sentencias ejecutadas: 2 de 2", 0, 2},
        {"a batch of 300 articles of one statement each",
         [] {
             std::vector<QByteArrayList> a;
             for (int id = 1; id <= 300; ++id) a.push_back({Fabricante(id)});
             return Articulos(a);
         }(),
         "Sentencias ejecutadas: 300 de 300", 0, 300},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
        ASSERT_EQ(CuentaSentencias(c.fichero), QString::fromLatin1(c.fin).section(' ', -1).toInt())
            << "the program counts as the script does";
        Escribe(Trabajo(QStringLiteral("sentencias.sql")), c.fichero);
        const QString r = Pide(QStringLiteral("ejecuta.php"));
        EXPECT_TRUE(r.endsWith(QLatin1String(c.fin))) << qPrintable(r.right(300));
        EXPECT_EQ(r.count(QStringLiteral("Error al ejecutar consulta:")), c.errores)
            << qPrintable(r.left(300));
        EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_manufacturer")), c.filas);
    }
    EXPECT_EQ(ValorMySQL(bd, QStringLiteral("SELECT name FROM ps_manufacturer WHERE "
                                            "id_manufacturer=1"))
                  .toString()
                  .toLatin1(),
              QByteArray("m"));
}

// The web server dies while the second article runs, past its 300th
// statement (an article is never split, however long): the first article is
// in the shop whole, the second and third not at all, so the next run finds
// them missing and sends them again.
TEST_F(ScriptsTienda, UnServidorQueMuereAMitadDelLoteNoDejaMedioArticulo) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    EjecutaMySQL(bd, QStringLiteral("CREATE TABLE ps_vk_espera (id INT PRIMARY KEY, t INT)"));
    EjecutaMySQL(bd, QStringLiteral("INSERT INTO ps_vk_espera VALUES (1, 0)"));
    QByteArrayList segundo = Fabricantes(101, 400);
    // A statement that keeps the server busy long enough to be cut.
    segundo << "UPDATE ps_vk_espera SET t=SLEEP(30) WHERE id=1" << Fabricante(401);
    Escribe(Trabajo(QStringLiteral("sentencias.sql")),
            Articulos({Fabricantes(1, 3), segundo, {Fabricante(501)}}));

    ServidorWebPropio web;
    ASSERT_TRUE(web.Escuchando());
    PeticionesWeb peticiones;
    peticiones.Empieza(
        web.Direccion(tienda->nombre()) + QStringLiteral("ejecuta.php?token=") + token, 120);
    // The database's connections of the script, other than this test's own.
    const QString suyas = QStringLiteral(
                              "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB='%1' "
                              "AND ID<>CONNECTION_ID()")
                              .arg(bd);
    QElapsedTimer t;
    t.start();
    bool durmiendo = false;
    while (!durmiendo && t.elapsed() < 60000) {
        peticiones.Terminadas(100);
        durmiendo = ValorMySQL(bd, suyas + QStringLiteral(" AND INFO LIKE 'UPDATE ps_vk_espera%'"))
                        .toInt() > 0;
    }
    ASSERT_TRUE(durmiendo) << "the batch never reached its slow statement";
    web.Muere();
    // The server ends the dead script's session and undoes what it left open.
    t.restart();
    while (ValorMySQL(bd, suyas).toInt() > 0 && t.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(ValorMySQL(bd, suyas).toInt(), 0);
    for (const auto& r : peticiones.Terminadas(1000)) EXPECT_FALSE(r.respuesta.Correcta);

    EXPECT_EQ(FilasMySQL(bd, QStringLiteral("SELECT id_manufacturer FROM ps_manufacturer WHERE "
                                            "id_manufacturer < 100 ORDER BY 1")),
              QStringList({"1", "2", "3"}));
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_manufacturer")), 3)
        << "the second article is in the shop in part";
    EXPECT_EQ(ValorMySQL(bd, QStringLiteral("SELECT t FROM ps_vk_espera")).toInt(), 0);
    EXPECT_FALSE(Existe(Trabajo(QStringLiteral("sentencias.sql"))));
}

TEST_F(ScriptsTienda, EjecutaUsaLaConfiguracionDeLaTiendaYNuncaLaMuestra) {
    Escribe(Trabajo(QStringLiteral("sentencias.sql")), "SELECT 1||\r\n");
    EXPECT_EQ(Pide(QStringLiteral("ejecuta.php")), QStringLiteral("Sentencias ejecutadas: 1 de 1"));

    // With the shop's settings pointing at a wrong password the script says
    // it cannot connect, and nothing more.
    QFile cfg(Ruta(QStringLiteral("config/settings.inc.php")));
    ASSERT_TRUE(cfg.open(QIODevice::ReadOnly));
    QByteArray texto = cfg.readAll();
    cfg.close();
    const auto& e = ServidoresPrueba::entorno();
    texto.replace("'" + e.mysqlClave.toUtf8() + "'", "'clave-mala-4410'");
    Escribe(QStringLiteral("config/settings.inc.php"), texto);
    Escribe(Trabajo(QStringLiteral("sentencias.sql")), "SELECT 1||\r\n");
    const QString r = Pide(QStringLiteral("ejecuta.php"));
    EXPECT_EQ(r, QStringLiteral("No se puede conectar con Mysql"));
    EXPECT_FALSE(Existe(Trabajo(QStringLiteral("sentencias.sql"))));
}

// What a stranger may try with each script. Every request here must change
// nothing and consume nothing: the work files stay, the pictures and caches
// stay, no statement runs.
TEST_F(ScriptsTienda, SinTokenDeUnaEjecucionEnCursoNingunScriptHaceNada) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    const QString viejo = NuevoToken();  // a run killed two days ago
    Escribe(Marca(viejo), "");
    Envejece(Marca(viejo), 2 * 86400);
    const QString ajeno = NuevoToken();  // a token no run ever announced
    const QByteArray borra = "DELETE FROM ps_category||\r\n";
    const int categorias = CuentaFilas(bd, QStringLiteral("ps_category"));
    Escribe(Trabajo(QStringLiteral("sentencias.sql")), borra);
    Escribe(Trabajo(QStringLiteral("imgborra.txt")), "img/c/1.jpg;\r\n");
    Escribe(Trabajo(QStringLiteral("creapath.txt")), "7/7/7;\r\n");
    Escribe(QStringLiteral("sentencias.sql"), borra);  // work files named without a hash
    Escribe(QStringLiteral("imgborra.txt"), "img/c/1.jpg;\r\n");
    for (const QString& t : {viejo, ajeno}) {
        Escribe(TrabajoDe(t, QStringLiteral("sentencias.sql")), borra);
        Escribe(TrabajoDe(t, QStringLiteral("imgborra.txt")), "img/c/1.jpg;\r\n");
    }
    Escribe(QStringLiteral("img/c/1.jpg"));
    Escribe(QStringLiteral("img/p/9/9.jpg"));
    Escribe(QStringLiteral("cache/smarty/cache/x.tpl"));

    const QStringList scripts = {
        "ejecuta.php",    "borraimg.php?sufijofoto=_default",
        "creapath.php",   "dimensiona.php?fichero=imgfam.txt&sufijofoto=_default",
        "borracache.php", "borraimgobsoletas.php?cienmil=1&limite=100000"};
    struct Forma {
        const char* porque;
        QString consulta;
    };
    const std::vector<Forma> formas = {
        {"no token", QString()},
        {"a token no run announced", QStringLiteral("token=") + ajeno},
        {"the token of a run whose marker is older than a day", QStringLiteral("token=") + viejo},
        {"a token that is not one (path characters)", QStringLiteral("token=../") + token},
        {"the hash a listing of the folder shows", QStringLiteral("token=") + Huella(token)},
        {"the run's token in capitals", QStringLiteral("token=") + token.toUpper()},
        {"a token repeated in the query, the last one wrong",
         QStringLiteral("token=%1&token=%2").arg(token, ajeno)},
    };
    for (const Forma& f : formas) {
        for (const QString& s : scripts) {
            SCOPED_TRACE(std::string(f.porque) + ": " + s.toStdString());
            const QString peticion =
                f.consulta.isEmpty() ? s : s + (s.contains('?') ? '&' : '?') + f.consulta;
            const RespuestaWeb r = PideTal(peticion);
            EXPECT_EQ(r.Estado, 403) << qPrintable(r.Texto);
            EXPECT_FALSE(r.Correcta);
        }
    }
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_category")), categorias);
    for (const QString& f :
         {Trabajo(QStringLiteral("sentencias.sql")), Trabajo(QStringLiteral("imgborra.txt")),
          Trabajo(QStringLiteral("creapath.txt")), QStringLiteral("img/c/1.jpg"),
          QStringLiteral("img/p/9/9.jpg"), QStringLiteral("cache/smarty/cache/x.tpl"),
          Marca(viejo)}) {
        SCOPED_TRACE(f.toStdString());
        EXPECT_TRUE(Existe(f));
    }
    EXPECT_FALSE(Existe(QStringLiteral("img/p/7")));

    // The run's own request then uses its own list only; files of other and
    // dead runs are never applied, and the dead run's are cleared away.
    EXPECT_EQ(Pide(QStringLiteral("ejecuta.php")), QStringLiteral("Sentencias ejecutadas: 1 de 1"));
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_category")), 0);
    EXPECT_FALSE(Existe(Marca(viejo)));
    EXPECT_FALSE(Existe(TrabajoDe(viejo, QStringLiteral("sentencias.sql"))));
    EXPECT_FALSE(Existe(TrabajoDe(ajeno, QStringLiteral("sentencias.sql"))));
}

// A run killed by a scheduler leaves its marker and work files. The next run
// of the same company removes them at its first request, whatever their age;
// a run of another company that is going on keeps its own; one nothing
// renewed for a day goes.
TEST_F(ScriptsTienda, LoQueDejaUnaEjecucionMuertaSeRetiraAlEmpezarLaSiguienteDeSuEmpresa) {
    const QString empresa = QString(64, u'a'), otra = QString(64, u'b');
    Escribe(Marca(token), "veklumar\r\ntitular=" + empresa.toLatin1() + "\r\n");
    struct Ejecucion {
        const char* porque;
        QString titular;
        int edad;  // seconds since its last request
        bool queda;
    };
    const std::vector<Ejecucion> otras = {
        {"an earlier run of the same company, killed a minute ago", empresa, 60, false},
        {"an earlier run of the same company, killed an hour ago", empresa, 3600, false},
        {"a run of another company going on", otra, 60, true},
        {"a run of another company silent for two days", otra, 2 * 86400, false},
        {"a run that says no company, going on", QString(), 60, true},
    };
    QStringList tokens;
    for (const Ejecucion& e : otras) {
        const QString t = NuevoToken();
        tokens << t;
        Escribe(Marca(t), "veklumar\r\n" + (e.titular.isEmpty()
                                                ? QByteArray()
                                                : "titular=" + e.titular.toLatin1() + "\r\n"));
        Envejece(Marca(t), e.edad);
        Escribe(TrabajoDe(t, QStringLiteral("sentencias.sql")), "DELETE FROM ps_category||\r\n");
        Escribe(TrabajoDe(t, QStringLiteral("imgart.txt")), "img/p/1.jpg;\r\n");
    }
    const int categorias = CuentaFilas(tienda->baseDatos(), QStringLiteral("ps_category"));

    EXPECT_TRUE(Pide(QStringLiteral("borracache.php")).startsWith(QStringLiteral("CACHE BORRADA")));

    for (int i = 0; i < static_cast<int>(otras.size()); ++i) {
        SCOPED_TRACE(otras[i].porque);
        EXPECT_EQ(Existe(Marca(tokens[i])), otras[i].queda);
        EXPECT_EQ(Existe(TrabajoDe(tokens[i], QStringLiteral("sentencias.sql"))), otras[i].queda);
        EXPECT_EQ(Existe(TrabajoDe(tokens[i], QStringLiteral("imgart.txt"))), otras[i].queda);
    }
    EXPECT_TRUE(Existe(Marca(token))) << "the run's own marker stays";
    EXPECT_EQ(CuentaFilas(tienda->baseDatos(), QStringLiteral("ps_category")), categorias);
}

// Every script keeps its own copy of the shared checks: each copy is tried
// through its own script.
TEST_F(ScriptsTienda, CadaScriptCumpleLasReglasComunes) {
    const QString bd = tienda->baseDatos();
    const QStringList scripts = {
        "ejecuta.php",    "borraimg.php?sufijofoto=_default",
        "creapath.php",   "dimensiona.php?fichero=imgfam.txt&sufijofoto=_default",
        "borracache.php", "borraimgobsoletas.php?cienmil=1&limite=100000"};
    const QString fuera = tienda->carpeta() + QStringLiteral("_fuera.txt");
    struct Borra {
        QString f;
        ~Borra() { QFile::remove(f); }
    } borraFuera{fuera};
    for (const QString& s : scripts) {
        SCOPED_TRACE(s.toStdString());
        // A marker that is a link to some other file announces no run.
        const QString enlazado = NuevoToken();
        Escribe(QStringLiteral("otro.txt"), "");
        ASSERT_TRUE(QFile::link(Ruta(QStringLiteral("otro.txt")), Ruta(Marca(enlazado))));
        const QString separador = s.contains('?') ? QStringLiteral("&") : QStringLiteral("?");
        EXPECT_EQ(PideTal(s + separador + QStringLiteral("token=") + enlazado).Estado, 403);
        QFile::remove(Ruta(Marca(enlazado)));

        // A marker younger than a day still stands for its run.
        Envejece(Marca(token), 23 * 3600);
        // Files a dead run left, or no run writes, go at the next request.
        const QString muerto = NuevoToken();
        Escribe(Marca(muerto), "");
        Envejece(Marca(muerto), 2 * 86400);
        Escribe(QStringLiteral("sentencias_%1.sql").arg(muerto), "x||\r\n");
        // (An upload the dead run never finished, under its temporary name.)
        Escribe(QStringLiteral("imgart_%1_3.txt.0123456789abcdef.subiendo").arg(muerto), "x");
        Escribe(QStringLiteral("bdlumar.ccc"), "clave");
        // Copies of a script a run left under its own names: a day old they
        // go; younger, a run may still be placing the script; a person's
        // copy under another name stays.
        Escribe(QStringLiteral("ejecuta.php.0123456789abcdef.anterior"), "<?php");
        Envejece(QStringLiteral("ejecuta.php.0123456789abcdef.anterior"), 2 * 86400);
        Escribe(QStringLiteral("dimensiona.php.fedcba9876543210.subiendo"), "<?php");
        Envejece(QStringLiteral("dimensiona.php.fedcba9876543210.subiendo"), 2 * 86400);
        Escribe(QStringLiteral("borraimg.php.0123456789abcdef.anterior"), "<?php");
        Escribe(QStringLiteral("ejecuta.php.copia.anterior"), "<?php");
        Envejece(QStringLiteral("ejecuta.php.copia.anterior"), 2 * 86400);
        const RespuestaWeb r = PideTal(s + separador + QStringLiteral("token=") + token);
        EXPECT_NE(r.Estado, 403) << qPrintable(r.Texto);
        EXPECT_FALSE(Existe(Marca(muerto)));
        EXPECT_FALSE(Existe(QStringLiteral("sentencias_%1.sql").arg(muerto)));
        EXPECT_FALSE(
            Existe(QStringLiteral("imgart_%1_3.txt.0123456789abcdef.subiendo").arg(muerto)));
        EXPECT_FALSE(Existe(QStringLiteral("bdlumar.ccc")));
        EXPECT_FALSE(Existe(QStringLiteral("ejecuta.php.0123456789abcdef.anterior")));
        EXPECT_FALSE(Existe(QStringLiteral("dimensiona.php.fedcba9876543210.subiendo")));
        EXPECT_TRUE(Existe(QStringLiteral("borraimg.php.0123456789abcdef.anterior")));
        EXPECT_TRUE(Existe(QStringLiteral("ejecuta.php.copia.anterior")));
        EXPECT_TRUE(Existe(Marca(token)));
    }

    // A work file that is a link is removed, never read: what it points at
    // is neither applied nor touched.
    const struct {
        const char* peticion;
        const char* lista;
        QByteArray contenido;
    } listas[] = {
        {"ejecuta.php", "sentencias.sql", "DELETE FROM ps_category||\r\n"},
        {"borraimg.php?sufijofoto=_default", "imgborra.txt", "img/c/1.jpg;\r\n"},
        {"creapath.php", "creapath.txt", "6/6;\r\n"},
        {"dimensiona.php?fichero=imgfam.txt&sufijofoto=_default", "imgfam.txt", "img/c/1.jpg;\r\n"},
    };
    const int categorias = CuentaFilas(bd, QStringLiteral("ps_category"));
    for (const auto& l : listas) {
        SCOPED_TRACE(l.peticion);
        Foto(QStringLiteral("img/c/1.jpg"), 20, 20);
        {
            QFile f(fuera);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(l.contenido);
        }
        const QString trabajo = Trabajo(QString::fromLatin1(l.lista));
        ASSERT_TRUE(QFile::link(fuera, Ruta(trabajo)));
        Pide(QString::fromLatin1(l.peticion));
        EXPECT_FALSE(QFileInfo(Ruta(trabajo)).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(fuera));
        EXPECT_TRUE(Existe(QStringLiteral("img/c/1.jpg")));
    }
    EXPECT_FALSE(Existe(QStringLiteral("img/p/6")));
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_category")), categorias);

    // The picture script's paths stay inside img/ too: a listed file
    // elsewhere, which is no picture, is neither resized nor removed.
    Escribe(QStringLiteral("config/x.jpg"), "secreto");
    Escribe(Trabajo(QStringLiteral("imgfam.txt")),
            "config/x.jpg;\r\nimg/../config/x.jpg;\r\n" +
                Ruta(QStringLiteral("config/x.jpg")).toUtf8() + ";\r\n");
    Pide(QStringLiteral("dimensiona.php?fichero=imgfam.txt&sufijofoto=_default"));
    EXPECT_TRUE(Existe(QStringLiteral("config/x.jpg")));
}

// A request replayed after the run's own (the same URL, token included) finds
// its list gone and does nothing.
TEST_F(ScriptsTienda, UnaPeticionRepetidaNoVuelveAActuar) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
    Escribe(Trabajo(QStringLiteral("sentencias.sql")),
            "INSERT INTO ps_manufacturer (name,date_add,date_upd,active) VALUES "
            "('uno','2020-01-01','2020-01-01',1)||\r\n");
    Escribe(Trabajo(QStringLiteral("imgborra.txt")), "img/c/*.jpg;\r\n");
    Escribe(Trabajo(QStringLiteral("creapath.txt")), "8/8;\r\n");
    Foto(QStringLiteral("img/c/7.jpg"), 20, 20);
    Escribe(Trabajo(QStringLiteral("imgfam.txt")), "img/c/7.jpg;\r\n");

    struct Paso {
        const char* peticion;
        const char* primera;  // how the first reply starts
        const char* segunda;  // how the replayed one starts
    };
    const std::vector<Paso> pasos = {
        {"ejecuta.php", "Sentencias ejecutadas: 1 de 1", "ERROR no se ha recibido"},
        {"dimensiona.php?fichero=imgfam.txt&sufijofoto=_default", "Dimensionada img/c/7.jpg",
         "ERROR no se encuentra la lista"},
        {"creapath.php", "Carpetas creadas: 2", "Carpetas creadas: 0"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.peticion);
        EXPECT_TRUE(Pide(QLatin1String(p.peticion)).startsWith(QLatin1String(p.primera)));
        EXPECT_TRUE(Pide(QLatin1String(p.peticion)).startsWith(QLatin1String(p.segunda)));
    }
    EXPECT_EQ(CuentaFilas(bd, QStringLiteral("ps_manufacturer")), 1);

    // The removal list is used once: a picture put back after the first
    // request survives the replay.
    EXPECT_TRUE(Pide(QStringLiteral("borraimg.php?sufijofoto=_default"))
                    .startsWith(QStringLiteral("Ficheros eliminados: ")));
    EXPECT_FALSE(Existe(QStringLiteral("img/c/7.jpg")));
    Foto(QStringLiteral("img/c/7.jpg"), 20, 20);
    EXPECT_EQ(Pide(QStringLiteral("borraimg.php?sufijofoto=_default")),
              QStringLiteral("Ficheros eliminados: 0"));
    EXPECT_TRUE(Existe(QStringLiteral("img/c/7.jpg")));
}

// A file listed as a picture that is not one (a database, a script) must not
// stay where the web server hands it out.
TEST_F(ScriptsTienda, DimensionaBorraLoQueNoEsUnaImagen) {
    Escribe(QStringLiteral("img/c/3.jpg"), "Standard Jet DB clave: secreta");
    Escribe(QStringLiteral("img/c/4.jpg"), "<?php echo 'hola';");
    Foto(QStringLiteral("img/c/5.jpg"), 30, 30);
    // A picture's header followed by a script: the header says 15 x 12
    // pixels, but there is no picture to decode behind it.
    Escribe(QStringLiteral("img/c/6.jpg"), QByteArray("GIF89a\x0f\x00\x0c\x00\x00\x00\x00", 13) +
                                               "<script>alert(document.cookie)</script>");
    Escribe(Trabajo(QStringLiteral("imgfam.txt")),
            "img/c/3.jpg;img/c/4.jpg;img/c/5.jpg;img/c/6.jpg;");
    const QString r = Pide(QStringLiteral("dimensiona.php?fichero=imgfam.txt&sufijofoto=_default"));
    EXPECT_EQ(r.count(QStringLiteral("ERROR no es una imagen")), 3) << qPrintable(r);
    EXPECT_FALSE(Existe(QStringLiteral("img/c/3.jpg")));
    EXPECT_FALSE(Existe(QStringLiteral("img/c/4.jpg")));
    EXPECT_TRUE(Existe(QStringLiteral("img/c/5.jpg")));
    EXPECT_FALSE(Existe(QStringLiteral("img/c/6.jpg")));
    EXPECT_FALSE(Existe(QStringLiteral("img/c/6-small_default.jpg")));
}

// The MySQL rows of the quote rules' table, each a batch of one statement:
// the program counts it whole (1) exactly when no quoted part is left open,
// else cut short (-1).
TEST(CuentaSentencias, LeeLasComillasComoLaTablaDeReglas) {
    for (const CasoComillas& c : CasosComillas()) {
        if (c.dialecto != DialectoSQL::MySQL) continue;
        SCOPED_TRACE(std::string(c.porque) + " | " + c.texto.toStdString());
        EXPECT_EQ(CuentaSentencias(c.texto.toLatin1() + "||\r\n"), c.abierta ? -1 : 1);
    }
}

// ejecuta.php reads the same rows as the program counts them: a batch it
// takes whole runs its one statement, one left open runs nothing.
TEST_F(ScriptsTienda, EjecutaLeeLasComillasComoLaTablaDeReglas) {
    for (const CasoComillas& c : CasosComillas()) {
        if (c.dialecto != DialectoSQL::MySQL) continue;
        SCOPED_TRACE(std::string(c.porque) + " | " + c.texto.toStdString());
        const QByteArray fichero = c.texto.toLatin1() + "||\r\n";
        ASSERT_EQ(CuentaSentencias(fichero), c.abierta ? -1 : 1);
        Escribe(Trabajo(QStringLiteral("sentencias.sql")), fichero);
        const QString r = Pide(QStringLiteral("ejecuta.php"));
        if (c.abierta)
            EXPECT_TRUE(r.startsWith(QStringLiteral("ERROR fichero de sentencias incompleto")))
                << qPrintable(r);
        else
            EXPECT_TRUE(r.endsWith(QStringLiteral(" de 1"))) << qPrintable(r);
    }
}

// A "--" comment as the server reads it, in the program's count and in
// ejecuta.php alike: a comment hides the "||" of its line, so the batch is one
// statement; otherwise two.
QByteArray LoteConComentario(const CasoComentario& c) {
    return texto::ACp1252(QStringLiteral("SELECT 1 ") + c.texto +
                          QStringLiteral("||\r\nSELECT 2||\r\n"));
}

TEST(CuentaSentencias, LeeLosComentariosComoLaTablaDeReglas) {
    for (const CasoComentario& c : CasosComentarios()) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(CuentaSentencias(LoteConComentario(c)), c.comentario ? 1 : 2);
    }
}

TEST_F(ScriptsTienda, EjecutaLeeLosComentariosComoLaTablaDeReglas) {
    for (const CasoComentario& c : CasosComentarios()) {
        SCOPED_TRACE(c.porque);
        Escribe(Trabajo(QStringLiteral("sentencias.sql")), LoteConComentario(c));
        const QString r = Pide(QStringLiteral("ejecuta.php"));
        EXPECT_TRUE(r.endsWith(c.comentario ? QStringLiteral(" de 1") : QStringLiteral(" de 2")))
            << qPrintable(r);
    }
}

}  // namespace
