// The filter-condition editor driven as an operator would: the proposed first
// row, combos that fill empty cells, rows that grow and go, and what each
// button writes into the opener's filter box.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "platform/ui/Mensajes.h"
#include "support/Apoyo.h"

namespace {

class Editor : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::InstalaManejadorMensajes([this](const ui::Mensaje& m) {
            cajas << m.texto;
            return respuesta;
        });
        caja.setText(QStringLiteral("previo"));
        ed = new FrmCadenaBooleanaAvanzada;
        ed->mCamposFiltro = {{"CODIGO", "Código", "N"}, {"NOMBRE", "Nombre", "'"}};
        ed->Destino = &caja;
    }
    void TearDown() override {
        ui::InstalaManejadorMensajes(nullptr);
        delete ed.data();
    }
    void Abre() {
        ed->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ed));
        QCoreApplication::processEvents();
    }
    QStringList Fila(int f) const {
        const auto filas = ed->Filas();
        const auto& r = filas.at(f - 1);
        return {r.sentencia, r.condicion1, r.operador, r.condicion2};
    }
    // Puts `texto` into a cell as the operator does: selects the cell, then
    // picks or types in the combo placed over it.
    void Escribe(int f, int c, const QString& texto) {
        ed->SeleccionaCelda(f, c);
        QComboBox* combo = c == 0 ? ed->CmbAndOr : c == 2 ? ed->CmbOperador : ed->CmbObjVar;
        combo->hidePopup();
        if (c == 3) {
            combo->setEditText(texto);
        } else {
            combo->setCurrentText(texto);
            emit combo->activated(combo->currentIndex());
        }
    }

    QLineEdit caja;
    QPointer<FrmCadenaBooleanaAvanzada> ed;
    QStringList cajas;
    ui::Respuesta respuesta = ui::Respuesta::Yes;
};

}  // namespace

TEST_F(Editor, ProponeLaColumnaActualConSuValor) {
    ed->Propuesta = {2, QStringLiteral("Mesa")};
    Abre();
    EXPECT_EQ(Fila(1), (QStringList{"Si", "Nombre", "=", "Mesa"}));
    EXPECT_EQ(ed->windowTitle(), "Constructor condiciones");
    EXPECT_EQ(ed->CmbObjVar->itemText(ed->CmbObjVar->count() - 1), "(VACIO)");
}

TEST_F(Editor, ValorCeroSeProponeComoVacio) {
    ed->Propuesta = {1, 0};
    Abre();
    EXPECT_EQ(Fila(1), (QStringList{"Si", "Código", "=", "(VACIO)"}));
}

TEST_F(Editor, SinColumnaActualOVacioNoProponeNada) {
    ed->Vacio = true;
    ed->Propuesta = {1, 5};
    Abre();
    EXPECT_EQ(Fila(1), (QStringList{"Si", "", "", ""}));
}

TEST_F(Editor, CeldasVaciasTomanLaPrimeraEntradaYLaFilaCompletaCrece) {
    Abre();
    ed->SeleccionaCelda(1, 1);
    EXPECT_EQ(Fila(1)[1], "Código");
    ed->SeleccionaCelda(1, 2);
    EXPECT_EQ(Fila(1)[2], "=");
    EXPECT_EQ(ed->NumFilas(), 1);
    // The empty value cell of an otherwise full last row: filled, and a new row.
    ed->SeleccionaCelda(1, 3);
    EXPECT_EQ(Fila(1)[3], "Código");
    EXPECT_EQ(ed->NumFilas(), 2);
    ed->SeleccionaCelda(2, 0);
    EXPECT_EQ(Fila(2)[0], "Y");
    ed->SeleccionaCelda(1, 0);  // the first row keeps its "Si"
    EXPECT_EQ(Fila(1)[0], "Si");
}

