#pragma once
// Entries of a remote directory listing, kept in the order the server sent
// them and found by position (from 1) or by file name.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>

struct cDirItem {
    bool ReadOnly = false;
    bool Hidden = false;
    bool System = false;
    bool Directory = false;
    bool Archive = false;
    bool Normal = false;
    bool Temporary = false;
    bool Compressed = false;
    bool Offline = false;
    QDateTime CreationTime;    // local time
    QDateTime LastAccessTime;  // local time
    QDateTime LastWriteTime;   // local time
    qint32 FileSize = 0;       // low 32 bits of the size
    QString Filename;
};

class cDirList {
  public:
    // Attribute bits as the listing reports them.
    enum : quint32 {
        AtrSoloLectura = 0x1,
        AtrOculto = 0x2,
        AtrSistema = 0x4,
        AtrDirectorio = 0x10,
        AtrArchivo = 0x20,
        AtrNormal = 0x80,
        AtrTemporal = 0x100,
        AtrComprimido = 0x800,
        AtrDesconectado = 0x1000
    };

    // Adds an entry under its file name; a name already listed throws
    // std::invalid_argument and leaves the list as it was.
    cDirItem& Add(quint32 lAttrib, const QDateTime& dtCreationTime,
                  const QDateTime& dtLastAccessTime, const QDateTime& dtLastWriteTime,
                  qint32 lFileSize, const QString& sFilename);
    void Clear();
    // Position counted from 1; throws std::out_of_range outside 1..Count().
    const cDirItem& Item(int Index) const;
    // By file name; throws std::out_of_range when the name is not listed.
    const cDirItem& Item(const QString& Nombre) const;
    int Count() const;

    // Walking the list in insertion order.
    using const_iterator = QVector<cDirItem>::const_iterator;
    const_iterator begin() const { return mItems.cbegin(); }
    const_iterator end() const { return mItems.cend(); }

  private:
    QVector<cDirItem> mItems;
    QHash<QString, int> mPorNombre;
};
