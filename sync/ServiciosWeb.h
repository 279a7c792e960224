#pragma once
// The real remote side of a dump: FTP through cFTP (active mode, binary) and
// the shop's scripts requested over HTTP. Its failures go to the run log it is
// given. Also the remote procedures built on any ServicioRemoto: the execution
// of a statements batch through ejecuta.php, the upload of the shop-side
// scripts and the cache clean-up.

#include <QString>
#include <QStringList>
#include <memory>

#include "sync/ServicioRemoto.h"

struct FalloEscritura;

class cFTP;
class RegistroVolcado;

// What travels to the shop: the scripts, and work files (statements, lists)
// of the run. The run's token is a random 128-bit value no stranger can guess;
// every request of the run carries it. Files on the shop are named by its
// SHA-256 hash only ("vkmarca_<hash>.txt", "sentencias_<hash>.sql"), so a
// listing of the shop folder gives nothing a request could use. The marker
// tells the scripts that the run is going on (each request renews its date)
// and which company it is of; it goes when the run closes its FTP session. A
// killed run's marker and work files are removed by the first request of the
// next run of the same company, and any marker no request renewed for a day
// by any run. No password travels: the shop's scripts use the shop's own
// database settings.
//
// Files for the shop folder go up under a temporary name (NombreSubiendo)
// and are renamed into place; a file in use is never deleted before its
// replacement is there (see SubePorNombreTemporal).
//
// A run stops sending (its later batches are not executed, nothing more is
// uploaded or deleted) once the shop folder cannot be entered, the FTP server
// stays silent past its limit (limites::SegundosSilencioFtp) at any command,
// or a request to one of the shop's scripts got no answer within the request
// limit (limites::SegundosPeticion): later batches build on earlier ones,
// and a silent server would cost the limit again for each. Other addresses
// (the search index) never stop a run.
class ServiciosWeb : public ServicioRemoto {
  public:
    explicit ServiciosWeb(RegistroVolcado& registro);
    ~ServiciosWeb() override;

    std::unique_ptr<cFTP> mFTP;  // active mode, binary
    // The pause before each remote execution.
    int SegundosEspera = 2;

    void AbrirFTP() override;
    void CierraFTP() override;
    bool SubirFicheroWeb(const QString& RutaFLocal, const QString& NombreFDestino,
                         const QString& CarpetaDestino) override;
    void BorrarFicheroWeb(const QString& Fichero) override;
    RespuestaWeb PidePagina(const QString& url) override;
    int EmpiezaPagina(const QString& url) override;
    std::vector<PeticionesWeb::Terminada> PaginasTerminadas(int esperaMs) override;
    ResultadoRemoto EjecutaPHP(const QString& FicheroSentencias, const QString& Proceso) override;
    bool AnunciaEjecucion() override;

    const QString& Token() const { return token_; }
    QString Detenida() const override { return detenida_; }
    void DetieneEnvios(const QString& motivo) override { Detiene(motivo, true); }
    QString RechazoSubida() const override { return rechazoSubida_; }

  private:
    // One upload; a silent server stops the run.
    bool Sube(const QString& local, const QString& remoto);
    // Into the shop folder: under NombreSubiendo, then renamed into place;
    // on a server that refuses to rename onto an existing name, the file in
    // place moved aside first (NombreApartado) and removed once the new one
    // is in place; on one that renames nothing, stored under its own name
    // (said once in the log, with the server's reply).
    bool SubePorNombreTemporal(const QString& local, const QString& remoto);
    // One rename; a silent server stops the run.
    bool Renombra(const QString& de, const QString& a);
    // The stop line: a status line when `causaAnotada` (a failure line
    // named the cause just before), else the run's failure line.
    void Detiene(const QString& motivo, bool causaAnotada = false);
    // The FTP server stayed silent past its limit: logged, naming the
    // server, and the run stops.
    void FtpCallado();
    void RetiraMarca();

