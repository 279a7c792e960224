#pragma once
// Base of every window of the program. It carries the window life cycle the
// windows rely on:
//  - a tag (a mode word written by the opener); writing it loads the window;
//  - Load runs once, before the window first shows or when the tag is written;
//  - Activate runs after the first show and again each time a modal window it
//    opened closes (never on the desktop's application switching);
//  - QueryUnload may refuse a close; Unload runs when the window closes.
// The layer keeps the list of loaded windows in load order.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QVector>
#include <exception>

namespace ui {

class Formulario : public QDialog {
    Q_OBJECT
  public:
    explicit Formulario(QWidget* parent = nullptr);
    ~Formulario() override;

    QString Tag() const { return tag_; }
    void setTag(const QString& tag);  // loads the window first

    bool Cargado() const { return cargado_; }
    void Carga();                                    // runs Load once
    bool Descargado() const { return descargado_; }  // Unload has run

    // Shows the window modally; returns when it closes. The window that was
    // topmost before is activated again afterwards.
    int MuestraModal();

    // Asks the window to close (as its close box does); false when refused.
    bool Cierra();

    // Windows loaded and not yet unloaded, oldest first.
    static QVector<Formulario*> Abiertos();
    static Formulario* Superior();

  protected:
    virtual void Load() {}
    virtual void Activate() {}
    virtual bool QueryUnload() { return true; }
    virtual void Unload() {}

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;     // Escape goes through the same close guard
    void done(int r) override;  // accept()/reject() too: QueryUnload, then Unload

  private:
    void Activa();
    void ActivaDesdeBucle();
    void Descarga();
    QString tag_;
    bool cargado_ = false;
    bool mostrado_ = false;
    bool descargado_ = false;
    bool activando_ = false;
    int modales_ = 0;  // nesting of MuestraModal on this window
    std::exception_ptr errorPendiente_;
};

}  // namespace ui
