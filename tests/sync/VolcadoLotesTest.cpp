// The article loop against real databases: the ERP selection (a company
// database of the Access layer) and the shop look-ups on the MariaDB test
// server. Remote work is recorded: which batch leaves after which article, the
// dispatch of each article, the id counters and the combination id guard.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <tuple>

#include "RemotoGrabado.h"
#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "support/Servidores.h"
#include "sync/Fases.h"
#include "sync/SeleccionArticulos.h"

namespace {

// A company database holding only what the selection reads: the article
// table, the per-run work table and the configured values.
QString CreaEmpresaMinima(const QString& carpeta, const QStringList& filas) {
    const QString ruta = QDir(carpeta).filePath("BD000001.mdb");
    const QString nombre = QUuid::createUuid().toString();
    {
        QSqlDatabase bd = QSqlDatabase::addDatabase("QSQLITE", nombre);
        bd.setDatabaseName(ruta);
        if (!bd.open()) throw std::runtime_error("cannot create the company database");
        QSqlQuery q(bd);
        const QStringList ddl = {
            "CREATE TABLE M_ARTIC (CODARTICULO VARCHAR(20), DESCRIPCION VARCHAR(100), ACTIVOWEB "
            "VARCHAR(1), "
            "EMPRESASWEB VARCHAR(50), TIPOARTIC VARCHAR(2), FECHAMODIFICACION DATETIME, KILOS "
            "DOUBLE)",
            "CREATE TABLE WVEKLUMAR_ARTIC20240515103000 (CODART VARCHAR(20), PSNOTAS0 TEXT)",
            "CREATE TABLE PS_CONF_ART_VAL (CODARTICULO VARCHAR(20), CODCATEGORIA VARCHAR(3), VALOR "
            "VARCHAR(3), "
            "ID INTEGER, SECUENCIA SMALLINT)",
        };
        for (const QString& s : ddl + filas)
            if (!q.exec(s))
                throw std::runtime_error(
                    ("fixture: " + q.lastError().text() + " in " + s).toStdString());
    }
    QSqlDatabase::removeDatabase(nombre);
    return ruta;
}

QString Articulo(const QString& cod, const QString& fecha = "NULL") {
    return QString("INSERT INTO M_ARTIC VALUES ('%1', 'ARTICULO %1', 'S', NULL, NULL, %2, 1)")
        .arg(cod, fecha);
}

struct Registro {
    QStringList lineas;     // every remote step and log line, in order
    QStringList despachos;  // "<kind> <code>"
};

class VolcadoLotes : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        ASSERT_TRUE(dir.isValid());
        gIdiomas = {1};
        for (QStringList* l : {&gCampoDescripcion, &gCampoMetaTituloArt})
            *l = QStringList{"DESCRIPCION"};
        for (QStringList* l :
             {&gCampoDescCorta, &gCampoEtiquetas, &gCampoPalabrasClave, &gCampoMetaDescArt})
            *l = QStringList{"NULL"};
        gCampoFamAlternativas = "NULL";
        gCampoPeso = "KILOS";
        gCampoCantMinima = "1";
        gTablaArticulos = "M_ARTIC";
        gSufijoSesion = "20240515103000";
        gLetrasActivoWeb = "S";
        gPrefijoTablas = "ps_";
        gSitioWeb = "http://tienda/";
        gCarpetaTienda = "/tienda/";
        tienda = std::make_unique<TiendaPrueba>(1);
        gConexionTienda = std::make_shared<db::Connection>();
        gConexionTienda->Open(tienda->cadenaConexion());
    }
    void TearDown() override {
        if (gConexionLocal) gConexionLocal->Close();
        if (gConexionTienda) gConexionTienda->Close();
        gConexionLocal.reset();
        gConexionTienda.reset();
        tienda.reset();
    }
    void AbreEmpresa(const QStringList& filas) {
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                             CreaEmpresaMinima(dir.path(), filas));
    }
    // Runs the loop of a dump of kind `tipo`; each article step writes one
    // statement so every batch has a file to send.
    ResultadoRemoto Recorre(const QString& tipo, bool stock = true) {
        VentanaVolcado ventana;
        ventana.CodigoEmpresa = "000001";
        RegistroVolcado registro;
        RemotoGrabado r;
        r.Escucha(registro);
        r.ejecuta = [this, &r](const QString& f, const QString&) {
            r.pasos.last() += QString(" tras %1").arg(reg.despachos.size());
            EXPECT_TRUE(QFile::exists(f));
            return ResultadoRemoto::Ejecutado;
        };
        ServiciosFase servicios(registro, r);
        EstadoVolcado v(servicios, ventana);
        v.Carpeta = dir.path();
        v.NombraFicherosTrabajo(dir.path());
        v.Parametros = {tipo, "", "", false, false, false, stock};
        v.Reloj = [] { return QDateTime(QDate(2024, 5, 15), QTime(10, 30)); };
        auto paso = [this, &v](const char* tipo) {
            return [this, &v, tipo](ArticuloEnCurso& a) {
                reg.despachos << QString(tipo) + " " + a.CodArticulo;
                EscribeSQL(v.RutaSentencias, "T",
                           "UPDATE ps_product SET active=1 WHERE reference='x'||");
                if (QString(tipo) == "Nuevo") ++v.Contadores.UltimoIdProducto;
            };
        };
        v.Pasos.Nuevo = paso("Nuevo");
        v.Pasos.Actualiza = paso("Actualiza");
        v.Pasos.SoloStock = paso("SoloStock");
        const ResultadoRemoto res = RecorreArticulos(v);
        reg.lineas << r.pasos;
        contadores = v.Contadores;
        return res;
    }
    QStringList Lotes() const { return reg.lineas.filter("EjecutaPHP"); }

    QTemporaryDir dir;
    std::unique_ptr<TiendaPrueba> tienda;
    Registro reg;
    ContadoresId contadores;
};

