/*
 * Builds the synchronisation window's four tabs of options and commands, sends each command to one
 * dump call through a guard that keeps any escaping error and closes the window, and shows the run
 * log in a capped status list. Load sets up the remote side (a ServiciosWeb plus a ServiciosFase
 * over the shared RegistroVolcado), opens the shop connection and routes message boxes into the
 * run log. Activate starts a run from a mode word in the tag, at most once. Every run goes through
 * EmpiezaEjecucion, then the Volcador seam or the clean-up, then TerminaEjecucion, while volcando_
 * and cierrePedido_ hold back a close the dump asks for until the dump has returned.
 */
#include "sync_ui/FrmSincronizar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "browse/FrmRecuperaArtic.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/Retorno.h"
#include "sync/ConexionTienda.h"

namespace {

// The box's object name also picks its starting state from MarcadaPorDefecto, so the design table
// is the one place that decides which boxes start ticked; a name missing from the table starts
// unticked.
QCheckBox* Casilla(QWidget* padre, const char* nombre, const QString& texto) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(QLatin1String(nombre));
    c->setChecked(MarcadaPorDefecto(QLatin1String(nombre)));
    return c;
}

}  // namespace

bool MarcadaPorDefecto(const QString& casilla) {
    // The table is built once, on the first call. ChkEliminarArticNoEstan is the only entry listed
    // as unticked. For example, "ChkTStock" gives true, and a name that is not in the table falls
    // to the default of value() and gives false.
    static const QHash<QString, bool> kDiseno = {
        {QStringLiteral("ChkArtFotos"), true},
        {QStringLiteral("ChkAdjuntos"), true},
        {QStringLiteral("ChkEliminarArticNoEstan"), false},
        {QStringLiteral("ChkArtStock"), true},
        {QStringLiteral("ChkFamFotos"), true},
        {QStringLiteral("ChkTodosFam"), true},
        {QStringLiteral("ChkTFamFotos"), true},
        {QStringLiteral("ChkTArtFotos"), true},
        {QStringLiteral("ChkTAdjuntos"), true},
        {QStringLiteral("ChkTodosArticulosNoEstan"), true},
        {QStringLiteral("ChkTStock"), true},
        {QStringLiteral("ChkRegenerarIndicesBusqueda"), true},
    };
    return kDiseno.value(casilla, false);
}

namespace {
// A dynamic property on the list, used as a flag, so that each list has at most one pending scroll
// timer.
constexpr char kAlFinalPendiente[] = "vkAlFinalPendiente";
// The list lays all its lines out again after every change it shows, so it
// keeps the latest lines only: the whole run is in the day's log.
constexpr int kLineasEstado = 2000;
// The move to the end waits this long, so a burst of lines costs one.
constexpr int kAlFinalMs = 100;
}  // namespace

// With each line's size given, a layout pass only reads sizes; the list never
// holds more than kLineasEstado lines, and it moves to its end a tenth of a
// second after a line comes, so a line costs the same at the end of a long
// run as at its start.
void AnadeLineaEstado(QListWidget* lista, const QString& linea) {
    auto* item = new QListWidgetItem(linea);
    // fontMetrics().size(0, …) measures the line as one line of text. The size hint adds the
    // focus-frame margin plus one pixel on each side, so the item's size is fixed before the list
    // takes it.
    const QSize texto = lista->fontMetrics().size(0, linea);
    const int margen =
        lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lista) + 1;
    item->setSizeHint(QSize(texto.width() + 2 * margen, texto.height()));
    lista->addItem(item);
    while (lista->count() > kLineasEstado) delete lista->takeItem(0);
    lista->clearSelection();
    // While a move is pending, new lines only add themselves. The timer scrolls to whatever line
    // is last when it fires, so 50 lines that arrive within 100 ms cost one scroll.
    if (lista->property(kAlFinalPendiente).toBool()) return;
    lista->setProperty(kAlFinalPendiente, true);
    // The list is the timer's context object, so the lambda is dropped if the list is destroyed
    // before the timer fires.
    QTimer::singleShot(kAlFinalMs, lista, [lista] {
        lista->setProperty(kAlFinalPendiente, false);
        // Leaving no current row keeps the status list from showing a highlighted line.
        lista->setCurrentRow(-1);
        lista->scrollToBottom();
    });
}

