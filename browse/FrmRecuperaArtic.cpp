/*
 * The article look-up builds its grid columns once in the constructor and then serves the base
 * list form through overrides. Tabla and ParteTabla give the table part that the list statement
 * wraps in "Select … order by …". CadenaFiltro appends a WHERE that keeps out the 'OB' articles
 * and keeps the FILTRO button in step with TxtFiltro. PreparaPrimeraCarga adapts the columns, sort
 * and search to the opener's choices before the first load, and Unload clears
 * DevuelveCodAlternativo so the next opening returns the main code unless it is set again.
 */
#include "browse/FrmRecuperaArtic.h"

#include <QShortcut>

#include "browse/Func_Cons.h"
#include "core/Genericas.h"

namespace {

// The null test is needed because comparing null with 'OB' is not true in SQL, so articles with no
// type would otherwise drop out as well.
const QString kSinObsoletos = QStringLiteral("tipoartic is null OR TipoArtic<>'OB'");

}  // namespace

FrmRecuperaArtic::FrmRecuperaArtic(QWidget* parent) : FormularioConsulta(parent) {
    setObjectName(QStringLiteral("FrmRecuperaArtic"));
    setWindowTitle(QStringLiteral("Consulta de artículos"));
    // Price columns show two decimals, COMPUESTO shows as Yes/No, and every other column gets an
    // empty format.
    const QString dosDecimales = QStringLiteral("0.00");
    struct Columna {
        const char* campo;
        const char* titulo;
        bool precio;
    };
    // The order here is the grid's column order: index 0 and 1 are the columns locked below,
    // returned by ColumnaRetorno and swapped by PreparaPrimeraCarga, and index 2 is the F8 search
    // column, so reordering this table shifts all of them.
    const Columna columnas[] = {{"CODARTICULO", "Codigo", false},
                                {"CODALTERNATIVO", "Cod Alternativo", false},
                                {"DESCRIPCION", "Descripcion", false},
                                {"DIM1", "Dim 1", false},
                                {"DIM2", "Dim 2", false},
                                {"DIM3", "Dim 3", false},
                                {"ACTIVOWEB", "Activo Web", false},
                                {"PVP1", "Pvp 1", true},
                                {"UMEDIDAP1", "", false},
                                {"PVP2", "Pvp 2", true},
                                {"UMEDIDAP2", "", false},
                                {"PVP3", "Pvp 3", true},
                                {"UMEDIDAP3", "", false},
                                {"PVP4", "Pvp 4", true},
                                {"UMEDIDAP4", "", false},
                                {"PVP5", "Pvp 5", true},
                                {"UMEDIDAP5", "", false},
                                {"CODIVA", "T. Iva", false},
                                {"CODGRUPO", "Grupo", false},
                                {"COMPUESTO", "Compuesto", false}};
    // The nested conditional picks the format: a price column gets "0.00", COMPUESTO gets "Yes/No"
    // and the rest get "". The last argument is 260 for DESCRIPCION and 0 for the others.
    for (const Columna& c : columnas)
        DataGrid1->AgregaColumna(QLatin1String(c.campo), QString::fromUtf8(c.titulo), true,
                                 c.precio ? dosDecimales
                                 : QLatin1String(c.campo) == QLatin1String("COMPUESTO")
                                     ? QStringLiteral("Yes/No")
                                     : QString(),
                                 QLatin1String(c.campo) == QLatin1String("DESCRIPCION") ? 260 : 0);
    // Because update stays allowed, the list helpers open this list editable, so rows can be
    // changed in place but never added or deleted.
    DataGrid1->setAllowAddNew(false);
    DataGrid1->setAllowDelete(false);
    DataGrid1->setAllowUpdate(true);
    // Other tables refer to an article by these two codes: the look-up shows
    // them and returns them, it does not change them.
    DataGrid1->setLocked(0, true);
    DataGrid1->setLocked(1, true);
    DataGrid1->setRecordSelectors(true);
    DataGrid1->setAccessibleName(QStringLiteral("Artículos"));
    // The button's checked state shows whether a filter condition is in force; CadenaFiltro sets
    // it on each load.
    Toolbar1->Boton(QStringLiteral("FILTRO"))->setCheckable(true);
    CmdRetorna->show();
    Atajos();
}

