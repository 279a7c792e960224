#include "core/Ficheros.h"

#include <QDir>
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

void AnexaBytes(const QByteArray& bytes, const QString& ruta) {
    if (bytes.isEmpty()) return;
    QFile destino(texto::Ruta(ruta));
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Falla(destino);
        return;
    }
    errno = 0;
    if (destino.write(bytes) != bytes.size() || !destino.flush()) Falla(destino, errno);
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

// A picture's bytes, read as the formats store their numbers.
struct Bytes {
    const QByteArray& b;
    qsizetype n() const { return b.size(); }
    bool Hay(qsizetype desde, qsizetype cuantos) const {
        return desde >= 0 && desde + cuantos <= b.size();
    }
    uint U8(qsizetype i) const { return static_cast<uchar>(b[i]); }
    uint BE16(qsizetype i) const { return U8(i) << 8 | U8(i + 1); }
    uint LE16(qsizetype i) const { return U8(i) | U8(i + 1) << 8; }
    quint32 BE32(qsizetype i) const { return quint32(BE16(i)) << 16 | BE16(i + 2); }
};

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

// How far a file that begins as a picture reads. Before its header (the
// structure up to the picture's size) decodes, a structure that goes wrong is
// no picture at all and an end is a cut; after it, whatever stops the decoder
// is a cut or damage, and what a decoder skips is no fault.
enum class Lectura { NoEsImagen, Cortada, Entera };

// JPEG: the segments, then each scan's entropy-coded data, which ends at the
// next marker (0xFF followed by neither 0x00 nor a restart), up to the
// end-of-image marker after a scan. Fill bytes (0xFF) before a marker are
// the format's own padding; any other byte between segments is one the
// decoder warns of ("extraneous bytes before marker") and is damage.
Lectura LeeJpeg(const Bytes& c) {
    const qsizetype n = c.n();
    bool marco = false, escaneo = false;
    // Before the frame header, a broken structure is no picture; after it, a
    // damaged one.
    const auto rota = [&] { return marco ? Lectura::Cortada : Lectura::NoEsImagen; };
    qsizetype i = 2;
    for (;;) {
        const qsizetype antes = i;
        while (i < n && c.U8(i) != 0xFF) ++i;
        const bool sueltos = i > antes;
        while (i < n && c.U8(i) == 0xFF) ++i;  // fill bytes
        if (i >= n) return Lectura::Cortada;
        const uint marca = c.U8(i++);
        // Bytes between segments are damage the file carries for good, not
        // the end of a file still being copied: no picture, wherever they are.
        if (sueltos || marca == 0x00) return Lectura::NoEsImagen;
        if (marca == 0xD9) return escaneo ? Lectura::Entera : rota();
        if (marca == 0x01 || (marca >= 0xD0 && marca <= 0xD8)) continue;  // no length
        if (!c.Hay(i, 2)) return Lectura::Cortada;
        const uint largo = c.BE16(i);
        if (largo < 2) return rota();
        const bool esMarco =
            marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC;
        if (esMarco && !marco) {
            if (!c.Hay(i, 8)) return Lectura::Cortada;
            if (largo < 8 || c.BE16(i + 3) == 0 || c.BE16(i + 5) == 0 || c.U8(i + 7) == 0)
                return rota();
            marco = true;
        }
        if (marca == 0xDA && !marco) return rota();  // a scan before any frame
        if (!c.Hay(i, largo)) return Lectura::Cortada;
        i += largo;
        if (marca != 0xDA) continue;
        escaneo = true;
        for (;;) {
            if (!c.Hay(i, 2)) return Lectura::Cortada;  // the data has no end
            if (c.U8(i) != 0xFF) {
                ++i;
                continue;
            }
            const uint sigue = c.U8(i + 1);
            if (sigue == 0x00 || (sigue >= 0xD0 && sigue <= 0xD7))
                i += 2;
            else if (sigue == 0xFF)
                ++i;
            else
                break;  // the marker after the scan
        }
    }
}

