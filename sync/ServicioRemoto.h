#pragma once
// The remote side of a dump, as every step sees it: upload a file by FTP,
// delete one, request a page of the shop's scripts and run a batch of
// statements on the shop. The real one (ServiciosWeb) works on cFTP and the
// page fetch; tests put in one that records, or one that runs the batch on the
// shop connection directly. Each caller is handed the one it must use; there
// is no process-wide hook.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/DescargaFicheroWeb.h"

class RegistroVolcado;

// How a remote execution ended: a batch that was never run differs from one
// that ran with errors.
enum class ResultadoRemoto { Ejecutado, ConErrores, NoEjecutado };

// Worse of two batch outcomes: NoEjecutado over ConErrores over Ejecutado.
ResultadoRemoto PeorResultado(ResultadoRemoto a, ResultadoRemoto b);

class ServicioRemoto {
  public:
    virtual ~ServicioRemoto() = default;

    // Makes sure an FTP session is open and in the account's folder,
    // connecting again when there is none (or it no longer answers); a
    // failure is logged, and the uploads that follow fail on their own.
    virtual void AbrirFTP() = 0;
    virtual void CierraFTP() = 0;
    // Uploads a local file as `NombreFDestino` into `CarpetaDestino` (the
    // folder in force when that one cannot be entered); false when it did
    // not arrive. A stopped run tries nothing (its stop said why): a caller
    // logs its own failure line only while Detenida() is empty.
    virtual bool SubirFicheroWeb(const QString& RutaFLocal, const QString& NombreFDestino,
                                 const QString& CarpetaDestino) = 0;
    // Callers delete before uploading again: a missing file is the usual case.
    virtual void BorrarFicheroWeb(const QString& Fichero) = 0;
    // One GET with its outcome: Correcta is false when no answer came or the
    // status was an HTTP error.
    virtual RespuestaWeb PidePagina(const QString& url) = 0;
    // Requests that run side by side: EmpiezaPagina starts a GET and returns
    // its number at once; PaginasTerminadas hands back the answers that came
    // since the last call, waiting up to `esperaMs` for one when none has.
    // This default runs each request to its end inside EmpiezaPagina (through
    // PidePagina), one after another.
    virtual int EmpiezaPagina(const QString& url);
    virtual std::vector<PeticionesWeb::Terminada> PaginasTerminadas(int esperaMs);
    // Runs the statements file on the shop (the caller deletes its file).
    virtual ResultadoRemoto EjecutaPHP(const QString& FicheroSentencias,
                                       const QString& Proceso) = 0;

    // Tells the shop that a run is going on, once its scripts are in place:
    // the scripts act only for requests of a run they were told about. False
    // when the shop could not be told (nothing of the run would be applied).
    virtual bool AnunciaEjecucion() { return true; }

    // Why the run stopped sending (a server that stopped answering, a work
    // file that could not be written); empty while it goes on.
    virtual QString Detenida() const { return QString(); }
    // Stops the run's sending for `motivo` (logged once): nothing more
    // reaches the shop or is tried. Only the first reason counts. The caller
    // has logged the cause as a failure: the stop line is its consequence,
    // not a failure of its own.
    virtual void DetieneEnvios(const QString& motivo) { (void)motivo; }
    // The server's own reply when the last upload failed because it refused
    // the file ("553 Could not create file."); empty otherwise.
    virtual QString RechazoSubida() const { return QString(); }

    // The page's text; empty when the request failed.
    QString LeePagina(const QString& url);

  private:
    int ultimaPagina_ = 0;
    std::vector<PeticionesWeb::Terminada> paginas_;
};

// What the window lends a dump: the run log and the remote side. The run's
// state (sync/EstadoVolcado.h) keeps them, with the work files it writes.
struct ServiciosFase {
    ServiciosFase(RegistroVolcado& registro, ServicioRemoto& remoto)
        : Registro(registro), Remoto(remoto) {}

    RegistroVolcado& Registro;
    ServicioRemoto& Remoto;
};

// The one progress callback of a run: a step's progress from 0 to 100, or
// nothing when it only lets the window breathe. The window moves its bar,
// repaints and runs its pending events; the engine never does that itself.
using AvanceFase = std::function<void(std::optional<double> porcentaje)>;
