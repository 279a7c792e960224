// The filter-condition editor driven as an operator would, with the mouse and
// the keys: the proposed first row, combos that fill empty cells, rows that
// grow and go, what each button writes into the opener's filter box, and the
// boxes answered from inside their own loop.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "ConduceEditor.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "support/CajasReales.h"

namespace {

// Builds a fresh editor for each test with three filter fields. Their third element selects the
// check and the quoting: with N a value must be a number, with ' it is quoted (NOMBRE = 'N'), and
// with D it must be a date, written with Format. The target box starts as "previo", so each test
// can see whether a button wrote to it or left it alone.
class Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        caja.setText(QStringLiteral("previo"));
        ed = new FrmCadenaBooleanaAvanzada;
        ed->mCamposFiltro = {{"CODIGO", "Código", "N"},
                             {"NOMBRE", "Nombre", "'"},
                             {"MODIFICADO", "Modificado", "D"}};
        // The editor writes its condition into this box.
        ed->Destino = &caja;
    }
    // A QPointer becomes null if the editor is destroyed elsewhere, and deleting null does
    // nothing.
    void TearDown() override { delete ed.data(); }
    // Waits until the window is active and the editor reports Preparado, so that no click arrives
    // before the grid is ready.
    void Abre() {
        ed->show();
        ed->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ed));
        ASSERT_TRUE(QTest::qWaitFor([this] { return ed->Preparado(); }));
    }
    // Rows count from 1. Returns the connector, field, operator and value cells.
    QStringList Fila(int f) const {
        const auto filas = ed->Filas();
        const auto& r = filas.at(f - 1);
        return {r.sentencia, r.condicion1, r.operador, r.condicion2};
    }
    void Pulsa(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    QLineEdit caja;
    QPointer<FrmCadenaBooleanaAvanzada> ed;
    // Records the text and icon of each box shown and answers it as Responde has set.
    CajasReales cajas;
};

}  // namespace

// Column 2 of Propuesta picks the second field, Nombre, and its value goes into the value cell.
TEST_F(Editor, ProponeLaColumnaActualConSuValor) {
    ed->Propuesta = {2, QStringLiteral("Mesa")};
    Abre();
    EXPECT_EQ(Fila(1), (QStringList{"Si", "Nombre", "=", "Mesa"}));
    EXPECT_EQ(ed->windowTitle(), "Constructor condiciones");
    EXPECT_EQ(ed->CmbObjVar->itemText(ed->CmbObjVar->count() - 1), "(VACIO)");
}

// A zero value is proposed as (VACIO), not as 0.
TEST_F(Editor, ValorCeroSeProponeComoVacio) {
    ed->Propuesta = {1, 0};
    Abre();
    EXPECT_EQ(Fila(1), (QStringList{"Si", "Código", "=", "(VACIO)"}));
}

// A midnight date-time shows only the date, and one with a time shows the time too. In all three
// cases the condition compares the date alone.
TEST_F(Editor, FechaPropuestaComoLaRejillaLaMuestraYSeAcepta) {
    const struct {
        QVariant valor;
        const char* celda;
        const char* condicion;
    } casos[] = {
        {QDateTime(QDate(2018, 1, 15), QTime(0, 0)), "15/01/2018",
         "(MODIFICADO = Format('15/01/2018','dd/mm/yyyy'))"},
        {QDateTime(QDate(2018, 1, 15), QTime(10, 30)), "15/01/2018 10:30:00",
         "(MODIFICADO = Format('15/01/2018','dd/mm/yyyy'))"},
        {QDate(2019, 2, 1), "01/02/2019", "(MODIFICADO = Format('01/02/2019','dd/mm/yyyy'))"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.celda);
        // Each case needs a new editor, because accepting closes the old one. SetUp also sets the
        // box back to "previo".
        delete ed.data();
        SetUp();
        ed->Propuesta = {3, c.valor};
        Abre();
        EXPECT_EQ(Fila(1), (QStringList{"Si", "Modificado", "=", c.celda}));
        Pulsa(ed->CmdAceptar);
        EXPECT_EQ(cajas.textos, QStringList{});
        EXPECT_EQ(caja.text(), c.condicion);
    }
}

// With Vacio set, the proposal is ignored and only the connector "Si" appears.
TEST_F(Editor, SinColumnaActualOVacioNoProponeNada) {
    ed->Vacio = true;
    ed->Propuesta = {1, 5};
    Abre();
    EXPECT_EQ(Fila(1), (QStringList{"Si", "", "", ""}));
}

