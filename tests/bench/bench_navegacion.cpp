// The article list over a company of 100,000 articles: loading it into the
// grid (statement, recordset, first paint), one type-ahead keystroke that
// matches and one that is taken back, a keystroke under the price with no
// equal price, wildcard keystrokes that match near the end of the list or
// nowhere, a find-next, and a filter-bar text applied and painted. After the
// runs each best time is printed against its target (keystroke < 50 ms,
// price and wildcard keystrokes < 25 ms, filter < 200 ms, load < 1.5 s) with
// the process's resident memory while the list is open (target < 250 MB).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "Medida.h"
#include "browse/FrmConsArticulos.h"
#include "browse/Func_Cons.h"
#include "core/Genericas.h"
#include "support/EmpresaPrueba.h"

namespace {

constexpr int kArticulos = 100000;

double MegasResidentes() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmRSS:"))
            return linea.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

const char* const kPalabras[] = {"PLATO", "MARCO",   "MESA",     "SILLA", "LAMPARA",
                                 "TAZA",  "CUCHARA", "VASO",     "JARRA", "CAJA",
                                 "CESTA", "ESPEJO",  "ALFOMBRA", "COJIN"};

struct Empresa {
    QTemporaryDir dir;
    Empresa() {
        const QString fichero = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(CadenaConexionEmpresa(fichero));
        gConexionLocal->Execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < kArticulos; ++i)
            gConexionLocal->Execute(
                QStringLiteral(
                    "INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, PVP1, "
                    "FECHAMODIFICACION) VALUES ('A%1', 'X%1', '%2 %3', %4, #%5/15/2024#)")
                    .arg(i, 6, 10, QLatin1Char('0'))
                    .arg(QLatin1String(kPalabras[i % 14]))
                    .arg((i * 7919) % kArticulos, 6, 10, QLatin1Char('0'))
                    .arg(TextoDecimal((i % 1000) * 0.5))
                    .arg(i % 12 + 1));
        gConexionLocal->Execute(QStringLiteral("COMMIT"));
        gTipoBD = QStringLiteral("ACCESS");
        gTablaArticulos = QStringLiteral("M_ARTIC");
    }
    ~Empresa() { gConexionLocal->Close(); }
};

FrmConsArticulos* gLista = nullptr;

void Pinta() {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(gLista->grab());
}

void BuscaPorColumna(int columna) {
    gLista->DataGrid1->setSelStartCol(columna);
    emit gLista->DataGrid1->HeadClick(columna);
}

void BuscaPorDescripcion() { BuscaPorColumna(2); }

// The description of the article `i` of the company, as Empresa wrote it.
QString Descripcion(int i) {
    return QStringLiteral("%1 %2")
        .arg(QLatin1String(kPalabras[i % 14]))
        .arg((i * 7919) % kArticulos, 6, 10, QLatin1Char('0'));
}

// Types `antes` (its own search not timed), then times the key `tecla`.
void TeclaCronometrada(benchmark::State& state, const QString& antes, Qt::Key tecla,
                       const std::string& nombre) {
    for (auto _ : state) {
        gLista->Text1->setText(QString());
        gLista->Text1->setText(antes);
        Pinta();
        Cronometro c;
        QTest::keyClick(gLista->Text1, tecla);
        Pinta();
        Anota(nombre, c.segundos());
    }
}

void BM_Carga(benchmark::State& state) {
    for (auto _ : state) {
        Cronometro c;
        CargaConsulta(*gLista->DataGrid1, *gLista->Adodc1, QStringLiteral("M_ARTIC"),
                      *gLista->Label1);
        Pinta();
        Anota("carga", c.segundos());
    }
}

void BM_Tecla(benchmark::State& state) {
    BuscaPorDescripcion();
    for (auto _ : state) {
        gLista->Text1->setText(QStringLiteral("SIL"));
        Cronometro c;
        QTest::keyClick(gLista->Text1, Qt::Key_L);
        Pinta();
        Anota("tecla", c.segundos());
    }
}

void BM_TeclaDevuelta(benchmark::State& state) {
    BuscaPorDescripcion();
    for (auto _ : state) {
        gLista->Text1->setText(QStringLiteral("SILLA"));
        Cronometro c;
        QTest::keyClick(gLista->Text1, Qt::Key_C);  // nothing, nor as CH: taken back
        Pinta();
        Anota("tecla_devuelta", c.segundos());
    }
}

