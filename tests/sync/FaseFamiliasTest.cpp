// The category tree from the ERP families, with the family-to-category map.

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <tuple>

#include "EntornoFase.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "support/ImagenesMinimas.h"
#include "support/Servidores.h"
#include "sync/Fases.h"
#include "sync/ServiciosWeb.h"

namespace {

struct Categoria {
    int id, padre, nleft, nright, nivel;
};

class FaseFamilias : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The dump's column check adds it before this step.
        gConexionTienda->Execute(
            QStringLiteral("ALTER TABLE ps_category ADD vek_familia VARCHAR(20) "));
        ErpEjecuta(QStringLiteral(
            "CREATE TABLE M_FAMILIA (CLAVE VARCHAR(20), NIVEL VARCHAR(5), ACTIVOWEB VARCHAR(5), "
            "EMPRESASWEB VARCHAR(50), FOTO VARCHAR(100), DESCRIPCION VARCHAR(200), NOTAS TEXT)"));
    }

    void Familia(const QString& clave, int nivel, const QString& activo, const QString& empresas,
                 const QString& descripcion, const QString& foto = QString()) {
        ErpEjecuta(
            QStringLiteral("INSERT INTO M_FAMILIA VALUES (%1,'%2',%3,%4,%5,%6,'Notas\r\nde ' & %1)")
                .arg(LiteralAccess(clave))
                .arg(nivel)
                .arg(LiteralAccess(activo), LiteralAccess(empresas),
                     foto.isEmpty() ? QStringLiteral("NULL") : LiteralAccess(foto),
                     LiteralAccess(descripcion)));
    }

    // A family whose level is written as the ERP holds it, number or not.
    void FamiliaNivel(const QString& clave, const QString& nivel, const QString& activo,
                      const QString& descripcion) {
        ErpEjecuta(QStringLiteral("INSERT INTO M_FAMILIA VALUES (%1,%2,%3,NULL,NULL,%4,NULL)")
                       .arg(LiteralAccess(clave), LiteralAccess(nivel), LiteralAccess(activo),
                            LiteralAccess(descripcion)));
    }

    QStringList AvisosDelLog() const {
        return Log().filter(QRegularExpression(QStringLiteral("^AVISO: ")));
    }

    // The run as the dump makes it: the step, then the flush.
    void Ejecuta(bool fotos = false) {
        CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, fotos);
        EnviaLote(*volcado,
                  QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin"));
    }

    QMap<QString, Categoria> Arbol() {
        QMap<QString, Categoria> arbol;
        auto rs = gConexionTienda->OpenRecordset(QStringLiteral(
            "SELECT id_category,id_parent,nleft,nright,level_depth,vek_familia FROM ps_category"));
        for (; !rs->Eof(); rs->MoveNext()) {
            // Root and home carry no family code: "#1" and "#2".
            const QString clave = rs->Value(5).isNull()
                                      ? QStringLiteral("#%1").arg(rs->Value(0).toInt())
                                      : rs->Value(5).toString();
            arbol[clave] = {rs->Value(0).toInt(), rs->Value(1).toInt(), rs->Value(2).toInt(),
                            rs->Value(3).toInt(), rs->Value(4).toInt()};
        }
        return arbol;
    }

    // Every category lies strictly inside its parent's bounds, and the bounds
    // are 1..2n without a gap.
    void CompruebaConjuntoAnidado(const QMap<QString, Categoria>& arbol) {
        QMap<int, Categoria> porId;
        for (const auto& c : arbol) porId[c.id] = c;
        QList<int> numeros;
        for (const auto& c : arbol) {
            numeros << c.nleft << c.nright;
            EXPECT_LT(c.nleft, c.nright) << "category " << c.id;
            if (c.id == 1) continue;
            ASSERT_TRUE(porId.contains(c.padre)) << "category " << c.id;
            const Categoria& p = porId[c.padre];
            EXPECT_LT(p.nleft, c.nleft) << "category " << c.id;
            EXPECT_GT(p.nright, c.nright) << "category " << c.id;
            EXPECT_EQ(p.nivel + 1, c.nivel) << "category " << c.id;
        }
        std::sort(numeros.begin(), numeros.end());
        for (int i = 0; i < numeros.size(); ++i) EXPECT_EQ(numeros[i], i + 1);
    }
};

