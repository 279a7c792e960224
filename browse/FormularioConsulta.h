#pragma once
// The list window every list and look-up of the program is built on: a
// toolbar (first, last, advanced filter, find previous/next), the search
// label and box, the grid with its filter bar, the hidden filter box and the
// return button of a look-up.
//
// Keyboard: Tab runs through the toolbar buttons, the search box, the
// filter bar, the grid and "Retorna valor"; Ctrl+C in the grid copies the
// selected rows. A list that offers the filter menu (MenuFiltro) removes its
// filters with Ctrl+Shift+F ("Quitar Filtros").
//
// A list derives from it, adds its columns to DataGrid1 in its constructor
// and says what it lists (Tabla). Opening it as a look-up: the opener calls
// ui::RegistraControlRetorno(opener, box), shows CmdRetorna and opens the
// list modally; "Retorna valor" writes the current row's return column into
// the box and closes the list.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"

class FormularioConsulta : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FormularioConsulta(QWidget* parent = nullptr);

    ui::BarraHerramientas* Toolbar1;
    ui::EtiquetaBusqueda* Label1;
    QLineEdit* Text1;
    ui::Rejilla* DataGrid1;
    ui::ControlDatos* Adodc1;
    QLineEdit* TxtFiltro;  // hidden: the advanced filter's condition
    QPushButton* CmdRetorna;
    // Says why a keystroke in the search box or the filter bar was taken back.
    QLabel* LblAviso;
    QString mModo;

    // The table part of the list's statement: the table and the WHERE text
    // made from the advanced filter.
    virtual QString ParteTabla() const;

    // The return step of a look-up.
    void Retorna();

  protected:
    virtual QString Tabla() const = 0;
    // The grid column whose value a look-up returns.
    virtual int ColumnaRetorno() const { return 0; }
    // The advanced filter editor over the list's columns.
    virtual void MuestraFiltroAvanzado();
    // Gives the "FILTRO" button its menu: "Filtro Avanzado" and "Quitar
    // Filtros". Lists without it have the plain button.
    void MenuFiltro();
    // Set-up between load and the first list (the "F8" start, for instance).
    virtual void PreparaPrimeraCarga() {}

    void Load() override;
    void Activate() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // The handlers the events run (overridable as a window's own).
    virtual void CabeceraPulsada(int columna);
    virtual void DobleClic();
    void Boton(const QString& clave);
    void EntradaMenu(const QString& clave, const QString& entrada);

  private:
    void Recarga();
    void TeclaRejilla(int tecla);
    void OrdenTabulacion();
};