// PNG: the image header first, then every chunk up to IEND with at least one
// IDAT. A critical chunk (its type's first letter upper case) whose checksum
// is wrong stops the decoders; an ancillary one (a comment, a colour profile)
// is skipped by them, and here.
Lectura LeePng(const Bytes& c) {
    if (c.Hay(8, 4) && c.BE32(8) != 13) return Lectura::NoEsImagen;
    if (c.Hay(12, 4) && c.b.mid(12, 4) != "IHDR") return Lectura::NoEsImagen;
    if (!c.Hay(8, 25)) return Lectura::Cortada;
    const uint profundidad = c.U8(24), color = c.U8(25);
    if (c.BE32(16) == 0 || c.BE32(20) == 0 || !QList<uint>{1, 2, 4, 8, 16}.contains(profundidad) ||
        !QList<uint>{0, 2, 3, 4, 6}.contains(color))
        return Lectura::NoEsImagen;
    bool datos = false;
    qsizetype i = 8;
    for (;;) {
        if (!c.Hay(i, 12)) return Lectura::Cortada;
        const quint32 largo = c.BE32(i);
        if (largo > 0x7FFFFFFFu || !c.Hay(i, 12 + qsizetype(largo))) return Lectura::Cortada;
        const QByteArray tipo = c.b.mid(i + 4, 4);
        const bool critico = !(c.U8(i + 4) & 0x20);
        if (critico &&
            Crc32(c.b.constData() + i + 4, qsizetype(largo) + 4) != c.BE32(i + 8 + largo))
            return Lectura::Cortada;
        if (tipo == "IDAT") datos = true;
        if (tipo == "IEND") return datos ? Lectura::Entera : Lectura::Cortada;
        i += 12 + qsizetype(largo);
    }
}

// GIF as GD reads it: GD shows the first image and reads nothing after it,
// so a later frame cut short, or a file that lacks its last bytes after a
// first image that decodes, is a picture. The first image must lie within
// the logical screen (GD refuses a larger one) and its data must give GD at
// least its first pixel: GD decodes what it can and places the rest in the
// table's first colour, without a word.
class LectorGif {
  public:
    explicit LectorGif(const Bytes& c) : c_(c) {}

    Lectura Lee() {
        if (c_.Hay(6, 4) && (c_.LE16(6) == 0 || c_.LE16(8) == 0)) return Lectura::NoEsImagen;
        if (!c_.Hay(6, 7)) return Lectura::Cortada;
        const uint ancho = c_.LE16(6), alto = c_.LE16(8);
        i_ = 13;
        if (c_.U8(10) & 0x80) i_ += 3 * (qsizetype(2) << (c_.U8(10) & 7));
        if (i_ > c_.n()) return Lectura::Cortada;
        // Bytes that begin no block: GD passes over them, but a file that
        // holds them and ends before an image is no picture being copied.
        bool ajenos = false;
        for (;;) {
            if (i_ >= c_.n()) return ajenos ? Lectura::NoEsImagen : Lectura::Cortada;
            const uint bloque = c_.U8(i_++);
            if (bloque == 0x3B) return Lectura::NoEsImagen;  // the trailer before any image
            if (bloque == 0x21) {                            // extension: label, sub-blocks
                if (i_++ >= c_.n()) return Lectura::Cortada;
                while (Bloque(nullptr) > 0) {
                }
                continue;
            }
            if (bloque != 0x2C) {
                ajenos = true;
                continue;
            }
            if (!c_.Hay(i_, 9)) return Lectura::Cortada;
            const uint x = c_.LE16(i_), y = c_.LE16(i_ + 2);
            const uint w = c_.LE16(i_ + 4), h = c_.LE16(i_ + 6), marcas = c_.U8(i_ + 8);
            if (x + w > ancho || y + h > alto) return Lectura::NoEsImagen;
            i_ += 9;
            if (marcas & 0x80) i_ += 3 * (qsizetype(2) << (marcas & 7));
            if (i_ >= c_.n()) return Lectura::Cortada;  // its colour table or code size
            const uint codigo = c_.U8(i_++);
            if (codigo > 12) return Lectura::NoEsImagen;
            return PrimerPixel(codigo);
        }
    }

  private:
    // GD's reading of one data sub-block into `destino` (when given): its
    // length, 0 for the empty one that ends them, -1 when the bytes end first
    // (the bytes there are still copied, as GD's read copies them).
    int Bloque(std::array<int, 280>* destino, qsizetype en = 0) {
        if (i_ >= c_.n()) {
            fin_ = true;
            return -1;
        }
        const int largo = int(c_.U8(i_++));
        const qsizetype hay = std::min<qsizetype>(largo, c_.n() - i_);
        if (destino)
            for (qsizetype k = 0; k < hay; ++k) (*destino)[en + k] = int(c_.U8(i_ + k));
        i_ += hay;
        if (hay < largo) {
            fin_ = true;
            return -1;
        }
        return largo;
    }

