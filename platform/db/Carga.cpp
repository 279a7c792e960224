// Running statements and loading query rows, for each back end. The ERP side
// talks to SQLite directly on the handle Qt opened: it needs the declared type
// and the base table of every result column, which QSqlQuery does not give.

#include <sqlite3.h>

#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Database.h"
#include "platform/db/Interno.h"

namespace db {

// Maps an ADO type code to the QMetaType a cell of that column holds. Any code not listed, text
// types included, becomes QString. ValorSqlite uses the result for typed nulls, and
// TipaExpresiones uses it to convert cells.
QMetaType MetaDeTipo(int tipo) {
    switch (tipo) {
        case adBoolean:
            return QMetaType::fromType<bool>();
        case adSmallInt:
        case adInteger:
        case adTinyInt:
        case adUnsignedTinyInt:
        case adUnsignedSmallInt:
            return QMetaType::fromType<int>();
        case adUnsignedInt:
        case adBigInt:
            return QMetaType::fromType<qlonglong>();
        case adUnsignedBigInt:
            return QMetaType::fromType<qulonglong>();
        case adSingle:
        case adDouble:
        case adCurrency:
        case adDecimal:
        case adNumeric:
            return QMetaType::fromType<double>();
        case adDate:
        case adDBTimeStamp:
            return QMetaType::fromType<QDateTime>();
        case adDBDate:
            return QMetaType::fromType<QDate>();
        case adDBTime:
            return QMetaType::fromType<QTime>();
        case adBinary:
        case adVarBinary:
        case adLongVarBinary:
            return QMetaType::fromType<QByteArray>();
        default:
            return QMetaType::fromType<QString>();
    }
}

namespace {

// --- SQLite ---

struct Sentencia {
    // Owns one prepared statement and finalizes it when the object goes out of scope, so each
    // return from a caller releases it. Finalizing a null statement is a no-op in SQLite.
    sqlite3_stmt* st = nullptr;
    ~Sentencia() { sqlite3_finalize(st); }
};

QString ErrorSqlite(sqlite3* h) { return QString::fromUtf8(sqlite3_errmsg(h)); }

// Compiles only the first statement in sql. resto points past it, and anything after it other than
// semicolons and blanks is reported: "SELECT 1; SELECT 2" fails, while "SELECT 1;  " passes. A
// text with no statement in it leaves s.st null, which the second check catches.
void Prepara(Canal& c, const QString& sql, Sentencia& s) {
    const QByteArray texto = sql.toUtf8();
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(c.h, texto.constData(), int(texto.size()), &s.st, &resto) != SQLITE_OK)
        c.falla(kErrorSentencia, ErrorSqlite(c.h));
    if (!s.st) c.falla(kErrorSentencia, QStringLiteral("La sentencia está vacía."));
    // One statement per call, as the original provider took them.
    for (; resto && *resto; ++resto)
        if (*resto != ';' && !QChar::isSpace(uchar(*resto)))
            c.falla(
                kErrorSentencia,
                QStringLiteral("Caracteres encontrados después del final de la instrucción SQL."));
}

// The statement SQLite must run for what the caller wrote: a bare stored
// query name is replaced by its text, then Access syntax becomes SQLite.
QString TextoSqlite(Canal& c, const QString& sql) {
    // An empty result from ConsultaGuardada means the caller's own text is rewritten.
    // CompletaInsercion receives the already rewritten SQLite text.
    const QString guardada = jet::ConsultaGuardada(c.h, sql);
    return jet::CompletaInsercion(
        c.h, jet::ReescribeSQL(guardada.isEmpty() ? sql : guardada, c.vinculos));
}

inline QString Texto(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                             sqlite3_column_bytes(st, i));
}

// Dates repeat in the ERP's tables (a day's documents, a price list's start):
// each distinct text is converted once per load.
using CacheFechas = QHash<QString, QVariant>;

