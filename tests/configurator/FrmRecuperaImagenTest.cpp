// The picture and folder chooser: the path it chooses and what it returns.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "ApoyoConfigurador.h"
#include "configurator/FrmRecuperaImagen.h"
#include "platform/ui/Retorno.h"

namespace {

class Imagen : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("IMG"));
        QFile f(dir.filePath(QStringLiteral("IMG/foto.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no es una imagen");
        f.close();
        QFile::copy(f.fileName(), dir.filePath(QStringLiteral("IMG/prog.exe")));
        previo = QDir::currentPath();
        QDir::setCurrent(dir.filePath(QStringLiteral("IMG")));
        ui::InstalaManejadorMensajes([](const ui::Mensaje& m) { return m.porDefecto; });
    }
    void TearDown() override {
        ui::InstalaManejadorMensajes(nullptr);
        QDir::setCurrent(previo);
    }
    // Clicks the named file in a chooser opened over an opener's box and
    // accepts; returns the box's text.
    QString Elige(const QString& patron, const QString& fichero, bool aceptar = true) {
        ui::Formulario abridor;
        auto* caja = new QLineEdit(QStringLiteral("antes"), &abridor);
        abridor.show();
        ui::RegistraControlRetorno(&abridor, caja);
        FrmRecuperaImagen w;
        w.Carga();
        if (!patron.isEmpty()) w.File1->setPattern(patron);
        CuandoSeMuestre<FrmRecuperaImagen>([&](FrmRecuperaImagen* v) {
            const auto encontrados = v->File1->findItems(fichero, Qt::MatchExactly);
            if (!encontrados.isEmpty()) {
                v->File1->setCurrentItem(encontrados[0]);
                v->File1_Click();
            }
            ruta = v->RutaLogo;
            aceptar ? v->CmdAceptar_Click() : (void)v->Cierra();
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
    EXPECT_EQ(Elige(QString(), QStringLiteral("foto.jpg")), esperada);
    EXPECT_EQ(ruta, esperada) << "a file that is no picture still leaves its path chosen";
}

TEST_F(Imagen, ConElPatronDeProgramasLaRutaVaEntreComillas) {
    const QString esperada =
        QDir(dir.filePath(QStringLiteral("IMG"))).absolutePath() + QStringLiteral("/prog.exe");
    EXPECT_EQ(Elige(QStringLiteral("*.exe"), QStringLiteral("prog.exe")),
              QLatin1Char('"') + esperada + QLatin1Char('"'));
    EXPECT_EQ(Elige(QStringLiteral("*.EXE"), QStringLiteral("prog.exe")), esperada);
}

TEST_F(Imagen, AceptarSinElegirOCancelarNoEscribenNada) {
    EXPECT_EQ(Elige(QString(), QStringLiteral("ninguno")), "antes");
    EXPECT_EQ(Elige(QString(), QStringLiteral("foto.jpg"), false), "antes");
}

TEST_F(Imagen, EnLaRaizNoSeDuplicaElSeparador) {
    FrmRecuperaImagen w;
    w.Carga();
    w.File1->setPath(QDir::rootPath());
    w.File1->addItem(QStringLiteral("foto.jpg"));
    w.File1->setCurrentRow(w.File1->count() - 1);
    w.VistaPrevia = false;
    w.File1_Click();
    EXPECT_EQ(w.RutaLogo, QDir::rootPath() + QStringLiteral("foto.jpg"));
}

TEST_F(Imagen, EnModoCarpetaSeEligeLaCarpetaYNoHayFicheros) {
    FrmRecuperaImagen w;
    w.setTag(QStringLiteral("Directorio"));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.File1->isVisible());
    EXPECT_EQ(w.width(), 3060 / 15);
    w.Drive1_Change();  // the drive alone moves the folder list
    EXPECT_EQ(w.RutaLogo, w.Dir1->Path());
    EXPECT_EQ(w.RutaLogo, QDir::rootPath());
    w.Cierra();
}

}  // namespace
