// The test servers and the helpers other tests build their shops with: a copy
// of a template shop must look like a freshly installed PrestaShop of its
// level, and its web folder must be reachable by FTP and run PHP against it.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <string>
#include <vector>

#include "support/Servidores.h"

namespace {

// libcurl write callback. It appends tam*n bytes to the std::string given as WRITEDATA and returns
// that same count; a smaller return would make libcurl stop the transfer with a write error.
size_t guardaRespuesta(char* datos, size_t tam, size_t n, void* destino) {
    static_cast<std::string*>(destino)->append(datos, tam * n);
    return tam * n;
}

// GET over HTTP; returns the body, or "" with `error` set.
std::string pagina(const QString& url, std::string& error) {
    std::string cuerpo;
    CURL* c = curl_easy_init();
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, guardaRespuesta);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
    // The 20-second limit makes an unresponsive server fail the test instead of hanging it.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    // With FAILONERROR, an HTTP status of 400 or above becomes a curl error, so an error page is
    // reported through `error` instead of being taken as the body.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK) error = curl_easy_strerror(r);
    curl_easy_cleanup(c);
    return cuerpo;
}

// libcurl read callback. It moves up to tam*n bytes from the front of the string into curl's
// buffer and erases them, so repeated calls drain the string. For example, a 9000-byte script with
// a 4096-byte buffer is sent as 4096, 4096 and 808 bytes, then 0 ends the upload.
size_t leeTexto(char* destino, size_t tam, size_t n, void* origen) {
    auto* s = static_cast<std::string*>(origen);
    const size_t k = std::min(tam * n, s->size());
    std::copy(s->begin(), s->begin() + k, destino);
    s->erase(0, k);
    return k;
}

// Uploads `texto` as `rutaRemota` by FTP in active mode, as the program does.
bool subeFtp(const QString& rutaRemota, std::string texto, std::string& error) {
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    CURL* c = curl_easy_init();
    const QString url = QStringLiteral("ftp://127.0.0.1:%1%2").arg(e.ftpPuerto).arg(rutaRemota);
    curl_easy_setopt(c, CURLOPT_URL, url.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, e.ftpUsuario.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, e.ftpClave.toUtf8().constData());
    // "-" asks libcurl for active mode on the default local address.
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leeTexto);
    curl_easy_setopt(c, CURLOPT_READDATA, &texto);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 20L);
    const CURLcode r = curl_easy_perform(c);
    if (r != CURLE_OK) error = curl_easy_strerror(r);
    curl_easy_cleanup(c);
    return r == CURLE_OK;
}

// VEK_FTP_PORT is removed, the environment is read, and then the variable is restored only if it
// had been set, so later tests see the original environment.
TEST(ServidoresPrueba, EntornoIncompletoDiceQueVariablesFaltan) {
    const QByteArray antes = qgetenv("VEK_FTP_PORT");
    qunsetenv("VEK_FTP_PORT");
    const ServidoresPrueba e = ServidoresPrueba::leeEntorno();
    if (!antes.isNull()) qputenv("VEK_FTP_PORT", antes);
    EXPECT_FALSE(e.disponibles());
    EXPECT_TRUE(e.motivo().contains(QStringLiteral("VEK_FTP_PORT"))) << e.motivo().toStdString();
    EXPECT_FALSE(e.motivo().contains(QStringLiteral("VEK_HTTP_PORT")) && !antes.isNull());
}

// Describes what a fresh copy of each schema level must look like: how many tables carry the
// prefix, which version is stored, and whether image_shop has id_product.
struct CasoTienda {
    const char* porque;
    int nivel;
    const char* prefijo;
    int tablas;
    const char* version;
    bool imageShopConProducto;  // 1.6.1.x added id_product to image_shop
};