TEST_P(FaseFamilias, ArbolAnidadoBajoInicioConFamiliasOcultasSustituidasPorSusHijas) {
    Familia("01", 0, "S", "", "Herramientas");
    Familia("0101", 1, "S", "", "Martillos");
    Familia("0102", 1, "N", "", "Ocultos");
    Familia("010201", 2, "S", "", "Mazas");
    Familia("02", 0, "", ",1,", "Pinturas D'Or & co");  // published for company 1 only
    Familia("03", 0, "n", ",2,", "No publicada");
    Familia("04", 0, "s", "", "Jardín");                         // letters compare ignoring case
    const DialectoTemporal delVolcado(QStringLiteral("MYSQL"));  // as the run sets it
    Ejecuta();
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));

    const auto arbol = Arbol();
    struct Esperada {
        const char* clave;
        Categoria c;
    } esperadas[] = {
        {"#1", {1, 0, 1, 14, 0}},  {"#2", {2, 1, 2, 13, 1}},    {"01", {3, 2, 3, 8, 2}},
        {"0101", {4, 3, 4, 5, 3}}, {"010201", {5, 3, 6, 7, 3}}, {"02", {6, 2, 9, 10, 2}},
        {"04", {7, 2, 11, 12, 2}},
    };
    ASSERT_EQ(arbol.size(), 7) << qPrintable(QStringList(arbol.keys()).join(','));
    for (const auto& e : esperadas) {
        SCOPED_TRACE(e.clave);
        ASSERT_TRUE(arbol.contains(QString::fromLatin1(e.clave)));
        const Categoria& c = arbol[QString::fromLatin1(e.clave)];
        EXPECT_EQ(c.id, e.c.id);
        if (e.c.id > 1) {
            EXPECT_EQ(c.padre, e.c.padre);
        }
        EXPECT_EQ(c.nleft, e.c.nleft);
        EXPECT_EQ(c.nright, e.c.nright);
        EXPECT_EQ(c.nivel, e.c.nivel);
    }
    CompruebaConjuntoAnidado(arbol);

    EXPECT_EQ(
        FilasTienda(QStringLiteral("SELECT id_lang,name,link_rewrite,description,meta_title FROM "
                                   "ps_category_lang WHERE id_category=6 ORDER BY 1")),
        // The quote stays a quote, as in the products' texts.
        QStringList({"1|Pinturas D'Or & co|pinturas-d-or---co|Notas<br>de 02|Pinturas D'Or & co",
                     "2|Pinturas D'Or & co|pinturas-d-or---co|Notas<br>de 02|Pinturas D'Or & co"}));
    EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_category_group WHERE id_category>2"))
                  .toInt(),
              5 * 8);
    EXPECT_EQ(
        Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_category_lang WHERE id_category>2")).toInt(),
        5 * 2);
    EXPECT_EQ(
        FilasTienda(QStringLiteral(
            "SELECT id_category,position FROM ps_category_shop WHERE id_category>2 ORDER BY 1")),
        QStringList({"3|1", "4|101", "5|10201", "6|2", "7|4"}));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT active FROM ps_category WHERE id_category=5")),
              QStringList({"1"}));
    EXPECT_TRUE(Log().contains(QStringLiteral("Actualizando Familia 010201")));
    EXPECT_EQ(Log().first(), QStringLiteral("CARGANDO FAMILIAS"));
    // The tree is read and written in the ERP's dialect; the step after it
    // gets the run's back.
    EXPECT_EQ(gTipoBD, QStringLiteral("MYSQL"));
}

TEST_P(FaseFamilias, LosIdsSeConservanEnLaSegundaPasadaYLaNuevaTomaElSiguiente) {
    Familia("A", 0, "S", "", "Uno");
    Familia("B", 0, "S", "", "Dos");
    Familia("B1", 1, "S", "", "Dos uno");
    Ejecuta();
    const auto primera = Arbol();
    ASSERT_EQ(primera.value("B1").id, 5);

    // A family that was not there before, sorting before the others.
    Familia("0", 0, "S", "", "Nueva");
    lotes.clear();
    Ejecuta();
    const auto segunda = Arbol();
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    for (const char* clave : {"A", "B", "B1"}) {
        SCOPED_TRACE(clave);
        EXPECT_EQ(segunda.value(clave).id, primera.value(clave).id);
    }
    EXPECT_EQ(segunda.value("0").id, 6);
    EXPECT_EQ(segunda.value("0").nleft, 3);
    CompruebaConjuntoAnidado(segunda);
    // The map holds one row per family category now in the shop.
    auto mapa = gConexionLocal->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM wFAMPRESTA"));
    EXPECT_EQ(mapa->Value(0).toInt(), 4);
}

TEST_P(FaseFamilias, SinFamiliasPublicadasRaizUnoCuatroEInicioDosTres) {
    Familia("01", 0, "N", ",7,", "Oculta");
    Ejecuta();
    const auto arbol = Arbol();
    ASSERT_EQ(arbol.size(), 2);
    EXPECT_EQ(arbol["#1"].nleft, 1);
    EXPECT_EQ(arbol["#1"].nright, 4);
    EXPECT_EQ(arbol["#2"].nleft, 2);
    EXPECT_EQ(arbol["#2"].nright, 3);
}

