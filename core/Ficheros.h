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
// Appends bytes already written elsewhere (an article's lines, a batch's
// list) to the file `ruta`; nothing adds nothing and creates no file. Bytes
// that do not get there are a failed write, as for any writer.
void AnexaBytes(const QByteArray& bytes, const QString& ruta);

// What a picture file holds, judged on the whole file as the shop's decoder
// (PHP's GD, dimensiona.php) reads it with its warnings taken as errors, never
// by its name. A JPEG, PNG or GIF is one GD gives a picture of without a
// word: a JPEG's entropy-coded data ended by a marker, up to its end-of-image
// marker, with nothing but fill bytes (0xFF) between its segments; a PNG's
// IDAT stream and IEND, every critical chunk with its checksum (an ancillary
// chunk's bad checksum GD skips); a GIF whose first image lies within its
// logical screen and whose data gives GD its first pixel (GD reads nothing
// after the first image: a later frame cut short, a missing trailer, is no
// fault). A file that begins as one of them (its signature, and a structure
// that holds as far as it goes) but whose image data ends early or is
// damaged is Cortada: a picture being copied, or cut on its way. Anything
// else, a GIF whose image GD refuses for good (larger than its screen, no
// data) included, is NoEsImagen.
enum class ClaseImagen { Jpeg, Png, Gif, Cortada, NoEsImagen, NoExiste };
// The file's class; `bytes`, when given, gets the file's bytes, all of them
// judged.
ClaseImagen ClaseDeImagen(const QString& ruta, QByteArray* bytes = nullptr);
// The folder of a picture path (written with "\\" or "/") when it cannot be
// read (gone, unmounted, no permission) or holds nothing at all (the mount
// point an unmounted share leaves); empty when it can. A picture missing
// from a readable folder that holds other files is missing; one in a folder
// that cannot be read is unknown.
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
