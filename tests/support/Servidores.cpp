/*
 * Builds, for each test, its own MySQL shop database and shop web folder on the test servers named
 * by the VEK_* environment variables, and reads and writes their rows. ServidoresPrueba::entorno
 * reads the variables once, and motivo says which are missing. Each query helper runs its
 * statement through ejecuta, which uses one named administrative connection that conexion opens
 * lazily; any failure becomes a std::runtime_error naming the step, the server's message and the
 * statement. CreaTiendaMySQL copies a template database under a unique name, and CreaCarpetaTienda
 * writes the matching settings file. TiendaPrueba pairs the two and removes both when it goes.
 */
#include "support/Servidores.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTextStream>
#include <stdexcept>

#include "core/Genericas.h"
#include "support/Loopback.h"

namespace {

// Qt's connection registry keeps the single administrative connection under this name, so conexion
// finds it again instead of opening a second one.
const char* const kConexion = "vek_servidores_prueba";

// Every failure in this file ends here, e.g. falla("dropping a test shop", "x") throws "dropping a
// test shop: x"; callers catch it only to undo their work and rethrow.
[[noreturn]] void falla(const QString& que, const QString& detalle) {
    throw std::runtime_error((que + QStringLiteral(": ") + detalle).toStdString());
}

// An unset variable gives an empty string, which motivo reports as missing.
QString variable(const char* nombre) { return qEnvironmentVariable(nombre); }

// An unset or non-numeric value ("" or "abc") gives 0, so motivo's <= 0 checks name that variable;
// a negative number also fails those checks.
int puerto(const char* nombre) {
    bool ok = false;
    const int n = variable(nombre).toInt(&ok);
    return ok ? n : 0;
}

// Names we build statements from are identifiers we made or were handed by a
// test; anything else would have to be quoted and is refused instead.
bool esIdentificador(const QString& s) {
    // The anchors make the whole string match: "ps_" and "tienda_12_3_4" pass, while "a-b", "a`b"
    // and the empty string fail, so a checked name can go between backquotes as it stands.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(s).hasMatch();
}

void exigeIdentificador(const QString& s, const QString& que) {
    if (!esIdentificador(s))
        falla(que, QStringLiteral("'%1' is not a plain name (letters, digits, _)").arg(s));
}

// One administrative connection per process, without a default database.
QSqlDatabase conexion() {
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    // Fails before touching the driver when variables are missing, so the error names them instead
    // of reporting a connection failure.
    if (!e.disponibles()) falla(QStringLiteral("test servers"), e.motivo());
    // database(kConexion, false) fetches the registered connection without opening it; only the
    // first call, or one made after the connection closed, gets past the isOpen check below and
    // sets it up.
    QSqlDatabase db = QSqlDatabase::contains(kConexion)
                          ? QSqlDatabase::database(kConexion, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), kConexion);
    if (db.isOpen()) return db;
    db.setHostName(e.mysqlHost);
    db.setPort(e.mysqlPuerto);
    db.setUserName(e.mysqlUsuario);
    db.setPassword(e.mysqlClave);
    // The failure message names host, port and user but not the password.
    if (!db.open())
        falla(QStringLiteral("connecting to the test MySQL server at %1:%2 as %3")
                  .arg(e.mysqlHost)
                  .arg(e.mysqlPuerto)
                  .arg(e.mysqlUsuario),
              db.lastError().text());
    // These settings belong to the session, so they are applied on each opening and hold for every
    // later statement on this connection.
    QSqlQuery q(db);
    // The shop's own session settings: PrestaShop 1.6 runs with no SQL mode.
    for (const char* s : {"SET NAMES utf8", "SET SESSION sql_mode=''"})
        if (!q.exec(QString::fromLatin1(s)))
            falla(QStringLiteral("preparing the test MySQL session"), q.lastError().text());
    return db;
}

// Returns the executed query positioned before its first row, for the caller to step through; a
// failed statement ends the message with the statement in brackets.
QSqlQuery ejecuta(const QString& sql, const QString& que) {
    QSqlQuery q(conexion());
    if (!q.exec(sql))
        falla(que, q.lastError().text() + QStringLiteral(" [") + sql + QStringLiteral("]"));
    return q;
}

void usa(const QString& baseDatos) {
    // USE changes the default database of the shared connection: after ValorMySQL on database "a",
    // unqualified table names in later statements resolve in "a" until the next usa.
    exigeIdentificador(baseDatos, QStringLiteral("choosing a test database"));
    ejecuta(QStringLiteral("USE `%1`").arg(baseDatos),
            QStringLiteral("choosing test database %1").arg(baseDatos));
}

