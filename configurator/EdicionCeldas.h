#pragma once
// Cell checks of the configurator's editable grids. A check runs once the
// typed value stands in the row being edited (so it may change it, to capitals
// for instance); refusing it puts the cell's previous value back, so a refused
// edit changes nothing in the row. A text longer than its column holds is
// refused with a message after the window's own check accepted it.

#include <QVariant>
#include <QVector>
#include <functional>

#include "platform/ui/Rejilla.h"

namespace ui {
class ControlDatos;
class Formulario;
}  // namespace ui

// The check of one edit: the column and the new value (which it may change);
// true keeps the value.
using ComprobacionCelda = std::function<bool(int columna, QVariant& valor)>;

// Runs `comprueba` on every cell edit the operator makes in `grid`.
void CompruebaCeldas(ui::Rejilla* grid, ComprobacionCelda comprueba);

// The value of a column in the grid's current row (the row's pending edit
// included), and writing one into that row's edit.
QVariant Celda(const ui::Rejilla* grid, int columna);
QString TextoCelda(const ui::Rejilla* grid, int columna);
void PonCelda(ui::Rejilla* grid, int columna, const QVariant& valor);
// A value the window gives a cell once the row's code is accepted: always on
// a stored row; on the add-new line only where nothing was typed before.
void PonPorDefecto(ui::Rejilla* grid, int columna, const QVariant& valor);

// An edit that did not come from the keyboard (a code chosen in a look-up):
// the value goes into the cell and the same check decides whether it stays.
bool EditaCelda(ui::Rejilla* grid, int columna, const QVariant& valor,
                const ComprobacionCelda& comprueba);

// A new row typed without its code yet (the column `columnaCodigo`): nothing
// of it is checked against the table or written until the code is there.
bool NuevaSinCodigo(const ui::Rejilla* grid, int columnaCodigo);

// Before a list is read again, or its window goes, the row being typed is
// written; a new row without its code yet cannot be, and there is no list it
// could stay in: it goes quietly, as Esc drops it.
void GrabaOSueltaFila(ui::Formulario* ventana, ui::Rejilla* grid, ui::ControlDatos* datos,
                      int columnaCodigo);
