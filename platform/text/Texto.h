#pragma once
// Text files as the program writes and reads them: Windows-1252 bytes with CRLF
// line ends, and paths written with "\" mapped onto this platform.

#include <QByteArray>
#include <QString>

namespace texto {

// Windows-1252 (differs from Latin-1 only in 0x80-0x9F). Characters it cannot
// hold become "?".
QByteArray ACp1252(const QString& s);
QString DeCp1252(const QByteArray& b);
// The characters of `s` that Windows-1252 cannot hold (each once, in order of
// appearance): what ACp1252 turns into "?". Empty when the text fits.
QString FueraDeCp1252(const QString& s);

// Joins path pieces written with either separator into a native path:
// Ruta("/data", "\\BD000001.mdb") gives "/data/BD000001.mdb".
QString Ruta(const QString& base, const QString& resto = QString());

// A path whose last component exists in another letter case is found as it is
// on disk ("BD000001.MDB" for "BD000001.mdb"); otherwise the path unchanged.
QString BuscaSinMayusculas(const QString& ruta);

}  // namespace texto
