// The dump's frame: which steps run, in which order, for each kind of run,
// with every phase and remote service recorded instead of executed.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "RemotoGrabado.h"
#include "core/Genericas.h"
#include "support/BloqueoMuerto.h"
#include "sync/VuelcaDatosPrestashop.h"

namespace {

// The remote side writes into the same list of steps as the phases and the
// window; its log lines come as "log <text>".
struct Grabadora : RemotoGrabado {
    QHash<QString, QString> respuestas;  // page replies by URL; "<sin respuesta>": none
    QStringList fallan;                  // names whose upload fails
    QString detenida;                    // why the remote side stopped the run ("": it goes on)

    QString Detenida() const override { return detenida; }

    Grabadora() {
        // The shop-side scripts are taken as there: the recorder has no PHPSHOP.
        sube = [this](const QString& l, const QString& n, const QString&) {
            return !fallan.contains(n) && (QFile::exists(l) || n.endsWith(QStringLiteral(".php")));
        };
        responde = [this](const QString& u) {
            const QString r = respuestas.value(u);
            return r == "<sin respuesta>" ? SinRespuesta("HTTP 500") : Contesta(r);
        };
        // Which file each batch sends, too.
        ejecuta = [this](const QString& f, const QString& p) {
            pasos.last() = "EjecutaPHP " + QFileInfo(f).fileName() + " | " + p;
            return ResultadoRemoto::Ejecutado;
        };
    }
    void anota(const QString& s) { pasos << s; }
    // The attribute and category steps leave statements for the flush, in
    // the run's statements file.
    static void deja(const EstadoVolcado& v) {
        QFile f(v.RutaSentencias);
        if (f.open(QIODevice::Append)) f.write("DELETE FROM ps_attribute||\r\n");
    }