// Converts one cell, first by the column's declared ADO type. When that type does not accept the
// storage class SQLite reports, it falls back to the storage class alone, so a declared integer
// column holding text comes back as text.
QVariant ValorSqlite(sqlite3_stmt* st, int i, const Columna& col, CacheFechas& cache) {
    const int clase = sqlite3_column_type(st, i);
    // A NULL keeps the column's type: QVariant(col.meta) is a null of that meta type, for example
    // a null QDateTime in a date column.
    if (clase == SQLITE_NULL) return QVariant(col.meta);
    switch (col.tipo) {
        case adBoolean:
            if (clase == SQLITE_TEXT) {
                // A yes/no written as text: a number counts by its value
                // ("-1", "0", "0.0"), and the word for no in either language
                // (a Spanish ERP writes "Falso") is no.
                const QString t = Texto(st, i).trimmed();
                bool numero = false;
                // The C locale reads numbers the same way whatever the system locale is. Example:
                // " -1 " trims to "-1" and gives true. "no" is neither a number nor a listed word,
                // so it counts as yes.
                const double n = QLocale::c().toDouble(t, &numero);
                if (numero) return QVariant(n != 0);
                return QVariant(!(t.isEmpty() ||
                                  t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                                  t.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0));
            }
            return QVariant(sqlite3_column_double(st, i) != 0);
        case adSmallInt:
        case adInteger:
        case adUnsignedTinyInt:
            if (clase == SQLITE_INTEGER) {
                const qlonglong v = sqlite3_column_int64(st, i);
                // Values that fit in 32 bits become int, and wider ones stay qlonglong rather than
                // being cut. For example, 3000000000 in an adInteger column comes back as
                // qlonglong.
                if (v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
                return QVariant(v);
            }
            if (clase == SQLITE_FLOAT) return QVariant(sqlite3_column_double(st, i));
            break;
        case adBigInt:
            if (clase == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(st, i)));
            break;
        case adSingle:
        case adDouble:
        case adCurrency:
        case adNumeric:
            if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT)
                return QVariant(sqlite3_column_double(st, i));
            break;
        case adDate:
            if (clase == SQLITE_TEXT) {
                const QString texto = Texto(st, i);
                // A cache hit returns the earlier result, failures included: a text LeeFecha
                // cannot read is cached and returned as the text itself.
                auto it = cache.constFind(texto);
                if (it != cache.constEnd()) return *it;
                const QDateTime f = jet::LeeFecha(texto);
                const QVariant v = f.isValid() ? QVariant(f) : QVariant(texto);
                // Stops adding at 65536 entries, which bounds memory when a load has many distinct
                // dates. Later texts are still converted, just not remembered.
                if (cache.size() < 65536) cache.insert(texto, v);
                return v;
            }
            break;
        default:
            break;
    }
    // This is the fallback by storage class. Integers in an undeclared (adEmpty) column narrow to
    // int when they fit, so TipaExpresiones sees Int. In text columns numbers become strings,
    // reals with 15 significant digits, so 0.1 stays "0.1".
    switch (clase) {
        case SQLITE_INTEGER: {
            const qlonglong v = sqlite3_column_int64(st, i);
            if (col.tipo == adEmpty && v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
            if (col.tipo == adVarWChar || col.tipo == adLongVarWChar)
                return QVariant(QString::number(v));
            return QVariant(v);
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(st, i);
            if (col.tipo == adVarWChar || col.tipo == adLongVarWChar)
                return QVariant(QString::number(v, 'g', 15));
            return QVariant(v);
        }
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                       sqlite3_column_bytes(st, i)));
        default:
            return QVariant(Texto(st, i));
    }
}

