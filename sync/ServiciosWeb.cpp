#include "sync/ServiciosWeb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTime>
#include <QUrl>
#include <cstdio>

#include "core/DescargaFicheroWeb.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"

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

// A shop address may carry the user and password of a protected site; the
// log names the address without the password.
QString UrlParaLog(const QString& url) {
    QUrl u(url);
    if (!u.isValid() || u.password().isEmpty()) return url;
    u.setPassword(QStringLiteral("********"));
    return u.toString();
}

QString RutaPhpShop(const QString& nombre) {
    return texto::Ruta(QDir::currentPath(), QStringLiteral("\\PHPSHOP\\") + nombre);
}

}  // namespace

ServiciosWeb::ServiciosWeb()
    : mFTP(std::make_unique<cFTP>()),
      LeePagina(&LeePaginaWeb),
      SegundosEspera(gSegundosEsperaRemota) {
    mFTP->SetModeActive();
    mFTP->SetTransferBinary();
}

ServiciosWeb::~ServiciosWeb() = default;

void ServiciosWeb::RegistraLog(const QString& texto) { RegistraLog(RutaLog, LstEstado, texto); }

void ServiciosWeb::RegistraLog(const QString& FicheroLog, QListWidget* LstEstado,
                               const QString& CadProceso) {
    const QString linea =
        QStringLiteral("[") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
        QStringLiteral("] ") + CadProceso;
    if (!FicheroLog.isEmpty()) EscribeFichero(FicheroLog, QStringLiteral("TC"), linea);
    if (LstEstado) {
        LstEstado->addItem(linea);
        LstEstado->setCurrentRow(LstEstado->count() - 1);
        LstEstado->scrollToBottom();
        LstEstado->setCurrentRow(-1);
        LstEstado->clearSelection();
    }
}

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
            std::fprintf(stderr, "FTP: %s\n", qUtf8Printable(mFTP->GetLastErrorMessage()));
    } else {
        std::fprintf(stderr, "FTP: the port \"%s\" is not a port number\n",
                     qUtf8Printable(puertoTexto));
    }
    if (!conectado)
        RegistraLog(QStringLiteral("No se ha podido conectar con el servidor ftp ") + gServidorFtp);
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
                std::fprintf(stderr, "FTP: %s\n", qUtf8Printable(mFTP->GetLastErrorMessage()));
        }
    } catch (...) {
        subido = false;
    }
    if (!subido) RegistraLog(QStringLiteral("Error subiendo fichero ") + RutaFLocal);
    return subido;
}

void ServiciosWeb::BorrarFicheroWeb(const QString& Fichero) {
    // Callers delete before uploading again: a missing file is the usual case.
    if (mFTP) mFTP->DeleteFTPFile(Fichero);
}

bool ServiciosWeb::PidePagina(const QString& url, QString& respuesta, QString& error) {
    const auto* defecto = LeePagina.target<QString (*)(const QString&)>();
    if (LeePagina && !(defecto && *defecto == &LeePaginaWeb)) {
        // A replacement fetch (tests, other transports) cannot tell failures.
        respuesta = LeePagina(url);
        return true;
    }
    const RespuestaWeb r = PideLeePaginaWeb(url);
    respuesta = r.Texto;
    error = r.Error;
    return r.Correcta;
}

