/*
 * Builds the configurator tests' fixture and the operator's actions. SetUp creates a company
 * database in a temporary folder, loads kDatos into it, opens it as gConexionLocal and saves the
 * globals gTipoBD, gTablaArticulos and the working folder before overriding them, and TearDown
 * puts them back. Message boxes are shown for real, and a 5 ms timer (ContestaCaja) records each
 * one in mensajes and clicks the answer taken from the front of respuestas. The free helpers find
 * the target through Foco, send real mouse or key events with QTest, then call Asienta so every
 * effect has run before the test checks anything.
 */
#include "ApoyoConfigurador.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "configurator/FrmConsPSArtConfigurador.h"
#include "core/Genericas.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Rejilla.h"
#include "platform/ui/Servicios.h"
#include "support/Apoyo.h"
#include "support/EmpresaPrueba.h"

namespace {

// Articles A1..A5 ('OB' is an obsolete article the look-up hides), two option
// categories with their values, A1 configured with both and A3 with one.
const char* const kDatos = R"(
INSERT INTO M_GRUPART (CODGRUPO, Descripcion) VALUES ('005', 'CAMISETAS');
INSERT INTO M_GRUPART (CODGRUPO, Descripcion) VALUES ('006', 'PANTALONES');
INSERT INTO M_PROVE (CodProveedor, Descripcion) VALUES ('00007', 'PROVEEDOR SIETE');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A1', '8401', 'CAMISETA BASE', '005', '00007', 10, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A2', '8402', 'CAMISETA DOS', '005', '00007', 12, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A3', '8403', 'CAMISETA TRES', '005', NULL, 14, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, CODPROVHAB, PVP1, ACTIVOWEB) VALUES ('A4', '8404', 'PANTALON', '006', NULL, 20, 'S');
INSERT INTO M_ARTIC (CODARTICULO, CODALTERNATIVO, DESCRIPCION, CODGRUPO, TIPOARTIC, PVP1) VALUES ('A5', '9405', 'OBSOLETO', '005', 'OB', 1);
INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, OBLIGATORIO) VALUES ('COL', 'Color', 0);
INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, OBLIGATORIO) VALUES ('TAL', 'Talla', 0);
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '001', 'Rojo');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '002', 'Azul');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('COL', '010', 'Verde');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', 'PEQ', 'Pequeña');
INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', 'GRA', 'Grande');
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) VALUES ('A1', 'COL', 'Color', 'L');
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) VALUES ('A1', 'TAL', 'Talla');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO) VALUES ('A1', 'COL', '001', 1, 1, 1.5, 2, 3, 4, 5, 0.25, 'fotos/rojo.jpg');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO) VALUES ('A1', 'COL', '002', 2, 2, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO) VALUES ('A1', 'TAL', 'PEQ', 3, 0, 0, 0, 0, 0, 0, 0, NULL);
INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) VALUES ('A3', 'XXX', 'Vieja');
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO) VALUES ('A3', 'XXX', '009', 7, 0, 0, 0, 0, 0, 0, 0);
INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO) VALUES ('A4', 'COL', '002', 8, 0, 0, 0, 0, 0, 0, 0);
)";

}  // namespace

