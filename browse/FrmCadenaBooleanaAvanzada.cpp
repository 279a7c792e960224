/*
 * Builds a filter condition in a four-column grid, one condition per row: the connector, a first
 * operand, an operator and a second operand. Clicking a cell floats one of three hidden combo
 * boxes over it, and what is chosen or typed there is written back into the cell. ArrayFiltro
 * fills the offered fields and a proposed first condition from a list, and Activate then fills the
 * combos and row 1 once. Applying checks the rows with CompruebaFilas, turns them into text with
 * TextoCondicion and brackets it. The result, alone or joined with AND to the target's previous
 * text, goes to Destino or back through the return protocol. Methods here count rows from 1, while
 * the table counts from 0, and the last row serves as the entry row for the next condition.
 */
#include "browse/FrmCadenaBooleanaAvanzada.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "browse/SeparadorSelect.h"
#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/Retorno.h"

namespace {

// Twips as the window was designed, in pixels at 96 dpi.
int Px(int twips) { return twips * 96 / 1440; }

QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), padre);
    b->setObjectName(QString::fromUtf8(nombre));
    return b;
}

// Each cell combo starts hidden and is shown only over the cell being edited, by PonComboEnCelda.
QComboBox* Combo(QWidget* padre, const char* nombre, bool editable) {
    auto* c = new QComboBox(padre);
    c->setObjectName(QString::fromUtf8(nombre));
    c->setEditable(editable);
    c->hide();
    return c;
}

// A value of the list as its grid shows it, which is also the form the date
// check accepts: 15/01/2018, or 15/01/2018 10:30:00 with a time of day.
QString TextoPropuesto(const QVariant& v) {
    // Dates show as day/month/year, and a date-time at midnight drops its time, so 15/01/2018
    // 00:00:00 becomes 15/01/2018.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime f = v.toDateTime();
        return f.toString(f.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                  : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    // Any other type uses QVariant's own text conversion.
    return v.toString();
}

}  // namespace

FrmCadenaBooleanaAvanzada::FrmCadenaBooleanaAvanzada(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmCadenaBooleanaAvanzada"));
    setWindowTitle(QStringLiteral("Constructor condiciones"));
    // 9480 by 6015 twips is 632 by 401 pixels (each divided by 15).
    resize(Px(9480), Px(6015));

    // The grid starts with one row, row 1, whose connector cell holds the fixed text Si.
    FlexCond = new QTableWidget(1, 4, this);
    FlexCond->setObjectName(QStringLiteral("FlexCond"));
    FlexCond->setAccessibleName(QStringLiteral("Condiciones"));
    // Cells are never edited in place, so every change goes through the combos or PonCelda.
    FlexCond->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexCond->setSelectionMode(QAbstractItemView::SingleSelection);
    FlexCond->verticalHeader()->hide();
    // The combos are children of the viewport because visualRect, used to place them, is in
    // viewport coordinates.
    CmbAndOr = Combo(FlexCond->viewport(), "CmbAndOr", false);
    CmbOperador = Combo(FlexCond->viewport(), "CmbOperador", false);
    // Only the operand combo is editable, so a typed value can stand in columns 1 and 3.
    CmbObjVar = Combo(FlexCond->viewport(), "CmbObjVar", true);
    // A value typed and entered is the cell's value, as typed: not a new
    // field, nor completed into a field's caption.
    CmbObjVar->setInsertPolicy(QComboBox::NoInsert);
    CmbObjVar->setCompleter(nullptr);

    CmdEliminarFila = new QToolButton(this);
    CmdEliminarFila->setObjectName(QStringLiteral("CmdEliminarFila"));
    CmdEliminarFila->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    CmdEliminarFila->setToolTip(QStringLiteral("Eliminar Fila"));
    CmdEliminarFila->setAccessibleName(QStringLiteral("Eliminar Fila"));
    CmdEliminarFila->setFixedSize(Px(375), Px(375));
    CmdAceptar = Boton(this, "CmdAceptar", "&Aplicar");
    CmdSobreAnterior = Boton(this, "CmdSobreAnterior", "&Aplicar sobre anterior");
    CmdQuitarFiltro = Boton(this, "CmdQuitarFiltro", "&Quitar condic.");
    CmdCancelar = Boton(this, "CmdCancelar", "&Cancelar");

    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdEliminarFila);
    botones->addStretch();
    for (QPushButton* b : {CmdAceptar, CmdSobreAnterior, CmdQuitarFiltro, CmdCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(Px(1695));
        botones->addWidget(b);
    }
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(FlexCond);
    principal->addLayout(botones);

    connect(FlexCond, &QTableWidget::cellClicked, this, &FrmCadenaBooleanaAvanzada::FlexCond_Click);
    // A choice in a visible combo goes into the cell; while hidden, the
    // selections made to prepare it change nothing.
    for (QComboBox* c : {CmbAndOr, CmbOperador, CmbObjVar})
        connect(c, &QComboBox::activated, this, [this, c] {
            if (!c->isVisible()) return;
            PonCelda(fila_, columna_, c->currentText());
            c->hide();
        });
    // Column 3 follows each keystroke, so a typed comparison value is in the cell without pressing
    // Enter; column 1 takes only an activated entry.
    connect(CmbObjVar, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (CmbObjVar->isVisible() && columna_ == 3) PonCelda(fila_, 3, t);
    });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { Aplica(false); });
    connect(CmdSobreAnterior, &QPushButton::clicked, this, [this] { Aplica(true); });
    // Quitar condic. returns an empty text, which empties the target box, and forgets any
    // condition already built.
    connect(CmdQuitarFiltro, &QPushButton::clicked, this, [this] {
        mCondicion.clear();
        Devuelve(QString());
        Cierra();
    });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { Cierra(); });
    connect(CmdEliminarFila, &QToolButton::clicked, this, [this] { EliminaFila(); });
}

