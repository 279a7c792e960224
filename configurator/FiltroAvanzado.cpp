/*
 * Shows the filter editor modally, loaded with the grid's fields, and writes its condition into
 * `destino`.
 */
#include "configurator/FiltroAvanzado.h"

#include "browse/FrmCadenaBooleanaAvanzada.h"

void AbreFiltroAvanzado(ui::Rejilla& grid, ui::ControlDatos& datos, QLineEdit* destino) {
    FrmCadenaBooleanaAvanzada editor;
    editor.Carga();
    editor.ArrayFiltro(datos, grid);
    editor.Destino = destino;
    editor.MuestraModal();
}
