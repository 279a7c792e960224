#pragma once
// Real message boxes in a window test. While a CajasReales lives, every box
// the program shows is a QMessageBox waiting in its own exec(), as a user
// sees it; the guard answers each one from inside that loop by clicking a
// button, the answers given in order (the box's default button once they run
// out), and keeps what every box said. Only the window test programs include
// it: it needs the widget layer.

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/Mensajes.h"

class CajasReales {
  public:
    explicit CajasReales(QList<QMessageBox::StandardButton> respuestas = {})
        : respuestas_(std::move(respuestas)) {
        ui::InstalaManejadorMensajes(nullptr);
        ui::EstableceDesatendido(false);
        ui::InstalaPresentadorCajas({[] { return true; }, &ui::MuestraCaja});
        QObject::connect(&reloj_, &QTimer::timeout, [this] { Contesta(); });
        reloj_.start(5);
    }
    ~CajasReales() {
        reloj_.stop();
        ui::InstalaPresentadorCajas({});
    }
    CajasReales(const CajasReales&) = delete;
    CajasReales& operator=(const CajasReales&) = delete;

    // The next boxes are answered with these buttons, in order.
    void Responde(QList<QMessageBox::StandardButton> respuestas) {
        respuestas_ = std::move(respuestas);
    }

    // Called with each box as it is found on screen, before it is answered.
    std::function<void(QMessageBox*)> AlMostrarse;

    QStringList textos;   // each box's text, in the order shown
    QStringList titulos;  // each box's title
    QList<QMessageBox::Icon> iconos;

  private:
    void Contesta() {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible() || caja == ultima_) return;
        ultima_ = caja;
        textos << caja->text();
        titulos << caja->windowTitle();
        iconos << caja->icon();
        if (AlMostrarse) AlMostrarse(caja);
        QAbstractButton* boton = caja->defaultButton();
        if (!respuestas_.isEmpty()) boton = caja->button(respuestas_.takeFirst());
        if (!boton) boton = caja->buttons().value(0);
        QTest::mouseClick(boton, Qt::LeftButton);
    }

    QList<QMessageBox::StandardButton> respuestas_;
    QTimer reloj_;
    QPointer<QMessageBox> ultima_;
};