    VentanaVolcado ventana() {
        VentanaVolcado v;
        v.HabilitaPestanas = [this](bool si) { anota(si ? "pestañas on" : "pestañas off"); };
        v.MuestraProgreso = [this](bool si) { anota(si ? "progreso on" : "progreso off"); };
        v.Cierra = [this] { anota("cierra"); };
        v.CodigoEmpresa = QStringLiteral("000007 EMPRESA DE PRUEBA");
        return v;
    }
    // Every phase recorded; the language checks pass silently.
    FasesVolcado fases() {
        FasesVolcado f;
        f.CargaDatosConfigurador = [this](EstadoVolcado&) { anota("CargaDatosConfigurador"); };
        f.RecreaTablaArtic = [this](EstadoVolcado&) { anota("RecreaTablaArtic"); };
        f.CompruebaIdiomas = [](EstadoVolcado&) { return true; };
        f.CompruebaColumnaFamilia = [this](EstadoVolcado&) { anota("CompruebaColumnaFamilia"); };
        f.LeeVersionTienda = [this](EstadoVolcado&) {
            anota("LeeVersionTienda");
            return QStringLiteral("1.6.1.24");
        };
        f.LeePermiteIframes = [](EstadoVolcado&) { return false; };
        f.ActualizaMarcas = [this](EstadoVolcado&) {
            anota("ActualizaMarcas");
            return ResultadoRemoto::Ejecutado;
        };
        f.SincronizaValesDescuento = [this](EstadoVolcado&) {
            anota("Vales");
            return ResultadoRemoto::Ejecutado;
        };
        f.BorraArticulosNoEstan = [this](EstadoVolcado& v) {
            const ParametrosVolcado& p = v.Parametros;
            anota(QString("BorraArticulosNoEstan %1 %2 %3 %4")
                      .arg(v.CodigoEmpresa(), p.Tipo)
                      .arg(p.EliminaArticulosDelRango())
                      .arg(p.EliminaTodosLosArticulos()));
            return ResultadoRemoto::Ejecutado;
        };
        f.AvisaIdiomasSinTextos = [](EstadoVolcado&) {};
        f.CargaAtributos = [this](EstadoVolcado& v) {
            const QString& t = v.Parametros.Tipo;
            anota("CargaAtributos " + t);
            if (t == "A" || t == "T") deja(v);
            return ResultadoRemoto::Ejecutado;
        };
        f.RefrescaConexionTienda = [this](EstadoVolcado&) { anota("RefrescaConexion"); };
        f.CargaFamilias = [this](EstadoVolcado& v) {
            anota(Familias(v));
            deja(v);
            return ResultadoRemoto::Ejecutado;
        };
        f.ReabreConexionTienda = [this](EstadoVolcado&) { anota("ReabreConexion"); };
        f.RecorreArticulos = [this](EstadoVolcado&) {
            anota("Articulos");
            return ResultadoRemoto::Ejecutado;
        };
        f.FotosFamilias = [this](EstadoVolcado&) {
            anota("FotosFamilias");
            return ResultadoRemoto::Ejecutado;
        };
        f.SubeAdjuntos = [this](EstadoVolcado&) {
            anota("Adjuntos");
            return ResultadoRemoto::Ejecutado;
        };
        f.FotosArticulos = [this](EstadoVolcado&) {
            anota("FotosArticulos");
            return ResultadoRemoto::Ejecutado;
        };
        f.ConfirmaArticulos = [this](EstadoVolcado&) {
            anota("Confirma");
            return ResultadoRemoto::Ejecutado;
        };
        return f;
    }
    // The category tree's step as the recording names it: company, kind, and
    // the families and pictures boxes it was given.
    static QString Familias(const EstadoVolcado& v) {
        return QString("CargaFamilias %1 %2 %3 %4")
            .arg(v.CodigoEmpresa(), v.Parametros.Tipo)
            .arg(v.Parametros.TodasLasFamilias())
            .arg(v.Parametros.FamFotos);
    }
};

class VolcadoPasos : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        g.Escucha(registro);
        QDir(dir.path()).mkdir("PHPSHOP");
        gModoConfigurador = false;
        gGrupoMarcas.clear();
        gIndices1 = "http://tienda/i1";
        gIndices2 = "http://tienda/i2";
        gSitioWeb = "http://tienda/";
        gSufijoFoto = "_f";
        gCarpetaTienda = "/tienda/";
    }
    void TearDown() override {
        gGrupoMarcas.clear();
        gModoConfigurador = false;
    }
    ResultadoRemoto corre(const ParametrosVolcado& p) {
        VolcadoPrestashop v(servicios, g.ventana(), g.fases());
        v.Estado.Carpeta = dir.path();
        return v.Ejecuta(p);
    }
    // Steps that are not log lines, in order.
    QStringList pasos() const {
        QStringList r;
        for (const QString& s : g.pasos)
            if (!s.startsWith("log ")) r << s;
        return r;
    }
    QStringList logs() const {
        QStringList r;
        for (const QString& s : g.pasos)
            if (s.startsWith("log ")) r << s.mid(4);
        return r;
    }
    void escribe(const QString& nombre, const QByteArray& contenido = "x\r\n") {
        QFile f(dir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    QTemporaryDir dir;
    RegistroVolcado registro;
    Grabadora g;
    ServiciosFase servicios{registro, g};
};

const QString kBorraCache = "Pagina http://tienda/borracache.php";

// Each shop-side script replaces its former copy, in this order; none is
// deleted first, so a failed upload leaves the shop the copy it had.
QStringList Scripts() {
    QStringList r;
    for (const char* s : {"ejecuta.php", "dimensiona.php", "borraimg.php", "creapath.php",
                          "borracache.php", "borraimgobsoletas.php"})
        r << QString("Subir ") + s + " -> /tienda/";
    return r;
}

const QStringList kInicio = QStringList{"RecreaTablaArtic", "pestañas off", "AbrirFTP"} +
                            Scripts() + QStringList{kBorraCache, "progreso on"};
const QStringList kPreparacion =
    kInicio + QStringList{"CompruebaColumnaFamilia", "LeeVersionTienda"};
const QStringList kCierre = {kBorraCache, "CierraFTP", "progreso off", "pestañas on", "cierra"};

QStringList Une(std::initializer_list<QStringList> partes) {
    QStringList r;
    for (const auto& p : partes) r << p;
    return r;
}

QStringList IndicesYFotos() {
    QStringList r{"Pagina http://tienda/i1"};
    for (int i = 0; i < 10; ++i) r << "Pagina http://tienda/i2";
    r << "AbrirFTP"
      << "Borrar imgborra.txt"
      << "Subir imgborra.txt -> /tienda/"
      << "Pagina http://tienda/borraimg.php?sufijofoto=_f";
    return r;
}

const QString kFlush =
    "EjecutaPHP sentencias.sql | EJECUTANDO REMOTAMENTE Actualización de familias ...Fin";

}  // namespace

