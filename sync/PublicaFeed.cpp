// Publishing the feed, in this order: generate the Windows-1252 file; connect
// to the FTP server (the local file stays as generated when that fails, so
// the operator can try again); enter the remote folder; re-encode the file to
// UTF-8 with a BOM; upload it under a temporary name; rename it over the
// published feed.

#include "sync/PublicaFeed.h"

#include <QFile>

#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"
#include "sync/GeneraXML.h"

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
    // Some servers refuse to rename over an existing file.
    ftp.DeleteFTPFile(kNombreFeedRemoto);
    if (ftp.RenameFTPFile(kNombreFeedTemporal, kNombreFeedRemoto)) return true;
    error = QStringLiteral("no se pudo renombrar %1 a %2: %3")
                .arg(kNombreFeedTemporal, kNombreFeedRemoto, ftp.GetLastErrorMessage());
    ftp.DeleteFTPFile(kNombreFeedTemporal);
    return false;
}

EjecucionFeed GeneraYSubeFeed(const QString& RutaFeed, const QString& CarpetaFtp,
                              const ConfigFeed& config, cFTP& ftp,
                              const std::function<void(int)>& progreso) {
    EjecucionFeed e;
    const ResultadoGeneracion g = GeneraXML(RutaFeed, config, progreso);
    if (!g.Correcto) {
        e.Detalle = g.Error;
        return e;
    }
    // A second Generate after a failed one starts from a fresh connection.
    ftp.CloseConnection();
    if (!ftp.OpenConnection(gServidorFtp, static_cast<qint32>(ValorNumerico(gPuertoFtp)),
                            gUsuarioFtp, gClaveFtp)) {
        e.Resultado = ResultadoFeed::SinConexion;
        e.Detalle = ftp.GetLastErrorMessage();
        return e;
    }
    ftp.SetFTPDirectory(CarpetaFtp);
    e.Resultado = ResultadoFeed::NoSubido;
    if (!RecodificaFeed(RutaFeed, e.Detalle) || !SubeFeed(ftp, RutaFeed, e.Detalle)) return e;
    e.Resultado = ResultadoFeed::Subido;
    return e;
}

AvisoFeed MensajeFeed(const EjecucionFeed& e, const QString& CarpetaFtp) {
    switch (e.Resultado) {
        case ResultadoFeed::Subido:
            return {QStringLiteral("Fichero subido corréctamente a ") + gSitioWeb, false};
        case ResultadoFeed::SinConexion:
            return {QStringLiteral("No se ha podido conectar con el servidor ftp ") + gServidorFtp,
                    false};
        case ResultadoFeed::NoSubido:
            return {QStringLiteral("Ocurrió un ERROR al subir el fichero VekLumar.xml a ") +
                        gServidorFtp + CarpetaFtp,
                    true};
        case ResultadoFeed::NoGenerado:
            break;
    }
    return {QStringLiteral("No se ha generado el fichero XML: ") + e.Detalle, true};
}