void BM_TeclaPrecioSinIgual(benchmark::State& state) {
    // Prices run from 0 to 499.5: no row holds 499.7 nor anything above it,
    // so both the equal and the nearest search pass over every row.
    BuscaPorColumna(3);
    TeclaCronometrada(state, QStringLiteral("499."), Qt::Key_7, "tecla_precio");
}

void BM_TeclaComodinAlFinal(benchmark::State& state) {
    // One article near the end of the list holds this text.
    BuscaPorDescripcion();
    const QString texto = QLatin1Char('*') + Descripcion(kArticulos - 10);
    TeclaCronometrada(state, texto.chopped(1), Qt::Key(texto.back().unicode()),
                      "tecla_comodin_final");
}

void BM_TeclaComodinSinNada(benchmark::State& state) {
    // No description holds a Q: the probe finds nothing, the list is searched
    // whole and the keystroke is taken back.
    BuscaPorDescripcion();
    TeclaCronometrada(state, QStringLiteral("*"), Qt::Key_Q, "tecla_comodin_nada");
}

void BM_BuscaSiguiente(benchmark::State& state) {
    BuscaPorDescripcion();
    gLista->Text1->setText(QStringLiteral("ESPEJO"));
    for (auto _ : state) {
        gLista->Adodc1->Recordset()->MoveFirst();
        Cronometro c;
        gLista->Toolbar1->Pulsa(QStringLiteral("FINDSIG"));
        Pinta();
        Anota("busca_siguiente", c.segundos());
    }
}

void BM_Filtro(benchmark::State& state) {
    QLineEdit* editor =
        static_cast<ui::CabeceraFiltro*>(gLista->DataGrid1->horizontalHeader())->Editor(2);
    for (auto _ : state) {
        editor->setText(QStringLiteral("CUCHAR"));
        gLista->DataGrid1->setFilterText(2, QStringLiteral("CUCHAR"));
        gLista->DataGrid1->setCol(2);
        Cronometro c;
        QTest::keyClick(editor, Qt::Key_A);
        Pinta();
        Anota("filtro", c.segundos());
        gLista->DataGrid1->setFilterText(2, QString());
        gLista->Adodc1->Recordset()->setFilter(QString());
        gLista->Adodc1->AvisaVista();
    }
}

void Informa(const char* que, const std::string& nombre, double objetivo) {
    if (!gSegundos.count(nombre)) return;
    const double ms = gSegundos[nombre] * 1000;
    std::printf("%-40s %8.1f ms (target < %.0f ms)%s\n", que, ms, objetivo,
                ms < objetivo ? "" : "  ** OVER TARGET **");
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Empresa empresa;
    const double antes = MegasResidentes();
    FrmConsArticulos lista;
    gLista = &lista;
    lista.show();
    while (!lista.Adodc1->Recordset()) QCoreApplication::processEvents();
    Pinta();
    const double abierta = MegasResidentes();
    using Medida = void (*)(benchmark::State&);
    const std::pair<const char*, Medida> medidas[] = {
        {"Lista/Carga", BM_Carga},
        {"Lista/Tecla", BM_Tecla},
        {"Lista/TeclaDevuelta", BM_TeclaDevuelta},
        {"Lista/TeclaPrecioSinIgual", BM_TeclaPrecioSinIgual},
        {"Lista/TeclaComodinAlFinal", BM_TeclaComodinAlFinal},
        {"Lista/TeclaComodinSinNada", BM_TeclaComodinSinNada},
        {"Lista/BuscaSiguiente", BM_BuscaSiguiente},
        {"Lista/FiltroBarra", BM_Filtro}};
    for (const auto& [nombre, funcion] : medidas)
        benchmark::RegisterBenchmark(nombre, funcion)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n%d articles, %ld rows in the list:\n", kArticulos, lista.Adodc1->RecordCount());
    Informa("load into the grid", "carga", 1500);
    Informa("type-ahead keystroke (match)", "tecla", 50);
    Informa("type-ahead keystroke (taken back)", "tecla_devuelta", 50);
    Informa("price keystroke, no equal price", "tecla_precio", 25);
    Informa("wildcard keystroke, match near the end", "tecla_comodin_final", 25);
    Informa("wildcard keystroke, no match", "tecla_comodin_nada", 25);
    Informa("find next", "busca_siguiente", 50);
    Informa("filter-bar text", "filtro", 200);
    std::printf("%-40s %8.1f MB (process %.1f MB before it; target < 250 MB)%s\n",
                "resident memory, list open", abierta, antes,
                abierta < 250 ? "" : "  ** OVER TARGET **");
    benchmark::Shutdown();
    gLista = nullptr;
    return 0;
}