TEST_P(FaseFamilias, LaHijaVaConElPadreDeCodigoMasLargo) {
    // "101" begins with both "1" and "10": it belongs to "10" only.
    Familia("1", 0, "S", "", "Uno");
    Familia("10", 0, "S", "", "Diez");
    Familia("101", 1, "S", "", "Ciento uno");
    Ejecuta();
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    const auto arbol = Arbol();
    EXPECT_EQ(
        Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_category WHERE vek_familia='101'")).toInt(),
        1);
    EXPECT_EQ(arbol["101"].padre, arbol["10"].id);
    CompruebaConjuntoAnidado(arbol);
}

TEST_P(FaseFamilias, PrimerLoteTrasLaFamilia18YFotosListadas) {
    for (int i = 1; i <= 19; ++i)
        Familia(QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')), 0, "S", "",
                QStringLiteral("Fam %1").arg(i),
                i == 1 ? dir.filePath(QStringLiteral("f01.jpg")) : QString());
    Ejecuta(true);
    ASSERT_EQ(lotes.size(), 2u);
    EXPECT_EQ(lotes[0].proceso,
              QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias (...20)"));
    EXPECT_EQ(lotes[0].sentencias.filter(QStringLiteral("INSERT INTO ps_category (")).size(), 18);
    EXPECT_EQ(Tienda(QStringLiteral("SELECT COUNT(*) FROM ps_category")).toInt(), 21);
    EXPECT_EQ(gNumFotosFamilias, 19);
    EXPECT_EQ(gFotosFamilias[1].Origen, dir.filePath(QStringLiteral("f01.jpg")));
    EXPECT_EQ(gFotosFamilias[1].Destino, QStringLiteral("3.jpg"));
    EXPECT_EQ(gFotosFamilias[2].Origen, QString());
    // Only the families without a picture have their categories' files
    // removed; the new picture replaces the old one when it is in place.
    const QStringList borra = Lineas(volcado->RutaImgBorra);
    EXPECT_EQ(borra.mid(0, 2), QStringList({"img/c/4.jpg;", "img/c/4-*.jpg;"}));
    EXPECT_EQ(borra.size(), 36);
}

// A family picture whose folder cannot be read (gone, an unmounted share)
// says nothing about the category's picture: it is kept (no removal, no
// upload) and an ERROR line names the folder and the family; the run has
// errors. A family whose folder is there is listed for upload, and one
// without a picture loses the category's.
TEST_P(FaseFamilias, UnaCarpetaDeFotosIlegibleConservaLaFotoDeLaCategoria) {
    const QString fuera = dir.filePath(QStringLiteral("desmontada/fam.jpg"));
    const QString dentro = dir.filePath(QStringLiteral("fam2.jpg"));
    Familia("01", 0, "S", "", "Uno", fuera);
    Familia("02", 0, "S", "", "Dos", dentro);
    Familia("03", 0, "S", "", "Tres");
    const ResultadoRemoto r =
        CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, true);
    EXPECT_EQ(r, ResultadoRemoto::ConErrores);
    const QStringList errores = Log().filter(QStringLiteral("ERROR: "));
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_EQ(errores[0], QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") +
                              dir.filePath(QStringLiteral("desmontada")) +
                              QStringLiteral(" DE LA FAMILIA 01. SE CONSERVAN SUS IMÁGENES"));
    EXPECT_EQ(Lineas(volcado->RutaImgBorra), (QStringList{"img/c/5.jpg;", "img/c/5-*.jpg;"}));
    ASSERT_EQ(gNumFotosFamilias, 2);
    EXPECT_EQ(gFotosFamilias[1].Origen, dentro);
    EXPECT_EQ(gFotosFamilias[2].Origen, QString());
}

// A family picture that does not read whole (being copied, damaged) would be
// placed half grey: the category keeps its picture (no removal, no upload),
// an ERROR line names the picture and the family, and the run has errors. A
// whole picture, and one the decoders read though it lacks its trailer, are
// listed as always.
TEST_P(FaseFamilias, UnaFotoDeFamiliaCortadaConservaLaFotoDeLaCategoria) {
    struct Foto {
        const char* nombre;
        QByteArray bytes;
    };
    const Foto fotos[] = {{"cortada.jpg", JpegEntero().chopped(6)},
                          {"entera.jpg", JpegEntero()},
                          {"sin_final.gif", GifMinimo().chopped(1)}};
    QStringList rutas;
    for (const Foto& f : fotos) {
        rutas << dir.filePath(QLatin1String(f.nombre));
        QFile fichero(rutas.last());
        ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
        fichero.write(f.bytes);
    }
    Familia("01", 0, "S", "", "Uno", rutas[0]);
    Familia("02", 0, "S", "", "Dos", rutas[1]);
    Familia("03", 0, "S", "", "Tres", rutas[2]);
    const ResultadoRemoto r =
        CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, true);
    EXPECT_EQ(r, ResultadoRemoto::ConErrores);
    const QStringList errores = Log().filter(QStringLiteral("ERROR"));
    ASSERT_EQ(errores.size(), 1) << errores.join('\n').toStdString();
    EXPECT_EQ(errores[0], QStringLiteral("ERROR: LA FOTO ") + rutas[0] +
                              QStringLiteral(" DE LA FAMILIA 01 ESTÁ INCOMPLETA O DAÑADA (NO SE "
                                             "PUEDE LEER ENTERA). SE CONSERVA LA IMAGEN DE SU "
                                             "CATEGORÍA"));
    // Nothing of a category whose family has a picture is removed before the
    // new picture is in place.
    EXPECT_EQ(Lineas(volcado->RutaImgBorra), QStringList());
    ASSERT_EQ(gNumFotosFamilias, 2);
    EXPECT_EQ(gFotosFamilias[1].Origen, rutas[1]);
    EXPECT_EQ(gFotosFamilias[2].Origen, rutas[2]);
}

