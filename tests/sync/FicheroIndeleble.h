#pragma once
// A file of a test shop's folder that the web server may not delete while a
// FicheroIndeleble lives, as on a shop whose web server's user does not own
// the file. The test web server runs as the test's own user: as root, who
// deletes anything, the file is made immutable; otherwise its folder loses
// write permission (so the other files of that folder cannot be deleted
// either). Logrado() is false when neither can be done here.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

class FicheroIndeleble {
  public:
    explicit FicheroIndeleble(const QString& ruta)
        : ruta_(ruta), carpeta_(QFileInfo(ruta).absolutePath()) {
        if (::geteuid() != 0) {
            logrado_ = QFile::setPermissions(carpeta_, QFile::ReadOwner | QFile::ExeOwner);
            return;
        }
        logrado_ = Inmutable(true);
    }
    ~FicheroIndeleble() {
        if (!logrado_) return;
        if (::geteuid() != 0)
            QFile::setPermissions(carpeta_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            Inmutable(false);
    }
    FicheroIndeleble(const FicheroIndeleble&) = delete;
    FicheroIndeleble& operator=(const FicheroIndeleble&) = delete;

    bool Logrado() const { return logrado_; }

  private:
    bool Inmutable(bool si) const {
        const int fd = ::open(QFile::encodeName(ruta_).constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int marcas = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &marcas) == 0;
        if (ok) {
            marcas = si ? (marcas | FS_IMMUTABLE_FL) : (marcas & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &marcas) == 0;
        }
        ::close(fd);
        return ok;
    }

    QString ruta_, carpeta_;
    bool logrado_ = false;
};
