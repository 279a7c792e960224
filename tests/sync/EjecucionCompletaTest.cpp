// The whole unattended synchronisation, run as a scheduler runs it: the real
// program started with "/PRESTASHOP:000001", no display, its working folder
// holding PHPSHOP and HISTORICOWEB, the ERP databases in PATH_CONNECT, and the
// shop on the test servers (MariaDB, FTP, PHP). Each run is judged by its exit
// status, its run log and what the shop and the company database hold after it.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>

#include "ProgramaCatalogo.h"
#include "core/DescargaFicheroWeb.h"
#include "platform/mensajes/EstadoSalida.h"
#include "platform/text/Texto.h"
#include "support/EmpresaPrueba.h"
#include "support/FilaEmpresa.h"
#include "support/Loopback.h"
#include "support/RecursoExclusivo.h"
#include "support/ServidorFtpPropio.h"
#include "support/Servidores.h"
#include "sync/ServiciosWeb.h"

namespace {

const QString kEmpresa = QStringLiteral("000001");
const QString kAsteriscos = QStringLiteral("*********************************");
const QStringList kScripts = {
    QStringLiteral("ejecuta.php"),    QStringLiteral("dimensiona.php"),
    QStringLiteral("borraimg.php"),   QStringLiteral("creapath.php"),
    QStringLiteral("borracache.php"), QStringLiteral("borraimgobsoletas.php")};

// The waits of the runs here, in seconds: long enough for every answer of
// the local servers, short enough to keep a silent one cheap.
constexpr int kLimitePeticion = 8;
constexpr int kLimiteFtp = 3;

// The product the ERP no longer publishes ("MARTILLO NO WEB" is ACTIVOWEB 'N')
// and one it still publishes, which must survive the removal.
constexpr int kIdRetirado = 901;
const QString kRefRetirado = QStringLiteral("100101901");
const QList<int> kImagenesRetirado = {9011, 9012};
constexpr int kIdVigente = 2;
const QString kRefVigente = QStringLiteral("100101002");
constexpr int kImagenVigente = 21;

// A server on a loopback port that takes connections and then either never
// says a word (an FTP server that hangs before its greeting), closes each one
// without an answer (a web server that drops the request), or relays it to
// another loopback port (a database where a default port expects it). A relay
// given a text freezes once the client has sent it: from then on nothing
// passes either way and nothing is answered, as a server that hangs mid-run.
class ServidorFalso {
  public:
    enum class Modo { Mudo, CierraSinResponder, Reenvia };
    // Reenvia needs `propio` (the port to take; 0 when it cannot be had) and
    // `destino`; the others take a free port.
    explicit ServidorFalso(Modo modo, int propio = 0, int destino = 0,
                           const std::string& congelaTras = std::string())
        : modo_(modo), destino_(destino), congelacion_(std::make_shared<Congelacion>()) {
        congelacion_->patron = congelaTras;
        escucha_ = loopback::Escucha(propio, puerto_);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~ServidorFalso() {
        fin_ = true;
        hilo_.join();
        for (int c : clientes_) ::close(c);
        ::close(escucha_);
    }
    ServidorFalso(const ServidorFalso&) = delete;
    ServidorFalso& operator=(const ServidorFalso&) = delete;
    int puerto() const { return puerto_; }

  private:
    void Atiende() {
        while (!fin_) {
            pollfd p{escucha_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0) continue;
            if (modo_ == Modo::Reenvia) {
                std::thread([c, d = destino_, g = congelacion_] { Relaya(c, d, g); }).detach();
                continue;
            }
            if (modo_ == Modo::Mudo) {
                clientes_.push_back(c);
                continue;
            }
            // Let the request arrive, then hang up.
            pollfd q{c, POLLIN, 0};
            ::poll(&q, 1, 1000);
            char b[4096];
            (void)::recv(c, b, sizeof b, MSG_DONTWAIT);
            ::close(c);
        }
    }

    struct Congelacion {
        std::string patron;  // empty: never freezes
        std::atomic<bool> congelada{false};
    };

    // Bytes both ways between a client and the destination until either ends;
    // once frozen, what the client sends is swallowed and nothing comes back.
    static void Relaya(int cliente, int destino, std::shared_ptr<Congelacion> g) {
        const int otro = loopback::Conecta(destino);
        std::string enviado;
        if (otro >= 0) {
            pollfd p[2] = {{cliente, POLLIN, 0}, {otro, POLLIN, 0}};
            char b[16384];
            for (bool sigue = true; sigue && ::poll(p, 2, 60000) > 0;)
                for (int i = 0; i < 2 && sigue; ++i) {
                    if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                    const ssize_t n = ::recv(p[i].fd, b, sizeof b, 0);
                    if (n > 0 && i == 0 && !g->patron.empty() && !g->congelada) {
                        enviado.append(b, static_cast<size_t>(n));
                        if (enviado.find(g->patron) != std::string::npos) g->congelada = true;
                    }
                    if (g->congelada) {
                        sigue = n > 0;
                        continue;
                    }
                    sigue =
                        n > 0 && ::send(p[1 - i].fd, b, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
                }
        }
        ::close(otro);
        ::close(cliente);
    }

    Modo modo_;
    int destino_ = 0;
    std::shared_ptr<Congelacion> congelacion_;
    int escucha_ = -1, puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::vector<int> clientes_;
    std::thread hilo_;
};

void EscribeFichero(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(bytes);
}

QString Lista(const QStringList& l) {
    return l.join(QStringLiteral("\n  ")).prepend(QStringLiteral("\n  "));
}

struct Ejecucion {
    bool termino = false;
    int estado = -1;
    QString error;  // standard error
    double segundos = 0;
};

struct Categoria {
    int id = 0, padre = 0, nleft = 0, nright = 0, nivel = 0;
};

class EjecucionCompleta : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        programa_ = RutaPrograma();
        ASSERT_TRUE(QFileInfo(programa_).isExecutable())
            << "build veklumar first: " << programa_.toStdString();
        ASSERT_TRUE(trabajo_.isValid() && datos_.isValid());
        tienda_ = std::make_unique<TiendaPrueba>(GetParam());
        ASSERT_TRUE(CopiaCarpeta(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP"),
                                 trabajo_.filePath(QStringLiteral("PHPSHOP"))));
        ASSERT_TRUE(QDir(trabajo_.path()).mkdir(QStringLiteral("HISTORICOWEB")));

        CreaListaEmpresas(datos_.path(),
                          {{kEmpresa, QStringLiteral("EMPRESA SINCRONIZADA, S.L.")}});
        empresa_ = CreaBaseEmpresa(datos_.path(), kEmpresa);
        EjecutaGuionEnEmpresa(empresa_,
                              LeeTexto(QStringLiteral(VEK_FIXTURES_DIR "/empresa_sync.sql")));
        PonParametros(tienda_->direccionWeb());
        SiembraTienda();
        // The picture of family 10, which its category shows.
        QImage foto(64, 48, QImage::Format_RGB32);
        foto.fill(Qt::darkGreen);
        const QString ruta = datos_.filePath(QStringLiteral("herramientas.jpg"));
        ASSERT_TRUE(foto.save(ruta, "JPG"));
        EjecutaEnEmpresa(
            empresa_, QStringLiteral("UPDATE M_FAMILIA SET FOTO='%1' WHERE CLAVE='10'").arg(ruta));
    }

