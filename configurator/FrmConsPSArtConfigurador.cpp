// The configurator's frame: its layout, the article box, the processing of
// look-up results when the window is activated again, and closing.

#include "configurator/FrmConsPSArtConfigurador.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "browse/AyudasFormulario.h"
#include "browse/FrmRecuperaArtic.h"
#include "configurator/Configuracion.h"
#include "configurator/EdicionCeldas.h"
#include "configurator/FrmConsCategoriasOpcionales.h"
#include "core/Genericas.h"
#include "platform/ui/Retorno.h"

namespace {

QLineEdit* Caja(QWidget* padre, const char* nombre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QLabel* Etiqueta(QWidget* padre, const char* nombre, const QString& texto = QString()) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    return l;
}

}  // namespace

// The tabs are built first because ConectaRejillas, ConectaBarras and ConectaExportar connect
// signals of the widgets the tab builders create. HabilitaArticulo(false) comes last, so the
// lists, search boxes and picture buttons start disabled until CompruebaArticulo finds an article.
FrmConsPSArtConfigurador::FrmConsPSArtConfigurador(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmConsPSArtConfigurador"));
    setWindowTitle(QStringLiteral("Combinaciones de atributos y valores"));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(PestanaArticulo(), QStringLiteral("Atributos/Valores del artículo"));
    SSTab1->addTab(PestanaExportar(), QStringLiteral(" Exportar Configuración"));
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(SSTab1);
    resize(1000, 640);
    ConectaRejillas();
    ConectaBarras();
    ConectaExportar();
    HabilitaArticulo(false);
}

QWidget* FrmConsPSArtConfigurador::PestanaArticulo() {
    auto* pestana = new QWidget(this);
    Label3 = Etiqueta(pestana, "Label3", QStringLiteral("Artículo:"));
    txtCampo[0] = Caja(pestana, "txtCampo0");
    // The article box takes at most 12 characters, the same limit that PestanaExportar sets on its
    // article range boxes.
    txtCampo[0]->setMaxLength(12);
    txtCampo[0]->setCursor(Qt::PointingHandCursor);
    txtCampo[0]->setToolTip(QStringLiteral("Doble clic: consulta de artículos"));
    Label3->setBuddy(txtCampo[0]);
    LblDesArt = Etiqueta(pestana, "LblDesArt");
    // Hidden box that look-ups write their choice into once it is registered with
    // RegistraControlRetorno. Activate reads it and clears it, so each returned value is processed
    // once.
    txtretorna = Caja(pestana, "txtretorna");
    txtretorna->hide();
    TxtFiltro = Caja(pestana, "TxtFiltro");
    TxtFiltro->hide();
    txtFiltro2 = Caja(pestana, "txtFiltro2");
    txtFiltro2->hide();
    Adodc1 = new ui::ControlDatos(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    Adodc2 = new ui::ControlDatos(this);
    Adodc2->setObjectName(QStringLiteral("Adodc2"));
    DataGrid1 = new ui::Rejilla(pestana);
    DataGrid2 = new ui::Rejilla(pestana);
    // The column set-up runs only after both grids exist, since it configures DataGrid1 and
    // DataGrid2.
    ColumnasCategorias();
    ColumnasValores();

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Label3);
    arriba->addWidget(txtCampo[0]);
    arriba->addWidget(LblDesArt, 1);
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Etiqueta(pestana, "LblAtributos", QStringLiteral("Atributos")));
    // Barra fills Toolbar1, Label1 and Text1 through its reference parameters, so these members
    // are valid only after this line runs (Toolbar2, Label2 and Text2 after the one for the values
    // list).
    izquierda->addWidget(Barra(Toolbar1, Label1, Text1, QStringLiteral("1")));
    izquierda->addWidget(DataGrid1, 1);
    LblAviso1 = Etiqueta(pestana, "LblAviso1");
    izquierda->addWidget(LblAviso1);
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(Etiqueta(pestana, "LblValores", QStringLiteral("Valores")));
    derecha->addWidget(Barra(Toolbar2, Label2, Text2, QStringLiteral("2")));
    derecha->addWidget(DataGrid2, 1);
    LblAviso2 = Etiqueta(pestana, "LblAviso2");
    derecha->addWidget(LblAviso2);
    derecha->addWidget(PanelFoto());
    auto* rejillas = new QHBoxLayout;
    // The stretch factors split the width 2:3 between the categories list and the values list with
    // its picture panel.
    rejillas->addLayout(izquierda, 2);
    rejillas->addLayout(derecha, 3);
    auto* capa = new QVBoxLayout(pestana);
    capa->addLayout(arriba);
    capa->addLayout(rejillas, 1);
    // txtCampo[1] is created inside PanelFoto, called a few lines above, so the filters can be
    // installed only here. From then on eventFilter handles focus-out, Enter and double click for
    // both boxes.
    txtCampo[0]->installEventFilter(this);
    txtCampo[1]->installEventFilter(this);
    return pestana;
}

