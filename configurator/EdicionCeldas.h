#pragma once
// Cell checks of the configurator's editable grids. A check runs once the
// typed value stands in the row being edited (so it may change it, to capitals
// for instance); refusing it puts the cell's previous value back, so a refused
// edit changes nothing in the row. A text longer than its column holds is
// refused with a message after the window's own check accepted it.

#include <QString>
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

// The value the current row holds in its table: nothing on the add-new line.
QString Guardado(const ui::Rejilla* grid, int columna);

// A code typed over the row's own (the add-new line has none) that another row
// already holds, as `repetido` says: the table would refuse the row in its own
// words each time it is written. Refused here with `aviso` before anything of
// the row is touched or asked; true when refused.
bool RehusaCodigoRepetido(const ui::Rejilla* grid, int columna, const QString& codigo,
                          const std::function<bool()>& repetido, const QString& aviso);

// An edit that did not come from the keyboard (a code chosen in a look-up):
// the value goes into the cell and the same check decides whether it stays.
bool EditaCelda(ui::Rejilla* grid, int columna, const QVariant& valor,
                const ComprobacionCelda& comprueba);

// A new row typed without its code yet (the column `columnaCodigo`): nothing
// of it is checked against the table or written until the code is there.
bool NuevaSinCodigo(const ui::Rejilla* grid, int columnaCodigo);

// Leaving a new row without its code for another row keeps it in edit,
// saying so in the window's words (`falta` names the code) rather than the
// table's.
void RehusaNuevaSinCodigo(ui::Rejilla* grid, int columnaCodigo, const QString& falta);

// Before a list is read again, or its window goes, the row being typed is
// written; a new row without its code yet cannot be, and there is no list it
// could stay in: it goes quietly, as Esc drops it.
void GrabaOSueltaFila(ui::Formulario* ventana, ui::Rejilla* grid, ui::ControlDatos* datos,
                      int columnaCodigo);