// Members are built in declaration order: registro_ first, then web_, then servicios_, which keeps
// a reference to *web_. The two initialisers below rely on that order.
FrmSincronizar::FrmSincronizar(QWidget* parent)
    : ui::Formulario(parent),
      web_(std::make_unique<ServiciosWeb>(registro_)),
      servicios_(std::make_unique<ServiciosFase>(registro_, *web_)) {
    setObjectName(QStringLiteral("FrmSincronizar"));
    setWindowTitle(QStringLiteral("Sincronizar articulos con la Web"));
    auto* raiz = new QVBoxLayout(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    raiz->addWidget(SSTab1);
    CreaPestanaArticulos();
    CreaPestanaFamilias();
    CreaPestanaTodos();
    CreaPestanaMasAcciones();
    SSTab1->setCurrentIndex(0);

    // This box sits below the tabs, so every kind of dump shares it; VuelcaDatosPrestashop reads
    // it on each run.
    ChkRegenerarIndicesBusqueda =
        Casilla(this, "ChkRegenerarIndicesBusqueda",
                QStringLiteral("Regenerar índices de búsqueda al finalizar (Esta opción es más "
                               "lenta, pero necesaria para las búsquedas en la web)"));
    raiz->addWidget(ChkRegenerarIndicesBusqueda);
    LstEstado = new QListWidget(this);
    LstEstado->setObjectName(QStringLiteral("LstEstado"));
    LstEstado->setAccessibleName(QStringLiteral("Estado"));
    raiz->addWidget(LstEstado, 1);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progreso"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    raiz->addWidget(ProgressBar1);
    resize(640, 480);

    // The connections are made only after every tab exists, because ConectaOrdenes dereferences
    // the button and box pointers.
    ConectaOrdenes();
    // The window shows what the run log gets, debug lines aside.
    registro_.Suscribe(
        [this](TipoLinea, const QString& linea) { AnadeLineaEstado(LstEstado, linea); });
    // No default button: Enter in a range box must never start a run.
    for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(false);
    // The filter takes double clicks and Enter presses on the two range boxes (see eventFilter).
    TxtArtDesde->installEventFilter(this);
    TxtArtHasta->installEventFilter(this);
    // These are default seams that the opener may replace. The `::` qualifier calls the free dump
    // function, not the member of the same name. Ventana() is built again for each call, so the
    // company code is read fresh for every dump.
    AbreConexionTienda = AbreConexionTiendaNueva;
    Volcador = [this](const ParametrosVolcado& p) {
        return ::VuelcaDatosPrestashop(*servicios_, Ventana(), p);
    };
}

// The boxes' copy into the run log points at this window: it goes with it,
// however the window ends.
FrmSincronizar::~FrmSincronizar() { ui::EstableceRegistroMensajes(nullptr); }

// A command or the mode start, with any error it raises kept for the opener:
// the window leaves its run state and closes.
template <typename F>
void FrmSincronizar::Protegido(F&& orden) {
    // std::current_exception keeps the error for Fallo(); only the latest one is kept. The tabs
    // are re-enabled before Cierra because QueryUnload refuses to close while they are disabled,
    // and a failed run can leave them that way.
    try {
        orden();
    } catch (...) {
        fallo_ = std::current_exception();
        SSTab1->setEnabled(true);
        ProgressBar1->setVisible(false);
        Cierra();
    }
}

void FrmSincronizar::CreaPestanaArticulos() {
    // Each page is created without a parent; addTab gives it to the tab widget.
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    auto* rango = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Artículo Desde:"), pagina);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtArtDesde = new QLineEdit(pagina);
    TxtArtDesde->setObjectName(QStringLiteral("TxtArtDesde"));
    Label2 = new QLabel(QStringLiteral("Artículo Hasta:"), pagina);
    Label2->setObjectName(QStringLiteral("Label2"));
    TxtArtHasta = new QLineEdit(pagina);
    TxtArtHasta->setObjectName(QStringLiteral("TxtArtHasta"));
    Label1->setBuddy(TxtArtDesde);
    Label2->setBuddy(TxtArtHasta);
    // The casts give the initializer list one element type, so labels and boxes can be looped over
    // together.
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(TxtArtDesde),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(TxtArtHasta)})
        rango->addWidget(w);
    l->addLayout(rango);
    Label5 = new QLabel(
        QStringLiteral("Se sincronizarán todos los artículos en el rango de selección Desde/Hasta"),
        pagina);
    Label5->setObjectName(QStringLiteral("Label5"));
    l->addWidget(Label5);
    CmdSincronizarArticulos = new QPushButton(QStringLiteral("Sincronizar artículos"), pagina);
    CmdSincronizarArticulos->setObjectName(QStringLiteral("CmdSincronizarArticulos"));
    l->addWidget(CmdSincronizarArticulos);
    ChkArtFotos = Casilla(pagina, "ChkArtFotos", QStringLiteral("Subir fotos"));
    ChkAdjuntos = Casilla(pagina, "ChkAdjuntos", QStringLiteral("Subir Adjuntos"));
    ChkEliminarArticNoEstan = Casilla(pagina, "ChkEliminarArticNoEstan",
                                      QStringLiteral("Eliminar artículos que ya no están"));
    ChkArtStock = Casilla(pagina, "ChkArtStock", QStringLiteral("Actualizar Stock"));
    for (QCheckBox* c : {ChkArtFotos, ChkAdjuntos, ChkEliminarArticNoEstan, ChkArtStock})
        l->addWidget(c);
    l->addStretch();
    SSTab1->addTab(pagina, QStringLiteral("Artículos"));
}

