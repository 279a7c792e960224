#pragma once
// The article list on screen, for the tests that drive it: open it as the
// desktop does, read the row it stands on, reach a column's filter box.

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "EntornoLista.h"
#include "browse/FrmConsArticulos.h"

class ListaArticulosEnPantalla : public EntornoLista {
  protected:
    // Shows the list, lets its activation load it and makes it the active
    // window, as the desktop does for a window just opened.
    static void Abre(FrmConsArticulos& l) {
        l.show();
        for (int i = 0; i < 50 && !l.Adodc1->Recordset(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(l.Adodc1->Recordset());
        QApplication::setActiveWindow(&l);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
    }
    // The article code of the current row.
    static QString Actual(FrmConsArticulos& l) {
        const db::RecordsetPtr rs = l.Adodc1->Recordset();
        return rs->Eof() || rs->Bof() ? QStringLiteral("<fuera>")
                                      : TextoValor(rs->Value(QStringLiteral("CODARTICULO")));
    }
    static QLineEdit* Filtro(FrmConsArticulos& l, int columna) {
        return static_cast<ui::CabeceraFiltro*>(l.DataGrid1->horizontalHeader())->Editor(columna);
    }
    // Where a column's heading is clicked (above its filter box).
    static QPoint PuntoCabecera(FrmConsArticulos& l, int columna) {
        QHeaderView* cabecera = l.DataGrid1->horizontalHeader();
        return QPoint(
            cabecera->sectionViewportPosition(columna) + cabecera->sectionSize(columna) / 2,
            cabecera->viewport()->height() / 2);
    }
    // A click on a column's heading: it becomes the search column.
    static void PulsaCabecera(FrmConsArticulos& l, int columna) {
        QTest::mouseClick(l.DataGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          PuntoCabecera(l, columna));
    }
    // A double click on a column's heading (its first click, then the double
    // click itself, as the desktop delivers them): the list is sorted by it.
    static void DobleClicCabecera(FrmConsArticulos& l, int columna) {
        PulsaCabecera(l, columna);
        QTest::mouseDClick(l.DataGrid1->horizontalHeader()->viewport(), Qt::LeftButton, {},
                           PuntoCabecera(l, columna));
    }
    // Clicks into a filter box and types there.
    static void TecleaFiltro(FrmConsArticulos& l, int columna, const QString& texto) {
        QTest::mouseClick(Filtro(l, columna), Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), texto);
    }
};
