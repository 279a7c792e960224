#pragma once
// FTP client of the program: one connection to one server, a remote folder the
// class keeps track of, uploads fed in 255-byte blocks that yield to the event
// loop, and the text of the last failure. Built on one libcurl easy handle,
// reused for every command, so the control connection stays open between
// calls. Nothing here waits for a person or logs; callers log their own lines.
// The password is held only for the connection and never appears in an error
// text.

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/cDirList.h"

class cFTP : public QObject {
    Q_OBJECT
  public:
    explicit cFTP(QObject* parent = nullptr);
    ~cFTP() override;

    static constexpr qint32 TamBloque = 255;
    // Milliseconds between full passes of the event loop while files move.
    static constexpr qint64 PasadaEventosMs = 20;
    // A session idle this long first checks with a NOOP that the server still
    // holds it; the silence limit then runs from that NOOP.
    static constexpr qint64 kInactividadMs = 250;

    const cDirList& Directory();
    QString GetLastErrorMessage() const { return mUltimoError; }
    // Whether the last failure was the server's silence (for longer than
    // limites::SegundosSilencioFtp, at most 60 s, on the control or the data
    // connection) rather than a refusal. The session is then closed, as it is
    // when the connection broke under a command.
    bool SinRespuesta() const { return mSinRespuesta; }
    // When SinRespuesta: the whole seconds the server had been silent when
    // the client gave up (the greeting and the session check wait at most
    // 30 s whatever longer limit is in force; a shorter one shortens them).
    int SegundosSinRespuesta() const { return mSegundosSinRespuesta; }
    // The server's own reply when the last failure was its refusal ("421 Too
    // many connections", "530 Login incorrect"); empty otherwise.
    QString Rechazo() const;
    // The system's reason when the last failure was a connection to the
    // server that could not be made ("Connection refused": nothing listens at
    // its port); empty otherwise.
    QString MotivoSistema() const { return mMotivoSistema; }
    // The port a session is opened on: the one given, else the protocol's 21.
    qint32 PuertoEfectivo() const { return mPuerto > 0 ? mPuerto : 21; }

    // Puerto 0 takes the protocol's default port (21). Logs in and enters the
    // account's initial folder; false when the server cannot be reached or
    // greets nobody (30 s at most for both, less with a shorter silence
    // limit) or refuses the user, and at once, without connecting, when the
    // server, user or password holds a control character.
    bool OpenConnection(const QString& sServer, qint32 Puerto, const QString& sUser,
                        const QString& sPassword);
    void CloseConnection();
    // Closes a connection whose server stopped answering, without the
    // goodbye it would not answer either.
    void Abandona();
    bool Conectado() const { return mCurl != nullptr; }
    // Whether the open session was opened for this server, port and account.
    bool MismaCuenta(const QString& sServer, qint32 Puerto, const QString& sUser,
                     const QString& sPassword) const;
    // Whether the server still answers on the open session (a NOOP, awaited
    // 30 s at most, less with a shorter silence limit); a session that does
    // not is closed.
    bool SigueAbierta();
    // The next command acts in the account's initial folder again, as in a
    // session just opened.
    void VuelveAlInicio() { mCarpeta.clear(); }

    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    // A name relative to the current remote folder, or a path from the
    // account's root when it begins with "/".
    bool DeleteFTPFile(const QString& sRemote);
    // Both names are trimmed (the callers' variables too, as the original did).
    bool FTPUploadFile(QString& sLocal, QString& sRemote);
    bool FTPDownloadFile(QString& sLocal, QString& sRemote);
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    // The current remote folder as the server names it; empty on failure.
    QString GetFTPDirectory();
    // A failed change keeps the folder in force.
    bool SetFTPDirectory(const QString& sDir);
    // Size of the remote file; -1 when it does not exist, -2 on other errors.
    qint32 GetFTPFileSize(const QString& sFile);
    // Entries of the current folder whose names match the wildcard sFilter
    // ("*" and "?"; empty means all). Null with SinResultado true when nothing
    // matches or the listing fails.
    const cDirList* GetDirectoryListing(const QString& sFilter, bool& SinResultado);
    void SetTransferASCII() { mTipoTransferencia = TransferenciaAscii; }
    void SetTransferBinary() { mTipoTransferencia = TransferenciaBinaria; }
    void SetModeActive() { mModoConexion = ModoActivo; }
    void SetModePassive() { mModoConexion = ModoPasivo; }
    bool Binario() const { return mTipoTransferencia == TransferenciaBinaria; }
    bool Pasivo() const { return mModoConexion == ModoPasivo; }
    // Last-write time (local) of the remote file; a null date when missing.
    QDateTime BuscaFichero(const QString& Fichero);

    // The folder the next command acts in, as the class tracks it: "" for the
    // account's initial folder, "/a/b/" from the root, "a/b/" below the
    // initial folder.
    QString CarpetaActual() const { return mCarpeta; }

    // One request on the shared handle (internal to the implementation).
    struct Peticion;

  signals:
    void FileTransferProgress(qint32 lCurrentBytes, qint32 lTotalBytes);

  private:
    enum { TransferenciaAscii = 1, TransferenciaBinaria = 2 };
    enum { ModoActivo = 0, ModoPasivo = 0x08000000 };

    bool Ejecuta(Peticion& p, const QString& etiqueta);
    // One attempt at the request; cerradaInactiva tells a session the server
    // had closed before answering anything of it.
    bool Realiza(Peticion& p, const QString& etiqueta, bool& cerradaInactiva);
    // True (with the error text stored) when a name holds a line break or NUL.
    bool RechazaNombre(const QStringList& nombres, const QString& etiqueta);
    QString Url(const QString& carpeta, const QString& fichero = QString()) const;
    QString Combina(const QString& carpeta, const QString& sub) const;
    void SetLastErrorMessage(int codigo, const QString& etiqueta, const QString& detalle);
    bool Transfiere(const QString& sLocal, const QString& sRemote, bool subida, bool porBloques,
                    const QString& etiqueta);

    void* mCurl = nullptr;  // CURL*, present while connected
    QString mServidor;
    qint32 mPuerto = 0;
    QString mUsuario;
    QString mClave;
    QString mCarpeta;
    int mTipoTransferencia = TransferenciaAscii;
    int mModoConexion = ModoActivo;
    QString mUltimoError;
    QString mUltimaRespuesta;  // the server's last reply, for error texts
    bool mSinRespuesta = false;
    QString mMotivoSistema;
    int mSegundosSinRespuesta = 0;
    QElapsedTimer mPasadaEventos;  // since the last full pass of the event loop
    QElapsedTimer mInactiva;       // since the session's last command ended; invalid without one
    std::unique_ptr<cDirList> mLista;
};