TEST(ServidoresPrueba, CopiaDeTiendaEsUnaTiendaRecienInstaladaDeSuNivel) {
    REQUIERE_SERVIDORES();
    const std::vector<CasoTienda> casos = {
        {"older schema, usual prefix", 0, "ps_", 226, "1.6.0.14", false},
        {"newer schema, usual prefix", 1, "ps_", 232, "1.6.1.24", true},
        {"a shop installed with another prefix", 1, "tienda_", 232, "1.6.1.24", true},
    };
    for (const CasoTienda& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString p = QString::fromLatin1(c.prefijo);
        // CreaTiendaMySQL copies the template of level `nivel` into a new database whose tables
        // use prefix `p`, and returns that database's name.
        const QString bd = CreaTiendaMySQL(c.nivel, p);
        // Counts the tables whose name starts with the prefix in the current database.
        EXPECT_EQ(ValorMySQL(
                      bd, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                         "WHERE table_schema=DATABASE() AND table_name LIKE '%1%%'")
                              .arg(p))
                      .toInt(),
                  c.tablas);
        // The program reads the version in lower case; the collation must match it.
        EXPECT_EQ(ValorMySQL(bd, QStringLiteral(
                                     "SELECT value FROM %1configuration WHERE name='ps_version_db'")
                                     .arg(p))
                      .toString()
                      .toStdString(),
                  c.version);
        // These row counts are the installation data a fresh shop keeps; no products are
        // installed.
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("lang")), 2);
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("group")), 8);
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("group_lang")), 16);
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("image_type")), 9);
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("category")), 2);
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("category_group")), 16);
        EXPECT_EQ(CuentaFilas(bd, p + QStringLiteral("product")), 0);
        EXPECT_EQ(ValorMySQL(bd, QStringLiteral(
                                     "SELECT is_root_category FROM %1category WHERE id_category=2")
                                     .arg(p))
                      .toInt(),
                  1);
        // information_schema lists the column once if it exists, so the count is 1 or 0.
        EXPECT_EQ(
            ValorMySQL(bd, QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE "
                                          "table_schema=DATABASE() AND table_name='%1image_shop' "
                                          "AND column_name='id_product'")
                               .arg(p))
                .toInt(),
            c.imageShopConProducto ? 1 : 0);
        // Ids go on from the installation rows, as in a real shop.
        EXPECT_NO_THROW(
            EjecutaMySQL(bd, QStringLiteral("INSERT INTO %1category (id_parent,date_add,date_upd) "
                                            "VALUES (2,NOW(),NOW())")
                                 .arg(p)));
        // The installed categories use ids up to 2, so the new row continues the auto-increment at
        // 3.
        EXPECT_EQ(ValorMySQL(bd, QStringLiteral("SELECT MAX(id_category) FROM %1category").arg(p))
                      .toInt(),
                  3);
        // After the drop, the schemata query returns no row, and ValorMySQL gives back a null
        // value.
        BorraTiendaMySQL(bd);
        EXPECT_TRUE(
            ValorMySQL(QStringLiteral("information_schema"),
                       QStringLiteral("SELECT 1 FROM schemata WHERE schema_name='%1'").arg(bd))
                .isNull());
    }
}

// Two copies of level 0 get different names. Deleting a language in one copy must leave the other
// copy and the level-0 template, tienda160, with both languages.
TEST(ServidoresPrueba, CadaTiendaEsIndependienteDeLasOtrasYDeLaPlantilla) {
    REQUIERE_SERVIDORES();
    const QString a = CreaTiendaMySQL(0);
    const QString b = CreaTiendaMySQL(0);
    EXPECT_NE(a, b);
    EjecutaMySQL(a, QStringLiteral("DELETE FROM ps_lang WHERE id_lang=2"));
    EXPECT_EQ(CuentaFilas(a, QStringLiteral("ps_lang")), 1);
    EXPECT_EQ(CuentaFilas(b, QStringLiteral("ps_lang")), 2);
    EXPECT_EQ(CuentaFilas(ServidoresPrueba::entorno().tienda160, QStringLiteral("ps_lang")), 2);
    BorraTiendaMySQL(a);
    BorraTiendaMySQL(b);
    // Dropping a database that is already gone must not throw.
    EXPECT_NO_THROW(BorraTiendaMySQL(b)) << "dropping twice is harmless";
}

// Each action receives a name that could break out of SQL quoting or out of the web root, or asks
// for an unsupported level. Each must throw std::runtime_error.
TEST(ServidoresPrueba, NombresQueNoSonIdentificadoresSeRechazan) {
    REQUIERE_SERVIDORES();
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"prefix with a quote", [] { CreaTiendaMySQL(1, QStringLiteral("ps'_")); }},
        {"prefix with a backquote", [] { CreaTiendaMySQL(1, QStringLiteral("p`s_")); }},
        {"unknown schema level", [] { CreaTiendaMySQL(2); }},
        {"database name with a space", [] { BorraTiendaMySQL(QStringLiteral("a b")); }},
        {"folder name climbing out of the web root",
         [] {
             CreaCarpetaTienda(QStringLiteral(".."), QStringLiteral("x"), QStringLiteral("ps_"));
         }},
        {"table name with a dot",
         [] { CuentaFilas(QStringLiteral("mysql"), QStringLiteral("user.x")); }},
    };
    for (const auto& [porque, accion] : casos) {
        SCOPED_TRACE(porque);
        EXPECT_THROW(accion(), std::runtime_error);
    }
}

