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
#include "platform/text/Texto.h"

namespace db {

DbException::DbException(DbError e)
    : std::runtime_error(e.description.toStdString()), err_(std::move(e)) {}

void Lanza(long numero, const QString& descripcion, const QString& fuente) {
    throw DbException(DbError{numero, descripcion, fuente});
}

QString Canal::limpia(QString texto) const {
    if (clave.size() >= 3) texto.replace(clave, QStringLiteral("****"));
    return texto;
}

void Canal::falla(long numero, const QString& descripcion) const {
    Lanza(numero, limpia(descripcion), fuente());
}

void Canal::compruebaAbierto() const {
    if (!abierto) falla(3704, QStringLiteral("La conexión con la base de datos está cerrada."));
}

// --- connection strings ---

namespace {

// "key=value" pairs separated by ";"; a value in braces may hold ";".
QVector<QPair<QString, QString>> Pares(const QString& cadena) {
    QVector<QPair<QString, QString>> pares;
    int i = 0;
    const int n = cadena.size();
    while (i < n) {
        int igual = cadena.indexOf(QLatin1Char('='), i);
        int fin = cadena.indexOf(QLatin1Char(';'), i);
        if (igual < 0 || (fin >= 0 && fin < igual)) {  // a piece without "=": skipped
            if (fin < 0) break;
            i = fin + 1;
            continue;
        }
        const QString clave = cadena.mid(i, igual - i).trimmed().toLower();
        int j = igual + 1;
        while (j < n && cadena[j] == QLatin1Char(' ')) ++j;
        QString valor;
        if (j < n && cadena[j] == QLatin1Char('{')) {
            const int cierre = cadena.indexOf(QLatin1Char('}'), j + 1);
            valor = cadena.mid(j + 1, (cierre < 0 ? n : cierre) - j - 1);
            fin = cadena.indexOf(QLatin1Char(';'), cierre < 0 ? n : cierre);
        } else {
            fin = cadena.indexOf(QLatin1Char(';'), j);
            valor = cadena.mid(j, (fin < 0 ? n : fin) - j).trimmed();
        }
        pares.append({clave, valor});
        i = fin < 0 ? n : fin + 1;
    }
    return pares;
}

}  // namespace

ConnectionSettings ParseConnectionString(const QString& connectionString) {
    ConnectionSettings s;
    bool jet = false, mysql = false, conPuerto = false;
    for (const auto& [clave, valor] : Pares(connectionString)) {
        if (clave == QLatin1String("provider")) {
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
        } else if (clave == QLatin1String("password") || clave == QLatin1String("pwd")) {
            s.password = valor;
        }
    }
    Q_UNUSED(conPuerto);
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
        if (s.host.isEmpty()) s.host = QStringLiteral("localhost");
        return s;
    }
    Lanza(kErrorGeneral,
          QStringLiteral("La cadena de conexión no es de una base de datos conocida: %1")
              .arg(MaskPassword(connectionString)),
          QStringLiteral("Conexión"));
}

QString MaskPassword(const QString& connectionString) {
    QString out;
    const QStringList piezas = connectionString.split(QLatin1Char(';'));
    for (int i = 0; i < piezas.size(); ++i) {
        QString p = piezas[i];
        const int igual = p.indexOf(QLatin1Char('='));
        if (igual > 0) {
            const QString clave = p.left(igual).trimmed().toLower();
            if (clave == QLatin1String("password") || clave == QLatin1String("pwd"))
                p = p.left(igual + 1) + QStringLiteral("****");
        }
        if (i) out += QLatin1Char(';');
        out += p;
    }
    return out;
}

// --- the connection ---

struct Connection::Impl {
    std::shared_ptr<Canal> canal;
    QString cadena;
};

namespace {

std::atomic<int> gSiguienteConexion{0};

QString NombreNuevo() { return QStringLiteral("vek_conexion_%1").arg(++gSiguienteConexion); }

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
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c.nombreQt);
    // mode=rw: SQLite must never create the file it is asked to open.
    QString uri =
        QUrl::fromLocalFile(QFileInfo(c.fichero).absoluteFilePath()).toString(QUrl::FullyEncoded);
    bd.setDatabaseName(uri + QStringLiteral("?mode=rw"));
    bd.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!bd.open())
        c.falla(kErrorGeneral, QStringLiteral("No se puede abrir la base de datos \"%1\": %2")
                                   .arg(c.fichero, bd.lastError().text()));
    c.h = *static_cast<sqlite3* const*>(bd.driver()->handle().constData());
    c.abierto = true;
    c.vinculos = jet::Registra(c.h, c.fichero);
}

void AbreMySQL(Canal& c, const ConnectionSettings& s) {
    c.clave = s.password;
    QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), c.nombreQt);
    if (!bd.isValid())
        c.falla(kErrorGeneral, QStringLiteral("El controlador MySQL no está disponible."));
    bd.setHostName(s.host);
    bd.setPort(s.port);
    bd.setDatabaseName(s.database);
    bd.setUserName(s.user);
    bd.setPassword(s.password);
    bd.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=20"));
    if (!bd.open())
        c.falla(
            kErrorGeneral,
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
    if (!q.exec(QStringLiteral("SET NAMES utf8mb4"))) q.exec(QStringLiteral("SET NAMES utf8"));
    c.abierto = true;
}

}  // namespace

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() { Close(); }

void Connection::Open(const QString& connectionString) {
    Close();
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
    auto canal = std::move(d->canal);
    canal->abierto = false;
    canal->h = nullptr;
    {
        QSqlDatabase bd = QSqlDatabase::database(canal->nombreQt, false);
        if (bd.isValid()) bd.close();
    }
    QSqlDatabase::removeDatabase(canal->nombreQt);
}

bool Connection::IsOpen() const { return d->canal && d->canal->abierto; }

QString Connection::ConnectionString() const { return d->cadena; }

bool Connection::IsAccess() const { return d->canal && d->canal->access; }

QSqlDatabase Connection::database() const {
    if (!d->canal) return QSqlDatabase();
    return QSqlDatabase::database(d->canal->nombreQt, false);
}

void Connection::RefreshAccessObjects() {
    if (!IsOpen() || !d->canal->access) return;
    d->canal->vinculos = jet::Registra(d->canal->h, d->canal->fichero);
}

long Connection::Execute(const QString& sql, int timeoutSeconds) {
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
    for (const auto& t : OpenSchemaTables(name))
        if (t.type == QLatin1String("TABLE")) return TableDef{t.name, QString()};
    return std::nullopt;
}

}  // namespace db
