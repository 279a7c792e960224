// The FTP client against the test FTP server: blocks and progress of uploads,
// the tracked remote folder, deletions, failures and their texts.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "core/cDirList.h"
#include "core/cFTP.h"
#include "support/Loopback.h"
#include "support/RelevoFtp.h"
#include "support/Servidores.h"
#include "support/VariableEntorno.h"

namespace {

// Deterministic content of n bytes: byte i is (i*7+13) mod 256, so bytes 0, 1 and 36 are 13, 20
// and 9. Neighbouring blocks differ, so a misplaced or repeated block shows up in comparisons.
QByteArray Bytes(int n) {
    QByteArray b;
    b.reserve(n);
    for (int i = 0; i < n; ++i) b.append(static_cast<char>((i * 7 + 13) % 256));
    return b;
}

// Each test needs the test servers, a local temporary folder for source files, and a folder with a
// unique name under the web root. The FTP server sees that folder as "/carpeta", and it holds a
// "sub" folder. SetUp connects in binary mode. TearDown closes the session and deletes the folder.
class FtpPrueba : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        const auto& e = ServidoresPrueba::entorno();
        ASSERT_TRUE(local.isValid());
        // A name unique to each test keeps runs and tests from seeing each other's remote files.
        carpeta = NombreUnicoPrueba(QStringLiteral("ftp"));
        raiz = QDir(e.raizWeb).filePath(carpeta);
        ASSERT_TRUE(QDir().mkpath(raiz + QStringLiteral("/sub")));
        // Binary mode is set before connecting, so uploads keep every byte, line ends included.
        ftp.SetTransferBinary();
        ASSERT_TRUE(Conecta()) << qPrintable(ftp.GetLastErrorMessage());
    }
    // QDir of an empty path is the current folder. The check keeps removeRecursively from acting
    // on it when SetUp stopped before raiz was set.
    void TearDown() override {
        ftp.CloseConnection();
        if (!raiz.isEmpty()) QDir(raiz).removeRecursively();
    }
    // Connects with the main test account. Tests also call it again to open a new session.
    bool Conecta() {
        const auto& e = ServidoresPrueba::entorno();
        return ftp.OpenConnection(QStringLiteral("127.0.0.1"), e.ftpPuerto, e.ftpUsuario,
                                  e.ftpClave);
    }
    // Writes a local source file into the temporary folder and returns its path.
    QString Local(const QString& nombre, const QByteArray& contenido) {
        const QString ruta = local.filePath(nombre);
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        f.write(contenido);
        return ruta;
    }
    // Reads an uploaded file straight from the server's folder on disk. "<missing>" stands for an
    // absent file, so tests expect absence by comparing against it.
    QByteArray Remoto(const QString& relativo) {
        QFile f(QDir(raiz).filePath(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    cFTP ftp;
    QTemporaryDir local;
    QString carpeta, raiz;
};

// Uploads go in blocks of 255 bytes. FileTransferProgress reports (sent, total) after each full
// block and once more at the end. For 256 bytes: (255,256) after the first block, then (256,256)
// for the remainder and the end. At 255 or 510 bytes the final notice repeats the last block's
// count. An empty file gets a single (0,0).
TEST_F(FtpPrueba, LaSubidaEnviaBloquesDe255YAvisaDeCadaBloqueCompleto) {
    struct Caso {
        const char* porque;
        int tamano;
        std::vector<std::pair<int, int>> avisos;
    };
    const std::vector<Caso> casos = {
        {"an empty file still creates the remote file", 0, {{0, 0}}},
        {"less than a block: only the final notice", 1, {{1, 1}}},
        {"exactly one block", 255, {{255, 255}, {255, 255}}},
        {"one block and a one-byte remainder", 256, {{255, 256}, {256, 256}}},
        {"two full blocks", 510, {{255, 510}, {510, 510}, {510, 510}}},
        {"several blocks and a remainder",
         1000,
         {{255, 1000}, {510, 1000}, {765, 1000}, {1000, 1000}}},
    };
    // Every case uploads a relative name, so all of them land in the test folder.
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QByteArray datos = Bytes(c.tamano);
        std::vector<std::pair<int, int>> vistos;
        // The handler is disconnected after each upload, so one case's notices never reach the
        // next case's vector.
        auto enlace = QObject::connect(&ftp, &cFTP::FileTransferProgress,
                                       [&](qint32 a, qint32 t) { vistos.emplace_back(a, t); });
        QString origen = Local(QStringLiteral("f.bin"), datos);
        // The size goes into the remote name, so each case leaves its own file to compare.
        QString destino = QStringLiteral("f%1.bin").arg(c.tamano);
        EXPECT_TRUE(ftp.FTPUploadFile(origen, destino)) << qPrintable(ftp.GetLastErrorMessage());
        QObject::disconnect(enlace);
        EXPECT_EQ(vistos, c.avisos);
        EXPECT_EQ(Remoto(destino), datos);
    }
}

// A zero-delay timer fires only when events are processed. The flag set shows the upload, here
// four blocks long, let the event loop run during the transfer.
TEST_F(FtpPrueba, LaSubidaCedeAlBucleDeEventosEntreBloques) {
    bool atendido = false;
    QTimer::singleShot(0, [&] { atendido = true; });
    QString origen = Local(QStringLiteral("g.bin"), Bytes(255 * 4));
    QString destino = QStringLiteral("/") + carpeta + QStringLiteral("/g.bin");
    ASSERT_TRUE(ftp.FTPUploadFile(origen, destino));
    EXPECT_TRUE(atendido);
}

// Blank names fail before any command is sent, so the last error stays empty. Names with leading
// or trailing blanks are trimmed in the caller's variables, and the upload then goes ahead.
TEST_F(FtpPrueba, NombresEnBlancoFallanSinTocarElServidorYSeRecortan) {
    struct Caso {
        const char* porque;
        QString local, remoto;
    };
    const QString origen = Local(QStringLiteral("h.txt"), "x");
    const std::vector<Caso> casos = {
        {"blank local name", QStringLiteral("   "), QStringLiteral("h.txt")},
        {"blank remote name", origen, QStringLiteral("  ")},
        {"both empty", QString(), QString()},
    };
    // c is a copy because the call trims the names it is given. The check after the call proves
    // each name came back already trimmed, even when the upload failed.
    for (Caso c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_FALSE(ftp.FTPUploadFile(c.local, c.remoto));
        EXPECT_TRUE(ftp.GetLastErrorMessage().isEmpty());
        EXPECT_TRUE(c.local.trimmed() == c.local && c.remoto.trimmed() == c.remoto);
    }
    QString conBlancos = QStringLiteral("  ") + origen + QStringLiteral(" ");
    QString remoto = QStringLiteral(" /") + carpeta + QStringLiteral("/h.txt  ");
    EXPECT_TRUE(ftp.FTPUploadFile(conBlancos, remoto));
    // The local variable now equals the path without its blanks, and the remote name was trimmed
    // before use.
    EXPECT_EQ(conBlancos, origen);
    EXPECT_EQ(Remoto(QStringLiteral("h.txt")), QByteArray("x"));
}

TEST_F(FtpPrueba, LasTransferenciasBinariasConservanFinesDeLineaYAcentos) {
    // The explicit length of 20 keeps every byte: CR LF pairs, a lone LF and bytes above 127.
    // Binary mode must store them unchanged.
    const QByteArray datos("l\xEDnea\r\nsegunda\r\n\x80\n", 20);
    QString origen = Local(QStringLiteral("crlf.txt"), datos);
    QString remoto = QStringLiteral("/") + carpeta + QStringLiteral("/crlf.txt");
    ASSERT_TRUE(ftp.FTPUploadFile(origen, remoto));
    EXPECT_EQ(Remoto(QStringLiteral("crlf.txt")), datos);
}

// The client tracks the remote folder as a string with a trailing slash, and a failed change keeps
// the previous one. After each change, a relative upload must land in the tracked folder. The
// server's own answer must match that folder without its trailing slash.
TEST_F(FtpPrueba, SeSigueLaCarpetaActualYUnCambioFallidoConservaLaAnterior) {
    struct Caso {
        const char* porque;
        QString cambio;
        bool correcto;
        QString carpetaTras;  // relative to the test folder
    };
    const QString base = QStringLiteral("/") + carpeta + QStringLiteral("/");
    const std::vector<Caso> casos = {
        {"absolute folder", base, true, QString()},
        {"relative subfolder", QStringLiteral("sub"), true, QStringLiteral("sub/")},
        {"missing folder keeps the current one", QStringLiteral("nada"), false,
         QStringLiteral("sub/")},
        {"parent folder", QStringLiteral(".."), true, QString()},
        {"missing absolute folder", QStringLiteral("/no/existe/"), false, QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(ftp.SetFTPDirectory(c.cambio), c.correcto);
        // For example, "sub" from base "/x/" leaves "/x/sub/", and ".." brings it back to "/x/".
        EXPECT_EQ(ftp.CarpetaActual(), base + c.carpetaTras);
        QString origen = Local(QStringLiteral("p.txt"), c.porque);
        QString remoto = QStringLiteral("p.txt");
        ASSERT_TRUE(ftp.FTPUploadFile(origen, remoto));
        EXPECT_EQ(Remoto(c.carpetaTras + QStringLiteral("p.txt")), QByteArray(c.porque));
        // chopped(1) drops the trailing slash, so a tracked "/x/sub/" must match the server's
        // "/x/sub".
        EXPECT_EQ(ftp.GetFTPDirectory(), (base + c.carpetaTras).chopped(1))
            << "the server agrees with the tracked folder";
    }
}

// Deleting an existing file succeeds. Deleting it again fails and keeps the server's reply, which
// starts with 550, as the last error. A full path deletes wherever the current folder is.
TEST_F(FtpPrueba, BorrarDevuelveLaRespuestaDelServidor) {
    // Opening a QFile for writing and letting it go creates an empty file on the server's disk.
    QFile(QDir(raiz).filePath(QStringLiteral("sub/borrame.txt"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta));
    EXPECT_TRUE(ftp.DeleteFTPFile(QStringLiteral("sub/borrame.txt")));
    EXPECT_FALSE(QFile::exists(QDir(raiz).filePath(QStringLiteral("sub/borrame.txt"))));
    EXPECT_FALSE(ftp.DeleteFTPFile(QStringLiteral("sub/borrame.txt")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550")))
        << qPrintable(ftp.GetLastErrorMessage());
    // A full path acts wherever the connection stands.
    QFile(QDir(raiz).filePath(QStringLiteral("otro.txt"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("sub")));
    EXPECT_TRUE(ftp.DeleteFTPFile(QStringLiteral("/") + carpeta + QStringLiteral("/otro.txt")));
    EXPECT_FALSE(QFile::exists(QDir(raiz).filePath(QStringLiteral("otro.txt"))));
}

// Each name holds CR, LF, CR LF or NUL followed by a second command. Every call that takes a
// remote name must refuse it. victima.txt must survive and the connection must stay up. The
// upload's error must name the PutFile step. At the end only victima.txt is in the folder, so no
// x.txt was created either.
TEST_F(FtpPrueba, UnSaltoDeLineaEnUnNombreRemotoNuncaEnviaUnaSegundaOrden) {
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta));
    const QString victima = QDir(raiz).filePath(QStringLiteral("victima.txt"));
    const QString nombres[] = {
        QStringLiteral("x.txt\r\nDELE victima.txt"), QStringLiteral("x.txt\nDELE victima.txt"),
        QStringLiteral("x.txt\rDELE victima.txt"),
        QStringLiteral("x.txt") + QChar(0) + QStringLiteral("DELE victima.txt")};
    for (const QString& nombre : nombres) {
        // Control characters are replaced by visible tags so the trace prints on one line.
        SCOPED_TRACE(qPrintable(QString(nombre)
                                    .replace('\r', "<CR>")
                                    .replace('\n', "<LF>")
                                    .replace(QChar(0), "<NUL>")));
        // victima.txt is recreated on every pass, so a deletion in an earlier pass cannot hide a
        // problem in a later one.
        QFile(victima).open(QIODevice::WriteOnly);
        EXPECT_FALSE(ftp.DeleteFTPFile(nombre));
        // The rename target is checked as well as the single-name commands.
        EXPECT_FALSE(ftp.RenameFTPFile(QStringLiteral("victima.txt"), nombre));
        EXPECT_FALSE(ftp.CreateFTPDirectory(nombre));
        EXPECT_FALSE(ftp.RemoveFTPDirectory(nombre));
        QString origen = Local(QStringLiteral("v.txt"), "v"), remoto = nombre;
        EXPECT_FALSE(ftp.FTPUploadFile(origen, remoto));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(
            QStringLiteral("FtpOpenFile:PutFile error code: ")))
            << qPrintable(ftp.GetLastErrorMessage());
        EXPECT_TRUE(QFile::exists(victima));
        EXPECT_TRUE(ftp.Conectado());
    }
    EXPECT_EQ(QDir(raiz).entryList(QDir::Files), QStringList{QStringLiteral("victima.txt")});
}

// Each failed connection keeps a text: the server's 530 for a refused login, or an InternetConnect
// error when nothing listens or no server name is given. The text never contains the password.
// Without a connection, an upload fails at opening the remote file.
TEST_F(FtpPrueba, LosFallosDeConexionGuardanSuTextoYNuncaLaClave) {
    const auto& e = ServidoresPrueba::entorno();
    struct Caso {
        const char* porque;
        QString servidor;
        int puerto;
        QString clave;
        QString comienzo;
    };
    const QString malaClave = QStringLiteral("Clave-Secreta-991");
    // Port 1 on loopback is taken to have no listener, so the connect itself fails.
    const std::vector<Caso> casos = {
        {"wrong password: the server's own refusal", QStringLiteral("127.0.0.1"), e.ftpPuerto,
         malaClave, QStringLiteral("530")},
        {"nobody listens on the port", QStringLiteral("127.0.0.1"), 1, malaClave,
         QStringLiteral("InternetConnect error code: ")},
        {"no server name", QString(), e.ftpPuerto, malaClave,
         QStringLiteral("InternetConnect error code: ")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_FALSE(ftp.OpenConnection(c.servidor, c.puerto, e.ftpUsuario, c.clave));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(c.comienzo))
            << qPrintable(ftp.GetLastErrorMessage());
        EXPECT_FALSE(ftp.GetLastErrorMessage().contains(malaClave));
        EXPECT_FALSE(ftp.Conectado());
        QString origen = Local(QStringLiteral("n.txt"), "n"), remoto = QStringLiteral("n.txt");
        EXPECT_FALSE(ftp.FTPUploadFile(origen, remoto));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(
            QStringLiteral("FtpOpenFile:PutFile error code: ")))
            << "without a connection the upload fails at opening the remote file: "
            << qPrintable(ftp.GetLastErrorMessage());
    }
}

// USER and PASS are lines of the command channel: a line break in either
// must never let what follows run as a command of its own.
TEST_F(FtpPrueba, UnCaracterDeControlEnUsuarioOClaveNoLlegaAlServidor) {
    // CR, LF, tab or DEL in the user, the password or the server name is refused before login. The
    // message mentions "carácter de control" and never the password, and the folder "inyectada"
    // never appears. Accented letters and symbols pass this check and fail only at login, for the
    // wrong password.
    const auto& e = ServidoresPrueba::entorno();
    const QString orden = QStringLiteral("MKD /") + carpeta + QStringLiteral("/inyectada");
    struct Caso {
        const char* porque;
        QString servidor, usuario, clave;
    };
    const std::vector<Caso> casos = {
        {"CR LF in the password", "127.0.0.1", e.ftpUsuario, e.ftpClave + "\r\n" + orden},
        {"CR LF in the user", "127.0.0.1", e.ftpUsuario + "\r\n" + orden, e.ftpClave},
        {"a bare LF in the password", "127.0.0.1", e.ftpUsuario, e.ftpClave + "\n" + orden},
        {"a tab in the user", "127.0.0.1", e.ftpUsuario + "\t", e.ftpClave},
        {"DEL in the password", "127.0.0.1", e.ftpUsuario, e.ftpClave + QChar(0x7F)},
        {"a line break in the server name", "127.0.0.1\r\n" + orden, e.ftpUsuario, e.ftpClave},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_FALSE(ftp.OpenConnection(c.servidor, e.ftpPuerto, c.usuario, c.clave));
        EXPECT_TRUE(ftp.GetLastErrorMessage().contains(QStringLiteral("carácter de control")))
            << qPrintable(ftp.GetLastErrorMessage());
        // Every case's password contains e.ftpClave, so this proves the real password part is
        // never repeated in the text.
        EXPECT_FALSE(ftp.GetLastErrorMessage().contains(e.ftpClave));
        EXPECT_FALSE(ftp.Conectado());
        EXPECT_FALSE(QFileInfo::exists(QDir(raiz).filePath(QStringLiteral("inyectada"))));
    }
    // Accented letters and symbols are no control characters.
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), e.ftpPuerto, e.ftpUsuario,
                                    QStringLiteral("Ñandú€ ;{}")));
    // Login still fails, because that password is wrong, but the reason is no longer a control
    // character.
    EXPECT_FALSE(ftp.GetLastErrorMessage().contains(QStringLiteral("carácter de control")));
}