// Tables the installation rows go into: only these need their rows copied.
QSet<QString> tablasConFilas() {
    QSet<QString> tablas;
    QFile f(QStringLiteral(VEK_FIXTURES_DIR "/prestashop-1.6/seed.sql"));
    if (!f.open(QIODevice::ReadOnly)) return tablas;
    // Captures the name after PREFIX_: "INSERT INTO `PREFIX_configuration`" yields
    // "configuration", which matches a template table once its "ps_" is stripped; repeated inserts
    // into one table collapse in the set.
    static const QRegularExpression re(QStringLiteral("INSERT INTO `PREFIX_([A-Za-z0-9_]+)`"));
    const QString texto = QString::fromUtf8(f.readAll());
    for (auto it = re.globalMatch(texto); it.hasNext();) tablas.insert(it.next().captured(1));
    return tablas;
}

QStringList tablasDe(const QString& baseDatos) {
    // Its one caller passes a template name that has already passed exigeIdentificador; ordering
    // by name gives the copy a fixed table order.
    QSqlQuery q = ejecuta(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                         "WHERE table_schema='%1' ORDER BY table_name")
                              .arg(baseDatos),
                          QStringLiteral("listing the tables of %1").arg(baseDatos));
    QStringList tablas;
    while (q.next()) tablas << q.value(0).toString();
    return tablas;
}

bool escribeTexto(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Fails only when the file cannot be opened or written; an empty text writes 0 bytes and
    // counts as success.
    return f.write(texto.toUtf8()) >= 0;
}

// Backslashes are doubled before quotes are escaped, so the backslash added before each quote is
// not doubled again: a'b\c becomes 'a\'b\\c'.
QString literalPhp(const QString& s) {
    QString r = s;
    r.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    r.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

}  // namespace

// ---------------------------------------------------------------- entorno

ServidoresPrueba ServidoresPrueba::leeEntorno() {
    // Values are stored unchecked; motivo judges them later, so a partial environment is reported
    // all at once.
    ServidoresPrueba e;
    e.mysqlHost = variable("VEK_MYSQL_HOST");
    e.mysqlPuerto = puerto("VEK_MYSQL_PORT");
    e.mysqlSocket = variable("VEK_MYSQL_SOCKET");
    e.mysqlUsuario = variable("VEK_MYSQL_USER");
    e.mysqlClave = variable("VEK_MYSQL_PASSWORD");
    e.tienda160 = variable("VEK_SHOP_DB_160");
    e.tienda161 = variable("VEK_SHOP_DB_161");
    e.ftpPuerto = puerto("VEK_FTP_PORT");
    e.ftpUsuario = variable("VEK_FTP_USER");
    e.ftpClave = variable("VEK_FTP_PASSWORD");
    e.ftpUsuario2 = variable("VEK_FTP_USER2");
    e.ftpClave2 = variable("VEK_FTP_PASSWORD2");
    e.ftpCarpeta2 = variable("VEK_FTP_HOME2");
    e.raizWeb = variable("VEK_WEB_ROOT");
    e.httpPuerto = puerto("VEK_HTTP_PORT");
    return e;
}

const ServidoresPrueba& ServidoresPrueba::entorno() {
    // A function-local static: the first call reads the environment, and later calls return the
    // same object even if the variables change afterwards.
    static const ServidoresPrueba e = leeEntorno();
    return e;
}

bool ServidoresPrueba::disponibles() const { return motivo().isEmpty(); }

