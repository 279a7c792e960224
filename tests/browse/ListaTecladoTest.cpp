// The article list under the keyboard and the mouse alone: the filter bar
// taking back what leaves no row, Tab in and out of the grid and its filter
// bar, the toolbar by keyboard, no filter menu in this list, rows chosen
// with Shift and copied with Ctrl+C, the row the type-ahead finds told to a
// screen reader, the notice of a keystroke taken back, and a list condition
// whose quoted text holds SQL keywords.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>

#include "ListaArticulosEnPantalla.h"
#include "ManosLista.h"
#include "platform/ui/Accesibilidad.h"
#include "support/CajasReales.h"
#include "support/Pulsaciones.h"

namespace {

class ListaTeclado : public ListaArticulosEnPantalla {
  protected:
    // Looks up the action the toolbar holds under `clave`, then the widget the toolbar made for
    // it; the cast yields null when that widget is not a QToolButton.
    static QToolButton* BotonBarra(FrmConsArticulos& l, const char* clave) {
        return qobject_cast<QToolButton*>(
            l.Toolbar1->widgetForAction(l.Toolbar1->Boton(QLatin1String(clave))));
    }
};

// Each step types into one column's filter box and checks the box, the grid's filter text, the row
// count, the notice and the focus. Step three types "0" after "5" under P.V.P.: of MARCO DE FOTOS
// (12) and MARTILLO (25), neither reaches 50, so the "0" is taken back, the box stays "5" and two
// rows remain.
TEST_F(ListaTeclado, BarraDeFiltroPruebaCadaCaracterEnLasFilasQueDejanLasDemasColumnas) {
    FrmConsArticulos l;
    Abre(l);
    // MAR leaves MARCO DE FOTOS (12) and MARTILLO (25); MESA CHICA (100) is
    // left out by the description and must not keep a price of 50.
    const struct {
        // Filter bar column: 2 is Descripción and 3 is P.V.P., as the notices show.
        int columna;
        const char* tecla;
        const char* texto;  // the box afterwards
        int filas;
        // Empty when the character is kept.
        const char* aviso;  // the notice of a character taken back
    } pasos[] = {
        {2, "MAR", "MAR", 2, ""},
        {3, "5", "5", 2, ""},
        {3, "0", "5", 2, "Ninguna fila con «50» en P.V.P."},
        {2, "C", "MARC", 1, ""},
        {3, "0", "5", 1, "Ninguna fila con «50» en P.V.P."},
        {2, "X", "MARC", 1, "Ninguna fila con «MARCX» en Descripción"},
    };
    // The steps build on one another: each filter left by an earlier step, in either column, still
    // holds when the next character is tried.
    for (const auto& p : pasos) {
        SCOPED_TRACE(std::string(p.tecla) + " under column " + std::to_string(p.columna));
        TecleaFiltro(l, p.columna, QString::fromUtf8(p.tecla));
        EXPECT_EQ(Filtro(l, p.columna)->text(), p.texto);
        EXPECT_EQ(l.DataGrid1->FilterText(p.columna), p.texto);
        EXPECT_EQ(l.DataGrid1->model()->rowCount(), p.filas);
        EXPECT_EQ(l.LblAviso->text(), QString::fromUtf8(p.aviso));
        // A refused character must not move the focus.
        EXPECT_EQ(QApplication::focusWidget(), Filtro(l, p.columna)) << "typing goes on there";
    }
    // Both boxes end in one recordset filter: the description becomes a LIKE with a trailing %,
    // and the price "5" becomes PVP1 >= 5.
    EXPECT_EQ(l.Adodc1->Recordset()->Filter(), "DESCRIPCION LIKE 'MARC%' AND PVP1 >= 5");
}

// A long paste into the filter bar: the notice quotes what was taken back
// cut short, so the window keeps its width.
TEST_F(ListaTeclado, ElAvisoDeUnaPegadaLargaLaCitaCortaYLaVentanaNoCrece) {
    FrmConsArticulos l;
    Abre(l);
    // The width is taken before the paste, so a notice that widened the window would fail the last
    // check.
    const int ancho = l.width();
    // The clipboard is saved and put back at once, so later tests find it as it was.
    const QString anterior = QGuiApplication::clipboard()->text();
    // 503 characters, of which only "MAR" leaves rows.
    QGuiApplication::clipboard()->setText(QStringLiteral("MAR") + QString(500, QLatin1Char('Q')));
    QTest::mouseClick(Filtro(l, 2), Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(anterior);
    EXPECT_EQ(Filtro(l, 2)->text(), "MAR");
    // The quote is cut to 39 characters plus an ellipsis: "MAR" (3) and 36 Q's.
    EXPECT_EQ(l.LblAviso->text(), QStringLiteral("Ninguna fila con «MAR") +
                                      QString(36, QLatin1Char('Q')) + QChar(0x2026) +
                                      QStringLiteral("» en Descripción"));
    // Lets a pending relayout run before the width is compared again.
    QCoreApplication::processEvents();
    EXPECT_EQ(l.width(), ancho);
}

// Each case builds its own list, because showing CmdRetorna or not changes where Tab leads.
TEST_F(ListaTeclado, FlechasMuevenLaCeldaYTabSaleDeLaRejilla) {
    const struct {
        const char* porque;
        bool conRetorno;
        Qt::KeyboardModifiers teclas;
        const char* destino;  // the object that gets the focus
    } casos[] = {
        {"Tab goes on to the return button", true, Qt::NoModifier, "CmdRetorna"},
        {"Ctrl+Tab leaves as Tab does", true, Qt::ControlModifier, "CmdRetorna"},
        {"without the button, round to the first toolbar button", false, Qt::NoModifier, "PRIMREG"},
        {"Shift+Tab goes back to the filter bar's last box", true, Qt::ShiftModifier,
         "Filtro Modificado"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        FrmConsArticulos l;
        // Shown before Abre, so the button is in the tab order when the list opens.
        if (c.conRetorno) l.CmdRetorna->show();
        Abre(l);
        // From cell (1,0), Right then Down reach (2,1), the row of A003.
        PulsaCeldaRejilla(l.DataGrid1, 1, 0);
        ASSERT_EQ(QApplication::focusWidget(), l.DataGrid1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(l.DataGrid1->currentIndex(), l.DataGrid1->model()->index(2, 1));
        EXPECT_EQ(Actual(l), "A003");
        // `teclas` holds only the modifiers. Shift+Tab is sent as Key_Tab with Shift here, while
        // the next test sends Key_Backtab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, c.teclas);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        // Filter boxes have no object name and are known by their accessible name, such as "Filtro
        // Modificado".
        const QString nombre =
            foco->objectName().isEmpty() ? foco->accessibleName() : foco->objectName();
        // "PRIMREG" is an action key rather than a widget name, so that case compares the widget
        // itself.
        if (qstrcmp(c.destino, "PRIMREG") == 0)
            EXPECT_EQ(foco, BotonBarra(l, "PRIMREG"));
        else
            EXPECT_EQ(nombre, c.destino);
        // The current cell must still be (2,1) after the focus leaves the grid.
        EXPECT_EQ(l.DataGrid1->currentIndex(), l.DataGrid1->model()->index(2, 1))
            << "leaving moves no cell";
    }
}

// Unlike the test above, the backward case is sent as Key_Backtab, with both Ctrl and Shift held.
TEST_F(ListaTeclado, ControlMayusculasTabSaleHaciaAtrasYControlTabHaciaDelante) {
    const struct {
        const char* porque;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        const char* destino;
    } casos[] = {
        {"Ctrl+Shift+Tab goes back to the filter bar's last box", Qt::Key_Backtab,
         Qt::ControlModifier | Qt::ShiftModifier, "Filtro Modificado"},
        {"Ctrl+Tab goes on to the return button", Qt::Key_Tab, Qt::ControlModifier, "CmdRetorna"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        FrmConsArticulos l;
        l.CmdRetorna->show();
        Abre(l);
        // Clicks (2,1) directly, so the last check shows that the key moved no cell.
        PulsaCeldaRejilla(l.DataGrid1, 2, 1);
        ASSERT_EQ(QApplication::focusWidget(), l.DataGrid1);
        QTest::keyClick(QApplication::focusWidget(), c.tecla, c.modificadores);
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_EQ(foco->objectName().isEmpty() ? foco->accessibleName() : foco->objectName(),
                  c.destino);
        EXPECT_EQ(l.DataGrid1->currentIndex(), l.DataGrid1->model()->index(2, 1));
    }
}

TEST_F(ListaTeclado, F6EnLaRejillaEligeLaColumnaDeBusquedaYF5AdemasOrdena) {
    FrmConsArticulos l;
    Abre(l);
    // Row 3, column 2 (Descripción).
    PulsaCeldaRejilla(l.DataGrid1, 3, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    // F6 only chooses the search column and moves to the search box; the sort order stays by code.
    EXPECT_EQ(l.Label1->Caption(), "Descripción");
    EXPECT_EQ(QApplication::focusWidget(), l.Text1);
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by CODARTICULO")) << "F6 sorts nothing";
    // F5 in the search box goes back to the grid, where F5 sorts by the column.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(QApplication::focusWidget(), l.DataGrid1);
    // Column 3 is P.V.P.; here F5 both sorts by PVP1 and sends the focus to the search box.
    PulsaCeldaRejilla(l.DataGrid1, 0, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(l.Label1->Caption(), "P.V.P.");
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by PVP1"));
    EXPECT_EQ(QApplication::focusWidget(), l.Text1);
    // After the sort, the eight rows run from A001 (1.50) at row 0 to A004 (100) at row 7.
    EXPECT_EQ(l.DataGrid1->model()->index(0, 0).data().toString(), "A001") << "1.50 first";
    EXPECT_EQ(l.DataGrid1->model()->index(7, 0).data().toString(), "A004") << "100 last";
}

TEST_F(ListaTeclado, UnComodinAlFinalEsperaAlSiguienteCaracter) {
    FrmConsArticulos l;
    Abre(l);
    // Makes Descripción the search column, as the type-ahead test below confirms.
    PulsaCabecera(l, 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("MA"));
    ASSERT_EQ(Actual(l), "A001");
    for (const char* comodin : {"%", "*"}) {
        SCOPED_TRACE(comodin);
        // The next MA, then the wildcard at the end of the box.
        PulsaBoton(l.Toolbar1, "FINDSIG");
        ASSERT_EQ(Actual(l), "A002");
        QTest::mouseClick(l.Text1, Qt::LeftButton);
        // The click may place the cursor anywhere, so End puts the wildcard at the end of "MA".
        QTest::keyClick(l.Text1, Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(comodin));
        // A trailing wildcard alone starts no search, so the row found by FINDSIG stays current.
        EXPECT_EQ(Actual(l), "A002") << "no search from the top yet";
        EXPECT_EQ(l.Text1->text(), QStringLiteral("MA") + QLatin1String(comodin));
        // Removes the wildcard, so the next round and the final search start again from "MA".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    // The box becomes "MA%TI", which MARTILLO (A003) matches.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("%TI"));
    EXPECT_EQ(Actual(l), "A003") << "MARTILLO";
}

TEST_F(ListaTeclado, TabEnLaBarraDeFiltroPasaAlSiguienteControl) {
    FrmConsArticulos l;
    Abre(l);
    PulsaCeldaRejilla(l.DataGrid1, 0, 0);
    // "MA" leaves three rows.
    TecleaFiltro(l, 2, QStringLiteral("MA"));
    ASSERT_EQ(l.DataGrid1->model()->rowCount(), 3);
    const QModelIndex celda = l.DataGrid1->currentIndex();
    // Tab moves from the Descripción filter (2) to the P.V.P. filter (3).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Filtro(l, 3));
    EXPECT_EQ(l.DataGrid1->currentIndex(), celda);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Filtro(l, 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Three Shift+Tabs go from box 2 to box 1, then box 0, then the search box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), l.Text1) << "the search box stands before the bar";
    // Moving through the filter bar changes no cell.
    EXPECT_EQ(l.DataGrid1->currentIndex(), celda);
}

TEST_F(ListaTeclado, CadaBotonDeLaBarraSeAlcanzaConTabYTieneNombre) {
    FrmConsArticulos l;
    l.CmdRetorna->show();
    Abre(l);
    QTest::mouseClick(l.Text1, Qt::LeftButton);
    QStringList recorrido;
    // After 14 Tabs from the search box the focus is back on "Filtro Código", so the chain is a
    // loop of 13 stops. The 13th, "Búsqueda por Código", is the search box itself.
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        recorrido.append(ui::NombreAccesible(QApplication::focusWidget()));
    }
    EXPECT_EQ(recorrido, QStringList({"Filtro Código", "Filtro Cód. alternativo",
                                      "Filtro Descripción", "Filtro P.V.P.", "Filtro Modificado",
                                      "Lista de artículos", "Retorna valor", "Primer Registro",
                                      "Ultimo Registro", "Filtro Avanzado", "Buscar Anterior",
                                      "Buscar Siguiente", "Búsqueda por Código", "Filtro Código"}));
    // Space presses the focused button.
    for (int i = 0; i < 20 && QApplication::focusWidget() != BotonBarra(l, "ULTREG"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), BotonBarra(l, "ULTREG"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // ULTREG goes to the last row, A008.
    EXPECT_EQ(Actual(l), "A008");
    // PRIMREG comes just before ULTREG in the chain, so one Shift+Tab reaches it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(Actual(l), "A001");
}

TEST_F(ListaTeclado, ElFiltroDeLaListaDeArticulosNoTieneMenuNiTeclaDeQuitar) {
    FrmConsArticulos l;
    Abre(l);
    // The FILTRO action has no menu, and its button's popup mode is DelayedPopup.
    EXPECT_EQ(l.Toolbar1->Boton(QStringLiteral("FILTRO"))->menu(), nullptr);
    EXPECT_EQ(BotonBarra(l, "FILTRO")->popupMode(), QToolButton::DelayedPopup);
    TecleaFiltro(l, 2, QStringLiteral("MA"));
    ASSERT_EQ(l.Adodc1->RecordCount(), 3);
    PulsaCeldaRejilla(l.DataGrid1, 0, 0);
    // Ctrl+Shift+F is pressed in the grid, and the filter typed at the bar must survive it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Filtro(l, 2)->text(), "MA");
    EXPECT_EQ(l.Adodc1->RecordCount(), 3) << "the filter bar stays as typed";
}

TEST_F(ListaTeclado, FilasElegidasConMayusculasSeCopianConControlC) {
    // Collects the texts of the message boxes shown during the test.
    CajasReales cajas;
    FrmConsArticulos l;
    Abre(l);
    // A click selects a single cell, so Ctrl+C copies nothing and says no row is chosen.
    PulsaCeldaRejilla(l.DataGrid1, 1, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(cajas.textos.size(), 1) << "one cell is no row";
    EXPECT_EQ(cajas.textos[0], "No hay ninguna fila seleccionada");
    EXPECT_TRUE(portapapeles.isEmpty());
    // Puts the grid's window back on top after the message box, so the next keys reach the grid.
    ActivaVentana(l.DataGrid1);  // back on top after the box, as the desktop does
    // Two Shift+Downs from row 1 choose rows 1 to 3: A002, A003 and A004.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    // Each row is copied as its cells joined by tabs and ended by CRLF; the last two cells of
    // these rows are empty.
    EXPECT_EQ(portapapeles,
              "A002\tX2\tMARCO DE FOTOS\t12\t\t\r\nA003\tX3\tMARTILLO\t25\t\t\r\n"
              "A004\tX4\tMESA CHICA\t100\t\t\r\n");
    ASSERT_EQ(cajas.textos.size(), 2);
    EXPECT_EQ(cajas.textos[1], "Los datos han sido copiados al portapapeles");
    ActivaVentana(l.DataGrid1);
    // Shift+Space takes the current row alone.
    PulsaCeldaRejilla(l.DataGrid1, 6, 1);
    // Shift+Space replaces the earlier three-row choice with row 6 alone. Its quote is copied as
    // it stands.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(portapapeles, "A007\tX7\tD'ARTAGNAN\t3\t\t\r\n");
}

TEST_F(ListaTeclado, LaFilaHalladaSeAnunciaConElFocoEnLaBusqueda) {
    FrmConsArticulos l;
    Abre(l);
    PulsaCabecera(l, 2);
    ASSERT_EQ(l.Label1->Caption(), "Descripción");
    ASSERT_EQ(QApplication::focusWidget(), l.Text1);
    // What a screen reader reads of the grid when told its selection changed.
    QAccessibleInterface* lista = QAccessible::queryAccessibleInterface(l.DataGrid1);
    ASSERT_TRUE(lista && lista->tableInterface());
    QAccessibleTableInterface* tabla = lista->tableInterface();
    const struct {
        const char* tecla;
        int fila;
        const char* codigo;
    } pasos[] = {{"M", 0, "A001"}, {"AR", 1, "A002"}, {"T", 2, "A003"}, {"X", 2, "A003"}};
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.tecla);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(p.tecla));
        EXPECT_EQ(Actual(l), p.codigo);
        // Exactly one row is selected: the one found.
        EXPECT_EQ(tabla->selectedRows(), QList<int>{p.fila});
        QAccessibleInterface* celda = tabla->cellAt(p.fila, 0);
        ASSERT_TRUE(celda);
        EXPECT_EQ(celda->text(QAccessible::Name), p.codigo);
        EXPECT_TRUE(celda->state().selected);
        EXPECT_EQ(QApplication::focusWidget(), l.Text1) << "the focus stays in the search box";
    }
}

TEST_F(ListaTeclado, TeclaDevueltaDaAviso) {
    FrmConsArticulos l;
    Abre(l);
    // Makes Descripción the search column.
    PulsaCabecera(l, 2);
    const struct {
        const char* tecla;
        const char* caja;
        const char* aviso;
    } pasos[] = {
        {"MAR", "MAR", ""},
        {"X", "MAR", "Ningún registro coincide con «MARX»"},
        {"T", "MART", ""},
        {"*", "MART*", ""},
        {"Q", "MART*", "Ningún registro coincide con «MART*Q»"},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.tecla);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(p.tecla));
        EXPECT_EQ(l.Text1->text(), p.caja);
        EXPECT_EQ(l.LblAviso->text(), QString::fromUtf8(p.aviso));
    }
    // Checks that no control in the window lacks an accessible name.
    EXPECT_EQ(ui::ControlesSinNombre(&l), QStringList());
}

TEST_F(ListaTeclado, CondicionConClausulasEntreComillasNoTerminaElPrograma) {
    // Quoted texts that hold the keywords a statement's clauses begin with.
    const char* const condiciones[] = {
        "DESCRIPCION <> 'CAJA order by DESCRIPCION'",
        "DESCRIPCION <> 'X group by Y' AND CODALTERNATIVO <> ' ORDER BY '",
        "DESCRIPCION <> \"A where B order by C\"",
    };
    for (const char* condicion : condiciones) {
        SCOPED_TRACE(condicion);
        FrmConsArticulos l;
        // The condition is set before Abre, so the list opens with it already applied.
        l.TxtFiltro->setText(QString::fromLatin1(condicion));
        Abre(l);
        // No article meets the excluded texts, so all eight rows remain.
        ASSERT_EQ(l.Adodc1->RecordCount(), 8);
        PulsaCabecera(l, 2);
        // FinPrograma is caught and turned into a failure, so the loop goes on to the next
        // condition.
        try {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("*ABC"));
        } catch (const FinPrograma& f) {
            ADD_FAILURE() << "the program ended with status " << f.estado;
        }
        EXPECT_EQ(l.Text1->text(), "*ABC");
        // "*ABC" reaches A005.
        EXPECT_EQ(Actual(l), "A005");
        EXPECT_TRUE(mensajes.empty());
    }
}

}  // namespace
