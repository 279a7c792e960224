// The marketplace feed of 10,000 published articles: GeneraXML (article
// selection, one picture query on the shop per product, the document written
// in Windows-1252) and the UTF-8 re-encoding, as the Generate command runs
// them, without the upload. 500 of the articles have two configured
// categories of two values, so combinations are on. Needs the test servers
// (the pictures come from the shop); prints the best time against the target
// of 10 s.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "support/EmpresaPrueba.h"
#include "support/Servidores.h"
#include "sync/GeneraXML.h"
#include "sync/PublicaFeed.h"

namespace {

constexpr int kArticulos = 10000;
constexpr int kConfigurados = 500;
double gMejor = 0;

QString Codigo(int i) { return QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')); }

void CreaEmpresa(const QString& fichero) {
    auto c = std::make_shared<db::Connection>();
    c->Open(CadenaConexionEmpresa(fichero));
    c->Execute(QStringLiteral("BEGIN"));
    for (int i = 1; i <= kArticulos; ++i)
        c->Execute(
            QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, NOTAS, ACTIVOWEB, "
                           "PVP1, SECTOR, PALABRASCLAVE) VALUES ('%1', 'Artículo %2 & cía', "
                           "'Notas del artículo %2 <a href=\"http://x.example/%2\">ficha</a> "
                           "con más texto', 'S', %3, 'Sector %4', 'uno, dos ,tres')")
                .arg(Codigo(i))
                .arg(i)
                .arg(i * 0.25)
                .arg(i % 10));
    for (const char* s :
         {"INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION) VALUES ('COL', "
          "'Color')",
          "INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION) VALUES ('TAM', "
          "'Tamaño')",
          "INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES "
          "('COL', 'R', 'Rojo')",
          "INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES "
          "('TAM', 'G', 'Grande')"})
        c->Execute(QString::fromUtf8(s));
    for (int i = 1; i <= kConfigurados; ++i) {
        int id = 0;
        for (const char* cat : {"COL", "TAM"})
            for (const char* val : {"R", "G"})
                c->Execute(
                    QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, "
                                   "VALOR, ID, SECUENCIA, INC_PVP) VALUES ('%1', '%2', "
                                   "'%3', %4, %4, 1.5)")
                        .arg(Codigo(i * 20), QString::fromLatin1(cat), QString::fromLatin1(val))
                        .arg(++id));
    }
    c->Execute(QStringLiteral("COMMIT"));
    c->Close();
}

void CreaTienda(const QString& base) {
    EjecutaMySQL(base, QStringLiteral("INSERT INTO ps_product (id_product, reference) SELECT seq, "
                                      "CONCAT('A', LPAD(seq, 6, '0')) FROM seq_1_to_%1")
                           .arg(kArticulos));
    EjecutaMySQL(base,
                 QStringLiteral("INSERT INTO ps_image (id_image, id_product, position, cover) "
                                "SELECT seq, (seq + 1) DIV 2, 2 - seq % 2, IF(seq % 2 = 1, "
                                "1, NULL) FROM seq_1_to_%1")
                     .arg(2 * kArticulos));
}

void BM_Feed10000(benchmark::State& state, QString ruta) {
    ConfigFeed config;
    config.NombreEmpresa = QStringLiteral("Empresa & Co");
    config.SufijoNotas = QStringLiteral("Envío en 48 h");
    config.CampoSector = QStringLiteral("SECTOR");
    config.CampoPrecio = QStringLiteral("PVP1");
    config.CampoKeywords = QStringLiteral("PALABRASCLAVE");
    config.UsaCombinaciones = true;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        const ResultadoGeneracion r = GeneraXML(ruta, config);
        QString error;
        if (!r.Correcto || !RecodificaFeed(ruta, error)) {
            state.SkipWithError((r.Error + error).toUtf8().constData());
            break;
        }
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (gMejor == 0 || s < gMejor) gMejor = s;
        state.counters["productos"] = r.Productos;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!ServidoresPrueba::entorno().disponibles()) {
        std::printf("Skipped: %s\n", qPrintable(ServidoresPrueba::entorno().motivo()));
        return 0;
    }
    QTemporaryDir dir;
    TiendaPrueba tienda(1);
    CreaTienda(tienda.baseDatos());
    const QString erp = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
    CreaEmpresa(erp);
    gConexionLocal = std::make_shared<db::Connection>();
    gConexionLocal->Open(CadenaConexionEmpresa(erp));
    gConexionTienda = std::make_shared<db::Connection>();
    gConexionTienda->Open(tienda.cadenaConexion());
    gPrefijoTablas = QStringLiteral("ps_");
    gTablaArticulos = QStringLiteral("M_ARTIC");
    gLetrasActivoWeb = QStringLiteral("S");
    gSitioWeb = QStringLiteral("http://tienda.example/");
    gIdiomas = {1};
    gCampoNotas = {QStringLiteral("NOTAS")};
    gSufijoSesion = QStringLiteral("26121400000000");
    gTipoBD = QStringLiteral("ACCESS");
    EjecutaSQL(
        QStringLiteral("CREATE TABLE ") + TablaArtic() + QStringLiteral(" (CODART nvarchar(20))"),
        gConexionLocal);

    benchmark::RegisterBenchmark("Feed/10000articulos", BM_Feed10000,
                                 dir.filePath(QStringLiteral("solostocks.xml")))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("Feed of %d articles (%d with 4 combinations): best %.2f s (target < 10 s)%s\n",
                kArticulos, kConfigurados, gMejor, gMejor < 10 ? "" : "  ** OVER TARGET **");
    gConexionLocal->Close();
    gConexionTienda->Close();
    gConexionLocal.reset();
    gConexionTienda.reset();
    benchmark::Shutdown();
    return 0;
}