// A server that accepts the connection and never greets (a frozen daemon) must
// not hold an unattended run for minutes.
TEST_F(FtpPrueba, UnServidorMudoSeAbandonaEnMenosDeUnMinuto) {
    // The kernel completes the connection from the listen queue; nobody ever
    // accepts it or writes a byte.
    const int mudo = ::socket(AF_INET, SOCK_STREAM, 0);
    // A socket that listens and never accepts, so the client's connect completes and no greeting
    // ever comes.
    ASSERT_GE(mudo, 0);
    // Zero-initialised, so the port is 0 and the kernel picks a free one at bind.
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname needs the buffer size in largo; it then fills dir with the port actually bound.
    socklen_t largo = sizeof dir;
    ASSERT_EQ(::bind(mudo, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
    // With a backlog of 4, the kernel completes the client's connection without an accept call.
    ASSERT_EQ(::listen(mudo, 4), 0);
    ASSERT_EQ(::getsockname(mudo, reinterpret_cast<sockaddr*>(&dir), &largo), 0);
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), ntohs(dir.sin_port),
                                    QStringLiteral("u"), QStringLiteral("c")));
    // The whole attempt must give up in under 60 s.
    EXPECT_LT(reloj.elapsed(), 60000);
    EXPECT_FALSE(ftp.Conectado());
    ::close(mudo);
}