// A family picture found cut when it is uploaded (a new version being
// copied over it since the family step judged it whole) keeps its category's
// picture: the category's old files go only once its new picture is in
// place, so the category is never left without one, and the ERROR line names
// the family. A family whose new picture arrives whole has it in place with
// every size and none of its old sizes; one without a picture loses its
// category's files, as before. Against the shop's own scripts.
TEST_P(FaseFamilias, UnaFotoDeFamiliaQueLlegaCortadaConservaLaFotoDeLaCategoria) {
    ApuntaParametrosATienda(*tienda);
    gSufijoFoto = QStringLiteral("_default");
    for (const char* s : {"dimensiona.php", "borraimg.php"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + QLatin1String(s),
                                QDir(tienda->carpeta()).filePath(QLatin1String(s))));
    const auto jpeg = [](const QColor& color) {
        QImage img(60, 40, QImage::Format_RGB32);
        img.fill(color);
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "JPG");
        return bytes;
    };
    const auto escribe = [](const QString& ruta, const QByteArray& bytes) {
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    };
    const QString cortada = dir.filePath(QStringLiteral("cortada.jpg"));
    const QString entera = dir.filePath(QStringLiteral("entera.jpg"));
    const QByteArray nueva = jpeg(Qt::darkBlue);
    ASSERT_TRUE(escribe(cortada, nueva));
    ASSERT_TRUE(escribe(entera, nueva));
    Familia("01", 0, "S", "", "Uno", cortada);
    Familia("02", 0, "S", "", "Dos", entera);
    Familia("03", 0, "S", "", "Tres");
    Ejecuta(true);
    ASSERT_EQ(Log().filter(QStringLiteral("ERROR")), QStringList());

    // Each category has a picture from an earlier run: the file, its sizes and
    // a size of a type the shop no longer makes.
    const QStringList tipos = FilasTienda(QStringLiteral(
        "SELECT name FROM ps_image_type WHERE categories = 1 AND name LIKE '%\\_default'"));
    ASSERT_FALSE(tipos.isEmpty());
    const auto arbol = Arbol();
    const QByteArray vieja = jpeg(Qt::darkRed);
    const auto ficheros = [&](const char* familia) {
        const QString base = tienda->carpeta() + QStringLiteral("/img/c/%1").arg(arbol[familia].id);
        QStringList f{base + QStringLiteral(".jpg"), base + QStringLiteral("-antiguo_default.jpg")};
        for (const QString& t : tipos) f << base + QLatin1Char('-') + t + QStringLiteral(".jpg");
        return f;
    };
    for (const char* familia : {"01", "02", "03"})
        for (const QString& f : ficheros(familia)) ASSERT_TRUE(escribe(f, vieja));
    // The new picture of 01 is being copied over when the upload reads it.
    ASSERT_TRUE(escribe(cortada, nueva.left(nueva.size() / 2)));

    // The replaced pictures, then the family pictures, as the dump runs them.
    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    web.AbrirFTP();
    ASSERT_TRUE(web.AnunciaEjecucion());
    UsaRemoto(web);
    ASSERT_TRUE(
        web.SubirFicheroWeb(volcado->RutaImgBorra, QStringLiteral("imgborra.txt"), gCarpetaTienda));
    ASSERT_TRUE(
        web.PidePagina(gSitioWeb + QStringLiteral("borraimg.php?sufijofoto=_default")).Correcta);
    EXPECT_EQ(SubeFotosFamilias(*volcado), ResultadoRemoto::ConErrores);
    web.CierraFTP();

    EXPECT_EQ(Log().filter(QStringLiteral("ERROR")),
              QStringList{QStringLiteral("ERROR: LA FOTO ") + cortada +
                          QStringLiteral(" DE LA FAMILIA 01 ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE "
                                         "LEER ENTERA). SE CONSERVA LA IMAGEN DE SU CATEGORÍA")});
    const auto contenido = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no existe>");
    };
    for (const QString& f : ficheros("01")) EXPECT_EQ(contenido(f), vieja) << f.toStdString();
    const QStringList dos = ficheros("02");
    EXPECT_EQ(contenido(dos[0]), nueva);
    EXPECT_FALSE(QFile::exists(dos[1])) << "an old size of a type no longer made";
    for (qsizetype i = 2; i < dos.size(); ++i) {
        EXPECT_NE(contenido(dos[i]), vieja) << dos[i].toStdString();
        EXPECT_FALSE(QImage(dos[i]).isNull()) << dos[i].toStdString();
    }
    for (const QString& f : ficheros("03")) EXPECT_FALSE(QFile::exists(f)) << f.toStdString();
}