// Clicks on empty cells fill them with the first entry of the list.
TEST_F(Editor, CeldasVaciasTomanLaPrimeraEntradaYLaFilaCompletaCrece) {
    Abre();
    PulsaCelda(ed, 1, 1);
    EXPECT_EQ(Fila(1)[1], "Código");
    EXPECT_TRUE(ed->CmbObjVar->view()->isVisible()) << "the field list drops down";
    PulsaCelda(ed, 1, 2);
    EXPECT_EQ(Fila(1)[2], "=");
    EXPECT_FALSE(ed->CmbObjVar->isVisible()) << "one combo at a time";
    EXPECT_EQ(ed->NumFilas(), 1);
    // The empty value cell of an otherwise full last row: filled, and a new row.
    PulsaCelda(ed, 1, 3);
    // The field list's first entry: the value cell uses the same combo (CmbObjVar) as the field
    // cell.
    EXPECT_EQ(Fila(1)[3], "Código");
    EXPECT_FALSE(ed->CmbObjVar->view()->isVisible()) << "a value is typed, not dropped down";
    EXPECT_EQ(ed->NumFilas(), 2);
    PulsaCelda(ed, 2, 0);
    EXPECT_EQ(Fila(2)[0], "Y");
    PulsaCelda(ed, 1, 0);  // the first row keeps its "Si"
    EXPECT_EQ(Fila(1)[0], "Si");
    EXPECT_FALSE(ed->CmbAndOr->isVisible());
}

TEST_F(Editor, CadaListaOfreceSusEntradas) {
    Abre();
    // The connector is skipped on row 1, so the empty text is never looked up.
    FilaCompleta(ed, 1, "", "Nombre", "Cont.", "x");
    PulsaCelda(ed, 1, 3);  // complete: a second row
    // The order moves the highlight in the list both down and up.
    for (const char* conector : {"O NO", "Y NO", "O", "Y"}) {
        EligeEnCelda(ed, 2, 0, conector);
        EXPECT_EQ(Fila(2)[0], conector);
        EXPECT_FALSE(ed->CmbAndOr->isVisible()) << "a choice hides the list";
    }
    for (const char* op : {"<>", ">=", "<=", ">", "<", "=", "Cont."}) {
        EligeEnCelda(ed, 1, 2, op);
        EXPECT_EQ(Fila(1)[2], op);
    }
    EligeEnCelda(ed, 1, 3, "(VACIO)");
    EXPECT_EQ(Fila(1)[3], "(VACIO)") << "the value's list can be dropped down too";
}

// Typing into the value box and pressing Enter sets the cell, but the text must not be added to
// the combo's entries. "N" must stay "N" and must not be completed into the caption "Nombre".
TEST_F(Editor, EnterEnElValorNoLoAnadeALaListaDeCampos) {
    Abre();
    const int entradas = ed->CmbObjVar->count();
    EligeEnCelda(ed, 1, 1, "Nombre");
    EligeEnCelda(ed, 1, 2, "=");
    TecleaValor(ed, 1, "Mesa");
    EXPECT_EQ(Fila(1)[3], "Mesa");
    EXPECT_EQ(ed->CmbObjVar->count(), entradas) << "a typed value is no field";
    EXPECT_EQ(ed->CmbObjVar->findText("Mesa"), -1);
    TecleaValor(ed, 1, "N");
    EXPECT_EQ(Fila(1)[3], "N") << "typed as it is, not completed into a caption";
    Pulsa(ed->CmdAceptar);
    // Nombre's ' type quotes the value.
    EXPECT_EQ(caja.text(), "(NOMBRE = 'N')");
}

// Builds three rows: two complete ones and a third with only a connector.
TEST_F(Editor, EliminarFilas) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Código", "=", "1");
    PulsaCelda(ed, 1, 3);  // complete: adds row 2
    FilaCompleta(ed, 2, "O", "Código", "=", "2");
    PulsaCelda(ed, 2, 3);  // adds row 3
    EligeEnCelda(ed, 3, 0, "O");
    ASSERT_EQ(ed->NumFilas(), 3);

    PulsaCelda(ed, 1, 0);
    Pulsa(ed->CmdEliminarFila);
    EXPECT_EQ(cajas.textos, QStringList{"No se puede eliminar la primera fila"});
    EXPECT_EQ(cajas.iconos, QList<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_EQ(ed->NumFilas(), 3);

    PulsaCelda(ed, 3, 1);  // the last row is emptied, not removed
    Pulsa(ed->CmdEliminarFila);
    EXPECT_EQ(ed->NumFilas(), 3);
    EXPECT_EQ(Fila(3), (QStringList{"", "", "", ""}));

    PulsaCelda(ed, 2, 1);  // a middle row goes
    Pulsa(ed->CmdEliminarFila);
    EXPECT_EQ(ed->NumFilas(), 2);
    // Row 1 is untouched, so the deleted row was row 2.
    EXPECT_EQ(Fila(1)[3], "1");
}

TEST_F(Editor, AplicarEscribeLaCondicionEntreParentesis) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Nombre", "Cont.", "ab");
    Pulsa(ed->CmdAceptar);
    // Cont. turns into Like with % on both sides.
    EXPECT_EQ(caja.text(), "(NOMBRE Like '%ab%')");
    EXPECT_TRUE(ed->Descargado());
}

