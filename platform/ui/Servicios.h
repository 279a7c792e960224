#pragma once
// The file-open dialog and the clipboard, each replaceable in tests.
//
// DialogoComun works like the common dialog control: set Filter ("Texto
// (*.txt)|*.txt|Todos (*.*)|*.*"), call ShowOpen(), read FileName (empty
// after a cancel). The dialog itself is whatever InstalaDialogoFichero put
// in place (a real QFileDialog by default).

#include <QString>
#include <functional>

namespace ui {

// The filter of the common dialog ("desc|patterns|desc|patterns") as a Qt
// name filter ("desc (patterns);;...").
QString FiltroQt(const QString& filtro);

// Shows an open dialog: (Qt name filter, title, starting folder) -> the
// chosen path, or "" when cancelled.
using ManejadorDialogoFichero =
    std::function<QString(const QString& filtro, const QString& titulo, const QString& carpeta)>;
void InstalaDialogoFichero(ManejadorDialogoFichero manejador);  // nullptr: the real one

class DialogoComun {
  public:
    QString FileName;
    QString Filter;
    QString DialogTitle;
    QString InitDir;
    void ShowOpen();
};

// Plain text on the clipboard.
void PonTextoPortapapeles(const QString& texto);
QString TextoPortapapeles();
using ManejadorPortapapeles = std::function<void(const QString&)>;
void InstalaPortapapeles(ManejadorPortapapeles manejador);  // nullptr: the system's

}  // namespace ui
