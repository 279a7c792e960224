// Stored queries, linked tables, schema probes, new company files and the
// naming of duplicate result columns.

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDriver>
#include <QUrl>
#include <algorithm>
#include <cstdio>

#include "platform/access/Access.h"
#include "platform/access/Interno.h"
#include "platform/access/Tokens.h"
#include "platform/text/Texto.h"

namespace jet {

namespace {

const char kTablaConsultas[] = "MSysQueries";
const char kTablaVinculos[] = "MSysLinks";
const QString kPrefijoVinculo = QStringLiteral("vek_lnk");

struct Sentencia {
    sqlite3_stmt* st = nullptr;
    explicit Sentencia(sqlite3* h, const QString& sql) {
        const QByteArray b = sql.toUtf8();
        if (sqlite3_prepare_v2(h, b.constData(), int(b.size()), &st, nullptr) != SQLITE_OK)
            st = nullptr;
    }
    ~Sentencia() { sqlite3_finalize(st); }
    bool fila() { return st && sqlite3_step(st) == SQLITE_ROW; }
    QString texto(int i) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                 sqlite3_column_bytes(st, i));
    }
    void enlaza(int i, const QString& s) {
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
};

QString Cita(const QString& nombre) {
    return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

bool Ejecuta(sqlite3* h, const QString& sql, QString* error = nullptr) {
    char* mensaje = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &mensaje);
    if (rc != SQLITE_OK && error) *error = QString::fromUtf8(mensaje ? mensaje : sqlite3_errmsg(h));
    sqlite3_free(mensaje);
    return rc == SQLITE_OK;
}

bool ExisteTablaMain(sqlite3* h, const char* nombre) {
    Sentencia s(h,
                QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type='table' AND name=?"));
    s.enlaza(1, QString::fromLatin1(nombre));
    return s.fila();
}

bool EsSelect(const QString& sql) {
    for (const Token& t : Trocea(sql)) {
        if (t.clase == Token::Espacio ||
            (t.clase == Token::Simbolo && t.texto == QLatin1String("(")))
            continue;
        return t.clase == Token::Palabra &&
               (t.texto.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                t.texto.compare(QLatin1String("TRANSFORM"), Qt::CaseInsensitive) == 0);
    }
    return false;
}

struct Vinculo {
    QString nombre, fichero, origen;
};

QVector<Vinculo> LeeVinculos(sqlite3* h) {
    QVector<Vinculo> v;
    if (!ExisteTablaMain(h, kTablaVinculos)) return v;
    Sentencia s(
        h, QStringLiteral("SELECT Name, SourceFile, SourceTable FROM MSysLinks ORDER BY Name"));
    while (s.fila()) v.append({s.texto(0), s.texto(1), s.texto(2)});
    return v;
}

QVector<QPair<QString, QString>> LeeConsultas(sqlite3* h) {
    QVector<QPair<QString, QString>> v;
    if (!ExisteTablaMain(h, kTablaConsultas)) return v;
    Sentencia s(h, QStringLiteral("SELECT Name, SQL FROM MSysQueries ORDER BY Name"));
    while (s.fila()) v.append({s.texto(0), s.texto(1)});
    return v;
}

// A link's file is written as the user gave it; relative paths are read from
// the folder of the database that holds the link.
QString RutaVinculo(const QString& fichero, const QString& base) {
    QString ruta = texto::Ruta(fichero);
    if (QFileInfo(ruta).isRelative()) ruta = texto::Ruta(QFileInfo(base).absolutePath(), ruta);
    return texto::BuscaSinMayusculas(ruta);
}

// The revision of VEK_JET a file's indexes are ordered by, kept in its
// user_version. An index of text ordered by another revision may hide rows
// from a look-up that the comparison finds, so a file with an older mark has
// its indexes of that collation rebuilt once (a read-only or busy file is
// rebuilt at a later open). A file whose tables have nothing ordered by it
// (one made by another program) is not marked: its user_version stays its
// maker's.
constexpr int kRevisionColacion = 1;

void ReordenaIndices(sqlite3* h) {
    {
        Sentencia s(h, QStringLiteral("PRAGMA main.user_version"));
        if (!s.fila() || sqlite3_column_int(s.st, 0) >= kRevisionColacion) return;
    }
    {
        // A new file (nothing but the layer's own tables yet) is marked now.
        Sentencia s(h, QStringLiteral("SELECT COUNT(*), TOTAL(instr(upper(sql), 'VEK_JET') > 0) "
                                      "FROM main.sqlite_master WHERE upper(substr(tbl_name, 1, 4)) "
                                      "<> 'MSYS'"));
        if (s.fila() && sqlite3_column_int(s.st, 0) > 0 && sqlite3_column_int(s.st, 1) == 0) return;
    }
    if (Ejecuta(h, QStringLiteral("REINDEX VEK_JET")))
        Ejecuta(h, QStringLiteral("PRAGMA main.user_version = %1").arg(kRevisionColacion));
}

// Earlier versions gave each index of a file made by plain SQLite DDL a
// companion "vekjet_" + the index's name, its text columns ordered by
// VEK_JET. Only this program defines that collation, so once one is there any
// other SQLite program (the converter or export that made the file, the
// sqlite3 shell) fails on every INSERT, on an UPDATE of an indexed column and
// even on COUNT(*): "no such collation sequence: VEK_JET". Opening a file
// adds nothing of that kind and takes such companions away again; a read-only
// or busy file keeps them (the program still reads through them) until an
// open that can write. Indexes of that name the program did not make (no
// VEK_JET in them) are the user's and stay.
void QuitaIndicesComparacion(sqlite3* h) {
    QStringList indices;
    {
        Sentencia s(h, QStringLiteral(
                           "SELECT name FROM main.sqlite_master WHERE type = 'index' AND "
                           "substr(name, 1, 7) = 'vekjet_' AND instr(upper(sql), 'VEK_JET') > 0"));
        while (s.fila()) indices.append(s.texto(0));
    }
    if (indices.isEmpty()) return;
    // All or none: a file that refuses one is tried again at a later open.
    if (!Ejecuta(h, QStringLiteral("SAVEPOINT vek_indices"))) return;
    bool ok = true;
    for (const QString& i : indices)
        ok = ok && Ejecuta(h, QStringLiteral("DROP INDEX main.%1").arg(Cita(i)));
    if (!ok) Ejecuta(h, QStringLiteral("ROLLBACK TO vek_indices"));
    Ejecuta(h, QStringLiteral("RELEASE vek_indices"));
}

void Quita(sqlite3* h) {
    QStringList vistas, esquemas;
    {
        Sentencia s(h, QStringLiteral("SELECT name FROM temp.sqlite_master WHERE type='view'"));
        while (s.fila()) vistas.append(s.texto(0));
    }
    for (const QString& v : vistas) Ejecuta(h, QStringLiteral("DROP VIEW temp.%1").arg(Cita(v)));
    {
        Sentencia s(h, QStringLiteral("PRAGMA database_list"));
        while (s.fila())
            if (s.texto(1).startsWith(kPrefijoVinculo)) esquemas.append(s.texto(1));
    }
    for (const QString& e : esquemas) Ejecuta(h, QStringLiteral("DETACH DATABASE %1").arg(Cita(e)));
}

// The sources of the FROM clause: label (alias or table) and the text that
// reads them.
struct Fuente {
    QString etiqueta;
    QString texto;
};

bool EsClave(const Token& t) {
    static const char* const kClaves[] = {"ON",    "INNER", "LEFT",    "RIGHT",     "JOIN",
                                          "CROSS", "OUTER", "NATURAL", "FULL",      "WHERE",
                                          "GROUP", "ORDER", "HAVING",  "LIMIT",     "UNION",
                                          "AS",    "USING", "EXCEPT",  "INTERSECT", "WINDOW"};
    if (t.clase != Token::Palabra) return false;
    for (const char* c : kClaves)
        if (t.texto.compare(QLatin1String(c), Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool Palabra(const Token& t, const char* p) {
    return t.clase == Token::Palabra && t.texto.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
}

bool Simbolo(const Token& t, const char* p) {
    return t.clase == Token::Simbolo && t.texto == QLatin1String(p);
}

bool EsNombre(const Token& t) {
    return (t.clase == Token::Palabra && !EsClave(t)) || t.clase == Token::Corchete ||
           t.clase == Token::Acento || t.clase == Token::Comillas;
}

// FROM list of non-blank tokens -> sources. Brackets around joins (Access
// writes "(A INNER JOIN B ON ...) INNER JOIN C") are not sources themselves.
QVector<Fuente> LeeFuentes(const QVector<Token>& t) {
    QVector<Fuente> fuentes;
    int i = 0;
    bool esperaFuente = true;
    while (i < t.size()) {
        if (!esperaFuente) {
            if (Simbolo(t[i], ",") || Palabra(t[i], "JOIN")) esperaFuente = true;
            if (Simbolo(t[i], "(")) {  // an ON condition's bracket: skip it whole
                int nivel = 0;
                for (; i < t.size(); ++i) {
                    if (Simbolo(t[i], "(")) ++nivel;
                    if (Simbolo(t[i], ")") && --nivel == 0) break;
                }
            }
            ++i;
            continue;
        }
        if (Simbolo(t[i], "(")) {
            const bool sub = i + 1 < t.size() && Palabra(t[i + 1], "SELECT");
            if (!sub) {
                ++i;  // a join bracket
                continue;
            }
            int nivel = 0, j = i;
            QString texto;
            for (; j < t.size(); ++j) {
                if (Simbolo(t[j], "(")) ++nivel;
                if (Simbolo(t[j], ")")) --nivel;
                texto += t[j].texto + QLatin1Char(' ');
                if (nivel == 0) break;
            }
            i = j + 1;
            if (i < t.size() && Palabra(t[i], "AS")) ++i;
            QString etiqueta;
            if (i < t.size() && EsNombre(t[i])) etiqueta = NombreLimpio(t[i++].texto);
            fuentes.append({etiqueta, texto});
            esperaFuente = false;
            continue;
        }
        if (Simbolo(t[i], ")")) {
            ++i;
            continue;
        }
        if (!EsNombre(t[i])) return {};
        QString texto = t[i].texto;
        QString nombre = NombreLimpio(t[i].texto);
        ++i;
        while (i + 1 < t.size() && Simbolo(t[i], ".") && EsNombre(t[i + 1])) {
            texto += QLatin1Char('.') + t[i + 1].texto;
            nombre = NombreLimpio(t[i + 1].texto);
            i += 2;
        }
        if (i < t.size() && Palabra(t[i], "AS")) ++i;
        if (i < t.size() && EsNombre(t[i])) nombre = NombreLimpio(t[i++].texto);
        fuentes.append({nombre, texto});
        esperaFuente = false;
    }
    return fuentes;
}

int Columnas(sqlite3* h, const QString& fuente) {
    Sentencia s(h, QStringLiteral("SELECT * FROM ") + fuente);
    return s.st ? sqlite3_column_count(s.st) : -1;
}

}  // namespace

QStringList EtiquetasColumnas(sqlite3* h, const QString& sql) {
    QVector<Token> t;
    for (const Token& k : Trocea(sql))
        if (k.clase != Token::Espacio) t.append(k);
    if (t.isEmpty() || !Palabra(t[0], "SELECT")) return {};
    int i = 1;
    if (i < t.size() && (Palabra(t[i], "DISTINCT") || Palabra(t[i], "ALL"))) ++i;
    // Select items at bracket level 0, up to FROM.
    QVector<QVector<Token>> items(1);
    int nivel = 0;
    for (; i < t.size(); ++i) {
        if (nivel == 0 && Palabra(t[i], "FROM")) break;
        if (Simbolo(t[i], "(")) ++nivel;
        if (Simbolo(t[i], ")")) --nivel;
        if (nivel == 0 && Simbolo(t[i], ",")) {
            items.append(QVector<Token>());
            continue;
        }
        items.last().append(t[i]);
    }
    if (i >= t.size()) return {};
    QVector<Token> desde;
    nivel = 0;
    for (++i; i < t.size(); ++i) {
        if (Simbolo(t[i], "(")) ++nivel;
        if (Simbolo(t[i], ")")) --nivel;
        if (nivel == 0 && (Palabra(t[i], "WHERE") || Palabra(t[i], "GROUP") ||
                           Palabra(t[i], "ORDER") || Palabra(t[i], "HAVING") ||
                           Palabra(t[i], "LIMIT") || Palabra(t[i], "UNION") || Simbolo(t[i], ";")))
            break;
        desde.append(t[i]);
    }
    const QVector<Fuente> fuentes = LeeFuentes(desde);
    QStringList etiquetas;
    for (const auto& item : items) {
        if (item.size() == 1 && Simbolo(item[0], "*")) {
            for (const Fuente& f : fuentes) {
                const int n = Columnas(h, f.texto);
                if (n < 0) return {};
                for (int k = 0; k < n; ++k) etiquetas.append(f.etiqueta);
            }
        } else if (item.size() == 3 && Simbolo(item[1], ".") && Simbolo(item[2], "*")) {
            const QString cual = NombreLimpio(item[0].texto);
            auto f = std::find_if(fuentes.begin(), fuentes.end(), [&](const Fuente& x) {
                return x.etiqueta.compare(cual, Qt::CaseInsensitive) == 0;
            });
            if (f == fuentes.end()) return {};
            const int n = Columnas(h, f->texto);
            if (n < 0) return {};
            for (int k = 0; k < n; ++k) etiquetas.append(f->etiqueta);
        } else if (item.size() >= 3 && EsNombre(item[0]) && Simbolo(item[1], ".") &&
                   EsNombre(item[2]) &&
                   (item.size() == 3 || Palabra(item[3], "AS") ||
                    (item.size() == 4 && EsNombre(item[3])))) {
            etiquetas.append(NombreLimpio(item[0].texto));
        } else {
            etiquetas.append(QString());
        }
    }
    return etiquetas;
}

QString CompletaInsercion(sqlite3* h, const QString& sql) {
    // Most statements are no such insert: decide that without tokenizing.
    if (!sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
        !sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return sql;
    const QVector<Token> toks = Trocea(sql);
    QVector<int> t;  // indices of the tokens that are not blank
    for (int i = 0; i < toks.size(); ++i)
        if (toks[i].clase != Token::Espacio) t.append(i);
    if (t.size() < 4 || !Palabra(toks[t[0]], "INSERT") || !Palabra(toks[t[1]], "INTO") ||
        !EsNombre(toks[t[2]]))
        return sql;
    int k = 3;  // past the table name, "schema"."table" included
    while (k + 1 < t.size() && Simbolo(toks[t[k]], ".") && EsNombre(toks[t[k + 1]])) k += 2;
    if (k >= t.size() || !Palabra(toks[t[k]], "SELECT")) return sql;
    QString seleccion;
    for (int i = t[k]; i < toks.size(); ++i) seleccion += toks[i].texto;
    Sentencia s(h, seleccion);
    if (!s.st) return sql;  // SQLite reports the error when the statement runs
    QString cabeza, tabla;
    for (int i = 0; i < t[k]; ++i) cabeza += toks[i].texto;
    for (int i = t[2]; i < t[k]; ++i) tabla += toks[i].texto;
    Sentencia destino(h, QStringLiteral("SELECT * FROM ") + tabla);
    if (!destino.st) return sql;
    QSet<QString> deLaTabla;
    for (int i = 0; i < sqlite3_column_count(destino.st); ++i)
        deLaTabla.insert(QString::fromUtf8(sqlite3_column_name(destino.st, i)).toUpper());
    // Only when every name is one of the table's; otherwise SQLite's own
    // rule (by position) stands, and a count that differs is its error.
    QStringList columnas;
    for (int i = 0; i < sqlite3_column_count(s.st); ++i) {
        const QString nombre = QString::fromUtf8(sqlite3_column_name(s.st, i));
        if (!deLaTabla.contains(nombre.toUpper())) return sql;
        columnas.append(Cita(nombre));
    }
    return cabeza.trimmed() + QStringLiteral(" (") + columnas.join(QLatin1Char(',')) +
           QStringLiteral(") ") + seleccion;
}

QString ConsultaGuardada(sqlite3* h, const QString& sql) {
    QVector<Token> t;
    for (const Token& k : Trocea(sql))
        if (k.clase != Token::Espacio &&
            !(k.clase == Token::Simbolo && k.texto == QLatin1String(";")))
            t.append(k);
    if (t.size() != 1 || !(t[0].clase == Token::Palabra || t[0].clase == Token::Corchete))
        return QString();
    if (!ExisteTablaMain(h, kTablaConsultas)) return QString();
    Sentencia s(h, QStringLiteral("SELECT SQL FROM MSysQueries WHERE Name = ?"));
    s.enlaza(1, NombreLimpio(t[0].texto));
    return s.fila() ? s.texto(0) : QString();
}

Vinculos Registra(sqlite3* h, const QString& fichero) {
    RegistraFunciones(h);
    QuitaIndicesComparacion(h);
    ReordenaIndices(h);
    Quita(h);
    Vinculos vinculos;
    int n = 0;
    // Each file is attached once, whatever the number of its tables linked:
    // SQLite takes only a few attached databases per connection.
    QHash<QString, QString> adjuntos;
    for (const Vinculo& v : LeeVinculos(h)) {
        const QString ruta = RutaVinculo(v.fichero, fichero);
        if (!QFileInfo::exists(ruta)) {
            std::fprintf(stderr, "Tabla vinculada %s: no se encuentra el fichero %s\n",
                         qPrintable(v.nombre), qPrintable(ruta));
            continue;
        }
        const QString clave = QFileInfo(ruta).canonicalFilePath();
        if (const auto it = adjuntos.constFind(clave); it != adjuntos.constEnd()) {
            const QString destino = Cita(*it) + QLatin1Char('.') + Cita(v.origen);
            Ejecuta(h, QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2")
                           .arg(Cita(v.nombre), destino));
            vinculos.insert(v.nombre.toUpper(), destino);
            continue;
        }
        const QString esquema = kPrefijoVinculo + QString::number(n++);
        Sentencia s(h, QStringLiteral("ATTACH DATABASE ? AS %1").arg(Cita(esquema)));
        // mode=rw: a link to a missing file must not create one.
        s.enlaza(
            1,
            QUrl::fromLocalFile(QFileInfo(ruta).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                QStringLiteral("?mode=rw"));
        if (!s.st || sqlite3_step(s.st) != SQLITE_DONE) {
            std::fprintf(stderr, "Tabla vinculada %s: no se puede abrir %s: %s\n",
                         qPrintable(v.nombre), qPrintable(ruta), sqlite3_errmsg(h));
            continue;
        }
        adjuntos.insert(clave, esquema);
        const QString destino = Cita(esquema) + QLatin1Char('.') + Cita(v.origen);
        Ejecuta(
            h,
            QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM %2").arg(Cita(v.nombre), destino));
        vinculos.insert(v.nombre.toUpper(), destino);
    }
    for (const auto& [nombre, sql] : LeeConsultas(h)) {
        if (!EsSelect(sql)) continue;
        QString error;
        if (!Ejecuta(h,
                     QStringLiteral("CREATE TEMP VIEW %1 AS %2")
                         .arg(Cita(nombre), ReescribeSQL(sql, vinculos)),
                     &error))
            std::fprintf(stderr, "Consulta guardada %s: %s\n", qPrintable(nombre),
                         qPrintable(error));
    }
    return vinculos;
}

QVector<db::SchemaTable> TablasEsquema(sqlite3* h) {
    QVector<db::SchemaTable> filas;
    {
        Sentencia s(h,
                    QStringLiteral(
                        "SELECT name, type FROM main.sqlite_master WHERE type IN ('table','view') "
                        "AND substr(name,1,7) <> 'sqlite_'"));
        while (s.fila()) {
            const QString nombre = s.texto(0);
            QString tipo = s.texto(1) == QLatin1String("view") ? QStringLiteral("VIEW")
                                                               : QStringLiteral("TABLE");
            if (nombre.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
                tipo = QStringLiteral("SYSTEM TABLE");
            filas.append({nombre, tipo});
        }
    }
    for (const auto& [nombre, sql] : LeeConsultas(h))
        if (EsSelect(sql)) filas.append({nombre, QStringLiteral("VIEW")});
    for (const Vinculo& v : LeeVinculos(h)) filas.append({v.nombre, QStringLiteral("LINK")});
    std::stable_sort(filas.begin(), filas.end(),
                     [](const db::SchemaTable& a, const db::SchemaTable& b) {
                         return ComparaJet(a.name, b.name) < 0;
                     });
    return filas;
}

std::optional<db::TableDef> DefinicionTabla(sqlite3* h, const QString& nombre) {
    for (const Vinculo& v : LeeVinculos(h))
        if (v.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return db::TableDef{v.nombre, v.origen};
    Sentencia s(
        h,
        QStringLiteral(
            "SELECT name FROM main.sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"));
    s.enlaza(1, nombre);
    if (s.fila()) return db::TableDef{s.texto(0), QString()};
    return std::nullopt;
}

namespace {

const char kEsquemaNuevo[] =
    "CREATE TABLE MSysQueries (Name VARCHAR(64) COLLATE NOCASE PRIMARY KEY, SQL LONGTEXT);"
    "CREATE TABLE MSysLinks (Name VARCHAR(64) COLLATE NOCASE PRIMARY KEY, SourceFile LONGTEXT, "
    "SourceTable VARCHAR(64));";

// Files made before the tables existed get them on first use.
void AseguraTablas(sqlite3* h) {
    QString error;
    if (!Ejecuta(h,
                 QStringLiteral("CREATE TABLE IF NOT EXISTS MSysQueries (Name VARCHAR(64) COLLATE "
                                "NOCASE PRIMARY KEY, "
                                "SQL LONGTEXT); CREATE TABLE IF NOT EXISTS MSysLinks (Name "
                                "VARCHAR(64) COLLATE NOCASE "
                                "PRIMARY KEY, SourceFile LONGTEXT, SourceTable VARCHAR(64));"),
                 &error))
        throw db::DbException(db::DbError{-2147467259, error, QStringLiteral("Base de datos ERP")});
}

void Guarda(sqlite3* h, const QString& sql, const QStringList& valores) {
    Sentencia s(h, sql);
    for (int i = 0; i < valores.size(); ++i) s.enlaza(i + 1, valores[i]);
    if (!s.st || sqlite3_step(s.st) != SQLITE_DONE)
        throw db::DbException(db::DbError{-2147217900, QString::fromUtf8(sqlite3_errmsg(h)),
                                          QStringLiteral("Base de datos ERP")});
}

}  // namespace

void CreaBaseDatos(const QString& fichero) {
    const QString ruta = texto::Ruta(fichero);
    const auto falla = [&](const QString& texto) {
        throw db::DbException(db::DbError{-2147467259, texto, QStringLiteral("Base de datos ERP")});
    };
    if (QFileInfo::exists(ruta))
        falla(QStringLiteral("El fichero \"%1\" ya existe; no se crea otra base de datos encima.")
                  .arg(ruta));
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(h ? sqlite3_errmsg(h) : "sin memoria");
        sqlite3_close(h);
        falla(QStringLiteral("No se puede crear la base de datos \"%1\": %2").arg(ruta, error));
    }
    QString error;
    const bool ok = Ejecuta(h, QString::fromLatin1(kEsquemaNuevo), &error);
    sqlite3_close(h);
    if (!ok) {
        QFile::remove(ruta);
        falla(QStringLiteral("No se puede crear la base de datos \"%1\": %2").arg(ruta, error));
    }
}

void GuardaConsultaEn(sqlite3* h, const QString& nombre, const QString& sql) {
    AseguraTablas(h);
    Guarda(h, QStringLiteral("INSERT OR REPLACE INTO MSysQueries (Name, SQL) VALUES (?, ?)"),
           {nombre, sql});
}

void VinculaTablaEn(sqlite3* h, const QString& nombre, const QString& ficheroOrigen,
                    const QString& tablaOrigen) {
    AseguraTablas(h);
    Guarda(h,
           QStringLiteral(
               "INSERT OR REPLACE INTO MSysLinks (Name, SourceFile, SourceTable) VALUES (?, ?, ?)"),
           {nombre, ficheroOrigen, tablaOrigen});
}

}  // namespace jet
