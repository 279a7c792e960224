#pragma once
// What the list tests' hands do beyond a text box: a click on a toolbar
// button, a click on a cell of a list's grid, and a modal window answered from
// inside its own loop once it turns.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/Controles.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"

// A click on a toolbar button (on its main part, not on a menu arrow).
inline void PulsaBoton(ui::BarraHerramientas* barra, const char* clave) {
    QWidget* b = barra->widgetForAction(barra->Boton(QString::fromLatin1(clave)));
    ASSERT_TRUE(b) << clave;
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

// A click on the grid's cell (fila, columna), scrolled into view first.
inline void PulsaCeldaRejilla(ui::Rejilla* grid, int fila, int columna) {
    const QModelIndex i = grid->model()->index(fila, columna);
    grid->scrollTo(i);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(i).center());
}

// Runs `accion` on the window on top once a modal T about to open is turning
// its loop (looked for until it shows, for five seconds); a window of another
// kind by then is a failure and is closed. The watch belongs to `dueno`: it
// goes with it, so a test that fails before the window opens leaves nothing
// behind to touch the next test's windows.
template <typename T>
void CuandoAbra(QObject* dueno, std::function<void(T*)> accion) {
    auto* reloj = new QTimer(dueno);
    const QDeadlineTimer plazo(5000);
    QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, accion, plazo] {
        T* v = qobject_cast<T*>(ui::Formulario::Superior());
        if (!v || !v->isVisible()) {
            if (!plazo.hasExpired()) return;
            reloj->stop();
            reloj->deleteLater();
            ADD_FAILURE() << "another window is on top";
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        reloj->stop();
        reloj->deleteLater();
        // Its activation runs from the loop too: wait for it.
        if constexpr (requires { v->Preparado(); }) {
            EXPECT_TRUE(QTest::qWaitFor([v] { return v->Preparado(); }));
        }
        accion(v);
        if (v->isVisible()) {
            ADD_FAILURE() << "the window stayed open";
            v->close();
        }
    });
    reloj->start(0);
}
