// The program: the main window's load step is the whole start-up; a command
// line with a known switch runs one job unattended and ends by itself.

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"
#include "shell/FrmPrincipal.h"
#include "shell/LineaComandos.h"

namespace {

bool HayPantalla() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool PlataformaSinPantalla() {
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

}  // namespace

int main(int argc, char** argv) {
    // A scheduler starts us without a display: Qt's offscreen platform then,
    // unless the caller chose a platform already.
    if (!HayPantalla() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The shared connections must go while Qt's SQL layer still exists, not
    // among the static destructors after main.
    struct SueltaConexiones {
        ~SueltaConexiones() {
            gConexionLocal.reset();
            gConexionTienda.reset();
        }
    } sueltaConexiones;

    const QString argumentos = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    if (BuscaModo(argumentos)) ui::EstableceDesatendido(true);
    if (argumentos.isEmpty() && PlataformaSinPantalla()) {
        // The company would be chosen in a dialog that nobody can see.
        std::fprintf(stderr,
                     "veklumar: sin pantalla no se puede elegir la empresa; indíquela en la línea de órdenes, "
                     "p. ej. /STOCK:000001\n");
        return 2;
    }

    FrmPrincipal principal(argumentos);
    principal.Carga();
    // A command-line job has run and closed the main window already.
    if (principal.Descargado()) return 0;
    principal.show();
    return app.exec();
}