TEST_F(VolcadoPasos, CadaTipoRecorreSusPasosEnOrden) {
    struct Caso {
        const char* porque;
        ParametrosVolcado p;
        QStringList esperado;
    };
    // imgborra.txt is missing in every case: nothing to upload, the script
    // is still asked.
    QStringList fotosSinLista = IndicesYFotos();
    fotosSinLista.removeAt(fotosSinLista.size() - 2);
    const std::vector<Caso> casos = {
        {"AUTO: full run with every flag; removal, attributes, tree, indexes, all uploads",
         {"T", "", "", true, true, true, true},
         Une({kPreparacion,
              {"BorraArticulosNoEstan 000007 T 0 1", "CargaAtributos T", "RefrescaConexion",
               "CargaFamilias 000007 T 1 1", kFlush, "ReabreConexion", "Articulos"},
              fotosSinLista,
              {"FotosFamilias", kBorraCache, "Adjuntos", "FotosArticulos", "Confirma"},
              kCierre})},
        {"range run: removal box unticked by design, no tree, no family pictures",
         {"A", "0001", "0003", false, true, true, true},
         Une({kPreparacion,
              {"CargaAtributos A", "RefrescaConexion", kFlush, "ReabreConexion", "Articulos"},
              fotosSinLista,
              {kBorraCache, "Adjuntos", "FotosArticulos", "Confirma"},
              kCierre})},
        {"families only: tree and family pictures, no article uploads",
         {"F", "", "", true, false, false, false},
         Une({kPreparacion,
              {"CargaAtributos F", "RefrescaConexion", "CargaFamilias 000007 F 0 1", kFlush,
               "ReabreConexion", "Articulos"},
              fotosSinLista,
              {"FotosFamilias", kBorraCache, "Confirma"},
              kCierre})},
        {"stock: no removal, no tree, no search index, no picture removal; no statements to "
         "flush",
         {"S", "", "", false, false, false, true},
         Une({kPreparacion,
              {"CargaAtributos S", "RefrescaConexion", "ReabreConexion", "Articulos", kBorraCache,
               "Confirma"},
              kCierre})},
        {"vouchers: straight from the version read to the close",
         {"V", "", "", true, true, true, true},
         Une({kPreparacion, {"Vales"}, kCierre})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        g.pasos.clear();
        EXPECT_EQ(corre(c.p), ResultadoRemoto::Ejecutado);
        EXPECT_EQ(pasos(), c.esperado) << "got:\n" << pasos().join("\n").toStdString();
    }
}

TEST_F(VolcadoPasos, LasOpcionesDeLasCasillasDecidenSusPasos) {
    struct Caso {
        const char* porque;
        QString tipo;
        std::function<void(ParametrosVolcado&)> opciones;
        QStringList presentes, ausentes;
    };
    const std::vector<Caso> casos = {
        {"range run with the removal box ticked removes",
         "A",
         [](ParametrosVolcado& p) { p.EliminarArticNoEstan = true; },
         {"BorraArticulosNoEstan 000007 A 1 0"},
         {}},
        {"all-changes run with its removal box unticked keeps the products",
         "T",
         [](ParametrosVolcado& p) { p.TodosArticulosNoEstan = false; },
         {},
         {"BorraArticulosNoEstan 000007 T 0 1"}},
        {"SOLOARTIC: families box unticked skips the tree",
         "T",
         [](ParametrosVolcado& p) { p.TodosFam = false; },
         {},
         {"CargaFamilias 000007 T 1 1", "CargaFamilias 000007 T 0 1"}},
        {"search index box unticked: no index request, pictures still removed",
         "T",
         [](ParametrosVolcado& p) { p.RegenerarIndices = false; },
         {"Pagina http://tienda/borraimg.php?sufijofoto=_f"},
         {"Pagina http://tienda/i1", "Pagina http://tienda/i2"}},
        {"the articles tab's removal box does not count for an all-changes run",
         "T",
         [](ParametrosVolcado& p) {
             p.EliminarArticNoEstan = true;
             p.TodosArticulosNoEstan = false;
         },
         {},
         {"BorraArticulosNoEstan 000007 T 1 0", "BorraArticulosNoEstan 000007 T 0 1"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        g.pasos.clear();
        ParametrosVolcado p{c.tipo, "", "", true, true, true, true};
        c.opciones(p);
        corre(p);
        for (const auto& s : c.presentes) EXPECT_TRUE(g.pasos.contains(s)) << s.toStdString();
        for (const auto& s : c.ausentes) EXPECT_FALSE(g.pasos.contains(s)) << s.toStdString();
    }
}

TEST_F(VolcadoPasos, ConfiguradorYMarcasSoloCuandoLaEmpresaLosTiene) {
    gModoConfigurador = true;
    gGrupoMarcas = "MAR";
    corre({"V", "", "", false, false, false, false});
    const QStringList p = pasos();
    ASSERT_GE(p.size(), 3);
    EXPECT_EQ(p.first(), "CargaDatosConfigurador");
    EXPECT_EQ(p.indexOf("ActualizaMarcas"), p.indexOf("LeeVersionTienda") + 1);
    EXPECT_EQ(p.indexOf("Vales"), p.indexOf("ActualizaMarcas") + 1);
}

// The run's work files live in a folder of its own in the working folder,
// named after the company, which goes at the close; files of the same names
// in the working folder (another run's, anyone's) are neither used nor
// touched.
TEST_F(VolcadoPasos, LaPreparacionDaALaEjecucionSuCarpetaDeTrabajoYVaciaLasListas) {
    for (const char* f :
         {"sentencias.sql", "imgborra.txt", "imgfam.txt", "imgart.txt", "creapath.txt"})
        escribe(f, "de otra ejecución\r\n");
    gFotosArticulos = QVector<FotoPendiente>(5);
    gNumFotosArticulos = 4;
    gNumAdjuntos = 3;
    VolcadoPrestashop v(servicios, g.ventana(), g.fases());
    v.Estado.Carpeta = dir.path();
    v.Fases.RecreaTablaArtic = [&](EstadoVolcado&) {
        // What a previous run left must be gone once the set-up is done.
    };
    QString propia;
    v.Fases.CompruebaColumnaFamilia = [&](EstadoVolcado& e) {
        propia = e.CarpetaDeTrabajo();
        EXPECT_TRUE(QFileInfo(propia).isDir());
        EXPECT_EQ(QFileInfo(propia).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(propia).fileName().startsWith("vektrabajo_000007_"));
        for (const QString& r : {e.RutaSentencias, e.RutaImgBorra, e.RutaImgFam, e.RutaImgArt,
                                 e.RutaCreaPath, e.RutaImgBorraLote, e.RutaSentenciasArticulo,
                                 e.RutaCreaPathArticulo, e.RutaImgBorraArticulo}) {
            EXPECT_EQ(QFileInfo(r).absolutePath(), propia);
            EXPECT_FALSE(QFile::exists(r)) << r.toStdString();
        }
        EXPECT_EQ(gFotosArticulos.size(), 1);
        EXPECT_EQ(gFotosFamilias.size(), 1);
        EXPECT_EQ(gAdjuntos.size(), 1);
        EXPECT_EQ(gNumFotosArticulos + gNumFotosFamilias + gNumAdjuntos, 0);
        EXPECT_EQ(gTipoBD, "MYSQL");
    };
    v.Ejecuta({"V", "", "", false, false, false, false});
    EXPECT_EQ(QFileInfo(v.Estado.RutaSentencias).fileName(), "sentencias.sql");
    ASSERT_FALSE(propia.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(propia)) << "the run's folder goes at the close";
    for (const char* f :
         {"sentencias.sql", "imgborra.txt", "imgfam.txt", "imgart.txt", "creapath.txt"}) {
        QFile otra(dir.filePath(f));
        ASSERT_TRUE(otra.open(QIODevice::ReadOnly)) << f;
        EXPECT_EQ(otra.readAll(), "de otra ejecución\r\n") << f;
    }
}

// The search index's replies are ignored: one that does not come within the
// request limit is a warning, the index requests left are skipped (each would
// cost the limit again), and the run goes on to its end.
TEST_F(VolcadoPasos, UnIndiceDeBusquedaQueNoRespondeNoDetieneLaEjecucion) {
    int pedidas = 0;
    g.responde = [&](const QString& u) {
        if (u == "http://tienda/i2" && ++pedidas == 2) {
            RespuestaWeb r = SinRespuesta("Timeout was reached");
            r.Agotada = true;
            return r;
        }
        return Contesta("OK");
    };
    EXPECT_EQ(corre({"T", "", "", true, true, true, true}), ResultadoRemoto::Ejecutado);
    const QStringList p = pasos();
    EXPECT_EQ(p.count("Pagina http://tienda/i1"), 1);
    EXPECT_EQ(p.count("Pagina http://tienda/i2"), 2);
    EXPECT_TRUE(p.contains("Pagina http://tienda/borraimg.php?sufijofoto=_f"));
    EXPECT_TRUE(p.contains("FotosArticulos"));
    EXPECT_TRUE(
        logs().contains("AVISO: la regeneración del índice de búsqueda no ha respondido "
                        "(http://tienda/i2); no se piden las 8 restantes"))
        << logs().join("\n").toStdString();
    EXPECT_TRUE(logs().filter("ERROR").isEmpty()) << logs().join("\n").toStdString();
}

// Without a work folder of its own the run would share its files with other
// runs: nothing is sent.
TEST_F(VolcadoPasos, SinCarpetaDeTrabajoPropiaNoSeEnviaNada) {
    // A file in the working folder's place: no folder can be made in it.
    escribe("no_es_carpeta");
    VolcadoPrestashop v(servicios, g.ventana(), g.fases());
    v.Estado.Carpeta = dir.filePath("no_es_carpeta");
    EXPECT_EQ(v.Ejecuta({"T", "", "", true, true, true, true}), ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(pasos(), Une({kInicio, kCierre}));
    const QStringList errores = logs().filter("ERROR: NO SE PUEDE CREAR LA CARPETA DE TRABAJO EN " +
                                              dir.filePath("no_es_carpeta"));
    EXPECT_EQ(errores.size(), 1) << logs().join("\n").toStdString();
}

// A run killed on the way leaves its folder; the next run that makes one in
// the same working folder removes it, whatever the company. A folder whose
// run goes on stays.
TEST_F(VolcadoPasos, LasCarpetasDeEjecucionesQueYaNoEstanSeRetiran) {
    const QString muerta = dir.filePath("vektrabajo_000009_Ab1Cd2");
    ASSERT_TRUE(QDir().mkpath(muerta));
    QFile sentencias(muerta + "/sentencias.sql");
    ASSERT_TRUE(sentencias.open(QIODevice::WriteOnly));
    sentencias.write("DELETE FROM ps_product||\r\n");
    sentencias.close();
    ASSERT_TRUE(BloqueoDeProcesoMuerto(muerta + "/en_uso.lock"));
    const QString viva = dir.filePath("vektrabajo_000008_Ef3Gh4");
    ASSERT_TRUE(QDir().mkpath(viva));
    QLockFile enCurso(viva + "/en_uso.lock");
    ASSERT_TRUE(enCurso.tryLock(0));

    EXPECT_EQ(corre({"S", "", "", false, false, false, true}), ResultadoRemoto::Ejecutado);
    EXPECT_FALSE(QFileInfo::exists(muerta));
    EXPECT_TRUE(QFileInfo::exists(viva + "/en_uso.lock"));
    EXPECT_EQ(QDir(dir.path()).entryList({"vektrabajo_*"}, QDir::Dirs),
              QStringList{"vektrabajo_000008_Ef3Gh4"});
}

TEST_F(VolcadoPasos, LasLineasDelRegistroDelMarco) {
    corre({"S", "", "", false, false, false, true});
    const QString ast(33, '*');
    const QString cache = "BORRANDO CACHÉ DE PRESTASHOP";
    const QStringList esperado = {ast,
                                  "INICIO VUELCO DATOS A PRESTASHOP ",
                                  ast,
                                  cache,
                                  "ACTUALIZANDO CONTENIDO CARGADO EN SERVIDOR WEB...",
                                  cache,
                                  cache,
                                  ast,
                                  "FIN VUELCO DATOS A PRESTASHOP ",
                                  ast,
                                  "\r\n",
                                  "\r\n"};
    EXPECT_EQ(logs(), esperado);
}

TEST_F(VolcadoPasos, FicheroFinalDeLaEmpresaSeEnviaTalCual) {
    escribe("PHPSHOP/000007finalizar.sql", "UPDATE ps_product SET active=1||\r\n");
    corre({"S", "", "", false, false, false, true});
    const QStringList p = pasos();
    const int i = p.indexOf(
        "EjecutaPHP 000007finalizar.sql | EJECUTANDO REMOTAMENTE Sentencias final de proceso");
    ASSERT_GE(i, 0) << p.join("\n").toStdString();
    EXPECT_EQ(p.at(i + 1), kBorraCache);
    QFile f(dir.filePath("PHPSHOP/000007finalizar.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("UPDATE ps_product SET active=1||\r\n"));
}

TEST_F(VolcadoPasos, FallosDeLaEliminacionDeFotosSeRegistranYCuentan) {
    struct Caso {
        const char* porque;
        bool lista;
        QString respuesta;
        QStringList lineas;
        ResultadoRemoto resultado;
        bool subidasFallan = false;
    };
    const QString url = "http://tienda/borraimg.php?sufijofoto=_f";
    const std::vector<Caso> casos = {
        {"list uploaded, script fine", true, "OK", {}, ResultadoRemoto::Ejecutado},
        {"no list written: nothing uploaded, no error, still requested",
         false,
         "OK",
         {},
         ResultadoRemoto::Ejecutado},
        {"a written list that did not arrive leaves old pictures behind",
         true,
         "OK",
         {"ERROR SUBIENDO FICHERO imgborra.txt"},
         ResultadoRemoto::NoEjecutado,
         true},
        {"script reports failed statements",
         true,
         "Error al ejecutar consulta: DELETE ...",
         {"ERRORES Eliminando Artículos"},
         ResultadoRemoto::ConErrores},
        {"no answer from the server is a failure, not a success",
         true,
         "<sin respuesta>",
         {"ERROR: SIN RESPUESTA DE borraimg.php HTTP 500"},
         ResultadoRemoto::NoEjecutado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        g.pasos.clear();
        // The list's upload fails; the scripts are in place.
        g.fallan = c.subidasFallan ? QStringList{"imgborra.txt"} : QStringList{};
        g.respuestas = {{url, c.respuesta}};
        VolcadoPrestashop v(servicios, g.ventana(), g.fases());
        v.Estado.Carpeta = dir.path();
        v.Fases.RecorreArticulos = [&](EstadoVolcado& vv) {
            if (c.lista) {
                QFile lista(vv.RutaImgBorra);
                EXPECT_TRUE(lista.open(QIODevice::WriteOnly));
                lista.write("img/p/1/1.jpg;\r\n");
            }
            return ResultadoRemoto::Ejecutado;
        };
        EXPECT_EQ(v.Ejecuta({"T", "", "", false, false, false, false}), c.resultado);
        for (const auto& l : c.lineas) EXPECT_TRUE(logs().contains(l)) << l.toStdString();
        EXPECT_TRUE(g.pasos.contains("Pagina " + url));
        if (!c.lista) {
            EXPECT_FALSE(logs().contains("ERRORES Eliminando Artículos"));
            EXPECT_FALSE(logs().contains("ERROR SUBIENDO FICHERO imgborra.txt"));
            EXPECT_FALSE(g.pasos.contains("Subir imgborra.txt -> /tienda/"));
        }
        QFile::remove(dir.filePath("imgborra.txt"));
    }
}

TEST_F(VolcadoPasos, ScriptsQueNoLlegaronALaTiendaHacenFallarLaEjecucion) {
    VolcadoPrestashop v(servicios, g.ventana(), g.fases());
    v.Estado.Carpeta = dir.path();
    g.fallan = QStringList{"dimensiona.php"};
    EXPECT_EQ(v.Ejecuta({"S", "", "", false, false, false, true}), ResultadoRemoto::NoEjecutado);
    // The run still went through to its end.
    EXPECT_TRUE(pasos().endsWith(kCierre.last()));
    EXPECT_TRUE(logs().contains("ERROR SUBIENDO FICHERO dimensiona.php"));
    EXPECT_FALSE(pasos().contains("Subir borraimg.php -> /tienda/")) << "the first failure stops";
    // Every batch would meet an earlier version of the scripts, or none: the
    // run goes from the set-up to the close.
    for (const char* fase : {"CompruebaColumnaFamilia", "CargaAtributos S", "Articulos"})
        EXPECT_FALSE(pasos().contains(QLatin1String(fase))) << fase << " ran without the scripts";
    EXPECT_EQ(pasos().filter("EjecutaPHP"), QStringList()) << "a batch was sent without them";
}

TEST_F(VolcadoPasos, ElResultadoEsElPeorDeLosLotes) {
    struct Caso {
        const char* porque;
        ResultadoRemoto familias, articulos, esperado;
    };
    const std::vector<Caso> casos = {
        {"all batches ran", ResultadoRemoto::Ejecutado, ResultadoRemoto::Ejecutado,
         ResultadoRemoto::Ejecutado},
        {"a family batch with errors", ResultadoRemoto::ConErrores, ResultadoRemoto::Ejecutado,
         ResultadoRemoto::ConErrores},
        {"an article batch never ran", ResultadoRemoto::ConErrores, ResultadoRemoto::NoEjecutado,
         ResultadoRemoto::NoEjecutado},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        VolcadoPrestashop v(servicios, g.ventana(), g.fases());
        v.Estado.Carpeta = dir.path();
        v.Fases.CargaFamilias = [&](EstadoVolcado&) { return c.familias; };
        v.Fases.RecorreArticulos = [&](EstadoVolcado&) { return c.articulos; };
        EXPECT_EQ(v.Ejecuta({"T", "", "", false, false, false, false}), c.esperado);
    }
}

// The articles build on the manufacturers, attributes and families: a batch
// of them the shop did not confirm (no answer, an error page, a partial
// count) ends the run there, before the article loop, with the run's stop in
// the log. One the shop ran with refused statements lets the run go on.
TEST_F(VolcadoPasos, SinConfirmarMarcasAtributosOFamiliasNoSeEnviaNingunArticulo) {
    struct Caso {
        const char* porque;
        const char* falla;  // the step whose batch goes unconfirmed
        ResultadoRemoto resultado;
        QStringList hasta;  // the steps after the preparation, up to the close
        const char* linea;  // the stop in the log ("" = none)
    };
    const QString atributos = "CargaAtributos T", familias = "CargaFamilias 000007 T 1 1";
    // No list of pictures to remove: nothing to upload, the script is still asked.
    QStringList fotosSinLista = IndicesYFotos();
    fotosSinLista.removeAt(fotosSinLista.size() - 2);
    const QStringList antes = {"ActualizaMarcas", "BorraArticulosNoEstan 000007 T 0 1", atributos,
                               "RefrescaConexion", familias};
    const std::vector<Caso> casos = {
        {"manufacturers: not even the removals run",
         "ActualizaMarcas",
         ResultadoRemoto::NoEjecutado,
         {"ActualizaMarcas"},
         "EJECUCIÓN DETENIDA: la tienda no ha confirmado las marcas. No se envía ningún artículo"},
        {"attributes: no families either", "CargaAtributos", ResultadoRemoto::NoEjecutado,
         antes.mid(0, 3),
         "EJECUCIÓN DETENIDA: la tienda no ha confirmado los atributos. No se envía ningún "
         "artículo"},
        {"a families batch inside the tree", "CargaFamilias", ResultadoRemoto::NoEjecutado, antes,
         "EJECUCIÓN DETENIDA: la tienda no ha confirmado las familias. No se envía ningún "
         "artículo"},
        {"the families' last batch, sent by the flush", "flush", ResultadoRemoto::NoEjecutado,
         antes + QStringList{kFlush, "ReabreConexion"},
         "EJECUCIÓN DETENIDA: la tienda no ha confirmado las familias. No se envía ningún "
         "artículo"},
        {"families run with refused statements: the articles go", "CargaFamilias",
         ResultadoRemoto::ConErrores,
         antes + QStringList{kFlush, "ReabreConexion", "Articulos"} + fotosSinLista +
             QStringList{"FotosFamilias", kBorraCache, "Adjuntos", "FotosArticulos", "Confirma"},
         ""},
    };
    gGrupoMarcas = "1";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        g.pasos.clear();
        const QString falla = QString::fromLatin1(c.falla);
        FasesVolcado f = g.fases();
        f.ActualizaMarcas = [&](EstadoVolcado&) {
            g.anota("ActualizaMarcas");
            return falla == "ActualizaMarcas" ? c.resultado : ResultadoRemoto::Ejecutado;
        };
        f.CargaAtributos = [&](EstadoVolcado& v) {
            g.anota("CargaAtributos " + v.Parametros.Tipo);
            g.deja(v);
            return falla == "CargaAtributos" ? c.resultado : ResultadoRemoto::Ejecutado;
        };
        f.CargaFamilias = [&](EstadoVolcado& v) {
            g.anota(Grabadora::Familias(v));
            return falla == "CargaFamilias" ? c.resultado : ResultadoRemoto::Ejecutado;
        };
        g.ejecuta = [&](const QString& fichero, const QString& proceso) {
            g.pasos.last() = "EjecutaPHP " + QFileInfo(fichero).fileName() + " | " + proceso;
            return falla == "flush" ? c.resultado : ResultadoRemoto::Ejecutado;
        };
        VolcadoPrestashop v(servicios, g.ventana(), f);
        v.Estado.Carpeta = dir.path();
        EXPECT_EQ(v.Ejecuta({"T", "", "", true, true, true, true}), c.resultado);
        EXPECT_EQ(pasos(), Une({kPreparacion, c.hasta, kCierre}))
            << "got:\n"
            << pasos().join("\n").toStdString();
        const QStringList detenida = logs().filter("EJECUCIÓN DETENIDA");
        EXPECT_EQ(detenida, *c.linea ? QStringList{c.linea} : QStringList());
        QFile::remove(dir.filePath("sentencias.sql"));
    }
}

// A run the remote side stopped during the article loop (a server that
// stopped answering) tries none of the steps after it: they only send, and
// the stop said why once. Nor is the cache asked for at the close.
TEST_F(VolcadoPasos, UnaEjecucionDetenidaEnLosArticulosNoIntentaNingunPasoPosterior) {
    FasesVolcado f = g.fases();
    f.RecorreArticulos = [this](EstadoVolcado&) {
        g.anota("Articulos");
        g.detenida = QStringLiteral("el servidor ftp 127.0.0.1 no responde (60 s sin respuesta)");
        return ResultadoRemoto::NoEjecutado;
    };
    VolcadoPrestashop v(servicios, g.ventana(), f);
    v.Estado.Carpeta = dir.path();
    EXPECT_EQ(v.Ejecuta({"T", "", "", true, true, true, true}), ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(pasos(),
              Une({kPreparacion,
                   {"BorraArticulosNoEstan 000007 T 0 1", "CargaAtributos T", "RefrescaConexion",
                    "CargaFamilias 000007 T 1 1", kFlush, "ReabreConexion", "Articulos"},
                   kCierre.mid(1)}))
        << "got:\n"
        << pasos().join("\n").toStdString();
}

// A long phase reports each article or picture; the window is called at most
// every 100 ms, and always at a phase's end, so the run never pays a repaint
// per article and the bar still reaches 100.
TEST(VolcadoAvance, LaVentanaSeLlamaComoMuchoCada100MsYSiempreAlFinal) {
    RegistroVolcado registro;
    RemotoGrabado remoto;
    ServiciosFase servicios(registro, remoto);
    std::vector<std::optional<double>> llamadas;
    VentanaVolcado ventana;
    ventana.Avance = [&](std::optional<double> p) { llamadas.push_back(p); };
    EstadoVolcado v(servicios, ventana);
    const int n = 2000;
    for (int i = 1; i <= n; ++i) v.Avanza(i * 100.0 / n);
    ASSERT_FALSE(llamadas.empty());
    EXPECT_LT(llamadas.size(), std::size_t(n / 4)) << "no call per article";
    EXPECT_EQ(llamadas.front(), std::optional<double>(100.0 / n)) << "the first one is shown";
    EXPECT_EQ(llamadas.back(), std::optional<double>(100.0));
    const std::size_t antes = llamadas.size();
    v.Avanza(100.0);
    EXPECT_EQ(llamadas.size(), antes + 1) << "a second end is shown too";
}

// A company language the shop does not have: its texts would be rows of no
// language. The run sends nothing after its set-up, whatever its kind.
TEST_F(VolcadoPasos, UnIdiomaQueLaTiendaNoTieneNoDejaEnviarNada) {
    for (const char* tipo : {"T", "A", "F", "S", "V"}) {
        SCOPED_TRACE(tipo);
        g.pasos.clear();
        FasesVolcado f = g.fases();
        f.CompruebaIdiomas = [this](EstadoVolcado&) {
            g.anota("CompruebaIdiomas");
            return false;
        };
        VolcadoPrestashop v(servicios, g.ventana(), f);
        v.Estado.Carpeta = dir.path();
        ParametrosVolcado p;
        p.Tipo = QString::fromLatin1(tipo);
        p.TodosFam = true;
        p.FamFotos = p.ArtFotos = p.Adjuntos = true;
        EXPECT_EQ(v.Ejecuta(p), ResultadoRemoto::NoEjecutado);
        EXPECT_EQ(pasos(), Une({kInicio, {"CompruebaIdiomas"}, kCierre}));
    }
}

// The attachments phase reopens the shop connection through the frame's own
// step: a run that replaces that step replaces it there too.
TEST_F(VolcadoPasos, LosAdjuntosReabrenLaConexionConElPasoDelMarco) {
    VolcadoPrestashop v(servicios, g.ventana(), g.fases());
    v.Estado.Carpeta = dir.path();
    v.Fases.SubeAdjuntos = [this](EstadoVolcado& e) {
        g.anota("Adjuntos");
        e.ReabreConexionTienda();
        return ResultadoRemoto::Ejecutado;
    };
    v.Ejecuta({"S", "", "", false, false, true, true});
    const QStringList p = pasos();
    const int i = p.indexOf("Adjuntos");
    ASSERT_GE(i, 0) << p.join("\n").toStdString();
    EXPECT_EQ(p.value(i + 1), "ReabreConexion");
}