TEST_P(FaseFamilias, SoloLosTiposQueReconstruyenTocanLasCategorias) {
    Familia("01", 0, "S", "", "Uno");
    struct Caso {
        const char* tipo;
        bool todosFam;
    } casos[] = {{"T", false}, {"A", true}, {"S", true}, {"V", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        CargaFamilias(*volcado, QStringLiteral("000001"), QString::fromLatin1(c.tipo), c.todosFam,
                      false);
        EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
        EXPECT_TRUE(Log().isEmpty());
    }
    CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("T"), true, false);
    EXPECT_TRUE(QFile::exists(volcado->RutaSentencias));
}

TEST_P(FaseFamilias, ElMapaSeRehaceDesdeLasCategoriasConCodigo) {
    gConexionTienda->Execute(
        QStringLiteral("INSERT INTO ps_category "
                       "(id_category,id_parent,level_depth,nleft,nright,active,date_add,date_upd,"
                       "vek_familia) VALUES "
                       "(40,2,2,0,0,1,NOW(),NOW(),'D''A'),(41,2,2,0,0,1,NOW(),NOW(),''),(42,2,2,0,"
                       "0,1,NOW(),NOW(),NULL)"));
    ErpEjecuta(QStringLiteral("CREATE TABLE wFAMPRESTA (FAMVEK NVARCHAR(20),FAMPRESTA INT)"));
    ErpEjecuta(QStringLiteral("INSERT INTO wFAMPRESTA VALUES ('VIEJA',77)"));
    GuardaReferenciaFamiliasActuales(*volcado);
    auto rs =
        gConexionLocal->OpenRecordset(QStringLiteral("SELECT FAMVEK,FAMPRESTA FROM wFAMPRESTA"));
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->Value(0).toString(), QStringLiteral("D'A"));
    EXPECT_EQ(rs->Value(1).toInt(), 40);
    EXPECT_EQ(Log(), QStringList({"Recopilando información de categorías"}));
}

TEST_P(FaseFamilias, UnCodigoDeEmpresaQueNoEsNumeroDejaElArbolComoEstaba) {
    Familia("01", 0, "S", "", "Herramientas");
    Familia("02", 0, "", ",1,", "Solo por su lista");
    Ejecuta();
    const auto antes = Arbol();
    ASSERT_EQ(antes.size(), 4);
    lotes.clear();
    QFile::remove(registro.RutaLog);

    EXPECT_EQ(CargaFamilias(*volcado, QStringLiteral("EMP001"), QStringLiteral("F"), false, true),
              ResultadoRemoto::NoEjecutado);
    EXPECT_FALSE(QFile::exists(volcado->RutaSentencias));
    EXPECT_TRUE(lotes.empty());
    EXPECT_EQ(Log(), QStringList({"CARGANDO FAMILIAS",
                                  "ERROR: EL CÓDIGO DE EMPRESA 'EMP001' NO ES UN NÚMERO. NO SE "
                                  "ACTUALIZAN LAS FAMILIAS"}));
    EXPECT_EQ(gNumFotosFamilias, 0);
    const auto despues = Arbol();
    EXPECT_EQ(despues.keys(), antes.keys());
    EXPECT_EQ(despues.value("02").id, antes.value("02").id);
    auto mapa = gConexionLocal->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM wFAMPRESTA"));
    EXPECT_EQ(mapa->Value(0).toInt(), 2);
}

// A family table that came out empty (a failed load of the company
// database) leaves the shop's categories as they are; a table that holds
// families, none of them published, still empties the tree as the ERP says.
TEST_P(FaseFamilias, UnaTablaDeFamiliasVaciaNoVaciaLasCategorias) {
    Familia("01", 0, "S", "", "Herramientas");
    Familia("02", 0, "S", "", "Jardín");
    Ejecuta();
    const auto antes = Arbol();
    ASSERT_EQ(antes.size(), 4);
    lotes.clear();
    QFile::remove(registro.RutaLog);

    EjecutaSQL(QStringLiteral("DELETE FROM ") + gTablaFamilias, gConexionLocal);
    EXPECT_EQ(CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, true),
              ResultadoRemoto::ConErrores);
    EXPECT_TRUE(lotes.empty());
    const QStringList errores = Log().filter(QStringLiteral("ERROR: "));
    ASSERT_EQ(errores.size(), 1);
    EXPECT_TRUE(errores[0].contains(QStringLiteral("NO SE BORRA NINGUNA")))
        << qPrintable(errores[0]);
    EXPECT_EQ(Arbol().keys(), antes.keys());

    Familia("03", 0, "N", ",7,", "Oculta");
    Ejecuta();
    EXPECT_EQ(Arbol().size(), 2) << "families the ERP hides are no failed load";
}

