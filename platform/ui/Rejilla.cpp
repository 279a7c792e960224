/*
 * Implements the filter header and the bound grid. CabeceraFiltro reserves a strip below the
 * section titles through a bottom viewport margin, and lays one line edit under each section
 * whenever sections move, resize or scroll. Rejilla keeps column definitions that the model reads
 * through a pointer. It mirrors the current cell onto the recordset's absolute position and back,
 * and writes the model's row buffer when the current row changes. The siguiendo_ and volviendo_
 * flags mark moves the grid makes itself, so currentChanged does not treat them as the operator's;
 * commitData screens number cells before the model stores them.
 */
#include "platform/ui/Rejilla.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <optional>

#include "platform/ui/Mensajes.h"
#include "platform/ui/NumeroEscrito.h"

namespace ui {

// --- filter bar -------------------------------------------------------------

CabeceraFiltro::CabeceraFiltro(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
    // Every signal that can change a section's position or width lays the filter boxes out again,
    // so they stay under their sections.
    connect(this, &QHeaderView::sectionResized, this, &CabeceraFiltro::Coloca);
    connect(this, &QHeaderView::sectionMoved, this, &CabeceraFiltro::Coloca);
    connect(this, &QHeaderView::geometriesChanged, this, &CabeceraFiltro::Coloca);
}

void CabeceraFiltro::setBarra(bool visible) {
    barra_ = visible;
    for (QLineEdit* e : editores_) e->setVisible(visible);
    updateGeometries();
    updateGeometry();
}

void CabeceraFiltro::setColumnas(int n, const QStringList& nombres) {
    while (editores_.size() > n) delete editores_.takeLast();
    while (editores_.size() < n) {
        auto* e = new QLineEdit(this);
        const int columna = editores_.size();
        // textEdited fires only for typing, so a text set through setTexto raises no
        // filtroCambiado.
        connect(e, &QLineEdit::textEdited, this,
                [this, columna](const QString& t) { emit filtroCambiado(columna, t); });
        e->setVisible(barra_);
        editores_.append(e);
    }
    for (int i = 0; i < n; ++i) {
        const QString nombre = i < nombres.size() ? nombres[i] : QString();
        editores_[i]->setAccessibleName(QStringLiteral("Filtro ") + nombre);
        editores_[i]->setToolTip(QStringLiteral("Filtro ") + nombre);
    }
    updateGeometries();
}

void CabeceraFiltro::setTexto(int columna, const QString& texto) {
    if (columna >= 0 && columna < editores_.size() && editores_[columna]->text() != texto)
        editores_[columna]->setText(texto);
}

QLineEdit* CabeceraFiltro::Editor(int columna) const {
    return columna >= 0 && columna < editores_.size() ? editores_[columna] : nullptr;
}

int CabeceraFiltro::AltoEditor() const {
    // Zero when the bar is off or there are no columns, so the header then takes only its own
    // height. The first box's size hint stands for every box.
    return barra_ && !editores_.isEmpty() ? editores_.first()->sizeHint().height() : 0;
}

QSize CabeceraFiltro::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + AltoEditor());
    return s;
}

void CabeceraFiltro::updateGeometries() {
    // The bottom margin keeps the sections painted above the boxes. The base class then lays out
    // with that margin, and Coloca places the boxes in the strip it frees.
    setViewportMargins(0, 0, 0, AltoEditor());
    QHeaderView::updateGeometries();
    Coloca();
}

void CabeceraFiltro::Coloca() {
    const int alto = AltoEditor();
    for (int i = 0; i < editores_.size(); ++i) {
        QLineEdit* e = editores_[i];
        e->setVisible(barra_ && !isSectionHidden(i));
        // sectionViewportPosition includes the horizontal scroll offset, which is why the scroll
        // bar's valueChanged calls Recoloca.
        e->setGeometry(sectionViewportPosition(i), height() - alto, sectionSize(i), alto);
    }
}

// --- grid -------------------------------------------------------------------

