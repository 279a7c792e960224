// Connections: the connection string, opening either back end, running
// statements, and loading query rows for recordsets.

#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <atomic>

#include "platform/db/Interno.h"
#include "platform/db/LimitesEspera.h"
#include "platform/text/Texto.h"

namespace db {

// Parses a semicolon-separated key=value string into ConnectionSettings, chooses between a
// SQLite-backed ERP file and a MySQL server from its provider or driver key, and opens it under a
// fresh Qt connection name. A shared Canal carries the open flag, the raw sqlite3 handle, the file
// path and the MySQL password. Connection holds the Canal in its Impl, and each recordset's Datos
// holds the same one, so after Close those recordsets see abierto false and a null handle. Every
// error is thrown through Lanza as a DbException, and Canal::falla masks the password in the
// message first. Open must succeed before the query methods, which throw error 3704 while no
// channel is held.
void Lanza(long numero, const QString& descripcion, const QString& fuente) {
    throw DbException(DbError{numero, descripcion, fuente});
}

// Classifies a failed MySQL statement by its native code, compared as text: a server that went
// away gives kErrorSinRespuesta, and any other code, an empty one included, gives kErrorSentencia.
long NumeroErrorMySQL(const QSqlError& error) {
    // CR_SERVER_GONE_ERROR, CR_SERVER_LOST and the server's own network
    // read and write failures.
    static const QStringList sinRespuesta = {QStringLiteral("2006"), QStringLiteral("2013"),
                                             QStringLiteral("1158"), QStringLiteral("1159"),
                                             QStringLiteral("1160"), QStringLiteral("1161")};
    return sinRespuesta.contains(error.nativeErrorCode()) ? kErrorSinRespuesta : kErrorSentencia;
}

// Masks each occurrence of the MySQL password with ****; a password shorter than three characters
// is left unmasked.
QString Canal::limpia(QString texto) const {
    if (clave.size() >= 3) texto.replace(clave, QStringLiteral("****"));
    return texto;
}

// Never returns: it throws with the description passed through limpia and fuente() as the source.
void Canal::falla(long numero, const QString& descripcion) const {
    Lanza(numero, limpia(descripcion), fuente());
}

void Canal::compruebaAbierto() const {
    if (!abierto) falla(3704, QStringLiteral("La conexión con la base de datos está cerrada."));
}

// --- connection strings ---

namespace {

// The value in braces that starts at `abre`, "}}" standing for "}" (ODBC's
// rule), and the position after its closing brace (the end when unclosed).
QString ValorEntreLlaves(const QString& cadena, int abre, int& tras) {
    QString valor;
    const int n = cadena.size();
    int k = abre + 1;
    // Example: for {a}}b;c} starting at 0, the loop collects a, turns }} into one }, collects b;c,
    // and stops at the lone } at index 7, giving a}b;c and tras 8.
    for (; k < n; ++k) {
        if (cadena[k] != QLatin1Char('}')) {
            valor += cadena[k];
        } else if (k + 1 < n && cadena[k + 1] == QLatin1Char('}')) {
            valor += QLatin1Char('}');
            ++k;
        } else {
            break;
        }
    }
    // With no closing brace, k reaches n and the rest of the string becomes the value.
    tras = k < n ? k + 1 : n;
    return valor;
}

// One "key=value" of a connection string; [inicio, fin) is where its value
// (braces included) lies in the string.
struct Par {
    QString clave, valor;
    // inicio is past any spaces after "="; fin is one past the closing brace, or the position of
    // the ";" (or the end) for a plain value. MaskPassword replaces exactly this span.
    int inicio = 0, fin = 0;
};

// "key=value" pairs separated by ";"; a value in braces may hold ";" and "}}".
QVector<Par> Pares(const QString& cadena) {
    QVector<Par> pares;
    int i = 0;
    const int n = cadena.size();
    while (i < n) {
        int igual = cadena.indexOf(QLatin1Char('='), i);
        int fin = cadena.indexOf(QLatin1Char(';'), i);
        // Both searches start at i; when a ";" comes before the next "=", the piece up to it has
        // no key and is dropped.
        if (igual < 0 || (fin >= 0 && fin < igual)) {  // a piece without "=": skipped
            if (fin < 0) break;
            i = fin + 1;
            continue;
        }
        Par par;
        // Keys are trimmed and lowercased. Duplicate keys are all kept in order, so in
        // ParseConnectionString the last one wins.
        par.clave = cadena.mid(i, igual - i).trimmed().toLower();
        int j = igual + 1;
        while (j < n && cadena[j] == QLatin1Char(' ')) ++j;
        par.inicio = j;
        if (j < n && cadena[j] == QLatin1Char('{')) {
            int tras = n;
            par.valor = ValorEntreLlaves(cadena, j, tras);
            par.fin = tras;
            // Any text between the closing brace and the next ";" is discarded: pwd={x} y;uid=a
            // yields the value x.
            fin = cadena.indexOf(QLatin1Char(';'), tras);
        } else {
            fin = cadena.indexOf(QLatin1Char(';'), j);
            par.fin = fin < 0 ? n : fin;
            // A plain value runs to the next ";" and is trimmed.
            par.valor = cadena.mid(j, par.fin - j).trimmed();
        }
        pares.append(par);
        i = fin < 0 ? n : fin + 1;
    }
    return pares;
}

bool EsClave(const QString& clave) {
    return clave == QLatin1String("password") || clave == QLatin1String("pwd");
}

}  // namespace

ConnectionSettings ParseConnectionString(const QString& connectionString) {
    ConnectionSettings s;
    bool jet = false, mysql = false, conPuerto = false;
    for (const Par& par : Pares(connectionString)) {
        const QString& clave = par.clave;
        const QString& valor = par.valor;
        if (clave == QLatin1String("provider")) {
            // Each provider key overwrites jet, so only the last provider decides it.
            jet = valor.contains(QLatin1String("jet.oledb"), Qt::CaseInsensitive) ||
                  valor.contains(QLatin1String("ace.oledb"), Qt::CaseInsensitive);
        } else if (clave == QLatin1String("data source") || clave == QLatin1String("dbq")) {
            s.file = valor;
        } else if (clave == QLatin1String("driver")) {
            mysql = valor.contains(QLatin1String("mysql"), Qt::CaseInsensitive) ||
                    valor.contains(QLatin1String("mariadb"), Qt::CaseInsensitive);
        } else if (clave == QLatin1String("server") || clave == QLatin1String("host")) {
            s.host = valor;
        } else if (clave == QLatin1String("port")) {
            // A blank port is skipped and leaves the port at its default. Anything non-numeric or
            // outside 1 to 65535 throws.
            if (valor.isEmpty()) continue;  // the parameter left blank: the default port
            bool ok = false;
            const int p = valor.toInt(&ok);
            if (!ok || p <= 0 || p > 65535)
                Lanza(kErrorGeneral,
                      QStringLiteral("El puerto \"%1\" de la cadena de conexión no es válido.")
                          .arg(valor),
                      QStringLiteral("Conexión"));
            s.port = p;
            conPuerto = true;
        } else if (clave == QLatin1String("database") || clave == QLatin1String("db")) {
            s.database = valor;
        } else if (clave == QLatin1String("user") || clave == QLatin1String("uid") ||
                   clave == QLatin1String("user id") || clave == QLatin1String("username")) {
            s.user = valor;
        } else if (EsClave(clave)) {
            s.password = valor;
        }
    }
    Q_UNUSED(conPuerto);
    // A Jet or ACE provider takes precedence over a MySQL driver when both appear, and the file
    // must be named.
    if (jet) {
        s.access = true;
        if (s.file.isEmpty())
            Lanza(kErrorGeneral,
                  QStringLiteral("La cadena de conexión no indica el fichero de la base de datos "
                                 "(Data Source)."),
                  QStringLiteral("Conexión"));
        return s;
    }
    if (mysql) {
        // A MySQL or MariaDB driver without a server or host key connects to localhost.
        if (s.host.isEmpty()) s.host = QStringLiteral("localhost");
        return s;
    }
    // Neither back end was recognised; the echoed string has its password masked.
    Lanza(kErrorGeneral,
          QStringLiteral("La cadena de conexión no es de una base de datos conocida: %1")
              .arg(MaskPassword(connectionString)),
          QStringLiteral("Conexión"));
}

QString MaskPassword(const QString& connectionString) {
    QString out = connectionString;
    const QVector<Par> pares = Pares(connectionString);
    // The walk runs from the last pair to the first, because each replacement changes the string's
    // length while earlier offsets stay valid. Example: in uid=a;pwd=xy;db=b, pwd's value spans
    // [10,12) and the result is uid=a;pwd=****;db=b.
    for (auto it = pares.crbegin(); it != pares.crend(); ++it)
        if (EsClave(it->clave))
            out.replace(it->inicio, it->fin - it->inicio, QStringLiteral("****"));
    return out;
}

QString ConnectionStringValue(const QString& value) {
    static const QString especiales = QStringLiteral(";{}=");
    // A value is left bare only when it has no surrounding whitespace and none of ; { } =.
    // Otherwise it is braced with each } doubled, which Pares reads back unchanged. Example: a;b}c
    // becomes {a;b}}c}.
    bool plano = value.trimmed() == value;
    for (QChar c : value) plano = plano && !especiales.contains(c);
    if (plano) return value;
    return QLatin1Char('{') + QString(value).replace(QLatin1Char('}'), QStringLiteral("}}")) +
           QLatin1Char('}');
}

QString JetConnectionString(const QString& path) {
    // Produces a string that ParseConnectionString treats as an ERP file, with the path braced
    // when needed.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
           ConnectionStringValue(path) + QStringLiteral(";Persist Security Info=False");
}

// --- the connection ---

struct Connection::Impl {
    std::shared_ptr<Canal> canal;
    // The string as given to Open, password included. It is kept after Close.
    QString cadena;
};

namespace {

std::atomic<int> gSiguienteConexion{0};

// Each Open takes the next number, starting at vek_conexion_1, so no two connections share a Qt
// name. The counter is atomic, so this holds across threads too.
QString NombreNuevo() { return QStringLiteral("vek_conexion_%1").arg(++gSiguienteConexion); }

// Checks run in order: existence, regular file (3024), readable (3051), then the first 64 bytes.
// An Access header and any other non-SQLite header both give 3343, with different messages.
void CompruebaFicheroERP(const QString& fichero) {
    const QString desc = QStringLiteral("Base de datos ERP");
    QFileInfo info(fichero);
    if (!info.exists())
        Lanza(3024,
              QStringLiteral("No se encuentra el fichero de base de datos \"%1\".").arg(fichero),
              desc);
    if (!info.isFile())
        Lanza(3024, QStringLiteral("\"%1\" no es un fichero de base de datos.").arg(fichero), desc);
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        Lanza(3051,
              QStringLiteral("No se puede leer el fichero de base de datos \"%1\": %2.")
                  .arg(fichero, f.errorString()),
              desc);
    const QByteArray cabecera = f.read(64);
    if (cabecera.contains("Standard Jet DB") || cabecera.contains("Standard ACE DB"))
        Lanza(3343,
              QStringLiteral("El fichero \"%1\" es una base de datos de Access, que esta versión "
                             "del programa no puede "
                             "abrir. Conviértala antes a la base de datos del programa.")
                  .arg(fichero),
              desc);
    if (!cabecera.startsWith("SQLite format 3"))
        Lanza(3343,
              QStringLiteral("El fichero \"%1\" no es una base de datos válida.").arg(fichero),
              desc);
}

void AbreERP(Canal& c, const ConnectionSettings& s) {
    // Without TZ, the C library reads the zone file again on every local-time
    // conversion, and loading a table converts each of its dates. Naming the
    // same zone file keeps every time the same and reads it once.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    c.fichero = texto::BuscaSinMayusculas(texto::Ruta(s.file));
    CompruebaFicheroERP(c.fichero);
    // Registered under the channel's own name, so Close and Open's error path can remove exactly
    // this connection.
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.nombreQt);
    // mode=rw: SQLite must never create the file it is asked to open.
    QString uri =
        QUrl::fromLocalFile(QFileInfo(c.fichero).absoluteFilePath()).toString(QUrl::FullyEncoded);
    bd.setDatabaseName(uri + QStringLiteral("?mode=rw"));
    // QSQLITE_OPEN_URI makes the driver honour the file: URI and its mode. The busy timeout waits
    // up to 10000 ms for a lock held by another connection.
    bd.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!bd.open())
        c.falla(kErrorGeneral, QStringLiteral("No se puede abrir la base de datos \"%1\": %2")
                                   .arg(c.fichero, bd.lastError().text()));
    // Takes the raw sqlite3 pointer from the driver's handle. It is usable only while the Qt
    // connection is open, and Close clears h before closing.
    c.h = *static_cast<sqlite3* const*>(bd.driver()->handle().constData());
    c.abierto = true;
    // RefreshAccessObjects repeats this call on the open handle.
    c.vinculos = jet::Registra(c.h, c.fichero);
}

