#include "shell/BloqueoEmpresa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include "platform/text/Texto.h"

namespace {

// Why a file cannot be made where the lock goes, in the system's words:
// QLockFile says only that it failed. A file the probe makes is removed.
QString MotivoSistema(const QString& ruta) {
    const QString prueba = ruta + QStringLiteral(".prueba");
    QFile f(prueba);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        f.close();
        f.remove();
        return QStringLiteral("no se pudo escribir");
    }
    return f.errorString();
}

}  // namespace

BloqueoEmpresa::BloqueoEmpresa() = default;
BloqueoEmpresa::~BloqueoEmpresa() = default;

QString BloqueoEmpresa::RutaBloqueo(const QString& carpetaDatos, const QString& codigoEmpresa) {
    return texto::Ruta(carpetaDatos,
                       QStringLiteral("\\BD") + codigoEmpresa + QStringLiteral(".lock"));
}

bool BloqueoEmpresa::Toma(const QString& carpetaDatos, const QString& codigoEmpresa) {
    Suelta();
    motivo_.clear();
    ocupada_ = false;
    auto fichero = std::make_unique<QLockFile>(RutaBloqueo(carpetaDatos, codigoEmpresa));
    // A run may last hours: only a lock whose process is gone is stale.
    fichero->setStaleLockTime(0);
    if (fichero->tryLock(0)) {
        fichero_ = std::move(fichero);
        return true;
    }
    if (fichero->error() == QLockFile::LockFailedError) {
        ocupada_ = true;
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
                      "No se puede crear el fichero de bloqueo de la empresa %1 (%2: %3); "
                      "esta ejecución termina sin hacer nada.")
                      .arg(codigoEmpresa, QDir::toNativeSeparators(fichero->fileName()),
                           MotivoSistema(fichero->fileName()));
    }
    return false;
}

void BloqueoEmpresa::Suelta() {
    if (fichero_) fichero_->unlock();
    fichero_.reset();
}

bool BloqueoEmpresa::Tomado() const { return fichero_ && fichero_->isLocked(); }

namespace {

const QString kPrefijoTabla = QStringLiteral("WVEKLUMAR_ARTIC");

// A suffix the program makes: digits only (a time stamp and two random ones).
bool SufijoPropio(const QString& sufijo) {
    if (sufijo.isEmpty()) return false;
    for (const QChar c : sufijo)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// Any file of the data folder, to find the folder as the path helper does.
QString RutaBloqueoTrabajoBase(const QString& carpetaDatos) {
    return texto::Ruta(carpetaDatos, QStringLiteral("\\x.lock"));
}

}  // namespace

BloqueoTablaTrabajo::BloqueoTablaTrabajo() = default;
BloqueoTablaTrabajo::~BloqueoTablaTrabajo() = default;

QString BloqueoTablaTrabajo::RutaBloqueo(const QString& carpetaDatos, const QString& codigoEmpresa,
                                         const QString& sufijo) {
    return texto::Ruta(carpetaDatos, QStringLiteral("\\BD") + codigoEmpresa + u'_' + kPrefijoTabla +
                                         sufijo + QStringLiteral(".lock"));
}

bool BloqueoTablaTrabajo::Toma(const QString& carpetaDatos, const QString& codigoEmpresa,
                               const QString& sufijo) {
    Suelta();
    auto fichero = std::make_unique<QLockFile>(RutaBloqueo(carpetaDatos, codigoEmpresa, sufijo));
    fichero->setStaleLockTime(0);
    if (!fichero->tryLock(0)) return false;
    fichero_ = std::move(fichero);
    return true;
}

void BloqueoTablaTrabajo::Suelta() {
    if (fichero_) fichero_->unlock();
    fichero_.reset();
}

QStringList BorraTablasTrabajoHuerfanas(const QString& carpetaDatos, const QString& codigoEmpresa,
                                        const db::ConnectionPtr& conexion) {
    QStringList borradas;
    if (!conexion) return borradas;
    for (const db::SchemaTable& t : conexion->OpenSchemaTables()) {
        if (t.type.toUpper() != QLatin1String("TABLE")) continue;
        if (!t.name.startsWith(kPrefijoTabla, Qt::CaseInsensitive)) continue;
        const QString sufijo = t.name.mid(kPrefijoTabla.size());
        if (!SufijoPropio(sufijo)) continue;
        // Taking the lock proves its instance gone: a live one holds it.
        BloqueoTablaTrabajo muerta;
        if (!muerta.Toma(carpetaDatos, codigoEmpresa, sufijo)) continue;
        try {
            conexion->Execute(QStringLiteral("DROP TABLE ") + t.name);
            borradas << t.name;
        } catch (const db::DbException&) {
        }
    }
    // Locks of dead instances whose table went already (a program ended by
    // a fatal error drops its table but cannot release its lock): taking one
    // and letting it go removes the file.
    const QString patron = QStringLiteral("BD") + codigoEmpresa + u'_' + kPrefijoTabla;
    const QDir carpeta(QFileInfo(RutaBloqueoTrabajoBase(carpetaDatos)).path());
    for (const QString& nombre :
         carpeta.entryList({patron + QStringLiteral("*.lock")}, QDir::Files)) {
        const QString sufijo = nombre.mid(patron.size()).chopped(5);
        if (!SufijoPropio(sufijo)) continue;
        BloqueoTablaTrabajo muerta;
        muerta.Toma(carpetaDatos, codigoEmpresa, sufijo);
    }
    return borradas;
}