TEST_P(FaseFamilias, LaListaDeEmpresasAdmiteCodigosDeMasDeDieciseisBits) {
    Familia("01", 0, "", ",40000,", "De la empresa 40000");
    Familia("02", 0, "", ",1,", "De otra empresa");
    CargaFamilias(*volcado, QStringLiteral("040000"), QStringLiteral("F"), false, false);
    EnviaLote(*volcado, QStringLiteral("FIN"));
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    EXPECT_EQ(
        FilasTienda(QStringLiteral("SELECT vek_familia FROM ps_category WHERE id_category>2")),
        QStringList({"01"}));
}

TEST_P(FaseFamilias, CadaFamiliaQueQuedaFueraDelArbolDiceLaRazon) {
    FamiliaNivel("10", "0", "S", "HERRAMIENTAS");
    FamiliaNivel("1001", "1", "S", "MANUAL");
    // Not published: left out, its child hangs from 10.
    FamiliaNivel("1002", "1", "N", "ELECTRICA");
    FamiliaNivel("100201", "2", "S", "TALADROS");
    // A level that is not a number: it vanished silently with its child.
    FamiliaNivel("30", "X", "S", "JARDIN");
    FamiliaNivel("3001", "1", "S", "MANGUERAS");
    // A level written with a zero, and a family whose parent level is missing.
    FamiliaNivel("50", "00", "S", "CERO");
    FamiliaNivel("4001", "1", "S", "HUERFANA");
    EXPECT_EQ(CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, false),
              ResultadoRemoto::Ejecutado);
    EXPECT_EQ(
        AvisosDelLog(),
        (QStringList{"AVISO: Familia 1002 no se publica: su ACTIVOWEB «N» no está entre las letras "
                     "«S» y su EMPRESASWEB «» no nombra la empresa; sus subfamilias cuelgan de la "
                     "familia superior",
                     "AVISO: Familia 30: su nivel «X» no es un número; se deja fuera con sus "
                     "subfamilias",
                     "AVISO: Familia 3001: no cuelga de ninguna familia de nivel 0 cuyo código "
                     "empiece el suyo; se deja fuera con sus subfamilias",
                     "AVISO: Familia 4001: no cuelga de ninguna familia de nivel 0 cuyo código "
                     "empiece el suyo; se deja fuera con sus subfamilias",
                     "AVISO: Familia 50: su nivel «00» no está escrito como número sin ceros ni "
                     "blancos; se deja fuera con sus subfamilias"}));
    // Nothing the tree reached is warned about, and the tree is as before.
    EnviaLote(*volcado, QStringLiteral("FIN"));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT vek_familia FROM ps_category WHERE "
                                         "vek_familia IS NOT NULL ORDER BY vek_familia")),
              (QStringList{"10", "1001", "100201"}));
}

TEST_P(FaseFamilias, LosTextosDeFamiliaCambiadosSeAvisanPorIdioma) {
    FamiliaNivel("10", "0", "S", QStringLiteral("HERRAMIENTAS Ω ") + QString(130, 'H'));
    CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, false);
    const QStringList avisos = AvisosDelLog();
    for (const char* idioma : {"1", "2"})
        for (const char* campo : {"ps_category_lang.name: los caracteres U+03A9 no",
                                  "ps_category_lang.name: el texto tiene "
                                  "145 caracteres",
                                  "ps_category_lang.meta_title: los caracteres U+03A9 no",
                                  "ps_category_lang.link_rewrite: el texto tiene 144 caracteres"})
            EXPECT_TRUE(avisos
                            .filter(QStringLiteral("AVISO: Familia 10 (idioma %1), campo %2")
                                        .arg(QLatin1String(idioma), QString::fromUtf8(campo)))
                            .size() == 1)
                << idioma << " " << campo << "\n"
                << avisos.join('\n').toStdString();
}

