#include "sync/CarpetaTrabajo.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

namespace {

const QString kPrefijo = QStringLiteral("vektrabajo_");
const QString kBloqueo = QStringLiteral("en_uso.lock");

// The company code as a part of a file name: letters and digits kept.
QString ParteNombre(const QString& empresa) {
    QString r;
    for (const QChar c : empresa)
        r += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    return r;
}

}  // namespace

CarpetaTrabajo::CarpetaTrabajo(const QString& base, const QString& empresa) {
    RetiraRestos(base);
    auto carpeta = std::make_unique<QTemporaryDir>(
        QDir(base).filePath(kPrefijo + ParteNombre(empresa) + QStringLiteral("_XXXXXX")));
    if (!carpeta->isValid()) {
        error_ = carpeta->errorString();
        return;
    }
    auto bloqueo = std::make_unique<QLockFile>(carpeta->filePath(kBloqueo));
    // A run may last hours: only a lock whose process is gone is stale.
    bloqueo->setStaleLockTime(0);
    if (!bloqueo->tryLock(0)) {
        error_ = QStringLiteral("no se puede crear ") + carpeta->filePath(kBloqueo);
        return;
    }
    carpeta_ = std::move(carpeta);
    bloqueo_ = std::move(bloqueo);
    ruta_ = carpeta_->path();
}

CarpetaTrabajo::~CarpetaTrabajo() {
    bloqueo_.reset();  // unlocks: the lock file goes first, then the folder
    carpeta_.reset();
}

QStringList CarpetaTrabajo::RetiraRestos(const QString& base) {
    QStringList retiradas;
    const QFileInfoList carpetas = QDir(base).entryInfoList(
        {kPrefijo + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& c : carpetas) {
        const QString ruta = c.absoluteFilePath();
        const QString bloqueo = QDir(ruta).filePath(kBloqueo);
        // A folder without its lock is being made by its run.
        if (c.isSymLink() || !QFileInfo::exists(bloqueo)) continue;
        QLockFile l(bloqueo);
        l.setStaleLockTime(0);
        if (!l.tryLock(0)) continue;  // its run goes on
        l.unlock();
        if (QDir(ruta).removeRecursively()) retiradas << ruta;
    }
    return retiradas;
}