TEST_F(Editor, ContieneBuscaLosSignosComoLetras) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Nombre", "Cont.", "*");
    Pulsa(ed->CmdAceptar);
    // A * in the value is enclosed in brackets.
    EXPECT_EQ(caja.text(), "(NOMBRE Like '%[*]%')");
}

// Cont. on a date field still requires a date. The rejection names the line, leaves the box as it
// was and keeps the editor open.
TEST_F(Editor, ContieneEnUnaFechaSeCompruebaComoFecha) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Modificado", "Cont.", "15/01");
    Pulsa(ed->CmdAceptar);
    EXPECT_EQ(cajas.textos,
              QStringList{"El valor tiene que ser una fecha.\nNo está permitido. Linea 1"});
    EXPECT_EQ(caja.text(), "previo");
    EXPECT_FALSE(ed->Descargado());
}

// The new condition is joined to the box's earlier text with AND.
TEST_F(Editor, AplicarSobreAnteriorEstrechaElFiltro) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Código", ">", "3");
    Pulsa(ed->CmdSobreAnterior);
    EXPECT_EQ(caja.text(), "previo AND (CODIGO > 3)");
}

// With an empty box there is nothing to join. "=" with (VACIO) becomes IS NULL.
TEST_F(Editor, AplicarSobreAnteriorSinFiltroPrevioNoPoneAnd) {
    caja.clear();
    Abre();
    FilaCompleta(ed, 1, "Si", "Código", "=", "(VACIO)");
    Pulsa(ed->CmdSobreAnterior);
    EXPECT_EQ(caja.text(), "(CODIGO IS NULL)");
}

// Removing the filter empties the box without checking the incomplete row.
TEST_F(Editor, QuitarCondicionNoCompruebaNada) {
    Abre();
    EligeEnCelda(ed, 1, 1, "Código");  // incomplete row
    Pulsa(ed->CmdQuitarFiltro);
    EXPECT_EQ(caja.text(), "");
    EXPECT_TRUE(cajas.textos.isEmpty());
}

TEST_F(Editor, CancelarDejaLaCaja) {
    Abre();
    EligeEnCelda(ed, 1, 1, "Código");
    Pulsa(ed->CmdCancelar);
    EXPECT_EQ(caja.text(), "previo");
    EXPECT_TRUE(ed->Descargado());
}

// Alt+Q clears the box and Alt+C cancels, which leaves "previo". The wait allows up to 2000 ms,
// because the button is drawn pressed before it acts.
TEST_F(Editor, LasTeclasDeLosBotones) {
    const struct {
        Qt::Key tecla;
        const char* caja;
    } casos[] = {
        {Qt::Key_Q, ""},
        {Qt::Key_C, "previo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja);
        delete ed.data();
        SetUp();
        Abre();
        FilaCompleta(ed, 1, "Si", "Código", "=", "7");
        // The key goes to whichever widget has the focus after the value was typed.
        QTest::keyClick(QApplication::focusWidget(), c.tecla, Qt::AltModifier);
        // A button's key presses it as a click does, drawn pressed for a moment.
        EXPECT_TRUE(QTest::qWaitFor([this] { return ed->Descargado(); }, 2000));
        EXPECT_EQ(caja.text(), c.caja);
    }
}

TEST_F(Editor, RechazoConSuLineaYElEditorSigueAbierto) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Código", "=", "abc");
    Pulsa(ed->CmdAceptar);
    EXPECT_EQ(cajas.textos,
              QStringList{"El valor tiene que ser un número.\nNo está permitido. Linea 1"});
    EXPECT_EQ(caja.text(), "previo");
    EXPECT_FALSE(ed->Descargado());
}

// Row 2 has a connector and a field but no operator or value.
TEST_F(Editor, UltimaFilaIncompleta) {
    Abre();
    FilaCompleta(ed, 1, "Si", "Código", "=", "1");
    PulsaCelda(ed, 1, 3);
    EligeEnCelda(ed, 2, 0, "O");
    EligeEnCelda(ed, 2, 1, "Nombre");

    cajas.Responde({QMessageBox::No});  // keep it: nothing is applied
    Pulsa(ed->CmdAceptar);
    EXPECT_EQ(cajas.textos, QStringList{"La última fila no está completa, ¿Eliminar?"});
    EXPECT_EQ(cajas.iconos, QList<QMessageBox::Icon>{QMessageBox::Question});
    EXPECT_EQ(Fila(2)[1], "Nombre");
    EXPECT_EQ(caja.text(), "previo");

    cajas.Responde({QMessageBox::Yes});  // emptied, then left out of the condition
    Pulsa(ed->CmdAceptar);
    // After Yes, only row 1 is left to form the condition.
    EXPECT_EQ(caja.text(), "(CODIGO = 1)");
}
