#pragma once
// What Connection and Recordset share inside the database layer: the open
// channel to one database and the rows a recordset loaded.

#include <QMetaType>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

#include "platform/access/Access.h"
#include "platform/db/Tipos.h"

struct sqlite3;

namespace db {

constexpr long kErrorGeneral = -2147467259;      // E_FAIL: connection failures
constexpr long kErrorSentencia = -2147217900;    // DB_E_ERRORSINCOMMAND: statements
constexpr long kErrorSinFila = 3021;             // BOF or EOF, or a deleted row
constexpr long kErrorNoActualizable = 3251;      // the recordset cannot do this
constexpr long kErrorFilaPerdida = -2147217864;  // the row to write is gone
constexpr long kErrorCampo = 3265;
constexpr long kErrorTipo = 3421;

[[noreturn]] void Lanza(long numero, const QString& descripcion, const QString& fuente);

// The number of a failed MySQL statement: kErrorSinRespuesta when the server
// stopped answering or the connection went, kErrorSentencia otherwise.
long NumeroErrorMySQL(const QSqlError& error);

// One open database as recordsets see it: they keep it alive, and learn from
// `abierto` that their connection was closed.
struct Canal {
    bool access = false;
    bool abierto = false;
    QString nombreQt;  // the QSqlDatabase connection name
    sqlite3* h = nullptr;
    QString fichero;
    QString clave;  // shop password, only to keep it out of error texts
    jet::Vinculos vinculos;

    QString fuente() const {
        return access ? QStringLiteral("Base de datos ERP") : QStringLiteral("MySQL");
    }
    QString limpia(QString texto) const;  // the password never reaches a message
    [[noreturn]] void falla(long numero, const QString& descripcion) const;
    void compruebaAbierto() const;
};

struct Columna {
    QString nombre;
    int tipo = adEmpty;
    int tamano = 0;
    QMetaType meta;
    QString esquema;  // SQLite schema of the base table ("main", a link)
    QString tabla;    // base table, empty for an expression
    QString base;     // column name in the base table
};

// The rows of one load, shared by a recordset and its clones.
struct Datos {
    std::shared_ptr<Canal> canal;
    QString sql;  // as the caller gave it, for Requery
    CursorType cursor = adOpenStatic;
    LockType bloqueo = adLockReadOnly;
    QVector<Columna> cols;
    int ncols = 0;
    // Row-major values in blocks of kBloque rows: growing never moves the
    // rows already read.
    static constexpr int kBloque = 2048;
    std::vector<std::vector<QVariant>> bloques;
    QVector<char> borrada;
    // Write-back target; empty when the query has no single base table.
    QString esquema, tabla;
    QVector<int> clave;  // columns identifying a row (primary key or all)

    int filas() const { return borrada.size(); }
    const QVariant& valor(int fila, int col) const {
        return bloques[fila / kBloque][(fila % kBloque) * ncols + col];
    }
    QVariant& celda(int fila, int col) {
        return bloques[fila / kBloque][(fila % kBloque) * ncols + col];
    }
    // Appends one cell; a row starts when the previous one is complete.
    void agrega(QVariant&& v) {
        if (bloques.empty() || bloques.back().size() == size_t(kBloque) * size_t(ncols)) {
            bloques.emplace_back();
            bloques.back().reserve(size_t(kBloque) * size_t(ncols));
        }
        bloques.back().push_back(std::move(v));
    }
};

// Loads every row of a query (SQLite through the Access layer, or MySQL).
void Carga(Datos& d);
long EjecutaEn(Canal& c, const QString& sql);
QMetaType MetaDeTipo(int tipoAdo);

// Write-back: returns rows affected; `valores` bound in order.
long EscribeFila(Canal& c, const QString& sql, const QVector<QVariant>& valores,
                 qlonglong* idNuevo);
void Transaccion(Canal& c, const char* orden);
// Rows a "SELECT COUNT(*) ..." counts, with `valores` bound in order.
long CuentaFilas(Canal& c, const QString& sql,
                 const QVector<QVariant>& valores);  // SAVEPOINT / RELEASE / ROLLBACK TO

}  // namespace db
