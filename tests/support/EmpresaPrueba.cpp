/*
 * Builds and fills the ERP databases the tests use. The list and company files come from sections
 * of the schema file, written through the erp helpers. The converted company file is written
 * instead through Qt's QSQLITE driver, after its Access column types are rewritten by regular
 * expressions. Statements run on an ERP file through a db::Connection opened with the program's
 * Jet connection string. SqlitePlano goes straight to the sqlite3 library and reports failure in
 * its returned text, while every other helper throws through falla.
 */
#include "support/EmpresaPrueba.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "platform/db/Database.h"
#include "tools/EmpresaERP.h"

#ifndef VEK_SOURCE_DIR
// When the build does not define the source folder, the default schema path is taken relative to
// the current folder.
#define VEK_SOURCE_DIR "."
#endif

namespace {

// Joins what was being done and why it failed as "que: detalle" into the std::runtime_error
// message.
[[noreturn]] void falla(const QString& que, const QString& detalle) {
    throw std::runtime_error((que + QStringLiteral(": ") + detalle).toStdString());
}

}  // namespace

QStringList SentenciasGuion(const QString& guion) { return erp::SentenciasGuion(guion); }

QStringList SentenciasEsquemaERP(const QString& seccion, const QString& fichero) {
    // An empty fichero selects data/esquema_erp.sql under the source folder.
    return erp::SentenciasEsquema(
        seccion,
        fichero.isEmpty() ? QStringLiteral(VEK_SOURCE_DIR "/data/esquema_erp.sql") : fichero);
}

QString CadenaConexionEmpresa(const QString& fichero) { return db::JetConnectionString(fichero); }

QString CreaListaEmpresas(const QString& carpeta, QList<QPair<QString, QString>> empresas) {
    QStringList sentencias = SentenciasEsquemaERP(QStringLiteral("LISTA"));
    // Each (code, description) pair becomes one INSERT, with both values quoted by erp::Literal,
    // appended after the LISTA schema statements.
    for (const auto& [codigo, descripcion] : empresas)
        sentencias << QStringLiteral(
                          "INSERT INTO m_empresa (CODEMPRESA, Descripcion) VALUES (%1, %2)")
                          .arg(erp::Literal(codigo), erp::Literal(descripcion));
    const QString fichero = erp::RutaLista(carpeta);
    erp::CreaConSentencias(fichero, sentencias);
    return fichero;
}

QString CreaBaseEmpresa(const QString& carpeta, const QString& codigo) {
    // Rejects an empty code and any code holding '/', '\\' or "..", because the code goes into the
    // path of the file built from it.
    if (codigo.isEmpty() || codigo.contains(QLatin1Char('/')) ||
        codigo.contains(QLatin1Char('\\')) || codigo.contains(QStringLiteral("..")))
        falla(QStringLiteral("creating a company database"),
              QStringLiteral("'%1' is not a company code").arg(codigo));
    const QString fichero = erp::RutaEmpresa(carpeta, codigo);
    erp::CreaConSentencias(fichero, SentenciasEsquemaERP(QStringLiteral("EMPRESA")));
    return fichero;
}