TEST_F(Editor, EliminarFilas) {
    Abre();
    Escribe(1, 1, "Código");
    Escribe(1, 2, "=");
    Escribe(1, 3, "1");
    ed->SeleccionaCelda(1, 3);  // complete: adds row 2
    Escribe(2, 0, "O");
    Escribe(2, 1, "Código");
    Escribe(2, 2, "=");
    Escribe(2, 3, "2");
    ed->SeleccionaCelda(2, 3);  // adds row 3
    Escribe(3, 0, "O");
    ASSERT_EQ(ed->NumFilas(), 3);

    ed->FlexCond->setCurrentCell(0, 0);
    ed->CmdEliminarFila->click();
    EXPECT_EQ(cajas, QStringList{"No se puede eliminar la primera fila"});
    EXPECT_EQ(ed->NumFilas(), 3);

    ed->FlexCond->setCurrentCell(2, 1);  // the last row is emptied, not removed
    ed->CmdEliminarFila->click();
    EXPECT_EQ(ed->NumFilas(), 3);
    EXPECT_EQ(Fila(3), (QStringList{"", "", "", ""}));

    ed->FlexCond->setCurrentCell(1, 1);  // a middle row goes
    ed->CmdEliminarFila->click();
    EXPECT_EQ(ed->NumFilas(), 2);
    EXPECT_EQ(Fila(1)[3], "1");
}

TEST_F(Editor, AplicarEscribeLaCondicionEntreParentesis) {
    Abre();
    Escribe(1, 1, "Nombre");
    Escribe(1, 2, "Cont.");
    Escribe(1, 3, "ab");
    ed->CmdAceptar->click();
    EXPECT_EQ(caja.text(), "(NOMBRE Like '%ab%')");
    EXPECT_TRUE(ed->Descargado());
}

TEST_F(Editor, AplicarSobreAnteriorEstrechaElFiltro) {
    Abre();
    Escribe(1, 1, "Código");
    Escribe(1, 2, ">");
    Escribe(1, 3, "3");
    ed->CmdSobreAnterior->click();
    EXPECT_EQ(caja.text(), "previo AND (CODIGO > 3)");
}

TEST_F(Editor, AplicarSobreAnteriorSinFiltroPrevioNoPoneAnd) {
    caja.clear();
    Abre();
    Escribe(1, 1, "Código");
    Escribe(1, 2, "=");
    Escribe(1, 3, "(VACIO)");
    ed->CmdSobreAnterior->click();
    EXPECT_EQ(caja.text(), "(CODIGO IS NULL)");
}

TEST_F(Editor, QuitarCondicionNoCompruebaNada) {
    Abre();
    Escribe(1, 1, "Código");  // incomplete row
    ed->CmdQuitarFiltro->click();
    EXPECT_EQ(caja.text(), "");
    EXPECT_TRUE(cajas.isEmpty());
}

TEST_F(Editor, CancelarDejaLaCaja) {
    Abre();
    Escribe(1, 1, "Código");
    ed->CmdCancelar->click();
    EXPECT_EQ(caja.text(), "previo");
    EXPECT_TRUE(ed->Descargado());
}

TEST_F(Editor, RechazoConSuLineaYElEditorSigueAbierto) {
    Abre();
    Escribe(1, 1, "Código");
    Escribe(1, 2, "=");
    Escribe(1, 3, "abc");
    ed->CmdAceptar->click();
    EXPECT_EQ(cajas, QStringList{"El valor tiene que ser un número.\nNo está permitido. Linea 1"});
    EXPECT_EQ(caja.text(), "previo");
    EXPECT_FALSE(ed->Descargado());
}

TEST_F(Editor, UltimaFilaIncompleta) {
    Abre();
    Escribe(1, 1, "Código");
    Escribe(1, 2, "=");
    Escribe(1, 3, "1");
    ed->SeleccionaCelda(1, 3);
    Escribe(2, 0, "O");
    Escribe(2, 1, "Nombre");

    respuesta = ui::Respuesta::No;  // keep it: nothing is applied
    ed->CmdAceptar->click();
    EXPECT_EQ(cajas, QStringList{"La última fila no está completa, ¿Eliminar?"});
    EXPECT_EQ(Fila(2)[1], "Nombre");
    EXPECT_EQ(caja.text(), "previo");

    respuesta = ui::Respuesta::Yes;  // emptied, then left out of the condition
    ed->CmdAceptar->click();
    EXPECT_EQ(caja.text(), "(CODIGO = 1)");
}