    void TearDown() override { tienda_.reset(); }

    // The company's parameter row, pointing at the test servers, with the
    // shop languages 1 (default) and 2 and the brand level 1.
    void PonParametros(const QString& web) {
        using L = FilaEmpresa;
        FilaEmpresa fila(kEmpresa, *tienda_, GetParam());
        fila.Pon(QStringLiteral("Descripcion"),
                 L::Literal(QStringLiteral("EMPRESA SINCRONIZADA, S.L.")))
            .Pon(QStringLiteral("PS_MODOCONFIGURADOR"), QStringLiteral("False"))
            .Pon(QStringLiteral("WWW"), L::Literal(web))
            .Pon(QStringLiteral("PS_TABLAFAM"), L::Literal(QStringLiteral("M_FAMILIA")))
            .Pon(QStringLiteral("PSAlmacenes"), L::Literal(QStringLiteral("01")))
            .Pon(QStringLiteral("PSGrupoMarcas"), L::Literal(QStringLiteral("1")));
        fila.Graba(empresa_);
        for (int idioma : {1, 2})
            EjecutaEnEmpresa(
                empresa_,
                QStringLiteral("INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA) VALUES ('%1', %2)")
                    .arg(kEmpresa)
                    .arg(idioma));
    }

    void Shop(const QString& sql) { EjecutaMySQL(tienda_->baseDatos(), sql); }
    QVariant ValorShop(const QString& sql) { return ValorMySQL(tienda_->baseDatos(), sql); }
    int Cuenta(const QString& tablaYCondicion) {
        return ValorShop(QStringLiteral("SELECT COUNT(*) FROM ") + tablaYCondicion).toInt();
    }

    // A product with its shop, language, category, price, tag, combination,
    // stock and image rows, and its picture files in the shop's folders.
    void Producto(int id, const QString& ref, const QList<int>& imagenes) {
        const bool v161 = GetParam() > 0;
        const QString i = QString::number(id), comb = i + QStringLiteral("00001");
        Shop(QStringLiteral(
                 "INSERT INTO ps_product (id_product,reference,supplier_reference,date_upd) "
                 "VALUES (%1,'%2','PROV%1','2020-01-01 00:00:00')")
                 .arg(i, ref));
        Shop(QStringLiteral("INSERT INTO ps_product_shop (id_product,id_shop) VALUES (%1,1)")
                 .arg(i));
        Shop(
            QStringLiteral(
                "INSERT INTO ps_product_lang (id_product,id_shop,id_lang,name) VALUES (%1,1,1,'P')")
                .arg(i));
        Shop(
            QStringLiteral("INSERT INTO ps_category_product (id_category,id_product) VALUES (2,%1)")
                .arg(i));
        Shop(QStringLiteral("INSERT INTO ps_specific_price (id_product,price) VALUES (%1,1)")
                 .arg(i));
        Shop(QStringLiteral("INSERT INTO ps_product_tag (id_product,id_tag) VALUES (%1,1)").arg(i));
        Shop(
            QStringLiteral(
                "INSERT INTO ps_product_attribute (id_product_attribute,id_product) VALUES (%1,%2)")
                .arg(comb, i));
        Shop(QStringLiteral(
                 "INSERT INTO ps_product_attribute_combination (id_attribute,id_product_attribute) "
                 "VALUES (1001,%1)")
                 .arg(comb));
        Shop(v161 ? QStringLiteral("INSERT INTO ps_product_attribute_shop "
                                   "(id_product,id_product_attribute,id_shop) "
                                   "VALUES (%2,%1,1)")
                        .arg(comb, i)
                  : QStringLiteral("INSERT INTO ps_product_attribute_shop "
                                   "(id_product_attribute,id_shop) VALUES (%1,1)")
                        .arg(comb));
        Shop(QStringLiteral("INSERT INTO ps_product_attribute_image "
                            "(id_product_attribute,id_image) VALUES (%1,%2)")
                 .arg(comb)
                 .arg(imagenes.value(0)));
        Shop(QStringLiteral("INSERT INTO ps_stock_available "
                            "(id_product,id_product_attribute,id_shop,id_shop_group,"
                            "quantity) VALUES (%1,0,1,0,5),(%1,%2,1,0,3)")
                 .arg(i, comb));
        bool primera = true;
        for (int img : imagenes) {
            const QString n = QString::number(img);
            const QString cover = primera ? QStringLiteral("1")
                                          : (v161 ? QStringLiteral("NULL") : QStringLiteral("0"));
            Shop(
                QStringLiteral(
                    "INSERT INTO ps_image (id_image,id_product,position,cover) VALUES (%1,%2,1,%3)")
                    .arg(n, i, cover));
            Shop(QStringLiteral(
                     "INSERT INTO ps_image_lang (id_image,id_lang,legend) VALUES (%1,1,'')")
                     .arg(n));
            Shop(v161 ? QStringLiteral("INSERT INTO ps_image_shop "
                                       "(id_image,id_product,id_shop,cover) VALUES (%1,%2,1,%3)")
                            .arg(n, i, cover)
                      : QStringLiteral(
                            "INSERT INTO ps_image_shop (id_image,id_shop,cover) VALUES (%1,1,%2)")
                            .arg(n, cover));
            for (const QString& f : FicherosImagen(img)) {
                QDir().mkpath(QFileInfo(f).absolutePath());
                QFile fichero(f);
                ASSERT_TRUE(fichero.open(QIODevice::WriteOnly)) << f.toStdString();
                fichero.write("jpg");
            }
            primera = false;
        }
    }

    // The files of a picture as the shop keeps them: the old flat name, the
    // folder per digit, and one generated size.
    QStringList FicherosImagen(int img) const {
        const QString n = QString::number(img);
        QStringList digitos;
        for (QChar c : n) digitos << QString(c);
        const QString carpeta =
            tienda_->carpeta() + QStringLiteral("/img/p/") + digitos.join('/') + '/';
        return {tienda_->carpeta() + QStringLiteral("/img/p/") + n + QStringLiteral(".jpg"),
                carpeta + n + QStringLiteral(".jpg"),
                carpeta + n + QStringLiteral("-home_default.jpg")};
    }