// The sufijo ("1" or "2") builds the object names. For example, "1" gives CoolBar1, Toolbar1,
// Label1, Banda1 and Text1. The three reference parameters point at the new toolbar, label and
// search box when the call returns.
QWidget* FrmConsPSArtConfigurador::Barra(ui::BarraHerramientas*& barra,
                                         ui::EtiquetaBusqueda*& etiqueta, QLineEdit*& busqueda,
                                         const QString& sufijo) {
    auto* banda = new QWidget(this);
    banda->setObjectName(QStringLiteral("CoolBar") + sufijo);
    barra = new ui::BarraHerramientas(banda);
    barra->setObjectName(QStringLiteral("Toolbar") + sufijo);
    barra->Agrega(QStringLiteral("PRIMREG"), QStringLiteral("|<"),
                  QStringLiteral("Primer Registro"));
    barra->Agrega(QStringLiteral("ULTREG"), QStringLiteral(">|"),
                  QStringLiteral("Ultimo Registro"));
    // The FILTRO button has no tooltip of its own and carries the two menu entries added next.
    // MenuBarra is the handler that receives the chosen entry's text.
    barra->Agrega(QStringLiteral("FILTRO"), QStringLiteral("Filtro"), QString());
    barra->AgregaEntrada(QStringLiteral("FILTRO"), QStringLiteral("Filtro Avanzado"));
    barra->AgregaEntrada(QStringLiteral("FILTRO"), QStringLiteral("Quitar Filtros"));
    barra->Agrega(QStringLiteral("FINDANT"), QStringLiteral("<<"),
                  QStringLiteral("Buscar Anterior"));
    barra->Agrega(QStringLiteral("FINDSIG"), QStringLiteral(">>"),
                  QStringLiteral("Buscar Siguiente"));
    etiqueta = new ui::EtiquetaBusqueda(banda);
    etiqueta->setObjectName(QStringLiteral("Label") + sufijo);
    etiqueta->setCaption(QStringLiteral("Label") + sufijo);
    etiqueta->hide();  // its caption shows as the search band's caption
    auto* banda2 = new QLabel(banda);
    banda2->setObjectName(QStringLiteral("Banda") + sufijo);
    busqueda = new QLineEdit(banda);
    busqueda->setObjectName(QStringLiteral("Text") + sufijo);
    busqueda->setToolTip(QStringLiteral("Escriba aquí su búsqueda"));
    busqueda->setAccessibleName(QStringLiteral("Búsqueda"));
    banda2->setBuddy(busqueda);
    // Every Change of the hidden label copies its caption into the visible band label. Using
    // banda2 as the context object ends the connection when banda2 is destroyed. The caption set
    // before the connect is not copied.
    connect(etiqueta, &ui::EtiquetaBusqueda::Change, banda2,
            [banda2, etiqueta] { banda2->setText(etiqueta->Caption()); });
    auto* capa = new QHBoxLayout(banda);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(barra);
    capa->addWidget(banda2);
    capa->addWidget(busqueda, 1);
    return banda;
}