ResultadoRemoto ServiciosWeb::EjecutaPHP(const QString& FicheroSentencias, const QString& Proceso) {
    if (SegundosEspera > 0) Espera(SegundosEspera);
    const QFileInfo sentencias(FicheroSentencias);
    RegistraLog(QStringLiteral("SUBIENDO FICHERO ") +
                (sentencias.exists() ? sentencias.fileName() : QString()));

    // The credentials live on this disk only while their upload is tried.
    const QString credenciales = RutaPhpShop(kCredenciales);
    QFile::remove(credenciales);
    EscribeFichero(credenciales, QStringLiteral("TC"), gNombreBD);
    EscribeFichero(credenciales, QStringLiteral("TC"), gUsuarioBD);
    EscribeFichero(credenciales, QStringLiteral("TC"), gClaveBD);
    BorrarFicheroWeb(gCarpetaTienda + kCredenciales);
    const bool credencialesSubidas = SubirFicheroWeb(credenciales, kCredenciales, gCarpetaTienda);
    QFile::remove(credenciales);
    if (!credencialesSubidas) {
        RegistraLog(QStringLiteral("ERROR SUBIENDO FICHERO bdlumar.ccc"));
        // A broken transfer may have left part of the file on the server.
        BorrarFicheroWeb(gCarpetaTienda + kCredenciales);
        return ResultadoRemoto::NoEjecutado;
    }

    RegistraLog(Proceso);
    BorrarFicheroWeb(gCarpetaTienda + kSentencias);
    const bool sentenciasSubidas = SubirFicheroWeb(FicheroSentencias, kSentencias, gCarpetaTienda);
    if (!sentenciasSubidas) RegistraLog(QStringLiteral("ERROR SUBIENDO FICHERO sentencias.sql"));

    // The request is made even without statements: the script removes the
    // credentials it was sent.
    const QString url = gSitioWeb + QStringLiteral("ejecuta.php");
    QString respuesta, error;
    const bool contesto = PidePagina(url, respuesta, error);
    ResultadoRemoto resultado =
        sentenciasSubidas ? ResultadoRemoto::Ejecutado : ResultadoRemoto::NoEjecutado;
    if (!contesto) {
        RegistraLog(
            QStringLiteral("ERROR EJECUTANDO SENTENCIAS: sin respuesta de ") + UrlParaLog(url) +
            (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QStringLiteral(")")) +
            QStringLiteral(". Lote no ejecutado"));
        resultado = ResultadoRemoto::NoEjecutado;
    }
    if (respuesta.contains(QStringLiteral("No se puede conectar con Mysql"))) {
        RegistraLog(QStringLiteral("ERROR AL CONECTAR A LA BASE DE DATOS"));
        resultado = ResultadoRemoto::NoEjecutado;
    }
    if (respuesta.contains(QStringLiteral("Error al ejecutar consulta:"))) {
        RegistraLog(QStringLiteral("ERRORES EJECUTANDO SENTENCIAS"));
        RegistraLog(SangraRespuesta(SinSecretos(respuesta)));
        if (resultado == ResultadoRemoto::Ejecutado) resultado = ResultadoRemoto::ConErrores;
    }

    BorrarFicheroWeb(gCarpetaTienda + kCredenciales);
    BorrarFicheroWeb(gCarpetaTienda + kSentencias);
    return resultado;
}

void ServiciosWeb::BorraCachePrestashop() {
    RegistraLog(QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP"));
    QString respuesta, error;
    const QString url = gSitioWeb + QStringLiteral("borracache.php");
    if (!PidePagina(url, respuesta, error))
        RegistraLog(
            QStringLiteral("ERROR BORRANDO CACHÉ DE PRESTASHOP: sin respuesta de ") +
            UrlParaLog(url) +
            (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QStringLiteral(")")));
}

bool ServiciosWeb::SubirFicherosScripts() {
    static const QStringList scripts = {
        QStringLiteral("ejecuta.php"),    QStringLiteral("dimensiona.php"),
        QStringLiteral("borraimg.php"),   QStringLiteral("creapath.php"),
        QStringLiteral("borracache.php"), QStringLiteral("borraimgobsoletas.php")};
    for (const QString& nombre : scripts) {
        BorrarFicheroWeb(gCarpetaTienda + nombre);
        if (!SubirFicheroWeb(RutaPhpShop(nombre), nombre, gCarpetaTienda)) {
            RegistraLog(QStringLiteral("ERROR SUBIENDO FICHERO ") + nombre);
            return false;
        }
    }
    return true;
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