// Collects every missing variable before answering: with only VEK_FTP_PORT and VEK_WEB_ROOT unset
// it reports "VEK_FTP_PORT, VEK_WEB_ROOT not set". The web root's existence is checked only once
// all variables are present, and an empty result means available.
QString ServidoresPrueba::motivo() const {
    QStringList faltan;
    if (mysqlHost.isEmpty()) faltan << QStringLiteral("VEK_MYSQL_HOST");
    if (mysqlPuerto <= 0) faltan << QStringLiteral("VEK_MYSQL_PORT");
    if (mysqlUsuario.isEmpty()) faltan << QStringLiteral("VEK_MYSQL_USER");
    if (mysqlClave.isEmpty()) faltan << QStringLiteral("VEK_MYSQL_PASSWORD");
    if (tienda160.isEmpty()) faltan << QStringLiteral("VEK_SHOP_DB_160");
    if (tienda161.isEmpty()) faltan << QStringLiteral("VEK_SHOP_DB_161");
    if (ftpPuerto <= 0) faltan << QStringLiteral("VEK_FTP_PORT");
    if (ftpUsuario.isEmpty()) faltan << QStringLiteral("VEK_FTP_USER");
    if (ftpClave.isEmpty()) faltan << QStringLiteral("VEK_FTP_PASSWORD");
    if (ftpUsuario2.isEmpty()) faltan << QStringLiteral("VEK_FTP_USER2");
    if (ftpClave2.isEmpty()) faltan << QStringLiteral("VEK_FTP_PASSWORD2");
    if (ftpCarpeta2.isEmpty()) faltan << QStringLiteral("VEK_FTP_HOME2");
    if (raizWeb.isEmpty()) faltan << QStringLiteral("VEK_WEB_ROOT");
    if (httpPuerto <= 0) faltan << QStringLiteral("VEK_HTTP_PORT");
    if (!faltan.isEmpty())
        return QStringLiteral(
                   "test servers not available (%1 not set; start them with "
                   "scripts/test-servers.sh start DIR and source DIR/env.sh)")
            .arg(faltan.join(QStringLiteral(", ")));
    if (!QDir(raizWeb).exists())
        return QStringLiteral("test servers not available (VEK_WEB_ROOT %1 does not exist)")
            .arg(raizWeb);
    return {};
}

// ---------------------------------------------------------------- MySQL

QString NombreUnicoPrueba(const QString& raiz) {
    // The counter separates calls in one process, the pid separates test programs, and the random
    // part lies in 0..999999: the third call in process 4242 gives "tienda_4242_3_" plus that
    // number. With a plain raiz the result passes esIdentificador.
    static int contador = 0;
    return QStringLiteral("%1_%2_%3_%4")
        .arg(raiz)
        .arg(::getpid())
        .arg(++contador)
        .arg(QRandomGenerator::global()->bounded(1000000));
}

QString CreaTiendaMySQL(int nivel, const QString& prefijo) {
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    if (nivel != 0 && nivel != 1)
        falla(QStringLiteral("creating a test shop"),
              QStringLiteral("level %1 is neither 0 (1.6.0.14) nor 1 (1.6.1.24)").arg(nivel));
    exigeIdentificador(prefijo, QStringLiteral("creating a test shop"));
    // Opens the connection first, or fails naming the missing variables, before the seed file is
    // read or anything is created.
    conexion();
    const QString plantilla = nivel == 0 ? e.tienda160 : e.tienda161;
    exigeIdentificador(plantilla, QStringLiteral("creating a test shop"));
    // The seed file is read once per process and shared by every later shop.
    static const QSet<QString> conFilas = tablasConFilas();

    const QString nueva = NombreUnicoPrueba(QStringLiteral("tienda"));
    ejecuta(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8 COLLATE utf8_general_ci")
                .arg(nueva),
            QStringLiteral("creating test shop database"));
    // Any failure after the database exists drops it before rethrowing, so a half-copied shop does
    // not stay on the server.
    try {
        for (const QString& tabla : tablasDe(plantilla)) {
            // Template tables without "ps_" are skipped; "ps_orders" with prefijo "shop_" becomes
            // "shop_orders".
            if (!tabla.startsWith(QStringLiteral("ps_"))) continue;
            const QString sinPrefijo = tabla.mid(3);
            const QString destino = prefijo + sinPrefijo;
            // CREATE TABLE LIKE copies columns and indexes but no rows, so tables absent from the
            // seed start empty.
            ejecuta(QStringLiteral("CREATE TABLE `%1`.`%2` LIKE `%3`.`%4`")
                        .arg(nueva, destino, plantilla, tabla),
                    QStringLiteral("copying a shop table"));
            // Copy rows only where the installation put some; an empty
            // seed list (file missing) copies every table.
            if (conFilas.isEmpty() || conFilas.contains(sinPrefijo))
                ejecuta(QStringLiteral("INSERT INTO `%1`.`%2` SELECT * FROM `%3`.`%4`")
                            .arg(nueva, destino, plantilla, tabla),
                        QStringLiteral("copying a shop table's rows"));
        }
    } catch (...) {
        BorraTiendaMySQL(nueva);
        throw;
    }
    return nueva;
}

void BorraTiendaMySQL(const QString& baseDatos) {
    exigeIdentificador(baseDatos, QStringLiteral("dropping a test shop"));
    ejecuta(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(baseDatos),
            QStringLiteral("dropping test shop database"));
}

