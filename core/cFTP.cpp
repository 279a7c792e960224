#include "core/cFTP.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>
#include <algorithm>

#include "core/Ficheros.h"
#include "platform/db/LimitesEspera.h"

namespace {

struct IniciaCurl {
    IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

CURL* H(void* p) { return static_cast<CURL*>(p); }

// A remote name goes into a command line of the control connection: a line
// break (or a NUL, which ends the text early) would end the command there and
// send the rest as a command of its own.
bool NombreRemotoValido(const QString& nombre) {
    return !nombre.contains('\r') && !nombre.contains('\n') && !nombre.contains(QChar(0));
}

// USER and PASS travel as lines of the command channel: a control character
// (CR LF above all) would end them early and send what follows as commands.
bool SinControles(const QString& texto) {
    for (QChar c : texto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

// The server stayed silent past the limit, as opposed to a refusal in its
// own words. libcurl reports a "421" reply as a timeout too: that one is the
// server's word, never silence.
bool ServidorCallado(CURLcode rc, bool respuesta421) {
    return (rc == CURLE_OPERATION_TIMEDOUT || rc == CURLE_FTP_ACCEPT_TIMEOUT) && !respuesta421;
}

// The connection broke under the command: the session is of no more use.
bool ConexionRota(CURLcode rc) {
    return rc == CURLE_SEND_ERROR || rc == CURLE_RECV_ERROR || rc == CURLE_GOT_NOTHING ||
           rc == CURLE_FTP_ACCEPT_FAILED;
}

QString CodificaRuta(const QString& ruta) {
    QStringList trozos = ruta.split('/');
    for (QString& t : trozos) t = QString::fromLatin1(QUrl::toPercentEncoding(t));
    return trozos.join('/');
}

}  // namespace

// One request on the shared handle: what to send or receive and what came back.
struct cFTP::Peticion {
    QString url;
    bool sinCuerpo = false;
    QStringList ordenesPrevias;   // sent after entering the folder, before any transfer
    QString ordenPropia;          // replaces the transfer command (a listing)
    QFile* origen = nullptr;      // upload source
    QFile* destino = nullptr;     // download sink
    QByteArray* texto = nullptr;  // body kept in memory
    bool porBloques = false;
    bool conFecha = false;
    long esperaRespuesta = 0;  // seconds a reply may take (0: the FTP silence limit)
    qint64 total = 0;
    qint64 movidos = 0;
    qint64 avisados = 0;
    bool falloLocal = false;
    QElapsedTimer senal;              // since the server's last reply or the last data moved
    QElapsedTimer* pasada = nullptr;  // since the session's last full pass of the event loop
    cFTP* ftp = nullptr;
};

namespace {

// Yield after a block: the queued calls already posted run at every block; a
// full pass of the event loop, which also polls the window system and
// sockets, repaints and lays out what changed and runs deferred deletes, runs
// at most every few milliseconds over all the transfers of the session, often
// enough for a window to stay responsive while a large file goes out, and
// rarely enough that a thousand small files do not each pay for a repaint.
void Cede(cFTP::Peticion& p) {
    if (!QCoreApplication::instance()) return;
    if (!p.pasada->isValid() || p.pasada->elapsed() >= cFTP::PasadaEventosMs) {
        QCoreApplication::processEvents();
        p.pasada->start();
    } else {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}

size_t LeeBloque(char* buf, size_t tam, size_t n, void* ud) {
    auto* p = static_cast<cFTP::Peticion*>(ud);
    p->senal.start();
    const size_t cabe = tam * n;
    if (!p->porBloques) {
        const qint64 leidos = p->origen->read(buf, static_cast<qint64>(cabe));
        if (leidos < 0) {
            p->falloLocal = true;
            return CURL_READFUNC_ABORT;
        }
        p->movidos += leidos;
        return static_cast<size_t>(leidos);
    }
    // The blocks are read and handed to libcurl together so that neither the
    // disk nor the network sees tiny requests; the yield still follows every
    // full 255-byte block.
    const size_t bloques = cabe / cFTP::TamBloque;
    const qint64 quedan = p->total - p->movidos;
    const qint64 pedir = std::min<qint64>(
        quedan, static_cast<qint64>(bloques > 0 ? bloques * cFTP::TamBloque : cabe));
    const qint64 leidos = pedir <= 0 ? 0 : p->origen->read(buf, pedir);
    if (leidos < 0) {
        p->falloLocal = true;
        return CURL_READFUNC_ABORT;
    }
    const qint64 inicio = p->movidos;
    p->movidos += leidos;
    for (qint64 hecho = (inicio / cFTP::TamBloque + 1) * cFTP::TamBloque; hecho <= p->movidos;
         hecho += cFTP::TamBloque) {
        Cede(*p);
        emit p->ftp->FileTransferProgress(static_cast<qint32>(hecho),
                                          static_cast<qint32>(p->total));
    }
    return static_cast<size_t>(leidos);
}

size_t EscribeBloque(char* datos, size_t tam, size_t n, void* ud) {
    auto* p = static_cast<cFTP::Peticion*>(ud);
    p->senal.start();
    const qint64 len = static_cast<qint64>(tam * n);
    if (p->texto) {
        p->texto->append(datos, len);
    } else if (p->destino) {
        if (p->destino->write(datos, len) != len) {
            p->falloLocal = true;
            return 0;
        }
    }
    p->movidos += len;
    if (p->porBloques) {
        while (p->movidos - p->avisados >= cFTP::TamBloque) {
            p->avisados += cFTP::TamBloque;
            Cede(*p);
            emit p->ftp->FileTransferProgress(static_cast<qint32>(p->avisados),
                                              static_cast<qint32>(p->total));
        }
    }
    return static_cast<size_t>(len);
}

// Keeps the server's last complete reply, for error texts and for PWD.
struct Respuesta {
    QStringList lineas;
    bool completa = false;
    bool otras = false;              // a reply other than 421 came
    QElapsedTimer* senal = nullptr;  // restarted by every line of the server
};

size_t Descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

size_t GuardaRespuesta(char* datos, size_t tam, size_t n, void* ud) {
    auto* r = static_cast<Respuesta*>(ud);
    if (r->senal) r->senal->start();
    const QString linea = QString::fromUtf8(datos, static_cast<qsizetype>(tam * n)).trimmed();
    static const QRegularExpression fin(QStringLiteral("^\\d{3}( |$)"));
    // With no body requested libcurl also passes made-up header lines
    // ("Content-Length: ..."); only the server's replies are kept.
    const bool esRespuesta = QStringView(linea).left(3).toInt() >= 100;
    if ((r->completa || r->lineas.isEmpty()) && !esRespuesta) return tam * n;
    if (r->completa) r->lineas.clear();
    if (esRespuesta && !linea.startsWith(QLatin1String("421"))) r->otras = true;
    r->lineas.append(linea);
    r->completa = fin.match(linea).hasMatch();
    return tam * n;
}

}  // namespace

cFTP::cFTP(QObject* parent) : QObject(parent) { static IniciaCurl inicio; }

cFTP::~cFTP() { CloseConnection(); }

const cDirList& cFTP::Directory() {
    if (!mLista) mLista = std::make_unique<cDirList>();
    return *mLista;
}

QString cFTP::Url(const QString& carpeta, const QString& fichero) const {
    QString host = mServidor;
    if (host.contains(':') && !host.startsWith('[')) host = '[' + host + ']';
    QString url = QStringLiteral("ftp://%1:%2/").arg(host).arg(mPuerto > 0 ? mPuerto : 21);
    // A file named from the root ignores the folder the session is in.
    const QString ruta = fichero.startsWith('/') ? fichero : carpeta + fichero;
    // "%2F" makes libcurl start from the root instead of the login folder.
    if (ruta.startsWith('/')) return url + QStringLiteral("%2F") + CodificaRuta(ruta.mid(1));
    return url + CodificaRuta(ruta);
}

QString cFTP::Combina(const QString& carpeta, const QString& sub) const {
    QString base = sub.startsWith('/') ? QStringLiteral("/") : carpeta;
    QStringList trozos = base.split('/', Qt::SkipEmptyParts);
    const bool absoluta = base.startsWith('/');
    for (const QString& t : sub.split('/', Qt::SkipEmptyParts)) {
        if (t == QLatin1String(".")) continue;
        if (t == QLatin1String("..") && !trozos.isEmpty() && trozos.last() != QLatin1String(".."))
            trozos.removeLast();
        else if (t == QLatin1String("..") && absoluta)
            continue;
        else
            trozos.append(t);
    }
    QString r = (absoluta ? QStringLiteral("/") : QString()) + trozos.join('/');
    if (!trozos.isEmpty()) r += '/';
    return r;
}

void cFTP::SetLastErrorMessage(int codigo, const QString& etiqueta, const QString& detalle) {
    mUltimoError = etiqueta + QStringLiteral(" error code: ") + QString::number(codigo) +
                   QStringLiteral(" Message: ") + detalle;
    // A refusal of the server is best told in its own words.
    static const QRegularExpression rechazo(QStringLiteral("^[45]\\d\\d[ -]"));
    if (!mUltimaRespuesta.isEmpty() && rechazo.match(mUltimaRespuesta).hasMatch())
        mUltimoError = mUltimaRespuesta;
}

QString cFTP::Rechazo() const {
    static const QRegularExpression rechazo(QStringLiteral("^[45]\\d\\d( |-|$)"));
    if (mSinRespuesta || mUltimoError != mUltimaRespuesta) return QString();
    return rechazo.match(mUltimaRespuesta).hasMatch() ? mUltimaRespuesta.section('\n', -1)
                                                      : QString();
}

bool cFTP::RechazaNombre(const QStringList& nombres, const QString& etiqueta) {
    for (const QString& n : nombres) {
        if (NombreRemotoValido(n)) continue;
        mUltimaRespuesta.clear();
        SetLastErrorMessage(CURLE_URL_MALFORMAT, etiqueta,
                            QStringLiteral("line break or NUL in the remote name"));
        return true;
    }
    return false;
}

bool cFTP::Ejecuta(Peticion& p, const QString& etiqueta) {
    if (!mCurl) {
        mUltimaRespuesta.clear();
        SetLastErrorMessage(CURLE_FAILED_INIT, etiqueta, QStringLiteral("not connected"));
        return false;
    }
    // A session opened earlier may have been closed by the server while it
    // sat idle (its idle timeout, a "421 Timeout" to the next command): the
    // command is tried once more on a new session, in the same folder, when
    // the server had answered nothing else to it and nothing had moved yet.
    const bool enSesion = mInactiva.isValid();
    const QString carpeta = mCarpeta, clave = mClave, servidor = mServidor, usuario = mUsuario;
    bool cerradaInactiva = false;
    if (Realiza(p, etiqueta, cerradaInactiva)) return true;
    if (!enSesion || !cerradaInactiva || p.movidos > 0 || p.falloLocal) return false;
    if (!OpenConnection(servidor, mPuerto, usuario, clave)) return false;
    mCarpeta = carpeta;
    if (p.texto) p.texto->clear();
    return Realiza(p, etiqueta, cerradaInactiva);
}

bool cFTP::Realiza(Peticion& p, const QString& etiqueta, bool& cerradaInactiva) {
    cerradaInactiva = false;
    CURL* c = H(mCurl);
    curl_easy_reset(c);  // keeps the open control connection
    char errbuf[CURL_ERROR_SIZE] = {0};
    Respuesta respuesta;
    respuesta.senal = &p.senal;
    const QByteArray url = p.url.toUtf8(), usuario = mUsuario.toUtf8(), clave = mClave.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // A server that stays silent on the control connection (no greeting, no
    // reply) or the data connection (no connection back in active mode, a
    // transfer that stopped moving) fails the command after the silence limit
    // instead of holding an unattended run for ever.
    const long silencio = limites::SegundosSilencioFtp();
    const long espera = p.esperaRespuesta > 0 ? std::min(p.esperaRespuesta, silencio) : silencio;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(30L, silencio));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, espera);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, silencio * 1000L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, silencio);
    curl_easy_setopt(c, CURLOPT_FTPPORT, mModoConexion == ModoActivo ? "-" : nullptr);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, mTipoTransferencia == TransferenciaAscii ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &GuardaRespuesta);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &respuesta);
    p.ftp = this;
    p.pasada = &mPasadaEventos;

    curl_slist* ordenes = nullptr;
    QList<QByteArray> guardadas;
    for (const QString& o : p.ordenesPrevias) {
        guardadas.append(o.toUtf8());
        ordenes = curl_slist_append(ordenes, guardadas.last().constData());
    }
    if (ordenes) curl_easy_setopt(c, CURLOPT_POSTQUOTE, ordenes);
    // libcurl counts the wait for a reply from the last command it sent: on
    // a session that sat idle, a command that sends nothing before it waits
    // (the same folder, no transfer) would count the idle time as silence.
    // A NOOP first makes the limit run from now, and finds out whether the
    // server still holds the session.
    curl_slist* antes = nullptr;
    if (mInactiva.isValid() && mInactiva.elapsed() >= kInactividadMs) {
        antes = curl_slist_append(antes, "NOOP");
        curl_easy_setopt(c, CURLOPT_QUOTE, antes);
    }
    const QByteArray propia = p.ordenPropia.toUtf8();
    if (!propia.isEmpty()) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, propia.constData());
    if (p.sinCuerpo) curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (p.conFecha) curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
    if (p.origen) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &LeeBloque);
        curl_easy_setopt(c, CURLOPT_READDATA, &p);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(p.total));
    }
    if (p.destino || p.texto) {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &EscribeBloque);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &p);
    } else {
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Descarta);
    }
    p.senal.start();
    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(ordenes);
    curl_slist_free_all(antes);
    mInactiva.start();
    mUltimaRespuesta = respuesta.lineas.join('\n');
    mSinRespuesta = false;
    mSegundosSinRespuesta = 0;
    mMotivoSistema.clear();
    if (rc == CURLE_OK) return true;
    long errorSistema = 0;
    if (rc == CURLE_COULDNT_CONNECT &&
        curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &errorSistema) == CURLE_OK && errorSistema != 0)
        mMotivoSistema = qt_error_string(static_cast<int>(errorSistema));
    SetLastErrorMessage(rc, etiqueta,
                        errbuf[0] ? QString::fromUtf8(errbuf).trimmed()
                                  : QString::fromUtf8(curl_easy_strerror(rc)));
    // "421": the server closes the session (its idle timeout, too many
    // connections), in its own words.
    const bool cierre = mUltimaRespuesta.startsWith(QLatin1String("421"));
    const bool callado = ServidorCallado(rc, cierre);
    if (callado || ConexionRota(rc) || cierre) {
        cerradaInactiva = !respuesta.otras && (ConexionRota(rc) || cierre);
        // Whatever the server does later, the session is in no known state:
        // it is closed, and the commands that follow fail at once.
        mSinRespuesta = callado;
        // The silence that ran out, as long as it lasted: a wait with a
        // shorter limit of its own (the greeting) is not named by the
        // longer one.
        mSegundosSinRespuesta =
            callado ? std::max<int>(1, static_cast<int>(p.senal.elapsed() / 1000)) : 0;
        if (mSinRespuesta)
            Abandona();
        else
            CloseConnection();
    }
    return false;
}

