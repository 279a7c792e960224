#include "shell/BloqueoEmpresa.h"

#include <QDir>
#include <QLockFile>

#include "platform/text/Texto.h"

BloqueoEmpresa::BloqueoEmpresa() = default;
BloqueoEmpresa::~BloqueoEmpresa() = default;

QString BloqueoEmpresa::RutaBloqueo(const QString& carpetaDatos, const QString& codigoEmpresa) {
    return texto::Ruta(carpetaDatos,
                       QStringLiteral("\\BD") + codigoEmpresa + QStringLiteral(".lock"));
}

bool BloqueoEmpresa::Toma(const QString& carpetaDatos, const QString& codigoEmpresa) {
    Suelta();
    motivo_.clear();
    auto fichero = std::make_unique<QLockFile>(RutaBloqueo(carpetaDatos, codigoEmpresa));
    // A run may last hours: only a lock whose process is gone is stale.
    fichero->setStaleLockTime(0);
    if (fichero->tryLock(0)) {
        fichero_ = std::move(fichero);
        return true;
    }
    if (fichero->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString equipo, programa;
        fichero->getLockInfo(&pid, &equipo, &programa);
        motivo_ = QStringLiteral(
                      "La empresa %1 ya se está sincronizando en otro proceso "
                      "(%2, pid %3, equipo %4); esta ejecución termina sin hacer nada.")
                      .arg(codigoEmpresa, programa.isEmpty() ? QStringLiteral("?") : programa)
                      .arg(pid)
                      .arg(equipo.isEmpty() ? QStringLiteral("?") : equipo);
    } else {
        motivo_ = QStringLiteral(
                      "No se puede crear el fichero de bloqueo de la empresa %1 (%2); "
                      "esta ejecución termina sin hacer nada.")
                      .arg(codigoEmpresa, QDir::toNativeSeparators(fichero->fileName()));
    }
    return false;
}

void BloqueoEmpresa::Suelta() {
    if (fichero_) fichero_->unlock();
    fichero_.reset();
}

bool BloqueoEmpresa::Tomado() const { return fichero_ && fichero_->isLocked(); }
