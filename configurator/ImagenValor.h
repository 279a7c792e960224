#pragma once
// The value picture of a configuration row: where it is shown in the panel and
// which file the open button may hand to the desktop. Pure functions, no
// widgets.

#include <QRectF>
#include <QString>
#include <optional>

// The frame the picture is fitted into, in twips.
constexpr double kAnchoMarcoFoto = 2055;
constexpr double kAltoMarcoFoto = 1215;
// Twips per screen pixel at the 96 dots per inch the window is laid out for.
constexpr double kTwipsPorPixel = 15;

// The rectangle (twips) of a picture of natural size ancho x alto fitted into
// the frame whose top-left corner is (izquierda, arriba): as large as fits,
// proportions kept, centred. Nothing for a picture without width or height.
std::optional<QRectF> GeometriaImagen(double ancho, double alto, double izquierda = 0,
                                      double arriba = 0);

// The file the open button means: the text itself when it is a full path (a
// drive colon or a leading separator), otherwise the data folder's "FOTOS"
// folder, the text and ".JPG".
QString RutaFotoValor(const QString& texto, const QString& carpetaDatos);

// Whether a path may be handed to the desktop's file opener: an existing
// regular file (not a folder, device or link to one) whose extension is that
// of a picture. Anything else would let a stored text start a program.
bool EsFotoAbrible(const QString& ruta);