void cFTP::Abandona() {
    // A server that stopped answering is not told goodbye: curl would wait
    // for its reply to QUIT as long again. The control connection is shut
    // first, so the goodbye fails at once.
    if (mCurl) {
        curl_socket_t s = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(H(mCurl), CURLINFO_ACTIVESOCKET, &s) == CURLE_OK &&
            s != CURL_SOCKET_BAD)
            ::shutdown(s, SHUT_RDWR);
    }
    CloseConnection();
}

namespace {

QString ServidorDe(const QString& sServer) {
    QString s = sServer.trimmed();
    if (s.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) s = s.mid(6);
    while (s.endsWith('/')) s.chop(1);
    return s;
}

qint32 PuertoDe(qint32 Puerto) { return (Puerto > 0 && Puerto <= 65535) ? Puerto : 0; }

}  // namespace

bool cFTP::MismaCuenta(const QString& sServer, qint32 Puerto, const QString& sUser,
                       const QString& sPassword) const {
    return mCurl && mServidor == ServidorDe(sServer) && mPuerto == PuertoDe(Puerto) &&
           mUsuario == sUser && mClave == sPassword;
}

bool cFTP::SigueAbierta() {
    if (!mCurl) return false;
    Peticion p;
    p.url = Url(QString());
    p.sinCuerpo = true;
    p.esperaRespuesta = 30;
    p.ordenesPrevias << QStringLiteral("NOOP");
    if (Ejecuta(p, QStringLiteral("NOOP"))) return true;
    CloseConnection();
    return false;
}

