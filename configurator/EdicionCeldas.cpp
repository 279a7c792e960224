/*
 * Reads and writes the cells of a grid's current row through its model, and runs a window's checks
 * on each edit. CompruebaCeldas keeps the value from BeforeColUpdate and hands it to Aplica on
 * AfterColUpdate. Aplica runs the window's check, then the field-length check, and leaves either
 * the kept value or the old one in the row. EditaCelda runs the same path for values set by code.
 * The remaining functions keep a new row without its code from being saved, or drop it when its
 * list reloads or its window closes.
 */
#include "configurator/EdicionCeldas.h"

#include <memory>

#include "browse/AyudasFormulario.h"
#include "core/Genericas.h"
#include "platform/ui/ControlDatos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/ModeloRecordset.h"

namespace {

// The view's current index is used when valid, otherwise the grid's Row. A row such as -1 gives an
// invalid index, and every caller checks for that.
QModelIndex IndiceActual(const ui::Rejilla* grid, int columna) {
    const int fila = grid->currentIndex().isValid() ? grid->currentIndex().row() : grid->Row();
    return grid->Modelo()->index(fila, columna);
}

// The characters the column's field holds; 0 when it is no text of a fixed
// size.
int TamanoTexto(const ui::Rejilla* grid, int columna) {
    // Only the four character types count: a text field defined with 50 gives 50. Numbers, a
    // missing recordset, an out-of-range column or a field that cannot be read all give 0, which
    // the caller treats as no limit.
    const db::RecordsetPtr rs = grid->Recordset();
    if (!rs || columna < 0 || columna >= grid->ColumnCount()) return 0;
    try {
        const db::Field& f = rs->Fields(grid->Columna(columna).DataField);
        const bool texto = f.Type() == db::adVarWChar || f.Type() == db::adWChar ||
                           f.Type() == db::adVarChar || f.Type() == db::adChar;
        return texto ? f.DefinedSize() : 0;
    } catch (const db::DbException&) {
        return 0;
    }
}

// A text the column cannot hold is refused here rather than cut on the way to
// the shop.
bool CabeEnColumna(const ui::Rejilla* grid, int columna, const QVariant& valor) {
    const int tamano = TamanoTexto(grid, columna);
    // With a size of 3, "ABC" passes, while "ABCD" (4 characters) gets the message and is refused.
    if (tamano <= 0 || valor.isNull() || valor.toString().size() <= tamano) return true;
    ui::MsgBox(QStringLiteral("El texto no puede ser de más de %1 caracteres").arg(tamano),
               ui::Icono::Exclamacion);
    return false;
}

// The check's verdict applied to the row: the kept value, or the old one back.
bool Aplica(ui::Rejilla* grid, int columna, const QVariant& anterior,
            const ComprobacionCelda& comprueba) {
    // The row already holds the typed value here, and the check may change it through the
    // reference.
    QVariant valor = Celda(grid, columna);
    // The length check runs only when the window's check accepts, so a refusal gives one message.
    // It measures the value as the check left it.
    const bool acepta = comprueba(columna, valor) && CabeEnColumna(grid, columna, valor);
    const QVariant final = acepta ? valor : anterior;
    // The cell is written only when the result differs from it, in value or in being Null. The
    // second test catches a change between Null and a value that compares equal to it.
    if (final != Celda(grid, columna) || final.isNull() != Celda(grid, columna).isNull())
        PonCelda(grid, columna, final);
    return acepta;
}

}  // namespace

QVariant Celda(const ui::Rejilla* grid, int columna) {
    const QModelIndex i = IndiceActual(grid, columna);
    // When there is no current row, the result is an invalid QVariant.
    return i.isValid() ? grid->Modelo()->Valor(i.row(), columna) : QVariant();
}

