// How the run windows reach the shop when they load (sync/ConexionTienda) and
// where the day's run log is written (sync/RegistroVolcado): the connection
// string from the company parameters, the shared dialect and connection, the
// FTP client's modes, the log's path.

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <vector>

#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/db/Database.h"
#include "support/Servidores.h"
#include "sync/ConexionTienda.h"
#include "sync/RegistroVolcado.h"

namespace {

// One set of company parameters and the exact connection string they must give. The cases cover
// how a value is escaped: a ';' makes the value go inside braces, a '}' inside braces is doubled,
// blanks at the ends also bring braces, and an empty value stays empty.
struct CasoCadena {
    const char* porque;
    const char *servidor, *puerto, *base, *usuario, *clave;
    const char* cadena;
};

// Writes the case's five values into the global company parameters that CadenaConexionMySQL and
// ConectaTienda read. Each test calls it before each case, so every case overwrites the globals
// the one before it left.
void Parametros(const CasoCadena& c) {
    gServidorBD = c.servidor;
    gPuertoBD = c.puerto;
    gNombreBD = c.base;
    gUsuarioBD = c.usuario;
    gClaveBD = c.clave;
}

// Worked example from the third case: the password "a}b=c" comes out as "{a}}b=c}". It is wrapped
// in braces and its '}' is doubled. In the fourth, the server " h " comes out as "{ h }" while the
// empty port stays "Port=;".
const std::vector<CasoCadena> kCadenas = {
    {"plain values go as they are", "127.0.0.1", "3307", "tienda", "usr", "clave",
     "Driver={MySQL ODBC 5.1 Driver};Server=127.0.0.1;Port=3307;Database=tienda;User=usr;"
     "Password=clave;Option=3;"},
    {"a ';' in the password does not end its field", "127.0.0.1", "3307", "tienda", "usr", "cl;ave",
     "Driver={MySQL ODBC 5.1 Driver};Server=127.0.0.1;Port=3307;Database=tienda;User=usr;"
     "Password={cl;ave};Option=3;"},
    {"a '}' is doubled inside the braces", "h", "3306", "d", "u", "a}b=c",
     "Driver={MySQL ODBC 5.1 Driver};Server=h;Port=3306;Database=d;User=u;Password={a}}b=c};"
     "Option=3;"},
    {"blanks at the ends are kept", " h ", "", "d", "u", "",
     "Driver={MySQL ODBC 5.1 Driver};Server={ h };Port=;Database=d;User=u;Password=;Option=3;"},
};

// Only the built string is compared here; no connection is opened.
TEST(ConexionTienda, LaCadenaSaleDeLosParametrosDeLaEmpresa) {
    for (const CasoCadena& c : kCadenas) {
        SCOPED_TRACE(c.porque);
        Parametros(c);
        EXPECT_EQ(CadenaConexionMySQL(), QString::fromUtf8(c.cadena));
    }
}

// Before each case the dialect is set to ACCESS and the stored string is cleared, so MYSQL and the
// string found afterwards can only come from ConectaTienda. The opener passed in checks the
// dialect at the moment it is called.
TEST(ConexionTienda, ConectarFijaElDialectoYLaCadenaYAbreConElla) {
    for (const CasoCadena& c : kCadenas) {
        SCOPED_TRACE(c.porque);
        Parametros(c);
        gTipoBD = QStringLiteral("ACCESS");
        gCadenaConexion.clear();
        // Collects every string the opener receives; expecting a one-element list rules out both
        // no opening and a repeated one.
        QStringList abiertas;
        ConectaTienda([&](const QString& cadena) {
            EXPECT_EQ(gTipoBD, QStringLiteral("MYSQL")) << "the dialect is set before opening";
            abiertas << cadena;
        });
        EXPECT_EQ(abiertas, QStringList{QString::fromUtf8(c.cadena)});
        EXPECT_EQ(gCadenaConexion, QString::fromUtf8(c.cadena));
        EXPECT_EQ(gTipoBD, QStringLiteral("MYSQL"));
    }
}

// Runs against the test servers' MySQL. The parameters are pointed at test shop 1, then the server
// and port are replaced with the environment's own.
TEST(ConexionTienda, ElAbridorRealAbreUnaConexionNuevaConLaTienda) {
    REQUIERE_SERVIDORES();
    TiendaPrueba tienda(1);
    ApuntaParametrosATienda(tienda);
    gServidorBD = ServidoresPrueba::entorno().mysqlHost;
    gPuertoBD = QString::number(ServidoresPrueba::entorno().mysqlPuerto);
    // Keeps the shared connection from before the call, so the test can tell that a new one took
    // its place.
    const db::ConnectionPtr anterior = gConexionTienda;
    ConectaTienda(AbreConexionTiendaNueva);
    ASSERT_NE(gConexionTienda, nullptr);
    EXPECT_NE(gConexionTienda, anterior);
    EXPECT_TRUE(gConexionTienda->IsOpen());
    EXPECT_EQ(gCadenaConexion, tienda.cadenaConexion());
    // Closed here so the connection opened by the test does not stay open after it.
    gConexionTienda->Close();
}

// The shop's FTP client starts in binary, active (not passive) mode, and creating it does not
// connect it.
TEST(ConexionTienda, ElFtpDeLaTiendaEsActivoYBinarioYNoConecta) {
    const std::unique_ptr<cFTP> ftp = NuevoFtpTienda();
    ASSERT_NE(ftp, nullptr);
    EXPECT_TRUE(ftp->Binario());
    EXPECT_FALSE(ftp->Pasivo());
    EXPECT_FALSE(ftp->Conectado());
}

// The path is the folder, then HISTORICOWEB, then the day as year, month and day digits followed
// by VUELCOPRESTASHOP.TXT. A trailing slash on the folder is not doubled, and a relative folder
// stays relative.
TEST(RutaLogDelDia, UnFicheroPorDiaEnHISTORICOWEB) {
    const struct {
        const char* carpeta;
        QDate dia;
        const char* ruta;
    } casos[] = {
        {"/srv/trabajo", QDate(2024, 1, 31),
         "/srv/trabajo/HISTORICOWEB/20240131VUELCOPRESTASHOP.TXT"},
        {"/srv/trabajo/", QDate(2025, 12, 5),
         "/srv/trabajo/HISTORICOWEB/20251205VUELCOPRESTASHOP.TXT"},
        {"trabajo", QDate(2026, 2, 28), "trabajo/HISTORICOWEB/20260228VUELCOPRESTASHOP.TXT"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        EXPECT_EQ(RutaLogDelDia(QString::fromUtf8(c.carpeta), c.dia), QString::fromUtf8(c.ruta));
    }
}

}  // namespace
