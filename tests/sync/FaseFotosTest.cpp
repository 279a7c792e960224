// The picture upload phases of the dump, with the remote side recorded: what
// is uploaded where, when each list goes to the shop with its resize request,
// the list lines, and what a failure leaves in the run's outcome.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

#include "EntornoFase.h"
#include "RemotoGrabado.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "support/ImagenesMinimas.h"
#include "support/RelevoFtp.h"
#include "support/ServidorWebPropio.h"
#include "support/Servidores.h"
#include "support/VariableEntorno.h"
#include "sync/EstadoVolcado.h"
#include "sync/PasoArticulo.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

class FaseFotos : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        gCarpetaTienda = QStringLiteral("/tienda/");
        gSitioWeb = QStringLiteral("http://tienda/");
        gSufijoFoto = QStringLiteral("_default");
        gFotosFamilias = QVector<FotoPendiente>(1);
        gFotosArticulos = QVector<FotoPendiente>(1);
    }
    void TearDown() override {
        gFotosFamilias = QVector<FotoPendiente>(1);
        gFotosArticulos = QVector<FotoPendiente>(1);
    }

    // A local picture, or only its path when it must be missing.
    FotoPendiente Foto(int id, bool existe = true) {
        const QString origen = dir.filePath(QStringLiteral("foto%1.jpg").arg(id));
        if (existe) {
            QFile f(origen);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(JpegEntero());
        }
        return {origen, QStringLiteral("%1.jpg").arg(id)};
    }

    ResultadoRemoto Ejecuta(ResultadoRemoto (*fase)(EstadoVolcado&)) {
        RemotoGrabado r;
        return Ejecuta(fase, r);
    }
    ResultadoRemoto Ejecuta(ResultadoRemoto (*fase)(EstadoVolcado&), RemotoGrabado& r) {
        return Ejecuta(std::vector{fase}, r);
    }
    // The phases one after another in one run, as the frame calls them.
    ResultadoRemoto Ejecuta(const std::vector<ResultadoRemoto (*)(EstadoVolcado&)>& fases,
                            RemotoGrabado& r) {
        RegistroVolcado registro;
        r.Escucha(registro);
        r.sube = [this](const QString& local, const QString& nombre, const QString& carpeta) {
            if (alSubir) alSubir(nombre);
            if (QFile f(local);
                !nombre.endsWith(QStringLiteral(".txt")) && f.open(QIODevice::ReadOnly))
                recibidos[nombre] = f.readAll();
            const bool sube = QFile::exists(local) && !fallaSubida.contains(nombre);
            // What the shop would receive of a list: its lines at this moment.
            if (sube && nombre.endsWith(QStringLiteral(".txt"))) {
                QFile f(local);
                f.open(QIODevice::ReadOnly);
                listas << texto::DeCp1252(f.readAll())
                              .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            } else if (sube) {
                subidas << carpeta.mid(gCarpetaTienda.size()) + nombre;
            }
            return sube;
        };
        r.responde = [this](const QString& url) {
            if (!contesta) return SinRespuesta(QStringLiteral("sin conexión"));
            if (!respuesta.isNull()) return Contesta(respuesta);
            const int parte = QRegularExpression(QStringLiteral("[?&]parte=(\\d+)"))
                                  .match(url)
                                  .captured(1)
                                  .toInt();
            return Contesta(Dimensiona(listas.value(primeraLista_ + parte - 1)));
        };
        primeraLista_ = listas.size();
        ServiciosFase servicios(registro, r);
        EstadoVolcado v(servicios);
        v.Carpeta = dir.path();
        v.RutaImgFam = dir.filePath(QStringLiteral("imgfam.txt"));
        v.RutaImgArt = dir.filePath(QStringLiteral("imgart.txt"));
        for (const Producto& p : productos)
            v.Publicacion.Escrito(p.id, p.fecha, p.desde, p.hasta, p.codigo);
        v.Publicacion.CierraLote(true);
        for (const Producto& p : perdidos) v.Publicacion.Escrito(p.id, p.fecha, p.desde, p.hasta);
        v.Publicacion.PierdeLote();
        ResultadoRemoto res = ResultadoRemoto::Ejecutado;
        for (auto fase : fases) res = PeorResultado(res, fase(v));
        confirmados = v.Publicacion.Confirmados();
        sentencias = v.Publicacion.Sentencias();
        pasos << r.pasos;
        EXPECT_FALSE(QFile::exists(v.RutaImgFam) || QFile::exists(v.RutaImgArt))
            << "a list stayed behind";
        return res;
    }

    QStringList Filtra(const QString& inicio) const {
        QStringList r;
        for (const QString& p : pasos)
            if (p.startsWith(inicio)) r << p;
        return r;
    }

    // What dimensiona.php answers for a list: a line per listed picture, the
    // error `errores` gives for its final path, or "no se encuentra" when the
    // picture never arrived, else "Dimensionada"; then the count.
    QString Dimensiona(const QStringList& lineas,
                       const QMap<QString, QString>& errores = {}) const {
        QStringList r;
        int hechas = 0;
        for (const QString& l : lineas) {
            const bool articulo = l.size() > 56 && l.startsWith(QStringLiteral("img/p/"));
            const QString final =
                articulo ? QStringLiteral("img/p/") + l.mid(6, 50).trimmed() : l.chopped(1);
            const QString subida = articulo ? l.mid(56).chopped(1) : final;
            if (errores.contains(final))
                r << errores.value(final);
            else if (!subidas.contains(subida))
                r << QStringLiteral("ERROR no se encuentra ") + final;
            else
                r << QStringLiteral("Dimensionada %1 (5 tamaños)").arg(final), ++hechas;
        }
        r << QStringLiteral("Imágenes dimensionadas: %1 de %2").arg(hechas).arg(lineas.size());
        return r.join(QStringLiteral("<br>"));
    }

    // Products the article loop wrote before the phase: id, date and the
    // indexes of their pictures; the phase confirms `confirmados`.
    struct Producto {
        qint32 id;
        QString fecha;
        qsizetype desde, hasta;
        QString codigo = {};
    };
    QList<Producto> productos;
    // Products of a batch that never ran.
    QList<Producto> perdidos;
    QList<qint32> confirmados;
    QStringList sentencias;  // the run's confirmation statements
    // Called as each file is uploaded, before the shop reads it.
    std::function<void(const QString& nombre)> alSubir;
    QMap<QString, QByteArray> recibidos;  // what the shop received of each picture

    QTemporaryDir dir;
    QStringList pasos;
    QList<QStringList> listas;
    QSet<QString> subidas;  // pictures the shop received, "img/p/12.jpg"
    QStringList fallaSubida;
    bool contesta = true;
    QString respuesta;  // what dimensiona.php answers; null: as the real one would

  private:
    qsizetype primeraLista_ = 0;  // the first list of the phase being run
};

TEST(LineaImgArt, RutaFinalRellenaHastaCincuentaYLuegoDondeSeSubioLaFoto) {
    struct Caso {
        const char* porque;
        const char* destino;
        QString esperada;
    };
    const std::vector<Caso> casos = {
        {"a four-digit id", "4567.jpg",
         QStringLiteral("img/p/") + QStringLiteral("4/5/6/7/4567.jpg").leftJustified(50) +
             "img/p/4567.jpg;"},
        {"a one-digit id", "7.jpg",
         QStringLiteral("img/p/") + QStringLiteral("7/7.jpg").leftJustified(50) + "img/p/7.jpg;"},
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

TEST_F(FaseFotos, DieciseisFotosDeFamiliaVanEnDosListasDeQuinceYUna) {
    for (int id = 3; id <= 18; ++id) gFotosFamilias.append(Foto(id));
    EXPECT_EQ(Ejecuta(&SubeFotosFamilias), ResultadoRemoto::Ejecutado);

    EXPECT_EQ(pasos.value(0),
              QStringLiteral("log SUBIENDO FOTOS FAMILIAS... (4 dimensionados a la vez)"));
    EXPECT_EQ(Filtra(QStringLiteral("Subir 3.jpg")), QStringList{"Subir 3.jpg -> /tienda/img/c/"});
    EXPECT_EQ(Filtra(QStringLiteral("log Subiendo imagen ")).size(), 16);
    const QString dimensiona = QStringLiteral(
        "Pagina http://tienda/dimensiona.php?fichero=imgfam.txt&parte=%1&sufijofoto=_default");
    EXPECT_EQ(Filtra(QStringLiteral("Pagina ")),
              (QStringList{dimensiona.arg(1), dimensiona.arg(2)}));
    ASSERT_EQ(listas.size(), 2);
    EXPECT_EQ(listas[0].size(), 15);
    EXPECT_EQ(listas[0].first(), QStringLiteral("img/c/3.jpg;"));
    EXPECT_EQ(listas[1], QStringList{"img/c/18.jpg;"});
    // Each part goes under its own name, and a fresh connection follows.
    const int i = pasos.indexOf(dimensiona.arg(2));
    EXPECT_EQ(pasos.mid(i - 2, 4),
              (QStringList{"Subir imgfam_2.txt -> /tienda/",
                           "log Dimensionando rango de familias subidas (parte 2)",
                           dimensiona.arg(2), "AbrirFTP"}));
}

// A category's picture is uploaded under its own name: one whose transfer
// broke is not listed for resizing, so the shop does not make the category's
// sizes again from what the broken transfer left (nor remove the old ones).
// The family beside it is placed as ever.
TEST_F(FaseFotos, UnaFotoDeFamiliaQueNoLlegaNoSeDimensionaSobreLaDeSuCategoria) {
    for (int id = 3; id <= 4; ++id) {
        gFotosFamilias.append(Foto(id));
        gFotosFamilias.last().Familia = QStringLiteral("0%1").arg(id);
    }
    fallaSubida = {QStringLiteral("4.jpg")};
    EXPECT_EQ(Ejecuta(&SubeFotosFamilias), ResultadoRemoto::NoEjecutado);
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0], QStringList{"img/c/3.jpg;"});
    EXPECT_EQ(Filtra(QStringLiteral("log ERROR SUBIENDO FICHERO ")).size(), 1);
}

