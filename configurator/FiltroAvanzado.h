#pragma once
// Opens the filter-condition editor over a list: its fields are the grid's
// visible columns, and the condition it builds goes into `destino` (the
// list's hidden filter box). Every list of the configurator opens the editor
// through here.

#include <QLineEdit>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Rejilla.h"

void AbreFiltroAvanzado(ui::Rejilla& grid, ui::ControlDatos& datos, QLineEdit* destino);
