#pragma once
// ERP databases for tests and the demo, built from data/esquema_erp.sql through
// the Access layer (so column types read back as the program expects):
//  - the company list BDLOCAL.mdb, holding only m_empresa;
//  - a company database BD<code>.mdb, holding every other table, empty.
// Every helper throws std::runtime_error (or db::DbException from the database
// layer) saying what failed; none overwrites an existing file.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The statements of one section of the schema file: "LISTA" (company list) or
// "EMPRESA" (company database). Comments are dropped.
QStringList SentenciasEsquemaERP(const QString& seccion, const QString& fichero = QString());

// The Jet connection string the program builds for an ERP file.
QString CadenaConexionEmpresa(const QString& fichero);

// Creates carpeta/BDLOCAL.mdb with one m_empresa row per (code, description)
// pair. Returns the file's path.
QString CreaListaEmpresas(const QString& carpeta, QList<QPair<QString, QString>> empresas);

// Creates carpeta/BD<codigo>.mdb with the full company schema and no rows.
// Returns the file's path.
QString CreaBaseEmpresa(const QString& carpeta, const QString& codigo);

// Creates carpeta/BD<codigo>.mdb as a conversion of an existing ERP makes
// it: the same tables, written by plain SQLite DDL from the Access
// definitions (TEXT(20) as NVARCHAR(20), MEMO as NTEXT, YESNO as BIT ...),
// so its text columns carry no collation of the program's own and its keys
// are indexed by SQLite's byte comparison. Returns the file's path.
QString CreaBaseEmpresaConvertida(const QString& carpeta, const QString& codigo);

// Runs `sql` (one statement or several) on a file through SQLite alone, as
// another program reads and writes it: none of the program's functions or
// collations. Returns "ERROR: " and SQLite's message when a statement fails,
// else the first column of the last row a statement gave ("" when none).
QString SqlitePlano(const QString& fichero, const QString& sql);

// Runs one statement (Access syntax) on an ERP file, for test data.
void EjecutaEnEmpresa(const QString& fichero, const QString& sql);

// Runs every statement of a script on an ERP file: statements end with ";" at
// the end of a line (a ";" inside a quoted literal does not count), lines
// starting with "--" are comments. Returns how many statements ran.
int EjecutaGuionEnEmpresa(const QString& fichero, const QString& guion);

// The statements of such a script, in order.
QStringList SentenciasGuion(const QString& guion);