// OpenConnection on a session that is already open starts a new one. The tracked folder is empty
// again and the server is back at "/", even after two reconnects in a row.
TEST_F(FtpPrueba, ReconectarVuelveALaCarpetaInicial) {
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta + QStringLiteral("/sub")));
    ASSERT_TRUE(Conecta());
    ASSERT_TRUE(Conecta());
    EXPECT_EQ(ftp.CarpetaActual(), QString());
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));
}

// Hosting accounts often start the session in a folder of their own: an
// absolute folder still counts from the server's root, a relative name from
// where the session started.
TEST_F(FtpPrueba, ConCarpetaInicialPropiaLaCarpetaAbsolutaCuentaDesdeLaRaiz) {
    // The second account logs in to e.ftpCarpeta2 under the web root. "/carpeta" must count from
    // the server's root, not from that login folder. After a fresh login, a relative name must
    // land in the login folder.
    const auto& e = ServidoresPrueba::entorno();
    const QString inicial = QDir(e.raizWeb).filePath(e.ftpCarpeta2);
    auto conecta2 = [&] {
        return ftp.OpenConnection(QStringLiteral("127.0.0.1"), e.ftpPuerto, e.ftpUsuario2,
                                  e.ftpClave2);
    };
    ASSERT_TRUE(conecta2()) << qPrintable(ftp.GetLastErrorMessage());
    QString origen = Local(QStringLiteral("dos.bin"), Bytes(300));

    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta))
        << qPrintable(ftp.GetLastErrorMessage());
    QString nombre = QStringLiteral("tras-cambiar.bin");
    EXPECT_TRUE(ftp.FTPUploadFile(origen, nombre)) << qPrintable(ftp.GetLastErrorMessage());
    EXPECT_EQ(Remoto(QStringLiteral("tras-cambiar.bin")), Bytes(300));
    // A copy of the test folder under the login folder would mean the absolute path was resolved
    // from the login folder.
    EXPECT_FALSE(QFileInfo::exists(inicial + u'/' + carpeta))
        << "the absolute folder was taken as one below the login folder";

    // A full path in the upload name itself must also count from the root, while the current
    // folder is the test folder.
    nombre = QStringLiteral("/") + carpeta + QStringLiteral("/sub/ruta-absoluta.bin");
    EXPECT_TRUE(ftp.FTPUploadFile(origen, nombre)) << qPrintable(ftp.GetLastErrorMessage());
    EXPECT_EQ(Remoto(QStringLiteral("sub/ruta-absoluta.bin")), Bytes(300));

    // A fresh session, a relative name: the login folder.
    ASSERT_TRUE(conecta2());
    nombre = carpeta + QStringLiteral(".bin");
    EXPECT_TRUE(ftp.FTPUploadFile(origen, nombre)) << qPrintable(ftp.GetLastErrorMessage());
    // QFile::remove both checks that the file is there and cleans it up, since TearDown removes
    // only the test folder.
    EXPECT_TRUE(QFile::remove(inicial + u'/' + carpeta + QStringLiteral(".bin")))
        << "a relative name went elsewhere than the login folder";
}

