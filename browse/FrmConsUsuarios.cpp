/*
 * Shows the USUARIOS table on the shared query window, adding a second toolbar for the user card,
 * Alt shortcuts and a filter button that shows whether a filter is in force. The card opens
 * modally with a code, empty for a new user. When the list activates again with no mode set, it
 * reloads and returns to the same row number. FormX and FormY, taken at load, are the design size
 * that resizing scales controls from.
 */
#include "browse/FrmConsUsuarios.h"

#include <QKeySequence>
#include <QLayout>
#include <QShortcut>

#include "browse/AyudasFormulario.h"
#include "browse/FrmFichaUsuarios.h"
#include "browse/Func_Cons.h"
#include "core/Genericas.h"

FrmConsUsuarios::FrmConsUsuarios(QWidget* parent)
    : FormularioConsulta(parent), Toolbar2(new ui::BarraHerramientas(this)) {
    setObjectName(QStringLiteral("FrmConsUsuarios"));
    setWindowTitle(QStringLiteral("Consulta de usuarios"));
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setAccessibleName(QStringLiteral("Barra de fichas"));
    Toolbar2->Agrega(QStringLiteral("NUEVO"), QStringLiteral("Nuevo"), QStringLiteral("Nuevo"));
    Toolbar2->Agrega(QStringLiteral("EDITAR"), QStringLiteral("Editar"), QStringLiteral("Editar"));
    Toolbar2->Agrega(QStringLiteral("TRASPASAR"), QStringLiteral("Traspasar"),
                     QStringLiteral("Traspasar documento"));
    Toolbar2->Agrega(QStringLiteral("IMPRIMIR"), QStringLiteral("Imprimir"),
                     QStringLiteral("Imprimir"));
    // Band 1 of the bar holds the card toolbar, before the list's own.
    if (auto* barra = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        barra->insertWidget(0, Toolbar2);
    // The filter button is made checkable so MarcaFiltro can show it pressed while a filter
    // applies.
    Toolbar1->Boton(QStringLiteral("FILTRO"))->setCheckable(true);
    MenuFiltro();

    DataGrid1->AgregaColumna(QStringLiteral("CODIGO"), QStringLiteral("Codigo"));
    DataGrid1->AgregaColumna(QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), true, QString(),
                             260);
    DataGrid1->AgregaColumna(QStringLiteral("EMPRESA"), QStringLiteral("Empresa"));
    DataGrid1->AgregaColumna(QStringLiteral("EMAIL"), QStringLiteral("Email"), true, QString(),
                             220);
    // Record selectors give a row-header column; a double-click there (SelStartCol -1) opens the
    // card.
    DataGrid1->setRecordSelectors(true);
    DataGrid1->setAccessibleName(QStringLiteral("Lista de usuarios"));

    connect(Toolbar2, &ui::BarraHerramientas::ButtonClick, this, &FrmConsUsuarios::BotonFicha);
    // Every load of the list shows whether an advanced filter is in force.
    connect(Adodc1, &ui::ControlDatos::cambiado, this, &FrmConsUsuarios::MarcaFiltro);
    Atajos();
}

void FrmConsUsuarios::Atajos() {
    const struct {
        QKeySequence teclas;
        std::function<void()> accion;
    } atajos[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Plus), [this] { BotonFicha(QStringLiteral("NUEVO")); }},
        {QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Plus),
         [this] { BotonFicha(QStringLiteral("NUEVO")); }},
        {QKeySequence(Qt::ALT | Qt::Key_Return), [this] { BotonFicha(QStringLiteral("EDITAR")); }},
        {QKeySequence(Qt::AltModifier | Qt::KeypadModifier | Qt::Key_Enter),
         [this] { BotonFicha(QStringLiteral("EDITAR")); }},
        {QKeySequence(Qt::ALT | Qt::Key_T), [this] { BotonFicha(QStringLiteral("TRASPASAR")); }},
        {QKeySequence(Qt::ALT | Qt::Key_P), [this] { Boton(QStringLiteral("PRIMREG")); }},
        {QKeySequence(Qt::ALT | Qt::Key_U), [this] { Boton(QStringLiteral("ULTREG")); }},
        {QKeySequence(Qt::ALT | Qt::Key_F), [this] { Boton(QStringLiteral("FILTRO")); }},
        {QKeySequence(Qt::ALT | Qt::Key_A), [this] { Boton(QStringLiteral("FINDANT")); }},
        {QKeySequence(Qt::ALT | Qt::Key_S), [this] { Boton(QStringLiteral("FINDSIG")); }},
        {QKeySequence(Qt::ALT | Qt::Key_R),
         [this] {
             // Alt+R returns only when the return button shows, that is, when the list was opened
             // as a look-up.
             if (CmdRetorna->isVisible()) Retorna();
         }},
    };
    for (const auto& a : atajos) {
        auto* s = new QShortcut(a.teclas, this);
        // WindowShortcut keeps the keys active while focus is on any control of this window.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, a.accion);
    }
}

