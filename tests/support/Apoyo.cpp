/*
 * Two test helpers: one reads a query's rows through the database layer as texts, the other copies
 * the shop's PHP scripts from the source tree into a working folder.
 */
#include "support/Apoyo.h"

#include <QDir>
#include <QFile>

#include "core/Genericas.h"

QStringList FilasTexto(db::Connection& conexion, const QString& sql) {
    QStringList filas;
    auto rs = conexion.OpenRecordset(sql);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList c;
        for (int i = 0; i < rs->FieldCount(); ++i) c << TextoValor(QuitaNulo(rs->Value(i)));
        filas << c.join(QLatin1Char('|'));
    }
    return filas;
}

bool CopiaScriptsTienda(const QString& carpeta) {
    const QDir origen(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP"));
    const QDir destino(carpeta + QStringLiteral("/PHPSHOP"));
    if (!QDir().mkpath(destino.path())) return false;
    for (const QString& f : origen.entryList({QStringLiteral("*.php")}, QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is
        // removed first; otherwise the copy would fail.
        QFile::remove(destino.filePath(f));
        if (!QFile::copy(origen.filePath(f), destino.filePath(f))) return false;
    }
    return true;
}