// Passive mode is set before reconnecting, so the whole new session uploads in passive mode.
TEST_F(FtpPrueba, ElModoPasivoTambienSube) {
    ftp.SetModePassive();
    ASSERT_TRUE(Conecta());
    QString origen = Local(QStringLiteral("pasivo.bin"), Bytes(700));
    QString remoto = QStringLiteral("/") + carpeta + QStringLiteral("/pasivo.bin");
    EXPECT_TRUE(ftp.FTPUploadFile(origen, remoto));
    EXPECT_EQ(Remoto(QStringLiteral("pasivo.bin")), Bytes(700));
}

// A missing local file makes the upload fail, and no remote file is created.
TEST_F(FtpPrueba, UnFicheroLocalQueFaltaHaceFallarLaSubida) {
    QString origen = local.filePath(QStringLiteral("no-existe.txt"));
    QString remoto = QStringLiteral("/") + carpeta + QStringLiteral("/no-existe.txt");
    EXPECT_FALSE(ftp.FTPUploadFile(origen, remoto));
    EXPECT_EQ(Remoto(QStringLiteral("no-existe.txt")), QByteArray("<missing>"));
}

// After a 600-byte upload, the size query gives 600, and -1 for a missing file. BuscaFichero is
// valid only for a file that exists. The test then checks renaming, creating and removing a folder
// (a second removal fails), pattern listings, and a download with its progress.
TEST_F(FtpPrueba, TamanosListadosRenombradosCarpetasYDescargas) {
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta));
    QString origen = Local(QStringLiteral("uno.jpg"), Bytes(600)),
            remoto = QStringLiteral("uno.jpg");
    ASSERT_TRUE(ftp.FTPUploadFile(origen, remoto));
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("uno.jpg")), 600);
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("falta.jpg")), -1);
    EXPECT_TRUE(ftp.BuscaFichero(QStringLiteral("uno.jpg")).isValid());
    EXPECT_FALSE(ftp.BuscaFichero(QStringLiteral("falta.jpg")).isValid());

    EXPECT_TRUE(ftp.RenameFTPFile(QStringLiteral("uno.jpg"), QStringLiteral("dos.jpg")));
    EXPECT_TRUE(ftp.CreateFTPDirectory(QStringLiteral("nueva")));
    EXPECT_TRUE(QDir(raiz).exists(QStringLiteral("nueva")));
    EXPECT_TRUE(ftp.RemoveFTPDirectory(QStringLiteral("nueva")));
    EXPECT_FALSE(ftp.RemoveFTPDirectory(QStringLiteral("nueva")));

    bool sinResultado = false;
    // A pattern that matches nothing returns nullptr and sets sinResultado. An empty pattern lists
    // everything, including the "sub" folder.
    const cDirList* lista = ftp.GetDirectoryListing(QStringLiteral("*.jpg"), sinResultado);
    ASSERT_NE(lista, nullptr);
    EXPECT_FALSE(sinResultado);
    // Positions are 1-based: Item(1) is the only entry.
    ASSERT_EQ(lista->Count(), 1);
    EXPECT_EQ(lista->Item(1).Filename, QStringLiteral("dos.jpg"));
    EXPECT_EQ(lista->Item(QStringLiteral("dos.jpg")).FileSize, 600);
    EXPECT_FALSE(lista->Item(1).Directory);
    lista = ftp.GetDirectoryListing(QString(), sinResultado);
    ASSERT_NE(lista, nullptr);
    EXPECT_TRUE(lista->Item(QStringLiteral("sub")).Directory);
    EXPECT_EQ(ftp.GetDirectoryListing(QStringLiteral("*.png"), sinResultado), nullptr);
    EXPECT_TRUE(sinResultado);

    std::vector<std::pair<int, int>> vistos;
    QObject::connect(&ftp, &cFTP::FileTransferProgress,
                     [&](qint32 a, qint32 t) { vistos.emplace_back(a, t); });
    QString bajada = local.filePath(QStringLiteral("bajada.jpg")),
            nombre = QStringLiteral("dos.jpg");
    ASSERT_TRUE(ftp.FTPDownloadFile(bajada, nombre));
    QFile f(bajada);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), Bytes(600));
    // The download reports after each 255-byte block and once at the end: 255, 510, then 600.
    EXPECT_EQ(vistos, (std::vector<std::pair<int, int>>{{255, 600}, {510, 600}, {600, 600}}));
    nombre = QStringLiteral("falta.jpg");
    // A missing remote file makes the download fail.
    EXPECT_FALSE(ftp.FTPDownloadFile(bajada, nombre));
}

