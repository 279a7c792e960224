#include "core/Ficheros.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "platform/text/Texto.h"

namespace {

// The one file slot of the process. At most one file is open in it; opening
// another closes what it held.
std::unique_ptr<QFile>& Ranura() {
    static std::unique_ptr<QFile> ranura;
    return ranura;
}

std::optional<FalloEscritura>& Fallo() {
    static std::optional<FalloEscritura> fallo;
    return fallo;
}

// The system's reason: Qt leaves "Unknown error" when a write that a full
// disk cut short fails on its second part; errno still holds it then.
bool Falla(const QFile& f, int error = 0) {
    const bool sinMotivo =
        f.error() == QFileDevice::NoError || f.errorString() == QStringLiteral("Unknown error");
    AnotaFalloEscritura(f.fileName(), sinMotivo && error != 0
                                          ? QString::fromLocal8Bit(std::strerror(error))
                                          : f.errorString());
    return false;
}

bool AbreRanura(const QString& ruta) {
    CierraRanuraFichero();
    auto f = std::make_unique<QFile>(texto::Ruta(ruta));
    // Append only: a missing file is created, its folder never is.
    if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) return Falla(*f);
    Ranura() = std::move(f);
    return true;
}

// One line in Windows-1252 ended by CRLF, flushed at once so that a process
// that ends abruptly loses no line already written. A full disk shows at the
// flush, when the bytes leave Qt's buffer.
bool EscribeLinea(const QString& linea) {
    QFile* f = Ranura().get();
    if (!f || !f->isOpen()) {
        AnotaFalloEscritura(QString(), QStringLiteral("no hay ningún fichero abierto"));
        return false;
    }
    QByteArray bytes = texto::ACp1252(linea);
    bytes.append("\r\n");
    errno = 0;
    if (f->write(bytes) != bytes.size() || !f->flush()) return Falla(*f, errno);
    return true;
}

// The close reports what the last write left unreported.
bool CierraRanura() {
    auto& r = Ranura();
    if (!r) return true;
    errno = 0;
    r->close();
    const bool bien = r->error() == QFileDevice::NoError;
    if (!bien) Falla(*r, errno);
    r.reset();
    return bien;
}

// Paths whose "T" lines go to memory (FicheroEnMemoria).
QHash<QString, QByteArray*>& EnMemoria() {
    static QHash<QString, QByteArray*> rutas;
    return rutas;
}

bool LineaSuelta(const QString& ruta, const QString& linea) {
    if (!EnMemoria().isEmpty()) {
        if (QByteArray* memoria = EnMemoria().value(texto::Ruta(ruta))) {
            memoria->append(texto::ACp1252(linea));
            memoria->append("\r\n");
            return true;
        }
    }
    if (!AbreRanura(ruta)) return false;
    const bool escrita = EscribeLinea(linea);
    return CierraRanura() && escrita;
}

bool EsModo(const QString& modo, const char* m) { return modo == QLatin1String(m); }

// Every lower-case "ps_" outside quoted data becomes the prefix; the shop's
// statements are MySQL, where a backslash escapes.
QString PrefijoEnSentencia(const QString& sentencia, const QString& prefijo) {
    return FueraDeLiterales(
        sentencia,
        [&](const QString& trozo) {
            QString t = trozo;
            t.replace(QLatin1String("ps_"), prefijo, Qt::CaseSensitive);
            return t;
        },
        DialectoSQL::MySQL);
}

// The "||" that ends a statement stays its last text: the row limit the
// translator moves to the end of a statement belongs before it, or the shop's
// script would split the statement in the wrong place.
QString TraduceSentencia(const QString& sentencia) {
    const QString fin = QStringLiteral("||");
    if (!sentencia.endsWith(fin)) return TraduceSQL(sentencia);
    return TraduceSQL(sentencia.chopped(fin.size())) + fin;
}

}  // namespace

void CierraRanuraFichero() { CierraRanura(); }

