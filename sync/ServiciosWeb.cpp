#include "sync/ServiciosWeb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <QUrlQuery>
#include <utility>

#include "core/DescargaFicheroWeb.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"
#include "sync/RegistroVolcado.h"

namespace {

const QString kSentencias = QStringLiteral("sentencias.sql");
const QStringList kScripts = {
    QStringLiteral("ejecuta.php"),    QStringLiteral("dimensiona.php"),
    QStringLiteral("borraimg.php"),   QStringLiteral("creapath.php"),
    QStringLiteral("borracache.php"), QStringLiteral("borraimgobsoletas.php")};
const QStringList kTrabajo = {kSentencias, QStringLiteral("creapath.txt"),
                              QStringLiteral("imgborra.txt"), QStringLiteral("imgart.txt"),
                              QStringLiteral("imgfam.txt")};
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

// The answer of a request to the shop's scripts once the run has stopped.
RespuestaWeb RespuestaDetenida(const QString& motivo) {
    RespuestaWeb r;
    r.Error = QStringLiteral("ejecución detenida: ") + motivo;
    return r;
}

// A script or work file of PHPSHOP in `carpeta` (the working folder).
QString RutaPhpShop(const QString& nombre, const QString& carpeta = QDir::currentPath()) {
    return texto::Ruta(carpeta, QStringLiteral("\\PHPSHOP\\") + nombre);
}

}  // namespace

QString MotivoFalloEscritura(const FalloEscritura& f) {
    return QStringLiteral("no se puede escribir el fichero ") + f.ruta + EntreParentesis(f.motivo);
}

namespace {

// 128 bits from the system's random source, as 32 hexadecimal digits.
QString NuevoToken() {
    QString t;
    for (int i = 0; i < 4; ++i)
        t += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16,
                                      QLatin1Char('0'));
    return t;
}

QString NombreMarca(const QString& token) {
    return QStringLiteral("vkmarca_") + HuellaToken(token) + QStringLiteral(".txt");
}

QString Sha256(const QByteArray& datos) {
    return QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex());
}

}  // namespace

QString HuellaToken(const QString& token) { return Sha256(token.toLatin1()); }

QString TitularEmpresa(const QString& rutaBD) {
    if (rutaBD.isEmpty()) return QString();
    return Sha256("veklumar:" + QFileInfo(rutaBD).absoluteFilePath().toUtf8());
}

QString NombreTrabajoRemoto(const QString& nombre, const QString& token) {
    const qsizetype barra = nombre.lastIndexOf('/');
    const QString carpeta = nombre.left(barra + 1), base = nombre.mid(barra + 1);
    // A picture list in parts: "imgart_3.txt" is part 3 of "imgart.txt".
    static const QRegularExpression parte(
        QStringLiteral("^(img(?:art|fam))_([1-9]\\d{0,5})\\.txt$"));
    if (const auto m = parte.match(base); m.hasMatch())
        return carpeta + m.captured(1) + '_' + HuellaToken(token) + '_' + m.captured(2) +
               QStringLiteral(".txt");
    if (!kTrabajo.contains(base)) return nombre;
    const qsizetype punto = base.lastIndexOf('.');
    return carpeta + base.left(punto) + '_' + HuellaToken(token) + base.mid(punto);
}