// Add returns the new entry with each attribute flag turned into its own boolean. Lookups work by
// 1-based position or by name. Iteration follows insertion order, and Clear empties the list.
TEST(ListaDirectorio, EntradasPorPosicionYNombreAtributosYVaciado) {
    cDirList lista;
    const QDateTime t = QDateTime::currentDateTime();
    const cDirItem& a =
        lista.Add(cDirList::AtrDirectorio | cDirList::AtrOculto, t, t, t, 0, QStringLiteral("img"));
    EXPECT_TRUE(a.Directory);
    EXPECT_TRUE(a.Hidden);
    EXPECT_FALSE(a.ReadOnly);
    lista.Add(cDirList::AtrSoloLectura | cDirList::AtrArchivo, t, t, t, 12,
              QStringLiteral("a.jpg"));
    lista.Add(cDirList::AtrNormal, t, t, t, 7, QStringLiteral("b.jpg"));
    // A duplicate name throws invalid_argument, even with other attributes and size, and the count
    // stays at 3.
    EXPECT_THROW(lista.Add(0, t, t, t, 1, QStringLiteral("a.jpg")), std::invalid_argument);
    ASSERT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.Item(2).Filename, QStringLiteral("a.jpg"));
    EXPECT_TRUE(lista.Item(QStringLiteral("a.jpg")).ReadOnly);
    EXPECT_TRUE(lista.Item(QStringLiteral("a.jpg")).Archive);
    EXPECT_EQ(lista.Item(QStringLiteral("b.jpg")).FileSize, 7);
    // Position 4 of a list of three entries, and a name that was never added, both throw
    // out_of_range.
    EXPECT_THROW(lista.Item(4), std::out_of_range);
    EXPECT_THROW(lista.Item(QStringLiteral("c.jpg")), std::out_of_range);
    QStringList orden;
    for (const cDirItem& i : lista) orden << i.Filename;
    EXPECT_EQ(orden, (QStringList{"img", "a.jpg", "b.jpg"}));
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
}

}  // namespace

