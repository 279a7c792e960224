#pragma once
// An FTP server of the test's own over the test web root, for the account of
// the shared test server (same user and password) with fewer rights, as
// hosting companies hand them out: one that refuses to rename onto an
// existing name, one that refuses every rename, one that stores nothing. It
// is the project's pyftpdlib server (tests/servers/servidor_ftp.py) taking a
// port the system gives it, so no other process can take that port first.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include "support/Servidores.h"

class ServidorFtpPropio {
  public:
    enum class Cuenta { Completa, RenombraSinReemplazar, SinRenombrar, SinEscritura };

    explicit ServidorFtpPropio(Cuenta cuenta) {
        const ServidoresPrueba& e = ServidoresPrueba::entorno();
        if (!clave_.open()) return;
        clave_.write(e.ftpClave.toUtf8());
        clave_.flush();
        QStringList argumentos = {QStringLiteral(VEK_SOURCE_DIR "/tests/servers/servidor_ftp.py"),
                                  QStringLiteral("--port"),
                                  QStringLiteral("0"),
                                  QStringLiteral("--root"),
                                  e.raizWeb,
                                  QStringLiteral("--user"),
                                  e.ftpUsuario,
                                  QStringLiteral("--password-file"),
                                  clave_.fileName()};
        if (cuenta == Cuenta::RenombraSinReemplazar)
            argumentos << QStringLiteral("--renombrado") << QStringLiteral("sin-reemplazar");
        if (cuenta == Cuenta::SinRenombrar)
            argumentos << QStringLiteral("--renombrado") << QStringLiteral("nada");
        if (cuenta == Cuenta::SinEscritura)
            argumentos << QStringLiteral("--escritura") << QStringLiteral("nada");
        // The server's trace of every command would only bury the test's output.
        proceso_.setStandardErrorFile(QProcess::nullDevice());
        proceso_.start(QStringLiteral("/usr/bin/python3"), argumentos);
        QByteArray salida;
        QElapsedTimer t;
        t.start();
        while (!salida.contains('\n') && t.elapsed() < 15000 &&
               proceso_.state() != QProcess::NotRunning) {
            proceso_.waitForReadyRead(200);
            salida += proceso_.readAllStandardOutput();
        }
        // "puerto N" once it listens.
        if (salida.startsWith("puerto ")) puerto_ = salida.mid(7).trimmed().toInt();
    }
    ~ServidorFtpPropio() {
        if (proceso_.state() == QProcess::NotRunning) return;
        proceso_.kill();
        proceso_.waitForFinished(10000);
    }
    ServidorFtpPropio(const ServidorFtpPropio&) = delete;
    ServidorFtpPropio& operator=(const ServidorFtpPropio&) = delete;

    // 0 when the server did not start.
    int puerto() const { return puerto_; }

  private:
    QTemporaryFile clave_;
    QProcess proceso_;
    int puerto_ = 0;
};
