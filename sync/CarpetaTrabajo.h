#pragma once
// A folder of one run's own for its local work files (statements, picture
// and folder lists, the feed being written), so that any number of runs, of
// one company or of several, share a working folder without touching each
// other's files. It is made beside the files it serves, named after the
// company and the run ("vektrabajo_<company>_<random>"), and holds a lock
// file with the run's process id and host for as long as the run lives. The
// folder and everything in it go when the instance does. Folders of runs
// that are gone (killed, or stopped by a power cut) are removed by the next
// run that makes one in the same place; a folder whose lock names a live
// process or another host stays.

#include <QString>
#include <QStringList>
#include <memory>

class QLockFile;
class QTemporaryDir;

class CarpetaTrabajo {
  public:
    CarpetaTrabajo(const QString& base, const QString& empresa);
    ~CarpetaTrabajo();
    CarpetaTrabajo(const CarpetaTrabajo&) = delete;
    CarpetaTrabajo& operator=(const CarpetaTrabajo&) = delete;

    bool Valida() const { return bloqueo_ != nullptr; }
    QString Ruta() const { return ruta_; }  // absolute; empty when not made
    QString Error() const { return error_; }

    // Removes the run folders in `base` whose run is gone; their paths.
    static QStringList RetiraRestos(const QString& base);

  private:
    std::unique_ptr<QTemporaryDir> carpeta_;
    std::unique_ptr<QLockFile> bloqueo_;
    QString ruta_, error_;
};