// The error text must name the failing statement and must never contain the MySQL password taken
// from the environment.
TEST(ServidoresPrueba, ErrorDeServidorNombraLaSentenciaPeroNoLaClave) {
    REQUIERE_SERVIDORES();
    try {
        ValorMySQL(ServidoresPrueba::entorno().tienda161,
                   QStringLiteral("SELECT no_existe FROM ps_lang"));
        // FAIL is reached only if ValorMySQL returned without throwing.
        FAIL() << "a bad statement must throw";
    } catch (const std::runtime_error& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.contains(QStringLiteral("no_existe"))) << e.what();
        EXPECT_FALSE(m.contains(ServidoresPrueba::entorno().mysqlClave)) << e.what();
    }
}

// The ODBC connection string must match this text exactly, including its field order and Option=3.
TEST(ServidoresPrueba, CadenaDeConexionEsLaDelControladorOdbc) {
    REQUIERE_SERVIDORES();
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    EXPECT_EQ(
        CadenaConexionTienda(QStringLiteral("tienda_x")).toStdString(),
        QStringLiteral("Driver={MySQL ODBC 5.1 Driver};Server=127.0.0.1;Port=%1;Database=tienda_x;"
                       "User=%2;Password=%3;Option=3;")
            .arg(e.mysqlPuerto)
            .arg(e.mysqlUsuario, e.mysqlClave)
            .toStdString());
}

TEST(ServidoresPrueba, CarpetaDeTiendaSeAlcanzaPorFtpYEjecutaPhpContraSuBaseDeDatos) {
    REQUIERE_SERVIDORES();
    // `t` owns a level-1 shop with prefix tienda_, that is, a database and a web folder. The last
    // test shows both are removed when it is destroyed.
    TiendaPrueba t(1, QStringLiteral("tienda_"));
    for (const char* sub : {"config/settings.inc.php", "img/p", "img/c", "img/tmp", "download",
                            "cache/smarty/compile", "cache/smarty/cache", "cache/cachefs"}) {
        SCOPED_TRACE(sub);
        EXPECT_TRUE(QFileInfo::exists(QDir(t.carpeta()).filePath(QString::fromLatin1(sub))));
    }
    // The shop's FTP path is its name between slashes.
    EXPECT_EQ(t.carpetaFtp(), QLatin1Char('/') + t.nombre() + QLatin1Char('/'));

    // A script uploaded by FTP finds the shop's database through its settings
    // file, as the shop-side helpers do.
    const std::string script =
        "<?php\n"
        "include(dirname(__FILE__).'/config/settings.inc.php');\n"
        "mysqli_report(MYSQLI_REPORT_OFF);\n"
        "list($h, $p) = explode(':', _DB_SERVER_);\n"
        "$m = new mysqli($h, _DB_USER_, _DB_PASSWD_, _DB_NAME_, (int)$p);\n"
        "if ($m->connect_errno) { echo 'NO'; exit; }\n"
        "$r = $m->query(\"SELECT value FROM \"._DB_PREFIX_.\"configuration WHERE "
        "name='ps_version_db'\");\n"
        "echo 'VERSION=', $r->fetch_row()[0], ' PS=', _PS_VERSION_;\n";
    std::string error;
    // The upload goes to the FTP path, and the next check finds the file in the local folder. This
    // proves both paths name the same place.
    ASSERT_TRUE(subeFtp(t.carpetaFtp() + QStringLiteral("prueba.php"), script, error)) << error;
    EXPECT_TRUE(QFileInfo::exists(QDir(t.carpeta()).filePath(QStringLiteral("prueba.php"))));
    const std::string respuesta = pagina(t.direccionWeb() + QStringLiteral("prueba.php"), error);
    EXPECT_EQ(respuesta, "VERSION=1.6.1.24 PS=1.6.1.24") << error;
}

// Leaving the inner scope destroys `t`. Afterwards, neither its folder nor its database may
// remain.
TEST(ServidoresPrueba, TiendaPruebaSeLlevaSuBaseYSuCarpeta) {
    REQUIERE_SERVIDORES();
    QString carpeta, bd;
    {
        TiendaPrueba t(0);
        carpeta = t.carpeta();
        bd = t.baseDatos();
        EXPECT_TRUE(QFileInfo::exists(carpeta));
    }
    EXPECT_FALSE(QFileInfo::exists(carpeta));
    EXPECT_TRUE(ValorMySQL(QStringLiteral("information_schema"),
                           QStringLiteral("SELECT 1 FROM schemata WHERE schema_name='%1'").arg(bd))
                    .isNull());
}

}  // namespace
