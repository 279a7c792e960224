#include "support/EmpresaPrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "platform/access/Access.h"
#include "platform/db/Database.h"

#ifndef VEK_SOURCE_DIR
#define VEK_SOURCE_DIR "."
#endif

namespace {

[[noreturn]] void falla(const QString& que, const QString& detalle) {
    throw std::runtime_error((que + QStringLiteral(": ") + detalle).toStdString());
}

QString leeTexto(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        falla(QStringLiteral("reading %1").arg(ruta), f.errorString());
    return QString::fromUtf8(f.readAll());
}

// Runs `sentencias` on a new file made by the Access layer; the file is
// removed again when any statement fails, so a half-built database never
// stays behind.
void creaConEsquema(const QString& fichero, const QStringList& sentencias) {
    if (QFileInfo::exists(fichero))
        falla(QStringLiteral("creating %1").arg(fichero),
              QStringLiteral("the file exists already"));
    if (!QDir().mkpath(QFileInfo(fichero).absolutePath()))
        falla(QStringLiteral("creating %1").arg(fichero), QStringLiteral("cannot make its folder"));
    jet::CreaBaseDatos(fichero);
    try {
        db::Connection c;
        c.Open(CadenaConexionEmpresa(fichero));
        for (const QString& s : sentencias) c.Execute(s);
        c.Close();
    } catch (...) {
        QFile::remove(fichero);
        throw;
    }
}

QString literal(const QString& texto) {
    QString r = texto;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

}  // namespace

QStringList SentenciasGuion(const QString& guion) {
    QStringList sentencias;
    QString actual;
    QChar comilla;  // the quote that opened the literal we are inside, or null
    for (const QString& linea : guion.split(QLatin1Char('\n'))) {
        const QString l = linea.endsWith(QLatin1Char('\r')) ? linea.chopped(1) : linea;
        if (comilla.isNull() && l.trimmed().startsWith(QStringLiteral("--"))) continue;
        for (const QChar ch : l) {
            if (comilla.isNull() && (ch == QLatin1Char('\'') || ch == QLatin1Char('"')))
                comilla = ch;
            else if (ch == comilla)
                comilla = QChar();  // a doubled quote closes and reopens: same state after both
        }
        actual += l + QLatin1Char('\n');
        if (comilla.isNull() && l.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = actual.trimmed();
            s.chop(1);
            s = s.trimmed();
            if (!s.isEmpty()) sentencias << s;
            actual.clear();
        }
    }
    if (!comilla.isNull())
        falla(QStringLiteral("reading a SQL script"),
              QStringLiteral("a quoted literal is never closed"));
    if (!actual.trimmed().isEmpty()) sentencias << actual.trimmed();
    return sentencias;
}

QStringList SentenciasEsquemaERP(const QString& seccion, const QString& fichero) {
    const QString ruta =
        fichero.isEmpty() ? QStringLiteral(VEK_SOURCE_DIR "/data/esquema_erp.sql") : fichero;
    const QString texto = leeTexto(ruta);
    // Keep only the lines of the wanted section: "-- @base NAME" opens one.
    QStringList lineas;
    QString actual;
    bool hallada = false;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QString t = linea.trimmed();
        if (t.startsWith(QStringLiteral("-- @base "))) {
            actual = t.mid(9).trimmed();
            hallada = hallada || actual.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (actual.compare(seccion, Qt::CaseInsensitive) == 0) lineas << linea;
    }
    if (!hallada)
        falla(QStringLiteral("reading %1").arg(ruta),
              QStringLiteral("it has no section \"%1\"").arg(seccion));
    return SentenciasGuion(lineas.join(QLatin1Char('\n')));
}

QString CadenaConexionEmpresa(const QString& fichero) {
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + fichero;
}

QString CreaListaEmpresas(const QString& carpeta, QList<QPair<QString, QString>> empresas) {
    QStringList sentencias = SentenciasEsquemaERP(QStringLiteral("LISTA"));
    for (const auto& [codigo, descripcion] : empresas)
        sentencias << QStringLiteral(
                          "INSERT INTO m_empresa (CODEMPRESA, Descripcion) VALUES (%1, %2)")
                          .arg(literal(codigo), literal(descripcion));
    const QString fichero = QDir(carpeta).filePath(QStringLiteral("BDLOCAL.mdb"));
    creaConEsquema(fichero, sentencias);
    return fichero;
}

QString CreaBaseEmpresa(const QString& carpeta, const QString& codigo) {
    if (codigo.isEmpty() || codigo.contains(QLatin1Char('/')) ||
        codigo.contains(QLatin1Char('\\')) || codigo.contains(QStringLiteral("..")))
        falla(QStringLiteral("creating a company database"),
              QStringLiteral("'%1' is not a company code").arg(codigo));
    const QString fichero = QDir(carpeta).filePath(QStringLiteral("BD%1.mdb").arg(codigo));
    creaConEsquema(fichero, SentenciasEsquemaERP(QStringLiteral("EMPRESA")));
    return fichero;
}

void EjecutaEnEmpresa(const QString& fichero, const QString& sql) {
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
    const QStringList sentencias = SentenciasGuion(guion);
    db::Connection c;
    c.Open(CadenaConexionEmpresa(fichero));
    for (const QString& s : sentencias) c.Execute(s);
    return sentencias.size();
}