QString TextoCelda(const ui::Rejilla* grid, int columna) {
    const QVariant v = Celda(grid, columna);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void PonCelda(ui::Rejilla* grid, int columna, const QVariant& valor) {
    const QModelIndex i = IndiceActual(grid, columna);
    // Without a current row nothing is written.
    if (i.isValid()) grid->Modelo()->setData(i, valor, Qt::EditRole);
}

void PonPorDefecto(ui::Rejilla* grid, int columna, const QVariant& valor) {
    const QVariant actual = Celda(grid, columna);
    // An invalid value, Null and "" all count as empty.
    const bool vacia = !actual.isValid() || actual.isNull() || actual.toString().isEmpty();
    // AddNewMode 0 is a stored row, which always takes the value.
    if (grid->AddNewMode() == 0 || vacia) PonCelda(grid, columna, valor);
}

// The value is read from the recordset's current record, not the model, so a pending edit does not
// show. Eof, Bof and read errors all give "".
QString Guardado(const ui::Rejilla* grid, int columna) {
    const db::RecordsetPtr rs = grid->Recordset();
    if (!rs || grid->AddNewMode() > 0) return QString();
    try {
        if (rs->Eof() || rs->Bof()) return QString();
        const QVariant v = rs->Value(grid->Columna(columna).DataField);
        return v.isValid() && !v.isNull() ? v.toString() : QString();
    } catch (const db::DbException&) {
        return QString();
    }
}

// The tests run in order, so the database is asked through `repetido` only when a non-empty code
// differs from the stored one. For example, stored "abc" with typed "ABC" is not refused.
bool RehusaCodigoRepetido(const ui::Rejilla* grid, int columna, const QString& codigo,
                          const std::function<bool()>& repetido, const QString& aviso) {
    // The table compares codes without regard to case, as Access does.
    if (codigo.isEmpty() || Guardado(grid, columna).compare(codigo, Qt::CaseInsensitive) == 0 ||
        !repetido())
        return false;
    ui::MsgBox(aviso, ui::Icono::Exclamacion);
    return true;
}

void CompruebaCeldas(ui::Rejilla* grid, ComprobacionCelda comprueba) {
    // The previous value lives in a shared object held by both lambdas. That is how the value seen
    // before the update reaches the after-update handler.
    auto anterior = std::make_shared<QVariant>();
    QObject::connect(grid, &ui::Rejilla::BeforeColUpdate, grid,
                     [anterior](int, const QVariant& viejo, bool*) { *anterior = viejo; });
    QObject::connect(
        grid, &ui::Rejilla::AfterColUpdate, grid,
        [grid, anterior, comprueba](int columna) { Aplica(grid, columna, *anterior, comprueba); });
}

bool EditaCelda(ui::Rejilla* grid, int columna, const QVariant& valor,
                const ComprobacionCelda& comprueba) {
    // The old value is taken before writing, so a refusal can restore it.
    const QVariant anterior = Celda(grid, columna);
    PonCelda(grid, columna, valor);
    return Aplica(grid, columna, anterior, comprueba);
}

bool NuevaSinCodigo(const ui::Rejilla* grid, int columnaCodigo) {
    const ui::ModeloRecordset* m = grid->Modelo();
    // A negative FilaEnEdicion means no row is in edit, which gives false.
    const int fila = m->FilaEnEdicion();
    return fila >= 0 && m->EsLineaNueva(fila) && EsVacio(m->Valor(fila, columnaCodigo));
}

void RehusaNuevaSinCodigo(ui::Rejilla* grid, int columnaCodigo, const QString& falta) {
    QObject::connect(grid, &ui::Rejilla::BeforeUpdate, grid,
                     [grid, columnaCodigo, falta](bool* cancelar) {
                         // Only a new row without its code is held back. Any other row saves as
                         // usual.
                         if (!NuevaSinCodigo(grid, columnaCodigo)) return;
                         ui::MsgBox(QStringLiteral("La fila nueva no tiene ") + falta +
                                        QStringLiteral(" y no se ha guardado: escríbalo, o "
                                                       "pulse Esc para descartarla."),
                                    ui::Icono::Exclamacion);
                         *cancelar = true;
                     });
}

void GrabaOSueltaFila(ui::Formulario* ventana, ui::Rejilla* grid, ui::ControlDatos* datos,
                      int columnaCodigo) {
    // When no row is pending, nothing is written or dropped.
    if (!grid->FilaPendiente()) return;
    // The open cell edit is ended only when this window is the one Formulario::Superior returns.
    if (ventana == ui::Formulario::Superior()) grid->TerminaEdicion();
    if (NuevaSinCodigo(grid, columnaCodigo))
        grid->Modelo()->DescartaFila();
    else
        GrabaFilaGrid(ventana, *grid, *datos);
}