// The ERP writes paths with "\\": family and article pictures written so are
// found and uploaded like any other.
TEST_F(FaseFotos, UnaRutaConBarrasInvertidasSeSubeComoLasDemas) {
    FotoPendiente familia = Foto(3), articulo = Foto(41);
    familia.Origen.replace(QLatin1Char('/'), QLatin1Char('\\'));
    articulo.Origen.replace(QLatin1Char('/'), QLatin1Char('\\'));
    articulo.Destino = QStringLiteral("41.jpg");
    gFotosFamilias.append(familia);
    gFotosArticulos.append(articulo);
    EXPECT_EQ(Ejecuta(SubeFotosFamilias), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(Ejecuta(SubeFotosArticulos), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(Filtra(QStringLiteral("Subir ")),
              (QStringList{"Subir 3.jpg -> /tienda/img/c/", "Subir imgfam_1.txt -> /tienda/",
                           "Subir 41.jpg -> /tienda/img/p/", "Subir imgart_1.txt -> /tienda/"}));
    EXPECT_EQ(Filtra(QStringLiteral("log ERROR")), QStringList());
}

TEST_F(FaseFotos, SoloElMarcadorNoEnviaNada) {
    EXPECT_EQ(Ejecuta(&SubeFotosArticulos), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(pasos, (QStringList{"AbrirFTP",
                                  "log SUBIENDO FOTOS ARTICULOS... (4 dimensionados a la vez)"}));
}

TEST_F(FaseFotos, LosFallosSeRegistranLaListaSigueNombrandoLaFotoYLaEjecucionLoSabe) {
    struct Caso {
        const char* porque;
        bool existe;
        QStringList fallan;
        bool contesta;
        ResultadoRemoto esperado;
        QStringList lineas;  // log lines the failure leaves
    };
    const std::vector<Caso> casos = {
        {"a picture whose file is missing needs a person",
         false,
         {},
         true,
         ResultadoRemoto::ConErrores,
         {"log ERROR SUBIENDO FICHERO "}},
        {"a transfer that broke: another run may do it",
         true,
         {"20.jpg"},
         true,
         ResultadoRemoto::NoEjecutado,
         {"log ERROR SUBIENDO FICHERO "}},
        {"the list never reached the shop",
         true,
         {"imgart_1.txt"},
         true,
         ResultadoRemoto::NoEjecutado,
         {"log ERROR SUBIENDO FICHERO imgart.txt (parte 1)"}},
        {"the resize request got no answer",
         true,
         {},
         false,
         ResultadoRemoto::NoEjecutado,
         {"log ERROR: SIN RESPUESTA DE dimensiona.php (parte 1) sin conexión"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        pasos.clear();
        listas.clear();
        fallaSubida = c.fallan;
        contesta = c.contesta;
        gFotosArticulos = QVector<FotoPendiente>(1);
        gFotosArticulos.append(Foto(20, c.existe));
        gFotosArticulos.append(Foto(21));
        EXPECT_EQ(Ejecuta(&SubeFotosArticulos), c.esperado);
        for (const QString& l : c.lineas)
            EXPECT_FALSE(Filtra(l).isEmpty()) << l.toStdString() << "\n"
                                              << pasos.join('\n').toStdString();
        // The phase goes on to the next picture and asks for the resize,
        // unless the part's list never reached the shop.
        const bool listaSubida = !c.fallan.contains(QStringLiteral("imgart_1.txt"));
        EXPECT_EQ(Filtra(QStringLiteral("Subir 21.jpg")).size(), 1);
        EXPECT_EQ(Filtra(QStringLiteral("Pagina ")).size(), listaSubida ? 1 : 0);
        if (listaSubida) {
            ASSERT_EQ(listas.size(), 1);
            EXPECT_EQ(listas[0], (QStringList{LineaImgArt("20.jpg"), LineaImgArt("21.jpg")}));
        }
        QFile::remove(dir.filePath(QStringLiteral("foto20.jpg")));
    }
}

// Only files that are pictures by their content travel to the picture
// folders; anything else is treated as a missing picture.
TEST_F(FaseFotos, SoloSeSubenImagenesPorSuContenido) {
    struct Caso {
        const char* porque;
        QByteArray contenido;
        bool sube;
    };
    const std::vector<Caso> casos = {
        {"a JPEG", JpegEntero(), true},
        {"a PNG", PngEntero(), true},
        {"a GIF of either version", GifMinimo("GIF87a"), true},
        {"a GIF's first bytes followed by text", "GIF89a<script>alert(1)</script>", false},
        {"a company database named as a picture", "SQLite format 3\0", false},
        {"a text file with the parameters", "Pass_Bd=secreto\r\n", false},
        {"an empty file", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        for (auto fase : {&SubeFotosFamilias, &SubeFotosArticulos}) {
            const bool familias = fase == &SubeFotosFamilias;
            pasos.clear();
            listas.clear();
            FotoPendiente f = Foto(30);
            {
                QFile fichero(f.Origen);
                ASSERT_TRUE(fichero.open(QIODevice::WriteOnly | QIODevice::Truncate));
                fichero.write(c.contenido);
            }
            (familias ? gFotosFamilias : gFotosArticulos) = {FotoPendiente(), f};
            (familias ? gFotosArticulos : gFotosFamilias) = QVector<FotoPendiente>(1);
            EXPECT_EQ(Ejecuta(fase),
                      c.sube ? ResultadoRemoto::Ejecutado : ResultadoRemoto::ConErrores);
            EXPECT_EQ(Filtra(QStringLiteral("Subir 30.jpg")).size(), c.sube ? 1 : 0);
            if (c.sube) continue;
            EXPECT_EQ(Filtra(QStringLiteral("log ERROR: EL FICHERO ") + f.Origen +
                             QStringLiteral(" NO ES UNA IMAGEN JPEG, PNG NI GIF. NO SE SUBE"))
                          .size(),
                      1)
                << pasos.join('\n').toStdString();
            // As for a missing picture: the family list still names it, an
            // article picture is left out of its list.
            const QList<QStringList> esperadas =
                familias ? QList<QStringList>{{QStringLiteral("img/c/30.jpg;")}}
                         : QList<QStringList>{};
            EXPECT_EQ(listas, esperadas);
        }
    }
}

TEST_F(FaseFotos, AnErrorLineInTheResizeReplyIsLoggedAndLeavesTheRunWithErrors) {
    struct Caso {
        const char* porque;
        ResultadoRemoto (*fase)(EstadoVolcado&);
        QString respuesta;
        ResultadoRemoto esperado;
        QStringList lineas;  // error lines logged, in order
    };
    const std::vector<Caso> casos = {
        {"every picture placed: nothing to report",
         &SubeFotosFamilias,
         QStringLiteral("Dimensionada img/c/3.jpg (2 tamaños)<br>Dimensionada img/c/4.jpg (2 "
                        "tamaños)<br>Imágenes dimensionadas: 2 de 2"),
         ResultadoRemoto::Ejecutado,
         {}},
        {"one family picture of two could not be moved",
         &SubeFotosFamilias,
         QStringLiteral("Dimensionada img/c/3.jpg (2 tamaños)<br>ERROR no se puede mover "
                        "img/c/4.jpg<br>Imágenes dimensionadas: 1 de 2"),
         ResultadoRemoto::ConErrores,
         {"log ERROR: dimensiona.php (parte 1) RESPONDE ERROR no se puede mover img/c/4.jpg"}},
        {"the script refused the whole article list: no count, no picture answered",
         &SubeFotosArticulos,
         QStringLiteral("ERROR no se encuentra la lista imgart.txt"),
         ResultadoRemoto::NoEjecutado,
         {"log ERROR: dimensiona.php (parte 1) RESPONDE ERROR no se encuentra la lista "
          "imgart.txt",
          "log ERROR: dimensiona.php (parte 1) NO HA RESPONDIDO POR TODAS LAS IMÁGENES DE SU "
          "LISTA (2 listadas)"}},
        {"a reply that lists every picture but has no count is cut short",
         &SubeFotosFamilias,
         QStringLiteral("Dimensionada img/c/3.jpg (2 tamaños)<br>Dimensionada img/c/4.jpg (2 "
                        "tamaños)"),
         ResultadoRemoto::NoEjecutado,
         {"log ERROR: dimensiona.php (parte 1) NO HA RESPONDIDO POR TODAS LAS IMÁGENES DE SU "
          "LISTA (2 listadas)"}},
        {"a count of another list is no count of this one",
         &SubeFotosFamilias,
         QStringLiteral("Dimensionada img/c/3.jpg (2 tamaños)<br>Imágenes dimensionadas: 1 de 1"),
         ResultadoRemoto::NoEjecutado,
         {"log ERROR: dimensiona.php (parte 1) NO HA RESPONDIDO POR TODAS LAS IMÁGENES DE SU "
          "LISTA (2 listadas)"}},
        {"a whole reply that names a picture not asked instead of one asked",
         &SubeFotosArticulos,
         QStringLiteral("Dimensionada img/p/3/3.jpg (2 tamaños)<br>Dimensionada img/p/9/9.jpg (2 "
                        "tamaños)<br>Imágenes dimensionadas: 2 de 2"),
         ResultadoRemoto::ConErrores,
         {"log ERROR: dimensiona.php (parte 1) NO HA DIMENSIONADO img/p/4/4.jpg (FOTO "
          "@/foto4.jpg, ARTÍCULO 0102004): SU RESPUESTA NOMBRA img/p/9/9.jpg, QUE NO SE PIDIÓ"}},
        {"each error line is logged, whatever separates it",
         &SubeFotosArticulos,
         QStringLiteral("ERROR no es una imagen: img/p/3.jpg (borrado)\n"
                        "ERROR no se encuentra img/p/4.jpg<br>Imágenes dimensionadas: 0 de 2"),
         ResultadoRemoto::ConErrores,
         {"log ERROR: dimensiona.php (parte 1) RESPONDE ERROR no es una imagen: img/p/3.jpg "
          "(borrado)",
          "log ERROR: dimensiona.php (parte 1) RESPONDE ERROR no se encuentra img/p/4.jpg"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        pasos.clear();
        respuesta = c.respuesta;
        // The two article pictures belong to two articles of a confirmed batch.
        productos = {{3, QStringLiteral("'2026-12-15 10:00:00'"), 1, 1, QStringLiteral("0102003")},
                     {4, QStringLiteral("'2026-12-15 10:00:00'"), 2, 2, QStringLiteral("0102004")}};
        gFotosFamilias = QVector<FotoPendiente>(1);
        gFotosArticulos = QVector<FotoPendiente>(1);
        for (int id = 3; id <= 4; ++id) {
            gFotosFamilias.append(Foto(id));
            gFotosArticulos.append(Foto(id));
        }
        EXPECT_EQ(Ejecuta(c.fase), c.esperado);
        QStringList lineas = c.lineas;
        lineas.replaceInStrings(QStringLiteral("@"), dir.path());
        EXPECT_EQ(Filtra(QStringLiteral("log ERROR")), lineas) << pasos.join('\n').toStdString();
    }
}

// Resize requests that take their time, as a shop's server resizing them:
// each stays open until the phase has collected answers `vueltas` times, or
// ends at once, the oldest first, when the phase waits for one. The answer of
// a part comes from `respuestaParte`.
class RemotoLento : public RemotoGrabado {
  public:
    int vueltas = 20;
    std::function<RespuestaWeb(int parte)> respuestaParte;
    size_t maximoAbiertas = 0;

    static int Parte(const QString& url) {
        static const QRegularExpression parte(QStringLiteral("[?&]parte=(\\d+)"));
        return parte.match(url).captured(1).toInt();
    }
    int EmpiezaPagina(const QString& url) override {
        pasos << QStringLiteral("Pagina ") + url;
        abiertas_.push_back({++numero_, Parte(url), 0});
        maximoAbiertas = std::max(maximoAbiertas, abiertas_.size());
        return numero_;
    }
    std::vector<PeticionesWeb::Terminada> PaginasTerminadas(int esperaMs) override {
        std::vector<PeticionesWeb::Terminada> r;
        for (Abierta& a : abiertas_) ++a.vueltas;
        if (esperaMs > 0 && !abiertas_.empty()) abiertas_.front().vueltas = vueltas;
        while (!abiertas_.empty() && abiertas_.front().vueltas >= vueltas) {
            const Abierta a = abiertas_.front();
            abiertas_.erase(abiertas_.begin());
            pasos << QStringLiteral("Responde parte %1").arg(a.parte);
            r.push_back({a.numero, respuestaParte ? respuestaParte(a.parte) : Contesta({})});
        }
        return r;
    }

  private:
    struct Abierta {
        int numero, parte, vueltas;
    };
    std::vector<Abierta> abiertas_;
    int numero_ = 0;
};

// Seventy-five pictures are five parts; two of them are resized at a time
// while the pictures of the next parts are uploaded. A part that fails is
// named in the log and the others go on.
TEST_F(FaseFotos, LasPartesSeDimensionanDeDosEnDosMientrasSeSubenLasSiguientes) {
    struct Caso {
        const char* porque;
        std::function<RespuestaWeb(int parte)> respuesta;
        ResultadoRemoto esperado;
        QStringList errores;  // error lines logged
    };
    const std::vector<Caso> casos = {
        {"every part placed",
         [this](int parte) { return Contesta(Dimensiona(listas.value(parte - 1))); },
         ResultadoRemoto::Ejecutado,
         {}},
        {"part 3 could not resize a picture",
         [this](int parte) {
             QMap<QString, QString> errores;
             if (parte == 3)
                 errores.insert(
                     QStringLiteral("img/p/4/0/40.jpg"),
                     QStringLiteral("ERROR no es una imagen: img/p/4/0/40.jpg (borrado)"));
             return Contesta(Dimensiona(listas.value(parte - 1), errores));
         },
         ResultadoRemoto::ConErrores,
         {"log ERROR: dimensiona.php (parte 3) RESPONDE ERROR no es una imagen: "
          "img/p/4/0/40.jpg (borrado)"}},
        {"part 2 got no answer, part 4 an error line",
         [this](int parte) {
             if (parte == 2) return SinRespuesta(QStringLiteral("Operation timed out"));
             QMap<QString, QString> errores;
             if (parte == 4)
                 errores.insert(QStringLiteral("img/p/5/0/50.jpg"),
                                QStringLiteral("ERROR no se encuentra img/p/5/0/50.jpg"));
             return Contesta(Dimensiona(listas.value(parte - 1), errores));
         },
         ResultadoRemoto::NoEjecutado,
         {"log ERROR: SIN RESPUESTA DE dimensiona.php (parte 2) Operation timed out",
          "log ERROR: dimensiona.php (parte 4) RESPONDE ERROR no se encuentra img/p/5/0/50.jpg"}},
    };
    const VariableEntorno trabajos("VEK_TRABAJOS_IMAGENES", "2");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        pasos.clear();
        listas.clear();
        subidas.clear();
        gFotosArticulos = QVector<FotoPendiente>(1);
        for (int id = 1; id <= 75; ++id) gFotosArticulos.append(Foto(id));
        RemotoLento r;
        r.vueltas = 40;
        r.respuestaParte = c.respuesta;
        EXPECT_EQ(Ejecuta(&SubeFotosArticulos, r), c.esperado);

        EXPECT_EQ(pasos.value(1),
                  QStringLiteral("log SUBIENDO FOTOS ARTICULOS... (2 dimensionados a la vez)"));
        EXPECT_EQ(r.maximoAbiertas, 2u);
        QStringList pedidas, respondidas;
        for (int parte = 1; parte <= 5; ++parte) {
            pedidas << QStringLiteral(
                           "Pagina http://tienda/dimensiona.php?fichero=imgart.txt&parte=%1&"
                           "sufijofoto=_default")
                           .arg(parte);
            respondidas << QStringLiteral("Responde parte %1").arg(parte);
            EXPECT_EQ(Filtra(QStringLiteral("Subir imgart_%1.txt").arg(parte)).size(), 1);
        }
        EXPECT_EQ(Filtra(QStringLiteral("Pagina ")), pedidas);
        EXPECT_EQ(Filtra(QStringLiteral("Responde ")), respondidas);
        ASSERT_EQ(listas.size(), 5);
        for (const QStringList& l : listas) EXPECT_EQ(l.size(), 15);
        // Part 1 is resized while the pictures of part 2 go up, and part 3
        // waits for a free request though its list is on the shop.
        const auto i1 = pasos.indexOf(pedidas[0]), i2 = pasos.indexOf(pedidas[1]);
        const auto fin1 = pasos.indexOf(respondidas[0]);
        const auto sube20 = pasos.indexOf(QStringLiteral("Subir 20.jpg -> /tienda/img/p/"));
        EXPECT_LT(i1, sube20);
        EXPECT_LT(sube20, fin1);
        EXPECT_LT(i2, fin1);
        EXPECT_LT(pasos.indexOf(QStringLiteral("Subir imgart_3.txt -> /tienda/")),
                  pasos.indexOf(pedidas[2]));
        EXPECT_LT(fin1, pasos.indexOf(pedidas[2]));
        EXPECT_EQ(pasos.value(pasos.indexOf(pedidas[2]) - 1),
                  QStringLiteral("log Dimensionando rango de artículos subidos (parte 3)"));
        EXPECT_EQ(Filtra(QStringLiteral("log ERROR")), c.errores) << pasos.join('\n').toStdString();
    }
}

// Each picture of a part is answered on its own: only the products of the
// pictures an error line names, that the answer leaves out or whose list never
// reached the shop stay unconfirmed. Products 1 (pictures 1-14) and 2 (picture
// 15, the last of part 1), 3 (16-29) and 4 (30, the last of part 2).
TEST_F(FaseFotos, SoloQuedanSinConfirmarLosProductosDeLasFotosQueFallan) {
    struct Caso {
        const char* porque;
        QStringList fallan;  // uploads that fail
        std::function<RespuestaWeb(int parte)> respuesta;
        ResultadoRemoto esperado;
        QList<qint32> confirmados;
    };
    auto dimensiona = [this](int parte, const QMap<QString, QString>& errores = {}) {
        return Contesta(Dimensiona(listas.value(parte - 1), errores));
    };
    // Part 1 answers `linea` for the picture at `ruta`; the others are whole.
    auto errorEnLaParte1 = [&](const QString& ruta, const QString& linea) {
        return [&dimensiona, ruta, linea](int p) {
            return p == 1 ? dimensiona(p, {{ruta, linea}}) : dimensiona(p);
        };
    };
    const std::vector<Caso> casos = {
        {"every part whole",
         {},
         [&](int p) { return dimensiona(p); },
         ResultadoRemoto::Ejecutado,
         {1, 2, 3, 4}},
        {"an error line names a picture of product 1",
         {},
         errorEnLaParte1(QStringLiteral("img/p/3/3.jpg"),
                         QStringLiteral("ERROR no es una imagen: img/p/3/3.jpg (borrado)")),
         ResultadoRemoto::ConErrores,
         {2, 3, 4}},
        {"the error names the last picture of part 1",
         {},
         errorEnLaParte1(
             QStringLiteral("img/p/1/5/15.jpg"),
             QStringLiteral("ERROR no se puede dimensionar img/p/1/5/15.jpg a small_default")),
         ResultadoRemoto::ConErrores,
         {1, 3, 4}},
        {"part 1's answer is cut after its 14th picture: the last one is missing",
         {},
         [&](int p) {
             if (p != 1) return dimensiona(p);
             QStringList lineas = Dimensiona(listas.value(0)).split(QStringLiteral("<br>"));
             return Contesta(lineas.mid(0, 14).join(QStringLiteral("<br>")));
         },
         ResultadoRemoto::NoEjecutado,
         {1, 3, 4}},
        {"part 2's list never reached the shop",
         {QStringLiteral("imgart_2.txt")},
         [&](int p) { return dimensiona(p); },
         ResultadoRemoto::NoEjecutado,
         {1, 2}},
        {"part 2 got no answer",
         {},
         [&](int p) {
             return p == 2 ? SinRespuesta(QStringLiteral("Operation timed out")) : dimensiona(p);
         },
         ResultadoRemoto::NoEjecutado,
         {1, 2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        pasos.clear();
        listas.clear();
        subidas.clear();
        fallaSubida = c.fallan;
        const QString fecha = QStringLiteral("'2026-12-15 10:00:00'");
        productos = {{1, fecha, 1, 14}, {2, fecha, 15, 15}, {3, fecha, 16, 29}, {4, fecha, 30, 30}};
        gFotosArticulos = QVector<FotoPendiente>(1);
        for (int id = 1; id <= 30; ++id) gFotosArticulos.append(Foto(id));
        RemotoLento r;
        r.vueltas = 3;
        r.respuestaParte = c.respuesta;
        EXPECT_EQ(Ejecuta(&SubeFotosArticulos, r), c.esperado) << pasos.join('\n').toStdString();
        EXPECT_EQ(confirmados, c.confirmados);
    }
    productos.clear();
}

// A picture is judged again when it is uploaded, and the bytes judged are
// the bytes uploaded. One cut since its rows were written (a new version
// being copied over it) is not uploaded nor listed: an ERROR line names it,
// its product stays unconfirmed and its image rows go at the end of the run.
// One cut while it travels reaches the shop as it was judged, whole. A
// family picture follows the same rule.
TEST_F(FaseFotos, LaFotoSeJuzgaAlSubirlaYSeSubenLosBytesJuzgados) {
    const QString fecha = QStringLiteral("'2026-12-15 10:00:00'");
    for (auto fase : {&SubeFotosFamilias, &SubeFotosArticulos}) {
        const bool familias = fase == &SubeFotosFamilias;
        SCOPED_TRACE(familias ? "family pictures" : "article pictures");
        auto& lista = familias ? gFotosFamilias : gFotosArticulos;
        (familias ? gFotosArticulos : gFotosFamilias) = QVector<FotoPendiente>(1);
        const QString carpeta = familias ? QStringLiteral("img/c/") : QStringLiteral("img/p/");

        // Cut since the rows were written.
        pasos.clear();
        listas.clear();
        subidas.clear();
        lista = {FotoPendiente(), Foto(30), Foto(31)};
        {
            QFile f(lista[1].Origen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(JpegEntero().chopped(6));
        }
        productos =
            familias ? QList<Producto>{} : QList<Producto>{{7, fecha, 1, 1}, {8, fecha, 2, 2}};
        EXPECT_EQ(Ejecuta(fase), ResultadoRemoto::ConErrores);
        EXPECT_EQ(Filtra(QStringLiteral("Subir 30.jpg")), QStringList());
        EXPECT_EQ(Filtra(QStringLiteral("log ERROR")),
                  QStringList{QStringLiteral("log ERROR: LA FOTO ") + lista[1].Origen +
                              QStringLiteral(" ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA). "
                                             "NO SE SUBE")})
            << pasos.join('\n').toStdString();
        ASSERT_EQ(listas.size(), 1);
        EXPECT_EQ(listas[0], QStringList{familias ? QStringLiteral("img/c/31.jpg;")
                                                  : LineaImgArt(QStringLiteral("31.jpg"))});
        if (!familias) {
            EXPECT_EQ(confirmados, QList<qint32>{8});
            EXPECT_TRUE(
                sentencias.contains(QStringLiteral("DELETE FROM ps_image WHERE id_image=30||")))
                << sentencias.join('\n').toStdString();
        }

        // Cut while it travels: the shop gets the bytes judged.
        pasos.clear();
        listas.clear();
        subidas.clear();
        recibidos.clear();
        lista = {FotoPendiente(), Foto(30)};
        const QString origen = lista[1].Origen;
        alSubir = [&](const QString& nombre) {
            if (nombre != QLatin1String("30.jpg")) return;
            QFile f(origen);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(JpegEntero().left(40));
        };
        productos = familias ? QList<Producto>{} : QList<Producto>{{7, fecha, 1, 1}};
        EXPECT_EQ(Ejecuta(fase), ResultadoRemoto::Ejecutado) << pasos.join('\n').toStdString();
        alSubir = nullptr;
        EXPECT_EQ(Filtra(QStringLiteral("Subir 30.jpg")),
                  QStringList{QStringLiteral("Subir 30.jpg -> /tienda/") + carpeta});
        EXPECT_EQ(recibidos.value(QStringLiteral("30.jpg")), JpegEntero());
        if (!familias) {
            EXPECT_EQ(confirmados, QList<qint32>{7});
        }
        // The copy that travelled is gone with the phase.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("subida_*")}), QStringList());
    }
    productos.clear();
}

// The copy a picture travels from cannot be written (here a folder holds its
// name; a full disk alike): the picture is not uploaded and the work file's
// failure is the run's, as for every other work file.
TEST_F(FaseFotos, UnaCopiaDeSubidaQueNoSeEscribeEsUnFalloDeEscrituraDeLaEjecucion) {
    OlvidaFalloEscritura();
    const auto olvida = qScopeGuard([] { OlvidaFalloEscritura(); });
    gFotosArticulos = {FotoPendiente(), Foto(30)};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("subida_30.jpg")));
    EXPECT_EQ(Ejecuta(&SubeFotosArticulos), ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(Filtra(QStringLiteral("Subir 30.jpg")), QStringList());
    const auto fallo = PrimerFalloEscritura();
    ASSERT_TRUE(fallo.has_value());
    EXPECT_TRUE(fallo->ruta.endsWith(QStringLiteral("subida_30.jpg"))) << fallo->ruta.toStdString();
    EXPECT_FALSE(fallo->motivo.isEmpty());
}

// The pictures of a batch that never ran (lost, refused whole) are not
// uploaded: no image row names them. The others go as always.
TEST_F(FaseFotos, LasFotosDeUnLoteQueNoLlegoNoSeSuben) {
    const QString fecha = QStringLiteral("'2026-12-15 10:00:00'");
    gFotosArticulos = QVector<FotoPendiente>(1);
    for (int id = 1; id <= 4; ++id) gFotosArticulos.append(Foto(id));
    productos = {{1, fecha, 1, 2}};
    perdidos = {{2, fecha, 3, 4}};
    EXPECT_EQ(Ejecuta(&SubeFotosArticulos), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(Filtra(QStringLiteral("Subir ")),
              (QStringList{"Subir 1.jpg -> /tienda/img/p/", "Subir 2.jpg -> /tienda/img/p/",
                           "Subir imgart_1.txt -> /tienda/"}));
    ASSERT_EQ(listas.size(), 1);
    EXPECT_EQ(listas[0], (QStringList{LineaImgArt("1.jpg"), LineaImgArt("2.jpg")}));
    EXPECT_EQ(Filtra(QStringLiteral("log No se suben 2 fotos de artículos cuyo lote no llegó a la "
                                    "tienda"))
                  .size(),
              1);
    EXPECT_EQ(confirmados, QList<qint32>{1});
    productos.clear();
    perdidos.clear();
}

// VEK_TRABAJOS_IMAGENES out of range is said once per run, though both
// picture phases read it; the next run says it again.
TEST_F(FaseFotos, ElAvisoDeTrabajosFueraDeRangoSeDiceUnaVezPorEjecucion) {
    const VariableEntorno trabajos("VEK_TRABAJOS_IMAGENES", "muchos");
    for (int ejecucion = 1; ejecucion <= 2; ++ejecucion) {
        SCOPED_TRACE(ejecucion);
        pasos.clear();
        gFotosFamilias = {FotoPendiente(), Foto(3)};
        gFotosArticulos = {FotoPendiente(), Foto(4)};
        RemotoGrabado r;
        Ejecuta({&SubeFotosFamilias, &SubeFotosArticulos}, r);
        EXPECT_EQ(Filtra(QStringLiteral("log AVISO: VEK_TRABAJOS_IMAGENES")).size(), 1)
            << pasos.join('\n').toStdString();
        EXPECT_EQ(Filtra(QStringLiteral("log SUBIENDO FOTOS ")).size(), 2);
    }
}

// VEK_TRABAJOS_IMAGENES out of its range (0, 33, a word) is said in the log
// and the phase resizes four parts at once, never none.
TEST_F(FaseFotos, UnNumeroDeTrabajosFueraDeRangoAvisaYUsaCuatro) {
    for (const char* valor : {"0", "33", "muchos"}) {
        SCOPED_TRACE(valor);
        const VariableEntorno trabajos("VEK_TRABAJOS_IMAGENES", valor);
        pasos.clear();
        listas.clear();
        subidas.clear();
        gFotosArticulos = QVector<FotoPendiente>(1);
        for (int id = 1; id <= 90; ++id) gFotosArticulos.append(Foto(id));
        RemotoLento r;
        r.vueltas = 1000;
        r.respuestaParte = [this](int p) { return Contesta(Dimensiona(listas.value(p - 1))); };
        EXPECT_EQ(Ejecuta(&SubeFotosArticulos, r), ResultadoRemoto::Ejecutado);
        EXPECT_EQ(Filtra(QStringLiteral("log AVISO: VEK_TRABAJOS_IMAGENES no es un número de 1 a "
                                        "32; se dimensionan 4 partes a la vez"))
                      .size(),
                  1)
            << pasos.join('\n').toStdString();
        EXPECT_EQ(Filtra(QStringLiteral("log SUBIENDO FOTOS ARTICULOS... (4 dimensionados a la "
                                        "vez)"))
                      .size(),
                  1);
        EXPECT_EQ(r.maximoAbiertas, 4u);
        EXPECT_EQ(Filtra(QStringLiteral("Responde ")).size(), 6);
    }
}

// The attachment phase against a real shop database: ids come from the shop's
// highest one or from a document it already has, and the statements the phase
// sends are executed there to see the rows they leave.
class FaseAdjuntos : public FaseFotos {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        FaseFotos::SetUp();
        gIdiomas = {1, 2};
        gPrefijoTablas = QStringLiteral("ps_");
        gTipoBD = QStringLiteral("MYSQL");
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        tienda = std::make_unique<TiendaPrueba>(1);
        gConexionTienda = std::make_shared<db::Connection>();
        gConexionTienda->Open(tienda->cadenaConexion());
    }
    void TearDown() override {
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        if (gConexionTienda) gConexionTienda->Close();
        gConexionTienda.reset();
        tienda.reset();
        FaseFotos::TearDown();
    }

    QString Documento(const QString& nombre, const QByteArray& contenido = "%PDF-1.4") {
        const QString ruta = dir.filePath(nombre);
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
    void Pide(const QString& ruta, qint32 producto,
              const QString& descripcion = QStringLiteral("Ficha")) {
        gAdjuntos.append({QStringLiteral("A%1").arg(producto), producto, ruta, descripcion});
    }

    // Runs the phase; the statements it sends are run on the shop as the
    // server's script would, one per "||"-ended line.
    ResultadoRemoto Ejecuta() {
        RegistroVolcado registro;
        RemotoGrabado r;
        r.Escucha(registro);
        r.sube = [this](const QString& local, const QString& nombre, const QString&) {
            return QFile::exists(local) && !fallaSubida.contains(nombre);
        };
        r.ejecuta = [this](const QString& fichero, const QString&) {
            QFile f(fichero);
            if (!f.open(QIODevice::ReadOnly)) return ResultadoRemoto::NoEjecutado;
            sentencias =
                texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            for (QString s : sentencias) EjecutaSQL(s.chopped(2), gConexionTienda);
            return resultadoLote;
        };
        ServiciosFase servicios(registro, r);
        EstadoVolcado v(servicios);
        v.ReabreConexionTienda = [this] { ++reaperturas; };
        v.RutaSentencias = dir.filePath(QStringLiteral("sentencias.sql"));
        for (const Producto& p : productos)
            v.Publicacion.Escrito(p.id, p.fecha, p.desde, p.hasta, p.codigo);
        v.Publicacion.CierraLote(true);
        for (const Producto& p : perdidos) v.Publicacion.Escrito(p.id, p.fecha, p.desde, p.hasta);
        v.Publicacion.PierdeLote();
        const ResultadoRemoto res = SubeAdjuntos(v);
        confirmados = v.Publicacion.Confirmados();
        pasos << r.pasos;
        EXPECT_FALSE(QFile::exists(v.RutaSentencias)) << "the statements file stayed behind";
        return res;
    }
    QStringList Filas(const QString& sql) {
        QStringList r;
        for (auto rs = AbreRecordsetLectura(sql, gConexionTienda); !rs->Eof(); rs->MoveNext()) {
            QStringList campos;
            for (int i = 0; i < rs->FieldCount(); ++i) campos << rs->Value(i).toString();
            r << campos.join(QLatin1Char('|'));
        }
        return r;
    }

    // The name a document is stored under in download/: the SHA-1 of its path.
    static QString Sha(const QString& ruta) {
        return QString::fromLatin1(
            QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Sha1).toHex());
    }

    std::unique_ptr<TiendaPrueba> tienda;
    QStringList sentencias;
    int reaperturas = 0;
    // What the shop says of the documents batch: Ejecutado, or ConErrores
    // when it undid a statement.
    ResultadoRemoto resultadoLote = ResultadoRemoto::Ejecutado;
};

// A documents batch the shop ran with a statement undone may lack any of its
// links: every product with documents stays unconfirmed, the others not.
TEST_F(FaseAdjuntos, UnLoteDeDocumentosConUnaSentenciaDeshechaDejaSinConfirmarSusArticulos) {
    for (const ResultadoRemoto lote : {ResultadoRemoto::Ejecutado, ResultadoRemoto::ConErrores}) {
        SCOPED_TRACE(static_cast<int>(lote));
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        EjecutaSQL(QStringLiteral("DELETE FROM ps_product_attachment"), gConexionTienda);
        const QString fecha = QStringLiteral("'2026-12-15 10:00:00'");
        productos = {{40, fecha, 1, 0}, {41, fecha, 1, 0}, {42, fecha, 1, 0}};
        Pide(Documento(QStringLiteral("a.pdf")), 40);
        Pide(Documento(QStringLiteral("b.pdf")), 41);
        resultadoLote = lote;
        EXPECT_EQ(Ejecuta(), lote);
        const QList<qint32> esperados =
            lote == ResultadoRemoto::Ejecutado ? QList<qint32>{40, 41, 42} : QList<qint32>{42};
        EXPECT_EQ(confirmados, esperados);
    }
    productos.clear();
}

// The products of a batch that never ran do not exist as the run wrote
// them: their documents are neither uploaded nor linked; a document another
// product names goes for that one alone.
TEST_F(FaseAdjuntos, LosDocumentosDeUnLoteQueNoLlegoNiSeSubenNiSeEnlazan) {
    const QString fecha = QStringLiteral("'2026-12-15 10:00:00'");
    productos = {{40, fecha, 1, 0}};
    perdidos = {{41, fecha, 1, 0}, {42, fecha, 1, 0}};
    const QString a = Documento(QStringLiteral("a.pdf")), b = Documento(QStringLiteral("b.pdf"));
    Pide(a, 40);
    Pide(a, 41);
    Pide(b, 42);
    EXPECT_EQ(Ejecuta(), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(Filtra(QStringLiteral("Subir ")),
              QStringList{"Subir " + Sha(a) + " -> /tienda/download/"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT file_name FROM ps_attachment")), QStringList{"a.pdf"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT id_product FROM ps_product_attachment")),
              QStringList{"40"});
    EXPECT_EQ(confirmados, QList<qint32>{40});
    productos.clear();
    perdidos.clear();
}

TEST_F(FaseAdjuntos, CadaDocumentoUnaVezConSuIdYUnEnlacePorProducto) {
    // The shop knows one document already (id 7) and its highest id is 9.
    EjecutaSQL(QStringLiteral(
                   "INSERT INTO ps_attachment (id_attachment,file,file_name,file_size,mime) VALUES "
                   "(7,'b.pdf','b.pdf',1,'") +
                   dir.filePath("b.pdf") + QStringLiteral("'),(9,'z.pdf','z.pdf',1,'/otra/z.pdf')"),
               gConexionTienda);
    const QString a = Documento(QStringLiteral("ficha d'uso.pdf"), "12345");
    const QString b = Documento(QStringLiteral("b.pdf"));
    const QString c = Documento(QStringLiteral("c.pdf"));
    Pide(a, 10, QStringLiteral("Manual d'uso"));
    Pide(b, 11);
    Pide(a, 12);
    Pide(c, 13);
    Pide(a, 14);
    EXPECT_EQ(Ejecuta(), ResultadoRemoto::Ejecutado);

    EXPECT_EQ(pasos.mid(0, 2), (QStringList{"log SUBIENDO FICHEROS ADJUNTOS...", "AbrirFTP"}));
    EXPECT_EQ(Filtra(QStringLiteral("Subir ")),
              (QStringList{"Subir " + Sha(a) + " -> /tienda/download/",
                           "Subir " + Sha(b) + " -> /tienda/download/",
                           "Subir " + Sha(c) + " -> /tienda/download/"}));
    EXPECT_EQ(Filtra(QStringLiteral("Borrar ")).value(0),
              QStringLiteral("Borrar download/") + Sha(a));
    EXPECT_EQ(pasos.last(),
              QStringLiteral("EjecutaPHP EJECUTANDO REMOTAMENTE actualización de adjuntos"));
    // Four passes (three documents and the one that finds none) of six elements, and one before.
    EXPECT_EQ(reaperturas, 1 + 4 * 6);
    EXPECT_EQ(sentencias.value(0),
              QStringLiteral(
                  "INSERT INTO ps_attachment (id_attachment,file,file_name,file_size,mime)  VALUES "
                  "(10,'") +
                  Sha(a) + QStringLiteral("','ficha d''uso.pdf',5,'") +
                  QString(a).replace("'", "''") + QStringLiteral("')||"));

    EXPECT_EQ(Filas(QStringLiteral(
                  "SELECT id_attachment,file_name,file_size FROM ps_attachment ORDER BY 1")),
              (QStringList{"7|b.pdf|8", "9|z.pdf|1", "10|ficha d'uso.pdf|5", "11|c.pdf|8"}));
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT id_attachment,id_lang,description FROM ps_attachment_lang "
                             "WHERE id_attachment=10 ORDER BY 2")),
        (QStringList{"10|1|Manual d'uso", "10|2|Manual d'uso"}));
    EXPECT_EQ(Filas(QStringLiteral(
                  "SELECT id_attachment,id_product FROM ps_product_attachment ORDER BY 2")),
              (QStringList{"10|10", "7|11", "10|12", "11|13", "10|14"}));
    for (const AdjuntoPendiente& e : gAdjuntos)
        EXPECT_TRUE(e.Ruta.isEmpty()) << e.CodArticulo.toStdString();
}

TEST_F(FaseAdjuntos, LoQueCadaTipoDeListaDejaEnElRegistroYEnElResultado) {
    struct Caso {
        const char* porque;
        bool faltaB;         // b.pdf missing on this machine
        QStringList fallan;  // uploads that fail
        ResultadoRemoto esperado;
        QStringList lineas;   // log lines expected
        QStringList enlaces;  // ps_product_attachment rows left
    };
    const std::vector<Caso> casos = {
        {"two documents that go well", false, {}, ResultadoRemoto::Ejecutado, {}, {"1|20", "2|21"}},
        {"a document missing here is left out with its link; the other goes",
         true,
         {},
         ResultadoRemoto::ConErrores,
         {"log ERROR: NO EXISTE EL FICHERO ADJUNTO "},
         {"1|20"}},
        {"an upload that broke is logged and the connection rebuilt",
         false,
         {"b.pdf"},
         ResultadoRemoto::NoEjecutado,
         {"log ERROR SUBIENDO FICHERO "},
         {"1|20", "2|21"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        pasos.clear();
        sentencias.clear();
        // Documents go up under their stored name.
        fallaSubida.clear();
        for (const QString& f : c.fallan) fallaSubida << Sha(dir.filePath(f));
        EjecutaSQL(QStringLiteral("DELETE FROM ps_product_attachment"), gConexionTienda);
        EjecutaSQL(QStringLiteral("DELETE FROM ps_attachment"), gConexionTienda);
        EjecutaSQL(QStringLiteral("DELETE FROM ps_attachment_lang"), gConexionTienda);
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        Pide(Documento(QStringLiteral("a.pdf")), 20);
        const QString b = dir.filePath(QStringLiteral("b.pdf"));
        if (c.faltaB)
            QFile::remove(b);
        else
            Documento(QStringLiteral("b.pdf"));
        Pide(b, 21);
        EXPECT_EQ(Ejecuta(), c.esperado);
        for (const QString& l : c.lineas) EXPECT_EQ(Filtra(l).size(), 1) << l.toStdString();
        if (!c.fallan.isEmpty()) {
            const int i = pasos.indexOf(QStringLiteral("log ERROR SUBIENDO FICHERO ") + b);
            EXPECT_EQ(pasos.value(i + 1), QStringLiteral("AbrirFTP"));
        }
        EXPECT_EQ(Filas(QStringLiteral(
                      "SELECT id_attachment,id_product FROM ps_product_attachment ORDER BY 2")),
                  c.enlaces);
        EXPECT_EQ(Filtra(QStringLiteral("EjecutaPHP ")).size(), 1);
    }
}

// Documents of one name in different folders, and names the web server would
// run or obey: each is stored under the SHA-1 of its path, so none overwrites
// another and none lands in download/ under its own name; customers still
// download it under its real name. A path written with "\\" is the same
// document as the one written with "/".
TEST_F(FaseAdjuntos, CadaDocumentoSeGuardaConUnNombreUnicoDeSuRuta) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("b")));
    struct Caso {
        QString ruta;    // as the ERP writes it
        QString local;   // the file on this machine
        QString nombre;  // file_name
        qint32 producto;
    };
    const QString aManual = Documento(QStringLiteral("a/manual.pdf"), "AAAA");
    const QString bManual = Documento(QStringLiteral("b/manual.pdf"), "BBBBBB");
    const QString shell = Documento(QStringLiteral("shell.php"), "<?php echo 1;");
    const QString acceso = Documento(QStringLiteral(".htaccess"), "Options +Indexes");
    const std::vector<Caso> casos = {
        {aManual, aManual, QStringLiteral("manual.pdf"), 30},
        {bManual, bManual, QStringLiteral("manual.pdf"), 31},
        {shell, shell, QStringLiteral("shell.php"), 32},
        {acceso, acceso, QStringLiteral(".htaccess"), 33},
        {QString(bManual).replace('/', '\\'), bManual, QStringLiteral("manual.pdf"), 34},
    };
    for (const Caso& c : casos) Pide(c.ruta, c.producto);
    EXPECT_EQ(Ejecuta(), ResultadoRemoto::Ejecutado) << pasos.join('\n').toStdString();

    QSet<QString> nombres;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        const QStringList filas =
            Filas(QStringLiteral("SELECT a.file,a.file_name,a.file_size FROM ps_attachment a JOIN "
                                 "ps_product_attachment p ON p.id_attachment=a.id_attachment WHERE "
                                 "p.id_product=") +
                  QString::number(c.producto));
        ASSERT_EQ(filas.size(), 1);
        const QStringList campos = filas.first().split('|');
        EXPECT_EQ(campos.at(0), Sha(c.local));
        EXPECT_EQ(campos.at(1), c.nombre);
        EXPECT_EQ(campos.at(2), QString::number(QFileInfo(c.local).size()));
        nombres.insert(campos.at(0));
    }
    EXPECT_EQ(nombres.size(), 4) << "one stored name per file";
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM ps_attachment")), QStringList{"4"});
    const QStringList subidas = Filtra(QStringLiteral("Subir "));
    EXPECT_EQ(subidas.size(), 4) << subidas.join('\n').toStdString();
    for (const QString& subida : subidas) {
        const QString nombre = subida.mid(6, subida.indexOf(QStringLiteral(" -> ")) - 6);
        EXPECT_TRUE(nombres.contains(nombre)) << subida.toStdString();
    }
}

// A path longer than the shop's `mime` column is found again by its stored
// name: a rerun registers no new attachment and leaves no row behind.
TEST_F(FaseAdjuntos, UnaRutaMasLargaQueSuColumnaSeEncuentraEnLaSiguienteEjecucion) {
    const QString carpeta = QStringLiteral("documentos/") + QString(60, 'c') + '/' +
                            QString(60, 'd') + QStringLiteral("/fichas");
    ASSERT_TRUE(QDir(dir.path()).mkpath(carpeta));
    const QString larga = Documento(carpeta + QStringLiteral("/ficha técnica.pdf"));
    ASSERT_GT(larga.size(), 128);
    const QString corta = Documento(QStringLiteral("corta.pdf"));
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        // What the update step does before: the products' links go.
        EjecutaSQL(QStringLiteral("DELETE FROM ps_product_attachment"), gConexionTienda);
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        Pide(larga, 40);
        Pide(corta, 41);
        EXPECT_EQ(Ejecuta(), ResultadoRemoto::Ejecutado);
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_attachment,file_name FROM ps_attachment ORDER "
                                       "BY 1")),
                  (QStringList{"1|ficha técnica.pdf", "2|corta.pdf"}));
        EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM ps_attachment_lang")),
                  QStringList{"4"});
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_attachment,id_product FROM "
                                       "ps_product_attachment ORDER BY 1")),
                  (QStringList{"1|40", "2|41"}));
    }
}