// Expression columns have no declared type: the values decide, as Jet types
// an expression by its result.
void TipaExpresiones(Datos& d) {
    // Runs after every row is loaded, because it needs all values of a column. Only columns still
    // adEmpty are typed. Nulls are ignored, so a column holding only nulls becomes text.
    for (int c = 0; c < d.ncols; ++c) {
        Columna& col = d.cols[c];
        if (col.tipo != adEmpty) continue;
        bool enteros = false, reales = false, textos = false, binarios = false, grandes = false;
        for (int f = 0; f < d.filas(); ++f) {
            const QVariant& v = d.valor(f, c);
            if (v.isNull()) continue;
            switch (v.metaType().id()) {
                case QMetaType::Int:
                    enteros = true;
                    break;
                case QMetaType::LongLong:
                    grandes = true;
                    break;
                case QMetaType::Double:
                    reales = true;
                    break;
                case QMetaType::QByteArray:
                    binarios = true;
                    break;
                default:
                    textos = true;
            }
        }
        // Priority is text, then binary, then real, then integer. Example: a column holding 1, 2
        // and 2.5 becomes adDouble and its ints are converted to double. One holding 1 and
        // 5000000000 becomes adBigInt.
        if (textos || (!enteros && !reales && !grandes && !binarios)) {
            col.tipo = adVarWChar;
            col.tamano = 255;
        } else if (binarios) {
            col.tipo = adLongVarBinary;
        } else if (reales) {
            col.tipo = adDouble;
        } else {
            col.tipo = grandes ? adBigInt : adInteger;
        }
        col.meta = MetaDeTipo(col.tipo);
        // Nulls are replaced by nulls of the new type. In a text column, non-null values keep the
        // type they were loaded with.
        for (int f = 0; f < d.filas(); ++f) {
            QVariant& v = d.celda(f, c);
            if (v.isNull())
                v = QVariant(col.meta);
            else if (v.metaType() != col.meta && !textos)
                v.convert(col.meta);
        }
    }
}

// Jet names the duplicate columns of a join by their source: "T001.VALOR".
void NombraDuplicados(Canal& c, const QString& sql, Datos& d) {
    // vistos counts each name case-insensitively. hay turns true at the second occurrence of any
    // name, so a result without duplicates returns before the labels are looked up.
    QHash<QString, int> vistos;
    bool hay = false;
    for (const auto& col : d.cols) hay |= (vistos[col.nombre.toUpper()]++ > 0);
    if (!hay) return;
    const QStringList etiquetas = jet::EtiquetasColumnas(c.h, sql);
    for (int i = 0; i < d.ncols; ++i) {
        Columna& col = d.cols[i];
        if (vistos.value(col.nombre.toUpper()) < 2) continue;
        // A label from EtiquetasColumnas is preferred; without one the base table name is used,
        // and a column with neither keeps its plain name. Every column of a duplicated name is
        // renamed, the first included: VALOR from T001 and VALOR from T002 become "T001.VALOR" and
        // "T002.VALOR".
        QString etiqueta = i < etiquetas.size() ? etiquetas[i] : QString();
        if (etiqueta.isEmpty()) etiqueta = col.tabla;
        if (!etiqueta.isEmpty()) col.nombre = etiqueta + QLatin1Char('.') + col.nombre;
    }
}

// The single table every column comes from, and the columns that find a row.
void BuscaTablaBase(Canal& c, Datos& d) {
    // Columns without a table, such as expressions, are skipped. If a second table or schema
    // appears anywhere, the function returns with d.tabla and d.clave left as Carga cleared them.
    QString esquema, tabla;
    for (const auto& col : d.cols) {
        if (col.tabla.isEmpty()) continue;
        if (tabla.isEmpty()) {
            esquema = col.esquema;
            tabla = col.tabla;
        } else if (col.tabla != tabla || col.esquema != esquema) {
            return;
        }
    }
    if (tabla.isEmpty()) return;
    d.esquema = esquema;
    d.tabla = tabla;
    QStringList pk;
    if (c.access) {
        Sentencia s;
        const QString sql =
            QStringLiteral("PRAGMA \"%1\".table_info(\"%2\")")
                .arg(QString(esquema).replace(QLatin1Char('"'), QLatin1String("\"\"")),
                     QString(tabla).replace(QLatin1Char('"'), QLatin1String("\"\"")));
        Prepara(c, sql, s);
        while (sqlite3_step(s.st) == SQLITE_ROW)
            if (sqlite3_column_int(s.st, 5) > 0) pk.append(Texto(s.st, 1));
    } else {
        // On MySQL the driver's primary index for the table is used, looked up by table name only.
        const QSqlIndex indice = QSqlDatabase::database(c.nombreQt, false).primaryIndex(tabla);
        for (int i = 0; i < indice.count(); ++i) pk.append(indice.fieldName(i));
    }
    QVector<int> clave;
    // The key is kept only if every primary key column is among the result's columns; one missing
    // clears it. Columns are matched by base name, case-insensitively, and the last match wins.
    for (const QString& nombre : pk) {
        int encontrada = -1;
        for (int i = 0; i < d.ncols; ++i)
            if (d.cols[i].base.compare(nombre, Qt::CaseInsensitive) == 0) encontrada = i;
        if (encontrada < 0) {
            clave.clear();
            break;
        }
        clave.append(encontrada);
    }
    // Without a usable primary key, every column that comes from the table becomes the key.
    // Example: SELECT NOMBRE, PRECIO FROM T, where the key is ID, gives clave {0, 1}.
    if (clave.isEmpty())
        for (int i = 0; i < d.ncols; ++i)
            if (!d.cols[i].base.isEmpty()) clave.append(i);
    d.clave = clave;
}

