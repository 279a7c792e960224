#include "configurator/EdicionCeldas.h"

#include <memory>

#include "platform/ui/ModeloRecordset.h"

namespace {

QModelIndex IndiceActual(const ui::Rejilla* grid, int columna) {
    const int fila = grid->currentIndex().isValid() ? grid->currentIndex().row() : grid->Row();
    return grid->Modelo()->index(fila, columna);
}

// The check's verdict applied to the row: the kept value, or the old one back.
bool Aplica(ui::Rejilla* grid, int columna, const QVariant& anterior,
            const ComprobacionCelda& comprueba) {
    QVariant valor = Celda(grid, columna);
    const bool acepta = comprueba(columna, valor);
    const QVariant final = acepta ? valor : anterior;
    if (final != Celda(grid, columna) || final.isNull() != Celda(grid, columna).isNull())
        PonCelda(grid, columna, final);
    return acepta;
}

}  // namespace

QVariant Celda(const ui::Rejilla* grid, int columna) {
    const QModelIndex i = IndiceActual(grid, columna);
    return i.isValid() ? grid->Modelo()->Valor(i.row(), columna) : QVariant();
}

QString TextoCelda(const ui::Rejilla* grid, int columna) {
    const QVariant v = Celda(grid, columna);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

void PonCelda(ui::Rejilla* grid, int columna, const QVariant& valor) {
    const QModelIndex i = IndiceActual(grid, columna);
    if (i.isValid()) grid->Modelo()->setData(i, valor, Qt::EditRole);
}

void CompruebaCeldas(ui::Rejilla* grid, ComprobacionCelda comprueba) {
    auto anterior = std::make_shared<QVariant>();
    QObject::connect(grid, &ui::Rejilla::BeforeColUpdate, grid,
                     [anterior](int, const QVariant& viejo, bool*) { *anterior = viejo; });
    QObject::connect(
        grid, &ui::Rejilla::AfterColUpdate, grid,
        [grid, anterior, comprueba](int columna) { Aplica(grid, columna, *anterior, comprueba); });
}

bool EditaCelda(ui::Rejilla* grid, int columna, const QVariant& valor,
                const ComprobacionCelda& comprueba) {
    const QVariant anterior = Celda(grid, columna);
    PonCelda(grid, columna, valor);
    return Aplica(grid, columna, anterior, comprueba);
}