TEST_F(FaseAdjuntos, SoloElMarcadorNoEnviaNada) {
    EXPECT_EQ(Ejecuta(), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(pasos, (QStringList{"log SUBIENDO FICHEROS ADJUNTOS...", "AbrirFTP"}));
    EXPECT_EQ(reaperturas, 2);
}

// The picture phases against a real shop at both levels: the pictures go up by
// FTP and the shop's own dimensiona.php, requested over HTTP in parts resized
// side by side, places them and makes every size. One part holds a picture the
// shop cannot decode: that part is named in the log, the others are made whole.
class FotosEnTienda : public EntornoFase {
  protected:
    // A real picture of the given size, or one whose header is sound (so the
    // program sends it) but whose Huffman table no decoder accepts.
    FotoPendiente Foto(int id, int ancho, int alto, bool legible = true) {
        const QString origen = dir.filePath(QStringLiteral("f%1.jpg").arg(id));
        QImage img(ancho, alto, QImage::Format_RGB32);
        img.fill(QColor::fromHsv(id * 7 % 360, 200, 200));
        QByteArray jpeg;
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        EXPECT_TRUE(img.save(&b, "JPG"));
        if (!legible) {
            const qsizetype dht = jpeg.indexOf(QByteArray("\xFF\xC4", 2));
            EXPECT_GT(dht, 0);
            // The 16 code counts after the segment's length and table id.
            for (qsizetype i = dht + 5; i < dht + 21; ++i) jpeg[i] = char(0xFF);
        }
        QFile f(origen);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg);
        return {origen, QStringLiteral("%1.jpg").arg(id)};
    }
    // The shop's image types of products or categories ending with the suffix.
    QList<QPair<QString, QSize>> Tipos(const char* columna) {
        QList<QPair<QString, QSize>> r;
        for (const QString& f : FilasTienda(
                 QStringLiteral("SELECT name, width, height FROM ps_image_type WHERE %1 = 1 AND "
                                "name LIKE '%\\_default' ORDER BY id_image_type")
                     .arg(QLatin1String(columna)))) {
            const QStringList c = f.split(QLatin1Char('|'));
            r.append({c[0], QSize(c[1].toInt(), c[2].toInt())});
        }
        return r;
    }
    // What is missing of a picture placed at `ruta` (below the shop folder)
    // with every one of `tipos`, each a picture of its type's size.
    QStringList Faltan(const QString& ruta, const QList<QPair<QString, QSize>>& tipos) {
        QStringList faltan;
        const QString base = QDir(tienda->carpeta()).filePath(ruta);
        if (!QFile::exists(base)) faltan << ruta;
        for (const auto& [nombre, tam] : tipos) {
            QString copia = base;
            copia.insert(copia.size() - 4, QLatin1Char('-') + nombre);
            if (QImage(copia).size() != tam) faltan << copia;
        }
        return faltan;
    }
};

