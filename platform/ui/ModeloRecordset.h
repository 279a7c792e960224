#pragma once
// The table model behind a Rejilla: rows of the data control's recordset in
// its view order (filter and sort), columns by field name, and one buffered
// row being edited. Nothing is written while the operator stays on the row;
// GrabaFila() writes it (insert for the add-new line, update otherwise).
//
// Reading never moves the recordset's cursor: the model reads through a
// clone that carries the same filter and sort.

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

#include "platform/ui/ControlDatos.h"

namespace ui {

// One column of a grid. DataField names the recordset field (ignoring case).
struct ColumnaRejilla {
    QString DataField;
    QString Caption;
    bool Visible = true;
    QString NumberFormat;  // "0.00", "#,##0.00"; empty: the value as text
    QString FilterText;
    int Ancho = 0;  // pixels; 0: the grid's default
    // The operator cannot change the column's cells (the window still can).
    bool Locked = false;
    // Only the add-new line's cell is locked: the window fills it.
    bool LockedEnNueva = false;
};

enum RolRejilla {
    RolValor = Qt::UserRole + 1,  // the raw value (Null as a null QVariant)
    RolTipo,                      // ADO type code of the field
    RolCampo,                     // DataField
};

// The display text of a value by a number format.
QString TextoConFormato(const QVariant& valor, const QString& formato);

class ModeloRecordset : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloRecordset(QObject* parent = nullptr);

    void setControl(ControlDatos* control);
    ControlDatos* Control() const { return control_; }
    void setColumnas(const QVector<ColumnaRejilla>* columnas);  // owned by the grid
    void setPermisos(bool nueva, bool modificar);
    bool LineaNueva() const { return nueva_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    long Filas() const;  // rows of the recordset's view
    bool EsLineaNueva(int fila) const { return nueva_ && fila == Filas(); }
    // The raw value of a cell, the buffer's when the row is being edited.
    QVariant Valor(int fila, int columna) const;
    int TipoCampo(int columna) const;
    // The bookmark of a row of the view, -1 for none.
    long Marcador(int fila) const;

    // The buffered row: -1 when none.
    int FilaEnEdicion() const { return filaBuffer_; }
    bool BufferVacio() const;  // every column of the buffered row is empty
    void EmpiezaNueva();       // the buffer becomes the add-new line
    // Writes the buffered row; on refusal returns false with the database's
    // message and keeps the buffer.
    bool GrabaFila(QString* error = nullptr);
    void DescartaFila();

    void Recarga();  // the recordset or its view changed
    // The row the grid stands on, shown highlighted (-1: none).
    void setFilaActual(int fila);

  private:
    int IndiceCampo(int columna) const;
    db::Recordset* Lector() const;

    QPointer<ControlDatos> control_;
    const QVector<ColumnaRejilla>* columnas_ = nullptr;
    bool nueva_ = false;
    bool modificar_ = false;
    mutable db::RecordsetPtr lector_;
    mutable QVector<int> indices_;  // column -> field index, -1 unknown
    int filaBuffer_ = -1;
    int filaActual_ = -1;
    QHash<int, QVariant> buffer_;  // column -> value typed
};

}  // namespace ui
