/*
 * Implements the Tag helpers and three small controls. The Tag is a dynamic QObject property, so
 * any control can carry one, and EtiquetaBusqueda reuses it. BarraHerramientas keeps each button's
 * QAction in a hash by key: Boton looks it up, and Menu, AgregaEntrada, Presionado, setPresionado
 * and Pulsa do nothing, or answer null or false, for an unknown key. SelectorFecha pairs a hidden
 * check box with a date-time editor, and the box's state decides whether Value and Text answer
 * empty.
 */
#include "platform/ui/Controles.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

namespace {
constexpr char kTag[] = "Tag";
}

QString TagDe(const QObject* control) {
    return control ? control->property(kTag).toString() : QString();
}

void PonTag(QObject* control, const QString& tag) {
    if (control) control->setProperty(kTag, tag);
}

void EtiquetaBusqueda::setCaption(const QString& titulo) {
    // An unchanged caption neither resets the text nor fires Change, so listeners react only to
    // real changes.
    if (titulo == text()) return;
    setText(titulo);
    emit Change();
}

BarraHerramientas::BarraHerramientas(QWidget* parent) : QToolBar(parent) {}

QAction* BarraHerramientas::Agrega(const QString& clave, const QString& texto, const QString& ayuda,
                                   bool pulsable) {
    QAction* a = addAction(texto);
    a->setObjectName(clave);
    // Without help text, the button's own text serves as its tooltip and, below, as its accessible
    // name.
    a->setToolTip(ayuda.isEmpty() ? texto : ayuda);
    a->setCheckable(pulsable);
    if (QWidget* w = widgetForAction(a)) {
        w->setAccessibleName(ayuda.isEmpty() ? texto : ayuda);
        w->setFocusPolicy(Qt::TabFocus);  // a keyboard user reaches every button
    }
    connect(a, &QAction::triggered, this, [this, clave] { emit ButtonClick(clave); });
    // A second Agrega with the same key replaces the hash entry; the earlier action stays on the
    // toolbar but can no longer be reached by key.
    botones_.insert(clave, a);
    return a;
}

QMenu* BarraHerramientas::Menu(const QString& clave) {
    QAction* a = Boton(clave);
    if (!a) return nullptr;
    // The menu is created once and returned on later calls; MenuButtonPopup keeps a click on the
    // button triggering its action, while the arrow opens the menu.
    if (!a->menu()) {
        auto* m = new QMenu(this);
        a->setMenu(m);
        if (auto* b = qobject_cast<QToolButton*>(widgetForAction(a)))
            b->setPopupMode(QToolButton::MenuButtonPopup);
    }
    return a->menu();
}

QAction* BarraHerramientas::AgregaEntrada(const QString& clave, const QString& entrada) {
    QMenu* m = Menu(clave);
    if (!m) return nullptr;
    // Entries have no key of their own: ButtonMenuClick reports the button key and the entry text,
    // so two entries with the same text cannot be told apart.
    return m->addAction(entrada, this,
                        [this, clave, entrada] { emit ButtonMenuClick(clave, entrada); });
}

bool BarraHerramientas::Presionado(const QString& clave) const {
    const QAction* a = Boton(clave);
    return a && a->isChecked();
}

void BarraHerramientas::setPresionado(const QString& clave, bool v) {
    if (QAction* a = Boton(clave)) a->setChecked(v);
}

void BarraHerramientas::Pulsa(const QString& clave) {
    if (QAction* a = Boton(clave)) a->trigger();
}

SelectorFecha::SelectorFecha(QWidget* parent)
    : QWidget(parent), casilla_(new QCheckBox(this)), editor_(new QDateTimeEdit(this)) {
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(casilla_);
    capa->addWidget(editor_, 1);
    // The box stays hidden until setCheckBox(true), and the editor is the focus proxy, so Tab
    // lands on the date.
    casilla_->setVisible(false);
    casilla_->setAccessibleName(QStringLiteral("Con fecha"));
    editor_->setCalendarPopup(true);
    setFocusProxy(editor_);
    setFormat(FechaCorta);
    editor_->setDate(QDate::currentDate());
    // Ticking or unticking enables the editor to match and reports a change, because Value
    // switches between null and the date.
    connect(casilla_, &QCheckBox::toggled, this, [this](bool v) {
        editor_->setEnabled(v);
        emit Change();
    });
    connect(editor_, &QDateTimeEdit::dateTimeChanged, this, &SelectorFecha::Change);
}

void SelectorFecha::setFormat(int formato) {
    formato_ = formato;
    // FechaCorta and Personalizado both display as day/month/year; only Hora switches to hours and
    // minutes.
    editor_->setDisplayFormat(formato == Hora ? QStringLiteral("HH:mm")
                                              : QStringLiteral("dd/MM/yyyy"));
}

void SelectorFecha::setCheckBox(bool v) {
    conCasilla_ = v;
    casilla_->setVisible(v);
    // Without the box, the value must always be present, so the hidden box is forced ticked and
    // the editor enabled.
    if (!v) casilla_->setChecked(true);
    editor_->setEnabled(!v || casilla_->isChecked());
}

QVariant SelectorFecha::Value() const {
    // The null is typed as QDate even in Hora mode.
    if (conCasilla_ && !casilla_->isChecked()) return QVariant(QMetaType::fromType<QDate>());
    if (formato_ == Hora) return editor_->time();
    return editor_->date();
}

void SelectorFecha::setValue(const QVariant& valor) {
    // An invalid or null value unticks the box; without a box, the editor keeps its previous
    // value.
    if (!valor.isValid() || valor.isNull()) {
        if (conCasilla_) casilla_->setChecked(false);
        return;
    }
    if (conCasilla_) casilla_->setChecked(true);
    // Typed values go straight to the editor. Any other value is parsed as text: "9:05" in Hora
    // mode, otherwise day/month/year with one- or two-digit day and month.
    if (valor.typeId() == QMetaType::QTime)
        editor_->setTime(valor.toTime());
    else if (valor.typeId() == QMetaType::QDateTime)
        editor_->setDateTime(valor.toDateTime());
    else if (valor.typeId() == QMetaType::QDate)
        editor_->setDate(valor.toDate());
    else if (formato_ == Hora)
        editor_->setTime(QTime::fromString(valor.toString(), QStringLiteral("H:mm")));
    else
        editor_->setDate(QDate::fromString(valor.toString(), QStringLiteral("d/M/yyyy")));
}

QString SelectorFecha::Text() const {
    if (conCasilla_ && !casilla_->isChecked()) return QString();
    return editor_->text();
}

}  // namespace ui