TEST_P(FotosEnTienda, CadaTamanoDeCadaFotoSalvoLaParteQueFalla) {
    ApuntaParametrosATienda(*tienda);
    gSufijoFoto = QStringLiteral("_default");
    for (const char* s : {"dimensiona.php"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + QLatin1String(s),
                                QDir(tienda->carpeta()).filePath(QLatin1String(s))));
    // Part 2 of the articles (pictures 16 to 30) holds picture 120, which the
    // shop cannot decode.
    gFotosArticulos = QVector<FotoPendiente>(1);
    for (int id = 101; id <= 140; ++id)
        gFotosArticulos.append(Foto(id, 200 + id % 5 * 60, 150 + id % 3 * 80, id != 120));
    gFotosFamilias = QVector<FotoPendiente>(1);
    for (int id = 3; id <= 19; ++id) gFotosFamilias.append(Foto(id, 300, 120));

    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    web.AbrirFTP();
    ASSERT_TRUE(web.AnunciaEjecucion());
    ServiciosFase fase(registro, web);
    EstadoVolcado v(fase);
    v.Carpeta = dir.path();
    v.RutaImgArt = dir.filePath(QStringLiteral("imgart.txt"));
    v.RutaImgFam = dir.filePath(QStringLiteral("imgfam.txt"));
    EXPECT_EQ(SubeFotosFamilias(v), ResultadoRemoto::Ejecutado) << Log().join('\n').toStdString();
    EXPECT_EQ(SubeFotosArticulos(v), ResultadoRemoto::ConErrores);
    web.CierraFTP();

    QStringList errores;
    for (const QString& l : Log())
        if (l.contains(QStringLiteral("ERROR"))) errores << l;
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_TRUE(errores[0].startsWith(
        QStringLiteral("ERROR: dimensiona.php (parte 2) RESPONDE ERROR no es una imagen: "
                       "img/p/1/2/0/120.jpg")))
        << errores[0].toStdString();
    EXPECT_EQ(
        Log().filter(QStringLiteral("Dimensionando rango de artículos subidos (parte ")).size(), 3);
    EXPECT_EQ(
        Log().filter(QStringLiteral("Dimensionando rango de familias subidas (parte ")).size(), 2);

    const auto tiposProducto = Tipos("products"), tiposCategoria = Tipos("categories");
    ASSERT_GE(tiposProducto.size(), 4);
    ASSERT_GE(tiposCategoria.size(), 1);
    for (int id = 101; id <= 140; ++id) {
        SCOPED_TRACE(id);
        const QString ruta = QStringLiteral("img/p/") + CadenaDirImage(QString::number(id)) +
                             QStringLiteral("/%1.jpg").arg(id);
        if (id == 120) {
            EXPECT_EQ(Faltan(ruta, tiposProducto).size(), 1 + tiposProducto.size());
            continue;
        }
        EXPECT_EQ(Faltan(ruta, tiposProducto), QStringList());
        EXPECT_FALSE(QFile::exists(tienda->carpeta() + QStringLiteral("/img/p/%1.jpg").arg(id)));
    }
    for (int id = 3; id <= 19; ++id)
        EXPECT_EQ(Faltan(QStringLiteral("img/c/%1.jpg").arg(id), tiposCategoria), QStringList())
            << id;
    // Every part's list was taken once by its request: none is left.
    EXPECT_EQ(QDir(tienda->carpeta()).entryList({QStringLiteral("img*.txt*")}, QDir::Files),
              QStringList());
}

