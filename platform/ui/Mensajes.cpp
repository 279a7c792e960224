/*
 * Shows message boxes with QMessageBox and registers that display with the message service.
 * MuestraCaja builds one box from a Mensaje (title, text with line breaks normalised, icon, the
 * buttons BotonesDe lists, and DefectoValido's answer as the default), then maps the pressed
 * button back to a Respuesta. InstalaCajasQt hands the service HayPantalla, which tells whether a
 * box can be shown, and MuestraCaja.
 */
#include "platform/ui/Mensajes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace ui {

namespace {

// Maps each answer to its Qt button; the final return only covers values outside the enum.
QMessageBox::StandardButton BotonQt(Respuesta r) {
    switch (r) {
        case Respuesta::Ok:
            return QMessageBox::Ok;
        case Respuesta::Cancel:
            return QMessageBox::Cancel;
        case Respuesta::Yes:
            return QMessageBox::Yes;
        case Respuesta::No:
            return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

}  // namespace

Respuesta MuestraCaja(const Mensaje& m) {
    QMessageBox caja;
    // Without a title of their own the boxes carry the application's name.
    caja.setWindowTitle(m.titulo.isEmpty() ? QGuiApplication::applicationDisplayName() : m.titulo);
    QString texto = m.texto;
    // CRLF is replaced first and lone CR second, so "a\r\nb" ends with one break, not two.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    caja.setText(texto);
    switch (m.icono) {
        case Icono::Critico:
            caja.setIcon(QMessageBox::Critical);
            break;
        case Icono::Exclamacion:
            caja.setIcon(QMessageBox::Warning);
            break;
        case Icono::Informacion:
            caja.setIcon(QMessageBox::Information);
            break;
        case Icono::Pregunta:
            caja.setIcon(QMessageBox::Question);
            break;
        case Icono::Ninguno:
            caja.setIcon(QMessageBox::NoIcon);
            break;
    }
    QMessageBox::StandardButtons botones;
    // The buttons are OR-ed into one set; the default must be one of them to take effect.
    for (Respuesta r : BotonesDe(m.botones)) botones |= BotonQt(r);
    caja.setStandardButtons(botones);
    caja.setDefaultButton(BotonQt(DefectoValido(m)));
    switch (caja.exec()) {
        case QMessageBox::Cancel:
            return Respuesta::Cancel;
        case QMessageBox::Yes:
            return Respuesta::Yes;
        case QMessageBox::No:
            return Respuesta::No;
        case QMessageBox::Ok:
            return Respuesta::Ok;
        default:
            break;
    }
    // Closed with the title bar's box: what Escape would answer.
    return BotonesDe(m.botones).contains(Respuesta::Cancel) ? Respuesta::Cancel : DefectoValido(m);
}

namespace {

// A box needs a widget application on a real display.
bool HayPantalla() {
    // A QCoreApplication or QGuiApplication cannot host a QMessageBox, and the offscreen and
    // minimal platforms show nothing a person could answer.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    const QString plataforma = QGuiApplication::platformName();
    return plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");
}

}  // namespace

void InstalaCajasQt() { InstalaPresentadorCajas({&HayPantalla, &MuestraCaja}); }

}  // namespace ui