QWidget* FrmConsPSArtConfigurador::PanelFoto() {
    auto* panel = new QWidget(this);
    LblValor = Etiqueta(panel, "LblValor");
    txtCampo[1] = Caja(panel, "txtCampo1");
    ui::PonTag(txtCampo[1], QStringLiteral("FOTO"));
    txtCampo[1]->setAccessibleName(QStringLiteral("Foto"));
    MarcoFoto = new QWidget(panel);
    MarcoFoto->setObjectName(QStringLiteral("MarcoFoto"));
    // Integer division gives a fixed frame of 137 x 81 pixels. ImgFoto inside it stretches its
    // picture to fit because of setScaledContents.
    MarcoFoto->setFixedSize(2055 / 15, 1215 / 15);
    Picture1 = Etiqueta(MarcoFoto, "Picture1");
    Picture1->hide();
    ImgFoto = Etiqueta(MarcoFoto, "ImgFoto");
    ImgFoto->setScaledContents(true);
    ImgFoto->setAccessibleName(QStringLiteral("Imagen del valor"));
    // The tooltip text doubles as the accessible name. The icon comes from the panel's current
    // style, so it follows the platform theme.
    const auto boton = [panel](const char* nombre, const QString& ayuda, QStyle::StandardPixmap i) {
        auto* b = new QToolButton(panel);
        b->setObjectName(QLatin1String(nombre));
        b->setIcon(panel->style()->standardIcon(i));
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        return b;
    };
    CmdExaminar = boton("CmdExaminar", QStringLiteral("Examinar"), QStyle::SP_DirOpenIcon);
    CmdEditar = boton("CmdEditar", QStringLiteral("Abrir imagen"), QStyle::SP_FileIcon);
    CmdQuitar = boton("CmdQuitar", QStringLiteral("Quitar imagen"), QStyle::SP_TrashIcon);
    auto* botones = new QVBoxLayout;
    botones->addWidget(CmdExaminar);
    botones->addWidget(CmdEditar);
    botones->addWidget(CmdQuitar);
    botones->addStretch(1);
    auto* ruta = new QVBoxLayout;
    ruta->addWidget(LblValor);
    ruta->addWidget(txtCampo[1]);
    ruta->addStretch(1);
    auto* capa = new QHBoxLayout(panel);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addLayout(ruta, 1);
    capa->addWidget(MarcoFoto);
    capa->addLayout(botones);
    connect(CmdExaminar, &QToolButton::clicked, this, &FrmConsPSArtConfigurador::CmdExaminar_Click);
    connect(CmdEditar, &QToolButton::clicked, this, &FrmConsPSArtConfigurador::CmdEditar_Click);
    connect(CmdQuitar, &QToolButton::clicked, this, &FrmConsPSArtConfigurador::CmdQuitar_Click);
    return panel;
}

// Read from the current row of each grid. Column 1 of DataGrid1 holds the category code and column
// 2 of DataGrid2 the value code, the same columns that AbreBusquedaCategoria and AbreBusquedaValor
// accept.
QString FrmConsPSArtConfigurador::Articulo() const { return txtCampo[0]->text(); }

QString FrmConsPSArtConfigurador::CategoriaActual() const { return TextoCelda(DataGrid1, 1); }

QString FrmConsPSArtConfigurador::ValorActual() const { return TextoCelda(DataGrid2, 2); }

// An article that is not there leaves nothing to edit: no row could be stored
// under an empty article code.
void FrmConsPSArtConfigurador::HabilitaArticulo(bool habilitado) {
    // txtCampo[0] is left out of the list on purpose: the article box stays enabled so another
    // article can be typed while everything else is off.
    for (QWidget* w :
         std::initializer_list<QWidget*>{DataGrid1, DataGrid2, Toolbar1, Toolbar2, Text1, Text2,
                                         txtCampo[1], CmdExaminar, CmdEditar, CmdQuitar})
        w->setEnabled(habilitado);
}