QString CadenaConexionTienda(const QString& baseDatos) {
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    return QStringLiteral(
               "Driver={MySQL ODBC 5.1 Driver};Server=%1;Port=%2;Database=%3;"
               "User=%4;Password=%5;Option=3;")
        .arg(e.mysqlHost)
        .arg(e.mysqlPuerto)
        .arg(baseDatos, e.mysqlUsuario, e.mysqlClave);
}

// usa runs first, so `sql` may name tables without their database; rows after the first are
// ignored.
QVariant ValorMySQL(const QString& baseDatos, const QString& sql) {
    usa(baseDatos);
    QSqlQuery q = ejecuta(sql, QStringLiteral("querying test database %1").arg(baseDatos));
    if (!q.next()) return QVariant();
    return q.value(0);
}

QStringList FilasMySQL(const QString& baseDatos, const QString& sql) {
    usa(baseDatos);
    QSqlQuery q = ejecuta(sql, QStringLiteral("querying test database %1").arg(baseDatos));
    QStringList filas;
    while (q.next()) {
        QStringList valores;
        // Null columns are written as the word NULL, so a null and an empty string stay apart: the
        // row (1, NULL, "") becomes "1|NULL|".
        for (int i = 0; i < q.record().count(); ++i)
            valores << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        filas << valores.join(QLatin1Char('|'));
    }
    return filas;
}

void EjecutaMySQL(const QString& baseDatos, const QString& sql) {
    usa(baseDatos);
    ejecuta(sql, QStringLiteral("running a statement on test database %1").arg(baseDatos));
}

int CuentaFilas(const QString& baseDatos, const QString& tabla) {
    // Both names are spliced into the statement, so both are checked; COUNT(*) returns a single
    // row.
    exigeIdentificador(baseDatos, QStringLiteral("counting rows"));
    exigeIdentificador(tabla, QStringLiteral("counting rows"));
    QSqlQuery q = ejecuta(QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(baseDatos, tabla),
                          QStringLiteral("counting rows"));
    q.next();
    return q.value(0).toInt();
}

// ---------------------------------------------------------------- web folder

QString CreaCarpetaTienda(const QString& nombre, const QString& baseDatos, const QString& prefijo) {
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    if (!e.disponibles()) falla(QStringLiteral("test servers"), e.motivo());
    exigeIdentificador(nombre, QStringLiteral("creating a shop web folder"));
    exigeIdentificador(baseDatos, QStringLiteral("creating a shop web folder"));
    exigeIdentificador(prefijo, QStringLiteral("creating a shop web folder"));

    // The shop's own version goes into _PS_VERSION_ as the installer writes it.
    QString version = QStringLiteral("1.6.0.14");
    // Reads the version from the shop's configuration table; a missing row or an empty value keeps
    // the default above.
    const QVariant v = ValorMySQL(
        baseDatos, QStringLiteral("SELECT value FROM `%1configuration` WHERE name='PS_VERSION_DB'")
                       .arg(prefijo));
    if (!v.isNull() && !v.toString().isEmpty()) version = v.toString();

    const QString ruta = QDir(e.raizWeb).filePath(nombre);
    // Removing first keeps files from an earlier folder of the same name out of this test.
    QDir(ruta).removeRecursively();
    QDir raiz(ruta);
    // mkpath also makes missing parents, so "img/p" creates "img" too.
    for (const char* sub :
         {"config", "img/p", "img/c", "img/tmp", "download", "cache/smarty/compile",
          "cache/smarty/cache", "cache/cachefs", "upload"})
        if (!raiz.mkpath(QString::fromLatin1(sub)))
            falla(QStringLiteral("creating shop web folder %1").arg(ruta),
                  QStringLiteral("cannot make %1").arg(QString::fromLatin1(sub)));

    QString php;
    QTextStream s(&php);
    s << "<?php\n"
      << "define('_DB_SERVER_', "
      << literalPhp(QStringLiteral("%1:%2").arg(e.mysqlHost).arg(e.mysqlPuerto)) << ");\n"
      << "define('_DB_NAME_', " << literalPhp(baseDatos) << ");\n"
      << "define('_DB_USER_', " << literalPhp(e.mysqlUsuario) << ");\n"
      << "define('_DB_PASSWD_', " << literalPhp(e.mysqlClave) << ");\n"
      << "define('_DB_PREFIX_', " << literalPhp(prefijo) << ");\n"
      << "define('_MYSQL_ENGINE_', 'InnoDB');\n"
      << "define('_PS_CACHING_SYSTEM_', 'CacheMemcache');\n"
      << "define('_PS_CACHE_ENABLED_', '0');\n"
      << "define('_COOKIE_KEY_', 'pruebapruebapruebapruebapruebapruebapruebapruebaprueba');\n"
      << "define('_COOKIE_IV_', 'pruebapr');\n"
      << "define('_PS_CREATION_DATE_', '2015-03-06');\n"
      << "if (!defined('_PS_VERSION_'))\n"
      << "\tdefine('_PS_VERSION_', " << literalPhp(version) << ");\n"
      << "define('_RIJNDAEL_KEY_', 'pruebapruebapruebapruebapruebapr');\n"
      << "define('_RIJNDAEL_IV_', 'pruebapruebapr==');\n";
    s.flush();
    // Only the settings file is required; the index.php files below are written without checking
    // the result.
    if (!escribeTexto(raiz.filePath(QStringLiteral("config/settings.inc.php")), php))
        falla(QStringLiteral("creating shop web folder %1").arg(ruta),
              QStringLiteral("cannot write config/settings.inc.php"));
    // PrestaShop keeps an index.php in every image folder; the image scripts
    // must leave it alone.
    for (const char* sub : {"img/p", "img/c", "img/tmp", "download"})
        escribeTexto(raiz.filePath(QString::fromLatin1(sub) + QStringLiteral("/index.php")),
                     QStringLiteral("<?php\nheader('Location: ../');\nexit;\n"));
    return ruta;
}

