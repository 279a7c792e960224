// Publishing the feed, in this order: generate the Windows-1252 file into a
// file of the run's own; connect to the FTP server (the local file stays as
// generated when that fails, so the operator can look at it); enter the
// remote folder; re-encode the file to UTF-8 with a BOM; upload it under a
// temporary name; rename it over the published feed. The run's file then
// takes the place of the local feed.

#include "sync/PublicaFeed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/db/LimitesEspera.h"
#include "platform/text/Texto.h"
#include "sync/CarpetaTrabajo.h"
#include "sync/GeneraXML.h"
#include "sync/ServiciosWeb.h"

const QString kNombreFeedRemoto = QStringLiteral("VekLumar.xml");
const QString kNombreFeedTemporal = QStringLiteral("VekLumar.xml.subiendo");

bool UTF8(const QString& myFileIn, const QString& myFileOut, QString* error) {
    QFile entrada(myFileIn);
    if (!entrada.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no se puede leer %1: %2").arg(myFileIn, entrada.errorString());
        return false;
    }
    const QString texto = texto::DeCp1252(entrada.readAll());
    QFile salida(myFileOut);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        salida.write("\xEF\xBB\xBF", 3) != 3 || salida.write(texto.toUtf8()) < 0 ||
        !salida.flush()) {
        if (error)
            *error =
                QStringLiteral("no se puede escribir %1: %2").arg(myFileOut, salida.errorString());
        salida.close();
        QFile::remove(myFileOut);
        return false;
    }
    return true;
}

bool RecodificaFeed(const QString& ruta, QString& error) {
    const QString intermedio = ruta + QLatin1Char('1');
    if (!UTF8(ruta, intermedio, &error)) return false;
    QFile::remove(ruta);
    if (!QFile::rename(intermedio, ruta)) {
        error = QStringLiteral("no se puede renombrar %1 a %2").arg(intermedio, ruta);
        QFile::remove(intermedio);
        return false;
    }
    return true;
}

bool SubeFeed(cFTP& ftp, const QString& rutaLocal, QString& error) {
    QString local = rutaLocal, temporal = kNombreFeedTemporal;
    if (!ftp.FTPUploadFile(local, temporal)) {
        error =
            QStringLiteral("la subida de %1 falló: %2").arg(temporal, ftp.GetLastErrorMessage());
        ftp.DeleteFTPFile(kNombreFeedTemporal);
        return false;
    }
    if (ftp.RenameFTPFile(kNombreFeedTemporal, kNombreFeedRemoto)) return true;
    const QString negativa = ftp.GetLastErrorMessage();
    // Some servers refuse to rename over an existing file: the feed in use
    // goes aside and comes back if the new one still cannot take its name.
    const QString apartado = NombreApartado(kNombreFeedRemoto);
    bool apartadoQueda = false;
    if (ftp.RenameFTPFile(kNombreFeedRemoto, apartado)) {
        if (ftp.RenameFTPFile(kNombreFeedTemporal, kNombreFeedRemoto)) {
            ftp.DeleteFTPFile(apartado);
            return true;
        }
        apartadoQueda = !ftp.RenameFTPFile(apartado, kNombreFeedRemoto);
    }
    // An account that renames nothing: the feed is stored under its name.
    ftp.DeleteFTPFile(kNombreFeedTemporal);
    local = rutaLocal;
    QString remoto = kNombreFeedRemoto;
    if (ftp.FTPUploadFile(local, remoto)) {
        if (apartadoQueda) ftp.DeleteFTPFile(apartado);
        return true;
    }
    error = QStringLiteral("no se pudo renombrar %1 a %2 (%3) ni subirlo con su nombre: %4")
                .arg(kNombreFeedTemporal, kNombreFeedRemoto, negativa, ftp.GetLastErrorMessage());
    if (apartadoQueda) ftp.RenameFTPFile(apartado, kNombreFeedRemoto);
    return false;
}

namespace {

// The run's file in place of the local feed.
void Coloca(const QString& propio, const QString& ruta) {
    if (!QFile::exists(propio)) return;
    QFile::remove(ruta);
    if (!QFile::rename(propio, ruta)) QFile::remove(propio);
}

}  // namespace

