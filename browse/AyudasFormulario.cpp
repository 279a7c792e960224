/*
 * Lays out a window's controls after a resize and gathers small helpers of the list windows:
 * password boxes, text selection, copying a grid's selection to the clipboard, writing a grid's
 * pending row and picking a file. RedimensionaControles first sorts the window's children into
 * stretching grids and movable controls (Reparte). Two passes then share that one sort. Each pass
 * finds the free space past the grids' edge, moves the controls beyond that edge by it and grows
 * the grids by it. The other helpers are independent of each other and of the layout.
 */
#include "browse/AyudasFormulario.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <cmath>

#include "core/Genericas.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Mensajes.h"

namespace {

// A widget that is part of a bigger control (a grid's filter box, a combo's
// edit line, a date picker's pieces) is not laid out on its own.
bool DentroDeOtro(const QWidget* w, const QWidget* ventana) {
    // Walks up from the parent and stops at the window itself. A widget is skipped when any
    // ancestor below the window is one of these kinds, and a widget placed directly in the window
    // is never skipped.
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const ui::SelectorFecha*>(p) ||
            qobject_cast<const QToolBar*>(p) || qobject_cast<const QLineEdit*>(p))
            return true;
    return false;
}

bool EsRejillaDeDiseno(const QWidget* w) {
    // Every grid stretches except the two with these object names, which go on to EsMovible's test
    // instead.
    return qobject_cast<const ui::Rejilla*>(w) &&
           w->objectName() != QLatin1String("DataGridDesglose") &&
           w->objectName() != QLatin1String("DataGridIncCliente");
}

bool EsMovible(const QWidget* w) {
    // The class-name test matches only a plain QFrame, not classes derived from it, which
    // qobject_cast would also accept.
    return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QPushButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QLabel*>(w) || qobject_cast<const QTabWidget*>(w) ||
           qobject_cast<const ui::SelectorFecha*>(w) || qobject_cast<const QDateTimeEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QCheckBox*>(w) ||
           qobject_cast<const QRadioButton*>(w) ||
           QLatin1String(w->metaObject()->className()) == QLatin1String("QFrame");
}

struct Piezas {
    QVector<QWidget*> rejillas, movibles;
};

Piezas Reparte(QWidget* ventana) {
    Piezas p;
    // findChildren is recursive, so nested controls are listed too; DentroDeOtro drops only those
    // inside composite controls.
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (DentroDeOtro(w, ventana)) continue;
        if (EsRejillaDeDiseno(w))
            p.rejillas.append(w);
        else if (EsMovible(w))
            p.movibles.append(w);
    }
    return p;
}

void PasadaVertical(QWidget* ventana, const Piezas& p) {
    int bordeRejilla = 0;
    // Only the last grid in the list sets the edge, at its bottom less kSolapeRejilla. Example: a
    // grid at y 40 with height 300 gives an edge of 333.
    for (QWidget* g : p.rejillas) bordeRejilla = g->y() + g->height() - kSolapeRejilla;
    int masBajo = bordeRejilla;
    for (QWidget* m : p.movibles)
        if (m->y() > bordeRejilla) masBajo = std::max(masBajo, m->y() + m->height());
    // Example: a window height of 600 and a lowest bottom of 500 give 600 - 500 - 27 = 73. The
    // value is negative when the controls reach past the margin, and then everything moves up and
    // the grids shrink.
    const int holgura = ventana->height() - masBajo - kMargenAbajo;
    for (QWidget* m : p.movibles)
        if (m->y() > bordeRejilla) m->move(m->x(), m->y() + holgura);
    // One grid takes all the space. Two grids share it, and the lower one also moves down by its
    // half so they stay stacked. With an odd holgura the integer halves leave one pixel unused,
    // and with three or more grids only the controls move.
    if (p.rejillas.size() == 1) {
        QWidget* g = p.rejillas.first();
        g->resize(g->width(), g->height() + holgura);
    } else if (p.rejillas.size() == 2) {
        QWidget *a = p.rejillas[0], *b = p.rejillas[1];
        QWidget* baja = b->y() > a->y() ? b : a;
        for (QWidget* g : {a, b}) g->resize(g->width(), g->height() + holgura / 2);
        baja->move(baja->x(), baja->y() + holgura / 2);
    }
}