// Alt alone with the first letter of a toolbar button presses it, whatever
// has the focus; Alt+R returns the value.
void FrmRecuperaArtic::Atajos() {
    const QVector<QPair<int, QString>> botones = {{Qt::Key_P, QStringLiteral("PRIMREG")},
                                                  {Qt::Key_U, QStringLiteral("ULTREG")},
                                                  {Qt::Key_F, QStringLiteral("FILTRO")},
                                                  {Qt::Key_A, QStringLiteral("FINDANT")},
                                                  {Qt::Key_S, QStringLiteral("FINDSIG")}};
    for (const auto& [tecla, clave] : botones) {
        // Each shortcut is parented to the form, so it lives and dies with it, and with
        // QShortcut's default window context it fires wherever the focus is inside the window.
        auto* atajo = new QShortcut(QKeySequence(Qt::ALT | tecla), this);
        // The key is captured by value because the loop's binding is gone when the shortcut fires.
        connect(atajo, &QShortcut::activated, this, [this, clave] { Toolbar1->Pulsa(clave); });
    }
    auto* retorno = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_R), this);
    connect(retorno, &QShortcut::activated, this, [this] {
        // Without this test, Alt+R would return a value even when the return button is hidden.
        if (CmdRetorna->isVisible()) Retorna();
    });
}

QString FrmRecuperaArtic::Tabla() const {
    // An empty global gives the default table M_ARTIC.
    return gTablaArticulos.isEmpty() ? QStringLiteral("M_ARTIC") : gTablaArticulos;
}

QString FrmRecuperaArtic::CadenaFiltro() {
    QAction* boton = Toolbar1->Boton(QStringLiteral("FILTRO"));
    const QString filtro = TxtFiltro->text();
    // A filter of blanks only counts as none. For example, "  " gives " where tipoartic is null OR
    // TipoArtic<>'OB' " with the button unchecked.
    if (filtro.trimmed().isEmpty()) {
        boton->setChecked(false);
        boton->setToolTip(QStringLiteral("Filtro Selección"));
        return QStringLiteral(" where ") + kSinObsoletos + QLatin1Char(' ');
    }
    // The tooltip shows the condition in force. For example, "A OR B" gives " where ((A OR B) AND
    // (tipoartic is null OR TipoArtic<>'OB') )".
    boton->setChecked(true);
    boton->setToolTip(filtro);
    // The condition is bracketed whole, so an OR in it cannot reach past the
    // 'OB' test.
    return QStringLiteral(" where ((") + filtro + QStringLiteral(") AND (") + kSinObsoletos +
           QStringLiteral(") )");
}

QString FrmRecuperaArtic::ParteTabla() const {
    // CadenaFiltro is not const because it also updates the FILTRO button, while this override
    // must be const.
    return Tabla() + const_cast<FrmRecuperaArtic*>(this)->CadenaFiltro();
}

void FrmRecuperaArtic::PreparaPrimeraCarga() {
    // Returning the alternative code shows column 1 in place of column 0 and sets Adodc1's tag to
    // the alternative code's field.
    if (DevuelveCodAlternativo) {
        DataGrid1->setColumnHidden(0, true);
        DataGrid1->setColumnHidden(1, false);
        Adodc1->setTag(DataGrid1->Columna(1).DataField);
    }
    // Under F8, Label1 and Adodc1 take the description column; this runs after the
    // alternative-code step, so Adodc1's tag ends on the description when both are set.
    if (Tag() == QLatin1String("F8")) {
        Label1->setTag(DataGrid1->Columna(2).DataField);
        Label1->setCaption(DataGrid1->Columna(2).Caption);
        Adodc1->setTag(DataGrid1->Columna(2).DataField);
        Text1->setFocus();
    }
}

void FrmRecuperaArtic::Unload() { DevuelveCodAlternativo = false; }
