/*
 * Builds the list window's widgets, lays them out and wires the grid, toolbar and search box to
 * the browse helpers, then drives loading through mModo. Load sets mModo to "LOAD" and fixes the
 * tab order. Each Activate loads according to that word and then clears it: "LOAD" gives the first
 * load plus any search already typed, "FILTRO" gives a reload after the filter editor, and
 * anything else gives a reload that keeps the current row. Choosing the advanced filter sets
 * "FILTRO" and registers the hidden TxtFiltro as the return box, and ParteTabla turns its text
 * into the WHERE part at the next activation. Derived lists supply Tabla and may override the
 * virtual handlers.
 */
#include "browse/FormularioConsulta.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "browse/AyudasFormulario.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/Func_Cons.h"
#include "platform/ui/Retorno.h"

FormularioConsulta::FormularioConsulta(QWidget* parent)
    : ui::Formulario(parent),
      Toolbar1(new ui::BarraHerramientas(this)),
      Label1(new ui::EtiquetaBusqueda(this)),
      Text1(new QLineEdit(this)),
      DataGrid1(new ui::Rejilla(this)),
      Adodc1(new ui::ControlDatos(this)),
      TxtFiltro(new QLineEdit(this)),
      CmdRetorna(new QPushButton(QStringLiteral("Retorna valor"), this)),
      LblAviso(new QLabel(this)) {
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // The first text is the key that Boton and EntradaMenu compare against.
    Toolbar1->Agrega(QStringLiteral("PRIMREG"), QStringLiteral("|<"),
                     QStringLiteral("Primer Registro"));
    Toolbar1->Agrega(QStringLiteral("ULTREG"), QStringLiteral(">|"),
                     QStringLiteral("Ultimo Registro"));
    Toolbar1->Agrega(QStringLiteral("FILTRO"), QStringLiteral("Filtro"),
                     QStringLiteral("Filtro Avanzado"));
    Toolbar1->Agrega(QStringLiteral("FINDANT"), QStringLiteral("<<"),
                     QStringLiteral("Buscar Anterior"));
    Toolbar1->Agrega(QStringLiteral("FINDSIG"), QStringLiteral(">>"),
                     QStringLiteral("Buscar Siguiente"));
    Toolbar1->setAccessibleName(QStringLiteral("Barra de herramientas"));
    Toolbar1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The minimum width is that caption's width in the label's own font, so shorter captions do
    // not narrow the label.
    Label1->setMinimumWidth(
        Label1->fontMetrics().horizontalAdvance(QStringLiteral("Cód. alternativo")));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setBuddy(Text1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Escriba aquí su búsqueda"));
    Text1->setAccessibleName(QStringLiteral("Búsqueda"));
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setAccessibleName(QStringLiteral("Lista"));
    DataGrid1->setFilterBar(true);
    DataGrid1->setDataSource(Adodc1);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    TxtFiltro->setObjectName(QStringLiteral("TxtFiltro"));
    TxtFiltro->setAccessibleName(QStringLiteral("Filtro avanzado"));
    // TxtFiltro is hidden; it only carries the condition from the filter editor to ParteTabla.
    TxtFiltro->hide();
    CmdRetorna->setObjectName(QStringLiteral("CmdRetorna"));
    CmdRetorna->setToolTip(QStringLiteral("Retorna valor"));
    CmdRetorna->setAccessibleName(QStringLiteral("Retorna valor"));
    CmdRetorna->setDefault(true);
    CmdRetorna->hide();
    LblAviso->setObjectName(QStringLiteral("LblAviso"));

    auto* barra = new QHBoxLayout;
    barra->addWidget(Toolbar1);
    barra->addSpacing(12);
    barra->addWidget(Label1);
    barra->addWidget(Text1, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(LblAviso, 1);
    pie->addWidget(CmdRetorna);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(barra);
    capa->addWidget(DataGrid1, 1);
    capa->addLayout(pie);

    // Every edit of the search box searches again at once.
    connect(Text1, &QLineEdit::textChanged, this,
            [this] { BuscaIncremental(*DataGrid1, *Adodc1, *Label1, *Text1); });
    connect(Label1, &ui::EtiquetaBusqueda::Change, this, [this] {
        Text1->setAccessibleName(QStringLiteral("Búsqueda por ") + Label1->Caption());
    });
    connect(DataGrid1, &ui::Rejilla::HeadClick, this, &FormularioConsulta::CabeceraPulsada);
    connect(DataGrid1, &ui::Rejilla::DblClick, this, &FormularioConsulta::DobleClic);
    connect(DataGrid1, &ui::Rejilla::KeyDown, this,
            [this](int tecla, Qt::KeyboardModifiers) { TeclaRejilla(tecla); });
    // A change in the filter bar clears the notice and reapplies the bar's filters with no extra
    // condition.
    connect(DataGrid1, &ui::Rejilla::FilterChange, this, [this] {
        LblAviso->clear();
        AplicaFiltroBarra(*DataGrid1, *Adodc1, QString());
    });
    // The grid's no-match text goes straight to the notice label.
    connect(DataGrid1, &ui::Rejilla::SinCoincidencia, LblAviso, &QLabel::setText);
    connect(DataGrid1, &ui::Rejilla::Copia, this,
            [this] { CopiaSeleccionPortapapeles(*DataGrid1, *Adodc1); });
    connect(Toolbar1, &ui::BarraHerramientas::ButtonClick, this, &FormularioConsulta::Boton);
    connect(Toolbar1, &ui::BarraHerramientas::ButtonMenuClick, this,
            &FormularioConsulta::EntradaMenu);
    connect(CmdRetorna, &QPushButton::clicked, this, &FormularioConsulta::Retorna);
    // The filter lets eventFilter select the box's text on focus and take F5 from it.
    Text1->installEventFilter(this);
    resize(760, 480);
}

void FormularioConsulta::MenuFiltro() {
    Toolbar1->AgregaEntrada(QStringLiteral("FILTRO"), QStringLiteral("Filtro Avanzado"));
    QAction* quitar =
        Toolbar1->AgregaEntrada(QStringLiteral("FILTRO"), QStringLiteral("Quitar Filtros"));
    // The entry's key works anywhere in the window, with its menu closed.
    quitar->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));
    addAction(quitar);
}