void FrmCadenaBooleanaAvanzada::Activate() {
    // The rows and lists are built once per opening; coming back from a box
    // must not rebuild them.
    if (activado_) return;
    activado_ = true;
    InicializaGrid();
    OcultaCombos();
    CmbOperador->clear();
    CmbOperador->addItems({"=", "<", ">", "<=", ">=", "<>", "Cont."});
    CmbOperador->setCurrentIndex(0);
    CmbAndOr->clear();
    CmbAndOr->addItems({"Y", "O", "Y NO", "O NO"});
    CmbAndOr->setCurrentIndex(0);
    CmbObjVar->clear();
    // Only captioned fields are offered; CondicionInicial picks from these entries by position.
    for (const CampoFiltro& c : mCamposFiltro)
        if (!c.caption.isEmpty()) CmbObjVar->addItem(c.caption);
    // Row 1 has no connector: its column 0 holds Si, and SeleccionaCelda gives it no combo.
    PonCelda(1, 0, QStringLiteral("Si"));
    // kVacio is added after every field caption, so it is the last choice of the operand list.
    CmbObjVar->addItem(kVacio);
    CondicionInicial();
}

void FrmCadenaBooleanaAvanzada::InicializaGrid() {
    // Rows are as high as a combo, so a combo set to a cell's rectangle fits it.
    FlexCond->verticalHeader()->setMinimumSectionSize(CmbAndOr->sizeHint().height());
    FlexCond->verticalHeader()->setDefaultSectionSize(CmbAndOr->sizeHint().height());
    // Widths in twips: 1000, 3750, 600 and 3750 give 66, 250, 40 and 250 pixels.
    const int anchos[] = {1000, 3750, 600, 3750};
    for (int c = 0; c < 4; ++c) FlexCond->setColumnWidth(c, Px(anchos[c]));
    FlexCond->setHorizontalHeaderLabels({"Sentencia", "Condicion 1", "Op.", "Condicion 2"});
}

void FrmCadenaBooleanaAvanzada::CondicionInicial() {
    // With Vacio set, or with no current column in the list, row 1 keeps only its Si.
    if (Vacio || Propuesta.visiblesHastaActual <= 0) return;
    // For example, when the current column is the third visible one, visiblesHastaActual is 3 and
    // k is 2, the third entry of CmbObjVar.
    const int k = Propuesta.visiblesHastaActual - 1;
    // An index past the list leaves condition 1 empty, while the operator and the value are still
    // set.
    if (k < CmbObjVar->count()) PonCelda(1, 1, CmbObjVar->itemText(k));
    PonCelda(1, 2, QStringLiteral("="));
    // An empty value proposes kVacio; a date shows as 15/01/2018, the form the grid uses.
    PonCelda(1, 3, EsVacio(Propuesta.valor) ? kVacio : TextoPropuesto(Propuesta.valor));
}

QString FrmCadenaBooleanaAvanzada::Celda(int fila, int columna) const {
    // Converts the 1-based row to the table's 0-based one; a cell without an item reads as an
    // empty string.
    const QTableWidgetItem* it = FlexCond->item(fila - 1, columna);
    return it ? it->text() : QString();
}

