#pragma once
// The real remote side of a dump: FTP through cFTP (active mode, binary) and
// the shop's scripts requested over HTTP. Its failures go to the run log it is
// given. Also the remote procedures built on any ServicioRemoto: the execution
// of a statements batch through ejecuta.php, the upload of the shop-side
// scripts and the cache clean-up.

#include <QString>
#include <memory>

#include "sync/ServicioRemoto.h"

class cFTP;
class RegistroVolcado;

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
    ResultadoRemoto EjecutaPHP(const QString& FicheroSentencias, const QString& Proceso) override;

  private:
    RegistroVolcado& registro_;
};

// One batch through the shop's ejecuta.php: the database credentials and the
// statements file are uploaded to the shop folder, the script is requested and
// its reply read; both files are deleted from the server afterwards. A batch
// whose statements did not arrive, or whose request got no answer, is
// NoEjecutado; one the shop refused statements of is ConErrores.
ResultadoRemoto EjecutaSentenciasRemotas(ServicioRemoto& remoto, RegistroVolcado& registro,
                                         const QString& FicheroSentencias, const QString& Proceso);

// Uploads the six shop-side scripts of PHPSHOP in order; the first failure
// stops the rest and is logged.
bool SubirFicherosScripts(ServicioRemoto& remoto, RegistroVolcado& registro);

// Requests borracache.php; a request without an answer is logged.
void BorraCachePrestashop(ServicioRemoto& remoto, RegistroVolcado& registro);

// An address for the log: the password of a protected site masked.
QString UrlParaLog(const QString& url);

QString UrlAmigable(const QString& Url);
QString CadenaDirImage(const QString& Cadena);