void FrmSincronizar::CreaPestanaFamilias() {
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    Label4 = new QLabel(QStringLiteral("Se sincronizarán todas las familias"), pagina);
    Label4->setObjectName(QStringLiteral("Label4"));
    CmdSincronizarFamilias = new QPushButton(QStringLiteral("Sincronizar sólo familias"), pagina);
    CmdSincronizarFamilias->setObjectName(QStringLiteral("CmdSincronizarFamilias"));
    ChkFamFotos = Casilla(pagina, "ChkFamFotos", QStringLiteral("Subir fotos"));
    l->addWidget(Label4);
    l->addWidget(CmdSincronizarFamilias);
    l->addWidget(ChkFamFotos);
    l->addStretch();
    SSTab1->addTab(pagina, QStringLiteral("Familias"));
}

void FrmSincronizar::CreaPestanaTodos() {
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    Label3 = new QLabel(
        QStringLiteral("Se sincronizarán familias y sólo los artículos que hayan tenido cambios "
                       "desde la última actualización"),
        pagina);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Word wrap stops the long explanation from widening the whole window.
    Label3->setWordWrap(true);
    CmdSincronizaTodo = new QPushButton(QStringLiteral("Sincronizar todos los cambios"), pagina);
    CmdSincronizaTodo->setObjectName(QStringLiteral("CmdSincronizaTodo"));
    ChkTodosFam = Casilla(
        pagina, "ChkTodosFam",
        QStringLiteral(
            "SUBIR FAMILIAS (OJO, si se desmarca las familias no han debido tener cambios)."));
    ChkTFamFotos = Casilla(pagina, "ChkTFamFotos", QStringLiteral("Subir Fotos Familias"));
    ChkTArtFotos = Casilla(pagina, "ChkTArtFotos", QStringLiteral("Subir fotos Artículos"));
    ChkTAdjuntos = Casilla(pagina, "ChkTAdjuntos", QStringLiteral("Subir Adjuntos"));
    ChkTodosArticulosNoEstan = Casilla(pagina, "ChkTodosArticulosNoEstan",
                                       QStringLiteral("Eliminar artículos que ya no están"));
    ChkTStock = Casilla(pagina, "ChkTStock", QStringLiteral("Actualizar Stock"));
    l->addWidget(Label3);
    l->addWidget(CmdSincronizaTodo);
    for (QCheckBox* c : {ChkTodosFam, ChkTFamFotos, ChkTArtFotos, ChkTAdjuntos,
                         ChkTodosArticulosNoEstan, ChkTStock})
        l->addWidget(c);
    l->addStretch();
    SSTab1->addTab(pagina, QStringLiteral("Todos (Sólo cambios)"));
}

