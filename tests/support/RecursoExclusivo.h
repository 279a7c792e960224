#pragma once
// A resource that one test at a time may use, whichever test program runs it
// (ctest runs cases side by side, each in a process of its own): a fixed port
// of this machine, or a setting every session of the test database server
// shares. The guard waits until no other process holds the resource's lock
// and holds it until it goes.
//
//     const RecursoExclusivo puerto("puerto-3306", RecursoExclusivo::Alcance::Maquina);
//     const RecursoExclusivo espera("innodb_lock_wait_timeout",
//                                   RecursoExclusivo::Alcance::Servidores);
//
// Maquina: every process of this machine (a port); Servidores: the processes
// using the same test servers (their settings).

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cerrno>

#include "support/Servidores.h"

class RecursoExclusivo {
  public:
    enum class Alcance { Maquina, Servidores };

    RecursoExclusivo(const char* nombre, Alcance alcance) {
        const QString carpeta =
            alcance == Alcance::Servidores && !ServidoresPrueba::entorno().raizWeb.isEmpty()
                ? QFileInfo(ServidoresPrueba::entorno().raizWeb).absolutePath()
                : QDir::tempPath();
        const QByteArray ruta = QDir(carpeta)
                                    .filePath(QStringLiteral("vek-recurso-") +
                                              QLatin1String(nombre) + QStringLiteral(".lock"))
                                    .toLocal8Bit();
        fd_ = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~RecursoExclusivo() {
        if (fd_ >= 0) ::close(fd_);  // the lock goes with the file
    }
    RecursoExclusivo(const RecursoExclusivo&) = delete;
    RecursoExclusivo& operator=(const RecursoExclusivo&) = delete;

  private:
    int fd_ = -1;
};
