#include "sync/ServiciosWeb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "core/DescargaFicheroWeb.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"
#include "sync/RegistroVolcado.h"

namespace {

const QString kCredenciales = QStringLiteral("bdlumar.ccc");
const QString kSentencias = QStringLiteral("sentencias.sql");
const QString kSangria = QStringLiteral("\r\n        ");

// The reply of the execution script as one log text: each of its lines on a
// line of its own, indented by eight blanks below the time stamp.
QString SangraRespuesta(QString respuesta) {
    respuesta.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    respuesta.replace('\r', '\n');
    respuesta.replace(QStringLiteral("\n"), kSangria);
    respuesta.replace(QStringLiteral("<br>"), kSangria);
    return kSangria + respuesta;
}

// What the shop's reply must never carry into the log or the status list.
QString SinSecretos(QString texto) {
    if (!gClaveBD.isEmpty()) texto.replace(gClaveBD, QStringLiteral("********"));
    return texto;
}

// " (error)" after a failure line, when the failure said why.
QString EntreParentesis(const QString& error) {
    return error.isEmpty() ? QString() : QStringLiteral(" (") + error + QStringLiteral(")");
}

QString RutaPhpShop(const QString& nombre) {
    return texto::Ruta(QDir::currentPath(), QStringLiteral("\\PHPSHOP\\") + nombre);
}

}  // namespace

ServiciosWeb::ServiciosWeb(RegistroVolcado& registro)
    : mFTP(std::make_unique<cFTP>()), SegundosEspera(gSegundosEsperaRemota), registro_(registro) {
    mFTP->SetModeActive();
    mFTP->SetTransferBinary();
}

ServiciosWeb::~ServiciosWeb() = default;

void ServiciosWeb::AbrirFTP() {
    if (!mFTP) {
        mFTP = std::make_unique<cFTP>();
        mFTP->SetModeActive();
        mFTP->SetTransferBinary();
    }
    mFTP->CloseConnection();
    const QString puertoTexto = gPuertoFtp.trimmed();
    bool numero = true;
    const qint64 puerto = puertoTexto.isEmpty() ? 0 : puertoTexto.toLongLong(&numero);
    bool conectado = false;
    if (numero && puerto >= 0 && puerto <= 65535) {
        conectado =
            mFTP->OpenConnection(gServidorFtp, static_cast<qint32>(puerto), gUsuarioFtp, gClaveFtp);
        if (!conectado)
            registro_.Registra(TipoLinea::Depuracion,
                               QStringLiteral("FTP: ") + mFTP->GetLastErrorMessage());
    } else {
        registro_.Registra(TipoLinea::Depuracion, QStringLiteral("FTP: the port \"") + puertoTexto +
                                                      QStringLiteral("\" is not a port number"));
    }
    if (!conectado)
        registro_.Registra(
            TipoLinea::Error,
            QStringLiteral("No se ha podido conectar con el servidor ftp ") + gServidorFtp);
}

void ServiciosWeb::CierraFTP() {
    if (mFTP) mFTP->CloseConnection();
}

bool ServiciosWeb::SubirFicheroWeb(const QString& RutaFLocal, const QString& NombreFDestino,
                                   const QString& CarpetaDestino) {
    bool subido = false;
    try {
        if (mFTP) {
            // When the folder cannot be entered the upload goes to the folder
            // in force and its own result decides.
            mFTP->SetFTPDirectory(CarpetaDestino);
            QString local = RutaFLocal, remoto = NombreFDestino;
            subido = mFTP->FTPUploadFile(local, remoto);
            if (!subido && !mFTP->GetLastErrorMessage().isEmpty())
                registro_.Registra(TipoLinea::Depuracion,
                                   QStringLiteral("FTP: ") + mFTP->GetLastErrorMessage());
        }
    } catch (...) {
        subido = false;
    }
    if (!subido)
        registro_.Registra(TipoLinea::Error,
                           QStringLiteral("Error subiendo fichero ") + RutaFLocal);
    return subido;
}

void ServiciosWeb::BorrarFicheroWeb(const QString& Fichero) {
    if (mFTP) mFTP->DeleteFTPFile(Fichero);
}

RespuestaWeb ServiciosWeb::PidePagina(const QString& url) { return PideLeePaginaWeb(url); }

ResultadoRemoto ServiciosWeb::EjecutaPHP(const QString& FicheroSentencias, const QString& Proceso) {
    if (SegundosEspera > 0) Espera(SegundosEspera);
    return EjecutaSentenciasRemotas(*this, registro_, FicheroSentencias, Proceso);
}

