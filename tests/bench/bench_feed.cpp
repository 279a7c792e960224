// The marketplace feed of 10,000 published articles as a scheduler runs it:
// the real program started with "/SOLOSTOCKS:000001" and no display, from
// start-up to the exit status (the window's progress bar, the article
// selection, one picture query on the shop, the document written in
// Windows-1252, its UTF-8 re-encoding and the FTP upload). 500 of the
// articles have two configured categories of two values, so combinations are
// on. Needs the test servers; prints the best time against the target of 5 s.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "core/BaseDatos.h"
#include "platform/text/Texto.h"
#include "support/EmpresaPrueba.h"
#include "support/Servidores.h"

namespace {

// 500 of the 10,000 articles are configured: CreaEmpresa uses Codigo(i * 20), so every twentieth
// article from A000020 to A010000.
constexpr int kArticulos = 10000;
constexpr int kConfigurados = 500;
const QString kEmpresa = QStringLiteral("000001");
double gMejor = 0;

// Zero-pads to six digits: 7 gives "A000007". This is the same form the shop's references get from
// LPAD in CreaTienda, so articles and products match.
QString Codigo(int i) { return QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')); }
// Quotes text as an SQL literal and doubles any single quote inside it: it's becomes 'it''s'.
QString Literal(const QString& t) { return '\'' + QString(t).replace('\'', "''") + '\''; }

void CreaEmpresa(const QString& fichero, const TiendaPrueba& tienda) {
    const ServidoresPrueba& s = ServidoresPrueba::entorno();
    // The company row takes the test servers' credentials and the shop's database, FTP folder and
    // web address. The FTP server is always given as 127.0.0.1.
    const QStringList parametros = {Literal(kEmpresa),
                                    Literal(s.mysqlUsuario),
                                    Literal(s.mysqlClave),
                                    Literal(QString::number(s.mysqlPuerto)),
                                    Literal(tienda.baseDatos()),
                                    Literal(s.mysqlHost),
                                    Literal(s.ftpUsuario),
                                    Literal(s.ftpClave),
                                    Literal(QString::number(s.ftpPuerto)),
                                    Literal("127.0.0.1"),
                                    Literal(tienda.carpetaFtp()),
                                    Literal(tienda.direccionWeb())};
    EjecutaEnEmpresa(fichero,
                     "INSERT INTO M_EMPRESA (CODEMPRESA, User_Bd, Pass_Bd, Puerto_Bd, Nombre_Bd, "
                     "Server_Bd, User_Ftp, Pass_Ftp, Puerto_Ftp, Server_Ftp, Carpeta_tienda, WWW, "
                     "PS_PREFIJO, PS_TABLAARTIC, CADACTIVOWEB, PS_VERSION, PS_IDIOMA) VALUES (" +
                         parametros.join(',') + ",'ps_','M_ARTIC','S',1,1)");
    EjecutaEnEmpresa(fichero,
                     "INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA) VALUES ('" + kEmpresa + "', 1)");

    auto c = std::make_shared<db::Connection>();
    c->Open(CadenaConexionEmpresa(fichero));
    // The 10,000 article inserts and the configuration rows run inside one transaction, so they
    // commit once.
    c->Execute(QStringLiteral("BEGIN"));
    // Each article's text includes an ampersand, quotes and an HTML link. Price is i × 0.25 (i = 3
    // gives 0.75), and the sector cycles through ten values by i % 10.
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
    // Each configured article gets four rows, (COL,R), (COL,G), (TAM,R) and (TAM,G), with ID and
    // SECUENCIA running 1 to 4 and an increment of 1.5 each. For example, i = 1 writes these four
    // rows for A000020.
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
    // seq_1_to_N is a MariaDB sequence table. Products 1 to 10,000 get references in Codigo's
    // form.
    EjecutaMySQL(base, QStringLiteral("INSERT INTO ps_product (id_product, reference) SELECT seq, "
                                      "CONCAT('A', LPAD(seq, 6, '0')) FROM seq_1_to_%1")
                           .arg(kArticulos));
    // Two images per product. seq 1 and 2 both map to product 1, at positions 1 and 2; odd seq
    // values are the cover (1) and even values get NULL.
    EjecutaMySQL(base,
                 QStringLiteral("INSERT INTO ps_image (id_image, id_product, position, cover) "
                                "SELECT seq, (seq + 1) DIV 2, 2 - seq % 2, IF(seq % 2 = 1, "
                                "1, NULL) FROM seq_1_to_%1")
                     .arg(2 * kArticulos));
}

bool CreaTrabajo(const QString& trabajo) {
    // The program expects the PHPSHOP and HISTORICOWEB folders in its working directory. The
    // function returns false if either folder or the settings file cannot be created.
    if (!QDir(trabajo).mkpath(QStringLiteral("PHPSHOP")) ||
        !QDir(trabajo).mkpath(QStringLiteral("HISTORICOWEB")))
        return false;
    QFile f(QDir(trabajo).filePath(QStringLiteral("PHPSHOP/") + kEmpresa +
                                   QStringLiteral("solostocks_config.txt")));
    // The settings file is named after the company code plus solostocks_config.txt, written in
    // Windows-1252 with CRLF line ends. A write of zero bytes also counts as a failure.
    return f.open(QIODevice::WriteOnly) &&
           f.write(texto::ACp1252(QStringLiteral("COMPANY:  Empresa & Co\r\n"
                                                 "SUFNOTAS: Envío en 48 h\r\n"
                                                 "SECTOR:   SECTOR\r\n"
                                                 "PRECIO:   PVP1\r\n"
                                                 "KEYWORDS: PALABRASCLAVE\r\n"
                                                 "COMB:     S\r\n"))) > 0;
}

// One unattended run: its time and exit status.
std::pair<double, int> Corre(const QString& trabajo, const QString& datos) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // With the display variables removed and the offscreen platform set, the program runs without
    // showing a window. PATH_CONNECT points it at the data folder.
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY"}) e.remove(QString::fromLatin1(v));
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("PATH_CONNECT", datos);
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(trabajo);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    // The program is found relative to the benchmark's own folder. The measured time covers the
    // whole process, start-up included.
    p.start(QCoreApplication::applicationDirPath() + "/../veklumar",
            {QStringLiteral("/SOLOSTOCKS:") + kEmpresa});
    p.waitForFinished(-1);
    // waitForFinished(-1) waits with no time limit. A crash reports status -1 rather than an exit
    // code.
    return {t.elapsed() / 1000.0, p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1};
}

void BM_Feed10000(benchmark::State& state, QString trabajo, QString datos) {
    for (auto _ : state) {
        const auto [segundos, estado] = Corre(trabajo, datos);
        // A non-zero status ends the benchmark with an error, and no time is recorded for that
        // iteration.
        if (estado != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("exit status %1").arg(estado)));
            break;
        }
        // gMejor keeps the fastest successful run, and the iteration time reported is the
        // process's wall time, since the benchmark uses manual time.
        if (gMejor == 0 || segundos < gMejor) gMejor = segundos;
        state.SetIterationTime(segundos);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Without the test servers, the benchmark prints why and exits with 0.
    if (!ServidoresPrueba::entorno().disponibles()) {
        std::printf("Skipped: %s\n", qPrintable(ServidoresPrueba::entorno().motivo()));
        return 0;
    }
    // The temporary folders are removed when main returns, after the summary is printed.
    QTemporaryDir trabajo, datos;
    TiendaPrueba tienda(1);
    CreaTienda(tienda.baseDatos());
    CreaListaEmpresas(datos.path(), {{kEmpresa, QStringLiteral("BENCH")}});
    CreaEmpresa(CreaBaseEmpresa(datos.path(), kEmpresa), tienda);
    if (!CreaTrabajo(trabajo.path())) {
        std::printf("Cannot prepare the working folder %s\n", qPrintable(trabajo.path()));
        return 1;
    }
    // The working and data paths are bound to the benchmark as extra arguments, and there are
    // exactly three manual-time iterations.
    benchmark::RegisterBenchmark("Feed/10000articulos/programa", BM_Feed10000, trabajo.path(),
                                 datos.path())
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    // If no run succeeded, gMejor stays 0 and the summary is marked as over the target.
    std::printf(
        "Feed of %d articles (%d with 4 combinations), whole unattended run: best %.2f s "
        "(target < 5 s)%s\n",
        kArticulos, kConfigurados, gMejor, gMejor > 0 && gMejor < 5 ? "" : "  ** OVER TARGET **");
    benchmark::Shutdown();
    return 0;
}