    // The first code that is not a clear code, read as GD reads codes: a
    // pixel when there is one. A code GD takes from memory the file never
    // filled (the data ends before it) is no pixel the file holds.
    Lectura PrimerPixel(uint codigo) {
        std::array<int, 280> buf;
        buf.fill(-1);  // -1: a byte no block filled
        const int tamano = int(codigo) + 1, borrar = 1 << codigo;
        int bit = 0, ultimo = 0, ultimoByte = 2;
        bool hecho = false;
        for (;;) {
            if (bit + tamano >= ultimo) {
                if (hecho) break;
                buf[0] = buf[ultimoByte - 2];
                buf[1] = buf[ultimoByte - 1];
                const int n = Bloque(&buf, 2);
                if (n <= 0) hecho = true;
                ultimoByte = 2 + n;
                bit = bit - ultimo + 16;
                ultimo = (2 + n) * 8;
            }
            int valor = 0;
            for (int k = 0; k < tamano; ++k, ++bit) {
                const int b = buf[bit / 8];
                if (b < 0) return fin_ ? Lectura::Cortada : Lectura::NoEsImagen;
                valor |= ((b >> (bit % 8)) & 1) << k;
            }
            if (valor != borrar) return Lectura::Entera;
        }
        return fin_ ? Lectura::Cortada : Lectura::NoEsImagen;
    }

    const Bytes& c_;
    qsizetype i_ = 0;
    bool fin_ = false;  // the bytes ended where GD looked for more
};

Lectura LeeGif(const Bytes& c) { return LectorGif(c).Lee(); }

struct Formato {
    const char* firma;
    qsizetype largo;
    Lectura (*lee)(const Bytes&);
    ClaseImagen clase;
};

// The format whose signature `b` begins with; none when it begins as no
// picture. Every signature fits in kLargoFirma bytes.
constexpr qsizetype kLargoFirma = 8;
const Formato* FormatoDe(const QByteArray& b) {
    static const Formato formatos[] = {
        {"\xFF\xD8\xFF", 3, &LeeJpeg, ClaseImagen::Jpeg},
        {"\x89PNG\r\n\x1A\n", 8, &LeePng, ClaseImagen::Png},
        {"GIF87a", 6, &LeeGif, ClaseImagen::Gif},
        {"GIF89a", 6, &LeeGif, ClaseImagen::Gif},
    };
    for (const Formato& f : formatos)
        if (b.startsWith(QByteArray::fromRawData(f.firma, f.largo))) return &f;
    return nullptr;
}

ClaseImagen ClaseEnBytes(const QByteArray& b) {
    const Formato* f = FormatoDe(b);
    if (!f) return ClaseImagen::NoEsImagen;
    switch (f->lee(Bytes{b})) {
        case Lectura::Entera:
            return f->clase;
        case Lectura::Cortada:
            return ClaseImagen::Cortada;
        case Lectura::NoEsImagen:
            break;
    }
    return ClaseImagen::NoEsImagen;
}

}  // namespace

ClaseImagen ClaseDeImagen(const QString& ruta, QByteArray* bytes) {
    QFile f(texto::Ruta(ruta));
    if (!f.exists()) return ClaseImagen::NoExiste;
    if (!f.open(QIODevice::ReadOnly)) return ClaseImagen::NoEsImagen;
    // A file that begins as no picture (a document or a database named by
    // mistake, however large) is judged by its first bytes alone.
    if (!bytes && !FormatoDe(f.peek(kLargoFirma))) return ClaseImagen::NoEsImagen;
    QByteArray leidos = f.readAll();
    if (f.error() != QFileDevice::NoError) return ClaseImagen::NoEsImagen;
    const ClaseImagen clase = ClaseEnBytes(leidos);
    if (bytes) *bytes = std::move(leidos);
    return clase;
}

QString CarpetaIlegible(const QString& ruta) {
    const QFileInfo fichero(texto::Ruta(ruta));
    const QFileInfo carpeta(fichero.absolutePath());
    if (!carpeta.isDir() || !carpeta.isReadable() || !carpeta.isExecutable())
        return carpeta.filePath();
    // An unmounted share leaves its mount point behind as an empty folder:
    // a folder that holds nothing at all says nothing about its pictures.
    // Looked at only when the picture is missing, the common case costs
    // nothing more.
    if (!fichero.exists() &&
        QDir(carpeta.filePath())
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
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