void FrmSincronizar::CreaPestanaMasAcciones() {
    auto* pagina = new QWidget;
    auto* l = new QVBoxLayout(pagina);
    CmdBorrarImagenesObsoletas = new QPushButton(
        QStringLiteral("Borrar imágenes no usadas para ganar espacio WEB."), pagina);
    CmdBorrarImagenesObsoletas->setObjectName(QStringLiteral("CmdBorrarImagenesObsoletas"));
    CmdValesDto = new QPushButton(QStringLiteral("Actualizar Vales de Descuento"), pagina);
    CmdValesDto->setObjectName(QStringLiteral("CmdValesDto"));
    CmdStock = new QPushButton(QStringLiteral("Actualizar STOCK"), pagina);
    CmdStock->setObjectName(QStringLiteral("CmdStock"));
    for (QPushButton* b : {CmdBorrarImagenesObsoletas, CmdValesDto, CmdStock}) l->addWidget(b);
    l->addStretch();
    SSTab1->addTab(pagina, QStringLiteral("Más acciones"));
}

// Only the two range boxes are handled here. A double click opens the article look-up and is
// consumed. Return and Enter are swallowed as well, so a key press in a range box never reaches a
// button. Every other event goes to the base filter.
bool FrmSincronizar::eventFilter(QObject* objeto, QEvent* evento) {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (caja && (caja == TxtArtDesde || caja == TxtArtHasta)) {
        if (evento->type() == QEvent::MouseButtonDblClick) {
            TxtArt_DblClick(caja);
            return true;
        }
        if (evento->type() == QEvent::KeyPress &&
            (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Return ||
             static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Enter))
            return true;
    }
    return ui::Formulario::eventFilter(objeto, evento);
}

void FrmSincronizar::TxtArt_DblClick(QLineEdit* caja) {
    // The box gets focus and is registered as the return target before the look-up opens, so the
    // look-up's return command has a box to write the chosen code into.
    caja->setFocus();
    ui::RegistraControlRetorno(this, caja);
    // The look-up is local: it is destroyed when this method returns, after MuestraModal.
    FrmRecuperaArtic busqueda;
    busqueda.Carga();
    busqueda.DevuelveCodAlternativo = false;
    busqueda.CmdRetorna->show();
    busqueda.MuestraModal();
}