    RegistroVolcado& registro_;
    QString token_;
    bool marcaSubida_ = false;
    QString detenida_;
    bool sinRenombrar_ = false;  // the server renames nothing: files go under their own name
    QString rechazoSubida_;      // the server's reply to the last upload it refused
    std::unique_ptr<PeticionesWeb> paginas_;
    std::vector<PeticionesWeb::Terminada> rechazadas_;  // asked for after the run stopped
    int ultimaRechazada_ = 0;                           // numbered -1, -2, ...
    bool enLote_ = false;                               // a batch is being sent
    QString detencionPendiente_;  // why the run stops once the batch has said its own
};

// The stop reason of a run whose work file or log lost a line (core/
// Ficheros.h): what is sent from then on may be half of what the run meant.
QString MotivoFalloEscritura(const FalloEscritura& f);

// The hash that names the files of the run of `token` on the shop: SHA-256
// of the token, 64 hexadecimal digits.
QString HuellaToken(const QString& token);

// Who a marker belongs to: a hash of the company database's absolute path
// (empty when there is none), the same for every run of that company.
QString TitularEmpresa(const QString& rutaBD);

// The name a work file has on the shop during the run of `token`
// ("imgborra.txt" -> "imgborra_<hash of token>.txt", the part "imgart_3.txt"
// of a picture list -> "imgart_<hash of token>_3.txt"); any other name is
// unchanged.
QString NombreTrabajoRemoto(const QString& nombre, const QString& token);

// The name a file has on its way into the shop folder: `nombre`, a dot, 16
// random hexadecimal digits and ".subiendo". Scripts, work files and the
// run's marker are uploaded under it and renamed into place once whole, so
// the shop never holds half a file under a name in use, and a failed upload
// leaves the former file as it was (on a server that renames nothing they
// are stored under their own names instead). No shop script takes such a name for a
// work file (their names end in ".sql" or ".txt"), and the web server does
// not run it as a script.
QString NombreSubiendo(const QString& nombre);

// The name a file in use of the shop folder takes for the moment its
// replacement is renamed into place, on a server that refuses to rename onto
// an existing name: `nombre`, a dot, 16 random hexadecimal digits and
// ".anterior". Neither run as a script nor taken as a work file.
QString NombreApartado(const QString& nombre);

// The address with the run's token added, when it requests one of the shop
// scripts at gSitioWeb; any other address is unchanged.
QString UrlConToken(const QString& url, const QString& token);

// Statements of a statements file, counted as the shop's ejecuta.php counts
// them: each ends with "||" at the end of a line, outside quoted text and
// comments. -1 when the file is cut short (text after the last terminator,
// an open quote) and so would run nothing.
int CuentaSentencias(const QByteArray& fichero);

// The line that ends an article's statements in a batch file. ejecuta.php
// applies the statements between two of them in one transaction, so the shop
// holds an article whole or not at all, whenever the request ends. It is a
// comment: never run, and no count of statements includes it.
QByteArray LineaFinArticulo();

// One batch through the shop's ejecuta.php: the statements file is uploaded
// to the shop folder, the script is requested and its reply read; the file is
// deleted from the server afterwards. The batch counts as run only when the
// reply ends with the script's completion line for as many statements as the
// file holds; anything else (no answer, a maintenance page, a partial count)
// is NoEjecutado. One the shop refused statements of is ConErrores.
ResultadoRemoto EjecutaSentenciasRemotas(ServicioRemoto& remoto, RegistroVolcado& registro,
                                         const QString& FicheroSentencias, const QString& Proceso);

// Uploads the six shop-side scripts of PHPSHOP in order, then announces the
// run; the first failure is logged with the FTP server's reply, if it gave
// one, and stops the run's sending (DetieneEnvios).
bool SubirFicherosScripts(ServicioRemoto& remoto, RegistroVolcado& registro);

// The shop-side scripts, in upload order, that the PHPSHOP folder of the
// working folder `carpeta` lacks (all six when it has no such folder).
QStringList ScriptsQueFaltan(const QString& carpeta);

// Requests borracache.php; a request without an answer is logged. A run
// that stopped sending requests nothing and logs nothing.
void BorraCachePrestashop(ServicioRemoto& remoto, RegistroVolcado& registro);

// An address for the log: the password of a protected site masked.
QString UrlParaLog(const QString& url);