QStringList Articulos(int n) {
    QStringList filas;
    for (int i = 1; i <= n; ++i) filas << Articulo(QString("A%1").arg(i, 4, 10, QChar('0')));
    return filas;
}

}  // namespace

TEST_F(VolcadoLotes, LotesTrasLaPosicionSiguienteMultiploDe25) {
    struct Caso {
        int articulos;
        QStringList lotes;
    };
    const QString t = "EjecutaPHP EJECUTANDO REMOTAMENTE Actualización de artículos ";
    const std::vector<Caso> casos = {
        {60, {t + "(...25) tras 24", t + "(...50) tras 49", t + "(...-3) tras 60"}},
        {25, {t + "(...25) tras 24", t + "(...-3) tras 25"}},
        {1, {t + "(...-3) tras 1"}},
        {0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.articulos);
        reg = {};
        AbreEmpresa(Articulos(c.articulos));
        Recorre("T");
        EXPECT_EQ(Lotes(), c.lotes);
        EXPECT_EQ(reg.despachos.size(), c.articulos);
        EXPECT_FALSE(QFile::exists(dir.filePath("sentencias.sql")));
        EXPECT_TRUE(reg.lineas.contains("log Actualizando y modificando articulos"));
        gConexionLocal->Close();
        QFile::remove(dir.filePath("BD000001.mdb"));
    }
}

