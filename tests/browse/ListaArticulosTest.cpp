// The article list driven as the operator drives it: type-ahead, find
// previous/next, the filter bar, sorting, copying rows and the look-up.

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include "ListaArticulosEnPantalla.h"
#include "ManosLista.h"
#include "browse/AyudasFormulario.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/FrmConsArticulos.h"
#include "platform/ui/Accesibilidad.h"
#include "platform/ui/Retorno.h"
#include "support/Pulsaciones.h"

namespace {

// Adds vigias, the parent of the watches that CuandoAbra installs.
class ListaArticulos : public ListaArticulosEnPantalla {
  protected:
    void SetUp() override {
        ListaArticulosEnPantalla::SetUp();
        vigias = std::make_unique<QObject>();
    }
    void TearDown() override {
        vigias.reset();  // a watch a failed test left waiting goes with it
        ListaArticulosEnPantalla::TearDown();
    }
    // Freed before the base TearDown restores the globals, so no leftover watch outlives the
    // connection.
    std::unique_ptr<QObject> vigias;
    // A click on the column's heading; the search box then has the focus.
    static void BuscaPor(FrmConsArticulos& l, int columna) {
        // Fails the test if the search box did not take the focus.
        PulsaCabecera(l, columna);
        ASSERT_EQ(QApplication::focusWidget(), l.Text1);
    }
    // Types into whichever widget has the focus, as the keyboard does.
    static void Teclea(const QString& texto) {
        QTest::keyClicks(QApplication::focusWidget(), texto);
    }
};

// On its first load the list orders by the first column and searches by it. Label1 holds the
// column name in Tag and its heading in Caption. The stored price 1.5 is shown as "1.50".
TEST_F(ListaArticulos, PrimeraCargaOrdenaYBuscaPorLaPrimeraColumna) {
    FrmConsArticulos l;
    Abre(l);
    EXPECT_EQ(l.Adodc1->RecordSource(),
              "Select CODARTICULO,CODALTERNATIVO,DESCRIPCION,PVP1,FECHAMODIFICACION from M_ARTIC "
              "order by CODARTICULO");
    EXPECT_EQ(l.Label1->Tag(), "CODARTICULO");
    EXPECT_EQ(l.Label1->Caption(), "Código");
    EXPECT_EQ(l.DataGrid1->model()->rowCount(), 8);
    EXPECT_EQ(l.DataGrid1->model()->index(0, 3).data().toString(), "1.50");
}

// 999.5 gets no separator, and 0 still gets two decimals.
TEST_F(ListaArticulos, LosPreciosSeMuestranConMilesYDosDecimales) {
    const struct {
        const char* codigo;
        double pvp;
        const char* texto;
    } casos[] = {{"B001", 1234.5, "1,234.50"},
                 {"B002", 999.5, "999.50"},
                 {"B003", 1234567, "1,234,567.00"},
                 {"B004", 0, "0.00"}};
    // Inserted before Abre, so the first load already includes them.
    for (const auto& c : casos) Inserta({c.codigo, "Y", "PRECIO", c.pvp});
    FrmConsArticulos l;
    Abre(l);
    QAbstractItemModel* m = l.DataGrid1->model();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        // Each row is found by its code, so the test does not depend on its position.
        const QModelIndexList fila = m->match(m->index(0, 0), Qt::DisplayRole,
                                              QString::fromLatin1(c.codigo), 1, Qt::MatchExactly);
        ASSERT_EQ(fila.size(), 1);
        EXPECT_EQ(m->index(fila[0].row(), 3).data().toString(), c.texto);
    }
}

// Type-ahead in DESCRIPCION. "MA" stays on MANZANA (A001), and "MAR" moves to MARCO DE FOTOS
// (A002). DataGrid1's Row must agree with the view's current index at every step.
TEST_F(ListaArticulos, TecleoAvanzaYDevuelveLaTeclaQueNoCoincide) {
    FrmConsArticulos l;
    Abre(l);
    BuscaPor(l, 2);
    const struct {
        const char* tecla;
        const char* caja;
        const char* fila;
    } pasos[] = {{"M", "M", "A001"},
                 {"A", "MA", "A001"},
                 {"R", "MAR", "A002"},
                 // nothing begins with MARX: the X goes, the list stays
                 {"X", "MAR", "A002"}};
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.tecla);
        Teclea(QString::fromLatin1(p.tecla));
        EXPECT_EQ(l.Text1->text(), p.caja);
        EXPECT_EQ(Actual(l), p.fila);
        EXPECT_EQ(l.DataGrid1->Row(), l.DataGrid1->currentIndex().row());
    }
}

