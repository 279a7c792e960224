// Where a value picture is shown and which file the open button may hand on.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "configurator/ImagenValor.h"

namespace {

TEST(GeometriaImagen, ComoMayorCabeCentradaYConSusProporciones) {
    struct Caso {
        const char* porque;
        double w, h;
        QRectF esperado;
    };
    // The frame is 2055 by 1215 (last case). 4110×1370 halves to 2055×685 with top (1215−685)/2 =
    // 265. The square scales to 1215 with left (2055−1215)/2 = 420. At full width 1615×1215 would
    // be 1545 tall, so it is fitted to full height with left 220. 600×2430 halves to 300×1215 with
    // left 877.5.
    const QVector<Caso> casos = {
        {"landscape: full width, centred vertically", 4110, 1370, QRectF(0, 265, 2055, 685)},
        {"square: full height, centred horizontally", 1000, 1000, QRectF(420, 0, 1215, 1215)},
        {"landscape too tall at full width: full height", 1615, 1215, QRectF(220, 0, 1615, 1215)},
        {"portrait: half as wide as tall", 600, 2430, QRectF(877.5, 0, 300, 1215)},
        {"exactly the frame", 2055, 1215, QRectF(0, 0, 2055, 1215)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const auto r = GeometriaImagen(c.w, c.h);
        ASSERT_TRUE(r.has_value());
        EXPECT_DOUBLE_EQ(r->left(), c.esperado.left());
        EXPECT_DOUBLE_EQ(r->top(), c.esperado.top());
        EXPECT_DOUBLE_EQ(r->width(), c.esperado.width());
        EXPECT_DOUBLE_EQ(r->height(), c.esperado.height());
    }
}

TEST(GeometriaImagen, ElMarcoSeMideDesdeLaEsquinaDelCuadro) {
    // The last two arguments shift the fitted rectangle: the square's left of 420 plus 300 gives
    // 720, and its top of 0 plus 45 gives 45.
    const auto r = GeometriaImagen(1000, 1000, 300, 45);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, QRectF(720, 45, 1215, 1215));
}

TEST(GeometriaImagen, UnaImagenSinAnchoOSinAltoNoSeMuestra) {
    // A picture with a zero side gets no rectangle at all, not one of zero size.
    EXPECT_FALSE(GeometriaImagen(0, 100).has_value());
    EXPECT_FALSE(GeometriaImagen(100, 0).has_value());
}

TEST(RutaFotoValor, ConUnidadTalCualSinUnidadEnFotosDeLaCarpetaDeDatos) {
    // Backslashes become slashes, and a path with a drive or a leading slash is kept as given; a
    // bare name becomes the data folder, then FOTOS, then the name with .JPG.
    EXPECT_EQ(RutaFotoValor(QStringLiteral("c:\\img\\rojo.jpg"), QStringLiteral("/datos")),
              QStringLiteral("c:/img/rojo.jpg"));
    EXPECT_EQ(RutaFotoValor(QStringLiteral("/img/rojo.jpg"), QStringLiteral("/datos")),
              QStringLiteral("/img/rojo.jpg"));
    EXPECT_EQ(RutaFotoValor(QStringLiteral("ROJO"), QStringLiteral("/datos")),
              QStringLiteral("/datos/FOTOS/ROJO.JPG"));
}

TEST(EsFotoAbrible, SoloUnFicheroDeImagenQueExiste) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each helper file holds one byte, and the QFile closes it when the lambda returns.
    const auto crea = [&](const QString& nombre) {
        QFile f(dir.filePath(nombre));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return f.fileName();
    };
    const QString foto = crea(QStringLiteral("rojo.JPG"));
    const QString programa = crea(QStringLiteral("borra.sh"));
    QDir(dir.path()).mkdir(QStringLiteral("carpeta.jpg"));
    // A symbolic link named .jpg that points to the script checks that the name alone does not
    // make a file openable.
    QFile::link(programa, dir.filePath(QStringLiteral("disfraz.jpg")));
    struct Caso {
        const char* porque;
        QString ruta;
        bool abrible;
    };
    // Only an existing image file is openable, whatever the case of its extension; a program, a
    // folder, a link to a program, a missing file and an empty path are all refused.
    const QVector<Caso> casos = {
        {"a picture file, extension in capitals", foto, true},
        {"a program is never handed to the opener", programa, false},
        {"a folder named like a picture", dir.filePath(QStringLiteral("carpeta.jpg")), false},
        {"a link to a program named like a picture", dir.filePath(QStringLiteral("disfraz.jpg")),
         false},
        {"a missing file", dir.filePath(QStringLiteral("no.jpg")), false},
        {"an empty path", QString(), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(EsFotoAbrible(c.ruta), c.abrible);
    }
}

}  // namespace
