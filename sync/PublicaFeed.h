#pragma once
// The feed's Generate command without its window: generation, FTP connection,
// re-encoding to UTF-8 and the upload. The marketplace must never see a
// missing or partial feed, so the file goes up under a temporary name and is
// renamed over "VekLumar.xml" only once it is complete; a failure on the way
// leaves the previous feed as it was. Nothing here shows a box: the caller
// gets the outcome and the texts to show.

#include <QString>
#include <QStringList>
#include <functional>

#include "sync/ConfigFeed.h"

class cFTP;

// The feed's name on the server, and the name it is uploaded under first.
extern const QString kNombreFeedRemoto;
extern const QString kNombreFeedTemporal;

// Rewrites the Windows-1252 text of `myFileIn` as UTF-8 with a byte-order
// mark into `myFileOut` (replacing it); line ends are kept. False, with
// `error` saying why, when the input cannot be read or the output written.
bool UTF8(const QString& myFileIn, const QString& myFileOut, QString* error = nullptr);

// The feed file re-encoded in place through `ruta` + "1", which is never
// left behind.
bool RecodificaFeed(const QString& ruta, QString& error);

// Uploads `rutaLocal` into the client's current remote folder as the
// temporary name and renames it over "VekLumar.xml". On a server that will
// not rename over an existing file, the feed in use is moved aside, the new
// one renamed into place and only then the old one deleted (it comes back if
// the new one still cannot take its name); an account that renames nothing
// gets the feed stored under its name. The feed in use is never deleted
// before its replacement is there. A failed upload removes the temporary
// file.
bool SubeFeed(cFTP& ftp, const QString& rutaLocal, QString& error);

enum class ResultadoFeed {
    Subido,            // the new feed is on the server
    SubidoConErrores,  // ... without the articles its "ERROR: " lines name
    FotosIlegibles,    // a photo folder could not be read; the server keeps the previous feed
    ErpVacio,          // the ERP publishes no article; the previous feed stays, here and there
    NoGenerado,        // the local file could not be written
    ConfigErronea,     // the settings file is wrong (no company, a column the ERP lacks)
    SinConexion,       // the FTP server could not be reached or refused the account
    NoSubido,          // re-encoding or upload failed; the server keeps the previous feed
};

struct EjecucionFeed {
    ResultadoFeed Resultado = ResultadoFeed::NoGenerado;
    QString Detalle;     // what went wrong, for standard error (never a secret)
    QStringList Avisos;  // "AVISO: " and "ERROR: " lines of the generation, for the run log
};

// The whole command with the company's FTP parameters (gServidorFtp ...).
// `CarpetaFtp` is the remote folder; one that cannot be entered stops the
// upload (NoSubido), so a feed never lands in the account's start folder.
// The feed is generated in a folder of this run's own (CarpetaTrabajo, named
// after `CodigoEmpresa`) beside `RutaFeed`, and takes the place of
// `RutaFeed` only once the run is over: runs at once, of one company or of
// several, never write into one file, and a run that fails before writing
// leaves `RutaFeed` as it was. The run folders of killed runs beside
// `RutaFeed` go when the run starts; no other file there is touched.
EjecucionFeed GeneraYSubeFeed(const QString& RutaFeed, const QString& CarpetaFtp,
                              const ConfigFeed& config, const QString& CodigoEmpresa, cFTP& ftp,
                              const std::function<void(int)>& progreso = {});

// The box that reports an outcome: its text and whether it is a warning
// (exclamation icon) rather than information.
struct AvisoFeed {
    QString Texto;
    bool Advertencia = false;
};
AvisoFeed MensajeFeed(const EjecucionFeed& e, const QString& CarpetaFtp);
