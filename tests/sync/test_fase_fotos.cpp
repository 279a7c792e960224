// The picture upload phases of the dump, with the remote side recorded: what
// is uploaded where, when each list goes to the shop with its resize request,
// the list lines, and what a failure leaves in the run's outcome.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "sync/VuelcaDatosPrestashop.h"

// Failures print texts, not bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Each remote call made by a phase is recorded as one text line in pasos, and the lines of each
// uploaded list in listas, so tests assert on order and content without a server.
class FaseFotos : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        gCarpetaTienda = QStringLiteral("/tienda/");
        gSitioWeb = QStringLiteral("http://tienda/");
        gSufijoFoto = QStringLiteral("_default");
        // Both lists start with one element that is never uploaded: sixteen appended pictures give
        // sixteen uploads, and a list holding only that first element sends nothing.
        gFotosFamilias = QVector<FotoPendiente>(1);
        gFotosArticulos = QVector<FotoPendiente>(1);
    }
    // Restoring the one-element lists keeps pictures appended by one test out of the next.
    void TearDown() override {
        gFotosFamilias = QVector<FotoPendiente>(1);
        gFotosArticulos = QVector<FotoPendiente>(1);
    }

    // A local picture, or only its path when it must be missing.
    FotoPendiente Foto(int id, bool existe = true) {
        // The picture file holds three bytes. With existe false only the path is returned, so the
        // recorded upload below finds no file and fails.
        const QString origen = dir.filePath(QStringLiteral("foto%1.jpg").arg(id));
        if (existe) {
            QFile f(origen);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("jpg");
        }
        return {origen, QStringLiteral("%1.jpg").arg(id)};
    }

    // Ejecuta wires recording lambdas into RemotoVolcado and runs the given phase. It then
    // requires that neither list file is left in the folder.
    ResultadoRemoto Ejecuta(ResultadoRemoto (*fase)(VolcadoPrestashop&)) {
        RemotoVolcado r;
        r.RegistraLog = [this](const QString& t) { pasos << QStringLiteral("log ") + t; };
        r.AbrirFTP = [this] { pasos << QStringLiteral("AbrirFTP"); };
        r.BorrarFicheroWeb = [this](const QString& f) { pasos << QStringLiteral("Borrar ") + f; };
        r.SubirFicheroWeb = [this](const QString& local, const QString& nombre, const QString& carpeta) {
            // An upload succeeds only when the local file exists and its destination name is not
            // listed in fallaSubida; a failure is recorded with " FALLA".
            const bool sube = QFile::exists(local) && !fallaSubida.contains(nombre);
            pasos << QStringLiteral("Subir %1 -> %2%3").arg(nombre, carpeta, sube ? "" : " FALLA");
            // What the shop would receive of a list: its lines at this moment.
            if (sube && nombre.endsWith(QStringLiteral(".txt"))) {
                QFile f(local);
                f.open(QIODevice::ReadOnly);
                listas << texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            }
            return sube;
        };
        r.LeePagina = [this](const QString& u) {
            pasos << QStringLiteral("Pagina ") + u;
            return QString();
        };
        // The error text is always set, and the answer is contesta. With contesta false the phase
        // logs that text after "SIN RESPUESTA DE dimensiona.php".
        r.PidePagina = [this](const QString& u, QString&, QString& error) {
            pasos << QStringLiteral("Pagina ") + u;
            error = QStringLiteral("sin conexión");
            return contesta;
        };
        VolcadoPrestashop v(web, VentanaVolcado(), r, FasesVolcado());
        // The list files live in the temporary folder. Their names appear in the upload step and
        // in the fichero parameter of the resize request.
        v.RutaImgFam = dir.filePath(QStringLiteral("imgfam.txt"));
        v.RutaImgArt = dir.filePath(QStringLiteral("imgart.txt"));
        const ResultadoRemoto res = fase(v);
        EXPECT_FALSE(QFile::exists(v.RutaImgFam) || QFile::exists(v.RutaImgArt)) << "a list stayed behind";
        return res;
    }

    // Matching is by prefix, so "Subir 21.jpg" also matches that upload's target and any " FALLA"
    // mark.
    QStringList Filtra(const QString& inicio) const {
        QStringList r;
        for (const QString& p : pasos)
            if (p.startsWith(inicio)) r << p;
        return r;
    }

    QTemporaryDir dir;
    ServiciosWeb web;
    QStringList pasos;
    QList<QStringList> listas;
    QStringList fallaSubida;
    bool contesta = true;
};