EjecucionFeed GeneraYSubeFeed(const QString& RutaFeed, const QString& CarpetaFtp,
                              const ConfigFeed& config, const QString& CodigoEmpresa, cFTP& ftp,
                              const std::function<void(int)>& progreso) {
    EjecucionFeed e;
    // The feed is written in a folder of the run's own beside the local
    // feed (the same disk, for the final rename). Making it removes the
    // folders of runs killed on the way, which their lock proves to be the
    // program's; every other file there is somebody's and stays.
    const QString carpetaFeed = QFileInfo(RutaFeed).absolutePath();
    const CarpetaTrabajo trabajo(carpetaFeed, CodigoEmpresa);
    if (!trabajo.Valida()) {
        e.Detalle = QStringLiteral("no se puede crear una carpeta de trabajo en %1: %2")
                        .arg(carpetaFeed, trabajo.Error());
        return e;
    }
    const QString propio = QDir(trabajo.Ruta()).filePath(QFileInfo(RutaFeed).fileName());
    const ResultadoGeneracion g = GeneraXML(propio, config, progreso);
    e.Avisos = limites::Avisos() + g.Avisos;
    if (!g.Correcto) {
        QFile::remove(propio);
        e.Resultado = g.ErrorConfig  ? ResultadoFeed::ConfigErronea
                      : g.ErrorFotos ? ResultadoFeed::FotosIlegibles
                      : g.ErpVacio   ? ResultadoFeed::ErpVacio
                                     : ResultadoFeed::NoGenerado;
        e.Detalle = g.Error;
        return e;
    }
    struct Final {
        const QString &propio, &ruta;
        ~Final() { Coloca(propio, ruta); }
    } final{propio, RutaFeed};
    // A second Generate after a failed one starts from a fresh connection.
    ftp.CloseConnection();
    if (!ftp.OpenConnection(gServidorFtp, static_cast<qint32>(ValorNumerico(gPuertoFtp)),
                            gUsuarioFtp, gClaveFtp)) {
        e.Resultado = ResultadoFeed::SinConexion;
        e.Detalle = ftp.GetLastErrorMessage();
        return e;
    }
    e.Resultado = ResultadoFeed::NoSubido;
    if (!CarpetaFtp.isEmpty() && !ftp.SetFTPDirectory(CarpetaFtp)) {
        e.Detalle = QStringLiteral("no se puede entrar en la carpeta remota %1: %2")
                        .arg(CarpetaFtp, ftp.GetLastErrorMessage());
        return e;
    }
    if (!RecodificaFeed(propio, e.Detalle) || !SubeFeed(ftp, propio, e.Detalle)) return e;
    e.Resultado = g.Omitidos > 0 ? ResultadoFeed::SubidoConErrores : ResultadoFeed::Subido;
    return e;
}

AvisoFeed MensajeFeed(const EjecucionFeed& e, const QString& CarpetaFtp) {
    switch (e.Resultado) {
        case ResultadoFeed::Subido:
            return {QStringLiteral("Fichero subido corréctamente a ") + gSitioWeb, false};
        case ResultadoFeed::SubidoConErrores:
            return {QStringLiteral("Fichero subido corréctamente a ") + gSitioWeb +
                        QStringLiteral(
                            "\nAlgunos artículos no se han incluido: vea las líneas ERROR del "
                            "registro"),
                    true};
        case ResultadoFeed::SinConexion:
            return {QStringLiteral("No se ha podido conectar con el servidor ftp ") + gServidorFtp,
                    false};
        case ResultadoFeed::NoSubido:
            return {QStringLiteral("Ocurrió un ERROR al subir el fichero VekLumar.xml a ") +
                        gServidorFtp + CarpetaFtp,
                    true};
        case ResultadoFeed::NoGenerado:
        case ResultadoFeed::ConfigErronea:
        case ResultadoFeed::FotosIlegibles:
        case ResultadoFeed::ErpVacio:
            break;
    }
    return {QStringLiteral("No se ha generado el fichero XML: ") + e.Detalle, true};
}
