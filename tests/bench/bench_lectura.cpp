// Reading 100,000 article rows: through the program's read-only recordset
// helper (AbreRecordsetLectura) against a plain QSqlQuery loop over the same
// rows, on the ERP (SQLite behind the Access layer) and, when the test
// servers' variables are set, on the shop (MariaDB). After the runs each
// helper's time is printed as a ratio of the plain loop's; the target is at
// most 2x.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "Medida.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/access/Access.h"
#include "platform/db/Database.h"
#include "support/Servidores.h"

namespace {

// The ERP half inserts this many rows one by one. The shop half reads seq_0_to_99999, which gives
// 0 through 99999, so both halves hold the same 100,000 rows.
constexpr int kFilas = 100000;

// Touches every value of every row the way the dump reads a recordset.
double LeeRecordset(db::RecordsetPtr rs) {
    // Counts the non-null values so the reads leave a result. In the ERP data only NOTAS is ever
    // NULL (four rows in five), so each five rows add 7+7+7+7+8 = 36, and so on over the table.
    double suma = 0;
    // The column count is read once, before the row loop, rather than once per row.
    const int n = rs->FieldCount();
    for (; !rs->Eof(); rs->MoveNext())
        for (int i = 0; i < n; ++i) {
            const QVariant v = rs->Value(i);
            suma += v.isNull() ? 0 : 1;
        }
    return suma;
}

// This is the baseline: the same reading loop as LeeRecordset, but on a bare QSqlQuery with no
// program layer in between.
double LeeConsulta(const QSqlDatabase& bd, const QString& sql) {
    QSqlQuery q(bd);
    // In forward-only mode Qt need not keep rows for moving backwards. That keeps the baseline
    // lean.
    q.setForwardOnly(true);
    // If exec fails, next() returns false at once and the sum stays 0.
    q.exec(sql);
    double suma = 0;
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i) {
            const QVariant v = q.value(i);
            suma += v.isNull() ? 0 : 1;
        }
    return suma;
}

// SELECT * makes both readers fetch all eight columns of the same table.
const QString kConsulta = QStringLiteral("SELECT * FROM ARTICULOS");

// --- ERP ---

struct ERP {
    QTemporaryDir dir;
    QString fichero;
    db::ConnectionPtr conexion = std::make_shared<db::Connection>();
    QString nombreQt = QStringLiteral("bench_plano_erp");

    ERP() {
        fichero = dir.filePath(QStringLiteral("BD000001.mdb"));
        jet::CreaBaseDatos(fichero);
        conexion->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + fichero);
        conexion->Execute(QStringLiteral(
            "CREATE TABLE ARTICULOS (CODARTICULO TEXT(20) PRIMARY KEY, DESCRIPCION TEXT(100), PVP "
            "DOUBLE, "
            "EXISTENCIAS LONG, ALTA DATETIME, ACTIVOWEB YESNO, EMPRESASWEB TEXT(50), NOTAS MEMO)"));
        // One transaction around the 100,000 inserts, so the build pays for one commit rather than
        // one per row.
        conexion->Execute(QStringLiteral("BEGIN"));
        // For example, i = 5 gives 'A000005', 'Artículo número 000005', 1.25, 5, #6/15/2019#, True
        // and the long note. Every %1 takes the padded code.
        for (int i = 0; i < kFilas; ++i)
            conexion->Execute(
                QStringLiteral("INSERT INTO ARTICULOS VALUES ('A%1', 'Artículo número %1', %2, %3, "
                               "#%4/15/2019#, %5, ',1,2,', %6)")
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(i * 0.25)
                    .arg(i % 97)
                    .arg(i % 12 + 1)
                    .arg(i % 2 ? QStringLiteral("True") : QStringLiteral("False"))
                    .arg(i % 5 ? QStringLiteral("NULL")
                               : QStringLiteral("'nota larga de prueba'")));
        conexion->Execute(QStringLiteral("COMMIT"));
        // This second connection, under its own name, opens the same file through Qt's SQLite
        // driver. The baseline then reads the very rows the helper reads.
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombreQt);
        bd.setDatabaseName(fichero);
        bd.open();
    }
    ~ERP() {
        conexion->Close();
        // The handle that database() returns is a temporary. It is gone before removeDatabase
        // runs, so no copy of the connection is still held.
        QSqlDatabase::database(nombreQt, false).close();
        QSqlDatabase::removeDatabase(nombreQt);
    }
};

// main sets this before any benchmark runs. The ERP benchmarks use it without checking.
ERP* gERP = nullptr;

void BM_ERP_AbreRecordsetLectura(benchmark::State& state) {
    // The shop benchmark changes these globals to MYSQL and ps_. Each helper benchmark therefore
    // sets its own values before the helper runs.
    gTipoBD = QStringLiteral("ACCESS");
    for (auto _ : state) {
        Cronometro c;
        auto rs = AbreRecordsetLectura(kConsulta, gERP->conexion);
        benchmark::DoNotOptimize(LeeRecordset(rs));
        // The keys "erp" and "erp_plano" must match the ones main passes to Ratio.
        Anota("erp", c.segundos());
    }
}