void AbreMySQL(Canal& c, const ConnectionSettings& s) {
    // The password is stored before anything can fail, so every falla below masks it.
    c.clave = s.password;
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), c.nombreQt);
    if (!bd.isValid())
        c.falla(kErrorGeneral, QStringLiteral("El controlador MySQL no está disponible."));
    bd.setHostName(s.host);
    bd.setPort(s.port);
    bd.setDatabaseName(s.database);
    bd.setUserName(s.user);
    bd.setPassword(s.password);
    // A server that stops answering fails the statement after the limit
    // instead of holding the run for ever.
    const int limite = limites::SegundosPeticion();
    // The connect timeout is the request limit capped at 20 seconds; reading and writing use the
    // full limit. Example: a limit of 60 gives 20, 60 and 60.
    bd.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;"
                                        "MYSQL_OPT_WRITE_TIMEOUT=%2")
                             .arg(std::min(20, limite))
                             .arg(limite));
    // A server that is down (2002, 2003) or silent (2013 at the greeting) was
    // not reached, as one that stops answering later: kErrorSinRespuesta.
    // Any other refusal (a wrong password, an unknown database) stays a
    // failure that needs mending.
    static const QStringList noAlcanzado = {QStringLiteral("2002"), QStringLiteral("2003"),
                                            QStringLiteral("2006"), QStringLiteral("2013")};
    if (!bd.open())
        c.falla(
            noAlcanzado.contains(bd.lastError().nativeErrorCode()) ? kErrorSinRespuesta
                                                                   : kErrorGeneral,
            QStringLiteral("No se puede conectar con el servidor MySQL %1:%2 (base de datos %3, "
                           "usuario %4): %5")
                .arg(s.host)
                .arg(s.port)
                .arg(s.database, s.user, bd.lastError().text()));
    QSqlQuery q(bd);
    // PrestaShop 1.6 itself runs without strict mode and in UTF-8.
    if (!q.exec(QStringLiteral("SET SESSION sql_mode=''")))
        c.falla(
            kErrorGeneral,
            QStringLiteral("No se puede preparar la sesión MySQL: %1").arg(q.lastError().text()));
    // utf8mb4 is tried first, and if the server rejects it, utf8 is tried without checking its
    // result.
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))) q.exec(QStringLiteral("SET NAMES utf8"));
    c.abierto = true;
}

}  // namespace

