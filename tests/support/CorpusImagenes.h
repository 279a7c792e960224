#pragma once
// Pictures whole, cut, damaged and odd, built byte by byte, each with the
// class the program gives it (core/Ficheros.h, ClaseDeImagen). The same files
// go through GD on the test web server (tests/core/ImagenesGdTest.cpp): the
// program's judgement is GD's, read with its warnings taken as errors.

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <vector>

#include "core/Ficheros.h"
#include "support/ImagenesMinimas.h"

// A chunk of a PNG: length, type, data and checksum (a wrong one when asked).
inline QByteArray TrozoPng(const QByteArray& tipo, const QByteArray& datos, bool sumaMala = false) {
    QByteArray t;
    const quint32 largo = static_cast<quint32>(datos.size());
    for (int k = 3; k >= 0; --k) t += char((largo >> (8 * k)) & 0xFF);
    t += tipo + datos;
    quint32 c = 0xFFFFFFFFu;
    for (const char b : tipo + datos) {
        c ^= quint8(b);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    c ^= 0xFFFFFFFFu;
    if (sumaMala) c ^= 1;
    for (int k = 3; k >= 0; --k) t += char((c >> (8 * k)) & 0xFF);
    return t;
}

namespace gif {

inline QByteArray LE16(uint v) { return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF); }

// A colour table of 2^bits colours.
inline QByteArray Tabla(int bits) {
    QByteArray t;
    for (int i = 0; i < (1 << bits); ++i) t += char(i) + QByteArray(1, char(255 - i)) + char(i * 7);
    return t;
}

// The header and logical screen, with a global table of 2^bits colours (none
// when bits is 0).
inline QByteArray Pantalla(uint ancho, uint alto, int bits, const char* version = "GIF89a") {
    QByteArray p = QByteArray(version) + LE16(ancho) + LE16(alto);
    p += char(bits > 0 ? 0x80 | 0x70 | (bits - 1) : 0);
    p += QByteArray("\0\0", 2);
    return bits > 0 ? p + Tabla(bits) : p;
}

// Bytes as data sub-blocks of up to 255, ended by the empty one.
inline QByteArray Subbloques(const QByteArray& datos) {
    QByteArray s;
    for (qsizetype i = 0; i < datos.size(); i += 255) {
        const QByteArray trozo = datos.mid(i, 255);
        s += char(trozo.size()) + trozo;
    }
    return s + '\0';
}

// The LZW stream of `pixeles` with minimum code size `minimo`: a clear code
// before the table would grow, so every code keeps the first code size (a
// stream any decoder reads, as simple encoders write it).
inline QByteArray Lzw(const QList<int>& pixeles, int minimo) {
    const int borrar = 1 << minimo, tamano = minimo + 1;
    const int porTanda = std::max(1, (1 << tamano) - borrar - 2);
    QList<int> codigos;
    for (qsizetype i = 0; i < pixeles.size(); ++i) {
        if (i % porTanda == 0) codigos << borrar;
        codigos << pixeles[i];
    }
    codigos << borrar + 1;  // end of information
    QByteArray bytes;
    quint32 acumulado = 0;
    int bits = 0;
    for (const int c : codigos) {
        acumulado |= quint32(c) << bits;
        for (bits += tamano; bits >= 8; bits -= 8, acumulado >>= 8) bytes += char(acumulado & 0xFF);
    }
    if (bits > 0) bytes += char(acumulado & 0xFF);
    return bytes;
}

// An image: descriptor at (x, y), a local table of 2^bitsLocal colours when
// asked, the minimum code size and its data, pixels drawn from the table.
inline QByteArray Imagen(uint x, uint y, uint ancho, uint alto, int minimo = 2, int bitsLocal = 0,
                         bool entrelazada = false) {
    QByteArray d = QByteArray(1, ',') + LE16(x) + LE16(y) + LE16(ancho) + LE16(alto);
    d += char((bitsLocal > 0 ? 0x80 | (bitsLocal - 1) : 0) | (entrelazada ? 0x40 : 0));
    if (bitsLocal > 0) d += Tabla(bitsLocal);
    QList<int> pixeles;
    for (uint i = 0; i < ancho * alto; ++i) pixeles << int((i * 5 + i / ancho) % (1u << minimo));
    return d + char(minimo) + Subbloques(Lzw(pixeles, minimo));
}

// A graphic control block with a transparent colour and a delay, as animations
// and transparent pictures carry before each frame.
inline QByteArray Control(int transparente = 1) {
    return QByteArray("\x21\xF9\x04\x05\x0A\x00", 6) + char(transparente) + '\0';
}
// The block that makes an animation loop.
inline QByteArray Bucle() { return QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19); }
inline QByteArray Comentario(const QByteArray& texto) {
    return QByteArray("\x21\xFE", 2) + Subbloques(texto);
}

}  // namespace gif