bool cFTP::OpenConnection(const QString& sServer, qint32 Puerto, const QString& sUser,
                          const QString& sPassword) {
    CloseConnection();
    mMotivoSistema.clear();
    mServidor = ServidorDe(sServer);
    mPuerto = PuertoDe(Puerto);
    mUsuario = sUser;
    mClave = sPassword;
    mCarpeta.clear();
    if (mServidor.isEmpty()) {
        mUltimaRespuesta.clear();
        SetLastErrorMessage(CURLE_URL_MALFORMAT, QStringLiteral("InternetConnect"),
                            QStringLiteral("no server given"));
        mClave.clear();
        return false;
    }
    if (!SinControles(mServidor) || !SinControles(mUsuario) || !SinControles(mClave)) {
        mUltimaRespuesta.clear();
        SetLastErrorMessage(CURLE_LOGIN_DENIED, QStringLiteral("InternetConnect"),
                            QStringLiteral("el servidor, el usuario o la contraseña del FTP "
                                           "contiene un carácter de control (salto de línea, "
                                           "tabulador...): no se conecta"));
        mClave.clear();
        return false;
    }
    mCurl = curl_easy_init();
    if (!mCurl) {
        SetLastErrorMessage(CURLE_FAILED_INIT, QStringLiteral("InternetOpen"),
                            QStringLiteral("cannot start a session"));
        mClave.clear();
        return false;
    }
    // Logging in and entering the initial folder proves the connection; the
    // control connection then stays open in the handle.
    // A server that accepts the connection but never greets gives up as
    // soon as one that does not answer at all.
    Peticion p;
    p.url = Url(QString());
    p.sinCuerpo = true;
    p.esperaRespuesta = 30;
    if (!Ejecuta(p, QStringLiteral("InternetConnect"))) {
        CloseConnection();
        return false;
    }
    return true;
}

