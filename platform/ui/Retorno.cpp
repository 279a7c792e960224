/*
 * Stores, for each opener window, the control that a look-up should write into, and writes a
 * QVariant into a control according to its widget class. The registration lives in a hidden child
 * object of the window, found again by object name and holding the control through a QPointer.
 * DevuelveValor finds the window opened just before the look-up in Formulario::Abiertos order. It
 * takes that window's registered control, or else its focused one, writes through PonValorControl,
 * and clears the registration so that it serves a single return.
 */
#include "platform/ui/Retorno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include "platform/ui/Controles.h"
#include "platform/ui/Formulario.h"

namespace ui {

namespace {

// Kept as a child of the opener, so it goes when the window goes.
class Destino : public QObject {
  public:
    // DestinoDe finds this object again only by this fixed name, so the name must match the one it
    // searches for.
    explicit Destino(QObject* ventana) : QObject(ventana) {
        setObjectName(QStringLiteral("vekDestinoRetorno"));
    }
    // A QPointer becomes null when the control is destroyed, so ControlRetorno then falls back to
    // the focused control instead of writing into a dead widget.
    QPointer<QWidget> control;
};

// Searches direct children only. With crea false, a window that never registered gives null, and
// no object is created just by asking.
Destino* DestinoDe(QWidget* ventana, bool crea) {
    if (!ventana) return nullptr;
    auto* d = ventana->findChild<Destino*>(QStringLiteral("vekDestinoRetorno"),
                                           Qt::FindDirectChildrenOnly);
    if (!d && crea) d = new Destino(ventana);
    return d;
}

// An empty string also counts as no value, so "" unticks a check box and selects a combo box's
// first entry.
bool Vacio(const QVariant& v) {
    return !v.isValid() || v.isNull() ||
           (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Dates come out day/month/year, and doubles keep 15 significant digits: 0.1 gives "0.1" rather
// than its binary expansion, and 1e20 gives "1e+20".
QString Texto(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
    }
}

void PonCasilla(QCheckBox* c, const QVariant& valor) {
    if (Vacio(valor)) {
        c->setCheckState(Qt::Unchecked);
        return;
    }
    int estado = 0;
    if (valor.typeId() == QMetaType::Bool) {
        estado = valor.toBool() ? 1 : 0;
    } else {
        bool ok = false;
        const double d = valor.toDouble(&ok);
        // Only whole numbers that fit a signed 16-bit value are accepted as a state; texts such as
        // "sí" fail the conversion and throw.
        if (!ok || d < -32768 || d > 32767)
            throw ErrorControl("La casilla no admite el valor " + valor.toString().toStdString());
        // The fraction is dropped, so 1.7 becomes 1. -1 ticks; 0 unticks; 2 gives a partial tick;
        // any other value, for example 5, ticks.
        estado = int(d) == -1 ? 1 : int(d);  // True read as a number
    }
    // The box becomes three-state only when a partial tick is asked for; other values leave its
    // mode as it was.
    if (estado == 2) c->setTristate(true);
    c->setCheckState(estado == 0 ? Qt::Unchecked
                                 : (estado == 2 ? Qt::PartiallyChecked : Qt::Checked));
}

// With its own check box, the picker takes a null value to mean "no date". Without one, an empty
// value becomes today for short dates or 00:00 for times.
void PonFecha(SelectorFecha* f, const QVariant& valor) {
    const bool vacio = Vacio(valor);
    if (f->Format() == SelectorFecha::FechaCorta) {
        if (f->CheckBox())
            f->setValue(vacio ? QVariant() : valor);
        else
            f->setValue(vacio ? QVariant(QDate::currentDate()) : valor);
    } else if (f->Format() == SelectorFecha::Hora) {
        if (f->CheckBox())
            f->setValue(vacio ? QVariant() : valor);
        else
            f->setValue(vacio ? QVariant(QTime(0, 0)) : valor);
    }
}

void PonCombo(QComboBox* c, const QVariant& valor) {
    if (Vacio(valor)) {
        if (c->count() > 0) c->setCurrentIndex(0);
        return;
    }
    // An editable combo box takes any text. A fixed one needs an entry whose text matches exactly,
    // case included, or it throws and the current entry stays as it was.
    if (c->isEditable()) {
        c->setEditText(Texto(valor));
        return;
    }
    const int i = c->findText(Texto(valor));
    if (i < 0) throw ErrorControl("La lista no tiene la entrada " + Texto(valor).toStdString());
    c->setCurrentIndex(i);
}

}  // namespace

void RegistraControlRetorno(QWidget* ventana, QWidget* control) {
    if (Destino* d = DestinoDe(ventana, true)) d->control = control;
}

QWidget* ControlRetorno(QWidget* ventana) {
    if (!ventana) return nullptr;
    // A registered control is preferred only while it still exists.
    if (Destino* d = DestinoDe(ventana, false); d && d->control) return d->control;
    return ventana->focusWidget();
}

Formulario* VentanaDebajo(const Formulario* consulta) {
    const QVector<Formulario*> abiertos = Formulario::Abiertos();
    const int i = abiertos.indexOf(const_cast<Formulario*>(consulta));
    // indexOf gives -1 when the look-up is not open and 0 when it is the first window, so both
    // cases return null.
    return i > 0 ? abiertos[i - 1] : nullptr;
}

bool DevuelveValor(const Formulario* consulta, const QVariant& valor) {
    Formulario* debajo = VentanaDebajo(consulta);
    QWidget* control = ControlRetorno(debajo);
    if (!control) return false;
    PonValorControl(control, valor);
    // Reached only after a successful write: if PonValorControl throws, the registration stays for
    // the next try.
    if (Destino* d = DestinoDe(debajo, false)) d->control = nullptr;
    return true;
}

void PonValorControl(QWidget* control, const QVariant& valor) {
    if (!control) throw ErrorControl("No hay control que reciba el valor");
    if (auto* c = qobject_cast<QCheckBox*>(control)) {
        PonCasilla(c, valor);
    } else if (auto* o = qobject_cast<QRadioButton*>(control)) {
        // Ticked by true or by any non-zero number. A text that is not a number converts to 0 and
        // leaves the button unticked.
        o->setChecked(!Vacio(valor) &&
                      (valor.typeId() == QMetaType::Bool ? valor.toBool() : valor.toDouble() != 0));
    } else if (auto* f = qobject_cast<SelectorFecha*>(control)) {
        PonFecha(f, valor);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        PonCombo(combo, valor);
    } else if (auto* t = qobject_cast<QLineEdit*>(control)) {
        t->setText(Texto(valor));
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        if (l->pixmap().isNull()) l->setText(Texto(valor));  // a picture takes nothing
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control)) {
        p->setPlainText(Texto(valor));
    } else if (auto* e = qobject_cast<QTextEdit*>(control)) {
        e->setPlainText(Texto(valor));
    } else if (auto* s = qobject_cast<QSpinBox*>(control)) {
        // A text that is not a number also gives 0, and QSpinBox clamps the value to its own
        // minimum and maximum.
        s->setValue(Vacio(valor) ? 0 : valor.toInt());
    } else {
        throw ErrorControl(std::string("El control ") + control->metaObject()->className() +
                           " no admite valores");
    }
}

}  // namespace ui