Connection::Connection() : d(std::make_unique<Impl>()) {}

// Closing in the destructor removes the Qt connection name along with the object.
Connection::~Connection() { Close(); }

void Connection::Open(const QString& connectionString) {
    // Any previous connection is closed first, so a failed Open leaves the object closed rather
    // than on the old database.
    Close();
    // Parse errors throw before any Qt connection is registered.
    const ConnectionSettings s = ParseConnectionString(connectionString);
    auto canal = std::make_shared<Canal>();
    canal->access = s.access;
    canal->nombreQt = NombreNuevo();
    try {
        if (s.access)
            AbreERP(*canal, s);
        else
            AbreMySQL(*canal, s);
    } catch (...) {
        canal->abierto = false;
        canal->h = nullptr;
        QSqlDatabase::removeDatabase(canal->nombreQt);
        throw;
    }
    d->canal = canal;
    d->cadena = connectionString;
}

void Connection::Close() {
    if (!d || !d->canal) return;
    // The channel is moved out first, so the Connection reports closed at once. Recordsets sharing
    // the Canal keep the object but see abierto false and h null.
    auto canal = std::move(d->canal);
    canal->abierto = false;
    canal->h = nullptr;
    {
        // The copy lives in its own block so that it is destroyed before removeDatabase, as Qt
        // expects when no handle to the name remains. The false argument avoids reopening.
        QSqlDatabase bd = QSqlDatabase::database(canal->nombreQt, false);
        if (bd.isValid()) bd.close();
    }
    QSqlDatabase::removeDatabase(canal->nombreQt);
}

