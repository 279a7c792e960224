#pragma once
// The smallest real pictures, one pixel each, as their bytes: a header that
// decodes, for tests that need a picture file without drawing one.

#include <QByteArray>

inline QByteArray JpegMinimo() {
    return QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20) +
           QByteArray("\xFF\xC0\x00\x0B\x08\x00\x01\x00\x01\x01\x01\x11\x00", 13);
}

inline QByteArray PngMinimo() {
    return QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16) +
           QByteArray("\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xDE", 17);
}

inline QByteArray GifMinimo(const char* version = "GIF89a") {
    QByteArray gif(
        "GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01"
        "\x00\x00\x02\x02"
        "D\x01\x00;",
        35);
    gif.replace(0, 6, version);
    return gif;
}

// One-pixel pictures whole, as an image program writes them: they run to
// their end marker, so the run publishes them (the ones above stop after the
// header that tells their kind and size).
inline QByteArray JpegEntero() {
    return QByteArray::fromBase64(
        "/9j/4AAQSkZJRgABAQAAAQABAAD/"
        "2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGCQgKCgkICQkKDA8MCgsOCwkJDRENDg8Q"
        "EBEQCgwSExIQEw8QEBD/wAALCAABAAEBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/"
        "EABQQAQAAAAAAAAAAAAAAAAAAAAD/"
        "2gAIAQEAAD8AKp//2Q==");
}

inline QByteArray PngEntero() {
    return QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/"
        "pLvAAAAAElFTkSuQmCC");
}
