#include "platform/ui/Mensajes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

struct Estado {
    ManejadorMensajes manejador;
    std::function<void(const QString&)> registro;
    ManejadorFin fin;
    bool desatendido = false;
};

Estado& estado() {
    static Estado e;
    return e;
}

// With no display nobody could answer a box, so it must not wait.
bool SinPantalla() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

QList<Respuesta> BotonesDe(Botones b) {
    switch (b) {
        case Botones::Ok:
            return {Respuesta::Ok};
        case Botones::OkCancel:
            return {Respuesta::Ok, Respuesta::Cancel};
        case Botones::YesNo:
            return {Respuesta::Yes, Respuesta::No};
        case Botones::YesNoCancel:
            return {Respuesta::Yes, Respuesta::No, Respuesta::Cancel};
    }
    return {Respuesta::Ok};
}

// A default that is not among the box's buttons falls back to the first one,
// which is the button a box focuses when it is told nothing.
Respuesta DefectoValido(const Mensaje& m) {
    const QList<Respuesta> botones = BotonesDe(m.botones);
    return botones.contains(m.porDefecto) ? m.porDefecto : botones.first();
}

QString NombreIcono(Icono i) {
    switch (i) {
        case Icono::Critico:
            return QStringLiteral("ERROR");
        case Icono::Exclamacion:
            return QStringLiteral("AVISO");
        case Icono::Informacion:
            return QStringLiteral("INFORMACIÓN");
        case Icono::Pregunta:
            return QStringLiteral("PREGUNTA");
        case Icono::Ninguno:
            break;
    }
    return QStringLiteral("MENSAJE");
}

Respuesta Desatendida(const Mensaje& m) {
    QString texto = m.texto;
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QString linea = QStringLiteral("[%1] %2").arg(NombreIcono(m.icono), texto);
    std::fprintf(stderr, "%s\n", linea.toUtf8().constData());
    std::fflush(stderr);
    if (estado().registro) estado().registro(linea);
    return DefectoValido(m);
}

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

Respuesta ConCaja(const Mensaje& m) {
    QMessageBox caja;
    // The boxes carry no title of their own: the application's name stands.
    caja.setWindowTitle(QGuiApplication::applicationDisplayName());
    QString texto = m.texto;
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

}  // namespace

Respuesta MsgBox(const QString& texto, Icono icono, Botones botones, Respuesta porDefecto) {
    Mensaje m;
    m.texto = texto;
    m.icono = icono;
    m.botones = botones;
    m.porDefecto = porDefecto;
    if (estado().manejador) return estado().manejador(m);
    if (Desatendido()) return Desatendida(m);
    return ConCaja(m);
}

void InstalaManejadorMensajes(ManejadorMensajes manejador) {
    estado().manejador = std::move(manejador);
}

void EstableceDesatendido(bool desatendido) { estado().desatendido = desatendido; }

bool Desatendido() { return estado().desatendido || SinPantalla(); }

void EstableceRegistroMensajes(std::function<void(const QString&)> registro) {
    estado().registro = std::move(registro);
}

void InstalaManejadorFin(ManejadorFin manejador) { estado().fin = std::move(manejador); }

[[noreturn]] void TerminaPrograma(int estadoSalida) {
    if (estado().fin) estado().fin(estadoSalida);
    std::fflush(stdout);
    std::fflush(stderr);
    // No window closes and no unload step runs: leave at once.
    std::_Exit(estadoSalida);
}

}  // namespace ui
