#pragma once
// The list-form procedures: load a list into its grid, pick the search and
// sort columns, find previous/next, type-ahead, and the grid's filter bar.
// They work on the controls every list window has: the grid (Rejilla), its
// data control (ControlDatos), the search label and the search box.
// Lists are statements on the ERP connection in its own syntax.

#include <QLineEdit>
#include <QString>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Rejilla.h"

// The DataField of every grid column, in order, joined by ",".
QString ListaCampos(const ui::Rejilla& grid);

// Opens "Select <fields> from <table part> order by <sort>" (the sort is the
// data control's Tag, else the first column), editable when the grid allows
// any of add, update or delete, binds it, fills an empty search label from
// the first column and applies the filter bar again.
void CargaConsulta(ui::Rejilla& grid, ui::ControlDatos& datos, const QString& parteTabla,
                   ui::EtiquetaBusqueda& etiqueta);

// The grid's selected column becomes the search column (nothing when none).
void SeleccionaColumnaBusqueda(QLineEdit& busqueda, ui::Rejilla& grid,
                               ui::EtiquetaBusqueda& etiqueta);

// Re-opens the list ordered by the selected column (kept in the data
// control's Tag for later loads); the search box is emptied in any case.
void OrdenaPorColumna(QLineEdit& busqueda, ui::Rejilla& grid, ui::ControlDatos& datos,
                      const QString& parteTabla);

void BuscaAnterior(ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta, QLineEdit& busqueda);
void BuscaSiguiente(ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta, QLineEdit& busqueda);

// Type-ahead from the search box's change: moves the list to the first match;
// a keystroke that matches nothing is taken back from the box.
void BuscaIncremental(ui::Rejilla& grid, ui::ControlDatos& datos, ui::EtiquetaBusqueda& etiqueta,
                      QLineEdit& busqueda);

// Filters the loaded rows by the filter-bar texts; a character that leaves
// the current column without a match is taken back. Returns "".
QString AplicaFiltroBarra(ui::Rejilla& grid, ui::ControlDatos& datos,
                          const QString& sinUso = QString());
// Empties every filter text and opens the list's statement again.
void QuitaFiltroBarra(ui::Rejilla& grid, ui::ControlDatos& datos);
