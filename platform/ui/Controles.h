#pragma once
// Small controls of the list windows and record cards, and the Tag every
// control may carry (the record helpers read a column name from it).
//
//  - EtiquetaBusqueda: the search label; Tag() names the searched field,
//    Caption() shows its heading; Change fires when the caption changes.
//  - BarraHerramientas: toolbar buttons by key, optionally pressed
//    (checkable) or with a menu; ButtonClick(key), ButtonMenuClick(key, entry).
//    Its buttons take the focus from Tab (Space presses them) and are named
//    by their tooltips.
//  - SelectorFecha: a date or time picker with an optional check box; Value()
//    is a null QVariant while the box is unticked.

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVariant>

namespace ui {

// The Tag of any control (a dynamic property; empty when none).
QString TagDe(const QObject* control);
void PonTag(QObject* control, const QString& tag);

class EtiquetaBusqueda : public QLabel {
    Q_OBJECT
  public:
    explicit EtiquetaBusqueda(QWidget* parent = nullptr) : QLabel(parent) {}
    QString Tag() const { return TagDe(this); }
    void setTag(const QString& tag) { PonTag(this, tag); }
    QString Caption() const { return text(); }
    void setCaption(const QString& titulo);

  signals:
    void Change();
};

class BarraHerramientas : public QToolBar {
    Q_OBJECT
  public:
    explicit BarraHerramientas(QWidget* parent = nullptr);
    // Adds a button; `pulsable` makes it keep a pressed state.
    QAction* Agrega(const QString& clave, const QString& texto, const QString& ayuda,
                    bool pulsable = false);
    QAction* Boton(const QString& clave) const { return botones_.value(clave); }
    // The button's drop-down menu (created on first use); entries by text.
    QMenu* Menu(const QString& clave);
    QAction* AgregaEntrada(const QString& clave, const QString& entrada);
    bool Presionado(const QString& clave) const;
    void setPresionado(const QString& clave, bool v);
    void Pulsa(const QString& clave);  // as a click does

  signals:
    void ButtonClick(const QString& clave);
    void ButtonMenuClick(const QString& clave, const QString& entrada);

  private:
    QHash<QString, QAction*> botones_;
};

class SelectorFecha : public QWidget {
    Q_OBJECT
  public:
    enum Formato { FechaCorta = 1, Hora = 2, Personalizado = 3 };
    explicit SelectorFecha(QWidget* parent = nullptr);

    int Format() const { return formato_; }
    void setFormat(int formato);
    bool CheckBox() const { return conCasilla_; }
    void setCheckBox(bool v);
    QVariant Value() const;  // QDate, QTime or null
    void setValue(const QVariant& valor);
    QString Text() const;  // as the control shows it ("" when unticked)
    QDateTimeEdit* Editor() const { return editor_; }

  signals:
    void Change();

  private:
    int formato_ = FechaCorta;
    bool conCasilla_ = false;
    QCheckBox* casilla_;
    QDateTimeEdit* editor_;
};

}  // namespace ui