TEST_F(VolcadoLotes, CadaLoteReconectaYPideLasCarpetas) {
    AbreEmpresa(Articulos(3));
    QFile f(dir.filePath("creapath.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1/2/3;\r\n");
    f.close();
    Recorre("T");
    const int i = reg.lineas.indexOf("AbrirFTP");
    ASSERT_GE(i, 0);
    EXPECT_EQ(
        reg.lineas.mid(i),
        QStringList({"AbrirFTP",
                     "EjecutaPHP EJECUTANDO REMOTAMENTE Actualización de artículos (...-3) tras 3",
                     "Borrar creapath.txt", "Subir creapath.txt -> /tienda/",
                     "Pagina http://tienda/creapath.php"}));
    EXPECT_FALSE(QFile::exists(dir.filePath("creapath.txt")));
}

TEST_F(VolcadoLotes, DespachoSegunLaTiendaYLasFechas) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, "DELETE FROM ps_product");
    EjecutaMySQL(bd, "DELETE FROM ps_image");
    EjecutaMySQL(bd, "DELETE FROM ps_specific_price");
    // date_upd of each product; the clock says 2024-05-15 10:30.
    const std::vector<std::tuple<int, QString, QString>> productos = {
        {7, "B1", "2024-05-12 09:00:00"},   // article without modification date: updated
        {8, "B2", "2024-05-15 09:00:00"},   // modified yesterday, shop updated today: passed over
        {9, "B3", "2024-05-15 09:00:00"},   // modified today (midnight): updated
        {10, "B4", "2024-05-13 08:00:00"},  // modified exactly then: not earlier, passed over
    };
    for (const auto& [id, ref, upd] : productos)
        EjecutaMySQL(bd,
                     QString("INSERT INTO ps_product (id_product, reference, date_upd, date_add) "
                             "VALUES (%1, '%2', '%3', '2024-01-01 00:00:00')")
                         .arg(id)
                         .arg(ref, upd));
    EjecutaMySQL(
        bd, "INSERT INTO ps_image (id_image, id_product, position) VALUES (31, 7, 1), (32, 7, 2)");
    AbreEmpresa({Articulo("B0"), Articulo("B1"), Articulo("B2", "'2024-05-14 00:00:00'"),
                 Articulo("B3", "'2024-05-15 00:00:00'"), Articulo("B4", "'2024-05-13 08:00:00'"),
                 Articulo("B5"),
                 "INSERT INTO M_ARTIC VALUES ('B6', 'OBSOLETO', 'S', NULL, 'OB', NULL, 1)",
                 "INSERT INTO M_ARTIC VALUES ('B7', 'OTRA EMPRESA', 'N', ',3,7,', NULL, NULL, 1)",
                 "INSERT INTO M_ARTIC VALUES ('B8', 'LISTA', 'N', ',3,1,', NULL, NULL, 1)"});
    struct Caso {
        QString tipo;
        bool stock;
        QStringList despachos;
    };
    const std::vector<Caso> casos = {
        {"T", true, {"Nuevo B0", "Actualiza B1", "Actualiza B3", "Nuevo B5", "Nuevo B8"}},
        {"S",
         true,
         {"Nuevo B0", "SoloStock B1", "SoloStock B2", "SoloStock B3", "SoloStock B4", "Nuevo B5",
          "Nuevo B8"}},
        {"F", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        reg = {};
        Recorre(c.tipo, c.stock);
        EXPECT_EQ(reg.despachos, c.despachos);
    }
    EXPECT_EQ(contadores.UltimoIdImagen, 32);
    EXPECT_EQ(contadores.UltimoIdPrecio, 0);
}

TEST_F(VolcadoLotes, ContadoresDeUnaTiendaVaciaEmpiezanEnCero) {
    const QString bd = tienda->baseDatos();
    for (const char* t : {"ps_product", "ps_image", "ps_specific_price"})
        EjecutaMySQL(bd, QString("DELETE FROM ") + t);
    AbreEmpresa({Articulo("C1"), Articulo("C2")});
    Recorre("T");
    EXPECT_EQ(reg.despachos, QStringList({"Nuevo C1", "Nuevo C2"}));
    EXPECT_EQ(contadores.UltimoIdProducto, 2) << "the steps raised the counter from 0";
    EXPECT_EQ(contadores.UltimoIdImagen, 0);
    EXPECT_EQ(contadores.UltimoIdPrecio, 0);
}

