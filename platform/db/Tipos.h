#pragma once
// The types the database layer shares with the Access-compatibility layer
// below it: ADO's type, cursor and position codes, the error a database
// operation raises, and the rows of the schema probes. Nothing here needs a
// connection, so platform/access includes this header and never Database.h.

#include <QString>
#include <stdexcept>
#include <utility>

namespace db {

// ADO DataTypeEnum codes, derived from declared column types (SQLite) or the
// MySQL field types, because callers branch on them.
enum AdoType {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adBigInt = 20,
    adUnsignedBigInt = 21,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum CursorType { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum SearchDirection { adSearchForward = 1, adSearchBackward = -1 };
enum EditMode { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };

// AbsolutePosition values ADO reports off the rows.
constexpr long adPosUnknown = -1;
constexpr long adPosBOF = -2;
constexpr long adPosEOF = -3;

// The error a database operation raised: number, description and source as the
// error box shows them. Numbers follow the ones the program branches on
// (3421: a value of the wrong type; 3265: no such field).
// The shop's database stopped answering (a read or write that passed its
// limit, a connection lost mid-statement): ADO's "query timeout expired".
constexpr long kErrorSinRespuesta = -2147217871;

struct DbError {
    long number = 0;
    QString description;
    QString source;
};

class DbException : public std::runtime_error {
  public:
    explicit DbException(DbError e)
        : std::runtime_error(e.description.toStdString()), err_(std::move(e)) {}
    const DbError& error() const { return err_; }

  private:
    DbError err_;
};

// One row of the table schema probe (what ADO's adSchemaTables returns):
// TABLE_TYPE is "TABLE", "VIEW" (a stored select query), "LINK" (a table of an
// attached database) or "SYSTEM TABLE".
struct SchemaTable {
    QString name;
    QString type;
};

// What a DAO table definition tells: its name and, for a linked table, the
// table it stands for in the other database.
struct TableDef {
    QString Name;
    QString SourceTableName;
};

}  // namespace db