TEST_F(ListaArticulos, LetraDobleCHLLRR) {
    // A final C, L or R reaches the words with CH, LL, RR (MAC finds MACHETE
    // after MANZANA, in list order); when nothing begins so, the letter goes.
    Inserta({"A009", "X9", "MACHETE", 5});
    Inserta({"A010", "X10", "CARRO", 6});
    const struct {
        const char* texto;
        const char* caja;
        const char* fila;
    } casos[] = {{"MAC", "MAC", "A009"},      {"MACX", "MAC", "A009"},      {"CAR", "CAR", "A010"},
                 {"LL", "LL", "A006"},        {"MESA C", "MESA C", "A004"}, {"mar", "mar", "A002"},
                 {"LLAVEL", "LLAVE", "A006"}, {"CAJAC", "CAJA", "A008"}};
    // A new list for each case, so that each text is typed into an empty box.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        FrmConsArticulos l;
        Abre(l);
        BuscaPor(l, 2);
        Teclea(QString::fromLatin1(c.texto));
        EXPECT_EQ(l.Text1->text(), c.caja);
        EXPECT_EQ(Actual(l), c.fila);
    }
}

TEST_F(ListaArticulos, ComodinLlevaAlPrimeroQueLoContieneEnElOrdenDeLaLista) {
    // Also with the dialect flag left at MYSQL by a synchronisation: nothing
    // ends and the flag stays as it was.
    for (const char* dialecto : {"ACCESS", "MYSQL"}) {
        SCOPED_TRACE(dialecto);
        // Set before the list is built. TearDown restores it.
        gTipoBD = QString::fromLatin1(dialecto);
        FrmConsArticulos l;
        Abre(l);
        BuscaPor(l, 2);
        Teclea(QStringLiteral("*"));
        EXPECT_EQ(Actual(l), "A001") << "a wildcard alone waits";
        Teclea(QStringLiteral("ABC"));
        EXPECT_EQ(l.Text1->text(), "*ABC");
        EXPECT_EQ(Actual(l), "A005") << "ZZ ABC UNO comes before CAJA ABC in code order";
        Teclea(QStringLiteral("Q"));
        EXPECT_EQ(l.Text1->text(), "*ABC");
        // The search must leave the flag as this iteration set it.
        EXPECT_EQ(gTipoBD, dialecto);
    }
}

// The apostrophe stays in the box and finds D'ARTAGNAN.
TEST_F(ListaArticulos, ComillaTecleadaBuscaLaComilla) {
    FrmConsArticulos l;
    Abre(l);
    BuscaPor(l, 2);
    Teclea(QStringLiteral("D'A"));
    EXPECT_EQ(l.Text1->text(), "D'A");
    EXPECT_EQ(Actual(l), "A007");
}

// "MA" matches A001, A002 and A003. FINDSIG on the last match stays on A003, and FINDANT on the
// first stays on A001.
TEST_F(ListaArticulos, BuscarSiguienteYAnteriorRecorrenLasCoincidencias) {
    FrmConsArticulos l;
    Abre(l);
    BuscaPor(l, 2);
    Teclea(QStringLiteral("MA"));
    ASSERT_EQ(Actual(l), "A001");
    const struct {
        const char* boton;
        const char* fila;
    } pasos[] = {{"FINDSIG", "A002"}, {"FINDSIG", "A003"}, {"FINDSIG", "A003"},
                 {"FINDANT", "A002"}, {"FINDANT", "A001"}, {"FINDANT", "A001"}};
    for (const auto& p : pasos) {
        PulsaBoton(l.Toolbar1, p.boton);
        EXPECT_EQ(Actual(l), p.fila) << p.boton;
        EXPECT_EQ(l.DataGrid1->currentIndex().row(), l.DataGrid1->Row());
    }
}

// Search by price. No article costs 20, so the list stops on the first with at least 20: A003 at
// 25. FINDSIG then moves to A004 at 100.
TEST_F(ListaArticulos, BuscarPorPrecioUsaNumerosYNoLetras) {
    FrmConsArticulos l;
    Abre(l);
    BuscaPor(l, 3);
    Teclea(QStringLiteral("20"));
    EXPECT_EQ(Actual(l), "A003") << "no 20: the first of at least 20";
    Teclea(QStringLiteral("x"));
    EXPECT_EQ(l.Text1->text(), "20") << "a letter under a number goes at once";
    PulsaBoton(l.Toolbar1, "FINDSIG");
    EXPECT_EQ(Actual(l), "A004");
}

