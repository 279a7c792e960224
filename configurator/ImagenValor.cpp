/*
 * Fits a row's value picture into the photo frame, resolves which file its stored text names, and
 * decides whether a path may be opened as a picture.
 */
#include "configurator/ImagenValor.h"

#include <QFileInfo>
#include <QStringList>

#include "platform/text/Texto.h"

std::optional<QRectF> GeometriaImagen(double ancho, double alto, double izquierda, double arriba) {
    if (!(ancho > 0) || !(alto > 0)) return std::nullopt;
    double w = 0;
    double h = 0;
    // Width fills the frame only when the picture is wider than tall and the scaled height still
    // fits; e.g. 4000x3000 gives 1541.25 > 1215, so the height fills: h=1215, w=1620, offset left
    // by 217.5.
    if (alto < ancho && alto * kAnchoMarcoFoto / ancho <= kAltoMarcoFoto) {
        w = kAnchoMarcoFoto;
        h = alto * kAnchoMarcoFoto / ancho;
    } else {
        h = kAltoMarcoFoto;
        w = ancho * kAltoMarcoFoto / alto;
    }
    return QRectF(izquierda + (kAnchoMarcoFoto - w) / 2, arriba + (kAltoMarcoFoto - h) / 2, w, h);
}

QString RutaFotoValor(const QString& texto, const QString& carpetaDatos) {
    const bool completa = texto.contains(QLatin1Char(':')) || texto.startsWith(QLatin1Char('/')) ||
                          texto.startsWith(QLatin1Char('\\'));
    if (completa) return texto::Ruta(texto);
    return texto::Ruta(carpetaDatos, QStringLiteral("\\FOTOS\\") + texto + QStringLiteral(".JPG"));
}

bool EsFotoAbrible(const QString& ruta) {
    const QStringList kExtensiones = {QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                      QStringLiteral("bmp"),  QStringLiteral("tif"),
                                      QStringLiteral("tiff"), QStringLiteral("png"),
                                      QStringLiteral("gif")};
    if (ruta.isEmpty()) return false;
    const QFileInfo f(texto::BuscaSinMayusculas(ruta));
    if (!f.exists() || !f.isFile()) return false;
    // A link is judged by its target, so both the link's and the target's extensions must be
    // picture ones.
    const QFileInfo destino(f.canonicalFilePath());
    if (!destino.isFile()) return false;
    return kExtensiones.contains(destino.suffix().toLower()) &&
           kExtensiones.contains(f.suffix().toLower());
}