// What a caller needs to keep a session instead of logging in again: whether
// it is the same account (the server written as the connection takes it), and
// whether the server still answers on it.
TEST_F(FtpPrueba, UnaSesionAbiertaSabeDeQueCuentaEsYSiSigueViva) {
    const auto& e = ServidoresPrueba::entorno();
    struct Caso {
        const char* porque;
        QString servidor;
        qint32 puerto;
        QString usuario, clave;
        bool misma;
    };
    const std::vector<Caso> casos = {
        {"the same account", "127.0.0.1", e.ftpPuerto, e.ftpUsuario, e.ftpClave, true},
        {"the server as an address", " ftp://127.0.0.1/ ", e.ftpPuerto, e.ftpUsuario, e.ftpClave,
         true},
        {"another port", "127.0.0.1", e.ftpPuerto + 1, e.ftpUsuario, e.ftpClave, false},
        {"another user", "127.0.0.1", e.ftpPuerto, e.ftpUsuario2, e.ftpClave2, false},
        {"another password", "127.0.0.1", e.ftpPuerto, e.ftpUsuario, e.ftpClave + "x", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(ftp.MismaCuenta(c.servidor, c.puerto, c.usuario, c.clave), c.misma);
    }
    // A relative name works here because the session starts at "/".
    ASSERT_TRUE(ftp.SetFTPDirectory(carpeta));
    EXPECT_TRUE(ftp.SigueAbierta());
    ftp.VuelveAlInicio();
    EXPECT_EQ(ftp.CarpetaActual(), QString());
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));
    ftp.CloseConnection();
    EXPECT_FALSE(ftp.SigueAbierta());
    EXPECT_FALSE(ftp.MismaCuenta("127.0.0.1", e.ftpPuerto, e.ftpUsuario, e.ftpClave))
        << "no session, no account";
}

namespace {

// Sleeps the test thread. The client does nothing meanwhile, so its session sits idle.
void Reposa(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// The silence limit counts only the wait for an answer to something sent: a
// session left idle longer than the limit (the shop resizing pictures, a
// batch running) still serves the next commands.
TEST_F(FtpPrueba, UnaSesionInactivaMasAllaDelLimiteDeSilencioSigueSirviendo) {
    // Sets VEK_LIMITE_FTP to 1, the value that later checks read back as one second of silence.
    const VariableEntorno limite("VEK_LIMITE_FTP", "1");
    // Reconnects after the variable is set, so the session runs under the new limit.
    ASSERT_TRUE(Conecta());
    ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta))
        << qPrintable(ftp.GetLastErrorMessage());
    struct Paso {
        const char* porque;
        std::function<bool()> orden;
    };
    QString origen = Local(QStringLiteral("tras-espera.bin"), Bytes(600));
    const std::vector<Paso> pasos = {
        {"the liveness check", [&] { return ftp.SigueAbierta(); }},
        {"entering the folder it is in", [&] { return ftp.SetFTPDirectory(QStringLiteral(".")); }},
        {"an upload",
         [&] {
             QString o = origen, r = QStringLiteral("tras-espera.bin");
             return ftp.FTPUploadFile(o, r);
         }},
        {"a deletion", [&] { return ftp.DeleteFTPFile(QStringLiteral("tras-espera.bin")); }},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.porque);
        // Each step waits 2.2 s first, more than twice the 1 s limit. The step must still succeed,
        // with no silence recorded and the connection up.
        Reposa(2200);
        EXPECT_TRUE(p.orden()) << qPrintable(ftp.GetLastErrorMessage());
        EXPECT_FALSE(ftp.SinRespuesta());
        EXPECT_TRUE(ftp.Conectado());
    }
    // The upload step put the file there and the deletion step removed it, so the file must be
    // gone at the end.
    EXPECT_EQ(Remoto(QStringLiteral("tras-espera.bin")), QByteArray("<missing>"))
        << "uploaded, then deleted";
}

// A server closes a session idle past its own timeout (vsftpd 300 s, ProFTPD
// 600 s): the next command opens a new one, once, in the same folder, and the
// run goes on.
TEST_F(FtpPrueba, UnaSesionQueElServidorCerroPorInactividadSeReabreEnLaSiguienteOrden) {
    // RelevoFtp sits between client and server and ends the idle session in one of three ways.
    // After 1.2 s idle under a 2 s limit, the upload must reopen the session once, go back to
    // "sub" and store the file. The later check and deletion must work too.
    const auto& e = ServidoresPrueba::entorno();
    struct Caso {
        const char* porque;
        RelevoFtp::Modo modo;
    };
    const std::vector<Caso> casos = {
        {"421 Timeout, then the close", RelevoFtp::Modo::AvisaYCierra},
        {"the close without a word", RelevoFtp::Modo::CierraSinAviso},
        {"421 Timeout as the reply to the next command", RelevoFtp::Modo::RespondeAlSiguiente},
    };
    const VariableEntorno limite("VEK_LIMITE_FTP", "2");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        RelevoFtp relevo(e.ftpPuerto, c.modo, 600);
        ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), relevo.puerto(), e.ftpUsuario,
                                       e.ftpClave))
            << qPrintable(ftp.GetLastErrorMessage());
        // The folder is set before the idle pause, and the reopened session must come back to it.
        ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta + QStringLiteral("/sub")));
        Reposa(1200);
        QString origen = Local(QStringLiteral("reabierta.bin"), Bytes(700)),
                remoto = QStringLiteral("reabierta.bin");
        EXPECT_TRUE(ftp.FTPUploadFile(origen, remoto)) << qPrintable(ftp.GetLastErrorMessage());
        EXPECT_EQ(Remoto(QStringLiteral("sub/reabierta.bin")), Bytes(700))
            << "the new session works in the folder the old one was in";
        // If the relay never closed a session, the case would pass without testing any reopening.
        EXPECT_GE(relevo.cerradas(), 1) << "the server never closed the idle session";
        Reposa(1200);
        EXPECT_TRUE(ftp.SigueAbierta()) << qPrintable(ftp.GetLastErrorMessage());
        Reposa(1200);
        EXPECT_TRUE(ftp.DeleteFTPFile(QStringLiteral("reabierta.bin")))
            << qPrintable(ftp.GetLastErrorMessage());
        EXPECT_EQ(Remoto(QStringLiteral("sub/reabierta.bin")), QByteArray("<missing>"));
        ftp.CloseConnection();
    }
}