TEST_F(VolcadoLotes, IdDeCombinacionFueraDeRangoEsUnErrorDelArticulo) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, "DELETE FROM ps_product");
    EjecutaMySQL(bd,
                 "INSERT INTO ps_product (id_product, reference, date_upd, date_add) "
                 "VALUES (42950, 'D1', '2024-01-01', '2024-01-01'), (42951, 'D2', '2024-01-01', "
                 "'2024-01-01')");
    AbreEmpresa({Articulo("D1"), Articulo("D2"), Articulo("D3"),
                 "INSERT INTO PS_CONF_ART_VAL VALUES ('D1', 'COL', 'ROJ', 1, 0)",
                 "INSERT INTO PS_CONF_ART_VAL VALUES ('D3', 'COL', 'ROJ', 2, 0)"});
    EXPECT_EQ(Recorre("T"), ResultadoRemoto::ConErrores);
    // D1 has combinations and id 42950: left out. D2 has none. D3 would be new
    // as 42952 with a combination: left out too, and the counter not raised.
    EXPECT_EQ(reg.despachos, QStringList({"Actualiza D2"}));
    const QStringList errores = reg.lineas.filter("log ERROR: EL ARTÍCULO ");
    ASSERT_EQ(errores.size(), 2);
    EXPECT_TRUE(errores[0].contains("D1") && errores[0].contains("42950"));
    EXPECT_TRUE(errores[1].contains("D3") && errores[1].contains("42952"));
    EXPECT_EQ(contadores.UltimoIdProducto, 42951);
}

// The shop keeps references in Windows-1252 and 32 characters: a code with
// a character it lacks would reach it with "?" in its place, a longer one
// cut, and every later run would make the product again. Such an article is
// left out with an error line that names its code; the others go on.
TEST_F(VolcadoLotes, UnCodigoQueLaTiendaNoPuedeGuardarSeDejaFuera) {
    struct Caso {
        const char* codigo;
        const char* porque;
        const char* error;  // what the line says of the code ("" = the article goes)
    };
    const std::vector<Caso> casos = {
        {"E1", "plain code", ""},
        {"010101ŁÓDŹ", "two letters Windows-1252 lacks",
         "ERROR: EL ARTÍCULO 010101ŁÓDŹ NO SE HA SINCRONIZADO: SU CÓDIGO LLEVA LOS CARACTERES "
         "U+0141 U+0179, QUE LA TIENDA NO PUEDE GUARDAR EN UNA REFERENCIA (LLEGARÍA COMO "
         "«010101?ÓD?»)"},
        {"CAFÉ€Ñ", "accents and the euro sign are Windows-1252", ""},
        {"F😀", "a character beyond 16 bits is one character",
         "ERROR: EL ARTÍCULO F😀 NO SE HA SINCRONIZADO: SU CÓDIGO LLEVA LOS CARACTERES U+1F600, "
         "QUE LA TIENDA NO PUEDE GUARDAR EN UNA REFERENCIA (LLEGARÍA COMO «F?»)"},
        {"G?", "a question mark of its own", ""},
        // The shop's reference is 32 characters wide: a longer code would
        // arrive cut and never be found again by itself.
        {"H2345678901234567890123456789012", "32 characters fill the reference", ""},
        {"I2345678901234567890123456789012  ", "blanks at the end do not count", ""},
        {"J23456789012345678901234567890123", "33 characters",
         "ERROR: EL ARTÍCULO J23456789012345678901234567890123 NO SE HA SINCRONIZADO: SU CÓDIGO "
         "TIENE 33 CARACTERES Y LA TIENDA GUARDA 32 EN UNA REFERENCIA (LLEGARÍA COMO "
         "«J2345678901234567890123456789012»)"},
        {"Ł234567890123456789012345678901234", "both at once",
         "ERROR: EL ARTÍCULO Ł234567890123456789012345678901234 NO SE HA SINCRONIZADO: SU CÓDIGO "
         "LLEVA LOS CARACTERES U+0141, QUE LA TIENDA NO PUEDE GUARDAR EN UNA REFERENCIA, Y TIENE "
         "34 CARACTERES DE LOS QUE GUARDA 32 (LLEGARÍA COMO «?2345678901234567890123456789012»)"},
    };
    QStringList filas, despachos, errores;
    for (const Caso& c : casos) {
        const QString codigo = QString::fromUtf8(c.codigo);
        filas << Articulo(codigo);
        if (*c.error)
            errores << QStringLiteral("log ") + QString::fromUtf8(c.error);
        else
            despachos << QStringLiteral("Nuevo ") + codigo;
    }
    EjecutaMySQL(tienda->baseDatos(), "DELETE FROM ps_product");
    AbreEmpresa(filas);
    EXPECT_EQ(Recorre("T"), ResultadoRemoto::ConErrores);
    despachos.sort();
    QStringList hechos = reg.despachos;
    hechos.sort();
    EXPECT_EQ(hechos, despachos);
    EXPECT_EQ(reg.lineas.filter("log ERROR"), errores);
}

