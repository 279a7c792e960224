#pragma once
// The three ways every query and statement reaches a database, the fatal path
// a database error takes, the table probes and the per-run work table.
// Statement texts are in-out: the caller's variable is left as it was sent.

#include <QString>

#include "core/TraduceSQL.h"
#include "platform/db/Database.h"

db::RecordsetPtr AbreRecordset(QString& sql, int tipoCursor = db::adOpenDynamic,
                               int tipoBloqueo = db::adLockOptimistic,
                               db::ConnectionPtr conexion = nullptr);
db::RecordsetPtr AbreRecordsetLectura(QString& sql, int tipoCursor = db::adOpenStatic,
                                      int tipoBloqueo = db::adLockReadOnly,
                                      db::ConnectionPtr conexion = nullptr);
void EjecutaSQL(QString& sql, db::ConnectionPtr conexion = nullptr,
                qint32* filasAfectadas = nullptr);

// Overloads for statement texts the caller does not reuse.
db::RecordsetPtr AbreRecordset(const QString& sql, db::ConnectionPtr conexion);
db::RecordsetPtr AbreRecordsetLectura(const QString& sql, db::ConnectionPtr conexion);
void EjecutaSQL(const QString& sql, db::ConnectionPtr conexion);

// A statement (or a database's error text) as it may be shown or logged: the
// value given to a secret column (a company's database and FTP passwords, a
// user's password) is "****", in assignments, comparisons and INSERT value
// lists alike.
QString OcultaSecretos(const QString& sentencia);

// The error box for the current database error.
void MuestraError(const db::DbError& error, const QString& modulo = QStringLiteral(" "));

// "ps_" becomes the table prefix except inside "ps_version_db" (recordset
// helpers). Quoted texts, read as `dialecto` reads them, are never touched;
// quoted names are.
QString SustituyePrefijo(const QString& sql, const QString& prefijo,
                         DialectoSQL dialecto = DialectoSQL::MySQL);

bool ExisteTabla(db::ConnectionPtr conexion, const QString& nombre);
bool EsTablaLocal(db::ConnectionPtr baseDatos, const QString& nombre);
bool EsTablaVinculada(db::ConnectionPtr baseDatos, const QString& nombre);
void RecreaTablaArtic();

// Name of the per-run work table.
QString TablaArtic();