QString CreaBaseEmpresaConvertida(const QString& carpeta, const QString& codigo) {
    const QString fichero = erp::RutaEmpresa(carpeta, codigo);
    // An existing file is refused up front, because the failure path below deletes the file it was
    // writing to.
    if (QFileInfo::exists(fichero))
        falla(QStringLiteral("creating %1").arg(fichero), QStringLiteral("the file exists"));
    // Each column's Access type, as the conversion names it.
    const QList<QPair<QString, QString>> tipos = {
        {QStringLiteral("TEXT\\((\\d+)\\)"), QStringLiteral("NVARCHAR(\\3)")},
        {QStringLiteral("MEMO"), QStringLiteral("NTEXT")},
        {QStringLiteral("LONG"), QStringLiteral("INTEGER")},
        {QStringLiteral("SHORT"), QStringLiteral("SMALLINT")},
        {QStringLiteral("DOUBLE"), QStringLiteral("FLOAT")},
        {QStringLiteral("YESNO"), QStringLiteral("BIT NOT NULL DEFAULT 0")},
    };
    // The connection name is tied to the path, so conversions of different files do not share a Qt
    // connection.
    const QString nombre = QStringLiteral("convertida_") + fichero;
    {
        // The inner block ends bd and q before removeDatabase, because Qt expects no copy of the
        // connection to be alive when it is removed.
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        bd.setDatabaseName(fichero);
        if (!bd.open()) falla(QStringLiteral("creating %1").arg(fichero), bd.lastError().text());
        QSqlQuery q(bd);
        for (QString sentencia : SentenciasEsquemaERP(QStringLiteral("EMPRESA"))) {
            // Rewrites only an indented "name TYPE" line whose type is followed by space, a comma
            // or the line end. For example, "  Descripcion TEXT(50)," becomes "  Descripcion
            // NVARCHAR(50),", where \3 is the length captured inside the TEXT pattern and the
            // lookahead keeps the comma.
            for (const auto& [access, sqlite] : tipos)
                sentencia.replace(QRegularExpression(QStringLiteral("^(\\s+\\w+\\s+)(") + access +
                                                         QStringLiteral(")(?=[\\s,]|$)"),
                                                     QRegularExpression::MultilineOption),
                                  QStringLiteral("\\1") + sqlite);
            // On the first failing statement the half-built file is closed and deleted, and the
            // message quotes the statement as rewritten.
            if (!q.exec(sentencia)) {
                const QString error = q.lastError().text();
                bd.close();
                QFile::remove(fichero);
                falla(QStringLiteral("creating %1").arg(fichero),
                      error + QStringLiteral(" in ") + sentencia);
            }
        }
        bd.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return fichero;
}

void EjecutaEnEmpresa(const QString& fichero, const QString& sql) {
    // A missing file is reported here, before any connection is opened.
    if (!QFileInfo::exists(fichero))
        falla(QStringLiteral("running a statement on %1").arg(fichero),
              QStringLiteral("no such file"));
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    c.Execute(sql);
}

int EjecutaGuionEnEmpresa(const QString& fichero, const QString& guion) {
    if (!QFileInfo::exists(fichero))
        falla(QStringLiteral("running a script on %1").arg(fichero),
              QStringLiteral("no such file"));
    // The script is split before the connection opens, and the statements then run in order on
    // that single connection. The count returned is the number of statements split.
    const QStringList sentencias = SentenciasGuion(guion);
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    for (const QString& s : sentencias) c.Execute(s);
    return sentencias.size();
}

QString SqlitePlano(const QString& fichero, const QString& sql) {
    sqlite3* h = nullptr;
    // Opening without SQLITE_OPEN_CREATE makes a missing file an error instead of a new empty
    // database. The handle can stay null only when memory runs out, and sqlite3_close accepts
    // null.
    if (sqlite3_open_v2(QFile::encodeName(fichero).constData(), &h, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory");
        sqlite3_close(h);
        return QStringLiteral("ERROR: ") + error;
    }
    QString valor;
    char* error = nullptr;
    const int rc = sqlite3_exec(
        h, sql.toUtf8().constData(),
        [](void* destino, int columnas, char** valores, char**) {
            // The callback overwrites valor on every row, so the last row wins: "SELECT 'a';
            // SELECT 'b'" returns "b". A NULL value gives "", and a statement with no rows leaves
            // valor as it was.
            if (columnas > 0)
                *static_cast<QString*>(destino) = QString::fromUtf8(valores[0] ? valores[0] : "");
            return 0;
        },
        &valor, &error);
    if (rc != SQLITE_OK)
        valor = QStringLiteral("ERROR: ") + QString::fromUtf8(error ? error : sqlite3_errmsg(h));
    sqlite3_free(error);
    sqlite3_close(h);
    return valor;
}