void FrmConsPSArtConfigurador::CompruebaArticulo() {
    // An empty optional means no article matched the typed code. A found article yields its
    // description for LblDesArt.
    const auto descripcion = DescripcionArticulo(gConexionLocal, gTablaArticulos, Articulo());
    if (!descripcion) {
        // The filter conditions stay for the next article.
        txtCampo[0]->clear();
        LblDesArt->clear();
        // Both grids reload after the box is cleared, so they are filled for an empty article code
        // before editing is switched off.
        LlenaGridCat();
        LlenaGridVal();
        HabilitaArticulo(false);
        return;
    }
    // Editing is switched on before the grids are filled. Column 1 (the category code) is made
    // current before the values load, and the focus then moves to the categories list.
    HabilitaArticulo(true);
    LblDesArt->setText(*descripcion);
    LlenaGridCat();
    DataGrid1->setCol(1);
    LlenaGridVal();
    DataGrid1->setFocus();
}

void FrmConsPSArtConfigurador::txtCampo_Validate(int Index) {
    // Index 0 is the article box and is checked against the article table. Any other index is the
    // picture path box, whose text is stored with GuardaFoto.
    if (Index == 0)
        CompruebaArticulo();
    else
        GuardaFoto();
}

void FrmConsPSArtConfigurador::txtCampo_DblClick(int Index) {
    // Only the article box reacts to a double click. The pending mark "ARTICULO" makes Activate
    // run CompruebaArticulo when this window becomes active again.
    if (Index != 0) return;
    mBusquedaPendiente = QStringLiteral("ARTICULO");
    AbreBusquedaArticulo(txtCampo[0], false, QString());
}

// Opens the article look-up so that its choice lands in `caja`.
void FrmConsPSArtConfigurador::AbreBusquedaArticulo(QLineEdit* caja, bool alternativo,
                                                    const QString& modo) {
    caja->setFocus();
    // The focus moves to caja first. Registering caja as the return control is what makes the
    // look-up write its choice into this box rather than into txtretorna.
    ui::RegistraControlRetorno(this, caja);
    FrmRecuperaArtic busqueda;
    busqueda.Carga();
    busqueda.DevuelveCodAlternativo = alternativo;
    busqueda.CmdRetorna->show();
    // F8 only passes the mode to the look-up as its tag. F9 prefills a prefix filter. For example,
    // with "AB" typed and alternativo false, the filter reads "(codarticulo like " +
    // LiteralAccess("AB%") + ")".
    if (modo == QLatin1String("F8")) busqueda.setTag(modo);
    if (modo == QLatin1String("F9"))
        busqueda.TxtFiltro->setText(
            QStringLiteral("(") +
            (alternativo ? QStringLiteral("codalternativo") : QStringLiteral("codarticulo")) +
            QStringLiteral(" like ") + LiteralAccess(caja->text() + QLatin1Char('%')) +
            QStringLiteral(")"));
    busqueda.MuestraModal();
}

void FrmConsPSArtConfigurador::AbreBusquedaCategoria() {
    if (DataGrid1->Col() != 1) return;
    // The double click opened the cell for typing: the look-up brings the
    // value instead, and only what it brings is checked.
    DataGrid1->DescartaEdicion();
    // The row is remembered because the current cell may change while the look-up is open.
    // Activate returns to this row through IrAFila before writing the chosen code.
    mFilaGrid = DataGrid1->currentIndex().row();
    ui::RegistraControlRetorno(this, txtretorna);
    mBusquedaPendiente = QStringLiteral("CATEGORIA");
    FrmConsCategoriasOpcionales busqueda;
    busqueda.CmdRetorna->show();
    busqueda.MuestraModal();
}

void FrmConsPSArtConfigurador::AbreBusquedaValor() {
    if (DataGrid2->Col() != 2) return;
    DataGrid2->DescartaEdicion();
    mFilaGrid = DataGrid2->currentIndex().row();
    // The category row is saved too. Activate restores it before the value row, so the value goes
    // back under the category it was chosen for.
    mFilaCategoria = DataGrid1->currentIndex().row();
    ui::RegistraControlRetorno(this, txtretorna);
    mBusquedaPendiente = QStringLiteral("VALOR");
    FrmConsCategoriasOpcionales busqueda;
    busqueda.CmdRetorna->show();
    // In "VALORES" mode the look-up returns an option code of the category passed in Categoria,
    // which is read here from DataGrid1's current row.
    busqueda.ModoConfigurador = QStringLiteral("VALORES");
    busqueda.Categoria = CategoriaActual();
    busqueda.MuestraModal();
}