namespace {

// Maps the box's Qt icon onto the program's icon kind so a recorded message can be compared with
// what the code asked for; any other icon, NoIcon included, becomes Ninguno.
ui::Icono IconoDe(const QMessageBox* caja) {
    switch (caja->icon()) {
        case QMessageBox::Critical:
            return ui::Icono::Critico;
        case QMessageBox::Warning:
            return ui::Icono::Exclamacion;
        case QMessageBox::Information:
            return ui::Icono::Informacion;
        case QMessageBox::Question:
            return ui::Icono::Pregunta;
        default:
            return ui::Icono::Ninguno;
    }
}

// Yes picks the Yes/No family and Cancel adds the third button: Yes|No|Cancel gives YesNoCancel,
// Ok alone gives Ok. A box with No but no Yes reads as Ok or OkCancel.
ui::Botones BotonesDe(const QMessageBox* caja) {
    const auto b = caja->standardButtons();
    if (b.testFlag(QMessageBox::Yes))
        return b.testFlag(QMessageBox::Cancel) ? ui::Botones::YesNoCancel : ui::Botones::YesNo;
    return b.testFlag(QMessageBox::Cancel) ? ui::Botones::OkCancel : ui::Botones::Ok;
}

// Ok falls through to the return after the switch, so any value the switch does not list also
// gives Ok.
QMessageBox::StandardButton BotonDe(ui::Respuesta r) {
    switch (r) {
        case ui::Respuesta::Yes:
            return QMessageBox::Yes;
        case ui::Respuesta::No:
            return QMessageBox::No;
        case ui::Respuesta::Cancel:
            return QMessageBox::Cancel;
        case ui::Respuesta::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

void EmpresaConfigurador::SetUp() {
    // If the temporary folder could not be made, the fatal assertion ends SetUp here and the test
    // body is skipped.
    ASSERT_TRUE(dir_.isValid());
    const QString fichero = CreaBaseEmpresa(dir_.path(), QStringLiteral("000001"));
    EjecutaGuionEnEmpresa(fichero, QString::fromUtf8(kDatos));
    gConexionLocal = std::make_shared<db::Connection>();
    gConexionLocal->Open(CadenaConexionEmpresa(fichero));
    // Kept so TearDown can restore them and later tests see the globals as they were before this
    // one.
    tipoPrevio_ = gTipoBD;
    tablaPrevia_ = gTablaArticulos;
    carpetaPrevia_ = QDir::currentPath();
    gTipoBD = QStringLiteral("ACCESS");
    gTablaArticulos = QStringLiteral("M_ARTIC");
    ui::EstableceDesatendido(false);
    // Real boxes, whatever the display: each waits in its own loop until the
    // watch below clicks one of its buttons.
    ui::InstalaPresentadorCajas({[] { return true; }, &ui::MuestraCaja});
    // The timer fires from whatever event loop is running, including the nested loop a modal box
    // runs, so a box is answered while the code that showed it is still waiting.
    vigia_ = std::make_unique<QTimer>();
    vigia_->setInterval(5);
    QObject::connect(vigia_.get(), &QTimer::timeout, [this] { ContestaCaja(); });
    vigia_->start();
    // Ending the program throws FinPrograma with its status instead of leaving, so a test can
    // catch the end and check the status.
    ui::InstalaManejadorFin([](int estado) { throw FinPrograma{estado}; });
}

void EmpresaConfigurador::ContestaCaja() {
    // Each tick answers at most one box; a box opened by that answer is handled on a later tick.
    // Nothing happens unless a visible QMessageBox is the active modal widget.
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!caja || !caja->isVisible()) return;
    ui::Mensaje m;
    m.texto = caja->text();
    m.icono = IconoDe(caja);
    m.botones = BotonesDe(caja);
    // Recorded before answering, so mensajes holds every box even when its queued answer turns out
    // wrong.
    mensajes.append(m);
    // takeFirst consumes the answers in order; once the queue is empty, each further box gets its
    // default button.
    QAbstractButton* boton = respuestas.isEmpty() ? caja->defaultButton()
                                                  : caja->button(BotonDe(respuestas.takeFirst()));
    // A queued answer the box lacks, e.g. Yes on an Ok-only box, gives null: the test is failed
    // but the first button is still clicked so the modal loop ends instead of hanging.
    if (!boton) {
        ADD_FAILURE() << "the box \"" << m.texto.toStdString() << "\" has no such button";
        boton = caja->buttons().value(0);
    }
    QTest::mouseClick(boton, Qt::LeftButton);
}

void EmpresaConfigurador::TearDown() {
    // The timer goes first so no box is answered while the hooks, folder, connection and globals
    // are being undone.
    vigia_.reset();
    ui::InstalaManejadorFin(nullptr);
    ui::InstalaPresentadorCajas({});
    // The tested code may change the working folder; the one saved in SetUp is restored.
    QDir::setCurrent(carpetaPrevia_);
    if (gConexionLocal) gConexionLocal->Close();
    gConexionLocal.reset();
    gTipoBD = tipoPrevio_;
    gTablaArticulos = tablaPrevia_;
}

// Uses gConexionLocal, so it is only usable between SetUp and TearDown.
QStringList EmpresaConfigurador::Filas(const QString& sql) const {
    return FilasTexto(*gConexionLocal, sql);
}

void EmpresaConfigurador::Ejecuta(const QString& sql) const { gConexionLocal->Execute(sql); }

namespace {

// Lets the events a key or click set off run, deferred deletions included.
void Asienta() {
    QCoreApplication::processEvents();
    // processEvents does not carry out deleteLater requests, so they are sent explicitly; the last
    // pass runs whatever the deleted objects' destruction posted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QPoint CentroCelda(ui::Rejilla* grid, int fila, int columna) {
    const QModelIndex i = grid->model()->index(fila, columna);
    // Scrolled first so the cell is inside the viewport; the centre is in viewport coordinates,
    // which is where the click helpers send their events.
    grid->scrollTo(i);
    return grid->visualRect(i).center();
}

}  // namespace

QWidget* Foco() {
    // The window on top: a box or look-up waiting, else the newest window.
    QWidget* ventana = QApplication::activeModalWidget();
    // Order of search: a modal box or look-up, then the program's top form, then Qt's active
    // window.
    if (!ventana) ventana = ui::Formulario::Superior();
    if (!ventana) ventana = QApplication::activeWindow();
    if (!ventana) return nullptr;
    // Without a window manager nothing gives a window back its activation
    // when a modal one above it closes: the operator's click on it does.
    if (!ventana->isActiveWindow()) {
        ventana->activateWindow();
        // When activation does not come within a second this returns null, and every caller fails
        // its assertion instead of typing into nowhere.
        if (!QTest::qWaitForWindowActive(ventana, 1000)) return nullptr;
    }
    // The application's focus widget wins; otherwise the window's last focused child, else the
    // window itself.
    if (QWidget* f = QApplication::focusWidget()) return f;
    return ventana->focusWidget() ? ventana->focusWidget() : ventana;
}

void Teclea(const QString& texto) {
    for (const QChar c : texto) {
        // Asked again for each character because a key may open a look-up or move the focus, and
        // the next key must go wherever that left it. A failed ASSERT returns from this helper
        // only; the caller carries on.
        QWidget* f = Foco();
        ASSERT_TRUE(f) << "nothing has the focus to type into";
        // ASCII goes through keyClicks; other characters are sent with the capital's code and the
        // character as text, e.g. 'ñ' as key 0xD1 with text "ñ".
        if (c.unicode() < 128)
            QTest::keyClicks(f, QString(c));
        else  // Qt's keys for Latin-1 letters are their capitals' codes
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        Asienta();
    }
}

void Pulsa(int tecla, Qt::KeyboardModifiers mods) {
    QWidget* f = Foco();
    ASSERT_TRUE(f) << "nothing has the focus to press a key in";
    QTest::keyClick(f, Qt::Key(tecla), mods);
    Asienta();
}

void Clic(QAbstractButton* boton) {
    // Only a button the operator could click is clicked; its object name goes into the failure
    // message.
    ASSERT_TRUE(boton->isVisible() && boton->isEnabled()) << boton->objectName().toStdString();
    QTest::mouseClick(boton, Qt::LeftButton);
    Asienta();
}

void EscribeEnCaja(QLineEdit* caja, const QString& texto) {
    QTest::mouseClick(caja, Qt::LeftButton);
    Asienta();
    // Confirms the click gave the box the focus, so Ctrl+A selects its whole content and the typed
    // text replaces it; with empty text Delete removes the selection.
    ASSERT_EQ(Foco(), caja);
    Pulsa(Qt::Key_A, Qt::ControlModifier);
    if (texto.isEmpty())
        Pulsa(Qt::Key_Delete);
    else
        Teclea(texto);
}

void ClicPestana(QTabWidget* pestanas, int indice) {
    QTabBar* barra = pestanas->tabBar();
    // The tab's own rectangle, in tab-bar coordinates, is clicked; the check catches a window that
    // refuses the change.
    QTest::mouseClick(barra, Qt::LeftButton, Qt::NoModifier, barra->tabRect(indice).center());
    Asienta();
    ASSERT_EQ(pestanas->currentIndex(), indice);
}

void ClicCelda(ui::Rejilla* grid, int fila, int columna, Qt::KeyboardModifiers mods) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, CentroCelda(grid, fila, columna));
    Asienta();
}