// A family's name and notes reach the category without what runs in a
// visitor's browser (the name loses < and >), with a warning per field and
// language.
TEST_P(FaseFamilias, LosTextosHostilesDeUnaFamiliaLleganLimpiosYAvisados) {
    FamiliaNivel("10", "0", "S", QStringLiteral("<b>Herramientas</b> #1"));
    ErpEjecuta(
        QStringLiteral("UPDATE M_FAMILIA SET NOTAS='<p onclick=\"robar()\">Notas</p>"
                       "<script>robar()</script>' WHERE CLAVE='10'"));
    Ejecuta();
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT cl.id_lang,cl.name,cl.description FROM "
                                         "ps_category_lang cl JOIN ps_category c ON "
                                         "c.id_category=cl.id_category WHERE c.vek_familia='10' "
                                         "ORDER BY 1")),
              (QStringList{"1| b Herramientas /b  #1|<p>Notas</p>",
                           "2| b Herramientas /b  #1|<p>Notas</p>"}));
    const QStringList avisos = AvisosDelLog();
    for (const char* idioma : {"1", "2"})
        for (const char* campo : {"name", "description"})
            EXPECT_EQ(avisos
                          .filter(QStringLiteral("AVISO: Familia 10 (idioma %1), campo "
                                                 "ps_category_lang.%2: ")
                                      .arg(QLatin1String(idioma), QLatin1String(campo)))
                          .size(),
                      1)
                << idioma << " " << campo << "\n"
                << avisos.join('\n').toStdString();
}

// A category's address comes from the family's name as read, whatever the
// name loses, so that it stays the address search engines know.
TEST_P(FaseFamilias, LaDireccionAmigableSaleDelNombreLeido) {
    FamiliaNivel("10", "0", "S", QStringLiteral("Brocas #8 HSS"));
    FamiliaNivel("20", "0", "S", QStringLiteral("Tubos <20>\x07mm"));
    Ejecuta();
    ASSERT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT c.vek_familia,cl.name,cl.link_rewrite FROM "
                                         "ps_category_lang cl JOIN ps_category c ON "
                                         "c.id_category=cl.id_category WHERE cl.id_lang=1 AND "
                                         "c.vek_familia IS NOT NULL ORDER BY 1")),
              (QStringList{"10|Brocas #8 HSS|brocas-8-hss", "20|Tubos  20  mm|tubos-20mm"}));
}