Rejilla::Rejilla(QWidget* parent)
    : QTableView(parent), modelo_(new ModeloRecordset(this)), cabecera_(new CabeceraFiltro(this)) {
    setHorizontalHeader(cabecera_);
    setModel(modelo_);
    // The model reads the column definitions through this pointer, so changes to columnas_ reach
    // it without a copy.
    modelo_->setColumnas(&columnas_);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font height plus 6 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the grid for the next control; the arrows move between cells.
    setTabKeyNavigation(false);
    // AnyKeyPressed lets a typed character open the current cell's editor with that character.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    connect(cabecera_, &QHeaderView::sectionClicked, this, [this](int c) {
        // selCol_ is set before HeadClick, so a handler can read SelStartCol.
        selCol_ = c;
        emit HeadClick(c);
    });
    connect(cabecera_, &QHeaderView::sectionDoubleClicked, this, [this](int) { emit DblClick(); });
    connect(cabecera_, &CabeceraFiltro::filtroCambiado, this, [this](int c, const QString& t) {
        // The text is stored and Col set before FilterChange, so a handler can read
        // FilterText(Col()).
        columnas_[c].FilterText = t;
        col_ = c;
        emit FilterChange();
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, cabecera_,
            [this] { cabecera_->Recoloca(); });
    // After every model reset, selCol_ is clamped again and the view returns to the cursor's row.
    connect(modelo_, &QAbstractItemModel::modelReset, this, &Rejilla::AlRecargar);
}

void Rejilla::setDataSource(ControlDatos* control) {
    // Drops every connection from the previous control, so its movido no longer moves this grid.
    if (control_) disconnect(control_, nullptr, this, nullptr);
    control_ = control;
    if (control_) connect(control_, &ControlDatos::movido, this, &Rejilla::Sincroniza);
    modelo_->setControl(control);
}

db::RecordsetPtr Rejilla::Recordset() const { return control_ ? control_->Recordset() : nullptr; }

void Rejilla::AgregaColumna(const QString& campo, const QString& titulo, bool visible,
                            const QString& formato, int ancho) {
    ColumnaRejilla c;
    c.DataField = campo;
    c.Caption = titulo;
    c.Visible = visible;
    c.NumberFormat = formato;
    c.Ancho = ancho;
    columnas_.append(c);
    AplicaColumnas();
}

void Rejilla::setCaption(int columna, const QString& titulo) {
    columnas_[columna].Caption = titulo;
    AplicaColumnas();
}

void Rejilla::setLocked(int columna, bool bloqueada) {
    if (columna < 0 || columna >= columnas_.size()) return;
    columnas_[columna].Locked = bloqueada;
    AplicaColumnas();
}

void Rejilla::setLockedEnNueva(int columna, bool bloqueada) {
    if (columna < 0 || columna >= columnas_.size()) return;
    columnas_[columna].LockedEnNueva = bloqueada;
    AplicaColumnas();
}

void Rejilla::AplicaColumnas() {
    modelo_->setColumnas(&columnas_);
    QStringList nombres;
    for (const ColumnaRejilla& c : columnas_) nombres.append(c.Caption);
    cabecera_->setColumnas(columnas_.size(), nombres);
    for (int i = 0; i < columnas_.size(); ++i) {
        setColumnHidden(i, !columnas_[i].Visible);
        // An Ancho of 0 leaves the column's current width as it is.
        if (columnas_[i].Ancho > 0) setColumnWidth(i, columnas_[i].Ancho);
        // setTexto emits nothing, so restoring the filter texts here raises no FilterChange.
        cabecera_->setTexto(i, columnas_[i].FilterText);
    }
}

void Rejilla::setFilterText(int columna, const QString& texto) {
    if (columna < 0 || columna >= columnas_.size()) return;
    columnas_[columna].FilterText = texto;
    cabecera_->setTexto(columna, texto);
}

void Rejilla::setAllowAddNew(bool v) {
    nueva_ = v;
    modelo_->setPermisos(nueva_, modificar_);
}