std::optional<FalloEscritura> PrimerFalloEscritura() { return Fallo(); }

void OlvidaFalloEscritura() { Fallo().reset(); }

void AnotaFalloEscritura(const QString& ruta, const QString& motivo) {
    if (!Fallo()) Fallo() = FalloEscritura{ruta, motivo};
}

bool EscribeFichero(const QString& ruta, const QString& modo, const QString& texto) {
    if (EsModo(modo, "A")) return AbreRanura(ruta);
    if (EsModo(modo, "I")) return EscribeLinea(texto);
    if (EsModo(modo, "C")) return CierraRanura();
    if (EsModo(modo, "T")) return LineaSuelta(ruta, TraduceSQL(texto));
    if (EsModo(modo, "TC")) return LineaSuelta(ruta, texto);
    return true;
}

bool EscribeSQL(const QString& ruta, const QString& modo, QString& sentencia) {
    sentencia = PrefijoEnSentencia(sentencia, gPrefijoTablas);
    if (EsModo(modo, "A")) return AbreRanura(ruta);
    if (EsModo(modo, "I")) return EscribeLinea(TraduceSentencia(sentencia));
    if (EsModo(modo, "C")) return CierraRanura();
    if (EsModo(modo, "T")) return LineaSuelta(ruta, TraduceSentencia(sentencia));
    return true;
}

bool EscribeSQL(const QString& ruta, const QString& modo, const QString& sentencia) {
    QString copia = sentencia;
    return EscribeSQL(ruta, modo, copia);
}

namespace {

// Bytes of a picture's header, read as the formats store their numbers.
struct Cabecera {
    const QByteArray& b;
    bool Hay(qsizetype desde, qsizetype n) const { return desde >= 0 && desde + n <= b.size(); }
    uint U8(qsizetype i) const { return static_cast<uchar>(b[i]); }
    uint BE16(qsizetype i) const { return U8(i) << 8 | U8(i + 1); }
    uint LE16(qsizetype i) const { return U8(i) | U8(i + 1) << 8; }
    quint32 BE32(qsizetype i) const { return BE16(i) << 16 | BE16(i + 2); }
};

// A JPEG's segments up to its frame header, which gives a size.
bool JpegValido(const Cabecera& c) {
    qsizetype i = 2;
    while (c.Hay(i, 2)) {
        if (c.U8(i) != 0xFF) return false;
        while (c.Hay(i + 1, 1) && c.U8(i + 1) == 0xFF) ++i;  // fill bytes
        if (!c.Hay(i, 2)) return false;
        const uint marca = c.U8(i + 1);
        i += 2;
        if (marca == 0x01 || (marca >= 0xD0 && marca <= 0xD7)) continue;    // no length
        if (marca == 0xD8 || marca == 0xD9 || marca == 0xDA) return false;  // no frame before
        if (!c.Hay(i, 2)) return false;
        const uint largo = c.BE16(i);
        if (largo < 2) return false;
        const bool marco =
            marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC;
        if (marco)
            return largo >= 8 && c.Hay(i, 8) && c.BE16(i + 3) > 0 && c.BE16(i + 5) > 0 &&
                   c.U8(i + 7) > 0;
        i += largo;
    }
    return false;
}

// A PNG's first chunk: its image header, with a size and a known kind.
bool PngValido(const Cabecera& c) {
    if (!c.Hay(8, 25) || c.BE32(8) != 13 || c.b.mid(12, 4) != "IHDR") return false;
    const uint profundidad = c.U8(24), color = c.U8(25);
    return c.BE32(16) > 0 && c.BE32(20) > 0 && QList<uint>{1, 2, 4, 8, 16}.contains(profundidad) &&
           QList<uint>{0, 2, 3, 4, 6}.contains(color);
}

// Skips a GIF's data sub-blocks; the position after them, or -1.
qsizetype SaltaSubbloques(const Cabecera& c, qsizetype i) {
    while (c.Hay(i, 1)) {
        const uint n = c.U8(i);
        if (n == 0) return i + 1;
        i += 1 + n;
    }
    return -1;
}

// A GIF's screen, colour table and blocks up to its first image, whose
// descriptor and compressed data must be well formed.
bool GifValido(const Cabecera& c) {
    if (!c.Hay(6, 7) || c.LE16(6) == 0 || c.LE16(8) == 0) return false;
    qsizetype i = 13;
    if (c.U8(10) & 0x80) i += 3 * (qsizetype(2) << (c.U8(10) & 7));
    while (c.Hay(i, 1)) {
        const uint bloque = c.U8(i);
        if (bloque == 0x21) {  // extension: label, then sub-blocks
            if (!c.Hay(i, 2)) return false;
            i = SaltaSubbloques(c, i + 2);
            if (i < 0) return false;
        } else if (bloque == 0x2C) {  // image descriptor
            if (!c.Hay(i, 11) || c.LE16(i + 5) == 0 || c.LE16(i + 7) == 0) return false;
            qsizetype d = i + 10;
            if (c.U8(i + 9) & 0x80) d += 3 * (qsizetype(2) << (c.U8(i + 9) & 7));
            if (!c.Hay(d, 2)) return false;
            const uint codigo = c.U8(d);
            return codigo >= 2 && codigo <= 8 && c.U8(d + 1) > 0 && SaltaSubbloques(c, d + 1) > 0;
        } else {
            return false;
        }
    }
    return false;
}

ClaseImagen ClaseEnCabecera(const QByteArray& b) {
    const Cabecera c{b};
    if (b.startsWith("\xFF\xD8") && JpegValido(c)) return ClaseImagen::Jpeg;
    if (b.startsWith("\x89PNG\r\n\x1A\n") && PngValido(c)) return ClaseImagen::Png;
    if ((b.startsWith("GIF87a") || b.startsWith("GIF89a")) && GifValido(c)) return ClaseImagen::Gif;
    return ClaseImagen::NoEsImagen;
}

}  // namespace