// A real JPEG of few pixels made at least `bytes` long by comment segments
// before its scan, as a camera's metadata makes a picture heavy: the kind of
// picture only a decoder that reads from the file handles within a small
// memory limit.
QString FotoPesada(const QString& ruta, qint64 bytes) {
    QImage img(320, 240, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer b(&jpeg);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    const qsizetype sos = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    QByteArray relleno;
    const QByteArray comentario = QByteArray("\xFF\xFE\xFF\xFF", 4) + QByteArray(65533, 'x');
    while (relleno.size() < bytes) relleno += comentario;
    jpeg.insert(sos, relleno);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(jpeg);
    return ruta;
}

// The run's article pictures, resized by the shop's dimensiona.php on a web
// server of the test's own with the PHP settings given, then the run's
// confirmation of `productos` (id, first and last picture). Returns the
// products confirmed.
class FotosConPhpPropio : public FotosEnTienda {
  protected:
    struct Producto {
        qint32 id;
        qsizetype desde, hasta;
    };
    QList<qint32> SubeYConfirma(const QStringList& ajustes, const QList<Producto>& productos,
                                ResultadoRemoto esperado) {
        ServidorWebPropio php(ajustes);
        EXPECT_TRUE(php.Escuchando());
        ApuntaParametrosATienda(*tienda);
        gSitioWeb = php.Direccion(tienda->nombre());
        gSufijoFoto = QStringLiteral("_default");
        for (const char* s : {"dimensiona.php", "ejecuta.php"}) {
            const QString destino = QDir(tienda->carpeta()).filePath(QLatin1String(s));
            QFile::remove(destino);  // a second call in one test
            EXPECT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + QLatin1String(s),
                                    destino));
        }
        ServiciosWeb web(registro);
        web.SegundosEspera = 0;
        web.AbrirFTP();
        EXPECT_TRUE(web.AnunciaEjecucion());
        ServiciosFase fase(registro, web);
        EstadoVolcado v(fase);
        v.Carpeta = dir.path();
        v.RutaImgArt = dir.filePath(QStringLiteral("imgart.txt"));
        v.RutaSentencias = dir.filePath(QStringLiteral("sentencias.sql"));
        for (const Producto& p : productos)
            v.Publicacion.Escrito(p.id, QStringLiteral("'2026-12-15 10:00:00'"), p.desde, p.hasta);
        v.Publicacion.CierraLote(true);
        EXPECT_EQ(SubeFotosArticulos(v), esperado) << Log().join('\n').toStdString();
        detenida = web.Detenida();
        // A stopped run confirms nothing and sends nothing more.
        EXPECT_EQ(ConfirmaArticulosPublicados(v),
                  detenida.isEmpty() ? ResultadoRemoto::Ejecutado : ResultadoRemoto::NoEjecutado);
        web.CierraFTP();
        return detenida.isEmpty() ? v.Publicacion.Confirmados() : QList<qint32>();
    }
    QString detenida;  // why the run stopped, if it did
    // Products 1 (pictures 1-7), 2 (picture 8) and 3 (9-15).
    const QList<Producto> tres_ = {{1, 1, 7}, {2, 8, 8}, {3, 9, 15}};
};