void Rejilla::setAllowUpdate(bool v) {
    modificar_ = v;
    modelo_->setPermisos(nueva_, modificar_);
}

bool Rejilla::RecordSelectors() const { return verticalHeader()->isVisible(); }

void Rejilla::setRecordSelectors(bool v) { verticalHeader()->setVisible(v); }

void Rejilla::setFilterBar(bool v) {
    cabecera_->setBarra(v);
    updateGeometries();
}

int Rejilla::Row() const {
    const db::RecordsetPtr rs = Recordset();
    if (!rs) return -1;
    // On the add-new line the row is one past the last stored row, for example 5 in a view of 5
    // rows, whatever the cursor holds.
    if (AddNewMode() > 0) return int(modelo_->Filas());
    try {
        if (rs->Eof() || rs->Bof()) return -1;
        const long p = rs->AbsolutePosition();
        // AbsolutePosition counts from 1, so position 1 is row 0; anything below 1 has no definite
        // row and gives -1.
        return p < 1 ? -1 : int(p - 1);
    } catch (const db::DbException&) {
        return -1;
    }
}

void Rejilla::setRow(int fila) {
    const db::RecordsetPtr rs = Recordset();
    // Only stored rows are accepted; the add-new line's index, Filas(), is rejected.
    if (!rs || fila < 0 || fila >= modelo_->Filas()) return;
    try {
        rs->setAbsolutePosition(fila + 1);
    } catch (const db::DbException&) {
        return;
    }
    Sincroniza();
}

void Rejilla::setCol(int columna) {
    if (columna < 0 || columna >= columnas_.size()) return;
    col_ = columna;
    const QModelIndex actual = currentIndex();
    if (actual.isValid() && actual.column() != columna) {
        // siguiendo_ makes currentChanged skip the row write and cursor move for this column-only
        // change.
        siguiendo_ = true;
        selectionModel()->setCurrentIndex(modelo_->index(actual.row(), columna),
                                          QItemSelectionModel::NoUpdate);
        siguiendo_ = false;
    }
}

void Rejilla::setSelStartCol(int columna) {
    selCol_ = columna >= 0 && columna < columnas_.size() ? columna : -1;
    // Selects the whole column; an index out of range leaves selCol_ at -1 and the selection as it
    // is.
    if (selCol_ >= 0) selectColumn(selCol_);
}

int Rejilla::AddNewMode() const {
    const QModelIndex actual = currentIndex();
    if (!actual.isValid() || !modelo_->EsLineaNueva(actual.row())) return 0;
    // With 5 stored rows and the current cell on row 5, this gives 1 until EmpiezaNueva makes the
    // buffered row 5, and 2 after that.
    return modelo_->FilaEnEdicion() == actual.row() ? 2 : 1;
}

void Rejilla::setEditActive(bool activo) {
    // False does nothing: the keyboard is not taken back from the filter box.
    if (!activo || !FilterBar()) return;
    if (QLineEdit* e = cabecera_->Editor(col_)) e->setFocus();
}

QVector<long> Rejilla::SelBookmarks() const {
    QVector<long> marcas;
    if (!selectionModel()) return marcas;
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        const long m = modelo_->Marcador(i.row());
        // Rows without a bookmark are skipped, so the result can be shorter than the selection.
        if (m >= 0) marcas.append(m);
    }
    return marcas;
}

QVariant Rejilla::ValorColumna(int columna) const {
    const int fila = Row();
    return fila < 0 ? QVariant() : modelo_->Valor(fila, columna);
}

void Rejilla::Sincroniza() {
    // The cursor went to another row: the row being edited is written first.
    if (FilaPendiente() && modelo_->FilaEnEdicion() != Row()) GrabaFila();
    const int fila = Row();
    // No row, or a row beyond the model's rows, leaves the view where it is.
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    const QModelIndex destino =
        modelo_->index(fila, qBound(0, col_, std::max(0, int(columnas_.size()) - 1)));
    siguiendo_ = true;
    if (currentIndex() != destino)
        selectionModel()->setCurrentIndex(destino, QItemSelectionModel::NoUpdate);
    siguiendo_ = false;
    scrollTo(destino);
}

