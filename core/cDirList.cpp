/*
 * Keeps a remote directory listing as a vector in arrival order plus a hash from file name to
 * vector index, so an entry can be found by position counted from 1 or by name; Add and Clear keep
 * the two in step.
 */
#include "core/cDirList.h"

#include <stdexcept>

cDirItem& cDirList::Add(quint32 lAttrib, const QDateTime& dtCreationTime,
                        const QDateTime& dtLastAccessTime, const QDateTime& dtLastWriteTime,
                        qint32 lFileSize, const QString& sFilename) {
    // Checked before anything is stored, so a duplicate name throws with both containers
    // untouched.
    if (mPorNombre.contains(sFilename))
        throw std::invalid_argument("cDirList: entry already listed: " + sFilename.toStdString());
    cDirItem item;
    // Each flag is set when its bit is present; for example lAttrib 0x21 sets ReadOnly and
    // Archive.
    item.ReadOnly = lAttrib & AtrSoloLectura;
    item.Hidden = lAttrib & AtrOculto;
    item.System = lAttrib & AtrSistema;
    item.Directory = lAttrib & AtrDirectorio;
    item.Archive = lAttrib & AtrArchivo;
    item.Normal = lAttrib & AtrNormal;
    item.Temporary = lAttrib & AtrTemporal;
    item.Compressed = lAttrib & AtrComprimido;
    item.Offline = lAttrib & AtrDesconectado;
    item.CreationTime = dtCreationTime;
    item.LastAccessTime = dtLastAccessTime;
    item.LastWriteTime = dtLastWriteTime;
    item.FileSize = lFileSize;
    item.Filename = sFilename;
    // The vector size before the append is the new entry's index: 0 for the first entry, which
    // Item(1) reaches.
    mPorNombre.insert(sFilename, mItems.size());
    mItems.append(item);
    // A later Add may reallocate the vector, so this reference should not be kept past it.
    return mItems.last();
}

void cDirList::Clear() {
    mItems.clear();
    mPorNombre.clear();
}

const cDirItem& cDirList::Item(int Index) const {
    if (Index < 1 || Index > mItems.size())
        throw std::out_of_range("cDirList: position out of range");
    return mItems.at(Index - 1);
}

const cDirItem& cDirList::Item(const QString& Nombre) const {
    auto it = mPorNombre.constFind(Nombre);
    if (it == mPorNombre.constEnd())
        throw std::out_of_range("cDirList: entry not listed: " + Nombre.toStdString());
    return mItems.at(*it);
}

int cDirList::Count() const { return mItems.size(); }