void DobleClicCelda(ui::Rejilla* grid, int fila, int columna) {
    const QPoint p = CentroCelda(grid, fila, columna);
    // A real double click comes after a press and release, so a single click is sent first at the
    // same point.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    Asienta();
}

void ClicSelector(ui::Rejilla* grid, int fila, Qt::KeyboardModifiers mods) {
    QHeaderView* selectores = grid->verticalHeader();
    grid->scrollTo(grid->model()->index(fila, 0));
    // Point in the header viewport's coordinates: half the header's width, middle of the row's
    // section after scrolling.
    const QPoint p(selectores->width() / 2,
                   selectores->sectionViewportPosition(fila) + selectores->sectionSize(fila) / 2);
    QTest::mouseClick(selectores->viewport(), Qt::LeftButton, mods, p);
    Asienta();
}

void Escribe(ui::Rejilla* grid, int fila, int columna, const QString& texto) {
    // Typing into the focused grid starts the cell editor with the first key; the check makes sure
    // the keys reach the grid and not another control.
    ClicCelda(grid, fila, columna);
    ASSERT_EQ(Foco(), grid) << "the grid did not take the focus";
    if (texto.isEmpty()) {
        // F2 opens the cell's editor, which must then hold the focus, so Delete acts on the cell's
        // content rather than the grid.
        Pulsa(Qt::Key_F2);
        ASSERT_NE(Foco(), grid) << "no editor on cell " << fila << "," << columna;
        Pulsa(Qt::Key_Delete);
    } else {
        Teclea(texto);
    }
    // Enter commits the edit whether text was typed or the cell was emptied.
    Pulsa(Qt::Key_Return);
}