void Rejilla::AlRecargar() {
    // After a reload, a selected column beyond the column count becomes -1.
    selCol_ = selCol_ < columnas_.size() ? selCol_ : -1;
    Sincroniza();
}

void Rejilla::AnunciaFilaActual() {
    const QModelIndex actual = currentIndex();
    if (!actual.isValid() || !selectionModel()) return;
    selectionModel()->select(actual,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void Rejilla::AvisaSinCoincidencia(const QString& texto) {
    QApplication::beep();
    emit SinCoincidencia(texto);
}

QWidget* Rejilla::EditorAbierto() const {
    if (state() != QAbstractItemView::EditingState) return nullptr;
    // The open cell editor is a direct child of the viewport.
    for (QWidget* e : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (e->isVisible()) return e;
    return nullptr;
}

void Rejilla::TerminaEdicion() {
    if (QWidget* e = EditorAbierto()) {
        // Commits before closing, so the typed value passes this grid's number check and column
        // events; NoHint keeps the current cell.
        commitData(e);
        closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

bool Rejilla::GrabaFila() {
    if (!FilaPendiente()) return true;
    TerminaEdicion();  // the open cell editor goes first
    // Checked again after TerminaEdicion, which runs commitData and emits the column events; with
    // no buffered row left, nothing is written.
    if (!FilaPendiente()) return true;
    // An empty new row is no row: nothing to ask about.
    const bool vacia = modelo_->EsLineaNueva(modelo_->FilaEnEdicion()) && modelo_->BufferVacio();
    bool cancelar = false;
    // BeforeUpdate is not raised for an empty new row, which still goes to the model's GrabaFila.
    if (!vacia) emit BeforeUpdate(&cancelar);
    // A cancel returns false with no message: the window shows its own.
    if (cancelar) return false;
    QString error;
    if (modelo_->GrabaFila(&error)) return true;
    MsgBox(QStringLiteral("No se ha podido guardar la fila: ") + error, Icono::Critico);
    return false;
}

void Rejilla::currentChanged(const QModelIndex& actual, const QModelIndex& anterior) {
    QTableView::currentChanged(actual, anterior);
    // The model's highlight follows every move, the grid's own included.
    modelo_->setFilaActual(actual.isValid() ? actual.row() : -1);
    // Moves the grid makes itself write nothing, move no cursor and raise no RowColChange.
    if (siguiendo_ || volviendo_) return;
    const int filaAnt = anterior.isValid() ? anterior.row() : -1;
    const int colAnt = anterior.isValid() ? anterior.column() : -1;
    // Only leaving the buffered row for another row writes it; moving between columns of the same
    // row does not.
    if (anterior.isValid() && actual.row() != anterior.row() &&
        modelo_->FilaEnEdicion() == anterior.row()) {
        // The target cell is kept because writing a new row reloads the model and can lose the
        // current index.
        const int fila = actual.row(), columna = actual.column();
        if (!GrabaFila()) {
            // The row was refused, so the grid goes back to the previous cell, with volviendo_
            // stopping that move from writing again. The cursor is not moved and RowColChange is
            // not raised.
            volviendo_ = true;
            selectionModel()->setCurrentIndex(modelo_->index(filaAnt, colAnt),
                                              QItemSelectionModel::NoUpdate);
            volviendo_ = false;
            return;
        }
        // Writing a new row reads the list again: go where the operator went.
        if (currentIndex().row() != fila && fila >= 0 && fila < modelo_->rowCount()) {
            siguiendo_ = true;
            selectionModel()->setCurrentIndex(modelo_->index(fila, columna),
                                              QItemSelectionModel::NoUpdate);
            siguiendo_ = false;
        }
    }
    const QModelIndex ahora = currentIndex();
    // col_ follows the cell actually current after any reload or return.
    if (ahora.isValid()) col_ = ahora.column();
    const db::RecordsetPtr rs = Recordset();
    // Only stored rows move the cursor; on the add-new line the recordset stays where it is.
    if (rs && ahora.isValid() && ahora.row() < modelo_->Filas()) {
        try {
            // The cursor is moved only when it is elsewhere, for example to position 4 for row 3.
            // If the move fails, the current cell stays anyway.
            if (rs->Eof() || rs->Bof() || rs->AbsolutePosition() != ahora.row() + 1)
                rs->setAbsolutePosition(ahora.row() + 1);
        } catch (const db::DbException&) {
        }
    }
    // Reports the previous cell, or -1, -1 when there was none.
    emit RowColChange(filaAnt, colAnt);
}

bool Rejilla::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool empieza = QTableView::edit(index, trigger, event);
    // The first edit opened on the add-new line starts its buffer and raises OnAddNew. Later edits
    // on the same new row raise nothing, because that row is already the buffered one.
    if (empieza && modelo_->EsLineaNueva(index.row()) && modelo_->FilaEnEdicion() != index.row()) {
        modelo_->EmpiezaNueva();
        emit OnAddNew();
    }
    return empieza;
}

void Rejilla::commitData(QWidget* editor) {
    // Nested call for the editor already being stored, made when the message box or a handler's
    // dialog takes its focus; it is ignored.
    if (guardando_ && guardando_ == editor) return;  // one edit, one store
    const QModelIndex i = currentIndex();
    bool cancelar = false;
    guardando_ = editor;
    // A number column takes a number as typed ("1 000", "1e3") or nothing:
    // "12,5" and other texts are refused with a message and the cell keeps
    // its value; a whole-number column (SHORT, LONG, byte) takes only a whole
    // number its field holds.
    std::optional<double> numero;
    const auto* caja = qobject_cast<QLineEdit*>(editor);
    const int tipo = i.isValid() ? modelo_->TipoCampo(i.column()) : 0;
    // An empty or blank text, or an editor that is not a QLineEdit, skips the number check.
    if (caja && i.isValid() && EsTipoNumerico(tipo) && !caja->text().trimmed().isEmpty()) {
        numero = NumeroParaTipo(caja->text(), tipo);
        if (!numero) {
            // The message names the column's caption and, for a whole-number type, its range.
            MsgBox(MensajeNumeroNoAdmitido(caja->text(), columnas_.at(i.column()).Caption, tipo),
                   Icono::Exclamacion);
            cancelar = true;
        }
    }
    // BeforeColUpdate receives the value before this edit, the buffered one if the row is already
    // being edited.
    if (!cancelar) emit BeforeColUpdate(i.column(), modelo_->Valor(i.row(), i.column()), &cancelar);
    if (!cancelar) {
        QTableView::commitData(editor);
        // The delegate has stored the editor's text; the parsed double then replaces it, so "1
        // 000" is kept as 1000.
        if (numero) modelo_->setData(i, *numero, Qt::EditRole);
        emit AfterColUpdate(i.column());
    }
    // Cleared on every path, so the next edit commits normally.
    guardando_ = nullptr;
}

void Rejilla::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The edit being stored closes its editor itself once its check is done.
    if (guardando_ && guardando_ == editor) return;
    // Read before closing, because an end-edit hint such as EditNextItem moves the current cell.
    const int columna = currentIndex().column();
    QTableView::closeEditor(editor, hint);
    emit AfterColEdit(columna);
}

void Rejilla::DescartaEdicion() {
    if (QWidget* e = EditorAbierto())
        QTableView::closeEditor(e, QAbstractItemDelegate::RevertModelCache);
}

QVector<int> Rejilla::FilasABorrar() const {
    QVector<int> filas;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (i.row() < modelo_->Filas()) filas.append(i.row());
    // With no selection, the current stored row is taken, and nothing on the add-new line.
    if (filas.isEmpty() && Row() >= 0 && AddNewMode() == 0) filas.append(Row());
    return filas;
}

void Rejilla::Borra() {
    const db::RecordsetPtr rs = Recordset();
    if (!rs || !borrar_) return;
    QVector<int> filas = FilasABorrar();
    if (filas.isEmpty()) return;
    bool cancelar = false;
    emit BeforeDelete(&cancelar);
    if (cancelar) return;
    // Deletes from the highest row down, so earlier positions do not shift. With rows 2 and 5,
    // deleting row 5 first leaves row 2 at position 3.
    std::sort(filas.begin(), filas.end(), std::greater<int>());
    for (int f : filas) {
        try {
            rs->setAbsolutePosition(f + 1);
            rs->Delete();
        } catch (const db::DbException& e) {
            MsgBox(QStringLiteral("No se ha podido eliminar la fila: ") + e.error().description,
                   Icono::Critico);
            // Stops at the first failure; rows already deleted stay deleted.
            break;
        }
    }
    // The control is told the view changed even after a failure.
    if (control_) control_->AvisaVista();
}

void Rejilla::keyPressEvent(QKeyEvent* e) {
    // KeyDown is raised for every key before the grid handles it, including keys it then consumes.
    emit KeyDown(e->key(), e->modifiers());
    // Ctrl+Tab leaves the grid as Tab does (Qt gives it to the widget).
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
        (e->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Tab goes forward; Ctrl+Shift+Tab and Ctrl+Backtab go back.
        focusNextPrevChild(e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (e->matches(QKeySequence::Copy) && state() != QAbstractItemView::EditingState &&
        isSignalConnected(QMetaMethod::fromSignal(&Rejilla::Copia))) {
        emit Copia();
        return;
    }
    if (e->key() == Qt::Key_Delete && borrar_ && state() != QAbstractItemView::EditingState) {
        Borra();
        return;
    }
    if (e->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState &&
        FilaPendiente()) {
        modelo_->DescartaFila();
        return;
    }
    QTableView::keyPressEvent(e);
}

QItemSelectionModel::SelectionFlags Rejilla::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    QItemSelectionModel::SelectionFlags orden = QTableView::selectionCommand(index, event);
    if (!event || event->type() != QEvent::KeyPress) return orden;
    const auto* tecla = static_cast<const QKeyEvent*>(event);
    if (!(tecla->modifiers() & Qt::ShiftModifier)) return orden;
    switch (tecla->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Space:
            // The Rows flag turns Shift-extended keyboard selections into whole rows.
            return orden | QItemSelectionModel::Rows;  // rows, as the copy takes them
        default:
            return orden;
    }
}

void Rejilla::mousePressEvent(QMouseEvent* e) {
    selCol_ = -1;  // a click on a cell leaves no column selected
    QTableView::mousePressEvent(e);
}

void Rejilla::focusInEvent(QFocusEvent* e) {
    // A grid entered with no current cell starts on the current column (Col),
    // on the add-new line when the list is empty: typing goes there.
    if (!currentIndex().isValid() && modelo_->rowCount() > 0 && !columnas_.isEmpty()) {
        // A Row of -1 becomes row 0. On the add-new line Row is Filas(), and with an empty list
        // the add-new line is row 0.
        const int fila = std::max(0, Row());
        siguiendo_ = true;
        selectionModel()->setCurrentIndex(
            modelo_->index(fila, qBound(0, col_, int(columnas_.size()) - 1)),
            QItemSelectionModel::NoUpdate);
        siguiendo_ = false;
    }
    QTableView::focusInEvent(e);
}

void Rejilla::keyboardSearch(const QString& texto) {
    // A key typed on the add-new line's locked cell would otherwise move to a
    // stored row whose text begins with it, where the next key opens that
    // row's cell for editing.
    if (currentIndex().isValid() && modelo_->EsLineaNueva(currentIndex().row())) return;
    QTableView::keyboardSearch(texto);
}

void Rejilla::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    // DblClick comes after the base class has handled the click, which may already have opened an
    // editor.
    emit DblClick();
}

}  // namespace ui