// The order matters. Columns are described from the prepared statement and the rows are read. Then
// expression types are settled from the values, duplicate names are qualified and the base table
// is found. NombraDuplicados gets the rewritten text that SQLite actually ran.
void CargaSqlite(Canal& c, Datos& d) {
    const QString sql = TextoSqlite(c, d.sql);
    Sentencia s;
    Prepara(c, sql, s);
    const int n = sqlite3_column_count(s.st);
    d.ncols = n;
    d.cols.resize(n);
    for (int i = 0; i < n; ++i) {
        Columna& col = d.cols[i];
        col.nombre = QString::fromUtf8(sqlite3_column_name(s.st, i));
        const char* decl = sqlite3_column_decltype(s.st, i);
        // A missing declared type, as SQLite gives for expressions, is passed as an empty string.
        // TipaExpresiones later types only the columns left as adEmpty.
        const jet::TipoAdo t = jet::DeTipoDeclarado(decl ? QString::fromUtf8(decl) : QString());
        col.tipo = t.tipo;
        col.tamano = t.tamano;
        col.meta = MetaDeTipo(col.tipo);
        // Only columns taken straight from a table have an origin. For the others all three names
        // stay empty, which BuscaTablaBase skips.
        if (const char* tabla = sqlite3_column_table_name(s.st, i)) {
            col.tabla = QString::fromUtf8(tabla);
            col.esquema = QString::fromUtf8(sqlite3_column_database_name(s.st, i));
            col.base = QString::fromUtf8(sqlite3_column_origin_name(s.st, i));
        }
    }
    int rc;
    int filas = 0;
    CacheFechas cache;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) d.agrega(ValorSqlite(s.st, i, d.cols[i], cache));
        ++filas;
    }
    if (rc != SQLITE_DONE) c.falla(kErrorSentencia, ErrorSqlite(c.h));
    // One deletion flag per row, all cleared. The values themselves were appended row by row, n
    // per row, through d.agrega.
    d.borrada = QVector<char>(filas, 0);
    TipaExpresiones(d);
    NombraDuplicados(c, sql, d);
    BuscaTablaBase(c, d);
}

// --- MySQL ---

// MySQL column types (the client library's enum_field_types).
int AdoDeMySQL(const QSqlField& f) {
    // The ADO type comes first from the MySQL type code, with signedness taken from the Qt type
    // the driver reported. Codes not listed fall back on the Qt type alone, with text as the
    // default.
    const int id = f.metaType().id();
    const bool sinSigno = id == QMetaType::UInt || id == QMetaType::UChar ||
                          id == QMetaType::UShort || id == QMetaType::ULongLong;
    switch (f.typeID()) {
        case 0:
        case 246:
            return adNumeric;
        case 1:
            return sinSigno ? adUnsignedTinyInt : adTinyInt;
        case 2:
            return sinSigno ? adUnsignedSmallInt : adSmallInt;
        case 3:
        case 9:
            return sinSigno ? adUnsignedInt : adInteger;
        case 8:
            return sinSigno ? adUnsignedBigInt : adBigInt;
        case 4:
            return adSingle;
        case 5:
            return adDouble;
        case 7:
        case 12:
            return adDBTimeStamp;
        case 10:
        case 14:
            return adDBDate;
        case 11:
            return adDBTime;
        case 13:
            return adSmallInt;
        case 16:
            return adBinary;
        case 249:
        case 250:
        case 251:
        case 252:
            return id == QMetaType::QByteArray ? adLongVarBinary : adLongVarChar;
        case 254:
            return adChar;
        default:
            break;
    }
    switch (id) {
        case QMetaType::Int:
            return adInteger;
        case QMetaType::LongLong:
            return adBigInt;
        case QMetaType::Double:
            return adDouble;
        case QMetaType::QDate:
            return adDBDate;
        case QMetaType::QDateTime:
            return adDBTimeStamp;
        case QMetaType::QByteArray:
            return adVarBinary;
        default:
            return adVarChar;
    }
}

