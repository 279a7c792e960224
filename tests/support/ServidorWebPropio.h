#pragma once
// A web server of the test's own over the test web root: one PHP process with
// the PHP settings the test gives (`-d name=value`, e.g. a memory limit), that
// the test may kill while a request runs, as a web server that dies.
//
// PHP takes a loopback port the system hands it (port 0) and names it on its
// first line of standard error, so no other process can take the port between
// its choice and its use. Scripts are never served from a compiled cache: a
// test that replaces a script is answered by the new one at once.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "support/Loopback.h"
#include "support/Servidores.h"

class ServidorWebPropio {
  public:
    explicit ServidorWebPropio(const QStringList& ajustes = {}) {
        proceso_.setStandardOutputFile(QProcess::nullDevice());
        proceso_.setStandardErrorFile(Salida());
        QStringList argumentos = {QStringLiteral("-d"), QStringLiteral("opcache.enable=0")};
        for (const QString& a : ajustes) argumentos << QStringLiteral("-d") << a;
        argumentos << QStringLiteral("-S") << QStringLiteral("127.0.0.1:0") << QStringLiteral("-t")
                   << ServidoresPrueba::entorno().raizWeb;
        proceso_.start(QStringLiteral("php"), argumentos);
        QElapsedTimer t;
        t.start();
        while (puerto_ == 0 && proceso_.state() != QProcess::NotRunning && t.elapsed() < 30000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            puerto_ = PuertoAnunciado();
        }
    }
    ~ServidorWebPropio() { Muere(); }
    ServidorWebPropio(const ServidorWebPropio&) = delete;
    ServidorWebPropio& operator=(const ServidorWebPropio&) = delete;

    bool Escuchando() const {
        if (puerto_ == 0) return false;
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
    // What PHP wrote to standard error so far (its start line, its warnings).
    QString Errores() const {
        QFile f(Salida());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

  private:
    QString Salida() const { return carpeta_.filePath(QStringLiteral("php.err")); }
    // The port of PHP's "Development Server (http://127.0.0.1:NNNN) started"
    // line; 0 before it is written.
    int PuertoAnunciado() const {
        static const QRegularExpression inicio(
            QStringLiteral("Development Server \\(http://127\\.0\\.0\\.1:(\\d+)\\) started"));
        const auto m = inicio.match(Errores());
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    QTemporaryDir carpeta_;
    int puerto_ = 0;
    QProcess proceso_;
};
