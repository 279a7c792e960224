#pragma once
// The test servers started by scripts/test-servers.sh (MariaDB, FTP, PHP web
// server) as the tests see them: their addresses come from the VEK_* variables
// of DIR/env.sh. A test that needs them starts with
//
//     REQUIERE_SERVIDORES();
//
// and then makes its own shop database and shop web folder, so tests never see
// each other's rows or files:
//
//     const QString bd = CreaTiendaMySQL(1);            // 1.6.1.24, prefix ps_
//     const QString ruta = CreaCarpetaTienda("t1", bd, "ps_");
//     ... CadenaConexionTienda(bd), CarpetaFtpTienda("t1"), DireccionWebTienda("t1")
//     BorraCarpetaTienda("t1"); BorraTiendaMySQL(bd);
//
// (TiendaPrueba below does the same and cleans up by itself.)
//
// Every helper throws std::runtime_error with what it was doing, the server's
// message and the statement, never the password.

#include <QString>
#include <QStringList>
#include <QVariant>

// Ends the running test (or fixture's SetUp) as skipped, saying which
// variables are missing, when the test servers are not there. For files that
// include gtest.
#define REQUIERE_SERVIDORES()                                                 \
    do {                                                                      \
        if (!ServidoresPrueba::entorno().disponibles())                       \
            GTEST_SKIP() << qPrintable(ServidoresPrueba::entorno().motivo()); \
    } while (0)

struct ServidoresPrueba {
    QString mysqlHost;  // always 127.0.0.1: "localhost" would mean the system socket
    int mysqlPuerto = 0;
    QString mysqlSocket;
    QString mysqlUsuario;
    QString mysqlClave;
    QString tienda160;  // template shop database, PrestaShop 1.6.0.14
    QString tienda161;  // template shop database, PrestaShop 1.6.1.24
    int ftpPuerto = 0;
    QString ftpUsuario;
    QString ftpClave;
    // A second FTP account whose sessions start in raizWeb/<ftpCarpeta2>
    // (PWD "/<ftpCarpeta2>") instead of the root.
    QString ftpUsuario2;
    QString ftpClave2;
    QString ftpCarpeta2;
    QString raizWeb;  // local folder that is both the FTP root and the web root
    int httpPuerto = 0;

    // True when every variable is set and the web root exists.
    bool disponibles() const;
    // Why disponibles() is false (names the missing variables), for GTEST_SKIP.
    QString motivo() const;

    // Read from the environment once per process.
    static const ServidoresPrueba& entorno();
    static ServidoresPrueba leeEntorno();
};

// A fresh shop database copied from a template: nivel 0 = PrestaShop 1.6.0.14,
// nivel 1 = 1.6.1.24. Tables are renamed from "ps_" to `prefijo` (letters,
// digits and "_" only). Returns the new database's name, unique per call.
QString CreaTiendaMySQL(int nivel, const QString& prefijo = QStringLiteral("ps_"));
// Drops a database made by CreaTiendaMySQL (no error when it is gone already).
void BorraTiendaMySQL(const QString& baseDatos);

// The connection string the program builds for the shop, pointing at the test
// server: "Driver={MySQL ODBC 5.1 Driver};Server=127.0.0.1;Port=..;Database=..;
// User=..;Password=..;Option=3;".
QString CadenaConexionTienda(const QString& baseDatos);

// A shop web folder VEK_WEB_ROOT/<nombre> as a PrestaShop 1.6 installation
// lays it out: config/settings.inc.php naming `baseDatos` and `prefijo` on the
// test server, img/p, img/c, img/tmp, download and the cache folders. Any
// previous folder of that name is removed first. Returns its local path.
QString CreaCarpetaTienda(const QString& nombre, const QString& baseDatos, const QString& prefijo);
void BorraCarpetaTienda(const QString& nombre);
// The same folder seen by FTP ("/<nombre>/") and over HTTP
// ("http://127.0.0.1:<port>/<nombre>/").
QString CarpetaFtpTienda(const QString& nombre);
QString DireccionWebTienda(const QString& nombre);

// First column of the first row of `sql` run on database `baseDatos` (a null
// QVariant when there is no row).
QVariant ValorMySQL(const QString& baseDatos, const QString& sql);
// Every row of `sql` run on `baseDatos`, in the order the server gives, each
// as its values joined by "|" (a null value written NULL).
QStringList FilasMySQL(const QString& baseDatos, const QString& sql);
// Runs a statement that returns no rows on `baseDatos`.
void EjecutaMySQL(const QString& baseDatos, const QString& sql);
// Rows of `tabla` (full name, prefix included) in `baseDatos`.
int CuentaFilas(const QString& baseDatos, const QString& tabla);

// A loopback port nothing listens on and nothing else can take while the test
// program runs: a connection to it is refused.
int PuertoCerrado();

// A name no other test of any running test program uses: <raiz>_<pid>_<n>.
QString NombreUnicoPrueba(const QString& raiz);

// A shop database plus its web folder for one test, removed at the end.
class TiendaPrueba;

// Points the company's FTP and shop database parameters (gServidorFtp ...
// gClaveBD, gCarpetaTienda, gSitioWeb) at a test shop.
void ApuntaParametrosATienda(const TiendaPrueba& tienda);

class TiendaPrueba {
  public:
    explicit TiendaPrueba(int nivel, const QString& prefijo = QStringLiteral("ps_"));
    ~TiendaPrueba();
    TiendaPrueba(const TiendaPrueba&) = delete;
    TiendaPrueba& operator=(const TiendaPrueba&) = delete;

    const QString& baseDatos() const { return baseDatos_; }
    const QString& nombre() const { return nombre_; }    // folder name under the web root
    const QString& carpeta() const { return carpeta_; }  // local path of the web folder
    const QString& prefijo() const { return prefijo_; }
    QString cadenaConexion() const { return CadenaConexionTienda(baseDatos_); }
    QString carpetaFtp() const { return CarpetaFtpTienda(nombre_); }
    QString direccionWeb() const { return DireccionWebTienda(nombre_); }

  private:
    QString baseDatos_, nombre_, carpeta_, prefijo_;
};