ResultadoRemoto EjecutaSentenciasRemotas(ServicioRemoto& remoto, RegistroVolcado& registro,
                                         const QString& FicheroSentencias, const QString& Proceso) {
    const QFileInfo sentencias(FicheroSentencias);
    registro.Registra(TipoLinea::Peticion,
                      QStringLiteral("SUBIENDO FICHERO ") +
                          (sentencias.exists() ? sentencias.fileName() : QString()));

    // The credentials live on this disk only while their upload is tried.
    const QString credenciales = RutaPhpShop(kCredenciales);
    QFile::remove(credenciales);
    EscribeFichero(credenciales, QStringLiteral("TC"), gNombreBD);
    EscribeFichero(credenciales, QStringLiteral("TC"), gUsuarioBD);
    EscribeFichero(credenciales, QStringLiteral("TC"), gClaveBD);
    remoto.BorrarFicheroWeb(gCarpetaTienda + kCredenciales);
    const bool credencialesSubidas =
        remoto.SubirFicheroWeb(credenciales, kCredenciales, gCarpetaTienda);
    QFile::remove(credenciales);
    if (!credencialesSubidas) {
        registro.Registra(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO bdlumar.ccc"));
        // A broken transfer may have left part of the file on the server.
        remoto.BorrarFicheroWeb(gCarpetaTienda + kCredenciales);
        return ResultadoRemoto::NoEjecutado;
    }

    registro.Registra(TipoLinea::Peticion, Proceso);
    remoto.BorrarFicheroWeb(gCarpetaTienda + kSentencias);
    const bool sentenciasSubidas =
        remoto.SubirFicheroWeb(FicheroSentencias, kSentencias, gCarpetaTienda);
    if (!sentenciasSubidas)
        registro.Registra(TipoLinea::Error,
                          QStringLiteral("ERROR SUBIENDO FICHERO sentencias.sql"));

    // The request is made even without statements: the script removes the
    // credentials it was sent.
    const QString url = gSitioWeb + QStringLiteral("ejecuta.php");
    const RespuestaWeb r = remoto.PidePagina(url);
    const QString& respuesta = r.Texto;
    ResultadoRemoto resultado =
        sentenciasSubidas ? ResultadoRemoto::Ejecutado : ResultadoRemoto::NoEjecutado;
    if (!r.Correcta) {
        registro.Registra(TipoLinea::Error,
                          QStringLiteral("ERROR EJECUTANDO SENTENCIAS: sin respuesta de ") +
                              UrlParaLog(url) + EntreParentesis(r.Error) +
                              QStringLiteral(". Lote no ejecutado"));
        resultado = ResultadoRemoto::NoEjecutado;
    }
    if (respuesta.contains(QStringLiteral("No se puede conectar con Mysql"))) {
        registro.Registra(TipoLinea::Error, QStringLiteral("ERROR AL CONECTAR A LA BASE DE DATOS"));
        resultado = ResultadoRemoto::NoEjecutado;
    }
    if (respuesta.contains(QStringLiteral("Error al ejecutar consulta:"))) {
        registro.Registra(TipoLinea::Error, QStringLiteral("ERRORES EJECUTANDO SENTENCIAS"));
        registro.Registra(TipoLinea::Respuesta, SangraRespuesta(SinSecretos(respuesta)));
        if (resultado == ResultadoRemoto::Ejecutado) resultado = ResultadoRemoto::ConErrores;
    }

    remoto.BorrarFicheroWeb(gCarpetaTienda + kCredenciales);
    remoto.BorrarFicheroWeb(gCarpetaTienda + kSentencias);
    return resultado;
}

void BorraCachePrestashop(ServicioRemoto& remoto, RegistroVolcado& registro) {
    registro.Registra(TipoLinea::Peticion, QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP"));
    const QString url = gSitioWeb + QStringLiteral("borracache.php");
    const RespuestaWeb r = remoto.PidePagina(url);
    if (!r.Correcta)
        registro.Registra(TipoLinea::Error,
                          QStringLiteral("ERROR BORRANDO CACHÉ DE PRESTASHOP: sin respuesta de ") +
                              UrlParaLog(url) + EntreParentesis(r.Error));
}

bool SubirFicherosScripts(ServicioRemoto& remoto, RegistroVolcado& registro) {
    static const QStringList scripts = {
        QStringLiteral("ejecuta.php"),    QStringLiteral("dimensiona.php"),
        QStringLiteral("borraimg.php"),   QStringLiteral("creapath.php"),
        QStringLiteral("borracache.php"), QStringLiteral("borraimgobsoletas.php")};
    for (const QString& nombre : scripts) {
        remoto.BorrarFicheroWeb(gCarpetaTienda + nombre);
        if (!remoto.SubirFicheroWeb(RutaPhpShop(nombre), nombre, gCarpetaTienda)) {
            registro.Registra(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO ") + nombre);
            return false;
        }
    }
    return true;
}

QString UrlParaLog(const QString& url) {
    QUrl u(url);
    if (!u.isValid() || u.password().isEmpty()) return url;
    u.setPassword(QStringLiteral("********"));
    return u.toString();
}

QString UrlAmigable(const QString& Url) {
    QString s = Url.toLower();
    static const std::pair<QChar, QChar> vocales[] = {{QChar(0xE1), 'a'}, {QChar(0xE9), 'e'},
                                                      {QChar(0xED), 'i'}, {QChar(0xF3), 'o'},
                                                      {QChar(0xFA), 'u'}, {QChar(0xE0), 'a'}};
    for (const auto& [acentuada, llana] : vocales) s.replace(acentuada, llana);
    static const QString separadores = QStringLiteral(" &\u00B4+*%.,;/()\"'");
    for (QChar c : separadores) s.replace(c, QChar('-'));
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-') r.append(c);
    }
    return r;
}

QString CadenaDirImage(const QString& Cadena) {
    QStringList digitos;
    for (QChar c : Cadena) digitos.append(QString(c));
    return digitos.join('/');
}
