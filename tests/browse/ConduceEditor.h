#pragma once
// The condition editor driven as an operator drives it: a click on a cell, an
// entry picked with the keys in the list that click dropped down, a value
// typed into the value box and Enter, a button clicked.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "browse/FrmCadenaBooleanaAvanzada.h"

// A click on cell (fila, columna); rows count from 1.
inline void PulsaCelda(FrmCadenaBooleanaAvanzada* e, int fila, int columna) {
    QTableWidget* g = e->FlexCond;
    const QRect r = g->visualRect(g->model()->index(fila - 1, columna));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// Clicks the cell and picks `texto` in the list dropped down over it.
inline void EligeEnCelda(FrmCadenaBooleanaAvanzada* e, int fila, int columna,
                         const QString& texto) {
    PulsaCelda(e, fila, columna);
    QComboBox* combo = columna == 0 ? e->CmbAndOr : columna == 2 ? e->CmbOperador : e->CmbObjVar;
    ASSERT_TRUE(combo->isVisible()) << "no list over the cell";
    QAbstractItemView* v = combo->view();
    // The value's list does not drop down by itself: Alt+Down opens it.
    if (columna == 3 && !v->isVisible()) QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(v->isVisible()) << "the list was not dropped down";
    const int destino = combo->findText(texto);
    ASSERT_GE(destino, 0) << texto.toStdString();
    int actual = v->currentIndex().row();
    for (; actual < destino; ++actual) QTest::keyClick(v, Qt::Key_Down);
    for (; actual > destino; --actual) QTest::keyClick(v, Qt::Key_Up);
    QTest::keyClick(v, Qt::Key_Return);
}

// Clicks the value cell of `fila` and types `texto` over what it holds; Enter
// ends the typing when `enter`.
inline void TecleaValor(FrmCadenaBooleanaAvanzada* e, int fila, const QString& texto,
                        bool enter = true) {
    PulsaCelda(e, fila, 3);
    QComboBox* caja = e->CmbObjVar;
    ASSERT_TRUE(caja->isVisible() && caja->lineEdit()) << "no value box over the cell";
    ASSERT_EQ(QApplication::focusWidget(), caja) << "the value box takes the focus";
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caja, texto);
    if (enter) QTest::keyClick(caja, Qt::Key_Return);
}

// Fills a whole condition row: connector (not on row 1), field, operator and
// a typed value.
inline void FilaCompleta(FrmCadenaBooleanaAvanzada* e, int fila, const QString& sentencia,
                         const QString& campo, const QString& operador, const QString& valor) {
    if (fila > 1) EligeEnCelda(e, fila, 0, sentencia);
    EligeEnCelda(e, fila, 1, campo);
    EligeEnCelda(e, fila, 2, operador);
    TecleaValor(e, fila, valor);
}