struct CasoImagen {
    const char* porque;
    QByteArray bytes;
    ClaseImagen clase;
    // GD reads the first code of the image from memory the file never filled
    // (its data ends before it): what GD answers is not the file's, and the
    // program refuses the file.
    bool gdLeeMemoriaAjena = false;
};

inline std::vector<CasoImagen> CorpusImagenes() {
    const QByteArray jpeg = JpegEntero(), png = PngEntero(), gif = GifMinimo();
    // After the signature and the image header (33 bytes): the first IDAT.
    const QByteArray pngIhdr = png.left(33), pngResto = png.mid(33);
    const QByteArray pngDatos = png.mid(41, 12), pngIend = png.right(12);
    const QByteArray exif = QByteArray("\xFF\xE1\xEA\x60", 4) + QByteArray(59998, 'e');
    // The whole JPEG's segments: its frame header ends at 102.
    const qsizetype trasMarco = 102;
    using namespace gif;
    // An animation of three frames as an editor writes it: the loop block,
    // then each frame after its control block, the second one smaller.
    const QByteArray primero = Pantalla(40, 30, 4) + Bucle() + Control() + Imagen(0, 0, 40, 30, 4);
    const QByteArray segundo = Control(2) + Imagen(8, 6, 20, 12, 4, 3);
    const QByteArray animacion = primero + segundo + Control() + Imagen(0, 0, 40, 30, 4) + ';';
    // A picture of 256 colours larger than one data sub-block.
    const QByteArray colores256 = Pantalla(64, 48, 8) + Control(0) + Imagen(0, 0, 64, 48, 8) +
                                  Comentario("hecho a mano") + ';';
    const QByteArray colores256SinFin = Pantalla(64, 48, 8) + Imagen(0, 0, 64, 48, 8);
    const qsizetype datos256 = Pantalla(64, 48, 8).size() + 11;  // its first sub-block's length
    return {
        // Whole.
        {"a whole JPEG", jpeg, ClaseImagen::Jpeg},
        {"a JPEG with fill bytes (0xFF) before its markers",
         QByteArray(jpeg).insert(trasMarco, "\xFF\xFF\xFF").insert(20, "\xFF\xFF"),
         ClaseImagen::Jpeg},
        {"a JPEG whose metadata runs past 64 KiB before its frame header",
         jpeg.left(20) + exif + exif + jpeg.mid(20), ClaseImagen::Jpeg},
        {"a JPEG with bytes after its end", jpeg + "trailing", ClaseImagen::Jpeg},
        {"a whole PNG", png, ClaseImagen::Png},
        {"a PNG whose comment chunk has a wrong checksum: ancillary, skipped",
         pngIhdr + TrozoPng("tEXt", QByteArray("Comment\0x", 9), true) + pngResto,
         ClaseImagen::Png},
        {"a PNG with a sound comment chunk",
         pngIhdr + TrozoPng("tEXt", QByteArray("Comment\0x", 9)) + pngResto, ClaseImagen::Png},
        {"a PNG whose image data comes in two chunks",
         pngIhdr + TrozoPng("IDAT", pngDatos.left(5)) + TrozoPng("IDAT", pngDatos.mid(5)) + pngIend,
         ClaseImagen::Png},
        {"a PNG with bytes after its end", png + "trailing", ClaseImagen::Png},
        {"a whole GIF 89a", gif, ClaseImagen::Gif},
        {"a whole GIF 87a", GifMinimo("GIF87a"), ClaseImagen::Gif},
        {"a GIF without its trailer byte", gif.chopped(1), ClaseImagen::Gif},
        {"a GIF whose comment after its image is cut: the decoders never read it",
         gif.chopped(1) + "\x21\xFE\x10" + "abc", ClaseImagen::Gif},
        {"a GIF of 256 colours with a control block and a comment", colores256, ClaseImagen::Gif},
        {"an animated GIF of three frames", animacion, ClaseImagen::Gif},
        {"a GIF 87a with a local colour table and no global one",
         Pantalla(10, 10, 0, "GIF87a") + Imagen(0, 0, 10, 10, 2, 2) + ';', ClaseImagen::Gif},
        {"an interlaced GIF", Pantalla(9, 9, 2) + Imagen(0, 0, 9, 9, 2, 0, true) + ';',
         ClaseImagen::Gif},
        {"a GIF with a transparent colour and a comment before its image",
         Pantalla(12, 12, 2) + Comentario("foto") + Control(3) + Imagen(2, 2, 10, 10) + ';',
         ClaseImagen::Gif},
        {"an animated GIF whose second frame is cut: GD reads the first alone",
         primero + segundo.chopped(7), ClaseImagen::Gif},
        {"an animated GIF cut in its second frame's descriptor", primero + segundo.left(12),
         ClaseImagen::Gif},
        {"an animated GIF whose second frame is larger than the screen: never read",
         primero + Imagen(0, 0, 80, 80) + ';', ClaseImagen::Gif},
        {"a GIF that lacks its last bytes after a whole image (end of data and trailer)",
         colores256SinFin.chopped(1), ClaseImagen::Gif},
        {"a GIF cut in its second data sub-block: GD places what it decodes",
         colores256SinFin.left(datos256 + 256 + 40), ClaseImagen::Gif},
        // Cut: it begins as a picture and its image data ends early.
        {"a JPEG cut in its entropy-coded data", jpeg.chopped(6), ClaseImagen::Cortada},
        {"a JPEG without its end-of-image marker: its data has no end", jpeg.chopped(2),
         ClaseImagen::Cortada},
        {"a JPEG cut after its first segment", jpeg.left(20), ClaseImagen::Cortada},
        {"a camera JPEG cut inside its metadata", jpeg.left(20) + exif.left(30000),
         ClaseImagen::Cortada},
        {"a JPEG's header alone (no scan)", JpegMinimo(), ClaseImagen::Cortada},
        {"a JPEG's first bytes followed by text: a segment that runs past the end",
         "\xFF\xD8\xFF\xE0<script>alert(1)</script>", ClaseImagen::Cortada},
        {"a PNG cut in its image data", png.chopped(20), ClaseImagen::Cortada},
        {"a PNG without IEND", png.chopped(12), ClaseImagen::Cortada},
        {"a PNG whose image data chunk has a wrong checksum",
         QByteArray(png).replace(png.size() - 16, 1, QByteArray(1, char(png[png.size() - 16] ^ 1))),
         ClaseImagen::Cortada},
        {"a PNG with no image data", pngIhdr + TrozoPng("IEND", ""), ClaseImagen::Cortada},
        {"a PNG's image header alone", PngMinimo(), ClaseImagen::Cortada},
        {"a PNG signature alone", png.left(8), ClaseImagen::Cortada},
        {"a GIF cut in its image data", gif.left(30), ClaseImagen::Cortada, true},
        {"a GIF cut after its first data sub-block's length", gif.left(31), ClaseImagen::Cortada,
         true},
        {"a GIF cut in its first data sub-block, after its first code", gif.left(32),
         ClaseImagen::Cortada},
        {"a GIF of 256 colours cut in its first data sub-block",
         colores256SinFin.left(datos256 + 100), ClaseImagen::Cortada},
        {"a GIF cut in its image descriptor", gif.left(22), ClaseImagen::Cortada},
        {"a GIF cut in its colour table", gif.left(15), ClaseImagen::Cortada},
        {"a GIF cut in its local colour table",
         (Pantalla(10, 10, 0) + Imagen(0, 0, 10, 10, 2, 2)).left(30), ClaseImagen::Cortada},
        {"an animated GIF cut in its first frame's control block", primero.left(84),
         ClaseImagen::Cortada},
        {"a GIF cut in its screen", gif.left(9), ClaseImagen::Cortada},
        {"a GIF signature alone", "GIF89a", ClaseImagen::Cortada},
        // No picture.
        {"a GIF whose image is larger than its screen",
         Pantalla(4, 4, 2) + Imagen(0, 0, 8, 8) + ';', ClaseImagen::NoEsImagen},
        {"a GIF whose image lies partly off its screen",
         Pantalla(10, 10, 2) + Imagen(3, 0, 10, 10) + ';', ClaseImagen::NoEsImagen},
        {"a GIF whose image has a code size GD does not take",
         Pantalla(4, 4, 2) + Imagen(0, 0, 4, 4).replace(10, 1, "\x0D") + ';',
         ClaseImagen::NoEsImagen},
        {"a GIF whose image has no data at all",
         Pantalla(4, 4, 2) + Imagen(0, 0, 4, 4).left(11) + QByteArray("\0;", 2),
         ClaseImagen::NoEsImagen, true},
        {"a JPEG with a stray byte between two segments before its frame: GD warns of it",
         QByteArray(jpeg).insert(20, '\x0A'), ClaseImagen::NoEsImagen},
        {"a JPEG with a stray byte after its frame header: GD warns of it, and the file is "
         "damaged for good, not still being copied",
         QByteArray(jpeg).insert(trasMarco, '\x0A'), ClaseImagen::NoEsImagen},
        {"a JPEG with a stray 0xFF 0x00 between two segments",
         QByteArray(jpeg).insert(20, QByteArray("\xFF\x00", 2)), ClaseImagen::NoEsImagen},
        {"\"GIF89a\" followed by text",
         "GIF89a hello, world <script>alert(document.cookie)</script>", ClaseImagen::NoEsImagen},
        {"\"GIF89a\" and a screen of 15 x 12 followed by a script",
         QByteArray("GIF89a\x0F\x00\x0C\x00\x00\x00\x00", 13) + "<?php system($_GET[1]);",
         ClaseImagen::NoEsImagen},
        {"a GIF that ends before any image", QByteArray("GIF89a\x0F\x00\x0C\x00\x00\x00\x00;", 14),
         ClaseImagen::NoEsImagen},
        {"a JPEG's scan before any frame header",
         QByteArray("\xFF\xD8\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00\x12\x34\xFF\xD9", 16),
         ClaseImagen::NoEsImagen},
        {"a PNG signature cut short", QByteArray("\x89PNG", 4), ClaseImagen::NoEsImagen},
        {"a PNG signature and no image header", QByteArray("\x89PNG\r\n\x1A\n", 8) + "<html>",
         ClaseImagen::NoEsImagen},
        {"a PNG of no pixels", QByteArray(png).replace(16, 4, QByteArray(4, '\0')),
         ClaseImagen::NoEsImagen},
        {"two bytes of a JPEG and text", "\xFF\xD8hello", ClaseImagen::NoEsImagen},
        {"a bitmap is no picture the shop resizes", "BM6\0", ClaseImagen::NoEsImagen},
        {"text named .jpg", "<?php echo 1;", ClaseImagen::NoEsImagen},
        {"empty", "", ClaseImagen::NoEsImagen},
    };
}