bool Connection::IsOpen() const { return d->canal && d->canal->abierto; }

QString Connection::ConnectionString() const { return d->cadena; }

bool Connection::IsAccess() const { return d->canal && d->canal->access; }

QSqlDatabase Connection::database() const {
    // Returns an invalid QSqlDatabase when there is no channel.
    if (!d->canal) return QSqlDatabase();
    return QSqlDatabase::database(d->canal->nombreQt, false);
}

void Connection::RefreshAccessObjects() {
    // Only for the ERP back end.
    if (!IsOpen() || !d->canal->access) return;
    d->canal->vinculos = jet::Registra(d->canal->h, d->canal->fichero);
}

long Connection::Execute(const QString& sql, int timeoutSeconds) {
    // timeoutSeconds is ignored; the back ends' own busy, read and write timeouts apply.
    Q_UNUSED(timeoutSeconds);
    if (!d->canal)
        Lanza(3704, QStringLiteral("La conexión con la base de datos está cerrada."),
              QStringLiteral("Conexión"));
    return EjecutaEn(*d->canal, sql);
}

RecordsetPtr Connection::OpenRecordset(const QString& sql, CursorType cursor, LockType lock) {
    if (!d->canal)
        Lanza(3704, QStringLiteral("La conexión con la base de datos está cerrada."),
              QStringLiteral("Conexión"));
    d->canal->compruebaAbierto();
    RecordsetPtr rs(new Recordset());
    // Datos shares the Canal with this connection. Carga runs before Adopta, so a failing query
    // throws and no recordset is returned.
    auto datos = std::make_shared<Datos>();
    datos->canal = d->canal;
    datos->sql = sql;
    datos->cursor = cursor;
    datos->bloqueo = lock;
    Carga(*datos);
    rs->Adopta(datos);
    return rs;
}