void ClicBarra(ui::BarraHerramientas* barra, const QString& clave, const QString& entrada) {
    // The key names a toolbar action; the widget showing that action is what gets clicked.
    QWidget* boton = barra->widgetForAction(barra->Boton(clave));
    ASSERT_TRUE(boton) << clave.toStdString();
    if (entrada.isEmpty()) {
        QTest::mouseClick(boton, Qt::LeftButton);
        Asienta();
        return;
    }
    // The menu runs a loop of its own: the entry is clicked from inside it.
    QTimer::singleShot(20, qApp, [entrada] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no menu open";
            return;
        }
        for (QAction* a : menu->actions())
            if (a->text() == entrada) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no entry " << entrada.toStdString();
        // Closing the menu ends its loop, so the click below returns even when the entry was not
        // found.
        menu->close();
    });
    // The arrow is the button's right edge.
    QTest::mouseClick(boton, Qt::LeftButton, Qt::NoModifier,
                      QPoint(boton->width() - 3, boton->height() / 2));
    Asienta();
}

void ConfiguradorAbierto::SetUp() {
    // The base SetUp runs first so the database and globals are ready before the window exists.
    EmpresaConfigurador::SetUp();
    NuevaVentana();
}

void ConfiguradorAbierto::NuevaVentana() {
    w = std::make_unique<FrmConsPSArtConfigurador>();
    w->show();
    w->activateWindow();
    // The key helpers work on the active window, so the test waits until this one really is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QCoreApplication::processEvents();
}

// The window is closed and destroyed while the connection is still open; the base TearDown then
// closes it and restores the globals.
void ConfiguradorAbierto::TearDown() {
    ui::InstalaDialogoFichero(nullptr);
    w->Cierra();
    w.reset();
    EmpresaConfigurador::TearDown();
}

void ConfiguradorAbierto::Articulo(const QString& codigo) {
    // txtCampo[0] is the box the article code goes into; Enter after the code makes the window act
    // on it.
    EscribeEnCaja(w->txtCampo[0], codigo);
    Pulsa(Qt::Key_Return);
}
