#pragma once
// Connections and recordsets with the semantics the rest of the program
// expects of ADO: a connection opened from an ADO-style connection string and
// client-side recordsets loaded whole into memory.
//
// Two back ends sit behind one Connection:
//  - the ERP: a Jet connection string ("Provider=Microsoft.Jet.OLEDB.4.0;
//    Data Source=<file>") names a SQLite file that every statement reaches
//    through the Access-compatibility layer (platform/access);
//  - the shop: a MySQL ODBC connection string ("Driver={MySQL ODBC 5.1 Driver};
//    Server=...;Port=...;Database=...;User=...;Password=...;") opens QMYSQL with
//    sql_mode='' and UTF-8.
//
// Every database failure is thrown as DbException; callers that must end the
// program on it (core/BaseDatos) catch it there.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/db/Tipos.h"

namespace db {

// What an ADO-style connection string says. The Jet form gives `file`; the
// MySQL ODBC form gives the server fields (Uid/Pwd and User/Password alike,
// keys in any order and case; a value in braces may hold ";", "=" and "}}"
// for "}"; an empty Port is the default 3306). Throws DbException when the
// string is neither.
struct ConnectionSettings {
    bool access = false;
    QString file;
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
};
ConnectionSettings ParseConnectionString(const QString& connectionString);

// The connection string with the value of Password/Pwd replaced by "****",
// for logs and messages.
QString MaskPassword(const QString& connectionString);

// A value as it must stand after "Key=" so that it reads back unchanged
// whatever it holds: as it is when plain, else in braces with "}" doubled.
QString ConnectionStringValue(const QString& value);

// The connection string of an ERP database file (the Access layer's), its
// path read back unchanged whatever it holds.
QString JetConnectionString(const QString& path);

class Recordset;
struct Datos;
using RecordsetPtr = std::shared_ptr<Recordset>;

class Connection {
  public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens from an ADO-style connection string; throws DbException on failure.
    // A Jet string whose file is missing never creates it; a file that is an
    // Access database (its header names "Standard Jet DB") is refused with a
    // message saying so.
    void Open(const QString& connectionString);
    void Close();
    bool IsOpen() const;
    QString ConnectionString() const;
    bool IsAccess() const;  // ERP (SQLite behind the Access layer) or shop (MySQL)

    // Runs a statement that returns no rows; the rows affected come back.
    long Execute(const QString& sql, int timeoutSeconds = 0);

    // Runs a query and loads every row into a client-side recordset.
    RecordsetPtr OpenRecordset(const QString& sql, CursorType cursor = adOpenStatic,
                               LockType lock = adLockReadOnly);

    // Table schema rows whose name equals `name` ignoring case (every table when
    // `name` is empty).
    QVector<SchemaTable> OpenSchemaTables(const QString& name = QString());

    // The DAO-style definition of one table, or nothing when there is none.
    std::optional<TableDef> TableDefinition(const QString& name);

    // The underlying Qt connection, for code that needs the driver itself.
    QSqlDatabase database() const;

    // ERP only: reads again the linked tables and stored queries of the
    // database, after something changed them (see platform/access).
    void RefreshAccessObjects();

  private:
    struct Impl;
    std::unique_ptr<Impl> d;
    friend class Recordset;
};

using ConnectionPtr = std::shared_ptr<Connection>;

class Field {
  public:
    QString Name() const { return name_; }
    int Type() const { return type_; }
    int DefinedSize() const { return size_; }
    QVariant Value() const;
    void setValue(const QVariant& v);  // on an updatable recordset, inside an edit

  private:
    friend class Recordset;
    Recordset* owner_ = nullptr;
    int index_ = 0;
    QString name_;
    int type_ = adEmpty;
    int size_ = 0;
};

// A client-cursor recordset: every row in memory, positions from 0 internally,
// bookmarks are row numbers of the unfiltered, unsorted load order.
// A null database value is a valid QVariant whose isNull() is true.
class Recordset {
  public:
    ~Recordset();

    int FieldCount() const;
    Field& Fields(int index);
    Field& Fields(const QString& name);  // ignoring case; DbException 3265 when missing
    bool HasField(const QString& name) const;
    QVariant Value(const QString& name) const;  // shorthand for Fields(name).Value()
    QVariant Value(int index) const;

    bool Eof() const;
    bool Bof() const;
    long RecordCount() const;
    long AbsolutePosition() const;  // 1-based; adPosEOF / adPosBOF off the rows
    void setAbsolutePosition(long position);
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);

    long Bookmark() const;
    void setBookmark(long bookmark);

    // ADO Find: one criterion "field op value" (=, <>, <, >, <=, >=, LIKE with
    // * or % at the end); starts at the current row (after skipping `skip`
    // rows) and leaves the cursor on the match, or at EOF/BOF when none.
    bool Find(const QString& criteria, long skip = 0, SearchDirection direction = adSearchForward);

    QString Filter() const;
    void setFilter(const QString& criteria);  // "" removes the filter
    QString Sort() const;
    void setSort(const QString& fields);  // "A ASC, B DESC"

    RecordsetPtr Clone();
    void Requery();

    // Updatable recordsets write back through generated statements on the
    // table the query reads.
    bool Updatable() const;
    int EditMode() const;
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();

    void Close();

  private:
    friend class Connection;
    friend class Field;
    Recordset();
    void Adopta(std::shared_ptr<Datos> datos);
    void RevisaAbierto() const;
    void Reconstruye();  // the view again: filter, then sort
    struct Impl;
    std::shared_ptr<Impl> d;
    QVector<Field> fields_;
};

}  // namespace db

namespace jet {

// Stores (or replaces) a named statement in the company database.
void GuardaConsulta(db::Connection& conexion, const QString& nombre, const QString& sql);

// Links `nombre` to the table `tablaOrigen` of another SQLite company file.
void VinculaTabla(db::Connection& conexion, const QString& nombre, const QString& ficheroOrigen,
                  const QString& tablaOrigen);

}  // namespace jet
