#pragma once
// What a window test's hands do: a check box clicked on its square, a text
// box clicked and typed over, a window brought back to the front after a box
// or a modal window took the activation (as the desktop does). Only the window
// test programs include it: it needs the widget layer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

inline void ActivaVentana(QWidget* control) {
    QWidget* ventana = control->window();
    if (!ventana->isVisible() || ventana->isActiveWindow()) return;
    ventana->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
}

// A click on the box's square (its label may be far narrower than the box).
inline void PulsaCasilla(QCheckBox* casilla) {
    ActivaVentana(casilla);
    QTest::mouseClick(casilla, Qt::LeftButton, {}, QPoint(6, casilla->height() / 2));
}

// Clicks the box and types `texto` over what it holds (an empty text deletes
// it).
inline void EscribeEnCaja(QLineEdit* caja, const QString& texto) {
    ActivaVentana(caja);
    QTest::mouseClick(caja, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), caja);
    QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty())
        QTest::keyClick(caja, Qt::Key_Delete);
    else
        QTest::keyClicks(caja, texto);
}