// The look-ups of a batch come in one statement; each article still gets the
// rows its own statement gives, with the shop's own comparison of references
// (case and trailing blanks aside) and quotes in a code kept as data.
TEST_F(VolcadoLotes, LasBusquedasDeUnLoteDanACadaArticuloSusFilas) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, "DELETE FROM ps_product");
    EjecutaMySQL(bd, "DELETE FROM ps_image");
    EjecutaMySQL(bd,
                 "INSERT INTO ps_product (id_product, reference, date_add, date_upd) VALUES "
                 "(1, 'A1', NOW(), NOW()), (2, 'B''2', NOW(), NOW()), (3, 'a1 ', NOW(), NOW()), "
                 "(4, 'D4', NOW(), NOW())");
    EjecutaMySQL(bd,
                 "INSERT INTO ps_image (id_image, id_product, position) VALUES (10, 1, 1), "
                 "(11, 1, 2), (12, 4, 1)");
    // A1 and a1 are one code to the shop: a row of both belongs to both.
    const QStringList codigos = {"A1", "C3", "B'2", "d4", "A1", "a1"};
    auto lote = AbreRecordsetLectura(SentenciaBuscaProductos(codigos), gConexionTienda);
    auto filas = [](db::Recordset& rs) {
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.Value("id_product").toString() + '/' +
                     (rs.Value("id_image").isNull() ? QString() : rs.Value("id_image").toString()) +
                     '/' + rs.Value("reference").toString();
        r.sort();
        return r;
    };
    for (int i = 0; i < codigos.size(); ++i) {
        SCOPED_TRACE(codigos.at(i).toStdString());
        auto propia = AbreRecordsetLectura(SentenciaBuscaProducto(codigos.at(i)), gConexionTienda);
        auto delLote = lote->Clone();
        delLote->setFilter(FiltroArticuloDelLote(i));
        EXPECT_EQ(filas(*delLote), filas(*propia));
    }
    lote->setFilter(FiltroArticuloDelLote(0));
    EXPECT_EQ(filas(*lote), QStringList({"1/10/A1", "1/11/A1", "3//a1 "}));
}

// Batches of look-ups follow the batches of statements: an article after a
// batch boundary is still found, and one before it too.
TEST_F(VolcadoLotes, ElDespachoCruzaLosLotesSinPerderProductos) {
    const QString bd = tienda->baseDatos();
    EjecutaMySQL(bd, "DELETE FROM ps_product");
    for (const char* ref : {"A0001", "A0024", "A0025", "A0049", "A0050", "A0060"})
        EjecutaMySQL(bd, QString("INSERT INTO ps_product (reference, date_add, date_upd) VALUES "
                                 "('%1', NOW(), NOW())")
                             .arg(QLatin1String(ref)));
    AbreEmpresa(Articulos(60));
    Recorre("T");
    EXPECT_EQ(reg.despachos.size(), 60);
    EXPECT_EQ(reg.despachos.filter("Actualiza"),
              QStringList({"Actualiza A0001", "Actualiza A0024", "Actualiza A0025",
                           "Actualiza A0049", "Actualiza A0050", "Actualiza A0060"}));
}
