#pragma once
// The Access-compatibility layer: what makes a SQLite file answer the ERP's
// statements as the company's Jet database did.
//
// - ReescribeSQL turns one statement written in Access syntax (or in the MySQL
//   forms TraduceSQL produces) into SQLite. It works on tokens, so quoted
//   literals, [bracketed] and `quoted` names are never rewritten.
// - Registra puts on a SQLite handle the functions the statements call
//   (UCASE, MID, NZ, FORMAT, YEAR, ...), the Jet comparison rules (collations
//   VEK_JET for text and VEK_FECHA for dates, a LIKE that folds case but
//   not accents) and must run after every open.
// - Stored queries live in the table MSysQueries (Name, SQL); a stored select
//   query is also a temporary view of the connection, so other statements can
//   read it as a table. Linked tables live in MSysLinks (Name, Database,
//   ForeignName): the other file is attached and the name becomes a temporary
//   view; writes to it are sent to the attached table.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

#include "platform/db/Tipos.h"

struct sqlite3;

namespace jet {

// Linked tables of one connection: upper-cased name -> "schema"."table" that
// writes must reach.
using Vinculos = QHash<QString, QString>;

// One statement in Access syntax -> SQLite. DDL in Access types maps to the
// declared types that DeTipoDeclarado reads back.
QString ReescribeSQL(const QString& sql, const Vinculos& vinculos = {});

// The ADO type code and size of a SQLite declared column type ("VARCHAR(20)",
// "YESNO", "DATETIME", ...). An empty declared type gives adEmpty.
struct TipoAdo {
    int tipo = db::adEmpty;
    int tamano = 0;
};
TipoAdo DeTipoDeclarado(const QString& declarado);

// Jet's text rules, usable without a database: comparison ignoring case but
// not accents ("CAFÉ" = "café", "café" <> "cafe"), in the order a Spanish
// reader expects (accents weigh only between texts otherwise equal; Ñ stays a
// letter of its own, after N), and LIKE with % or * for any run and _ or ?
// for one character, by the same rule.
int ComparaJet(const QString& a, const QString& b);
int ComparaJet(QStringView a, QStringView b);
// A text's key under that comparison, for hashing and look-ups: two texts get
// the same key exactly when ComparaJet finds them equal ("CAFÉ", "café"), and
// different keys otherwise ("café", "cafe"). Not meant to be read or stored.
QString ClaveJet(QStringView texto);
bool ComoJet(const QString& texto, const QString& patron);

// A LIKE pattern read once, for testing many texts against it (a search or a
// filter over every row of a list).
class PatronJet {
  public:
    explicit PatronJet(const QString& patron);
    bool Casa(QStringView texto) const;
    bool CasaUtf8(const char* texto, int bytes) const;

  private:
    struct Elementos;
    std::shared_ptr<const Elementos> e_;
};

// A date or date-time written as ISO, yyyy/mm/dd or dd/mm/yyyy (optionally
// with hh:mm[:ss]); an invalid QDateTime when the text is none of them.
QDateTime LeeFecha(const QString& texto);
// The inside of a #date# literal: month first (#12/20/2018#) as Jet reads
// it, unless the first part is above 12 or is a year.
QDateTime LeeFechaLiteral(const QString& dentro);
// The stored form of a date: "yyyy-MM-dd", with " hh:mm:ss" when it has a time.
QString TextoFecha(const QDateTime& fecha);

// The result columns of a SELECT that ReescribeSQL produced, each with the
// alias or table name that its source has in the FROM clause ("" for an
// expression), so that duplicate names can be told apart as Jet does
// ("T001.VALOR"). Empty when the statement is not one the splitter follows.
QStringList EtiquetasColumnas(sqlite3* h, const QString& sql);

// Jet fills "INSERT INTO t SELECT ..." without a column list by matching the
// select's column names to the table's; SQLite wants as many values as the
// table has columns. Given a statement ReescribeSQL produced, returns it with
// the column list written out (unchanged when it has one or is no such insert).
QString CompletaInsercion(sqlite3* h, const QString& sql);

// The statement text of a stored query when `sql` is nothing but its name.
QString ConsultaGuardada(sqlite3* h, const QString& sql);

// After every open: functions and collations, attached links, temporary views
// of links and stored select queries. Returns the links for ReescribeSQL.
Vinculos Registra(sqlite3* h, const QString& fichero);

// Schema probe rows (TABLE, VIEW, LINK, SYSTEM TABLE) and table definitions.
QVector<db::SchemaTable> TablasEsquema(sqlite3* h);
std::optional<db::TableDef> DefinicionTabla(sqlite3* h, const QString& nombre);

// Creates a new, empty company database file. Fails (DbException) when the
// file exists already: opening never creates one, and this never overwrites.
void CreaBaseDatos(const QString& fichero);

// Stores (or replaces) a named statement, or a link to the table
// `tablaOrigen` of another SQLite company file, in the company database open
// on `h` (DbException on failure). Its connection must read its objects
// again afterwards: jet::GuardaConsulta and jet::VinculaTabla
// (platform/db/Database.h) do both.
void GuardaConsultaEn(sqlite3* h, const QString& nombre, const QString& sql);
void VinculaTablaEn(sqlite3* h, const QString& nombre, const QString& ficheroOrigen,
                    const QString& tablaOrigen);

}  // namespace jet
