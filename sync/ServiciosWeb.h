#pragma once
// What the synchronisation window lends every step of a dump: the run log, the
// FTP wrappers and the remote execution of statement batches. It needs no
// window, so a test can run a step with a plain ServiciosWeb.

#include <QString>
#include <functional>
#include <memory>

class QListWidget;
class cFTP;

// How a remote execution ended: a batch that was never run differs from one
// that ran with errors.
enum class ResultadoRemoto { Ejecutado, ConErrores, NoEjecutado };

class ServiciosWeb {
  public:
    ServiciosWeb();
    ~ServiciosWeb();

    // Paths the window sets at load; tests point them at a temporary folder.
    QString RutaLog;         // ...\HISTORICOWEB\yyyymmddVUELCOPRESTASHOP.TXT
    QString RutaSentencias;  // sentencias.sql in the current directory
    QString RutaImgBorra;    // imgborra.txt in the current directory

    QListWidget* LstEstado = nullptr;  // the status list, when there is a window
    std::unique_ptr<cFTP> mFTP;        // active mode, binary

    // Seams: the page fetch and the pause before each remote execution.
    std::function<QString(const QString&)> LeePagina;
    int SegundosEspera = 2;

    void RegistraLog(const QString& texto);
    static void RegistraLog(const QString& FicheroLog, QListWidget* LstEstado,
                            const QString& CadProceso);

    void AbrirFTP();
    bool SubirFicheroWeb(const QString& RutaFLocal, const QString& NombreFDestino,
                         const QString& CarpetaDestino);
    void BorrarFicheroWeb(const QString& Fichero);
    ResultadoRemoto EjecutaPHP(const QString& FicheroSentencias, const QString& Proceso);
    void BorraCachePrestashop();
    bool SubirFicherosScripts();

    // One GET through LeePagina; false when no answer came or the status was
    // an HTTP error (a replaced LeePagina cannot tell, and counts as answered).
    bool PidePagina(const QString& url, QString& respuesta, QString& error);
};

QString UrlAmigable(const QString& Url);
QString CadenaDirImage(const QString& Cadena);