    void SiembraTienda() {
        Shop(QStringLiteral(
            "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,date_upd,active) "
            "VALUES (7,'FABRICANTE VIEJO',NOW(),NOW(),1)"));
        Shop(QStringLiteral(
            "INSERT INTO ps_manufacturer_lang (id_manufacturer,id_lang) VALUES (7,1),(7,2)"));
        Shop(QStringLiteral(
            "INSERT INTO ps_manufacturer_shop (id_manufacturer,id_shop) VALUES (7,1)"));
        Producto(kIdVigente, kRefVigente, {kImagenVigente});
        Producto(kIdRetirado, kRefRetirado, kImagenesRetirado);
        // A compiled template the cache clear must remove.
        const QString cache =
            tienda_->carpeta() + QStringLiteral("/cache/smarty/compile/plantilla.tpl.php");
        QDir().mkpath(QFileInfo(cache).absolutePath());
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php");
    }

    Ejecucion Ejecuta() {
        QProcess proceso;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) entorno.remove(QString::fromLatin1(v));
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("PATH_CONNECT"), datos_.path());
        // The two-second pause before each batch only slows a local server down.
        entorno.insert(QStringLiteral("VEK_SEGUNDOS_ESPERA_REMOTA"), QStringLiteral("0"));
        // A server that stops answering costs these limits instead of the
        // real ones (600 s for a request, 60 s of FTP silence).
        entorno.insert(QStringLiteral("VEK_LIMITE_PETICION"), QString::number(kLimitePeticion));
        entorno.insert(QStringLiteral("VEK_LIMITE_FTP"), QString::number(kLimiteFtp));
        proceso.setProcessEnvironment(entorno);
        proceso.setWorkingDirectory(trabajo_.path());
        // A wrapper (prefijo_) may run the program in a world of its own, e.g.
        // with its working folder mounted read-only.
        const QStringList linea = QStringList(prefijo_)
                                  << programa_ << QStringLiteral("/PRESTASHOP:") + kEmpresa;
        proceso.start(linea.first(), linea.mid(1));
        Ejecucion e;
        // A run that waits for somebody never ends; the bound only keeps the
        // test from hanging with it.
        // Meanwhile a stranger polls the shop over HTTP for every file that
        // appears in its folder (a stranger would have to guess the names).
        QElapsedTimer reloj;
        reloj.start();
        while (!(e.termino = proceso.waitForFinished(100)) && reloj.elapsed() < 180000) Husmea();
        e.segundos = reloj.elapsed() / 1000.0;
        Husmea();
        if (!e.termino) proceso.kill(), proceso.waitForFinished();
        e.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        e.error = QString::fromUtf8(proceso.readAllStandardError());
        return e;
    }

    // Downloads every file of the shop folder and of img/c as a stranger
    // would, and notes those that held a password.
    void Husmea() {
        const auto& e = ServidoresPrueba::entorno();
        QDirIterator it(tienda_->carpeta(), QDir::Files);
        QStringList nombres;
        while (it.hasNext()) nombres << QFileInfo(it.next()).fileName();
        for (const QString& f :
             QDir(tienda_->carpeta() + QStringLiteral("/img/c")).entryList(QDir::Files))
            nombres << QStringLiteral("img/c/") + f;
        for (const QString& n : nombres) {
            if (n.endsWith(QLatin1String(".php"))) continue;  // run, not served
            const QByteArray cuerpo =
                PideLeePaginaWeb(tienda_->direccionWeb() + n).Texto.toLatin1();
            if (cuerpo.contains(e.mysqlClave.toLatin1()) || cuerpo.contains(e.ftpClave.toLatin1()))
                conClave_ << n;
        }
    }

    // The day's run log, texts without their "[date time] " stamp.
    QStringList Log() const { return LineasLogDelDia(trabajo_.path()); }

    QMap<QString, Categoria> Categorias() {
        QMap<QString, Categoria> r;
        QSqlDatabase bd =
            QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("categorias"));
        {
            const ServidoresPrueba& s = ServidoresPrueba::entorno();
            bd.setHostName(s.mysqlHost);
            bd.setPort(s.mysqlPuerto);
            bd.setUserName(s.mysqlUsuario);
            bd.setPassword(s.mysqlClave);
            bd.setDatabaseName(tienda_->baseDatos());
            EXPECT_TRUE(bd.open());
            QSqlQuery q(bd);
            q.exec(
                QStringLiteral("SELECT IFNULL(vek_familia, CONCAT('#', id_category)), id_category, "
                               "id_parent, nleft, "
                               "nright, level_depth FROM ps_category"));
            while (q.next())
                r[q.value(0).toString()] = {q.value(1).toInt(), q.value(2).toInt(),
                                            q.value(3).toInt(), q.value(4).toInt(),
                                            q.value(5).toInt()};
            bd.close();
        }
        bd = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("categorias"));
        return r;
    }

    QStringList TablasTrabajo() const {
        QStringList tablas;
        {
            QSqlDatabase bd =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trabajo"));
            bd.setDatabaseName(empresa_);
            bd.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            EXPECT_TRUE(bd.open());
            QSqlQuery q(bd);
            q.exec(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE upper(name) LIKE 'WVEKLUMAR_ARTIC%'"));
            while (q.next()) tablas << q.value(0).toString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("trabajo"));
        return tablas;
    }

    void CompruebaOrdenDelLog(const QStringList& log) {
        // The frame's banners and phase lines, in the frame's order (a line
        // ending in "*" stands for any line starting with the rest).
        const QStringList orden = {
            kAsteriscos,
            QStringLiteral("INICIO VUELCO DATOS A PRESTASHOP "),
            kAsteriscos,
            QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP"),
            QStringLiteral("CARGANDO MARCAS FABRICANTES"),
            QStringLiteral("SINCRONIZANDO MARCAS FABRICANTES"),
            QStringLiteral("Comprobando articulos que ya no estan..."),
            QStringLiteral("Borrando Artículo ") + QString::number(kIdRetirado) +
                QStringLiteral(" / PROV901 (referencia ") + kRefRetirado + QLatin1Char(')'),
            QStringLiteral("EJECUTANDO REMOTAMENTE Borrando artículos (...*"),
            QStringLiteral("Actualizando tablas maestras IVA, FAMILIAS, MARCAS..."),
            QStringLiteral("CARGANDO TABLA ATRIBUTOS Y VALORES"),
            QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de atributos"),
            QStringLiteral("EJECUTANDO REMOTAMENTE Creando Tabla maestra de combinaciones"),
            QStringLiteral("CARGANDO FAMILIAS"),
            QStringLiteral("Recopilando información de categorías"),
            QStringLiteral("Actualizando Familia 10"),
            QStringLiteral("Actualizando Familia 200101"),
            QStringLiteral("ACTUALIZANDO CONTENIDO CARGADO EN SERVIDOR WEB..."),
            QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin"),
            QStringLiteral("Actualizando y modificando articulos"),
            QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de artículos (...25)"),
            QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de artículos (...50)"),
            QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de artículos (...-3)"),
            QStringLiteral("REGENERANDO INDICES DE BÚSQUEDA..."),
            QStringLiteral("ELIMINANDO FOTOS ANTIGUAS..."),
            QStringLiteral("SUBIENDO FOTOS FAMILIAS... (*"),
            QStringLiteral("Subiendo imagen *"),
            QStringLiteral("Dimensionando rango de familias subidas (parte 1)"),
            QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP"),
            QStringLiteral("SUBIENDO FOTOS ARTICULOS... (*"),
            QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP"),
            kAsteriscos,
            QStringLiteral("FIN VUELCO DATOS A PRESTASHOP "),
            kAsteriscos};
        int i = 0;
        for (const QString& esperada : orden) {
            const bool prefijo = esperada.endsWith('*');
            const QString texto = prefijo ? esperada.chopped(1) : esperada;
            while (i < log.size() && !(prefijo ? log[i].startsWith(texto) : log[i] == texto)) ++i;
            ASSERT_LT(i, log.size()) << "missing, or out of order: \"" << texto.toStdString()
                                     << "\"\nlog:" << Lista(log).toStdString();
            ++i;
        }
    }

    void CompruebaCategorias(const QMap<QString, Categoria>& cats) {
        // Published families and the family each hangs from ("" = home). 1002
        // is not published: its child hangs from 10.
        const QMap<QString, QString> padres = {
            {"10", ""}, {"1001", "10"}, {"100101", "1001"}, {"100201", "10"},
            {"20", ""}, {"2001", "20"}, {"200101", "2001"}};
        const Categoria raiz = cats.value(QStringLiteral("#1")),
                        inicio = cats.value(QStringLiteral("#2"));
        EXPECT_EQ(cats.size(), padres.size() + 2)
            << "only the root, home and the published families";
        EXPECT_EQ(raiz.nleft, 1);
        EXPECT_EQ(inicio.nleft, 2);
        EXPECT_EQ(raiz.nright, 2 * cats.size());
        EXPECT_EQ(inicio.nright, raiz.nright - 1);
        for (auto it = padres.cbegin(); it != padres.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            ASSERT_TRUE(cats.contains(it.key()));
            const Categoria c = cats.value(it.key());
            const Categoria p = it.value().isEmpty() ? inicio : cats.value(it.value());
            EXPECT_EQ(c.padre, p.id);
            EXPECT_EQ(c.nivel, p.nivel + 1);
            EXPECT_LT(p.nleft, c.nleft);
            EXPECT_LT(c.nleft, c.nright);
            EXPECT_LT(c.nright, p.nright);
            // Each bound is used once: siblings never overlap.
            for (const Categoria& otra : cats) {
                if (otra.id == c.id) continue;
                EXPECT_TRUE(otra.nright < c.nleft || otra.nleft > c.nright ||
                            (otra.nleft < c.nleft && otra.nright > c.nright) ||
                            (otra.nleft > c.nleft && otra.nright < c.nright))
                    << "overlaps category " << otra.id;
            }
            const QString id = QString::number(c.id);
            EXPECT_EQ(Cuenta(QStringLiteral("ps_category_group WHERE id_category=") + id), 8);
            EXPECT_EQ(Cuenta(QStringLiteral("ps_category_lang WHERE id_category=") + id), 2);
            EXPECT_EQ(Cuenta(QStringLiteral("ps_category_shop WHERE id_category=") + id), 1);
        }
        EXPECT_EQ(
            ValorShop(QStringLiteral(
                          "SELECT name FROM ps_category_lang WHERE id_lang=1 AND id_category=") +
                      QString::number(cats.value(QStringLiteral("20")).id))
                .toString(),
            QStringLiteral("JARDIN & RIEGO"));
    }

    void CompruebaAtributos() {
        // Group = the category's rank; attribute = group rank and value rank
        // (COL: NEG, ROJ, RYN; TAL: GRA, PEQ).
        const QList<int> grupos = {1, 2}, atributos = {1001, 1002, 1003, 2001, 2002};
        EXPECT_EQ(Cuenta(QStringLiteral("ps_attribute_group")), grupos.size());
        EXPECT_EQ(Cuenta(QStringLiteral("ps_attribute")), atributos.size());
        for (int g : grupos) {
            const QString id = QString::number(g);
            EXPECT_EQ(
                Cuenta(QStringLiteral("ps_attribute_group_lang WHERE id_attribute_group=") + id), 2)
                << g;
            EXPECT_EQ(
                Cuenta(QStringLiteral("ps_attribute_group_shop WHERE id_attribute_group=") + id), 1)
                << g;
        }
        for (int a : atributos) {
            const QString id = QString::number(a);
            EXPECT_EQ(Cuenta(QStringLiteral(
                                 "ps_attribute WHERE id_attribute_group=%1 AND id_attribute=%2")
                                 .arg(a / 1000)
                                 .arg(a)),
                      1)
                << a;
            EXPECT_EQ(Cuenta(QStringLiteral("ps_attribute_lang WHERE id_attribute=") + id), 2) << a;
            EXPECT_EQ(Cuenta(QStringLiteral("ps_attribute_shop WHERE id_attribute=") + id), 1) << a;
        }
        EXPECT_EQ(
            ValorShop(
                QStringLiteral(
                    "SELECT name FROM ps_attribute_lang WHERE id_lang=2 AND id_attribute=1003"))
                .toString(),
            QStringLiteral("ROJO & NEGRO"));
    }

    void CompruebaMarcas() {
        EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer")), 2);
        EXPECT_EQ(
            ValorShop(QStringLiteral("SELECT name FROM ps_manufacturer WHERE id_manufacturer=501"))
                .toString(),
            QStringLiteral("MARCA UNO"));
        EXPECT_EQ(
            ValorShop(QStringLiteral("SELECT name FROM ps_manufacturer WHERE id_manufacturer=502"))
                .toString(),
            QStringLiteral("MARCA DOS & CIA"));
        EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer_lang WHERE id_manufacturer IN (501,502)")),
                  4);
        EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer_shop WHERE id_manufacturer IN (501,502)")),
                  2);
        EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer_lang WHERE id_manufacturer=7")), 0);
        EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer_shop WHERE id_manufacturer=7")), 0);
    }

    // Rows of a product in every table the removal names.
    QMap<QString, int> FilasProducto(int id, const QList<int>& imagenes) {
        const QString i = QString::number(id), comb = i + QStringLiteral("00001");
        QStringList imgs;
        for (int n : imagenes) imgs << QString::number(n);
        const QString enImagenes = QStringLiteral(" WHERE id_image IN (") + imgs.join(',') + ')';
        QMap<QString, int> filas;
        for (const char* t :
             {"ps_product", "ps_product_shop", "ps_product_lang", "ps_category_product",
              "ps_specific_price", "ps_product_attribute", "ps_product_tag", "ps_stock_available"})
            filas[QLatin1String(t)] =
                Cuenta(QLatin1String(t) + QStringLiteral(" WHERE id_product=") + i);
        for (const char* t : {"ps_product_attribute_combination", "ps_product_attribute_shop",
                              "ps_product_attribute_image"})
            filas[QLatin1String(t)] =
                Cuenta(QLatin1String(t) + QStringLiteral(" WHERE id_product_attribute=") + comb);
        for (const char* t : {"ps_image", "ps_image_lang", "ps_image_shop"})
            filas[QLatin1String(t)] = Cuenta(QLatin1String(t) + enImagenes);
        return filas;
    }

    void CompruebaRetirado() {
        for (auto [tabla, n] : FilasProducto(kIdRetirado, kImagenesRetirado).asKeyValueRange())
            EXPECT_EQ(n, 0) << "left in " << tabla.toStdString();
        // The published product is updated, not removed: its own rows stay
        // (its pictures, tags and combinations are the update's to rewrite).
        const QMap<QString, int> vigente = FilasProducto(kIdVigente, {kImagenVigente});
        for (const char* tabla :
             {"ps_product", "ps_product_shop", "ps_product_lang", "ps_category_product"})
            EXPECT_GT(vigente.value(QLatin1String(tabla)), 0)
                << "the published product lost its rows in " << tabla;

        // The removal list reached the shop and its pictures went (the
        // list's lines are pinned by the removal phase's tests). The run's
        // work files went with its own folder: nothing is left here.
        for (int img : kImagenesRetirado)
            for (const QString& f : FicherosImagen(img))
                EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
        EXPECT_TRUE(QDir(trabajo_.path())
                        .entryList({QStringLiteral("*.sql"), QStringLiteral("*.txt"),
                                    QStringLiteral("vektrabajo_*")},
                                   QDir::AllEntries)
                        .isEmpty());
    }

    // The family picture is on the server as its category's, with the
    // category sizes made from it.
    void CompruebaFotoFamilia(const QMap<QString, Categoria>& cats) {
        const QString base =
            tienda_->carpeta() + QStringLiteral("/img/c/") + QString::number(cats.value("10").id);
        EXPECT_TRUE(QFile::exists(base + QStringLiteral(".jpg"))) << base.toStdString();
        for (const char* tipo : {"-category_default.jpg", "-medium_default.jpg"})
            EXPECT_TRUE(QFile::exists(base + QLatin1String(tipo))) << base.toStdString() << tipo;
    }

    void CompruebaServidor() {
        for (const QString& s : kScripts)
            EXPECT_EQ(LeeTexto(tienda_->carpeta() + '/' + s),
                      LeeTexto(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + s))
                << s.toStdString();
        EXPECT_FALSE(QFile::exists(tienda_->carpeta() +
                                   QStringLiteral("/cache/smarty/compile/plantilla.tpl.php")))
            << "the cache was not cleared";
        // No secret and no batch is left behind on either side.
        for (const QString& f : {tienda_->carpeta() + QStringLiteral("/bdlumar.ccc"),
                                 tienda_->carpeta() + QStringLiteral("/sentencias.sql"),
                                 trabajo_.filePath(QStringLiteral("PHPSHOP/bdlumar.ccc")),
                                 trabajo_.filePath(QStringLiteral("sentencias.sql"))})
            EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
    }

    // The company's parameters and the working folder as SetUp left them.
    void Restablece() {
        for (const char* t : {"M_EMPRESA", "PS_IDIOMAS"})
            EjecutaEnEmpresa(empresa_, QStringLiteral("DELETE FROM ") + QLatin1String(t));
        PonParametros(tienda_->direccionWeb());
        EjecutaEnEmpresa(
            empresa_, QStringLiteral("UPDATE M_GRUPART SET CODGRUPO='502' WHERE CODGRUPO='5O2'"));
        EjecutaEnEmpresa(
            empresa_, QStringLiteral("UPDATE M_FAMILIA SET NIVEL='0', FOTO='%1' WHERE CLAVE='10'")
                          .arg(datos_.filePath(QStringLiteral("herramientas.jpg"))));
        QDir(trabajo_.filePath(QStringLiteral("sentencias.sql"))).removeRecursively();
        const QString ejecuta = trabajo_.filePath(QStringLiteral("PHPSHOP/ejecuta.php"));
        QFile::remove(ejecuta);
        QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/ejecuta.php"), ejecuta);
        QDir historico(trabajo_.filePath(QStringLiteral("HISTORICOWEB")));
        historico.mkpath(QStringLiteral("."));
        for (const QString& f : historico.entryList(QDir::Files | QDir::System))
            historico.remove(f);
    }

    QString RutaLogDelDia(const QDate& d) const {
        return trabajo_.filePath(QStringLiteral("HISTORICOWEB/") + d.toString("yyyyMMdd") +
                                 QStringLiteral("VUELCOPRESTASHOP.TXT"));
    }

    // The working folder read-only for the program. Root writes anywhere, so
    // as root the program runs in a mount namespace of its own where the
    // folder is mounted read-only; otherwise the folders lose their write
    // permission. False when neither can be done here.
    bool SoloLectura() {
        const QStringList carpetas = {trabajo_.path(), trabajo_.filePath("HISTORICOWEB")};
        if (::geteuid() != 0) {
            for (const QString& c : carpetas)
                QFile::setPermissions(c, QFile::ReadOwner | QFile::ExeOwner);
            return true;
        }
        QProcess prueba;
        prueba.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"});
        if (!prueba.waitForFinished(10000) || prueba.exitCode() != 0) return false;
        prefijo_ = {QStringLiteral("unshare"),
                    "--mount",
                    "--propagation",
                    "private",
                    "sh",
                    "-c",
                    "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && cd \"$0\" && "
                    "exec \"$@\"",
                    trabajo_.path()};
        return true;
    }
    void DeshazSoloLectura() {
        prefijo_.clear();
        for (const QString& c : {trabajo_.path(), trabajo_.filePath("HISTORICOWEB")})
            QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QStringList prefijo_;   // what runs the program, before it (empty: run it directly)
    QStringList conClave_;  // files a stranger downloaded with a password in them
    QTemporaryDir trabajo_, datos_;
    QString programa_, empresa_;
    std::unique_ptr<TiendaPrueba> tienda_;
};

