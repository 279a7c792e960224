#include "platform/ui/Formulario.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

#include "platform/ui/Mensajes.h"

namespace ui {

namespace {

QVector<Formulario*>& Lista() {
    static QVector<Formulario*> abiertos;
    return abiertos;
}

}  // namespace

Formulario::Formulario(QWidget* parent) : QDialog(parent) {}

Formulario::~Formulario() { Lista().removeAll(this); }

void Formulario::setTag(const QString& tag) {
    Carga();
    tag_ = tag;
}

void Formulario::Carga() {
    if (cargado_ && !descargado_) return;
    // A window shown again after it was unloaded loads anew, as a fresh one.
    cargado_ = true;
    descargado_ = false;
    mostrado_ = false;
    Lista().append(this);
    try {
        Load();
    } catch (...) {
        Lista().removeAll(this);
        cargado_ = false;
        throw;
    }
}

int Formulario::MuestraModal() {
    Carga();
    QPointer<Formulario> debajo;
    for (auto it = Lista().crbegin(); it != Lista().crend(); ++it) {
        if (*it != this) {
            debajo = *it;
            break;
        }
    }
    errorPendiente_ = nullptr;
    ++modales_;
    const int resultado = exec();
    --modales_;
    if (errorPendiente_) {
        // The error the window's activation raised belongs to whoever opened
        // it, as if it had been raised inside this call.
        std::exception_ptr error = errorPendiente_;
        errorPendiente_ = nullptr;
        std::rethrow_exception(error);
    }
    if (debajo && debajo->mostrado_ && !debajo->descargado_ && debajo->isVisible())
        debajo->Activa();
    return resultado;
}

bool Formulario::Cierra() {
    if (!cargado_ || descargado_) {
        hide();
        return true;
    }
    return close();
}

QVector<Formulario*> Formulario::Abiertos() { return Lista(); }

Formulario* Formulario::Superior() { return Lista().isEmpty() ? nullptr : Lista().last(); }

void Formulario::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    Carga();
    if (!mostrado_) {
        mostrado_ = true;
        // Activation runs once the window is on screen and the loop is
        // running, so whatever it starts sees a shown window.
        QTimer::singleShot(0, this, [this] { ActivaDesdeBucle(); });
    }
}

void Formulario::closeEvent(QCloseEvent* e) {
    if (isVisible()) {
        QDialog::closeEvent(e);  // goes through reject() and done()
        return;
    }
    // A window closed before it ever showed: the same guard, without a dialog
    // result to set.
    if (cargado_ && !descargado_) {
        if (!QueryUnload()) {
            e->ignore();
            return;
        }
        Descarga();
    }
    e->accept();
}

void Formulario::reject() { QDialog::reject(); }

void Formulario::done(int r) {
    if (cargado_ && !descargado_) {
        if (!QueryUnload()) return;
        Descarga();
    }
    QDialog::done(r);
}

void Formulario::Activa() {
    // A modal window closing while this window's activation is still running
    // (a run that opened it) must not start the run a second time.
    if (activando_ || descargado_) return;
    activando_ = true;
    struct Fin {
        bool& bandera;
        ~Fin() { bandera = false; }
    } fin{activando_};
    Activate();
}

void Formulario::ActivaDesdeBucle() {
    if (descargado_ || !isVisible()) return;
    try {
        Activa();
    } catch (...) {
        if (modales_ > 0) {
            // Leave the modal loop without the unload step; MuestraModal
            // raises the error to the opener.
            errorPendiente_ = std::current_exception();
            descargado_ = true;
            Lista().removeAll(this);
            QDialog::done(QDialog::Rejected);
            return;
        }
        // Nobody above the event loop can take it: the program's convention
        // for an unhandled error is its message and the end.
        try {
            throw;
        } catch (const std::exception& error) {
            MsgBox(QString::fromUtf8(error.what()), Icono::Critico);
            TerminaPrograma(kSalidaFallo);
        }
    }
}

void Formulario::Descarga() {
    descargado_ = true;
    struct Quita {
        Formulario* f;
        ~Quita() { Lista().removeAll(f); }
    } quita{this};
    Unload();
}

}  // namespace ui
