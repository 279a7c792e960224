// The picture and folder chooser: the path it chooses and what it returns.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "ApoyoConfigurador.h"
#include "configurator/FrmRecuperaImagen.h"
#include "platform/ui/Retorno.h"

namespace {

// Each test gets a temporary IMG folder holding foto.jpg, whose bytes are plain text, and
// prog.exe, a copy of it, and runs with IMG as the current folder.
class Imagen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("IMG"));
        QFile f(dir.filePath(QStringLiteral("IMG/foto.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text under a picture name checks that the chooser returns a path without reading the
        // file as a picture.
        f.write("no es una imagen");
        f.close();
        // The copy gives a second file that only a program pattern lists.
        QFile::copy(f.fileName(), dir.filePath(QStringLiteral("IMG/prog.exe")));
        previo = QDir::currentPath();
        // The chooser starts in the current folder, so every expected path lies in IMG.
        QDir::setCurrent(dir.filePath(QStringLiteral("IMG")));
        // Every message box gets its default answer instead of being shown.
        ui::InstalaManejadorMensajes([](const ui::Mensaje& m) { return m.porDefecto; });
    }
    void TearDown() override {
        ui::InstalaManejadorMensajes(nullptr);
        // The previous current folder is restored before the fixture's temporary folder is deleted
        // with it.
        QDir::setCurrent(previo);
    }
    // Clicks the named file in a chooser opened over an opener's box and
    // clicks "Aceptar" (or "Cancelar"); returns the box's text.
    QString Elige(const QString& patron, const QString& fichero, bool aceptar = true) {
        ui::Formulario abridor;
        auto* caja = new QLineEdit(QStringLiteral("antes"), &abridor);
        abridor.show();
        // The box is registered before the chooser opens, so Aceptar writes the chosen path into
        // it.
        ui::RegistraControlRetorno(&abridor, caja);
        FrmRecuperaImagen w;
        w.Carga();
        // An empty pattern keeps the chooser's own pattern.
        if (!patron.isEmpty()) w.File1->setPattern(patron);
        CuandoSeMuestre<FrmRecuperaImagen>([&](FrmRecuperaImagen* v) {
            const auto encontrados = v->File1->findItems(fichero, Qt::MatchExactly);
            // When the file is not listed, nothing is clicked and RutaLogo keeps whatever value it
            // had when the chooser opened.
            if (!encontrados.isEmpty()) {
                QTest::mouseClick(v->File1->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  v->File1->visualItemRect(encontrados[0]).center());
            }
            // RutaLogo is read before either button is pressed, so it shows the choice the click
            // made.
            ruta = v->RutaLogo;
            Clic(aceptar ? v->CmdAceptar : v->CmdCancelar);
        });
        w.MuestraModal();
        abridor.Cierra();
        return caja->text();
    }
    QTemporaryDir dir;
    QString previo;
    QString ruta;
};

TEST_F(Imagen, UnClicEnUnFicheroDaSuRutaYAceptarLaDevuelve) {
    const QString esperada =
        QDir(dir.filePath(QStringLiteral("IMG"))).absolutePath() + QStringLiteral("/foto.jpg");
    // The path is absolute, with the folder and the name joined by a single slash.
    EXPECT_EQ(Elige(QString(), QStringLiteral("foto.jpg")), esperada);
    EXPECT_EQ(ruta, esperada) << "a file that is no picture still leaves its path chosen";
}

TEST_F(Imagen, ConElPatronDeProgramasLaRutaVaEntreComillas) {
    const QString esperada =
        QDir(dir.filePath(QStringLiteral("IMG"))).absolutePath() + QStringLiteral("/prog.exe");
    // With the pattern "*.exe", the returned path is wrapped in double quotes.
    EXPECT_EQ(Elige(QStringLiteral("*.exe"), QStringLiteral("prog.exe")),
              QLatin1Char('"') + esperada + QLatin1Char('"'));
    // With "*.EXE", the same file comes back unquoted, so the pattern is compared with its case.
    EXPECT_EQ(Elige(QStringLiteral("*.EXE"), QStringLiteral("prog.exe")), esperada);
}

TEST_F(Imagen, AceptarSinElegirOCancelarNoEscribenNada) {
    // With no file clicked, Aceptar writes nothing; after a click, Cancelar writes nothing either.
    EXPECT_EQ(Elige(QString(), QStringLiteral("ninguno")), "antes");
    EXPECT_EQ(Elige(QString(), QStringLiteral("foto.jpg"), false), "antes");
}

TEST_F(Imagen, EnLaRaizNoSeDuplicaElSeparador) {
    FrmRecuperaImagen w;
    w.Carga();
    w.VistaPrevia = false;
    CuandoSeMuestre<FrmRecuperaImagen>([](FrmRecuperaImagen* v) {
        // The root is the folder list's first entry: a double click opens it.
        v->Dir1->scrollToItem(v->Dir1->item(0));
        const QPoint raiz = v->Dir1->visualItemRect(v->Dir1->item(0)).center();
        // The single click selects the root; the double click opens it in the file list.
        QTest::mouseClick(v->Dir1->viewport(), Qt::LeftButton, Qt::NoModifier, raiz);
        QTest::mouseDClick(v->Dir1->viewport(), Qt::LeftButton, Qt::NoModifier, raiz);
        EXPECT_EQ(v->File1->Path(), QDir::rootPath());
        ASSERT_GT(v->File1->count(), 0) << "no file in the root to click";
        QTest::mouseClick(v->File1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          v->File1->visualItemRect(v->File1->item(0)).center());
        // rootPath already ends in a separator, so the file name follows it directly.
        EXPECT_EQ(v->RutaLogo, QDir::rootPath() + v->File1->item(0)->text());
        Clic(v->CmdCancelar);
    });
    w.MuestraModal();
}

TEST_F(Imagen, EnModoCarpetaSeEligeLaCarpetaYNoHayFicheros) {
    FrmRecuperaImagen w;
    // The tag alone puts the chooser in folder mode, with the file list hidden.
    w.setTag(QStringLiteral("Directorio"));
    CuandoSeMuestre<FrmRecuperaImagen>([](FrmRecuperaImagen* v) {
        EXPECT_FALSE(v->File1->isVisible());
        EXPECT_EQ(v->width(), 3060 / 15);
        // The drive alone moves the folder list: chosen from its list by keys.
        QTest::mouseClick(v->Drive1, Qt::LeftButton);
        // Processing events lets the drive list pop up before Return picks its current entry.
        QCoreApplication::processEvents();
        Pulsa(Qt::Key_Return);
        EXPECT_EQ(v->RutaLogo, v->Dir1->Path());
        // Choosing the drive moves the folder list to the root, and the chosen path follows the
        // folder list.
        EXPECT_EQ(v->RutaLogo, QDir::rootPath());
        Clic(v->CmdCancelar);
    });
    w.MuestraModal();
}

}  // namespace