void FrmCadenaBooleanaAvanzada::PonCelda(int fila, int columna, const QString& texto) {
    // Items are created on first write, since rows added by insertRow start without any.
    if (!FlexCond->item(fila - 1, columna))
        FlexCond->setItem(fila - 1, columna, new QTableWidgetItem);
    FlexCond->item(fila - 1, columna)->setText(texto);
}

void FrmCadenaBooleanaAvanzada::VaciaFila(int fila) {
    for (int c = 0; c < 4; ++c) PonCelda(fila, c, QString());
}

int FrmCadenaBooleanaAvanzada::NumFilas() const { return FlexCond->rowCount(); }

QVector<CondicionFiltro> FrmCadenaBooleanaAvanzada::Filas() const {
    QVector<CondicionFiltro> filas;
    // One CondicionFiltro per row, the entry row included, in the order connector, first operand,
    // operator, second operand.
    for (int f = 1; f <= NumFilas(); ++f)
        filas.append({Celda(f, 0), Celda(f, 1), Celda(f, 2), Celda(f, 3)});
    return filas;
}

void FrmCadenaBooleanaAvanzada::OcultaCombos() {
    for (QComboBox* c : {CmbAndOr, CmbOperador, CmbObjVar}) {
        c->hidePopup();  // a list left dropped down would hold the mouse
        c->hide();
    }
}

void FrmCadenaBooleanaAvanzada::FlexCond_Click(int fila, int columna) {
    // The table reports rows from 0; SeleccionaCelda counts them from 1.
    SeleccionaCelda(fila + 1, columna);
}

void FrmCadenaBooleanaAvanzada::SeleccionaCelda(int fila, int columna) {
    // Clicks outside the condition rows or the four columns are ignored.
    if (fila < 1 || fila > NumFilas() || columna < 0 || columna > 3) return;
    // The cell is kept here: moving the focus between the grid and its
    // combos may move the grid's own current cell.
    fila_ = fila;
    columna_ = columna;
    FlexCond->setCurrentCell(fila - 1, columna);
    OcultaCombos();
    // The connector cell of row 1 gets no combo, because its Si is fixed.
    if (columna == 0 && fila > 1) PonComboEnCelda(CmbAndOr);
    if (columna == 1 || columna == 3) PonComboEnCelda(CmbObjVar);
    if (columna == 2) PonComboEnCelda(CmbOperador);
}

void FrmCadenaBooleanaAvanzada::PonComboEnCelda(QComboBox* combo) {
    const int fila = fila_;
    const int columna = columna_;
    combo->setGeometry(FlexCond->visualRect(FlexCond->model()->index(fila - 1, columna)));
    const QString texto = Celda(fila, columna);
    // An entry of the list is made the current one, not only the shown text:
    // the editable list would otherwise take its text as a choice when its
    // drop-down takes the focus, close again and move on to the next cell.
    const int entrada = combo->findText(texto);
    // An empty cell takes the first entry: a new row's connector becomes Y and its operator
    // becomes =. A text not in the list, such as a typed value, is shown as edit text.
    if (entrada >= 0 || texto.isEmpty())
        combo->setCurrentIndex(std::max(entrada, 0));
    else
        combo->setCurrentText(texto);
    // Writes the combo's text back, so the cell reads what the combo shows, even before any choice
    // is made.
    PonCelda(fila, columna, combo->currentText());
    combo->show();
    combo->setFocus();
    // The value column opens no drop-down, because typing is expected there; nor does any combo
    // before the window is shown.
    if (columna != 3 && isVisible()) combo->showPopup();
    // When the last row becomes complete, an empty row is appended so that there is always a row
    // for the next condition.
    if (fila == NumFilas() && Filas().last().Completa()) FlexCond->insertRow(FlexCond->rowCount());
}

void FrmCadenaBooleanaAvanzada::EliminaFila() {
    // The table's current row is set by SeleccionaCelda; with no current row, currentRow is -1,
    // which gives 0 and falls under the first-row check below.
    const int fila = FlexCond->currentRow() + 1;
    fila_ = 0;
    if (fila <= 1) {
        ui::MsgBox(QStringLiteral("No se puede eliminar la primera fila"), ui::Icono::Exclamacion);
        return;
    }
    OcultaCombos();
    // Deleting the last row only empties it, so the grid keeps its entry row.
    if (fila == NumFilas())
        VaciaFila(fila);  // the last row stays as the entry row
    else
        FlexCond->removeRow(fila - 1);
}