// A session the server closes after it has answered something of the
// command (the folder, the transfer's set-up, the session check) is no idle
// session it dropped: the command may have been carried out, so it is neither
// opened again nor tried once more; it fails, and the caller decides.
TEST_F(FtpPrueba, UnaSesionQueElServidorCierraTrasResponderOtrasOrdenesNoSeReabre) {
    // RelevoFtp in CortaUnaVez mode breaks the connection once, under the command that starts with
    // corte, after Arma. The client must fail the command without reopening: one close, one
    // session, not marked as silence, and no connection left. After the STOR nothing is stored;
    // after the DELE the file still holds "previo".
    const auto& e = ServidoresPrueba::entorno();
    struct Caso {
        const char* porque;
        QByteArray corte;  // the command under which the connection breaks
        int reposoMs;      // idle time before it: past cFTP::kInactividadMs a NOOP goes first
        std::function<bool()> orden;
        QByteArray queda;  // sub/caso.bin afterwards
    };
    QString origen = Local(QStringLiteral("caso.bin"), Bytes(700));
    const std::vector<Caso> casos = {
        {"an upload, after the server answered the transfer's set-up", "STOR ", 0,
         [&] {
             QString o = origen, r = QStringLiteral("caso.bin");
             return ftp.FTPUploadFile(o, r);
         },
         "<missing>"},
        {"a deletion, after the server answered the session check", "DELE ", 600,
         [&] { return ftp.DeleteFTPFile(QStringLiteral("caso.bin")); }, "previo"},
    };
    const VariableEntorno limite("VEK_LIMITE_FTP", "5");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QFile::remove(QDir(raiz).filePath(QStringLiteral("sub/caso.bin")));
        // For the deletion case, a file with known content is put in place; its survival shows the
        // DELE was not sent again.
        if (c.queda == "previo") {
            QFile f(QDir(raiz).filePath(QStringLiteral("sub/caso.bin")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("previo") == 6);
        }
        RelevoFtp relevo(e.ftpPuerto, RelevoFtp::Modo::CortaUnaVez, 0, c.corte);
        ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), relevo.puerto(), e.ftpUsuario,
                                       e.ftpClave))
            << qPrintable(ftp.GetLastErrorMessage());
        ASSERT_TRUE(ftp.SetFTPDirectory(QStringLiteral("/") + carpeta + QStringLiteral("/sub")));
        // Armed only after login and the folder change, so the break hits the command under test.
        relevo.Arma();
        // The deletion case waits 600 ms so a session check goes before its DELE, as its
        // description says.
        Reposa(c.reposoMs);
        EXPECT_FALSE(c.orden()) << "tried again on a new session";
        EXPECT_EQ(relevo.cerradas(), 1) << "the connection never broke under the command";
        EXPECT_EQ(relevo.sesiones(), 1) << "a new session was opened";
        EXPECT_FALSE(ftp.SinRespuesta());
        EXPECT_FALSE(ftp.Conectado());
        EXPECT_EQ(Remoto(QStringLiteral("sub/caso.bin")), c.queda);
    }
}

// A server that refuses the session in its own words ("421 Too many
// connections") answered: the failure is its refusal, never silence.
TEST_F(FtpPrueba, UnRechazoConCuatroVeintiunoNoEsSilencio) {
    RelevoFtp servidor(0, RelevoFtp::Modo::Rechaza, 0,
                       QByteArrayLiteral("421 Too many connections (8) from this IP"));
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), servidor.puerto(),
                                    QStringLiteral("u"), QStringLiteral("c")));
    // A reply that refuses the session counts as an answer: SinRespuesta is false. Rechazo holds
    // the whole line, and the last error starts with it.
    EXPECT_FALSE(ftp.SinRespuesta());
    EXPECT_EQ(ftp.Rechazo(), QStringLiteral("421 Too many connections (8) from this IP"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("421 Too many connections")))
        << qPrintable(ftp.GetLastErrorMessage());
}

namespace {

// A fake FTP server on loopback that stops answering at a chosen point: it
// never greets, or it logs the client in (USER, PASS, PWD) and answers
// nothing after. The connections stay open until the server goes.
class ServidorQueCalla {
  public:
    // Saludo accepts connections and sends nothing. TrasEntrar greets, answers USER, PASS and PWD,
    // then goes silent.
    enum class Desde { Saludo, TrasEntrar };

    // puerto_ receives the port Escucha bound. The thread starts only after the socket exists, so
    // Atiende polls a socket that is already set.
    explicit ServidorQueCalla(Desde desde) : desde_(desde) {
        escucha_ = loopback::Escucha(0, puerto_);
        hilo_ = std::thread([this] { Atiende(); });
    }
    // Setting fin_ ends Atiende's loops within one 10 ms poll. The join comes before the close, so
    // the thread never polls a closed socket.
    ~ServidorQueCalla() {
        fin_ = true;
        hilo_.join();
        if (escucha_ >= 0) ::close(escucha_);
    }
    ServidorQueCalla(const ServidorQueCalla&) = delete;
    ServidorQueCalla& operator=(const ServidorQueCalla&) = delete;
    int puerto() const { return puerto_; }
    // Tests check this before connecting, so a failed listen does not show up as a client timeout.
    bool escuchando() const { return escucha_ >= 0; }

