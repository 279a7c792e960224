#include "platform/ui/Accesibilidad.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextEdit>

namespace ui {

namespace {

bool DebeTenerNombre(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QProgressBar*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// An edit line inside a combo or a spin box, or a box inside a grid, is
// named through its owner.
bool ParteDeOtro(const QWidget* w, const QWidget* ventana) {
    for (const QWidget* p = w->parentWidget(); p && p != ventana; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

}  // namespace

QString NombreAccesible(QWidget* control) {
    if (!control) return QString();
    if (!control->accessibleName().isEmpty()) return control->accessibleName();
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(control);
    return i ? i->text(QAccessible::Name) : QString();
}

QStringList ControlesSinNombre(QWidget* ventana) {
    QStringList sin;
    if (!ventana) return sin;
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        // A dialog the window keeps (a file dialog) is a window of its own.
        if (w->window() != ventana->window() || !DebeTenerNombre(w) || ParteDeOtro(w, ventana))
            continue;
        if (NombreAccesible(w).trimmed().isEmpty())
            sin.append(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                 : w->objectName());
    }
    return sin;
}

}  // namespace ui
