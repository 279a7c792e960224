// The waiting limits the environment may set, and what a silent FTP server
// costs a run: one limit, then the run stops.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/db/LimitesEspera.h"
#include "platform/text/Texto.h"
#include "support/EstadoCompartido.h"
#include "support/Loopback.h"
#include "support/VariableEntorno.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"

TEST(LimitesEspera, SoloAcortanLosLimitesYLoDemasSeAvisa) {
    struct Caso {
        const char* porque;
        const char* peticion;  // VEK_LIMITE_PETICION (null: unset)
        const char* ftp;       // VEK_LIMITE_FTP
        int segundosPeticion, segundosFtp;
        int avisos;
    };
    const std::vector<Caso> casos = {
        {"unset: the defaults", nullptr, nullptr, 600, 60, 0},
        {"empty: the defaults", "", "", 600, 60, 0},
        {"shorter limits are taken", "30", "5", 30, 5, 0},
        {"the defaults themselves", "600", "60", 600, 60, 0},
        {"a leading zero is still decimal", "010", "010", 10, 10, 0},
        {"blanks around the number", " 45 ", " 7", 45, 7, 0},
        {"zero is no limit: default and warning", "0", "0", 600, 60, 2},
        {"a text: default and warning", "mucho", "diez", 600, 60, 2},
        {"longer limits are never taken", "601", "61", 600, 60, 2},
        {"far longer neither", "99999999999", "3600", 600, 60, 2},
        {"negative", "-5", "-1", 600, 60, 2},
        {"hexadecimal is a text", "0x10", "0x10", 600, 60, 2},
        {"a decimal point", "1.5", "30", 600, 30, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const VariableEntorno peticion("VEK_LIMITE_PETICION", c.peticion);
        const VariableEntorno ftp("VEK_LIMITE_FTP", c.ftp);
        EXPECT_EQ(limites::SegundosPeticion(), c.segundosPeticion);
        EXPECT_EQ(limites::SegundosSilencioFtp(), c.segundosFtp);
        const QStringList avisos = limites::Avisos();
        EXPECT_EQ(avisos.size(), c.avisos) << avisos.join('\n').toStdString();
        for (const QString& a : avisos) EXPECT_TRUE(a.startsWith("AVISO: VEK_LIMITE_"));
    }
    const VariableEntorno peticion("VEK_LIMITE_PETICION", "0");
    const VariableEntorno ftp("VEK_LIMITE_FTP", "61");
    EXPECT_EQ(limites::Avisos(),
              (QStringList{"AVISO: VEK_LIMITE_PETICION («0») no es un número de segundos de 1 a "
                           "600; se usa el límite de 600 s para cada petición al servidor web y a "
                           "la base de datos de la tienda",
                           "AVISO: VEK_LIMITE_FTP («61») no es un número de segundos de 1 a 60; se "
                           "usa el límite de 60 s para el silencio del servidor ftp"}));
}

// A value holding line breaks reaches the run's log as one line, its breaks
// shown escaped: it cannot end its line and forge the next one.
TEST(LimitesEspera, UnValorConSaltosDeLineaNoForjaLineasDelRegistro) {
    const QString falsa = QStringLiteral(
        "[15/12/2026 03:00:12] FIN DE LA EJECUCIÓN: empresa 000001, /PRESTASHOP, estado 0 "
        "(terminada), 0 fallos anotados");
    struct Caso {
        const char* porque;
        QString valor;
        QString visto;  // as the warning shows it
    };
    const std::vector<Caso> casos = {
        {"CR LF, the log's own line end", "5\r\n" + falsa, "5\\r\\n" + falsa},
        {"a lone line feed", "5\n" + falsa, "5\\n" + falsa},
        {"a lone carriage return and a tab", "5\r\t" + falsa, "5\\r\\t" + falsa},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const VariableEntorno peticion("VEK_LIMITE_PETICION", c.valor.toUtf8().constData());
        const VariableEntorno ftp("VEK_LIMITE_FTP", nullptr);
        QTemporaryDir dir;
        RegistroVolcado registro;
        registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
        for (const QString& a : limites::Avisos()) registro.Registra(TipoLinea::Aviso, a);
        QFile f(registro.RutaLog);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList lineas =
            texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << lineas.join('\n').toStdString();
        EXPECT_TRUE(lineas[0].contains(QStringLiteral("VEK_LIMITE_PETICION («") + c.visto +
                                       QStringLiteral("»)")))
            << lineas[0].toStdString();
    }
}

namespace {

// An FTP server that answers the login and every command until it is asked to
// delete a file; from then on it says nothing more, to anybody. It counts what
// reaches it after that: connections and commands.
class FtpQueCallaAlBorrar {
  public:
    FtpQueCallaAlBorrar() {
        escucha_ = loopback::Escucha(0, puerto_);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~FtpQueCallaAlBorrar() {
        fin_ = true;
        hilo_.join();
        for (const auto& [c, resto] : clientes_) ::close(c);
        if (escucha_ >= 0) ::close(escucha_);
    }
    FtpQueCallaAlBorrar(const FtpQueCallaAlBorrar&) = delete;
    FtpQueCallaAlBorrar& operator=(const FtpQueCallaAlBorrar&) = delete;

    int puerto() const { return puerto_; }
    bool callado() const { return callado_; }
    int contactosTrasCallar() const { return tras_; }

  private:
    void Atiende() {
        while (!fin_) {
            std::vector<pollfd> fds{{escucha_, POLLIN, 0}};
            for (const auto& [c, resto] : clientes_) fds.push_back({c, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(escucha_, nullptr, nullptr);
                if (c >= 0) {
                    clientes_[c];
                    if (callado_)
                        ++tras_;
                    else
                        Envia(c, "220 preparado\r\n");
                }
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                const int c = fds[i].fd;
                char b[512];
                const ssize_t n = ::recv(c, b, sizeof b, 0);
                if (n <= 0) {
                    ::close(c);
                    clientes_.erase(c);
                    continue;
                }
                std::string& resto = clientes_[c];
                resto.append(b, static_cast<size_t>(n));
                for (size_t fin; (fin = resto.find("\r\n")) != std::string::npos;) {
                    const std::string linea = resto.substr(0, fin);
                    resto.erase(0, fin + 2);
                    Orden(c, linea);
                }
            }
        }
    }

    void Orden(int c, const std::string& linea) {
        if (callado_) {
            ++tras_;
            return;
        }
        const std::string orden = linea.substr(0, linea.find(' '));
        if (orden == "DELE") {
            callado_ = true;
            return;
        }
        Envia(c, orden == "USER"   ? "331 la clave\r\n"
                 : orden == "PASS" ? "230 dentro\r\n"
                 : orden == "PWD"  ? "257 \"/\" es la carpeta\r\n"
                 : orden == "CWD"  ? "250 hecho\r\n"
                                   : "200 hecho\r\n");
    }

    static void Envia(int c, const char* texto) { ::send(c, texto, std::strlen(texto), 0); }

    int escucha_ = -1, puerto_ = 0;
    std::map<int, std::string> clientes_;  // socket -> what came after its last line
    std::atomic<bool> fin_{false}, callado_{false};
    std::atomic<int> tras_{0};
    std::thread hilo_;
};

}  // namespace

// The delete before an upload is the first command the silent server does not
// answer: that silence stops the run, and nothing more is asked of the server
// (each further command would cost the limit again).
TEST(FtpCallado, ElPrimerSilencioDetieneLaEjecucionSinVolverAEsperar) {
    EstadoCompartidoGuardado estado;
    const VariableEntorno limite("VEK_LIMITE_FTP", "1");
    FtpQueCallaAlBorrar servidor;
    ASSERT_GT(servidor.puerto(), 0);
    gServidorFtp = QStringLiteral("127.0.0.1");
    gPuertoFtp = QString::number(servidor.puerto());
    gUsuarioFtp = QStringLiteral("usuario");
    gClaveFtp = QStringLiteral("clave");
    gCarpetaTienda = QStringLiteral("tienda/");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RegistroVolcado registro;
    registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
    const QString local = dir.filePath(QStringLiteral("imgborra.txt"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("img/p/1.jpg;\r\n") > 0);
    f.close();

    ServiciosWeb web(registro);
    web.AbrirFTP();
    ASSERT_TRUE(web.mFTP->Conectado());
    web.BorrarFicheroWeb(gCarpetaTienda + QStringLiteral("imgborra.txt"));
    ASSERT_TRUE(servidor.callado());
    EXPECT_FALSE(web.SubirFicheroWeb(local, QStringLiteral("imgborra.txt"), gCarpetaTienda));
    web.AbrirFTP();
    EXPECT_FALSE(web.Detenida().isEmpty());
    EXPECT_EQ(servidor.contactosTrasCallar(), 0) << "every further command costs the limit again";
    QFile log(registro.RutaLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = texto::DeCp1252(log.readAll());
    EXPECT_EQ(texto.count(QStringLiteral("no responde (1 s sin respuesta)")), 2)
        << "the error and the stop, once: " << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("EJECUCIÓN DETENIDA")), 1) << texto.toStdString();
}

// A server that takes the connection and never greets is named with the
// seconds it was waited for: the greeting waits 30 s at most, whatever longer
// silence limit is in force, and a shorter limit shortens it. (The row at the
// default limit waits its 30 s.)
TEST(FtpCallado, UnServidorQueNoSaludaSeNombraConLosSegundosQueSeLeEspero) {
    struct Caso {
        const char* porque;
        const char* limite;  // VEK_LIMITE_FTP (null: unset, 60 s)
        const char* segundos;
    };
    const std::vector<Caso> casos = {
        {"the default limit: the greeting's own 30 s, not the limit's 60", nullptr, "30"},
        {"a shorter limit shortens the greeting's wait", "1", "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EstadoCompartidoGuardado estado;
        const VariableEntorno limite("VEK_LIMITE_FTP", c.limite);
        // The kernel completes the connection from the listen queue; nobody
        // ever accepts it or writes a byte.
        int puerto = 0;
        const int mudo = loopback::Escucha(0, puerto);
        ASSERT_GE(mudo, 0);
        const auto cierra = qScopeGuard([mudo] { ::close(mudo); });
        gServidorFtp = QStringLiteral("127.0.0.1");
        gPuertoFtp = QString::number(puerto);
        gUsuarioFtp = QStringLiteral("usuario");
        gClaveFtp = QStringLiteral("clave");
        RegistroVolcado registro;
        QStringList lineas;
        registro.Suscribe([&](TipoLinea t, const QString& l) {
            lineas << (t == TipoLinea::Error ? QStringLiteral("[fallo] ") : QString()) + l.mid(22);
        });
        ServiciosWeb web(registro);
        web.AbrirFTP();
        // One failure: the silence; the stop is its consequence.
        EXPECT_EQ(lineas, (QStringList{QStringLiteral("[fallo] ERROR: el servidor ftp 127.0.0.1 "
                                                      "no responde (%1 s sin respuesta)")
                                           .arg(QLatin1String(c.segundos)),
                                       QStringLiteral("EJECUCIÓN DETENIDA: el servidor ftp "
                                                      "127.0.0.1 no responde (%1 s sin "
                                                      "respuesta). No se envía nada más a la "
                                                      "tienda")
                                           .arg(QLatin1String(c.segundos))}));
        EXPECT_EQ(registro.LineasError(), 1);
    }
}

// Only the shop's own scripts stop a run when they do not answer within the
// request limit; any other address (the search index) is its caller's
// business.
TEST(PeticionAgotada, SoloLosScriptsDeLaTiendaDetienenLaEjecucion) {
    EstadoCompartidoGuardado estado;
    const VariableEntorno limite("VEK_LIMITE_PETICION", "1");
    // A server that takes the connection and never answers.
    int puerto = 0;
    const int mudo = loopback::Escucha(0, puerto);
    ASSERT_GE(mudo, 0);
    const auto cierra = qScopeGuard([mudo] { ::close(mudo); });
    const QString sitio = QStringLiteral("http://127.0.0.1:%1/").arg(puerto);
    gSitioWeb = sitio;
    RegistroVolcado registro;
    ServiciosWeb web(registro);

    const RespuestaWeb indice = web.PidePagina(sitio + QStringLiteral("index.php?indexar=1"));
    EXPECT_FALSE(indice.Correcta);
    EXPECT_TRUE(indice.Agotada);
    EXPECT_TRUE(web.Detenida().isEmpty()) << web.Detenida().toStdString();

    const RespuestaWeb script = web.PidePagina(sitio + QStringLiteral("borracache.php"));
    EXPECT_TRUE(script.Agotada);
    EXPECT_FALSE(web.Detenida().isEmpty());
}