QString FormularioConsulta::ParteTabla() const {
    const QString filtro = TxtFiltro->text().trimmed();
    // Example: a Tabla of "CLIENTES" and the filter "CODIGO = 5" give "CLIENTES WHERE CODIGO = 5".
    // An empty or blank filter gives the table alone.
    return filtro.isEmpty() ? Tabla() : Tabla() + QStringLiteral(" WHERE ") + filtro;
}

void FormularioConsulta::Load() {
    mModo = QStringLiteral("LOAD");
    OrdenTabulacion();
}

// The order the controls stand in on screen; the filter bar, above the rows,
// comes before the grid.
void FormularioConsulta::OrdenTabulacion() {
    // Each widget passed to sigue is chained after the one before. A null widget is passed over
    // without breaking the chain.
    QWidget* anterior = nullptr;
    const auto sigue = [&anterior](QWidget* w) {
        if (!w) return;
        if (anterior) QWidget::setTabOrder(anterior, w);
        anterior = w;
    };
    // The top band, left to right: the toolbars' buttons, then the search box.
    if (auto* banda = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        for (int i = 0; i < banda->count(); ++i) {
            QWidget* w = banda->itemAt(i)->widget();
            if (auto* barra = qobject_cast<ui::BarraHerramientas*>(w))
                for (QAction* a : barra->actions()) sigue(barra->widgetForAction(a));
        }
    sigue(Text1);
    // The filter-bar editor of each column goes between the search box and the grid.
    const auto* cabecera = static_cast<ui::CabeceraFiltro*>(DataGrid1->horizontalHeader());
    for (int i = 0; i < DataGrid1->ColumnCount(); ++i) sigue(cabecera->Editor(i));
    sigue(DataGrid1);
    sigue(CmdRetorna);
}

void FormularioConsulta::Activate() {
    if (mModo == QLatin1String("LOAD")) {
        PreparaPrimeraCarga();
        CargaConsulta(*DataGrid1, *Adodc1, ParteTabla(), *Label1);
        // A search typed before the first load is run against the loaded rows.
        if (!Text1->text().isEmpty()) BuscaIncremental(*DataGrid1, *Adodc1, *Label1, *Text1);
    } else if (mModo == QLatin1String("FILTRO")) {
        CargaConsulta(*DataGrid1, *Adodc1, ParteTabla(), *Label1);
    } else {
        Recarga();
    }
    mModo.clear();
    setTag(QString());  // the opener's word served this activation only
}

// Loads the list again and goes back to the row it stood on.
void FormularioConsulta::Recarga() {
    // The first column's value identifies the row to return to after the reload.
    const QVariant clave = DataGrid1->ValorColumna(0);
    CargaConsulta(*DataGrid1, *Adodc1, ParteTabla(), *Label1);
    const db::RecordsetPtr rs = Adodc1->Recordset();
    if (!rs || !clave.isValid() || clave.isNull() || DataGrid1->ColumnCount() == 0) return;
    try {
        // This is the position after the reload, or -1 at end of file. When Find returns false the
        // cursor goes back to it.
        const long actual = rs->Eof() ? -1 : rs->Bookmark();
        // Example: the key O'Neil gives "CODIGO = 'O''Neil'". The value is always quoted, whatever
        // the column's type.
        if (!rs->Find(DataGrid1->Columna(0).DataField + QStringLiteral(" = '") +
                      clave.toString().replace(QLatin1Char('\''), QLatin1String("''")) +
                      QLatin1Char('\'')) &&
            actual >= 0)
            rs->setBookmark(actual);
    } catch (const db::DbException&) {
    }
    // The movement is announced even after a failed find or a caught database error, so the bound
    // controls follow the cursor.
    Adodc1->AvisaMovimiento();
}

void FormularioConsulta::MuestraFiltroAvanzado() { AbreEditorFiltro(*DataGrid1, *Adodc1); }

void FormularioConsulta::Retorna() {
    if (Adodc1->RecordCount() > 0) {
        // The pending row is written first. If it is refused or still being added, no value is
        // returned, but the window closes anyway.
        DataGrid1->GrabaFila();
        // A row not stored (being added, or refused) gives nothing back.
        if (DataGrid1->AddNewMode() == 0 && !DataGrid1->FilaPendiente() && DataGrid1->Row() >= 0)
            ui::DevuelveValor(this, DataGrid1->ValorColumna(ColumnaRetorno()));
    }
    Cierra();
}

void FormularioConsulta::CabeceraPulsada(int) {
    // The search column can be chosen only while the list has rows.
    if (Adodc1->RecordCount() > 0) SeleccionaColumnaBusqueda(*Text1, *DataGrid1, *Label1);
}

void FormularioConsulta::DobleClic() {
    OrdenaPorColumna(*Text1, *DataGrid1, *Adodc1, ParteTabla());
}

void FormularioConsulta::TeclaRejilla(int tecla) {
    // F5 and F6 both take the current column as the search column; F5 also sorts by it, as a
    // double click does.
    if (tecla != Qt::Key_F5 && tecla != Qt::Key_F6) return;
    DataGrid1->setSelStartCol(DataGrid1->Col());
    CabeceraPulsada(DataGrid1->Col());
    if (tecla == Qt::Key_F5) DobleClic();
}

void FormularioConsulta::Boton(const QString& clave) {
    const db::RecordsetPtr rs = Adodc1->Recordset();
    if (clave == QLatin1String("PRIMREG") || clave == QLatin1String("ULTREG")) {
        if (!rs || Adodc1->RecordCount() == 0) return;
        clave == QLatin1String("PRIMREG") ? rs->MoveFirst() : rs->MoveLast();
        Adodc1->AvisaMovimiento();
    } else if (clave == QLatin1String("FINDANT")) {
        BuscaAnterior(*Adodc1, *Label1, *Text1);
    } else if (clave == QLatin1String("FINDSIG")) {
        BuscaSiguiente(*Adodc1, *Label1, *Text1);
    } else if (clave == QLatin1String("FILTRO")) {
        // The plain button acts as its menu's "Filtro Avanzado" entry.
        EntradaMenu(clave, QStringLiteral("Filtro Avanzado"));
    }
}

void FormularioConsulta::EntradaMenu(const QString&, const QString& entrada) {
    if (entrada == QLatin1String("Filtro Avanzado")) {
        mModo = QStringLiteral("FILTRO");
        // The return box is registered before the editor opens, so the editor's result can be
        // written into TxtFiltro.
        ui::RegistraControlRetorno(this, TxtFiltro);
        MuestraFiltroAvanzado();
    } else if (entrada == QLatin1String("Quitar Filtros")) {
        TxtFiltro->clear();
        // Both the advanced filter and the filter bar's filters are cleared before the reload, so
        // ParteTabla gives the bare table.
        QuitaFiltroBarra(*DataGrid1, *Adodc1);
        CargaConsulta(*DataGrid1, *Adodc1, ParteTabla(), *Label1);
    }
}

bool FormularioConsulta::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == Text1 && evento->type() == QEvent::FocusIn) {
        SeleccionaTexto(Text1);
    } else if (objeto == Text1 && evento->type() == QEvent::KeyPress) {
        LblAviso->clear();  // a new keystroke: the last one's notice goes
    }
    // F5 in the search box moves focus to the grid and is consumed, so the box never receives it.
    // Every other event, focus-in included, goes on to the base filter.
    if (objeto == Text1 && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F5) {
        DataGrid1->setFocus();
        return true;
    }
    return ui::Formulario::eventFilter(objeto, evento);
}