void BorraCarpetaTienda(const QString& nombre) {
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    exigeIdentificador(nombre, QStringLiteral("removing a shop web folder"));
    // The name is checked before this return, so a bad name throws even with no web root; with no
    // web root there is nothing to remove.
    if (e.raizWeb.isEmpty()) return;
    QDir(QDir(e.raizWeb).filePath(nombre)).removeRecursively();
}

QString CarpetaFtpTienda(const QString& nombre) {
    // "t1" gives "/t1/", a path from the FTP root, which is also the web root.
    return QLatin1Char('/') + nombre + QLatin1Char('/');
}

QString DireccionWebTienda(const QString& nombre) {
    return QStringLiteral("http://127.0.0.1:%1/%2/")
        .arg(ServidoresPrueba::entorno().httpPuerto)
        .arg(nombre);
}

// ---------------------------------------------------------------- TiendaPrueba

TiendaPrueba::TiendaPrueba(int nivel, const QString& prefijo) : prefijo_(prefijo) {
    // Database first, then the folder; the handler below drops the database because a constructor
    // that throws never runs the destructor.
    baseDatos_ = CreaTiendaMySQL(nivel, prefijo);
    // The folder's name is drawn separately from the database's, and both pass esIdentificador.
    nombre_ = NombreUnicoPrueba(QStringLiteral("web"));
    try {
        carpeta_ = CreaCarpetaTienda(nombre_, baseDatos_, prefijo_);
    } catch (...) {
        BorraTiendaMySQL(baseDatos_);
        throw;
    }
}

TiendaPrueba::~TiendaPrueba() {
    // A destructor must not throw: a server gone at the end of a test leaves
    // its database behind, and the server's folder goes with the test run.
    try {
        BorraCarpetaTienda(nombre_);
        BorraTiendaMySQL(baseDatos_);
    } catch (const std::exception&) {
    }
}

void ApuntaParametrosATienda(const TiendaPrueba& tienda) {
    const auto& e = ServidoresPrueba::entorno();
    gServidorFtp = e.mysqlHost;  // every test server listens on 127.0.0.1
    // The port is stored as text, e.g. 2121 becomes "2121".
    gPuertoFtp = QString::number(e.ftpPuerto);
    gUsuarioFtp = e.ftpUsuario;
    gClaveFtp = e.ftpClave;
    // The FTP path and web address both derive from the shop's folder name, so they point at the
    // folder CreaCarpetaTienda made.
    gCarpetaTienda = tienda.carpetaFtp();
    gSitioWeb = tienda.direccionWeb();
    gNombreBD = tienda.baseDatos();
    gUsuarioBD = e.mysqlUsuario;
    gClaveBD = e.mysqlClave;
}

int PuertoCerrado() {
    // The socket stays bound, never listening, until the test program ends:
    // a connection to the port is refused, and the system hands the port to
    // no other socket meanwhile (one closed at once could go to a server
    // another test starts, which would then answer).
    int puerto = 0;
    // Reserva stores the port it got in `puerto`; a negative result means no socket, reported as
    // port 0.
    return loopback::Reserva(puerto, false) < 0 ? 0 : puerto;
}
