#pragma once
// Helpers of the list windows, record cards and editable grids:
//  - RedimensionaControles: on a resize, the window's grids stretch and the
//    controls below / right of them move, so the lowest ends kMargenAbajo
//    above the bottom edge and the rightmost kMargenDerecha left of the right
//    edge. Sizes are pixels; a direction in which the window is smaller than
//    its design size moves nothing.
//  - SeleccionaTexto, CopiaSeleccionPortapapeles, GrabaFilaGrid,
//    SeleccionaFichero; PonValorControl lives with the look-up protocol.

#include <QString>
#include <QWidget>

class QLineEdit;

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"
#include "platform/ui/Retorno.h"
#include "platform/ui/Servicios.h"

// The layout's margins, in pixels (400, 250 and 100 twips at 15 twips a pixel).
constexpr int kMargenAbajo = 27;
constexpr int kMargenDerecha = 17;
constexpr int kSolapeRejilla = 7;

void RedimensionaControles(QWidget* ventana, int anchoDiseno, int altoDiseno);

// A password box: every character shown as "*", never the text itself.
void HazCajaClave(QLineEdit* caja);

// Selects the whole text of a text box (nothing for other controls).
void SeleccionaTexto(QWidget* control);

// The selected rows, every column's value followed by a tab, each row ended
// by CR LF, onto the clipboard; says so, or that no row is selected.
void CopiaSeleccionPortapapeles(ui::Rejilla& grid, ui::ControlDatos& datos);

// Writes the grid's row being edited, when it holds anything: true when
// written or nothing to write; a refusal shows the database's message, the
// row stays in edit and the result is false. An empty new row is dropped.
bool GrabaFilaGrid(ui::Formulario* ventana, ui::Rejilla& grid, ui::ControlDatos& datos);

// Asks for a file through the common dialog; "" when cancelled. The current
// folder is the same afterwards.
QString SeleccionaFichero(ui::DialogoComun& dialogo, const QString& filtro = QString());
