#pragma once
// ERP databases made and filled from outside the program: the company list
// BDLOCAL.mdb, one BD<code>.mdb per company built from the schema file
// (data/esquema_erp.sql), the company's parameter row, and SQL scripts run
// through the program's own Access layer (so its collations and functions
// exist, which a plain sqlite3 shell lacks). Used by the vek_empresa tool,
// the demo and the tests.
//
// Every function throws std::runtime_error (or db::DbException from the
// database layer) saying what failed.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace erp {

// The statements of one section of a schema file: "LISTA" (company list) or
// "EMPRESA" (company database). Comments are dropped.
QStringList SentenciasEsquema(const QString& seccion, const QString& fichero);

// The statements of a script: each ends with ";" at the end of a line (a ";"
// inside a quoted literal does not count); lines starting with "--" are
// comments.
QStringList SentenciasGuion(const QString& guion);

// A company code names a database "BD<code>.mdb" and is exactly six
// characters, none of them a blank, a path separator, a quote or a control
// character. Empty when it is one; else why not.
QString MotivoCodigoIncorrecto(const QString& codigo);

// Makes `fichero` (which must not exist) with the statements; a half-built
// file is removed again when one of them fails.
void CreaConSentencias(const QString& fichero, const QStringList& sentencias);

// The paths of the two databases in a data folder.
QString RutaLista(const QString& carpeta);
QString RutaEmpresa(const QString& carpeta, const QString& codigo);

// Adds a company to a data folder: its m_empresa row in BDLOCAL.mdb (made
// from the schema when missing) and BD<code>.mdb with the company schema and
// no rows. Refuses a bad code, a company the list has already, and an
// existing BD<code>.mdb; nothing is changed then.
void CreaEmpresa(const QString& carpeta, const QString& codigo, const QString& descripcion,
                 const QString& esquema);

// The parameter row M_EMPRESA of a company that has none, and its row of
// PS_IDIOMAS for the default language: the program's defaults, then the
// given (column, value) pairs. A value "True"/"False" is written as the
// yes/no value, any other as text (numeric columns take numbers as text).
// Refuses a company whose row exists already.
void AnadeParametros(const QString& carpeta, const QString& codigo,
                     const QList<QPair<QString, QString>>& valores);

// Runs one statement, or every statement of a script, on an ERP file, in one
// transaction: all of them or none. Returns how many ran. With `salida`, what
// each statement gave, once all of them ran: a SELECT its column names and
// one line per row, tab-separated (a null as nothing; a tab, a line break or
// a backslash inside a value written \t, \n, \r, \\); an INSERT, UPDATE or
// DELETE how many rows it changed.
int EjecutaGuion(const QString& fichero, const QString& guion, QStringList* salida = nullptr);

// A text as an Access literal: 'l''outlet'.
QString Literal(const QString& texto);

}  // namespace erp