// Each command maps to a type letter plus a set of options. "A" takes the range and the
// article-tab boxes, "F" takes family photos only, "T" takes the boxes of the changes tab, "S"
// forces stock on, and "V" passes every option as false. All dumps and the clean-up run inside
// Protegido.
void FrmSincronizar::ConectaOrdenes() {
    connect(CmdSincronizarArticulos, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            VuelcaDatosPrestashop(QStringLiteral("A"), TxtArtDesde->text(), TxtArtHasta->text(),
                                  false, Marcada(ChkArtFotos), Marcada(ChkAdjuntos),
                                  Marcada(ChkArtStock));
        });
    });
    connect(CmdSincronizarFamilias, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            VuelcaDatosPrestashop(QStringLiteral("F"), QString(), QString(), Marcada(ChkFamFotos),
                                  false, false, false);
        });
    });
    connect(CmdSincronizaTodo, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            VuelcaDatosPrestashop(QStringLiteral("T"), QString(), QString(), Marcada(ChkTFamFotos),
                                  Marcada(ChkTArtFotos), Marcada(ChkTAdjuntos), Marcada(ChkTStock));
        });
    });
    connect(CmdStock, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            VuelcaDatosPrestashop(QStringLiteral("S"), QString(), QString(), false, false, false,
                                  true);
        });
    });
    connect(CmdValesDto, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            VuelcaDatosPrestashop(QStringLiteral("V"), QString(), QString(), false, false, false,
                                  false);
        });
    });
    connect(CmdBorrarImagenesObsoletas, &QPushButton::clicked, this,
            [this] { Protegido([this] { CmdBorrarImagenesObsoletas_Click(); }); });
    connect(ChkTodosFam, &QCheckBox::clicked, this, [this] { ChkTodosFam_Click(); });
}

void FrmSincronizar::ChkTodosFam_Click() {
    // Unticking families also unticks and greys family photos. Ticking families again only
    // re-enables that box and leaves it unticked.
    if (ChkTodosFam->checkState() == Qt::Unchecked) {
        ChkTFamFotos->setChecked(false);
        ChkTFamFotos->setEnabled(false);
    } else {
        ChkTFamFotos->setEnabled(true);
    }
}

bool FrmSincronizar::Marcada(const QCheckBox* casilla) {
    // Only the ticked state counts; a greyed box is unticked.
    return casilla->checkState() == Qt::Checked;
}

QString FrmSincronizar::CodigoEmpresa() {
    for (ui::Formulario* f : ui::Formulario::Abiertos()) {
        // The first open form that has a QLabel named LblEmpresa decides the code. For example,
        // "000001 Empresa" gives "000001". Text shorter than six characters comes back whole, and
        // with no such label the code is empty.
        if (auto* l = f->findChild<QLabel*>(QStringLiteral("LblEmpresa"))) return l->text().left(6);
    }
    return QString();
}

// The callbacks capture this, so a VentanaVolcado may only be used while this window exists.
VentanaVolcado FrmSincronizar::Ventana() {
    VentanaVolcado v;
    v.HabilitaPestanas = [this](bool si) { SSTab1->setEnabled(si); };
    v.MuestraProgreso = [this](bool si) { ProgressBar1->setVisible(si); };
    v.Avance = [this](std::optional<double> p) { Avanza(p); };
    // During a dump, a close request is only recorded. VuelcaDatosPrestashop closes the window
    // after the dump has returned, so the window does not close under a running dump.
    v.Cierra = [this] {
        if (volcando_)
            cierrePedido_ = true;
        else
            Cierra();
    };
    v.CodigoEmpresa = CodigoEmpresa();
    return v;
}

