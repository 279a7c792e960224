#pragma once
// A web server of the test's own over the test web root: one PHP process on a
// free loopback port, with the PHP settings the test gives (`-d name=value`,
// e.g. a memory limit), that the test may kill while a request runs, as a web
// server that dies.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <thread>

#include "support/Loopback.h"
#include "support/Servidores.h"

class ServidorWebPropio {
  public:
    explicit ServidorWebPropio(const QStringList& ajustes = {}) : puerto_(PuertoCerrado()) {
        proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proceso_.setStandardOutputFile(QProcess::nullDevice());
        QStringList argumentos;
        for (const QString& a : ajustes) argumentos << QStringLiteral("-d") << a;
        argumentos << QStringLiteral("-S") << QStringLiteral("127.0.0.1:%1").arg(puerto_)
                   << QStringLiteral("-t") << ServidoresPrueba::entorno().raizWeb;
        proceso_.start(QStringLiteral("php"), argumentos);
        QElapsedTimer t;
        t.start();
        while (!Escuchando() && t.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~ServidorWebPropio() { Muere(); }
    ServidorWebPropio(const ServidorWebPropio&) = delete;
    ServidorWebPropio& operator=(const ServidorWebPropio&) = delete;

    bool Escuchando() const {
        const int s = loopback::Conecta(puerto_);
        if (s >= 0) ::close(s);
        return s >= 0;
    }
    QString Direccion(const QString& carpeta) const {
        return QStringLiteral("http://127.0.0.1:%1/%2/").arg(puerto_).arg(carpeta);
    }
    void Muere() {
        if (proceso_.state() == QProcess::NotRunning) return;
        proceso_.kill();
        proceso_.waitForFinished(10000);
    }

  private:
    int puerto_;
    QProcess proceso_;
};
