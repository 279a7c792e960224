/*
 * Sets up the article list's five columns on the shared query window, chooses the article table
 * and adjusts the first load for alternative-code look-ups and for the F8 opening.
 */
#include "browse/FrmConsArticulos.h"

#include "core/Genericas.h"

FrmConsArticulos::FrmConsArticulos(QWidget* parent) : FormularioConsulta(parent) {
    setObjectName(QStringLiteral("FrmConsArticulos"));
    setWindowTitle(QStringLiteral("Artículos"));
    DataGrid1->AgregaColumna(QStringLiteral("CODARTICULO"), QStringLiteral("Código"), true,
                             QString(), 120);
    DataGrid1->AgregaColumna(QStringLiteral("CODALTERNATIVO"), QStringLiteral("Cód. alternativo"),
                             true, QString(), 120);
    DataGrid1->AgregaColumna(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), true,
                             QString(), 260);
    DataGrid1->AgregaColumna(QStringLiteral("PVP1"), QStringLiteral("P.V.P."), true,
                             QStringLiteral("#,##0.00"), 90);
    DataGrid1->AgregaColumna(QStringLiteral("FECHAMODIFICACION"), QStringLiteral("Modificado"),
                             true, QString(), 110);
    DataGrid1->setAccessibleName(QStringLiteral("Lista de artículos"));
}

QString FrmConsArticulos::Tabla() const {
    // gTablaArticulos replaces the default M_ARTIC whenever it is set.
    return gTablaArticulos.isEmpty() ? QStringLiteral("M_ARTIC") : gTablaArticulos;
}

void FrmConsArticulos::PreparaPrimeraCarga() {
    if (DevuelveCodAlternativo) Adodc1->setTag(DataGrid1->Columna(1).DataField);
    // With Tag F8, the description column (index 2) becomes the search field and Adodc1's tag,
    // replacing the alternative-code tag when both apply, and the search box takes the focus.
    if (Tag() == QLatin1String("F8")) {
        Label1->setTag(DataGrid1->Columna(2).DataField);
        Label1->setCaption(DataGrid1->Columna(2).Caption);
        Adodc1->setTag(DataGrid1->Columna(2).DataField);
        Text1->setFocus();
    }
}

// Reset on unload, so a later look-up returns the code unless the flag is set again.
void FrmConsArticulos::Unload() { DevuelveCodAlternativo = false; }