// A picture of 20 MB whose pixels are few goes through a shop whose PHP may
// use 16 MB: the script decodes it from its file, never from a copy of the
// file in memory.
TEST_P(FotosConPhpPropio, UnaFotoPesadaSeDimensionaConPocaMemoriaDePHP) {
    gFotosArticulos = QVector<FotoPendiente>(1);
    for (int id = 101; id <= 115; ++id) gFotosArticulos.append(Foto(id, 200, 150));
    gFotosArticulos[8].Origen = FotoPesada(gFotosArticulos[8].Origen, 20 << 20);
    EXPECT_EQ(
        SubeYConfirma({QStringLiteral("memory_limit=16M")}, tres_, ResultadoRemoto::Ejecutado),
        (QList<qint32>{1, 2, 3}));
    const auto tipos = Tipos("products");
    for (int id = 101; id <= 115; ++id)
        EXPECT_EQ(Faltan(QStringLiteral("img/p/") + CadenaDirImage(QString::number(id)) +
                             QStringLiteral("/%1.jpg").arg(id),
                         tipos),
                  QStringList())
            << id;
    EXPECT_EQ(Log().filter(QStringLiteral("ERROR")), QStringList());
}

// The web server ends the script's answer after its seventh line (as a
// script that died on the eighth picture, or a reply cut short): no count.
// The part is not confirmed; the product of the pictures answered is, the
// products of the pictures the answer leaves out are not, and the run says
// the part was not answered whole.
TEST_P(FotosConPhpPropio, UnScriptQueMuereAMitadSoloConfirmaLoQueRespondio) {
    gFotosArticulos = QVector<FotoPendiente>(1);
    for (int id = 101; id <= 115; ++id) gFotosArticulos.append(Foto(id, 200, 150));
    const QString corte = dir.filePath(QStringLiteral("corte.php"));
    {
        QFile f(corte);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line of the answer is one output of the script.
        f.write(
            "<?php ob_start(function ($b) { static $n = 0; return ++$n <= 7 ? $b : ''; }, 1);\n");
    }
    EXPECT_EQ(SubeYConfirma({QStringLiteral("auto_prepend_file=") + corte}, tres_,
                            ResultadoRemoto::NoEjecutado),
              QList<qint32>{1});
    EXPECT_EQ(Log()
                  .filter(QStringLiteral("ERROR: dimensiona.php (parte 1) NO HA RESPONDIDO POR "
                                         "TODAS LAS IMÁGENES DE SU LISTA (15 listadas)"))
                  .size(),
              1)
        << Log().join('\n').toStdString();
}