void FrmConsUsuarios::Load() {
    // The size is captured before the base load, so it is the layout's design size.
    FormX = width();
    FormY = height();
    FormularioConsulta::Load();
}

void FrmConsUsuarios::resizeEvent(QResizeEvent* e) {
    FormularioConsulta::resizeEvent(e);
    // Resizes before Load, while FormX is still 0, are left to the base class.
    if (FormX > 0) RedimensionaControles(this, FormX, FormY);
}

void FrmConsUsuarios::MarcaFiltro() {
    QAction* filtro = Toolbar1->Boton(QStringLiteral("FILTRO"));
    const bool hay = !EsVacio(TxtFiltro->text());
    Toolbar1->setPresionado(QStringLiteral("FILTRO"), hay);
    // The tooltip shows the filter text in force, or the default caption when there is none.
    filtro->setToolTip(hay ? TxtFiltro->text() : QStringLiteral("Filtro Selección"));
}

void FrmConsUsuarios::Activate() {
    repaint();
    if (!mModo.isEmpty()) {
        FormularioConsulta::Activate();  // first showing, or back from the filter
    } else {
        // Back from the card: the same row number again when the list still
        // has that many rows.
        const long marca = Adodc1->RecordCount() > 0 ? DataGrid1->Row() + 1 : 0;
        CargaConsulta(*DataGrid1, *Adodc1, ParteTabla(), *Label1);
        if (marca > 0 && Adodc1->RecordCount() >= marca) {
            Adodc1->Recordset()->setAbsolutePosition(marca);
            Adodc1->AvisaMovimiento();
        }
        DataGrid1->setFocus();
    }
    // Mode and tag are cleared after each activation, so a later one with no new mode takes the
    // reload path.
    mModo.clear();
    setTag(QString());
}

void FrmConsUsuarios::CabeceraPulsada(int) {
    SeleccionaColumnaBusqueda(*Text1, *DataGrid1, *Label1);
}

void FrmConsUsuarios::DobleClic() {
    FormularioConsulta::DobleClic();
    // SelStartCol -1 means the click selected the whole row, from its record selector.
    if (DataGrid1->SelStartCol() == -1) BotonFicha(QStringLiteral("EDITAR"));
}

void FrmConsUsuarios::BotonFicha(const QString& clave) {
    if (clave == QLatin1String("NUEVO")) {
        // An empty code makes the card start a new user.
        AbreFicha(QString());
    } else if (clave == QLatin1String("EDITAR") && Adodc1->RecordCount() > 0) {
        // Column 0 holds the user's code.
        AbreFicha(TextoValor(DataGrid1->ValorColumna(0)));
    }
}

void FrmConsUsuarios::AbreFicha(const QString& codigo) {
    FrmFichaUsuarios ficha;
    ficha.Carga();
    ficha.txtCampo(0)->setText(codigo);
    // Tag "1" makes the card's Activate load the record for the code set above.
    ficha.setTag(QStringLiteral("1"));
    ficha.MuestraModal();
}

void FrmConsUsuarios::SeleccionaTodoGrid(ui::Rejilla& grid, ui::ControlDatos& datos) {
    grid.setSelStartCol(-1);
    // SelStartCol -1 marks a whole-row selection; an empty list selects nothing.
    if (datos.RecordCount() > 0) grid.selectAll();
}