void PasadaHorizontal(QWidget* ventana, const Piezas& p) {
    int bordeRejilla = 0;
    for (QWidget* g : p.rejillas) bordeRejilla = g->x() + g->width() - kSolapeRejilla;
    int masDerecha = bordeRejilla;
    for (QWidget* m : p.movibles)
        if (m->x() > bordeRejilla) masDerecha = std::max(masDerecha, m->x() + m->width());
    const int holgura = ventana->width() - masDerecha - kMargenDerecha;
    for (QWidget* m : p.movibles)
        if (m->x() > bordeRejilla) m->move(m->x() + holgura, m->y());
    for (QWidget* g : p.rejillas)
        if (g->width() + holgura > 0) g->resize(g->width() + holgura, g->height());
}

}  // namespace

void RedimensionaControles(QWidget* ventana, int anchoDiseno, int altoDiseno) {
    if (!ventana) return;
    const Piezas p = Reparte(ventana);
    if (ventana->height() >= altoDiseno) PasadaVertical(ventana, p);
    if (ventana->width() >= anchoDiseno) PasadaHorizontal(ventana, p);
}

void HazCajaClave(QLineEdit* caja) {
    caja->setEchoMode(QLineEdit::Password);
    caja->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
}

void SeleccionaTexto(QWidget* control) {
    // Selecting from 0 over the text's length covers the whole text.
    if (auto* t = qobject_cast<QLineEdit*>(control)) t->setSelection(0, t->text().size());
}

void CopiaSeleccionPortapapeles(ui::Rejilla& grid, ui::ControlDatos& datos) {
    const QVector<long> marcas = grid.SelBookmarks();
    const db::RecordsetPtr rs = datos.Recordset();
    if (marcas.isEmpty() || !rs) {
        ui::MsgBox(QStringLiteral("No hay ninguna fila seleccionada"), ui::Icono::Exclamacion);
        return;
    }
    // The bookmarks are walked on a clone, so the data control's own recordset keeps its position.
    const db::RecordsetPtr copia = rs->Clone();
    QString texto;
    for (long m : marcas) {
        copia->setBookmark(m);
        // Fields are taken by position, up to the grid's column count, so recordset fields beyond
        // the grid's columns are left out.
        for (int i = 0; i < grid.ColumnCount() && i < copia->FieldCount(); ++i)
            texto += TextoValor(copia->Value(i)) + QLatin1Char('\t');
        texto += QStringLiteral("\r\n");
    }
    ui::PonTextoPortapapeles(texto);
    ui::MsgBox(QStringLiteral("Los datos han sido copiados al portapapeles"),
               ui::Icono::Informacion);
}

bool GrabaFilaGrid(ui::Formulario* ventana, ui::Rejilla& grid, ui::ControlDatos& datos) {
    Q_UNUSED(datos);
    // Only the window on top writes its row: a grid beneath a look-up or a
    // dialog keeps it until the operator is back.
    if (!ventana || ventana != ui::Formulario::Superior()) return true;
    // The cell edit is ended before the row is checked, so the checks see what was typed.
    grid.TerminaEdicion();
    if (!grid.FilaPendiente()) return true;
    // A row whose every cell is empty is left as it is: neither a new row
    // nor the emptying of a stored one is written.
    const ui::ModeloRecordset* modelo = grid.Modelo();
    const int fila = modelo->FilaEnEdicion();
    bool vacia = true;
    // The loop stops at the first cell that is not empty; EsVacio decides what counts as empty.
    for (int c = 0; vacia && c < grid.ColumnCount(); ++c) vacia = EsVacio(modelo->Valor(fila, c));
    if (vacia) return true;
    return grid.GrabaFila();
}

QString SeleccionaFichero(ui::DialogoComun& dialogo, const QString& filtro) {
    // The dialog may change the process's current folder, so it is saved here and restored
    // afterwards. FileName is cleared so the next call starts without the last choice.
    const QString carpeta = QDir::currentPath();
    dialogo.Filter = filtro;
    dialogo.ShowOpen();
    const QString elegido = dialogo.FileName;
    dialogo.FileName.clear();
    QDir::setCurrent(carpeta);
    return elegido;
}
