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

// What a picture file holds, judged on the whole file as the decoders (GD on
// the shop, Qt) judge it, never by its name. A JPEG, PNG or GIF is one whose
// image data runs whole: a JPEG's entropy-coded data ended by a marker, up to
// its end-of-image marker; a PNG's IDAT stream and IEND, every critical chunk
// with its checksum; a GIF's first image and every image's data sub-blocks to
// their end. What the decoders skip (a stray byte between JPEG segments, an
// ancillary PNG chunk's bad checksum, a GIF's missing trailer) is no fault.
// A file that begins as one of them (its signature, and a structure that
// holds as far as it goes) but whose image data ends early or is damaged is
// Cortada: a picture being copied, or cut on its way. Anything else is
// NoEsImagen.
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