  private:
    // Polls every 10 ms so fin_ is seen soon. Accepted connections stay open in abiertas until the
    // end, so the client meets silence, not a close. In TrasEntrar mode Conversa runs on this same
    // thread, so any later connection waits until it returns.
    void Atiende() {
        std::vector<int> abiertas;
        while (!fin_) {
            pollfd p{escucha_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0) continue;
            abiertas.push_back(c);
            if (desde_ == Desde::Saludo) continue;
            Conversa(c);
        }
        for (int c : abiertas) ::close(c);
    }
    void Conversa(int c) {
        // MSG_NOSIGNAL keeps a send to a client that has gone from raising SIGPIPE in the test
        // process.
        auto envia = [c](const char* t) { ::send(c, t, strlen(t), MSG_NOSIGNAL); };
        envia("220 ready\r\n");
        QByteArray recibido;
        char b[512];
        bool mudo = false;
        while (!fin_ && !mudo) {
            pollfd q{c, POLLIN, 0};
            if (::poll(&q, 1, 10) <= 0) continue;
            const ssize_t n = ::recv(c, b, sizeof b, 0);
            // A receive of zero or an error means the client closed, so the conversation ends.
            if (n <= 0) break;
            recibido.append(b, n);
            qsizetype fin_linea;
            // Several commands arriving in one recv are answered in order. A partial line stays in
            // recibido until its CR LF arrives. Commands are matched by prefix after uppercasing.
            while (!mudo && (fin_linea = recibido.indexOf("\r\n")) >= 0) {
                const QByteArray orden = recibido.left(fin_linea).toUpper();
                recibido.remove(0, fin_linea + 2);
                if (orden.startsWith("USER"))
                    envia("331 password\r\n");
                else if (orden.startsWith("PASS"))
                    envia("230 in\r\n");
                else if (orden.startsWith("PWD"))
                    envia("257 \"/\" is the current directory\r\n");
                else
                    mudo = true;  // every later command goes unanswered
            }
        }
    }

    Desde desde_;
    int escucha_ = -1, puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

}  // namespace

// The silence limit also caps a command's own wait for its reply: a server
// that logs the client in and then never answers a command fails that
// command after the limit, as silence, and closes the session.
TEST_F(FtpPrueba, ElLimiteDeSilencioAcotaLaEsperaDeLaRespuestaAUnaOrden) {
    // Under a 1 s limit the login works, then SetFTPDirectory gets no reply. It must fail as
    // silence, with no refusal text, and the session must be closed.
    const VariableEntorno limite("VEK_LIMITE_FTP", "1");
    ServidorQueCalla servidor(ServidorQueCalla::Desde::TrasEntrar);
    ASSERT_TRUE(servidor.escuchando());
    ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), servidor.puerto(),
                                   QStringLiteral("u"), QStringLiteral("c")))
        << qPrintable(ftp.GetLastErrorMessage());
    EXPECT_FALSE(ftp.SetFTPDirectory(QStringLiteral("sub")));
    EXPECT_TRUE(ftp.SinRespuesta()) << qPrintable(ftp.GetLastErrorMessage());
    EXPECT_TRUE(ftp.Rechazo().isEmpty());
    EXPECT_FALSE(ftp.Conectado());
}

// The greeting and the check that a kept session still answers (a NOOP) have
// waits of their own, shorter than the silence limit's default: a shorter
// silence limit shortens them too, and the client says how long it waited.
// 1 s against their own 30 s: the bound of 15 s tells one from the other
// with room for a loaded machine.
TEST_F(FtpPrueba, ElLimiteDeSilencioAcotaElSaludoYLaComprobacionDeLaSesion) {
    // Each silent point must be given up in well under 15 s. SinRespuesta must be set,
    // SegundosSinRespuesta must be 1, and the connection must be down.
    const VariableEntorno limite("VEK_LIMITE_FTP", "1");
    struct Caso {
        const char* porque;
        ServidorQueCalla::Desde desde;
        bool entra;  // the session opens; the check that follows meets the silence
    };
    const std::vector<Caso> casos = {
        {"a server that accepts the connection and never greets", ServidorQueCalla::Desde::Saludo,
         false},
        {"a server that logs the client in and then answers nothing, not even a NOOP",
         ServidorQueCalla::Desde::TrasEntrar, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        ServidorQueCalla servidor(c.desde);
        ASSERT_TRUE(servidor.escuchando());
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(ftp.OpenConnection(QStringLiteral("127.0.0.1"), servidor.puerto(),
                                     QStringLiteral("u"), QStringLiteral("c")),
                  c.entra)
            << qPrintable(ftp.GetLastErrorMessage());
        if (c.entra) {
            // The timer restarts, so for the logged-in case only SigueAbierta's wait is measured.
            reloj.start();
            EXPECT_FALSE(ftp.SigueAbierta());
        }
        EXPECT_LT(reloj.elapsed(), 15000) << "the wait kept its own 30 s";
        EXPECT_TRUE(ftp.SinRespuesta()) << qPrintable(ftp.GetLastErrorMessage());
        // The client reports the limit it waited, one second, not the default of its own wait.
        EXPECT_EQ(ftp.SegundosSinRespuesta(), 1);
        EXPECT_FALSE(ftp.Conectado());
    }
}