// The field holds "img/p/", then the id's digits as nested folders followed by the name, padded or
// cut to 50. The upload path and a semicolon follow. In the long case the kept 50 characters end
// at the folder "5/", so the file name is dropped from the field.
TEST(LineaImgArt, FinalPathPaddedToFiftyThenWhereThePictureWasUploaded) {
    struct Caso {
        const char* porque;
        const char* destino;
        QString esperada;
    };
    const std::vector<Caso> casos = {
        {"a four-digit id", "4567.jpg",
         QStringLiteral("img/p/") + QStringLiteral("4/5/6/7/4567.jpg").leftJustified(50) + "img/p/4567.jpg;"},
        {"a one-digit id", "7.jpg", QStringLiteral("img/p/") + QStringLiteral("7/7.jpg").leftJustified(50) + "img/p/7.jpg;"},
        // 26 digits make a folder path of 51 characters: the field keeps 50.
        {"a path longer than the field", "12345678901234567890123456.jpg",
         QStringLiteral("img/p/1/2/3/4/5/6/7/8/9/0/1/2/3/4/5/6/7/8/9/0/1/2/3/4/5/") +
             "img/p/12345678901234567890123456.jpg;"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(LineaImgArt(QString::fromLatin1(c.destino)), c.esperada);
    }
}

// Sixteen pictures are cut into a list of fifteen and one of one. Each list gets its own resize
// request with the same URL, and the first line of the first list is img/c/3.jpg.
TEST_F(FaseFotos, SixteenFamilyPicturesGoInTwoListsOfFifteenAndOne) {
    for (int id = 3; id <= 18; ++id) gFotosFamilias.append(Foto(id));
    EXPECT_EQ(Ejecuta(&SubeFotosFamilias), ResultadoRemoto::Ejecutado);

    EXPECT_EQ(pasos.value(0), QStringLiteral("log SUBIENDO FOTOS FAMILIAS..."));
    // Family pictures go to the shop folder plus img/c/.
    EXPECT_EQ(Filtra(QStringLiteral("Subir 3.jpg")), QStringList{"Subir 3.jpg -> /tienda/img/c/"});
    EXPECT_EQ(Filtra(QStringLiteral("log Subiendo imagen ")).size(), 16);
    const QString dimensiona = QStringLiteral("Pagina http://tienda/dimensiona.php?fichero=imgfam.txt&sufijofoto=_default");
    EXPECT_EQ(Filtra(QStringLiteral("Pagina ")), (QStringList{dimensiona, dimensiona}));
    ASSERT_EQ(listas.size(), 2);
    EXPECT_EQ(listas[0].size(), 15);
    EXPECT_EQ(listas[0].first(), QStringLiteral("img/c/3.jpg;"));
    EXPECT_EQ(listas[1], QStringList{"img/c/18.jpg;"});
    // Each list replaces the one before on the server, and a fresh connection follows.
    const int i = pasos.indexOf(dimensiona);
    // The three steps before each resize request and the one after it: the old list deleted, the
    // new one uploaded to the shop folder root, a log line, the request, then a new FTP
    // connection.
    EXPECT_EQ(pasos.mid(i - 3, 5),
              (QStringList{"Borrar imgfam.txt", "Subir imgfam.txt -> /tienda/", "log Dimensionando rango de familias subidas",
                           dimensiona, "AbrirFTP"}));
}

// With only the unsent first element, the phase opens FTP and logs its heading, but uploads
// nothing and sends no resize request.
TEST_F(FaseFotos, OnlyThePlaceholderSendsNothing) {
    EXPECT_EQ(Ejecuta(&SubeFotosArticulos), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(pasos, (QStringList{"AbrirFTP", "log SUBIENDO FOTOS ARTICULOS..."}));
}

// A missing local file ends as ConErrores. A broken picture transfer, a failed list upload or an
// unanswered resize request ends as NoEjecutado.
TEST_F(FaseFotos, FailuresAreLoggedTheListStillNamesThePictureAndTheRunKnows) {
    struct Caso {
        const char* porque;
        bool existe;
        QStringList fallan;
        bool contesta;
        ResultadoRemoto esperado;
        QStringList lineas;  // log lines the failure leaves
    };
    const std::vector<Caso> casos = {
        {"a picture whose file is missing needs a person", false, {}, true, ResultadoRemoto::ConErrores,
         {"log ERROR SUBIENDO FICHERO "}},
        {"a transfer that broke: another run may do it", true, {"20.jpg"}, true, ResultadoRemoto::NoEjecutado,
         {"log ERROR SUBIENDO FICHERO "}},
        {"the list never reached the shop", true, {"imgart.txt"}, true, ResultadoRemoto::NoEjecutado,
         {"log ERROR SUBIENDO FICHERO imgart.txt"}},
        {"the resize request got no answer", true, {}, false, ResultadoRemoto::NoEjecutado,
         {"log ERROR: SIN RESPUESTA DE dimensiona.php sin conexión"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        pasos.clear();
        listas.clear();
        fallaSubida = c.fallan;
        contesta = c.contesta;
        // The list is rebuilt in each case, because Foto results are appended and would otherwise
        // pile up across cases.
        gFotosArticulos = QVector<FotoPendiente>(1);
        gFotosArticulos.append(Foto(20, c.existe));
        gFotosArticulos.append(Foto(21));
        EXPECT_EQ(Ejecuta(&SubeFotosArticulos), c.esperado);
        for (const QString& l : c.lineas) EXPECT_FALSE(Filtra(l).isEmpty()) << l.toStdString() << "\n" << pasos.join('\n').toStdString();
        // The phase goes on to the next picture and still asks for the resize.
        EXPECT_EQ(Filtra(QStringLiteral("Subir 21.jpg")).size(), 1);
        EXPECT_EQ(Filtra(QStringLiteral("Pagina ")).size(), 1);
        // When the list upload itself fails nothing is captured, so its lines are checked only in
        // the other cases.
        if (!c.fallan.contains(QStringLiteral("imgart.txt"))) {
            ASSERT_EQ(listas.size(), 1);
            // Picture 20 stays in the list even when its own upload failed.
            EXPECT_EQ(listas[0], (QStringList{LineaImgArt("20.jpg"), LineaImgArt("21.jpg")}));
        }
        // Removing picture 20 lets a later case with existe false really find it missing.
        QFile::remove(dir.filePath(QStringLiteral("foto20.jpg")));
    }
}

}  // namespace
