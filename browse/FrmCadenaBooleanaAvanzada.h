#pragma once
// The filter-condition editor ("Constructor condiciones"). A list window
// hands it the fields it offers and the box that receives the condition, and
// shows it modally; the editor writes "(condition)" into that box (or the old
// text, " AND " and the new condition, or nothing) and closes. The text rules
// live in browse/CondicionFiltro; this window is only the grid of rows and
// the combo boxes placed over its cells.

#include <QPointer>
#include <QVariant>
#include <QVector>

#include "browse/CondicionFiltro.h"
#include "platform/ui/ControlDatos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

// What the opening list proposes as the first condition: how many of its
// visible columns there are up to and including the current one (0 when it
// has no current column) and the current cell's value.
struct PropuestaFiltro {
    int visiblesHastaActual = 0;
    QVariant valor;
};

class FrmCadenaBooleanaAvanzada : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmCadenaBooleanaAvanzada(QWidget* parent = nullptr);

    // Set by the opener before the window shows (ArrayFiltro fills the
    // first two from a list). Without a Destino the condition goes back
    // through the look-up protocol into the opener's registered control.
    QVector<CampoFiltro> mCamposFiltro;
    PropuestaFiltro Propuesta;
    bool Vacio = false;           // start without a proposed first condition
    QPointer<QLineEdit> Destino;  // the opener's filter box

    // The visible, captioned columns of a list as fields, and its current
    // cell as the proposed first condition.
    void ArrayFiltro(ui::ControlDatos& Adodc1, const ui::Rejilla& DataGrid1);

    QString mCondicion;  // the last condition built, without brackets

    void InicializaGrid();
    // Places `combo` over the current cell (the cell-selection event).
    void PonComboEnCelda(QComboBox* combo);
    // Checks the rows (asking about an incomplete last row); true when they
    // are acceptable.
    bool ConstruirCondicion();

    QVector<CondicionFiltro> Filas() const;
    bool Preparado() const { return activado_; }  // rows and lists built
    int NumFilas() const;                         // condition rows, the entry row included

    QTableWidget* FlexCond;
    QComboBox* CmbAndOr;
    QComboBox* CmbOperador;
    QComboBox* CmbObjVar;
    QToolButton* CmdEliminarFila;
    QPushButton* CmdAceptar;
    QPushButton* CmdSobreAnterior;
    QPushButton* CmdQuitarFiltro;
    QPushButton* CmdCancelar;

  protected:
    void Activate() override;

  private slots:
    // The grid's cell-selection event (a click on a cell; rows from 0).
    void FlexCond_Click(int fila, int columna);

  private:
    // Places the combo of a cell; rows count from 1 for the conditions.
    void SeleccionaCelda(int fila, int columna);
    bool CadenaInvalida();
    void CondicionInicial();
    void OcultaCombos();
    void Devuelve(const QString& texto);
    QString TextoDestino() const;
    void EliminaFila();
    void Aplica(bool sobreAnterior);
    QString Celda(int fila, int columna) const;
    void PonCelda(int fila, int columna, const QString& texto);
    void VaciaFila(int fila);
    bool activado_ = false;
    int fila_ = 0;  // the cell the combos edit (rows from 1)
    int columna_ = 0;
};

// What a list's advanced-filter command does: the editor over the list's
// fields, shown modally; the list has registered its hidden filter box as
// the return control and reloads when it is active again.
void AbreEditorFiltro(ui::Rejilla& DataGrid1, ui::ControlDatos& Adodc1);
