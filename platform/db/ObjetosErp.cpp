// Stored queries and linked tables of an open ERP connection: the rows go in
// through the Access-compatibility layer, then the connection reads its
// objects again so the new query or link answers at once.

#include <QSqlDriver>

#include "platform/access/Access.h"
#include "platform/db/Database.h"

namespace jet {

namespace {

sqlite3* Handle(db::Connection& c) {
    if (!c.IsOpen() || !c.IsAccess())
        throw db::DbException(db::DbError{
            -2147467259, QStringLiteral("La conexión no está abierta sobre una base de datos ERP."),
            QStringLiteral("Base de datos ERP")});
    return *static_cast<sqlite3* const*>(c.database().driver()->handle().constData());
}

}  // namespace

void GuardaConsulta(db::Connection& conexion, const QString& nombre, const QString& sql) {
    GuardaConsultaEn(Handle(conexion), nombre, sql);
    conexion.RefreshAccessObjects();
}

void VinculaTabla(db::Connection& conexion, const QString& nombre, const QString& ficheroOrigen,
                  const QString& tablaOrigen) {
    VinculaTablaEn(Handle(conexion), nombre, ficheroOrigen, tablaOrigen);
    conexion.RefreshAccessObjects();
}

}  // namespace jet