// One statement per call, as the ERP side takes them. The Qt driver opens
// the session with several statements allowed, so "...; DROP ..." would run
// whole, and a text that escaped its quotes could add statements of its own.
// A ";" outside literals, names and comments ends the statement; "--" opens a
// comment only before a blank or a control character, or at the end, as the
// server reads it.
void UnaSentenciaMySQL(Canal& c, const QString& sql) {
    // Finds the first ";" outside quotes and comments and fails if anything other than semicolons
    // and blanks follows it. Example: "SELECT 'a;b'; " passes, while "SELECT 1; DROP TABLE T"
    // fails.
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = sql[i];
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`')) {
            for (++i; i < n; ++i) {
                // Inside '...' and "..." a backslash skips the next character, so \' does not
                // close the literal; backquoted names have no escapes. A doubled quote character
                // stays inside the literal.
                if (sql[i] == QLatin1Char('\\') && ch != QLatin1Char('`')) {
                    ++i;
                } else if (sql[i] == ch) {
                    if (i + 1 < n && sql[i + 1] == ch)
                        ++i;
                    else
                        break;
                }
            }
        } else if (ch == QLatin1Char('#') ||
                   (ch == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--") &&
                    (i + 2 >= n || sql[i + 2].unicode() <= 0x20))) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
        } else if (ch == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int fin = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fin < 0 ? n : fin + 1;
        } else if (ch == QLatin1Char(';')) {
            for (int j = i + 1; j < n; ++j)
                if (sql[j] != QLatin1Char(';') && !sql[j].isSpace())
                    c.falla(kErrorSentencia,
                            QStringLiteral(
                                "Caracteres encontrados después del final de la instrucción SQL."));
            return;
        }
    }
}

// The check runs on d.sql before exec, because the driver would run a multi-statement text whole.
// The query is forward-only since rows are read once, in order.
void CargaMySQL(Canal& c, Datos& d) {
    UnaSentenciaMySQL(c, d.sql);
    QSqlQuery q(QSqlDatabase::database(c.nombreQt, false));
    q.setForwardOnly(true);
    if (!q.exec(d.sql)) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    const QSqlRecord reg = q.record();
    const int n = reg.count();
    d.ncols = n;
    d.cols.resize(n);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = reg.field(i);
        Columna& col = d.cols[i];
        col.nombre = f.name();
        col.tipo = AdoDeMySQL(f);
        // A length of zero or less is stored as 0. A column with a table name takes its own name
        // as its base name, which BuscaTablaBase matches against the key.
        col.tamano = f.length() > 0 ? f.length() : 0;
        col.meta = f.metaType();
        col.tabla = f.tableName();
        if (!col.tabla.isEmpty()) col.base = f.name();
    }
    int filas = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i) d.agrega(q.value(i));
        ++filas;
    }
    if (q.lastError().isValid()) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    d.borrada = QVector<char>(filas, 0);
    // Read-only loads skip the base table and key lookup, leaving both as Carga cleared them. The
    // SQLite path always looks them up.
    if (d.bloqueo != adLockReadOnly) BuscaTablaBase(c, d);
}

// Binds parameter i, counted from 1, by the value's Qt type. Texts and blobs use SQLITE_TRANSIENT
// because the QByteArray holding them is destroyed when its case returns.
void Enlaza(sqlite3_stmt* st, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.metaType().id()) {
        case QMetaType::Bool:
            // True is bound as -1 and false as 0. ValorSqlite reads any nonzero value back as
            // true.
            sqlite3_bind_int(st, i, v.toBool() ? -1 : 0);
            return;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Char:
        case QMetaType::UChar:
            sqlite3_bind_int64(st, i, v.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, i, v.toDouble());
            return;
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = jet::TextoFecha(v.toDateTime()).toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            return;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

}  // namespace