void BM_ERP_QSqlQuery(benchmark::State& state) {
    // The false flag gets the connection without opening it again; the ERP constructor already
    // opened it.
    const QSqlDatabase bd = QSqlDatabase::database(gERP->nombreQt, false);
    for (auto _ : state) {
        Cronometro c;
        benchmark::DoNotOptimize(LeeConsulta(bd, kConsulta));
        Anota("erp_plano", c.segundos());
    }
}

// --- shop ---

struct Tienda {
    QString base;
    db::ConnectionPtr conexion = std::make_shared<db::Connection>();
    QString nombreQt = QStringLiteral("bench_plano_tienda");

    Tienda() {
        base = CreaTiendaMySQL(1);
        EjecutaMySQL(base, QStringLiteral("CREATE TABLE ARTICULOS (CODARTICULO VARCHAR(20) PRIMARY "
                                          "KEY, DESCRIPCION VARCHAR(100), PVP DOUBLE, "
                                          "EXISTENCIAS INT, ALTA DATETIME, ACTIVOWEB TINYINT(1), "
                                          "EMPRESASWEB VARCHAR(50), NOTAS LONGTEXT)"));
        // The whole table is filled server-side by one INSERT … SELECT over MariaDB's sequence
        // table. Unlike the ERP rows, descriptions are unpadded: seq 5 gives 'Artículo número 5'.
        EjecutaMySQL(base, QStringLiteral("INSERT INTO ARTICULOS SELECT CONCAT('A', LPAD(seq, 6, "
                                          "'0')), CONCAT('Artículo número ', seq), seq * 0.25, "
                                          "seq % 97, '2019-05-15', seq % 2, ',1,2,', IF(seq % 5 = "
                                          "0, 'nota larga de prueba', NULL) "
                                          "FROM seq_0_to_99999"));
        conexion->Open(CadenaConexionTienda(base));
        const ServidoresPrueba& s = ServidoresPrueba::entorno();
        QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), nombreQt);
        bd.setHostName(s.mysqlHost);
        bd.setPort(s.mysqlPuerto);
        bd.setUserName(s.mysqlUsuario);
        bd.setPassword(s.mysqlClave);
        bd.setDatabaseName(base);
        bd.open();
    }
    ~Tienda() {
        conexion->Close();
        QSqlDatabase::database(nombreQt, false).close();
        QSqlDatabase::removeDatabase(nombreQt);
        // The test database is dropped last, after both connections to it are closed.
        BorraTiendaMySQL(base);
    }
};

// This stays null when the test servers are missing. The shop benchmarks are then never
// registered, so nothing reads it.
Tienda* gTienda = nullptr;

void BM_Tienda_AbreRecordsetLectura(benchmark::State& state) {
    gTipoBD = QStringLiteral("MYSQL");
    gPrefijoTablas = QStringLiteral("ps_");
    for (auto _ : state) {
        Cronometro c;
        auto rs = AbreRecordsetLectura(kConsulta, gTienda->conexion);
        benchmark::DoNotOptimize(LeeRecordset(rs));
        Anota("tienda", c.segundos());
    }
}

void BM_Tienda_QSqlQuery(benchmark::State& state) {
    const QSqlDatabase bd = QSqlDatabase::database(gTienda->nombreQt, false);
    for (auto _ : state) {
        Cronometro c;
        benchmark::DoNotOptimize(LeeConsulta(bd, kConsulta));
        Anota("tienda_plano", c.segundos());
    }
}

void Ratio(const char* que, const std::string& helper, const std::string& plano) {
    // Prints nothing when either time is missing, as when the shop half was skipped.
    if (!gSegundos.count(helper) || !gSegundos.count(plano)) return;
    // For example, 300 ms against 200 ms gives 1.50x, within target. 450 ms gives 2.25x, which is
    // flagged.
    const double r = gSegundos[helper] / gSegundos[plano];
    std::printf("%s: recordset %.1f ms, plain QSqlQuery %.1f ms, ratio %.2fx (target <= 2x)%s\n",
                que, gSegundos[helper] * 1000, gSegundos[plano] * 1000, r,
                r <= 2.0 ? "" : "  ** OVER TARGET **");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The ERP data is built before registration, so its 100,000 inserts are never timed. It lives
    // until main returns.
    ERP erp;
    gERP = &erp;
    benchmark::RegisterBenchmark("ERP/AbreRecordsetLectura", BM_ERP_AbreRecordsetLectura)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark("ERP/QSqlQuery", BM_ERP_QSqlQuery)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // The shop is built only when the servers answer. The shop is destroyed at the end of main,
    // which drops its database.
    std::unique_ptr<Tienda> tienda;
    if (ServidoresPrueba::entorno().disponibles()) {
        tienda = std::make_unique<Tienda>();
        gTienda = tienda.get();
        benchmark::RegisterBenchmark("Tienda/AbreRecordsetLectura", BM_Tienda_AbreRecordsetLectura)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark("Tienda/QSqlQuery", BM_Tienda_QSqlQuery)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    } else {
        std::printf("Shop half skipped: %s\n", qPrintable(ServidoresPrueba::entorno().motivo()));
    }
    benchmark::RunSpecifiedBenchmarks();
    // The ratios are printed after RunSpecifiedBenchmarks, which is when the timings exist.
    Ratio("ERP", "erp", "erp_plano");
    Ratio("Shop", "tienda", "tienda_plano");
    benchmark::Shutdown();
    return 0;
}