void FrmSincronizar::VuelcaDatosPrestashop(const QString& Tipo, const QString& Desde,
                                           const QString& Hasta, bool FamFotos, bool ArtFotos,
                                           bool Adjuntos, bool Stock) {
    ParametrosVolcado p{Tipo, Desde, Hasta, FamFotos, ArtFotos, Adjuntos, Stock};
    // These four boxes are read for every type of dump, whatever tab the command sits on.
    p.EliminarArticNoEstan = Marcada(ChkEliminarArticNoEstan);
    p.TodosArticulosNoEstan = Marcada(ChkTodosArticulosNoEstan);
    p.TodosFam = Marcada(ChkTodosFam);
    p.RegenerarIndices = Marcada(ChkRegenerarIndicesBusqueda);
    // EmpiezaEjecucion may replace the remote side. Volcador dereferences servicios_ when it is
    // called, so the dump uses the new one.
    EmpiezaEjecucion();
    volcando_ = true;
    // Clears any close request left over from an earlier run.
    cierrePedido_ = false;
    try {
        resultado_ = Volcador(p);
    } catch (...) {
        // On an error, both flags are reset so the window no longer reports a running dump.
        // TerminaEjecucion is skipped, so there is no hook call and no box. Protegido then closes
        // the window directly.
        volcando_ = false;
        cierrePedido_ = false;
        throw;  // the command's guard closes the window
    }
    // volcando_ is cleared first, then the outcome box is shown, and only then does the deferred
    // close happen. std::exchange reads and clears the request in one step.
    volcando_ = false;
    TerminaEjecucion(QString());
    // The close may raise what ends the program: it reaches the command's guard.
    if (std::exchange(cierrePedido_, false)) Cierra();
}

void FrmSincronizar::NuevoRemoto() {
    // servicios_ holds a reference to *web_, so it is released before web_ is replaced and then
    // rebuilt on the new object. Each new remote side gets a new FTP client and the global wait in
    // seconds.
    servicios_.reset();
    web_ = std::make_unique<ServiciosWeb>(registro_);
    web_->mFTP = NuevoFtpTienda();
    web_->SegundosEspera = gSegundosEsperaRemota;
    servicios_ = std::make_unique<ServiciosFase>(registro_, *web_);
}

void FrmSincronizar::EmpiezaEjecucion() {
    // A non-empty Detenida() means the remote side stopped, so a fresh one is made for this run.
    // The error snapshot lets TerminaEjecucion count only this run's failures: for example, 7
    // before and 10 after gives 3.
    if (!web_->Detenida().isEmpty()) NuevoRemoto();
    ++volcados_;
    erroresAntes_ = registro_.LineasError();
}

// A run the operator started says how it ended when the shop did not take
// all of it; an unattended run says it with its exit status. The count is
// the one the run's closing line gives: the log's failure lines of this run.
// The closing line is written first: it tells when the run ended, not when
// somebody answered the box.
void FrmSincronizar::TerminaEjecucion(const QString& orden) {
    // The count is taken before the hook runs, so lines the hook writes are not counted.
    const int errores = registro_.LineasError() - erroresAntes_;
    if (AlTerminarEjecucion) AlTerminarEjecucion(orden);
    // The box appears only for runs the operator started and only when the result is not
    // Ejecutado. A caption (from the clean-up) gets the status-4 text naming that command.
    // Otherwise ConErrores gets the status-3 text with an exclamation icon, and any other result
    // gets status 4 with the critical icon.
    if (!modoArrancado_ && resultado_ != ResultadoRemoto::Ejecutado) {
        const bool conErrores = resultado_ == ResultadoRemoto::ConErrores;
        QString cabecera;
        if (!orden.isEmpty())
            cabecera = QStringLiteral(
                           "«%1» no se ha completado (estado 4): algo no llegó a la tienda o no "
                           "terminó. Vuelva a intentarlo o corrija lo que indica el registro.")
                           .arg(orden);
        else if (conErrores)
            cabecera = QStringLiteral(
                "La sincronización ha terminado con errores (estado 3): la tienda rechazó "
                "sentencias o se dejaron artículos fuera.");
        else
            cabecera = QStringLiteral(
                "La sincronización no se ha completado (estado 4): algo no llegó a la tienda o no "
                "fue confirmado. Vuelva a intentarlo o corrija lo que indica el registro.");
        ui::MsgBox(cabecera + QStringLiteral("\nFallos anotados en el registro: ") +
                       QString::number(errores) + QStringLiteral("\nRegistro del día: ") +
                       registro_.RutaLog,
                   conErrores ? ui::Icono::Exclamacion : ui::Icono::Critico);
    }
}

