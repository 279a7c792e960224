#pragma once
// Writers of every text file the program produces: one shared file slot, lines
// in Windows-1252 ended by CRLF.
//
// A line that cannot be written (a folder that is missing or read-only, a full
// disk) is dropped and the call returns false; the first such failure since
// OlvidaFalloEscritura is also kept, so that whoever is about to send a work
// file, or to report a run as done, can tell that a line is missing.

#include <QByteArray>
#include <QString>
#include <optional>

// True when the line reached the file (written and flushed), or the slot was
// opened or closed cleanly.
bool EscribeFichero(const QString& ruta, const QString& modo, const QString& texto = QString());
bool EscribeSQL(const QString& ruta, const QString& modo, QString& sentencia);
bool EscribeSQL(const QString& ruta, const QString& modo, const QString& sentencia);

// The shared slot is also where the FTP client's uploads read their local file.
void CierraRanuraFichero();

// The first write that failed since the last OlvidaFalloEscritura: the file
// and why (the system's reason).
struct FalloEscritura {
    QString ruta;
    QString motivo;
};
std::optional<FalloEscritura> PrimerFalloEscritura();
void OlvidaFalloEscritura();
// Notes a failure of a writer of its own (the run log); the first one stays.
void AnotaFalloEscritura(const QString& ruta, const QString& motivo);

// What a picture file holds, told by decoding its header (the structure up to
// the picture's size) rather than by its name or its first bytes.
enum class ClaseImagen { Jpeg, Png, Gif, NoEsImagen, NoExiste };
ClaseImagen ClaseDeImagen(const QString& ruta);
// Whether a JPEG, PNG or GIF file runs whole to its end: a JPEG's scans up to
// its end-of-image marker, every chunk of a PNG with its checksum up to IEND,
// every block of a GIF up to its trailer. A file cut short (still being copied
// into the picture folder) or damaged is not whole, though its header decodes.
bool ImagenEntera(const QString& ruta);
// The folder of a picture path (written with "\\" or "/") when it cannot be
// read (gone, unmounted, no permission); empty when it can. A picture missing
// from a readable folder is missing; one in a folder that cannot be read is
// unknown.
QString CarpetaIlegible(const QString& ruta);

// While it lives, the lines written in mode "T" to its path (by EscribeSQL or
// EscribeFichero) are kept in memory, exactly as the file would get them,
// instead of opening the file for each line. Toma hands them over.
class FicheroEnMemoria {
  public:
    explicit FicheroEnMemoria(const QString& ruta);
    ~FicheroEnMemoria();
    FicheroEnMemoria(const FicheroEnMemoria&) = delete;
    FicheroEnMemoria& operator=(const FicheroEnMemoria&) = delete;

    // The lines so far (Windows-1252, each ended by CRLF); leaves none.
    QByteArray Toma();

  private:
    QString clave_;
    QByteArray lineas_;
    QByteArray* anterior_;  // the same path's holder this one hides, if any
};