// A resize request that gets no answer within the request limit stops the
// run, as any request of the run does: the other parts' answers are of no
// use to a run that confirms nothing. The stop is the one failure counted:
// the part it names and the part waiting behind it (never requested) are
// its consequence.
TEST_P(FotosConPhpPropio, UnaPeticionDeDimensionadoSinRespuestaDetieneLaEjecucion) {
    const VariableEntorno limite("VEK_LIMITE_PETICION", "2");
    const VariableEntorno trabajos("VEK_TRABAJOS_IMAGENES", "1");
    gFotosArticulos = QVector<FotoPendiente>(1);
    for (int id = 101; id <= 130; ++id) gFotosArticulos.append(Foto(id, 60, 40));
    const QString lento = dir.filePath(QStringLiteral("lento.php"));
    {
        QFile f(lento);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?php if (strpos($_SERVER['SCRIPT_NAME'], 'dimensiona') !== false) sleep(6);\n");
    }
    EXPECT_EQ(SubeYConfirma({QStringLiteral("auto_prepend_file=") + lento}, tres_,
                            ResultadoRemoto::NoEjecutado),
              QList<qint32>());
    EXPECT_TRUE(detenida.startsWith(
        QStringLiteral("el servidor web no ha respondido a una petición de dimensionado")))
        << detenida.toStdString();
    EXPECT_EQ(Log().filter(QStringLiteral("EJECUCIÓN DETENIDA: ")).size(), 1);
    EXPECT_EQ(registro.LineasError(), 1) << Log().join('\n').toStdString();
    EXPECT_EQ(Log().filter(QStringLiteral("SIN RESPUESTA DE dimensiona.php (parte ")).size(), 2)
        << Log().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Niveles, FotosConPhpPropio, ::testing::Values(0, 1), NivelTienda);

// A picture that never becomes a file of the shop loses its rows at the end
// of the run (the image, its shop and legend rows, its combination links) and
// the product's next picture becomes its cover: one the shop deletes because
// GD cannot decode it, and one cut since its rows were written (a new version
// being copied over it), which is not uploaded at all. The product stays
// unconfirmed; the other product is confirmed.
TEST_P(FotosConPhpPropio, UnaFotoQueNoLlegaALaTiendaPierdeSusFilasYLaSiguienteEsPortada) {
    gVersionPrestashop = static_cast<qint16>(GetParam());
    const ValorTienda otra = GetParam() > 0 ? ValorTienda::Nulo("Null") : ValorTienda(0);
    struct Caso {
        const char* porque;
        bool cortada;  // else undecodable
        const char* linea;
    };
    const Caso casos[] = {
        {"undecodable: the shop deletes it", false, "(borrado)"},
        {"cut since its rows were written: never uploaded", true,
         "ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA). NO SE SUBE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        for (const char* tabla : {"ps_image", "ps_image_shop", "ps_image_lang",
                                  "ps_product_attribute_image", "ps_product", "ps_product_shop"})
            gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
        // Product 50: images 120 (the cover, which fails) and 121; product 51: 122.
        for (const auto& [img, prod, pos, cover] :
             {std::tuple{120, 50, 1, ValorTienda(1)}, std::tuple{121, 50, 2, otra},
              std::tuple{122, 51, 1, ValorTienda(1)}}) {
            for (QString fila : FilasImagen(img, prod, pos, cover)) {
                fila.chop(2);
                gConexionTienda->Execute(fila);
            }
            for (int idioma : {1, 2})
                gConexionTienda->Execute(QStringLiteral("INSERT INTO ps_image_lang (id_image,"
                                                        "id_lang,legend) VALUES (%1,%2,'x')")
                                             .arg(img)
                                             .arg(idioma));
        }
        gConexionTienda->Execute(
            QStringLiteral("INSERT INTO ps_product_attribute_image (id_product_attribute,"
                           "id_image) VALUES (5000,120)"));
        for (int prod : {50, 51}) {
            gConexionTienda->Execute(QStringLiteral("INSERT INTO ps_product (id_product,"
                                                    "reference,date_upd) VALUES (%1,'R%1',%2)")
                                         .arg(prod)
                                         .arg(kFechaSinConfirmar));
            gConexionTienda->Execute(QStringLiteral("INSERT INTO ps_product_shop (id_product,"
                                                    "id_shop,date_upd) VALUES (%1,1,%2)")
                                         .arg(prod)
                                         .arg(kFechaSinConfirmar));
        }
        gFotosArticulos = QVector<FotoPendiente>(1);
        for (int id : {120, 121, 122})
            gFotosArticulos.append(Foto(id, 200, 150, c.cortada || id != 120));
        const QString origen = gFotosArticulos[1].Origen;
        if (c.cortada) {
            QFile f(origen);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.resize(f.size() / 2));
        } else {
            ASSERT_EQ(ClaseDeImagen(origen), ClaseImagen::Jpeg)
                << "whole as a file: only a decoder finds it wrong";
        }
        const qsizetype antes = Log().size();
        EXPECT_EQ(SubeYConfirma({}, {{50, 1, 2}, {51, 3, 3}}, ResultadoRemoto::ConErrores),
                  QList<qint32>{51});
        const QStringList log = Log().mid(antes);
        EXPECT_EQ(log.filter(QStringLiteral("Error al ejecutar")), QStringList());
        EXPECT_EQ(log.filter(QString::fromUtf8(c.linea)).size(), 1) << log.join('\n').toStdString();

        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_image,id_product,cover FROM ps_image "
                                             "ORDER BY id_image")),
                  (QStringList{"121|50|1", "122|51|1"}));
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_image,cover FROM ps_image_shop ORDER BY "
                                             "id_image")),
                  (QStringList{"121|1", "122|1"}));
        EXPECT_EQ(
            FilasTienda(QStringLiteral("SELECT COUNT(*) FROM ps_image_lang WHERE id_image=120")),
            QStringList{"0"});
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT COUNT(*) FROM ps_product_attribute_image")),
                  QStringList{"0"});
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_product,CAST(date_upd AS CHAR) FROM "
                                             "ps_product ORDER BY 1")),
                  (QStringList{"50|1970-01-01 00:00:00", "51|2026-12-15 10:00:00"}));
        EXPECT_FALSE(QFile::exists(tienda->carpeta() + QStringLiteral("/img/p/1/2/0/120.jpg")));
        EXPECT_FALSE(QFile::exists(tienda->carpeta() + QStringLiteral("/img/p/120.jpg")));
    }
}