void cFTP::CloseConnection() {
    if (mCurl) curl_easy_cleanup(H(mCurl));
    mCurl = nullptr;
    mInactiva.invalidate();
    mClave.clear();
    mCarpeta.clear();
}

bool cFTP::SetFTPDirectory(const QString& sDir) {
    if (RechazaNombre({sDir}, QStringLiteral("FtpSetCurrentDirectory"))) return false;
    const QString nueva = Combina(mCarpeta, sDir.trimmed());
    Peticion p;
    p.url = Url(nueva);
    p.sinCuerpo = true;
    if (!Ejecuta(p, QStringLiteral("FtpSetCurrentDirectory"))) return false;
    mCarpeta = nueva;
    return true;
}

QString cFTP::GetFTPDirectory() {
    Peticion p;
    p.url = Url(mCarpeta);
    p.sinCuerpo = true;
    p.ordenesPrevias << QStringLiteral("PWD");
    if (!Ejecuta(p, QStringLiteral("FtpGetCurrentDirectory"))) return QString();
    // 257 "/a/""b" is current directory: quotes inside the name are doubled.
    static const QRegularExpression pwd(QStringLiteral("^257 \"((?:[^\"]|\"\")*)\""));
    const auto m = pwd.match(mUltimaRespuesta.section('\n', -1));
    if (!m.hasMatch()) {
        SetLastErrorMessage(0, QStringLiteral("FtpGetCurrentDirectory"), mUltimaRespuesta);
        return QString();
    }
    return m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

bool cFTP::DeleteFTPFile(const QString& sRemote) {
    if (RechazaNombre({sRemote}, QStringLiteral("DeleteFTPFile"))) return false;
    Peticion p;
    p.url = Url(mCarpeta);
    p.sinCuerpo = true;
    p.ordenesPrevias << QStringLiteral("DELE ") + sRemote;
    return Ejecuta(p, QStringLiteral("DeleteFTPFile"));
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName) {
    if (RechazaNombre({sExisting, sNewName}, QStringLiteral("RenameFTPFile"))) return false;
    Peticion p;
    p.url = Url(mCarpeta);
    p.sinCuerpo = true;
    p.ordenesPrevias << QStringLiteral("RNFR ") + sExisting << QStringLiteral("RNTO ") + sNewName;
    return Ejecuta(p, QStringLiteral("RenameFTPFile"));
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory) {
    if (RechazaNombre({sDirectory}, QStringLiteral("CreateFTPDirectory"))) return false;
    Peticion p;
    p.url = Url(mCarpeta);
    p.sinCuerpo = true;
    p.ordenesPrevias << QStringLiteral("MKD ") + sDirectory;
    return Ejecuta(p, QStringLiteral("CreateFTPDirectory"));
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory) {
    if (RechazaNombre({sDirectory}, QStringLiteral("RemoveFTPDirectory"))) return false;
    Peticion p;
    p.url = Url(mCarpeta);
    p.sinCuerpo = true;
    p.ordenesPrevias << QStringLiteral("RMD ") + sDirectory;
    return Ejecuta(p, QStringLiteral("RemoveFTPDirectory"));
}

bool cFTP::Transfiere(const QString& sLocal, const QString& sRemote, bool subida, bool porBloques,
                      const QString& etiqueta) {
    // A block transfer names the step that failed: opening the remote file,
    // a full block, or the last short block.
    const QString apertura = !porBloques ? etiqueta
                             : subida    ? QStringLiteral("FtpOpenFile:PutFile")
                                         : QStringLiteral("FtpOpenFile:GetFile");
    if (RechazaNombre({sRemote}, apertura)) return false;
    if (!mCurl) {
        mUltimaRespuesta.clear();
        SetLastErrorMessage(CURLE_FAILED_INIT, apertura, QStringLiteral("not connected"));
        return false;
    }
    // The text writers share one file slot with the transfers: what they
    // left open is flushed and closed before the file is read.
    CierraRanuraFichero();
    QFile local(sLocal);
    if (!local.open(subida ? QIODevice::ReadOnly : (QIODevice::WriteOnly | QIODevice::Truncate))) {
        mUltimaRespuesta.clear();
        SetLastErrorMessage(0, etiqueta, QStringLiteral("cannot open local file ") + sLocal);
        return false;
    }
    Peticion p;
    p.url = Url(mCarpeta, sRemote);
    p.porBloques = porBloques;
    if (subida) {
        p.origen = &local;
        p.total = local.size();
    } else {
        p.destino = &local;
        if (porBloques) p.total = std::max<qint32>(GetFTPFileSize(sRemote), 0);
    }
    const bool ok = Ejecuta(p, etiqueta);
    const QString prefijo = etiqueta + QStringLiteral(" error code: ");
    if (!ok && porBloques && mUltimoError.startsWith(prefijo)) {
        // Nothing moved yet: the remote file never opened (libcurl hands over
        // the first block only once the server has accepted the transfer).
        const qint64 enBloques = p.total - p.total % TamBloque;
        const QString paso = p.movidos == 0 ? apertura
                             : (p.movidos <= enBloques || p.total % TamBloque == 0)
                                 ? etiqueta
                                 : etiqueta + QLatin1Char('2');
        mUltimoError.replace(0, etiqueta.size(), paso);
    }
    if (!ok && p.falloLocal)
        mUltimoError = etiqueta + QStringLiteral(" error code: 0 Message: cannot ") +
                       (subida ? QStringLiteral("read ") : QStringLiteral("write ")) + sLocal;
    if (!ok) return false;
    local.close();
    if (porBloques) {
        const auto n = static_cast<qint32>(p.movidos);
        emit FileTransferProgress(n, n);
    }
    return true;
}

bool cFTP::FTPUploadFile(QString& sLocal, QString& sRemote) {
    sLocal = sLocal.trimmed();
    sRemote = sRemote.trimmed();
    if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
    return Transfiere(sLocal, sRemote, true, true, QStringLiteral("InternetWriteFile"));
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) {
    return Transfiere(sLocal, sRemote, true, false, QStringLiteral("SimpleFtpPutFile"));
}

bool cFTP::FTPDownloadFile(QString& sLocal, QString& sRemote) {
    sLocal = sLocal.trimmed();
    sRemote = sRemote.trimmed();
    if (sLocal.isEmpty() || sRemote.isEmpty()) return false;
    if (GetFTPFileSize(sRemote) <= 0) return false;
    return Transfiere(sLocal, sRemote, false, true, QStringLiteral("InternetReadFile"));
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) {
    return Transfiere(sLocal, sRemote, false, false, QStringLiteral("SimpleFtpGetFile"));
}

qint32 cFTP::GetFTPFileSize(const QString& sFile) {
    if (RechazaNombre({sFile}, QStringLiteral("FtpFindFirstFile"))) return -2;
    Peticion p;
    p.url = Url(mCarpeta, sFile.trimmed());
    p.sinCuerpo = true;
    if (!Ejecuta(p, QStringLiteral("FtpFindFirstFile"))) {
        return mUltimaRespuesta.startsWith(QLatin1String("550")) ? -1 : -2;
    }
    curl_off_t tam = -1;
    curl_easy_getinfo(H(mCurl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &tam);
    return tam < 0 ? -1 : static_cast<qint32>(tam & 0xffffffff);
}

QDateTime cFTP::BuscaFichero(const QString& Fichero) {
    if (!NombreRemotoValido(Fichero)) return QDateTime();
    Peticion p;
    p.url = Url(mCarpeta, Fichero.trimmed());
    p.sinCuerpo = true;
    p.conFecha = true;
    if (!Ejecuta(p, QStringLiteral("FtpFindFirstFile"))) return QDateTime();
    curl_off_t t = -1;
    curl_easy_getinfo(H(mCurl), CURLINFO_FILETIME_T, &t);
    if (t < 0) return QDateTime();
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(t)).toLocalTime();
}

const cDirList* cFTP::GetDirectoryListing(const QString& sFilter, bool& SinResultado) {
    mLista.reset();
    SinResultado = false;
    QByteArray cuerpo;
    Peticion p;
    p.url = Url(mCarpeta);
    p.ordenPropia = QStringLiteral("MLSD");
    p.texto = &cuerpo;
    if (!Ejecuta(p, QStringLiteral("FtpFindFirstFile"))) {
        SinResultado = true;
        return nullptr;
    }
    const QString filtro = sFilter.trimmed().isEmpty() ? QStringLiteral("*") : sFilter.trimmed();
    const QRegularExpression patron(QRegularExpression::wildcardToRegularExpression(filtro),
                                    QRegularExpression::CaseInsensitiveOption);
    auto lista = std::make_unique<cDirList>();
    for (const QByteArray& linea : cuerpo.split('\n')) {
        // "type=file;size=12;modify=20240131120000; name"
        const QString l = QString::fromUtf8(linea).remove('\r');
        const int sep = l.indexOf(QLatin1String("; "));
        if (sep < 0) continue;
        const QString nombre = l.mid(sep + 2);
        quint32 atrib = 0;
        qint64 tam = 0;
        QDateTime fecha;
        bool saltar = false;
        for (const QString& hecho : l.left(sep).split(';', Qt::SkipEmptyParts)) {
            const QString clave = hecho.section('=', 0, 0).toLower(), valor = hecho.section('=', 1);
            if (clave == QLatin1String("type")) {
                const QString v = valor.toLower();
                if (v == QLatin1String("cdir") || v == QLatin1String("pdir")) saltar = true;
                atrib |= v == QLatin1String("dir") ? cDirList::AtrDirectorio : cDirList::AtrNormal;
            } else if (clave == QLatin1String("size")) {
                tam = valor.toLongLong();
            } else if (clave == QLatin1String("modify")) {
                fecha = QDateTime::fromString(valor.left(14), QStringLiteral("yyyyMMddHHmmss"));
                fecha.setTimeZone(QTimeZone::utc());
                fecha = fecha.toLocalTime();
            } else if (clave == QLatin1String("perm") && !valor.contains('w') &&
                       !valor.contains('a')) {
                atrib |= cDirList::AtrSoloLectura;
            }
        }
        if (saltar || !patron.match(nombre).hasMatch()) continue;
        lista->Add(atrib, fecha, fecha, fecha, static_cast<qint32>(tam & 0xffffffff), nombre);
    }
    if (lista->Count() == 0) {
        SinResultado = true;
        return nullptr;
    }
    mLista = std::move(lista);
    return mLista.get();
}
