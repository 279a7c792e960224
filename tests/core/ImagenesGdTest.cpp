// The program judges a picture as the shop's decoder reads it: every file of
// the corpus goes through the program's judgement and through GD on the test
// web server, read by the shop's own reading (dimensiona.php's vk_lee_imagen)
// with every warning taken as an error, and the two agree on each file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include "core/DescargaFicheroWeb.h"
#include "core/Ficheros.h"
#include "support/CorpusImagenes.h"
#include "support/Servidores.h"

namespace {

// The shop's picture reading, taken from the script the run uploads.
QByteArray LecturaDeLaTienda() {
    QFile f(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/dimensiona.php"));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    static const QRegularExpression funcion(QStringLiteral("function vk_lee_imagen\\(.*?\\n\\}\\n"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return funcion.match(QString::fromUtf8(f.readAll())).captured().toUtf8();
}

// Reads every caso_* file of its folder and answers one line per file:
// "<name> lee" when GD gives a picture without a word, else
// "<name> rechaza <what GD said>". A libjpeg warning is said only when PHP's
// gd.jpeg_ignore_warning is off.
const char* kJuez = R"(<?php
require __DIR__ . '/lectura.php';
ini_set('gd.jpeg_ignore_warning', '0');
$avisos = array();
set_error_handler(function ($n, $m) use (&$avisos) { $avisos[] = $m; return true; });
foreach (glob(__DIR__ . '/caso_*') as $f) {
    $avisos = array();
    $im = vk_lee_imagen($f);
    echo basename($f), ($im && !$avisos ? ' lee' : ' rechaza '),
        str_replace(array("\r", "\n"), ' ', implode(' | ', $avisos)), "\n";
}
)";

class ImagenesGd : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        nombre_ = NombreUnicoPrueba(QStringLiteral("gd"));
        carpeta_ = QDir(ServidoresPrueba::entorno().raizWeb).filePath(nombre_);
        ASSERT_TRUE(QDir().mkpath(carpeta_));
    }
    void TearDown() override {
        if (!carpeta_.isEmpty()) QDir(carpeta_).removeRecursively();
    }
    bool Escribe(const QString& nombre, const QByteArray& bytes) {
        QFile f(QDir(carpeta_).filePath(nombre));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QString nombre_, carpeta_;
};

TEST_F(ImagenesGd, ElProgramaJuzgaCadaImagenComoLaLeeGD) {
    const QByteArray lectura = LecturaDeLaTienda();
    ASSERT_FALSE(lectura.isEmpty()) << "dimensiona.php defines vk_lee_imagen";
    ASSERT_TRUE(Escribe(QStringLiteral("lectura.php"), "<?php\n" + lectura));
    ASSERT_TRUE(Escribe(QStringLiteral("juez.php"), kJuez));
    const std::vector<CasoImagen> casos = CorpusImagenes();
    for (size_t i = 0; i < casos.size(); ++i)
        ASSERT_TRUE(
            Escribe(QStringLiteral("caso_%1").arg(i, 3, 10, QLatin1Char('0')), casos[i].bytes));

    const RespuestaWeb r = PideLeePaginaWeb(QStringLiteral("http://127.0.0.1:%1/%2/juez.php")
                                                .arg(ServidoresPrueba::entorno().httpPuerto)
                                                .arg(nombre_));
    ASSERT_TRUE(r.Correcta) << r.Error.toStdString();
    QMap<QString, QString> gd;  // file -> GD's answer
    for (const QString& linea : r.Texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        gd.insert(linea.section(QLatin1Char(' '), 0, 0), linea.section(QLatin1Char(' '), 1));
    ASSERT_EQ(gd.size(), qsizetype(casos.size())) << r.Texto.toStdString();

    for (size_t i = 0; i < casos.size(); ++i) {
        const CasoImagen& c = casos[i];
        SCOPED_TRACE(c.porque);
        const QString fichero =
            QDir(carpeta_).filePath(QStringLiteral("caso_%1").arg(i, 3, 10, QLatin1Char('0')));
        const ClaseImagen clase = ClaseDeImagen(fichero);
        EXPECT_EQ(clase, c.clase);
        const bool programa =
            clase == ClaseImagen::Jpeg || clase == ClaseImagen::Png || clase == ClaseImagen::Gif;
        const QString respuesta = gd.value(fichero.section(QLatin1Char('/'), -1));
        // A file whose first code GD takes from memory the file never filled
        // is refused, whatever GD makes of that memory.
        if (c.gdLeeMemoriaAjena) {
            EXPECT_FALSE(programa);
            continue;
        }
        EXPECT_EQ(programa, respuesta == QLatin1String("lee")) << "GD: " << respuesta.toStdString();
    }
}

}  // namespace