namespace {

// Makes row `fila` of the grid current, the add-new line included.
void IrAFila(ui::Rejilla* grid, int fila, int columna) {
    // A row of -1 (no look-up opened yet) or one past the end, for example after rows were
    // removed, leaves the current cell as it is.
    if (fila < 0 || fila >= grid->Modelo()->rowCount()) return;
    grid->setCurrentIndex(grid->Modelo()->index(fila, columna));
}

}  // namespace

void FrmConsPSArtConfigurador::Activate() {
    // The pending mark and the returned text are copied and cleared before anything is processed.
    // A second activation therefore does nothing, and a look-up closed without a choice leaves an
    // empty value that edits no cell.
    const QString pendiente = mBusquedaPendiente;
    const QString valor = txtretorna->text();
    mBusquedaPendiente.clear();
    txtretorna->clear();
    setTag(QString());
    if (pendiente == QLatin1String("CATEGORIA") && !valor.isEmpty()) {
        IrAFila(DataGrid1, mFilaGrid, 1);
        DataGrid1->setFocus();
        // The code goes through CompruebaCategoria as if typed into column 1, and the row is then
        // stored. Moving to column 2 afterwards leaves the next column ready for typing.
        EditaCelda(DataGrid1, 1, valor,
                   [this](int c, QVariant& v) { return CompruebaCategoria(c, v); });
        GrabaFilaGrid(this, *DataGrid1, *Adodc1);
        DataGrid1->setCol(2);
    } else if (pendiente == QLatin1String("VALOR") && !valor.isEmpty()) {
        // DataGrid1 keeps whatever column it had. Only its row is restored before the value row of
        // DataGrid2 is made current.
        IrAFila(DataGrid1, mFilaCategoria, DataGrid1->Col());
        IrAFila(DataGrid2, mFilaGrid, 2);
        DataGrid2->setFocus();
        EditaCelda(DataGrid2, 2, valor,
                   [this](int c, QVariant& v) { return CompruebaValor(c, v); });
        GrabaFilaGrid(this, *DataGrid2, *Adodc2);
        DataGrid2->setCol(3);
    } else if (pendiente == QLatin1String("FILTRO")) {
        LlenaGridCat();
    } else if (pendiente == QLatin1String("FILTROVAL")) {
        LlenaGridVal();
    } else if (pendiente == QLatin1String("ARTICULO")) {
        CompruebaArticulo();
    }
}

void FrmConsPSArtConfigurador::Unload() {
    // A half-typed row is written before the window goes (a refusal was
    // shown); a new one without its code goes with it.
    GrabaOSueltaFilas();
}

bool FrmConsPSArtConfigurador::eventFilter(QObject* objeto, QEvent* evento) {
    // A new keystroke in a list's search box: the last one's notice goes.
    if (evento->type() == QEvent::KeyPress && (objeto == Text1 || objeto == Text2))
        (objeto == Text1 ? LblAviso1 : LblAviso2)->clear();
    for (int i = 0; i < 2; ++i) {
        if (objeto != txtCampo[i]) continue;
        // Leaving the box for another of this window's controls checks it; a
        // look-up or dialog taking the focus does not.
        if (evento->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(evento)->reason() != Qt::ActiveWindowFocusReason &&
            static_cast<QFocusEvent*>(evento)->reason() != Qt::PopupFocusReason)
            txtCampo_Validate(i);
        // Enter is consumed after the check, so it neither reaches the box nor presses a default
        // button.
        if (evento->type() == QEvent::KeyPress &&
            (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Return ||
             static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Enter)) {
            txtCampo_Validate(i);
            return true;
        }
        // The double click is consumed, so the box does not also select a word under the pointer.
        if (evento->type() == QEvent::MouseButtonDblClick) {
            txtCampo_DblClick(i);
            return true;
        }
    }
    // Every other event, and every event of the other watched objects, goes on to the base form's
    // filter.
    return ui::Formulario::eventFilter(objeto, evento);
}