TEST_P(EjecucionCompleta, UnaEjecucionProgramadaPublicaElCatalogoYTerminaConEstadoCero) {
    // What a run of this company that was killed an hour ago left in the
    // shop folder: its marker and a batch. This run removes them at its start
    // and never applies the batch.
    const QString muerta = QStringLiteral("5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a");
    const QDir carpeta(tienda_->carpeta());
    const QString marca =
        carpeta.filePath(QStringLiteral("vkmarca_") + HuellaToken(muerta) + QStringLiteral(".txt"));
    EscribeFichero(marca, "veklumar\r\ntitular=" + TitularEmpresa(empresa_).toLatin1() + "\r\n");
    EscribeFichero(carpeta.filePath(NombreTrabajoRemoto(QStringLiteral("sentencias.sql"), muerta)),
                   "DELETE FROM ps_manufacturer||\r\n");
    {
        QFile f(marca);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
    }
    const Ejecucion e = Ejecuta();
    ASSERT_TRUE(e.termino) << "the program waited for somebody";
    const QStringList log = Log();
    EXPECT_EQ(e.estado, kSalidaCorrecta) << e.error.toStdString() << Lista(log).toStdString();
    CompruebaOrdenDelLog(log);
    for (const char* fallo :
         {"ERRORES EJECUTANDO SENTENCIAS", "ERROR AL CONECTAR A LA BASE DE DATOS",
          "LOTE NO EJECUTADO", "LOTE EJECUTADO CON ERRORES",
          "No se ha podido conectar con el servidor ftp", "ERROR SUBIENDO FICHERO imgborra.txt",
          "ERRORES Eliminando Artículos"})
        EXPECT_FALSE(log.join('\n').contains(QString::fromUtf8(fallo)))
            << fallo << Lista(log).toStdString();

    const QMap<QString, Categoria> primera = Categorias();
    CompruebaCategorias(primera);
    CompruebaAtributos();
    CompruebaMarcas();
    CompruebaRetirado();
    CompruebaServidor();
    CompruebaFotoFamilia(primera);
    EXPECT_EQ(TablasTrabajo(), QStringList()) << "the work table stayed in the company database";
    EXPECT_EQ(conClave_, QStringList()) << "a stranger polling the shop read a password";
    EXPECT_TRUE(QDir(tienda_->carpeta())
                    .entryList({QStringLiteral("vkmarca_*"), QStringLiteral("sentencias*")})
                    .isEmpty())
        << "the run's marker and batches are gone";

    // The next scheduled run finds the column in place and keeps every
    // category's id.
    const Ejecucion otra = Ejecuta();
    ASSERT_TRUE(otra.termino);
    EXPECT_EQ(otra.estado, kSalidaCorrecta) << otra.error.toStdString();
    EXPECT_EQ(
        ValorShop(
            QStringLiteral(
                "SELECT COUNT(*) FROM information_schema.columns WHERE table_schema=DATABASE() "
                "AND table_name='ps_category' AND column_name='vek_familia'"))
            .toInt(),
        1);
    const QMap<QString, Categoria> segunda = Categorias();
    ASSERT_EQ(segunda.keys(), primera.keys());
    for (const QString& familia : primera.keys())
        EXPECT_EQ(segunda.value(familia).id, primera.value(familia).id) << familia.toStdString();
    CompruebaCategorias(segunda);
    // The picture the second run removed before uploading it again is back.
    CompruebaFotoFamilia(segunda);
    EXPECT_EQ(TablasTrabajo(), QStringList());
}