// "MA" leaves MANZANA, MARCO and MARTILLO (3 rows). Adding "12" on the price keeps those at 12 or
// more: MARCO (12) and MARTILLO (25), which gives 2 rows.
TEST_F(ListaArticulos, BarraDeFiltroUneTextoYNumeroYDevuelveLoQueNoCoincide) {
    FrmConsArticulos l;
    Abre(l);
    TecleaFiltro(l, 2, QStringLiteral("MA"));
    EXPECT_EQ(l.Adodc1->RecordCount(), 3);
    TecleaFiltro(l, 3, QStringLiteral("12"));
    EXPECT_EQ(l.Adodc1->Recordset()->Filter(), "DESCRIPCION LIKE 'MA%' AND PVP1 >= 12");
    EXPECT_EQ(l.DataGrid1->model()->rowCount(), 2);
    TecleaFiltro(l, 2, QStringLiteral("Z"));
    EXPECT_EQ(l.DataGrid1->FilterText(2), "MA") << "no row begins with MAZ";
    EXPECT_EQ(Filtro(l, 2)->text(), "MA");
    EXPECT_EQ(l.Adodc1->Recordset()->Filter(), "DESCRIPCION LIKE 'MA%' AND PVP1 >= 12");
    TecleaFiltro(l, 3, QStringLiteral("a"));
    // The price box now holds "12a", which is not a number, so the column adds nothing to the
    // filter.
    EXPECT_EQ(l.Adodc1->Recordset()->Filter(), "DESCRIPCION LIKE 'MA%'")
        << "12a is no number: the column adds nothing";
    // Each box emptied as the operator empties it.
    for (int columna : {2, 3}) {
        QTest::mouseClick(Filtro(l, columna), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    }
    EXPECT_EQ(l.Adodc1->RecordCount(), 8) << "blank texts remove the filter";
}

// A header double click sorts by DESCRIPCION, and CAJA ABC (A008) comes first. The sort order must
// survive the reload that follows the filter editor.
TEST_F(ListaArticulos, OrdenPorDobleClicSobreviveALaRecarga) {
    FrmConsArticulos l;
    Abre(l);
    // A double click on a row: no column selected, nothing re-sorted.
    PulsaCeldaRejilla(l.DataGrid1, 1, 2);
    QTest::mouseDClick(l.DataGrid1->viewport(), Qt::LeftButton, {},
                       l.DataGrid1->visualRect(l.DataGrid1->model()->index(1, 2)).center());
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by CODARTICULO"))
        << "no selected column: nothing re-sorted";
    DobleClicCabecera(l, 2);
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by DESCRIPCION"));
    EXPECT_EQ(Actual(l), "A008");
    // The filter button, its editor cancelled: the list, active again, loads
    // its rows anew.
    const db::RecordsetPtr antes = l.Adodc1->Recordset();
    bool editor = false;
    // The editor appears during the button press, so the watch must be in place first. Its
    // callback presses Cancel.
    CuandoAbra<FrmCadenaBooleanaAvanzada>(vigias.get(), [&editor](FrmCadenaBooleanaAvanzada* e) {
        editor = true;
        QTest::mouseClick(e->CmdCancelar, Qt::LeftButton);
    });
    PulsaBoton(l.Toolbar1, "FILTRO");
    EXPECT_TRUE(editor);
    ActivaVentana(&l);  // back on top after the editor, as the desktop does
    ASSERT_TRUE(QTest::qWaitFor([&] { return l.Adodc1->Recordset() != antes; }))
        << "the list was not loaded again";
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by DESCRIPCION"));
    // The reloaded rows still start with CAJA ABC.
    EXPECT_EQ(l.DataGrid1->model()->index(0, 0).data().toString(), "A008");
}

// Tag "F8" makes the first activation search and sort by Descripción, and then Tag is cleared.
TEST_F(ListaArticulos, LaPalabraDelAbridorSirveSoloParaLaPrimeraActivacion) {
    FrmConsArticulos l;
    l.setTag(QStringLiteral("F8"));
    Abre(l);
    EXPECT_EQ(l.Label1->Caption(), "Descripción") << "the opener's F8 was read";
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by DESCRIPCION"));
    EXPECT_EQ(l.Tag(), "") << "and then cleared";
}

// With no rows selected, an exclamation message is shown and the clipboard stays empty. With rows
// 0 and 2 selected, each row is copied as tab-separated fields ending in CR LF. The price is
// copied as stored (1.5), not as shown, and is followed by two empty fields.
TEST_F(ListaArticulos, FilasSeleccionadasAlPortapapeles) {
    FrmConsArticulos l;
    Abre(l);
    CopiaSeleccionPortapapeles(*l.DataGrid1, *l.Adodc1);
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, "No hay ninguna fila seleccionada");
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Exclamacion);
    EXPECT_TRUE(portapapeles.isEmpty());
    auto* sel = l.DataGrid1->selectionModel();
    sel->select(l.DataGrid1->model()->index(0, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(l.DataGrid1->model()->index(2, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    CopiaSeleccionPortapapeles(*l.DataGrid1, *l.Adodc1);
    EXPECT_EQ(portapapeles, "A001\tX1\tMANZANA\t1.5\t\t\r\nA003\tX3\tMARTILLO\t25\t\t\r\n");
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[1].texto, "Los datos han sido copiados al portapapeles");
    EXPECT_EQ(mensajes[1].icono, ui::Icono::Informacion);
}

// The opening form, whose box receives the returned code.
class Abridor : public ui::Formulario {
  public:
    Abridor() : caja(new QLineEdit(this)) {}
    QLineEdit* caja;
};

// Opens the list as a look-up of `abridor`, puts it on `fila` and presses
// "Retorna valor" once it has loaded.
void Consulta(Abridor& abridor, FrmConsArticulos& lista, int fila) {
    // Makes caja the control that the list returns its value to.
    ui::RegistraControlRetorno(&abridor, abridor.caja);
    lista.Carga();
    lista.CmdRetorna->show();
    // Started before MuestraModal, so its ticks arrive while the list is shown. It checks every 5
    // ms, waits for the recordset and visibility, and stops itself before acting, so the button is
    // pressed only once.
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, &lista, [&] {
        if (!lista.Adodc1->Recordset() || !lista.isVisible()) return;
        reloj.stop();
        lista.DataGrid1->setRow(fila);
        QTest::mouseClick(lista.CmdRetorna, Qt::LeftButton);
    });
    reloj.start(5);
    lista.MuestraModal();
}

// Row 2 returns A003. With DevuelveCodAlternativo set, row 0 returns X1. Each list sits in its own
// block, so it is destroyed before the next one is built.
TEST_F(ListaArticulos, ConsultaDevuelveElCodigoAlCuadroDelAbridor) {
    Abridor abridor;
    abridor.show();
    {
        FrmConsArticulos lista;
        Consulta(abridor, lista, 2);
    }
    EXPECT_EQ(abridor.caja->text(), "A003");
    {
        FrmConsArticulos lista;
        lista.Carga();
        lista.DevuelveCodAlternativo = true;
        Consulta(abridor, lista, 0);
    }
    EXPECT_EQ(abridor.caja->text(), "X1") << "the alternative code, first in its own order";
}

// With an empty table, pressing "Retorna valor" after 50 ms must leave "antes" in the box.
TEST_F(ListaArticulos, ConsultaVaciaNoTocaElCuadro) {
    gConexionLocal->Execute(QStringLiteral("DELETE FROM M_ARTIC"));
    Abridor abridor;
    abridor.show();
    abridor.caja->setText(QStringLiteral("antes"));
    ui::RegistraControlRetorno(&abridor, abridor.caja);
    FrmConsArticulos lista;
    lista.CmdRetorna->show();
    QTimer::singleShot(50, &lista, [&] { QTest::mouseClick(lista.CmdRetorna, Qt::LeftButton); });
    lista.MuestraModal();
    EXPECT_EQ(abridor.caja->text(), "antes");
}

}  // namespace

namespace {

// The title, the grid, a filter box and the search box each need a name, and no control may be
// left without one. CmdRetorna is shown first, so that it is checked too. The search box's name
// follows the search column.
TEST_F(ListaArticulos, VentanaConNombresParaLectoresDePantalla) {
    FrmConsArticulos l;
    l.CmdRetorna->show();
    Abre(l);
    EXPECT_EQ(l.windowTitle(), "Artículos");
    EXPECT_EQ(ui::ControlesSinNombre(&l), QStringList());
    EXPECT_EQ(ui::NombreAccesible(l.DataGrid1), "Lista de artículos");
    EXPECT_EQ(ui::NombreAccesible(Filtro(l, 2)), "Filtro Descripción");
    BuscaPor(l, 2);
    Teclea(QStringLiteral("MAR"));
    EXPECT_EQ(ui::NombreAccesible(l.Text1), "Búsqueda por Descripción");
}

}  // namespace
