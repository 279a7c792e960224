#pragma once
// One run per company at a time. Two synchronisations of the same company
// overlapping on the shop undo each other's work (one empties the attribute
// groups while the other fills them), so a run holds a lock file in the data
// folder for as long as it lives: "BD<code>.lock", holding the process id and
// host that own it. The lock of a process that died is taken over.

#include <QString>
#include <memory>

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

    static QString RutaBloqueo(const QString& carpetaDatos, const QString& codigoEmpresa);

  private:
    std::unique_ptr<QLockFile> fichero_;
    QString motivo_;
};
