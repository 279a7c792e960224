#pragma once
// One run per company at a time. Two synchronisations of the same company
// overlapping on the shop undo each other's work (one empties the attribute
// groups while the other fills them), so a run holds a lock file in the data
// folder for as long as it lives: "BD<code>.lock", holding the process id and
// host that own it. The lock of a process that died is taken over.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Database.h"

class QLockFile;

class BloqueoEmpresa {
  public:
    BloqueoEmpresa();
    ~BloqueoEmpresa();  // releases the lock

    // Takes the company's lock without waiting. False when another process
    // holds it or the file cannot be made; Motivo() then says why, naming the
    // company and the process that holds it.
    bool Toma(const QString& carpetaDatos, const QString& codigoEmpresa);
    void Suelta();
    bool Tomado() const;
    const QString& Motivo() const { return motivo_; }
    // After a failed Toma: true when another process holds the lock, false
    // when the lock file could not be made (Motivo() gives the system's
    // reason).
    bool Ocupada() const { return ocupada_; }

    static QString RutaBloqueo(const QString& carpetaDatos, const QString& codigoEmpresa);

  private:
    std::unique_ptr<QLockFile> fichero_;
    QString motivo_;
    bool ocupada_ = false;
};

// Each instance of the program has a work table in the company database
// ("WVEKLUMAR_ARTIC<suffix>"), made at start-up and dropped when it closes.
// For as long as it lives the instance holds a lock file beside the company
// database: "BD<code>_WVEKLUMAR_ARTIC<suffix>.lock", with its process id and
// host. A work table whose lock file is missing, or names a process of this
// host that is gone, belongs to an instance that died (killed, a power cut);
// one whose lock names a live process or another host is kept.
class BloqueoTablaTrabajo {
  public:
    BloqueoTablaTrabajo();
    ~BloqueoTablaTrabajo();  // releases the lock

    bool Toma(const QString& carpetaDatos, const QString& codigoEmpresa, const QString& sufijo);
    void Suelta();

    static QString RutaBloqueo(const QString& carpetaDatos, const QString& codigoEmpresa,
                               const QString& sufijo);

  private:
    std::unique_ptr<QLockFile> fichero_;
};

// Drops the work tables of the company database whose instance no longer
// runs, and their lock files; the names of the tables dropped. A table that
// cannot be dropped (another instance dropping it at the same moment) is
// left alone.
QStringList BorraTablasTrabajoHuerfanas(const QString& carpetaDatos, const QString& codigoEmpresa,
                                        const db::ConnectionPtr& conexion);