// The unattended cases of a bad day, each as a scheduler meets it: the
// program ends by itself within a minute, with the status that tells what to
// do, a line saying why, and the shop untouched where nothing could be applied.
// (The second run of the same company and the crash of a run have their own
// tests in tests/shell.)
TEST_P(EjecucionCompleta, CadaCasoDesatendidoTerminaConSuEstado) {
    struct Caso {
        const char* porque;
        std::function<bool()> prepara;  // false: the case cannot be set up here
        int estado;
        QStringList lineas;    // log lines (beginnings) the run must leave
        QString error;         // what standard error must hold ("" = not asked)
        bool intacta;          // nothing may reach the shop
        double segundos = 60;  // the longest the whole run may take
        // A program ended at once by a database failure leaves its work
        // table; the next case's run, starting, drops it.
        bool tablaQueda = false;
        QStringList ausentes = {};  // log lines (beginnings) the run must not leave
        // A file in the shop folder that the fault the case injects writes
        // when it strikes: without it the run met no fault and its outcome
        // says nothing ("" = the log lines show the fault).
        QString huella = {};
    };
    const QString web = tienda_->direccionWeb();
    std::unique_ptr<ServidorFalso> falso;
    std::unique_ptr<RecursoExclusivo> puertoFijo;  // held while `falso` holds a fixed port
    auto pon = [&](const QString& columna, const QString& valor) {
        EjecutaEnEmpresa(empresa_, QStringLiteral("UPDATE M_EMPRESA SET %1=%2")
                                       .arg(columna, valor.isNull() ? QStringLiteral("NULL")
                                                                    : "'" + valor + "'"));
        return true;
    };
    const QString usuarioPc = QStringLiteral("vkpc%1").arg(GetParam());
    // One cause, one count: a server that stops the run is its one failure,
    // wherever it strikes; what the stop leaves unsent counts nothing.
    const QString unFallo = QStringLiteral(
        "FIN DE LA EJECUCIÓN: empresa 000001, /PRESTASHOP, estado 4 (la tienda no se alcanzó o no "
        "confirmó; reintentar), 1 fallo anotado");
    const std::vector<Caso> casos = {
        {"nothing listens at the shop's web address: the first request stops the run, nothing "
         "more is tried",
         [&] {
             return pon("WWW", QStringLiteral("http://127.0.0.1:%1/%2/")
                                   .arg(PuertoCerrado())
                                   .arg(tienda_->nombre()));
         },
         kSalidaNoEjecutado,
         {"EJECUCIÓN DETENIDA: el servidor web no ha respondido a http://127.0.0.1:", unFallo},
         "",
         true,
         60,
         false,
         {"CARGANDO MARCAS FABRICANTES", "LOTE NO"}},
        {"a shop folder that is not there: nothing is uploaded elsewhere",
         [&] { return pon("Carpeta_tienda", QStringLiteral("/no_existe_") + tienda_->nombre()); },
         kSalidaNoEjecutado,
         {"EJECUCIÓN DETENIDA: no se puede entrar en la carpeta remota /no_existe_"},
         "",
         true},
        {"the web server answers every script with a maintenance page",
         [&] {
             const QString carpeta = tienda_->carpeta() + QStringLiteral("/mantenimiento");
             QDir().mkpath(carpeta);
             for (const QString& script : kScripts) {
                 QFile f(carpeta + '/' + script);
                 if (!f.open(QIODevice::WriteOnly)) return false;
                 f.write("<html><body>Tienda en mantenimiento. Vuelva pronto.</body></html>");
             }
             return pon("WWW", web + QStringLiteral("mantenimiento/"));
         },
         kSalidaNoEjecutado,
         {"LOTE NO EJECUTADO: SINCRONIZANDO MARCAS FABRICANTES"},
         "",
         true},
        {"the web server drops the batch's request without an answer",
         [&] {
             falso = std::make_unique<ServidorFalso>(ServidorFalso::Modo::CierraSinResponder);
             return pon("WWW", QStringLiteral("http://127.0.0.1:%1/").arg(falso->puerto()));
         },
         kSalidaNoEjecutado,
         {"EJECUCIÓN DETENIDA: el servidor web no ha respondido a http://127.0.0.1:"},
         "",
         true},
        // One request limit, then nothing more is asked of that server.
        {"a web server that accepts and never answers",
         [&] {
             falso = std::make_unique<ServidorFalso>(ServidorFalso::Modo::Mudo);
             return pon("WWW", QStringLiteral("http://127.0.0.1:%1/").arg(falso->puerto()));
         },
         kSalidaNoEjecutado,
         {"EJECUCIÓN DETENIDA: el servidor web no ha respondido a http://127.0.0.1:"},
         "",
         true,
         kLimitePeticion * 1.75},
        {"an FTP server that never greets",
         [&] {
             falso = std::make_unique<ServidorFalso>(ServidorFalso::Modo::Mudo);
             return pon("Puerto_Ftp", QString::number(falso->puerto()));
         },
         kSalidaNoEjecutado,
         {"ERROR: el servidor ftp 127.0.0.1 no responde", unFallo},
         "",
         true,
         kLimiteFtp * 3.0},
        {"an FTP server that freezes when the first batch is sent: the server is named, not the "
         "folder",
         [&] {
             falso = std::make_unique<ServidorFalso>(ServidorFalso::Modo::Reenvia, 0,
                                                     ServidoresPrueba::entorno().ftpPuerto,
                                                     "STOR sentencias");
             return pon("Puerto_Ftp", QString::number(falso->puerto()));
         },
         kSalidaNoEjecutado,
         {"ERROR: el servidor ftp 127.0.0.1 no responde",
          "EJECUCIÓN DETENIDA: el servidor ftp 127.0.0.1 no responde", unFallo},
         "",
         true,
         kLimiteFtp * 4.0},
        {"the shop's database freezes when the shop version is read",
         [&] {
             falso = std::make_unique<ServidorFalso>(ServidorFalso::Modo::Reenvia, 0,
                                                     ServidoresPrueba::entorno().mysqlPuerto,
                                                     "ps_version_db");
             return pon("Puerto_Bd", QString::number(falso->puerto()));
         },
         kSalidaNoEjecutado,
         {},
         "Lost connection",
         true,
         kLimitePeticion * 1.75,
         true},
        {"a read-only working folder: no log, no work file",
         [&] { return SoloLectura(); },
         kSalidaNoEjecutado,
         {},
         "no se puede escribir",
         true},
        {"the day's log on a full disk",
         [&] {
             for (const QDate& d : {QDate::currentDate(), QDate::currentDate().addDays(1)})
                 if (!QFile::link(QStringLiteral("/dev/full"), RutaLogDelDia(d))) return false;
             return true;
         },
         kSalidaNoEjecutado,
         {},
         "no se puede escribir el registro del día",
         true},
        {"a work file's name taken in the working folder and no HISTORICOWEB folder: the run's "
         "work files are its own, it goes on",
         [&] {
             // A folder that cannot be removed, under the batch file's name
             // in the working folder (also for root).
             return QDir(trabajo_.filePath(QStringLiteral("HISTORICOWEB"))).removeRecursively() &&
                    QDir().mkpath(trabajo_.filePath(QStringLiteral("sentencias.sql/dentro")));
         },
         kSalidaCorrecta,
         {},
         "",
         false},
        {"a brand code that is not a number: that brand is left out, the rest goes on",
         [&] {
             EjecutaEnEmpresa(empresa_, QStringLiteral("UPDATE M_GRUPART SET CODGRUPO='5O2' WHERE "
                                                       "CODGRUPO='502'"));
             return true;
         },
         kSalidaConErrores,
         {"ERROR: la marca 5O2 no se envía"},
         "",
         false},
        {"a family picture naming the company database: it never reaches the web folder",
         [&] {
             EjecutaEnEmpresa(
                 empresa_,
                 QStringLiteral("UPDATE M_FAMILIA SET FOTO='%1' WHERE CLAVE='10'").arg(empresa_));
             return true;
         },
         kSalidaConErrores,
         {"ERROR: EL FICHERO " + empresa_ + " NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE SUBE"},
         "",
         false},
        {"an FTP password holding a line break and a command: refused before connecting",
         [&] {
             return pon("Pass_Ftp", ServidoresPrueba::entorno().ftpClave + "\r\nMKD inyectada");
         },
         kSalidaNoEjecutado,
         {"No se ha podido conectar con el servidor ftp 127.0.0.1"},
         "",
         true},
        {"a family whose level is not a number: warned about, the status stays",
         [&] {
             EjecutaEnEmpresa(empresa_,
                              QStringLiteral("UPDATE M_FAMILIA SET NIVEL='X' WHERE CLAVE='10'"));
             return true;
         },
         kSalidaCorrecta,
         {"AVISO: Familia 10: su nivel «X» no es un número"},
         "",
         false},
        {"the web server answers the families' batch with HTTP 500: no article is sent",
         [&] {
             // The shop's script behind one that fails the batch holding the
             // categories' texts.
             const QString real = tienda_->carpeta() + QStringLiteral("/ejecuta_real.php");
             QFile::remove(real);
             QFile envoltorio(trabajo_.filePath(QStringLiteral("PHPSHOP/ejecuta.php")));
             return QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/ejecuta.php"), real) &&
                    envoltorio.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    envoltorio.write(
                        "<?php\n"
                        "foreach (glob(__DIR__ . '/sentencias_*.sql') ?: array() as $f) {\n"
                        "    if (strpos((string)file_get_contents($f), 'INSERT INTO "
                        "ps_category_lang') !== false) {\n"
                        "        touch(__DIR__ . '/lote_rechazado.txt');\n"
                        "        http_response_code(500);\n"
                        "        echo 'Internal Server Error';\n"
                        "        exit;\n"
                        "    }\n"
                        "}\n"
                        "require __DIR__ . '/ejecuta_real.php';\n") > 0;
         },
         kSalidaNoEjecutado,
         {"EJECUCIÓN DETENIDA: la tienda no ha confirmado las familias. No se envía ningún "
          "artículo"},
         "",
         false,
         60,
         false,
         {"Actualizando y modificando articulos",
          "EJECUTANDO REMOTAMENTE Actualización de artículos"},
         QStringLiteral("lote_rechazado.txt")},
        {"an empty database port is the usual 3306",
         [&] {
             // Any test of this machine may want the port.
             puertoFijo = std::make_unique<RecursoExclusivo>("puerto-3306",
                                                             RecursoExclusivo::Alcance::Maquina);
             falso = std::make_unique<ServidorFalso>(ServidorFalso::Modo::Reenvia, 3306,
                                                     ServidoresPrueba::entorno().mysqlPuerto);
             return falso->puerto() == 3306 && pon("Puerto_Bd", QStringLiteral(""));
         },
         kSalidaCorrecta,
         {"FIN VUELCO DATOS A PRESTASHOP "},
         "",
         false},
        {"a database password holding \";Port=1;\" and a brace",
         [&] {
             const QString clave = QStringLiteral("a;Port=1;b}c");
             EjecutaMySQL(tienda_->baseDatos(),
                          QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(usuarioPc));
             EjecutaMySQL(tienda_->baseDatos(),
                          QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'")
                              .arg(usuarioPc, clave));
             EjecutaMySQL(tienda_->baseDatos(),
                          QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'127.0.0.1'")
                              .arg(tienda_->baseDatos(), usuarioPc));
             return pon("User_Bd", usuarioPc) && pon("Pass_Bd", clave);
         },
         kSalidaCorrecta,
         {"FIN VUELCO DATOS A PRESTASHOP "},
         "",
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        Restablece();
        if (!c.prepara()) {
            std::cout << "[ NOTE ] not run here: " << c.porque << "\n";
            continue;
        }
        const QMap<QString, int> antes = FilasProducto(kIdRetirado, kImagenesRetirado);
        const int fabricantes = Cuenta(QStringLiteral("ps_manufacturer"));
        const QString huella = c.huella.isEmpty() ? QString() : tienda_->carpeta() + '/' + c.huella;
        if (!huella.isEmpty()) QFile::remove(huella);
        const Ejecucion e = Ejecuta();
        falso.reset();
        puertoFijo.reset();
        DeshazSoloLectura();
        for (const QDate& d : {QDate::currentDate(), QDate::currentDate().addDays(1)})
            if (QFileInfo(RutaLogDelDia(d)).isSymLink()) QFile::remove(RutaLogDelDia(d));
        ASSERT_TRUE(e.termino) << "the program waited for somebody";
        EXPECT_LT(e.segundos, c.segundos);
        const QStringList log = Log();
        if (!huella.isEmpty()) {
            ASSERT_TRUE(QFile::exists(huella))
                << "the injected fault never struck" << Lista(log).toStdString();
        }
        EXPECT_EQ(e.estado, c.estado) << e.error.toStdString() << Lista(log).toStdString();
        for (const QString& l : c.lineas)
            EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                                    [&](const QString& x) { return x.startsWith(l); }))
                << l.toStdString() << Lista(log).toStdString();
        for (const QString& l : c.ausentes)
            EXPECT_FALSE(std::any_of(log.begin(), log.end(),
                                     [&](const QString& x) { return x.startsWith(l); }))
                << l.toStdString() << Lista(log).toStdString();
        EXPECT_TRUE(e.error.contains(c.error)) << e.error.toStdString();
        if (c.intacta) {
            EXPECT_EQ(FilasProducto(kIdRetirado, kImagenesRetirado), antes);
            EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer")), fabricantes);
        }
        EXPECT_EQ(TablasTrabajo().size(), c.tablaQueda ? 1 : 0)
            << TablasTrabajo().join(' ').toStdString();
        EXPECT_EQ(conClave_, QStringList()) << "a stranger polling the shop read a password";
    }
    EjecutaMySQL(tienda_->baseDatos(),
                 QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(usuarioPc));
}

