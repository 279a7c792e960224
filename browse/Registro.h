#pragma once
// Editing a table row from a window whose controls carry column names in
// their Tag (ui::PonTag): every tagged control at any depth (tab pages and
// frames included), except buttons and pictures, in the window's order.
// Values go into the statement as Access literals by the column's type.

#include <QString>
#include <QVector>
#include <QWidget>

#include "platform/db/Database.h"
#include "platform/ui/NumeroEscrito.h"

// What a control holds, as the literal builder needs it.
struct ValorControl {
    enum Clase { Casilla, Opcion, Valor, Otro } clase = Otro;
    bool marcado = false;  // check box ticked (not greyed) / option selected
    QString texto;         // the main value as the control shows it
    bool selectorFecha = false;
};

// The literal of one value for a column of ADO type `tipoColumna`.
QString LiteralCampo(const ValorControl& valor, int tipoColumna);
ValorControl LeeControl(const QWidget* control);
QString ValorCampoSQL(const QWidget* control, int tipoColumna);

// The tagged controls of a window, in its order.
QVector<QWidget*> ControlesEtiquetados(QWidget* ventana);

// Whether the condition names `tag` as a whole column name followed by "=" or
// " =" (so a tag EMPRESA is no key of CODEMPRESA='1').
bool EsColumnaDeCondicion(const QString& tag, const QString& condicion);

// UPDATE <tabla> SET <tagged columns but the condition's> WHERE <condicion>
// on `conexion` (the ERP when none). The caller writes the condition's values
// as literals. Leaves gTipoBD at "ACCESS". A text that is not a number for
// a number column is reported and nothing is written (false), as for a window
// with nothing to write; a tag that names no column of the table throws
// std::runtime_error. A database error takes the helpers' fatal path.
bool ActualizaRegistro(QWidget* ventana, const QString& tabla, const QString& condicion,
                       db::ConnectionPtr conexion = nullptr);

// INSERT INTO <tabla> (<every tagged column>) VALUES (...) on `conexion` (the
// ERP when none); gTipoBD is left as it was.
bool InsertaRegistro(QWidget* ventana, const QString& tabla, db::ConnectionPtr conexion = nullptr);