void FrmSincronizar::Load() {
    // The shop's settings are read by now: the remote side takes them.
    NuevoRemoto();
    // Load order: the remote side first, then an empty list, then the shop connection through the
    // seam, then today's log path under the current directory, then the box hook.
    LstEstado->clear();
    ConectaTienda(AbreConexionTienda);
    registro_.RutaLog = RutaLogDelDia(QDir::currentPath(), QDate::currentDate());
    // Boxes an unattended run answers by itself also reach the run log.
    ui::EstableceRegistroMensajes([this](const QString& t) { registro_.Registra(t); });
}

void FrmSincronizar::Activate() {
    // Activation can happen several times, and the flag starts a mode run only once. The flag also
    // suppresses the outcome boxes in TerminaEjecucion. A tag that is not one of the four words
    // leaves the flag false, so later activations check the tag again.
    if (modoArrancado_) return;
    const QString modo = Tag();
    if (modo != QLatin1String("AUTO") && modo != QLatin1String("SOLOARTIC") &&
        modo != QLatin1String("SOLOARTIC_SIN_STOCK") && modo != QLatin1String("STOCK"))
        return;
    modoArrancado_ = true;
    // The run starts once the activation has returned, inside the modal loop,
    // so that its close reaches a window that is really shown.
    QMetaObject::invokeMethod(
        this, [this] { Protegido([this] { ArrancaModo(); }); }, Qt::QueuedConnection);
}

void FrmSincronizar::ArrancaModo() {
    const QString modo = Tag();
    if (modo == QLatin1String("AUTO")) {
        VuelcaDatosPrestashop(QStringLiteral("T"), QString(), QString(), true, true, true, true);
    } else if (modo == QLatin1String("SOLOARTIC_SIN_STOCK") || modo == QLatin1String("SOLOARTIC")) {
        ChkTodosFam->setChecked(false);
        ChkTodosFam_Click();
        VuelcaDatosPrestashop(QStringLiteral("T"), QString(), QString(), false, true, true,
                              modo == QLatin1String("SOLOARTIC"));
    } else if (modo == QLatin1String("STOCK")) {
        VuelcaDatosPrestashop(QStringLiteral("S"), QString(), QString(), false, false, false, true);
    }
}

// Closing is refused while the tabs are disabled, which is the state during the clean-up and
// whenever a dump has disabled them through HabilitaPestanas.
bool FrmSincronizar::QueryUnload() { return SSTab1->isEnabled(); }

// The box hook is cleared at unload as well as in the destructor.
void FrmSincronizar::Unload() { ui::EstableceRegistroMensajes(nullptr); }

void FrmSincronizar::CmdBorrarImagenesObsoletas_Click() {
    // The clean-up yields per attempt; the commands stay locked meanwhile so
    // that no dump or second clean-up runs interleaved with it.
    SSTab1->setEnabled(false);
    EmpiezaEjecucion();
    // The clean-up's true/false result becomes Ejecutado or NoEjecutado and never ConErrores. A
    // failure therefore shows the status-4 box that names the command through its caption.
    resultado_ =
        BorraImagenesObsoletas(*web_, registro_, [this](std::optional<double> p) { Avanza(p); })
            ? ResultadoRemoto::Ejecutado
            : ResultadoRemoto::NoEjecutado;
    SSTab1->setEnabled(true);
    TerminaEjecucion(CmdBorrarImagenesObsoletas->text());
}

void FrmSincronizar::Avanza(std::optional<double> porcentaje) {
    // An empty percentage keeps the bar's value but still repaints and processes events. Values
    // are truncated toward zero, so 42.9 shows as 42 on the 0–100 bar. processEvents lets clicks
    // reach the window during a run.
    if (porcentaje) ProgressBar1->setValue(static_cast<int>(*porcentaje));
    LstEstado->repaint();
    ProgressBar1->repaint();
    repaint();
    QCoreApplication::processEvents();
}