QVector<SchemaTable> Connection::OpenSchemaTables(const QString& name) {
    if (!d->canal)
        Lanza(3704, QStringLiteral("La conexión con la base de datos está cerrada."),
              QStringLiteral("Conexión"));
    Canal& c = *d->canal;
    c.compruebaAbierto();
    QVector<SchemaTable> todas;
    if (c.access) {
        todas = jet::TablasEsquema(c.h);
    } else {
        QSqlQuery q(database());
        // Lists the current database's tables and views. VIEW and SYSTEM VIEW are kept as they
        // are; BASE TABLE and any other type become TABLE.
        if (!q.exec(QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME")))
            c.falla(kErrorSentencia, q.lastError().text());
        while (q.next()) {
            const QString tipo = q.value(1).toString();
            todas.append({q.value(0).toString(),
                          tipo == QLatin1String("VIEW")          ? QStringLiteral("VIEW")
                          : tipo == QLatin1String("SYSTEM VIEW") ? QStringLiteral("SYSTEM VIEW")
                                                                 : QStringLiteral("TABLE")});
        }
    }
    // An empty name returns everything. Otherwise every name equal to it ignoring case is
    // returned, which can be several.
    if (name.isEmpty()) return todas;
    QVector<SchemaTable> filtradas;
    for (const auto& t : todas)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) filtradas.append(t);
    return filtradas;
}

std::optional<TableDef> Connection::TableDefinition(const QString& name) {
    if (!d->canal)
        Lanza(3704, QStringLiteral("La conexión con la base de datos está cerrada."),
              QStringLiteral("Conexión"));
    Canal& c = *d->canal;
    c.compruebaAbierto();
    if (c.access) return jet::DefinicionTabla(c.h, name);
    // On MySQL, only existence as a base table is checked. The TableDef holds the stored name and
    // an empty second field.
    for (const auto& t : OpenSchemaTables(name))
        if (t.type == QLatin1String("TABLE")) return TableDef{t.name, QString()};
    return std::nullopt;
}

}  // namespace db