// Resets what an earlier load described, then refills d from the connection's back end. The
// connection is checked first.
void Carga(Datos& d) {
    Canal& c = *d.canal;
    c.compruebaAbierto();
    d.bloques.clear();
    d.cols.clear();
    d.esquema.clear();
    d.tabla.clear();
    d.clave.clear();
    if (c.access)
        CargaSqlite(c, d);
    else
        CargaMySQL(c, d);
}

// Runs one statement for its effect and returns the changed row count. On SQLite any result rows
// are stepped through and dropped, so statements that return rows still run to completion.
long EjecutaEn(Canal& c, const QString& sql) {
    c.compruebaAbierto();
    if (c.access) {
        const QString texto = TextoSqlite(c, sql);
        Sentencia s;
        Prepara(c, texto, s);
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) c.falla(kErrorSentencia, ErrorSqlite(c.h));
        // A changed schema (links, stored queries) is read again at once.
        const QString cabeza = texto.left(16).trimmed().toUpper();
        if (cabeza.startsWith(QLatin1String("DETACH")) ||
            cabeza.startsWith(QLatin1String("ATTACH")))
            c.vinculos = jet::Registra(c.h, c.fichero);
        return sqlite3_changes(c.h);
    }
    UnaSentenciaMySQL(c, sql);
    QSqlQuery q(QSqlDatabase::database(c.nombreQt, false));
    if (!q.exec(sql)) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    // Negative counts, which the driver returns when it cannot tell the number, are returned as 0.
    return q.numRowsAffected() < 0 ? 0 : q.numRowsAffected();
}

// Writes one row with positional parameters. On SQLite, sql is prepared as given, without
// TextoSqlite, so it must already be SQLite syntax. When idNuevo is not null it receives the last
// inserted id.
long EscribeFila(Canal& c, const QString& sql, const QVector<QVariant>& valores,
                 qlonglong* idNuevo) {
    c.compruebaAbierto();
    if (c.access) {
        Sentencia s;
        Prepara(c, sql, s);
        for (int i = 0; i < valores.size(); ++i) Enlaza(s.st, i + 1, valores[i]);
        if (sqlite3_step(s.st) != SQLITE_DONE) c.falla(kErrorSentencia, ErrorSqlite(c.h));
        if (idNuevo) *idNuevo = sqlite3_last_insert_rowid(c.h);
        return sqlite3_changes(c.h);
    }
    QSqlQuery q(QSqlDatabase::database(c.nombreQt, false));
    if (!q.prepare(sql)) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    if (idNuevo) *idNuevo = q.lastInsertId().toLongLong();
    return q.numRowsAffected();
}

// Returns the first column of the first row, as for a SELECT COUNT(*) with bound values. No row at
// all is reported as an error on both back ends.
long CuentaFilas(Canal& c, const QString& sql, const QVector<QVariant>& valores) {
    c.compruebaAbierto();
    if (c.access) {
        Sentencia s;
        Prepara(c, sql, s);
        for (int i = 0; i < valores.size(); ++i) Enlaza(s.st, i + 1, valores[i]);
        if (sqlite3_step(s.st) != SQLITE_ROW) c.falla(kErrorSentencia, ErrorSqlite(c.h));
        return long(sqlite3_column_int64(s.st, 0));
    }
    QSqlQuery q(QSqlDatabase::database(c.nombreQt, false));
    if (!q.prepare(sql)) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec() || !q.next()) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
    return long(q.value(0).toLongLong());
}

// Runs orden as given, read as Latin-1. On SQLite it goes through Prepara without the Access
// rewrite.
void Transaccion(Canal& c, const char* orden) {
    // A recordset can outlive its connection: its write must say so, not
    // reach a closed handle.
    c.compruebaAbierto();
    const QString sql = QString::fromLatin1(orden);
    if (c.access) {
        Sentencia s;
        Prepara(c, sql, s);
        if (sqlite3_step(s.st) != SQLITE_DONE) c.falla(kErrorSentencia, ErrorSqlite(c.h));
        return;
    }
    QSqlQuery q(QSqlDatabase::database(c.nombreQt, false));
    if (!q.exec(sql)) c.falla(NumeroErrorMySQL(q.lastError()), q.lastError().text());
}

}  // namespace db