// Returns true when applying must stop: the user keeps an incomplete last row, emptying it leaves
// only row 1, or CompruebaFilas rejects the rows (its message is then shown).
bool FrmCadenaBooleanaAvanzada::CadenaInvalida() {
    const CondicionFiltro ultima = Filas().last();
    if (!ultima.Vacia() && !ultima.Completa()) {
        if (ui::MsgBox(QStringLiteral("La última fila no está completa, ¿Eliminar?"),
                       ui::Icono::Pregunta, ui::Botones::YesNo,
                       ui::Respuesta::Yes) == ui::Respuesta::No)
            return true;
        VaciaFila(NumFilas());
        // When only row 1 existed, emptying it leaves nothing to apply, so this stops without a
        // further message.
        if (NumFilas() == 1) return true;
    }
    const auto rechazo = CompruebaFilas(Filas(), mCamposFiltro);
    if (!rechazo) return false;
    ui::MsgBox(rechazo->Mensaje(), ui::Icono::Exclamacion);
    return true;
}

bool FrmCadenaBooleanaAvanzada::ConstruirCondicion() {
    OcultaCombos();
    if (CadenaInvalida()) return false;
    // mCondicion keeps the text without brackets; Aplica adds them.
    mCondicion = TextoCondicion(Filas(), mCamposFiltro);
    return true;
}

void FrmCadenaBooleanaAvanzada::Devuelve(const QString& texto) {
    // A QPointer becomes null when its box is destroyed, so a closed Destino falls back to the
    // return protocol.
    if (Destino)
        Destino->setText(texto);
    else
        ui::DevuelveValor(this, texto);
}

QString FrmCadenaBooleanaAvanzada::TextoDestino() const {
    if (Destino) return Destino->text();
    // Without Destino, the previous text comes from the return control of the window below, when
    // that control is a QLineEdit; otherwise it is empty and Aplicar sobre anterior acts like
    // Aplicar.
    const auto* caja = qobject_cast<QLineEdit*>(ui::ControlRetorno(ui::VentanaDebajo(this)));
    return caja ? caja->text() : QString();
}

void FrmCadenaBooleanaAvanzada::ArrayFiltro(ui::ControlDatos& Adodc1,
                                            const ui::Rejilla& DataGrid1) {
    mCamposFiltro.clear();
    const db::RecordsetPtr rs = Adodc1.Recordset();
    int visibles = 0;
    // The proposal is reset, so a list with no current row proposes nothing.
    Propuesta = PropuestaFiltro{};
    for (int i = 0; i < DataGrid1.ColumnCount(); ++i) {
        const ui::ColumnaRejilla& c = DataGrid1.Columna(i);
        if (c.Visible) ++visibles;
        // Counts the visible columns up to and including the current one: with the current column
        // at index 2 and column 1 hidden, visiblesHastaActual is 2.
        if (i == DataGrid1.Col() && DataGrid1.Row() >= 0)
            Propuesta = {visibles, DataGrid1.ValorColumna(i)};
        if (!c.Visible || c.Caption.trimmed().isEmpty()) continue;
        QString sentencia = Adodc1.RecordSource();
        int tipo = 0;
        // The type comes from a case-insensitive name match, where the last match wins; it is 0
        // when no field matches or there is no recordset.
        for (int f = 0; rs && f < rs->FieldCount(); ++f)
            if (rs->Fields(f).Name().compare(c.DataField, Qt::CaseInsensitive) == 0)
                tipo = rs->Fields(f).Type();
        mCamposFiltro.append(
            {ExpresionCampo(sentencia, c.DataField), c.Caption, Tipo(QString::number(tipo))});
    }
}

void AbreEditorFiltro(ui::Rejilla& DataGrid1, ui::ControlDatos& Adodc1) {
    // ArrayFiltro must run before MuestraModal, because Activate reads mCamposFiltro and Propuesta
    // when the window shows.
    FrmCadenaBooleanaAvanzada editor;
    editor.Carga();
    editor.ArrayFiltro(Adodc1, DataGrid1);
    editor.MuestraModal();
}

void FrmCadenaBooleanaAvanzada::Aplica(bool sobreAnterior) {
    if (!ConstruirCondicion()) return;
    // For example, mCondicion " A = 1 " becomes "(A = 1)"; over a previous "(B > 2)",
    // sobreAnterior returns "(B > 2) AND (A = 1)".
    const QString nueva = QLatin1Char('(') + mCondicion.trimmed() + QLatin1Char(')');
    const QString anterior = sobreAnterior ? TextoDestino() : QString();
    Devuelve(anterior.isEmpty() ? nueva : anterior + QStringLiteral(" AND ") + nueva);
    Cierra();
}
