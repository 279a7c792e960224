#pragma once
// The bound data grid of the list windows and editable grids.
//
// Use: create it, add columns (AgregaColumna), set AllowAddNew/AllowUpdate/
// AllowDelete and FilterBar, then setDataSource(control). The grid shows the
// control's recordset and keeps its current row on the recordset's cursor
// (both ways). Edits go to a row buffer that is written when the operator
// leaves the row (or GrabaFila() is called); a refused row stays in edit and
// the database's message is shown. Write it (GrabaFila) before giving the
// data control another recordset: a reload drops an unwritten row.
//
// Events, in the order they come: HeadClick (a header clicked: that column
// becomes the selected one), DblClick, KeyDown, FilterChange (a filter-bar
// text typed; FilterText and Col tell which), OnAddNew (typing starts on the
// add-new line), BeforeColUpdate (may cancel) -> AfterColUpdate ->
// AfterColEdit for each cell edit, BeforeUpdate (the row is about to be
// written; may cancel, and then the row stays in edit with the window's own
// message), BeforeDelete (may cancel), and RowColChange after the current
// cell moved. Copia: Ctrl+C asked to copy
// the selected rows (the grid copies nothing itself while it is connected).
//
// Keyboard: arrows move between cells, Tab and Ctrl+Tab leave the grid (Tab
// in an open cell editor goes on to the next cell), Shift with the arrows,
// Page keys or Space selects whole rows. Typing on the add-new line's
// locked cell moves nothing.
// SinCoincidencia(texto): a search took a keystroke back; the grid beeps and
// the window may show `texto`.

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QVector>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/ModeloRecordset.h"

namespace ui {

// A horizontal header with one filter box under each section; it only
// reports (column, text).
class CabeceraFiltro : public QHeaderView {
    Q_OBJECT
  public:
    explicit CabeceraFiltro(QWidget* parent = nullptr);
    void setBarra(bool visible);
    bool Barra() const { return barra_; }
    void setColumnas(int n, const QStringList& nombres);
    void setTexto(int columna, const QString& texto);  // no signal
    QLineEdit* Editor(int columna) const;

    QSize sizeHint() const override;
    void Recoloca() { updateGeometries(); }

  signals:
    void filtroCambiado(int columna, const QString& texto);

  protected:
    void updateGeometries() override;

  private:
    void Coloca();
    int AltoEditor() const;
    bool barra_ = false;
    QVector<QLineEdit*> editores_;
};

class Rejilla : public QTableView {
    Q_OBJECT
  public:
    explicit Rejilla(QWidget* parent = nullptr);

    void setDataSource(ControlDatos* control);
    ControlDatos* DataSource() const { return control_; }
    db::RecordsetPtr Recordset() const;
    ModeloRecordset* Modelo() const { return modelo_; }

    // Columns.
    void AgregaColumna(const QString& campo, const QString& titulo, bool visible = true,
                       const QString& formato = QString(), int ancho = 0);
    int ColumnCount() const { return columnas_.size(); }
    const ColumnaRejilla& Columna(int i) const { return columnas_.at(i); }
    void setCaption(int columna, const QString& titulo);
    // A locked column's cells are shown but not edited by the operator.
    void setLocked(int columna, bool bloqueada);
    // Locks the column's cell on the add-new line only.
    void setLockedEnNueva(int columna, bool bloqueada);
    QString FilterText(int columna) const { return columnas_.at(columna).FilterText; }
    void setFilterText(int columna, const QString& texto);
    // The columns keep their layout whatever the recordset does.
    void HoldFields() {}

    // Switches.
    bool AllowAddNew() const { return nueva_; }
    bool AllowUpdate() const { return modificar_; }
    bool AllowDelete() const { return borrar_; }
    void setAllowAddNew(bool v);
    void setAllowUpdate(bool v);
    void setAllowDelete(bool v) { borrar_ = v; }
    bool RecordSelectors() const;
    void setRecordSelectors(bool v);
    bool FilterBar() const { return cabecera_->Barra(); }
    void setFilterBar(bool v);

    // Position. Row is the current row of the list (the recordset's
    // position), -1 when there is none; Col the current column.
    int Row() const;
    // The rows a deletion takes: the selected ones, else the current row (the
    // add-new line is never one).
    QVector<int> FilasABorrar() const;
    void setRow(int fila);
    int Col() const { return col_; }
    void setCol(int columna);
    int SelStartCol() const { return selCol_; }
    void setSelStartCol(int columna);
    // 0: not on the add-new line; 1: on it, nothing typed; 2: a new row typed.
    int AddNewMode() const;
    // True puts the keyboard into the current column's filter box.
    void setEditActive(bool activo);
    // Bookmarks of the selected rows, in the order they were selected.
    QVector<long> SelBookmarks() const;
    QVariant ValorColumna(int columna) const;  // of the current row

    // The current row follows the recordset's cursor.
    void Sincroniza();
    // The current row becomes the selected one, which assistive technology
    // announces wherever the focus is (a search box that moved the list).
    void AnunciaFilaActual();
    // A keystroke was taken back: a beep, and SinCoincidencia(texto).
    void AvisaSinCoincidencia(const QString& texto);
    // Ends an open cell editor keeping what it holds; the row stays unwritten.
    void TerminaEdicion();
    // Writes the row being edited; false (with the message shown) when refused.
    bool GrabaFila();
    bool FilaPendiente() const { return modelo_->FilaEnEdicion() >= 0; }
    // Closes an open cell editor without keeping what it holds (a look-up
    // opened from the cell brings the value instead).
    void DescartaEdicion();
    using QTableView::edit;

  signals:
    void HeadClick(int columna);
    void DblClick();
    void KeyDown(int tecla, Qt::KeyboardModifiers mods);
    void FilterChange();
    void OnAddNew();
    void BeforeColUpdate(int columna, const QVariant& anterior, bool* cancelar);
    void AfterColUpdate(int columna);
    void AfterColEdit(int columna);
    void BeforeUpdate(bool* cancelar);
    void BeforeDelete(bool* cancelar);
    void RowColChange(int filaAnterior, int columnaAnterior);
    void Copia();
    void SinCoincidencia(const QString& texto);

  protected:
    void currentChanged(const QModelIndex& actual, const QModelIndex& anterior) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* e) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyboardSearch(const QString& texto) override;

  private:
    // The cell editor open now, or null.
    QWidget* EditorAbierto() const;
    void AplicaColumnas();
    void SeleccionaFilas();
    void Borra();
    void AlRecargar();
    QPointer<ControlDatos> control_;
    ModeloRecordset* modelo_;
    CabeceraFiltro* cabecera_;
    QVector<ColumnaRejilla> columnas_;
    bool nueva_ = false, modificar_ = false, borrar_ = false;
    int col_ = 0;
    int selCol_ = -1;
    bool siguiendo_ = false;  // moving the view to the cursor
    bool volviendo_ = false;  // back to a row that could not be written
    // The editor whose value is being stored: a box shown by the edit's check
    // takes the focus from it, which must neither store it again nor close it.
    QPointer<QWidget> guardando_;
    QVector<int> ordenSeleccion_;
};

}  // namespace ui
