#include "sync/ConexionTienda.h"

#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/db/Database.h"

// Every parameter goes in as a value that reads back unchanged: a password
// holding ";" or "}" must not end its field and add keys of its own.
QString CadenaConexionMySQL() {
    const auto v = &db::ConnectionStringValue;
    return QStringLiteral("Driver={MySQL ODBC 5.1 Driver};") + QStringLiteral("Server=") +
           v(gServidorBD) + QStringLiteral(";") + QStringLiteral("Port=") + v(gPuertoBD) +
           QStringLiteral(";Database=") + v(gNombreBD) + QStringLiteral(";") +
           QStringLiteral("User=") + v(gUsuarioBD) + QStringLiteral(";Password=") + v(gClaveBD) +
           QStringLiteral(";Option=3;");
}

void AbreConexionTiendaNueva(const QString& cadena) {
    gConexionTienda = std::make_shared<db::Connection>();
    gConexionTienda->Open(cadena);
}

void ConectaTienda(const std::function<void(const QString& cadena)>& abre) {
    gTipoBD = QStringLiteral("MYSQL");
    gCadenaConexion = CadenaConexionMySQL();
    abre(gCadenaConexion);
}

std::unique_ptr<cFTP> NuevoFtpTienda() {
    auto ftp = std::make_unique<cFTP>();
    ftp->SetModeActive();
    ftp->SetTransferBinary();
    return ftp;
}