ClaseImagen ClaseDeImagen(const QString& ruta) {
    QFile f(texto::Ruta(ruta));
    if (!f.exists()) return ClaseImagen::NoExiste;
    if (!f.open(QIODevice::ReadOnly)) return ClaseImagen::NoEsImagen;
    // A picture's kind is decided by decoding its header, not by its first
    // bytes alone: "GIF89a" followed by text is no picture. Nearly every
    // header fits in the first 64 KiB, which is all that is read of most
    // pictures; a JPEG whose metadata segments come first gets up to 8 MiB.
    QByteArray b = f.read(64 << 10);
    ClaseImagen clase = ClaseEnCabecera(b);
    if (clase == ClaseImagen::NoEsImagen && !f.atEnd()) {
        b += f.read((8 << 20) - b.size());
        clase = ClaseEnCabecera(b);
    }
    return clase;
}

namespace {

quint32 Be32(const QByteArray& b, qsizetype i) {
    return (quint32(quint8(b[i])) << 24) | (quint32(quint8(b[i + 1])) << 16) |
           (quint32(quint8(b[i + 2])) << 8) | quint32(quint8(b[i + 3]));
}

quint32 Crc32(const char* datos, qsizetype n) {
    static const auto tabla = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i) c = tabla[(c ^ quint8(datos[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Segments up to the first scan, then the entropy-coded data (where 0xFF is
// followed by 0x00 or a restart marker) up to the next marker, scan after
// scan, until the end-of-image marker.
bool JpegEntero(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 2;
    while (i + 1 < n) {
        if (quint8(b[i]) != 0xFF) return false;
        while (i + 1 < n && quint8(b[i + 1]) == 0xFF) ++i;  // fill bytes
        if (i + 1 >= n) return false;
        const quint8 marca = quint8(b[i + 1]);
        i += 2;
        if (marca == 0xD9) return true;
        if ((marca >= 0xD0 && marca <= 0xD7) || marca == 0x01) continue;
        if (i + 1 >= n) return false;
        const qsizetype largo = (qsizetype(quint8(b[i])) << 8) | quint8(b[i + 1]);
        if (largo < 2 || i + largo > n) return false;
        i += largo;
        if (marca != 0xDA) continue;
        while (i + 1 < n) {
            if (quint8(b[i]) != 0xFF) {
                ++i;
                continue;
            }
            const quint8 sigue = quint8(b[i + 1]);
            if (sigue == 0x00 || (sigue >= 0xD0 && sigue <= 0xD7))
                i += 2;
            else if (sigue == 0xFF)
                ++i;
            else
                break;  // the marker after the scan
        }
    }
    return false;
}

bool PngEntero(const QByteArray& b) {
    const qsizetype n = b.size();
    qsizetype i = 8;
    while (i + 12 <= n) {
        const qsizetype largo = Be32(b, i);
        if (largo > n - i - 12) return false;
        if (Crc32(b.constData() + i + 4, largo + 4) != Be32(b, i + 8 + largo)) return false;
        if (b.mid(i + 4, 4) == "IEND") return true;
        i += 12 + largo;
    }
    return false;
}

// Data sub-blocks from i: true with i past the empty block that ends them.
bool SaltaSubbloques(const QByteArray& b, qsizetype& i) {
    while (i < b.size()) {
        const int largo = quint8(b[i]);
        ++i;
        if (largo == 0) return true;
        i += largo;
    }
    return false;
}

bool GifEntero(const QByteArray& b) {
    const qsizetype n = b.size();
    if (n < 13) return false;
    qsizetype i = 13;
    const quint8 campos = quint8(b[10]);
    if (campos & 0x80) i += 3 * (qsizetype(1) << ((campos & 0x07) + 1));
    while (i < n) {
        const quint8 bloque = quint8(b[i]);
        if (bloque == 0x3B) return true;
        if (bloque == 0x21) {
            i += 2;
            if (!SaltaSubbloques(b, i)) return false;
        } else if (bloque == 0x2C) {
            if (i + 10 > n) return false;
            const quint8 local = quint8(b[i + 9]);
            i += 10;
            if (local & 0x80) i += 3 * (qsizetype(1) << ((local & 0x07) + 1));
            i += 1;  // LZW minimum code size
            if (i > n || !SaltaSubbloques(b, i)) return false;
        } else {
            return false;
        }
    }
    return false;
}

}  // namespace

bool ImagenEntera(const QString& ruta) {
    const ClaseImagen clase = ClaseDeImagen(ruta);
    if (clase != ClaseImagen::Jpeg && clase != ClaseImagen::Png && clase != ClaseImagen::Gif)
        return false;
    QFile f(texto::Ruta(ruta));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray b = f.readAll();
    if (f.error() != QFileDevice::NoError) return false;
    switch (clase) {
        case ClaseImagen::Jpeg:
            return JpegEntero(b);
        case ClaseImagen::Png:
            return PngEntero(b);
        default:
            return GifEntero(b);
    }
}

QString CarpetaIlegible(const QString& ruta) {
    const QFileInfo carpeta(QFileInfo(texto::Ruta(ruta)).absolutePath());
    if (!carpeta.isDir() || !carpeta.isReadable() || !carpeta.isExecutable())
        return carpeta.filePath();
    return QString();
}

FicheroEnMemoria::FicheroEnMemoria(const QString& ruta)
    : clave_(texto::Ruta(ruta)), anterior_(EnMemoria().value(clave_)) {
    EnMemoria().insert(clave_, &lineas_);
}

FicheroEnMemoria::~FicheroEnMemoria() {
    if (anterior_)
        EnMemoria().insert(clave_, anterior_);
    else
        EnMemoria().remove(clave_);
}

QByteArray FicheroEnMemoria::Toma() { return std::exchange(lineas_, QByteArray()); }