// dimensiona.php places JPEG, PNG and GIF pictures only: a BMP or a WebP that
// GD would decode is deleted and named; and a picture smaller than a size is
// never enlarged: it sits in the middle of a white picture of that size.
TEST_P(FotosEnTienda, DimensionaSoloColocaJpegPngYGifYNuncaAgranda) {
    ApuntaParametrosATienda(*tienda);
    gSufijoFoto = QStringLiteral("_default");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/dimensiona.php"),
                            QDir(tienda->carpeta()).filePath(QStringLiteral("dimensiona.php"))));
    const QString carpeta = tienda->carpeta() + QStringLiteral("/img/p/");
    QImage pequena(20, 10, QImage::Format_RGB32);
    pequena.fill(Qt::red);
    struct Caso {
        int id;
        const char* formato;
        bool colocada;
    };
    const std::vector<Caso> casos = {
        {301, "JPG", true},  {302, "PNG", true},   {303, "GIF", true},
        {304, "BMP", false}, {305, "WEBP", false},
    };
    QString lista;
    for (const Caso& c : casos) {
        QDir().mkpath(carpeta + CadenaDirImage(QString::number(c.id)));
        const QString subida = carpeta + QStringLiteral("%1.jpg").arg(c.id);
        QByteArray datos;
        QBuffer b(&datos);
        b.open(QIODevice::WriteOnly);
        if (QLatin1String(c.formato) == QLatin1String("GIF")) {
            datos = GifMinimo();  // Qt writes no GIF
        } else if (QLatin1String(c.formato) == QLatin1String("WEBP")) {
            // The smallest lossless WebP, 1 x 1.
            datos = QByteArray::fromBase64("UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==");
        } else {
            ASSERT_TRUE(pequena.save(&b, c.formato)) << c.formato;
        }
        QFile f(subida);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
        f.close();
        lista += LineaImgArt(QStringLiteral("%1.jpg").arg(c.id)) + QStringLiteral("\r\n");
    }
    const QString local = dir.filePath(QStringLiteral("imgart.txt"));
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lista.toLatin1());
    }
    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    web.AbrirFTP();
    ASSERT_TRUE(web.AnunciaEjecucion());
    ASSERT_TRUE(web.SubirFicheroWeb(local, QStringLiteral("imgart_1.txt"), gCarpetaTienda));
    const RespuestaWeb r = web.PidePagina(
        gSitioWeb +
        QStringLiteral("dimensiona.php?fichero=imgart.txt&parte=1&sufijofoto=_default"));
    web.CierraFTP();
    ASSERT_TRUE(r.Correcta) << r.Error.toStdString();
    const QStringList lineas = r.Texto.split(QStringLiteral("<br>"));
    EXPECT_EQ(lineas.value(lineas.size() - 1), QStringLiteral("Imágenes dimensionadas: 3 de 5"))
        << r.Texto.toStdString();
    const auto tipos = Tipos("products");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.formato);
        const QString ruta = QStringLiteral("img/p/") + CadenaDirImage(QString::number(c.id)) +
                             QStringLiteral("/%1.jpg").arg(c.id);
        if (!c.colocada) {
            EXPECT_EQ(lineas.filter(QStringLiteral("ERROR no es una imagen: ") + ruta).size(), 1)
                << r.Texto.toStdString();
            EXPECT_FALSE(QFile::exists(tienda->carpeta() + u'/' + ruta));
            continue;
        }
        EXPECT_EQ(lineas.filter(QStringLiteral("Dimensionada ") + ruta).size(), 1);
        ASSERT_EQ(Faltan(ruta, tipos), QStringList());
        if (c.id == 303) continue;  // one pixel
        for (const auto& [nombre, tam] : tipos) {
            QString copia = tienda->carpeta() + u'/' + ruta;
            copia.insert(copia.size() - 4, QLatin1Char('-') + nombre);
            const QImage hecha(copia);
            const QPoint centro(tam.width() / 2, tam.height() / 2);
            EXPECT_GT(qRed(hecha.pixel(centro)), 200) << qPrintable(nombre);
            EXPECT_LT(qGreen(hecha.pixel(centro)), 80) << qPrintable(nombre);
            // 20 x 10 kept: 12 pixels to the right of the middle is white.
            const QRgb fuera = hecha.pixel(centro + QPoint(12, 0));
            EXPECT_GT(qGreen(fuera), 200) << qPrintable(nombre) << " was enlarged";
        }
    }
}

// The run's FTP session sits idle while the shop resizes the last parts,
// longer than the FTP silence limit: the next phase still uploads on it (the
// limit counts only the wait for an answer), and the run is not stopped.
TEST_P(FotosEnTienda, UnaSesionInactivaMasAllaDelLimiteDeSilencioSigueSubiendo) {
    const VariableEntorno limite("VEK_LIMITE_FTP", "1");
    ApuntaParametrosATienda(*tienda);
    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    web.AbrirFTP();
    ASSERT_TRUE(web.AnunciaEjecucion());
    const FotoPendiente f = Foto(7, 40, 30);
    ASSERT_TRUE(web.SubirFicheroWeb(f.Origen, f.Destino, gCarpetaTienda + "img/p/"));
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        std::this_thread::sleep_for(std::chrono::milliseconds(2300));
        web.AbrirFTP();
        EXPECT_TRUE(web.SubirFicheroWeb(f.Origen, QStringLiteral("%1.jpg").arg(10 + vez),
                                        gCarpetaTienda + "img/p/"));
        EXPECT_EQ(web.Detenida(), QString()) << Log().join('\n').toStdString();
    }
    web.CierraFTP();
    EXPECT_TRUE(QFile::exists(tienda->carpeta() + QStringLiteral("/img/p/12.jpg")));
    EXPECT_EQ(Log().filter(QStringLiteral("no responde")), QStringList());
}

// A batch whose upload broke (the connection dropped under it) is uploaded
// once more on a new session, and the shop runs it.
TEST_P(FotosEnTienda, UnLoteCuyaSubidaFallaSeSubeOtraVezEnUnaSesionNueva) {
    ApuntaParametrosATienda(*tienda);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/ejecuta.php"),
                            QDir(tienda->carpeta()).filePath(QStringLiteral("ejecuta.php"))));
    RelevoFtp relevo(ServidoresPrueba::entorno().ftpPuerto, RelevoFtp::Modo::CortaUnaVez, 0,
                     QByteArrayLiteral("STOR "));
    gPuertoFtp = QString::number(relevo.puerto());
    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    web.AbrirFTP();
    ASSERT_TRUE(web.AnunciaEjecucion());
    const QString lote = dir.filePath(QStringLiteral("sentencias.sql"));
    EscribeSQL(lote, QStringLiteral("T"),
               QStringLiteral("INSERT INTO ps_manufacturer (id_manufacturer,name,active) VALUES "
                              "(77,'vk',1)||"));
    relevo.Arma();
    EXPECT_EQ(web.EjecutaPHP(lote, QStringLiteral("Lote de prueba")), ResultadoRemoto::Ejecutado)
        << Log().join('\n').toStdString();
    web.CierraFTP();
    EXPECT_EQ(relevo.cerradas(), 1) << "the first upload of the batch never broke";
    EXPECT_GE(relevo.sesiones(), 2);
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT name FROM ps_manufacturer WHERE "
                                         "id_manufacturer=77")),
              QStringList{QStringLiteral("vk")});
}

// An FTP server that refuses the session in its own words is named with its
// reply, not as a server that does not answer; the run stops.
TEST_P(FotosEnTienda, UnServidorFtpQueRechazaLaSesionSeNombraConSuRespuesta) {
    ApuntaParametrosATienda(*tienda);
    RelevoFtp servidor(0, RelevoFtp::Modo::Rechaza, 0,
                       QByteArrayLiteral("421 Too many connections (8) from this IP"));
    gPuertoFtp = QString::number(servidor.puerto());
    ServiciosWeb web(registro);
    web.AbrirFTP();
    EXPECT_EQ(
        Log()
            .filter(QStringLiteral("No se ha podido conectar con el servidor ftp ") + gServidorFtp +
                    QStringLiteral(": el servidor rechaza la conexión (421 Too many "
                                   "connections (8) from this IP)"))
            .size(),
        1)
        << Log().join('\n').toStdString();
    EXPECT_EQ(Log().filter(QStringLiteral("no responde")), QStringList());
    EXPECT_EQ(web.Detenida(),
              QStringLiteral("no se puede conectar con el servidor ftp ") + gServidorFtp);
}

INSTANTIATE_TEST_SUITE_P(Niveles, FotosEnTienda, ::testing::Values(0, 1), NivelTienda);

}  // namespace