// An FTP account that may write and delete but not rename, as some hosting
// companies hand them out: every run publishes, the shop never loses its
// scripts, and each run says once that it stores files under their names.
TEST_P(EjecucionCompleta, UnaCuentaFtpSinDerechoARenombrarPublicaEnCadaEjecucion) {
    ServidorFtpPropio servidor(ServidorFtpPropio::Cuenta::SinRenombrar);
    ASSERT_GT(servidor.puerto(), 0) << "the test's own FTP server did not start";
    EjecutaEnEmpresa(empresa_,
                     QStringLiteral("UPDATE M_EMPRESA SET Puerto_Ftp='%1'").arg(servidor.puerto()));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez == 1 ? "the first run" : "the next run");
        const Ejecucion e = Ejecuta();
        ASSERT_TRUE(e.termino) << "the program waited for somebody";
        const QStringList log = Log();
        EXPECT_EQ(e.estado, kSalidaCorrecta) << e.error.toStdString() << Lista(log).toStdString();
        EXPECT_EQ(log.filter(QStringLiteral("AVISO: el servidor ftp 127.0.0.1 no deja renombrar "
                                            "ficheros (550 Not enough privileges.)"))
                      .size(),
                  1)
            << Lista(log).toStdString();
        CompruebaServidor();
        EXPECT_TRUE(QDir(tienda_->carpeta())
                        .entryList({QStringLiteral("*.subiendo"), QStringLiteral("*.anterior")})
                        .isEmpty());
        QFile::remove(RutaLogDelDia(QDate::currentDate()));
    }
    CompruebaRetirado();
}