namespace {

// 64 random bits as 16 hexadecimal digits.
QString Azar16() {
    return QStringLiteral("%1%2")
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
        .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

}  // namespace

QString NombreSubiendo(const QString& nombre) {
    return nombre + QLatin1Char('.') + Azar16() + QStringLiteral(".subiendo");
}

QString NombreApartado(const QString& nombre) {
    return nombre + QLatin1Char('.') + Azar16() + QStringLiteral(".anterior");
}

QString UrlConToken(const QString& url, const QString& token) {
    if (gSitioWeb.isEmpty() || !url.startsWith(gSitioWeb)) return url;
    const QString resto = url.mid(gSitioWeb.size());
    const QString script = resto.section('?', 0, 0);
    if (!kScripts.contains(script)) return url;
    return url + (resto.contains('?') ? '&' : '?') + QStringLiteral("token=") + token;
}

namespace {

// "--" opens a comment only before a blank or a control character, or at the
// end, as the server reads it ("--x" is two minus signs).
bool ComentarioDeGuiones(const QByteArray& t, qsizetype i) {
    return t[i] == '-' && i + 1 < t.size() && t[i + 1] == '-' &&
           (i + 2 == t.size() || static_cast<uchar>(t[i + 2]) <= 0x20);
}

}  // namespace

int CuentaSentencias(const QByteArray& t) {
    int n = 0;
    bool pendiente = false;
    char comilla = 0;
    const qsizetype fin = t.size();
    for (qsizetype i = 0; i < fin; ++i) {
        const char c = t[i];
        if (comilla) {
            if (c == '\\' && comilla != '`')
                ++i;
            else if (c == comilla)
                comilla = 0;
        } else if (c == '\'' || c == '"' || c == '`') {
            comilla = c;
            pendiente = true;
        } else if (c == '#' || ComentarioDeGuiones(t, i)) {
            while (i + 1 < fin && t[i + 1] != '\r' && t[i + 1] != '\n') ++i;
        } else if (c == '/' && t.mid(i, 2) == "/*") {
            const qsizetype cierre = t.indexOf("*/", i + 2);
            if (cierre < 0) return -1;
            i = cierre + 1;
        } else if (c == '|' && t.mid(i, 2) == "||") {
            qsizetype j = i + 2;
            while (j < fin && (t[j] == ' ' || t[j] == '\t')) ++j;
            if (j == fin || t[j] == '\r' || t[j] == '\n') {
                n += pendiente ? 1 : 0;
                pendiente = false;
                i = j - 1;
            } else {
                pendiente = true;
            }
        } else if (!QChar::isSpace(static_cast<uchar>(c))) {
            pendiente = true;
        }
    }
    return comilla || pendiente ? -1 : n;
}

QByteArray LineaFinArticulo() { return QByteArrayLiteral("-- vk:fin-articulo\r\n"); }

namespace {

// How one attempt at a batch went, beyond its outcome.
struct Lote {
    ResultadoRemoto resultado = ResultadoRemoto::NoEjecutado;
    bool subidaFallida = false;  // the statements never reached the shop
};

Lote EjecutaLote(ServicioRemoto& remoto, RegistroVolcado& registro,
                 const QString& FicheroSentencias, const QString& Proceso);
int SentenciasDelFichero(const QString& ruta);

}  // namespace

ServiciosWeb::ServiciosWeb(RegistroVolcado& registro)
    : mFTP(std::make_unique<cFTP>()),
      SegundosEspera(gSegundosEsperaRemota),
      registro_(registro),
      token_(NuevoToken()) {
    mFTP->SetModeActive();
    mFTP->SetTransferBinary();
}

ServiciosWeb::~ServiciosWeb() { RetiraMarca(); }

bool ServiciosWeb::AnunciaEjecucion() {
    // The marker says which company the run is of (a hash of its database's
    // path): the program holds the company's lock for the whole run, so the
    // next run of the same company knows that an earlier marker of it is a
    // killed run's, and the shop removes it with its work files at once.
    QTemporaryFile marca;
    const QString titular = TitularEmpresa(gRutaBD);
    const QByteArray texto =
        "veklumar\r\n" +
        (titular.isEmpty() ? QByteArray() : "titular=" + titular.toLatin1() + "\r\n");
    if (!marca.open() || marca.write(texto) < 0 || !marca.flush()) {
        registro_.Registra(TipoLinea::Error,
                           QStringLiteral("ERROR: no se puede escribir la marca de ejecución en ") +
                               QDir::tempPath());
        return false;
    }
    BorrarFicheroWeb(gCarpetaTienda + NombreMarca(token_));
    marcaSubida_ = SubirFicheroWeb(marca.fileName(), NombreMarca(token_), gCarpetaTienda);
    if (!marcaSubida_ && detenida_.isEmpty())
        registro_.Registra(
            TipoLinea::Error,
            QStringLiteral("ERROR SUBIENDO LA MARCA DE EJECUCIÓN a ") + gCarpetaTienda);
    return marcaSubida_;
}

void ServiciosWeb::RetiraMarca() {
    if (!marcaSubida_ || !mFTP || !mFTP->Conectado()) return;
    mFTP->DeleteFTPFile(gCarpetaTienda + NombreMarca(token_));
    marcaSubida_ = false;
}

void ServiciosWeb::Detiene(const QString& motivo, bool causaAnotada) {
    if (!detenida_.isEmpty()) return;
    detenida_ = motivo;
    // One cause, one failure: the stop of a cause a failure line named just
    // before is its consequence, a status line; a stop nothing named before
    // (a file that takes no line, a folder that cannot be entered) is the
    // failure itself.
    registro_.Registra(causaAnotada ? TipoLinea::Estado : TipoLinea::Error,
                       QStringLiteral("EJECUCIÓN DETENIDA: ") + motivo +
                           QStringLiteral(". No se envía nada más a la tienda"));
}

void ServiciosWeb::AbrirFTP() {
    // A stopped run sends nothing more: no new session (each attempt at a
    // server that never answers would cost its 30 seconds again).
    if (!detenida_.isEmpty()) return;
    if (!mFTP) {
        mFTP = std::make_unique<cFTP>();
        mFTP->SetModeActive();
        mFTP->SetTransferBinary();
    }
    const QString puertoTexto = gPuertoFtp.trimmed();
    bool numero = true;
    const qint64 puerto = puertoTexto.isEmpty() ? 0 : puertoTexto.toLongLong(&numero);
    // A live session with the same server and account is kept: a new one
    // costs a login and gives nothing more. It starts again from the
    // account's folder, as a new session would.
    if (numero && puerto >= 0 && puerto <= 65535 &&
        mFTP->MismaCuenta(gServidorFtp, static_cast<qint32>(puerto), gUsuarioFtp, gClaveFtp)) {
        if (mFTP->SigueAbierta()) {
            mFTP->VuelveAlInicio();
            return;
        }
        // A session the server dropped is opened again; one it no longer
        // answers on tells the server froze: a new one would wait as long.
        if (mFTP->SinRespuesta()) {
            FtpCallado();
            return;
        }
    }
    mFTP->CloseConnection();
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
    if (!conectado && mFTP->SinRespuesta()) {
        FtpCallado();
    } else if (!conectado) {
        // A server that refuses in its own words ("421 Too many
        // connections") is named with its reply: it answered, it was not
        // silent. One that took no connection at all is named with its port
        // and the system's reason ("Connection refused": nothing listens
        // there).
        const QString rechazo = mFTP->Rechazo();
        const QString sistema = mFTP->MotivoSistema();
        QString detalle;
        if (!rechazo.isEmpty())
            detalle = QStringLiteral(": el servidor rechaza la conexión (") + rechazo + u')';
        else if (!sistema.isEmpty())
            detalle =
                QStringLiteral(" en el puerto %1 (%2)").arg(mFTP->PuertoEfectivo()).arg(sistema);
        registro_.Registra(TipoLinea::Error,
                           QStringLiteral("No se ha podido conectar con el servidor ftp ") +
                               gServidorFtp + detalle);
        // Nothing of the run can reach the shop without a session, and the
        // later batches build on the ones it would lose.
        Detiene(QStringLiteral("no se puede conectar con el servidor ftp ") + gServidorFtp, true);
    }
}

void ServiciosWeb::FtpCallado() {
    const QString motivo =
        QStringLiteral("el servidor ftp ") + gServidorFtp +
        QStringLiteral(" no responde (%1 s sin respuesta)").arg(mFTP->SegundosSinRespuesta());
    registro_.Registra(TipoLinea::Depuracion,
                       QStringLiteral("FTP: ") + mFTP->GetLastErrorMessage());
    registro_.Registra(TipoLinea::Error, QStringLiteral("ERROR: ") + motivo);
    Detiene(motivo, true);
}

void ServiciosWeb::CierraFTP() {
    RetiraMarca();
    if (mFTP) mFTP->CloseConnection();
}

bool ServiciosWeb::SubirFicheroWeb(const QString& RutaFLocal, const QString& NombreFDestino,
                                   const QString& CarpetaDestino) {
    if (const auto fallo = PrimerFalloEscritura()) Detiene(MotivoFalloEscritura(*fallo));
    rechazoSubida_.clear();
    // A stopped run tries nothing more: its stop said why, once.
    if (!detenida_.isEmpty()) return false;
    bool subido = false;
    try {
        if (mFTP) {
            // A folder that cannot be entered must not send the file to the
            // folder in force (the FTP login folder may be the web root).
            if (!mFTP->SetFTPDirectory(CarpetaDestino)) {
                registro_.Registra(TipoLinea::Depuracion,
                                   QStringLiteral("FTP: ") + mFTP->GetLastErrorMessage());
                // Without a session the upload just fails; a server that
                // stays silent is no fault of the folder; a session that
                // cannot enter the folder is a wrong folder.
                if (mFTP->SinRespuesta())
                    FtpCallado();
                else if (mFTP->Conectado())
                    Detiene(QStringLiteral("no se puede entrar en la carpeta remota ") +
                            CarpetaDestino);
            } else {
                const QString remoto = NombreTrabajoRemoto(NombreFDestino, token_);
                subido = CarpetaDestino == gCarpetaTienda
                             ? SubePorNombreTemporal(RutaFLocal, remoto)
                             : Sube(RutaFLocal, remoto);
            }
        }
    } catch (...) {
        subido = false;
    }
    // The attempt, for the story; the failure is counted once, by the
    // caller's own line or by the stop the attempt met.
    if (!subido)
        registro_.Registra(TipoLinea::Estado,
                           QStringLiteral("Error subiendo fichero ") + RutaFLocal);
    return subido;
}

bool ServiciosWeb::Sube(const QString& local, const QString& remoto) {
    QString l = local, r = remoto;
    const bool subido = mFTP->FTPUploadFile(l, r);
    if (!subido && mFTP->SinRespuesta())
        FtpCallado();
    else if (!subido && !mFTP->GetLastErrorMessage().isEmpty())
        registro_.Registra(TipoLinea::Depuracion,
                           QStringLiteral("FTP: ") + mFTP->GetLastErrorMessage());
    if (!subido) rechazoSubida_ = mFTP->Rechazo();
    return subido;
}

bool ServiciosWeb::Renombra(const QString& de, const QString& a) {
    if (mFTP->RenameFTPFile(de, a)) return true;
    if (mFTP->SinRespuesta()) FtpCallado();
    return false;
}

bool ServiciosWeb::SubePorNombreTemporal(const QString& local, const QString& remoto) {
    // A server that renames nothing gets each file under its own name.
    if (sinRenombrar_) return Sube(local, remoto);
    const QString temporal = NombreSubiendo(remoto);
    if (!Sube(local, temporal)) {
        // What a broken transfer left under the temporary name goes; the
        // file of the name in use was never touched.
        if (detenida_.isEmpty() && mFTP->Conectado()) mFTP->DeleteFTPFile(temporal);
        return false;
    }
    if (Renombra(temporal, remoto)) return true;
    if (!detenida_.isEmpty()) return false;
    const QString negativa =
        mFTP->Rechazo().isEmpty() ? mFTP->GetLastErrorMessage() : mFTP->Rechazo();
    // Some servers refuse to rename onto an existing name: the file in use is
    // moved aside, never deleted, and comes back if the new one still cannot
    // take its name. The shop is without it only between two renames.
    const QString apartado = NombreApartado(remoto);
    if (Renombra(remoto, apartado)) {
        if (Renombra(temporal, remoto)) {
            mFTP->DeleteFTPFile(apartado);
            if (mFTP->SinRespuesta()) FtpCallado();
            return true;
        }
        if (!detenida_.isEmpty() || !Renombra(apartado, remoto)) return false;
    }
    if (!detenida_.isEmpty()) return false;
    // A server that renames nothing (an account without that right): the
    // file is stored under its own name, as are the run's later files. A
    // transfer cut half-way then leaves half a file under that name.
    sinRenombrar_ = true;
    registro_.Avisa(QStringLiteral("el servidor ftp ") + gServidorFtp +
                    QStringLiteral(" no deja renombrar ficheros (") + negativa +
                    QStringLiteral("): los ficheros de la tienda se suben directamente con su "
                                   "nombre, y una subida cortada deja el fichero a medias"));
    mFTP->DeleteFTPFile(temporal);
    if (mFTP->SinRespuesta()) {
        FtpCallado();
        return false;
    }
    return Sube(local, remoto);
}

void ServiciosWeb::BorrarFicheroWeb(const QString& Fichero) {
    // A stopped run changes nothing more on the server.
    if (!mFTP || !detenida_.isEmpty()) return;
    mFTP->DeleteFTPFile(NombreTrabajoRemoto(Fichero, token_));
    // One silence is the limit: the upload that follows is not tried.
    if (mFTP->SinRespuesta()) FtpCallado();
}

RespuestaWeb ServiciosWeb::PidePagina(const QString& url) {
    // A stopped run requests nothing more of the shop's server.
    if (!detenida_.isEmpty()) return RespuestaDetenida(detenida_);
    const QString conToken = UrlConToken(url, token_);
    const RespuestaWeb r = PideLeePaginaWeb(conToken);
    // The shop's scripts are the run: one of them unanswered for any reason
    // stops it (a server silent past the request limit would cost it again
    // for every later request). A batch's request says first that its batch
    // was not run. Other addresses (the search index, whose replies the run
    // ignores) never stop it: their callers decide.
    if (!r.Correcta && r.Estado == 0 && conToken != url) {
        const QString motivo = QStringLiteral("el servidor web no ha respondido a ") +
                               UrlParaLog(url) + EntreParentesis(r.Error);
        if (enLote_)
            detencionPendiente_ = motivo;
        else
            Detiene(motivo);
    }
    return r;
}

int ServiciosWeb::EmpiezaPagina(const QString& url) {
    const QString conToken = UrlConToken(url, token_);
    if (!paginas_) paginas_ = std::make_unique<PeticionesWeb>();
    if (conToken == url || detenida_.isEmpty()) return paginas_->Empieza(conToken);
    // Numbered after the real ones so that no two answers share a number.
    const int numero = --ultimaRechazada_;
    rechazadas_.push_back({numero, RespuestaDetenida(detenida_)});
    return numero;
}

std::vector<PeticionesWeb::Terminada> ServiciosWeb::PaginasTerminadas(int esperaMs) {
    std::vector<PeticionesWeb::Terminada> r;
    r.swap(rechazadas_);
    if (paginas_) {
        auto hechas = paginas_->Terminadas(r.empty() ? esperaMs : 0);
        // Only the shop's scripts are asked side by side: one of them
        // unanswered stops the run, as a single request does.
        for (const auto& t : hechas)
            if (!t.respuesta.Correcta && t.respuesta.Estado == 0)
                Detiene(QStringLiteral("el servidor web no ha respondido a una petición de "
                                       "dimensionado") +
                        EntreParentesis(t.respuesta.Error));
        r.insert(r.end(), hechas.begin(), hechas.end());
    }
    return r;
}

ResultadoRemoto ServiciosWeb::EjecutaPHP(const QString& FicheroSentencias, const QString& Proceso) {
    if (const auto fallo = PrimerFalloEscritura()) Detiene(MotivoFalloEscritura(*fallo));
    // What a stopped run leaves unsent is the stop's consequence: the stop
    // is the one failure, said and counted once.
    if (!detenida_.isEmpty()) {
        registro_.Registra(TipoLinea::Estado,
                           QStringLiteral("LOTE NO ENVIADO (ejecución detenida): ") + Proceso);
        return ResultadoRemoto::NoEjecutado;
    }
    // A phase that found nothing to change leaves no file (or an empty one):
    // nothing is sent, and that is no error.
    if (SentenciasDelFichero(FicheroSentencias) == 0) {
        registro_.Registra(TipoLinea::Depuracion,
                           QStringLiteral("nothing to send, no request made: ") + Proceso);
        return ResultadoRemoto::Ejecutado;
    }
    if (SegundosEspera > 0) Espera(SegundosEspera);
    if (!mFTP || !mFTP->Conectado()) AbrirFTP();
    enLote_ = true;
    Lote lote = EjecutaLote(*this, registro_, FicheroSentencias, Proceso);
    if (lote.subidaFallida && detenida_.isEmpty()) {
        // A broken FTP session loses one upload, not the batch: reconnect
        // and try once more.
        AbrirFTP();
        lote = EjecutaLote(*this, registro_, FicheroSentencias, Proceso);
    }
    enLote_ = false;
    // The batch has named the request that got no answer in its own failure line.
    if (!detencionPendiente_.isEmpty())
        Detiene(std::exchange(detencionPendiente_, QString()), true);
    return lote.resultado;
}

ResultadoRemoto EjecutaSentenciasRemotas(ServicioRemoto& remoto, RegistroVolcado& registro,
                                         const QString& FicheroSentencias, const QString& Proceso) {
    return EjecutaLote(remoto, registro, FicheroSentencias, Proceso).resultado;
}

namespace {

// The statements the file holds, or -1 when it cannot be read or is cut short.
int SentenciasDelFichero(const QString& ruta) {
    QFile f(ruta);
    if (!f.exists()) return 0;  // the upload fails and says so
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return CuentaSentencias(f.readAll());
}

// Ran statements and total from the script's completion line at the end of
// its reply; false when the reply has none.
bool LineaFinal(const QString& respuesta, int& ejecutadas, int& total) {
    static const QRegularExpression fin(
        QStringLiteral("Sentencias ejecutadas: (\\d+) de (\\d+)\\s*$"));
    const auto m = fin.match(respuesta);
    if (!m.hasMatch()) return false;
    ejecutadas = m.captured(1).toInt();
    total = m.captured(2).toInt();
    return true;
}

// The reply as the log may show it: at most a few hundred characters.
QString Recorta(const QString& respuesta) {
    QString r = respuesta.simplified();
    if (r.size() > 300) r = r.left(300) + QStringLiteral("...");
    return r;
}

Lote EjecutaLote(ServicioRemoto& remoto, RegistroVolcado& registro,
                 const QString& FicheroSentencias, const QString& Proceso) {
    Lote lote;
    const QFileInfo sentencias(FicheroSentencias);
    registro.Registra(TipoLinea::Peticion,
                      QStringLiteral("SUBIENDO FICHERO ") +
                          (sentencias.exists() ? sentencias.fileName() : QString()));
    const int enviadas = SentenciasDelFichero(FicheroSentencias);
    if (enviadas < 0) {
        // A file cut short (a full disk, a failed write) would have its last
        // statement cut too: nothing of it is sent.
        registro.Registra(
            TipoLinea::Error,
            QStringLiteral("ERROR: el fichero de sentencias ") + FicheroSentencias +
                QStringLiteral(" está incompleto o no se puede leer. Lote no enviado"));
        return lote;
    }
    registro.Registra(TipoLinea::Peticion, Proceso);
    remoto.BorrarFicheroWeb(gCarpetaTienda + kSentencias);
    if (!remoto.SubirFicheroWeb(FicheroSentencias, kSentencias, gCarpetaTienda)) {
        // An upload that stopped the run (a silent server, a folder that
        // cannot be entered) was counted by its stop.
        if (remoto.Detenida().isEmpty())
            registro.Registra(TipoLinea::Error,
                              QStringLiteral("ERROR SUBIENDO FICHERO sentencias.sql"));
        // A broken transfer may have left part of the file on the server.
        remoto.BorrarFicheroWeb(gCarpetaTienda + kSentencias);
        lote.subidaFallida = true;
        return lote;
    }

    // The script runs nothing of a file that holds another number of
    // statements: one cut at a statement's end on its way would otherwise
    // look whole.
    const QString url =
        gSitioWeb + QStringLiteral("ejecuta.php?sentencias=") + QString::number(enviadas);
    const RespuestaWeb r = remoto.PidePagina(url);
    const QString& respuesta = r.Texto;
    int ejecutadas = 0, total = 0;
    const bool completo = LineaFinal(respuesta, ejecutadas, total) && total == enviadas;
    lote.resultado =
        completo && ejecutadas == total ? ResultadoRemoto::Ejecutado : ResultadoRemoto::ConErrores;
    if (!r.Correcta) {
        registro.Registra(TipoLinea::Error,
                          QStringLiteral("ERROR EJECUTANDO SENTENCIAS: sin respuesta de ") +
                              UrlParaLog(url) + EntreParentesis(r.Error) +
                              QStringLiteral(". Lote no ejecutado"));
    } else if (respuesta.contains(QStringLiteral("No se puede conectar con Mysql"))) {
        registro.Registra(TipoLinea::Error, QStringLiteral("ERROR AL CONECTAR A LA BASE DE DATOS"));
    } else if (!completo) {
        registro.Registra(
            TipoLinea::Error,
            QStringLiteral("ERROR EJECUTANDO SENTENCIAS: la respuesta no confirma las ") +
                QString::number(enviadas) +
                QStringLiteral(" sentencias enviadas. Lote no ejecutado: ") +
                Recorta(SinSecretos(respuesta)));
    }
    if (!completo) lote.resultado = ResultadoRemoto::NoEjecutado;
    if (respuesta.contains(QStringLiteral("Error al ejecutar consulta:"))) {
        registro.Registra(TipoLinea::Error, QStringLiteral("ERRORES EJECUTANDO SENTENCIAS"));
        registro.Registra(TipoLinea::Respuesta, SangraRespuesta(SinSecretos(respuesta)));
    }
    remoto.BorrarFicheroWeb(gCarpetaTienda + kSentencias);
    return lote;
}

}  // namespace

void BorraCachePrestashop(ServicioRemoto& remoto, RegistroVolcado& registro) {
    // A run that stopped sending asks the shop for nothing: the stop said why.
    if (!remoto.Detenida().isEmpty()) return;
    registro.Registra(TipoLinea::Peticion, QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP"));
    const QString url = gSitioWeb + QStringLiteral("borracache.php");
    const RespuestaWeb r = remoto.PidePagina(url);
    // A request that stopped the run was counted by its stop, which names it.
    if (!r.Correcta && remoto.Detenida().isEmpty())
        registro.Registra(TipoLinea::Error,
                          QStringLiteral("ERROR BORRANDO CACHÉ DE PRESTASHOP: sin respuesta de ") +
                              UrlParaLog(url) + EntreParentesis(r.Error));
}

bool SubirFicherosScripts(ServicioRemoto& remoto, RegistroVolcado& registro) {
    // Each script replaces the shop's copy only once it is there whole: a
    // failed upload leaves the shop the copy it had. Without every script of
    // this version, and the marker that lets them act, each batch of the run
    // would fail for that one cause: the run stops at the first. A run
    // stopped already (no session) tries none: its stop said why.
    if (!remoto.Detenida().isEmpty()) return false;
    for (const QString& nombre : kScripts) {
        if (!remoto.SubirFicheroWeb(RutaPhpShop(nombre), nombre, gCarpetaTienda)) {
            // An upload that stopped the run (a silent server) was counted by
            // its stop.
            if (!remoto.Detenida().isEmpty()) return false;
            const QString rechazo = remoto.RechazoSubida();
            registro.Registra(
                TipoLinea::Error,
                QStringLiteral("ERROR SUBIENDO FICHERO ") + nombre +
                    (rechazo.isEmpty() ? QString()
                                       : QStringLiteral(": el servidor ftp responde ") + rechazo));
            remoto.DetieneEnvios(QStringLiteral("la tienda no tiene el script ") + nombre +
                                 QStringLiteral(" de esta versión") + EntreParentesis(rechazo));
            return false;
        }
    }
    if (remoto.AnunciaEjecucion()) return true;
    remoto.DetieneEnvios(QStringLiteral("la tienda no tiene la marca de esta ejecución"));
    return false;
}

QStringList ScriptsQueFaltan(const QString& carpeta) {
    QStringList faltan;
    for (const QString& nombre : kScripts)
        if (!QFileInfo(RutaPhpShop(nombre, carpeta)).isFile()) faltan << nombre;
    return faltan;
}

QString UrlParaLog(const QString& url) {
    QUrl u(url);
    if (!u.isValid() || u.password().isEmpty()) return url;
    u.setPassword(QStringLiteral("********"));
    return u.toString();
}
