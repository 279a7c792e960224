/*
 * Routes the file-open dialog and clipboard writes through std::function handlers kept in
 * function-local statics, falling back to QFileDialog and the system clipboard when none is
 * installed. While a clipboard handler is installed, reads return the last text written instead of
 * querying the system clipboard.
 */
#include "platform/ui/Servicios.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QStringList>

namespace ui {

namespace {

ManejadorDialogoFichero& Dialogo() {
    static ManejadorDialogoFichero manejador;
    return manejador;
}

ManejadorPortapapeles& Portapapeles() {
    static ManejadorPortapapeles manejador;
    return manejador;
}

QString& UltimoTexto() {
    static QString texto;
    return texto;
}

}  // namespace

QString FiltroQt(const QString& filtro) {
    const QStringList partes = filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (int i = 0; i + 1 < partes.size(); i += 2) {
        QString patrones = partes[i + 1];
        // Qt separates patterns with spaces, so "*.jpg;*.png" becomes "*.jpg *.png".
        patrones.replace(QLatin1Char(';'), QLatin1Char(' '));
        filtros.append(partes[i] + QStringLiteral(" (") + patrones + QLatin1Char(')'));
    }
    return filtros.join(QStringLiteral(";;"));
}

void InstalaDialogoFichero(ManejadorDialogoFichero manejador) { Dialogo() = std::move(manejador); }

void DialogoComun::ShowOpen() {
    const QString filtro = FiltroQt(Filter);
    if (Dialogo()) {
        FileName = Dialogo()(filtro, DialogTitle, InitDir);
        return;
    }
    FileName =
        QFileDialog::getOpenFileName(QApplication::activeWindow(), DialogTitle, InitDir, filtro);
}

void PonTextoPortapapeles(const QString& texto) {
    // Recorded before either path, so a test handler can later be read back through
    // TextoPortapapeles.
    UltimoTexto() = texto;
    if (Portapapeles()) {
        Portapapeles()(texto);
        return;
    }
    if (QClipboard* c = QGuiApplication::clipboard()) {
        // Clears first, so formats other than plain text left by an earlier copy do not stay
        // beside the new text.
        c->clear();
        c->setText(texto);
    }
}

QString TextoPortapapeles() {
    if (Portapapeles()) return UltimoTexto();
    QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void InstalaPortapapeles(ManejadorPortapapeles manejador) { Portapapeles() = std::move(manejador); }

}  // namespace ui