// An FTP account that stores nothing: the run names the server's reply at the
// first script and stops there, one cause, one error; the shop keeps the
// scripts it had and gets no batch.
TEST_P(EjecucionCompleta, UnaCuentaFtpQueNoGuardaNadaSeDetieneEnElPrimerScript) {
    ServidorFtpPropio servidor(ServidorFtpPropio::Cuenta::SinEscritura);
    ASSERT_GT(servidor.puerto(), 0) << "the test's own FTP server did not start";
    EjecutaEnEmpresa(empresa_,
                     QStringLiteral("UPDATE M_EMPRESA SET Puerto_Ftp='%1'").arg(servidor.puerto()));
    for (const QString& s : kScripts) EscribeFichero(tienda_->carpeta() + '/' + s, "viejo");
    const int fabricantes = Cuenta(QStringLiteral("ps_manufacturer"));
    const Ejecucion e = Ejecuta();
    ASSERT_TRUE(e.termino) << "the program waited for somebody";
    const QStringList log = Log();
    EXPECT_EQ(e.estado, kSalidaNoEjecutado) << e.error.toStdString() << Lista(log).toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("553 Could not create file.")).size(), 2)
        << "the error and the stop, once each" << Lista(log).toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("ERROR SUBIENDO FICHERO ejecuta.php: el servidor ftp "
                                        "responde 553 Could not create file."))
                  .size(),
              1)
        << Lista(log).toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("ERROR SUBIENDO FICHERO")).size(), 1)
        << "the run went on to other scripts or files" << Lista(log).toStdString();
    for (const char* despues : {"LOTE", "BORRANDO CACHÉ", "CARGANDO"})
        EXPECT_EQ(log.filter(QString::fromUtf8(despues)), QStringList())
            << "the run went on after the stop" << Lista(log).toStdString();
    for (const QString& s : kScripts)
        EXPECT_EQ(LeeTexto(tienda_->carpeta() + '/' + s), QStringLiteral("viejo"))
            << s.toStdString();
    EXPECT_EQ(Cuenta(QStringLiteral("ps_manufacturer")), fabricantes);
}

INSTANTIATE_TEST_SUITE_P(Niveles, EjecucionCompleta, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