// The mount point an unmounted share leaves is an empty folder: a family
// picture named there keeps its category's picture, as a folder that cannot
// be read does. A folder that holds other files but not the one named is
// read: its picture goes on to the upload, which finds it missing.
TEST_P(FaseFamilias, UnaCarpetaDeFotosVaciaConservaLaFotoDeLaCategoria) {
    const QString vacia = dir.filePath(QStringLiteral("montaje"));
    const QString otra = dir.filePath(QStringLiteral("con_otra"));
    ASSERT_TRUE(QDir().mkpath(vacia) && QDir().mkpath(otra));
    QFile f(otra + QStringLiteral("/otra.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(JpegMinimo()) > 0);
    f.close();
    Familia("01", 0, "S", "", "Uno", vacia + QStringLiteral("/fam.jpg"));
    Familia("02", 0, "S", "", "Dos", otra + QStringLiteral("/fam.jpg"));
    EXPECT_EQ(CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false, true),
              ResultadoRemoto::ConErrores);
    EXPECT_EQ(Log().filter(QStringLiteral("ERROR: ")),
              QStringList{QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") + vacia +
                          QStringLiteral(" DE LA FAMILIA 01. SE CONSERVAN SUS IMÁGENES")});
    EXPECT_TRUE(Lineas(volcado->RutaImgBorra).isEmpty());
    ASSERT_EQ(gNumFotosFamilias, 1);
    EXPECT_EQ(gFotosFamilias[1].Origen, otra + QStringLiteral("/fam.jpg"));
}

// A family is found again by its code in vek_familia: "Ł1" reached it, with
// an earlier version, as "?1", and a code of 21 characters cut, so every run
// made their categories again under new ids. Such a family is refused with an
// ERROR line (its subfamilies, whose codes begin with its own, too); the
// category an earlier version made of it keeps its id and rows and gets its
// place in the tree, and no run makes or removes a category because of it.
// A kept category whose family is no longer published goes as any family's.
TEST_P(FaseFamilias, UnaFamiliaCuyoCodigoNoCabeNoSeRehaceNiSeBorra) {
    Familia("01", 0, "S", "", "Herramientas");
    Familia(QStringLiteral("Ł1"), 0, "S", "", "Łódź");
    Familia(QStringLiteral("Ł101"), 1, "S", "", "Łódź norte");
    Familia("012345678901234567890", 0, "S", "", "Larga");
    Familia(QStringLiteral("Ź2"), 0, "N", "", "Ya no se publica");
    Familia("04", 0, "S", "", "Jardín");
    struct Caso {
        const char* porque;
        bool deAntes;  // the shop holds what an earlier version made of them
    };
    for (const Caso& c : {Caso{"a shop that never had them", false},
                          Caso{"a shop an earlier version filled", true}}) {
        SCOPED_TRACE(c.porque);
        for (const char* t :
             {"ps_category", "ps_category_group", "ps_category_lang", "ps_category_shop"})
            gConexionTienda->Execute(
                QStringLiteral("DELETE FROM %1 WHERE id_category>2").arg(QLatin1String(t)));
        if (c.deAntes)
            for (const auto& [id, padre, codigo] :
                 {std::tuple{9, 2, "?1"}, std::tuple{10, 9, "?101"}, std::tuple{11, 2, "?2"},
                  std::tuple{12, 2, "01234567890123456789"}}) {
                gConexionTienda->Execute(
                    QStringLiteral("INSERT INTO ps_category (id_category,id_parent,level_depth,"
                                   "nleft,nright,active,date_add,date_upd,position,vek_familia) "
                                   "VALUES (%1,%2,2,0,0,1,NOW(),NOW(),0,'%3')")
                        .arg(id)
                        .arg(padre)
                        .arg(QLatin1String(codigo)));
                gConexionTienda->Execute(
                    QStringLiteral("INSERT INTO ps_category_lang (id_category,id_shop,id_lang,"
                                   "name,link_rewrite) VALUES (%1,1,1,'Hecha antes','hecha')")
                        .arg(id));
                gConexionTienda->Execute(
                    QStringLiteral("INSERT INTO ps_category_group (id_category,id_group) "
                                   "VALUES (%1,1)")
                        .arg(id));
                gConexionTienda->Execute(
                    QStringLiteral("INSERT INTO ps_category_shop (id_category,id_shop,position) "
                                   "VALUES (%1,1,0)")
                        .arg(id));
            }
        // The day's log is Windows-1252: the code shows as the shop would get it.
        const QString conserva = QStringLiteral(". SE CONSERVA COMO ESTABA SU CATEGORÍA %1");
        const QStringList errores = {
            QStringLiteral("ERROR: LA FAMILIA 012345678901234567890 NO SE HA SINCRONIZADO: SU "
                           "CÓDIGO TIENE 21 CARACTERES Y LA TIENDA GUARDA 20 EN EL CÓDIGO DE "
                           "FAMILIA DE UNA CATEGORÍA (LLEGARÍA COMO «01234567890123456789»)") +
                (c.deAntes ? conserva.arg(12) : QString()),
            QStringLiteral("ERROR: LA FAMILIA ?1 NO SE HA SINCRONIZADO: SU CÓDIGO LLEVA LOS "
                           "CARACTERES U+0141, QUE LA TIENDA NO PUEDE GUARDAR EN EL CÓDIGO DE "
                           "FAMILIA DE UNA CATEGORÍA (LLEGARÍA COMO «?1»)") +
                (c.deAntes ? conserva.arg(9) : QString()),
            QStringLiteral("ERROR: LA FAMILIA ?101 NO SE HA SINCRONIZADO: SU CÓDIGO LLEVA LOS "
                           "CARACTERES U+0141, QUE LA TIENDA NO PUEDE GUARDAR EN EL CÓDIGO DE "
                           "FAMILIA DE UNA CATEGORÍA (LLEGARÍA COMO «?101»)") +
                (c.deAntes ? conserva.arg(10) : QString()),
        };
        QStringList antes;
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            QFile::remove(registro.RutaLog);
            lotes.clear();
            const DialectoTemporal delVolcado(QStringLiteral("MYSQL"));
            EXPECT_EQ(CargaFamilias(*volcado, QStringLiteral("000001"), QStringLiteral("F"), false,
                                    false),
                      ResultadoRemoto::ConErrores);
            EnviaLote(*volcado, QStringLiteral("FIN"));
            EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
            EXPECT_EQ(Log().filter(QStringLiteral("ERROR")), errores)
                << Log().join('\n').toStdString();
            const QStringList categorias = FilasTienda(QStringLiteral(
                "SELECT c.id_category,c.vek_familia,l.name FROM ps_category c JOIN "
                "ps_category_lang l ON l.id_category=c.id_category AND l.id_lang=1 WHERE "
                "c.id_category>2 ORDER BY c.id_category"));
            QStringList familias;
            for (const QString& f : categorias) familias << f.section('|', 1, 1);
            familias.sort();
            EXPECT_EQ(familias,
                      c.deAntes ? QStringList({"01", "01234567890123456789", "04", "?1", "?101"})
                                : QStringList({"01", "04"}));
            if (c.deAntes) {
                for (const char* kept : {"9|?1|Hecha antes", "10|?101|Hecha antes",
                                         "12|01234567890123456789|Hecha antes"})
                    EXPECT_TRUE(categorias.contains(QLatin1String(kept))) << kept;
            }
            if (vez == 2) {
                EXPECT_EQ(categorias, antes);
            }
            antes = categorias;
            CompruebaConjuntoAnidado(Arbol());
            if (c.deAntes) {
                const auto arbol = Arbol();
                EXPECT_EQ(arbol.value(QStringLiteral("?101")).padre, 9);
                EXPECT_EQ(arbol.value(QStringLiteral("?1")).padre, 2);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, FaseFamilias, ::testing::Values(0, 1), NivelTienda);

}  // namespace
