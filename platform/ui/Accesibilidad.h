#pragma once
// What a screen reader (or a program driving the windows from outside) hears
// of a window's controls. Every box, list, grid and progress bar must have a
// name: its own accessible name, or the text of the label whose buddy it is.

#include <QStringList>
#include <QWidget>

namespace ui {

// The name an assistive technology reads for a control.
QString NombreAccesible(QWidget* control);

// The object names (or class names) of a window's boxes, lists, grids and
// progress bars that have no name; parts of composite controls are skipped.
QStringList ControlesSinNombre(QWidget* ventana);

}  // namespace ui
