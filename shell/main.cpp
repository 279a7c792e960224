// The program: the main window's load step is the whole start-up; a command
// line with a known switch runs one job unattended and ends by itself.

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"
#include "shell/FrmPrincipal.h"
#include "shell/LineaComandos.h"
#include "shell/RegistroEjecucion.h"
#include "shell/Ventanas.h"

#ifndef VEK_VERSION
#define VEK_VERSION "?"
#endif

namespace {

bool HayPantalla() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The pause before every remote execution (two seconds) gives a slow shop
// server time to settle; VEK_SEGUNDOS_ESPERA_REMOTA (0 to 60) changes it, so
// tests and a fast local server need not wait.
void LeeEsperaRemota() {
    if (!qEnvironmentVariableIsSet("VEK_SEGUNDOS_ESPERA_REMOTA")) return;
    bool ok = false;
    const int segundos = qEnvironmentVariableIntValue("VEK_SEGUNDOS_ESPERA_REMOTA", &ok);
    if (ok && segundos >= 0 && segundos <= 60)
        gSegundosEsperaRemota = segundos;
    else
        std::fprintf(
            stderr,
            "veklumar: VEK_SEGUNDOS_ESPERA_REMOTA no es un número de 0 a 60; se esperan %d s\n",
            gSegundosEsperaRemota);
}

bool PlataformaSinPantalla() {
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

// Qt's notes about what its offscreen platform cannot do (window size hints,
// no display to connect to), and its note that a scheduler's environment has
// no runtime folder, are no news to an unattended run, whose standard error
// must carry only its own messages.
QtMessageHandler gManejadorQt = nullptr;
void SinNotasDePlataforma(QtMsgType tipo, const QMessageLogContext& contexto,
                          const QString& texto) {
    const bool nota = QLatin1String(contexto.category ? contexto.category : "")
                          .startsWith(QLatin1String("qt.qpa")) ||
                      texto.startsWith(QLatin1String("This plugin does not support")) ||
                      texto.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"));
    if (tipo != QtFatalMsg && nota) return;
    if (gManejadorQt) gManejadorQt(tipo, contexto, texto);
}

void Escribe(std::FILE* f, const QString& texto) {
    std::fputs((texto + QLatin1Char('\n')).toLocal8Bit().constData(), f);
    std::fflush(f);
}

// A line refused before any company is looked at: the reason on standard
// error, and the run's closing line in the day's log.
int Rechaza(const QString& motivo) {
    Escribe(stderr, QStringLiteral("veklumar: ") + motivo);
    ejecucion::Cierra(kSalidaLineaIncorrecta);
    return kSalidaLineaIncorrecta;
}

}  // namespace

int main(int argc, char** argv) {
    // Help, the version and a switch the program does not know are answered
    // before Qt is up: none of them needs a display.
    {
        QStringList lista;
        for (int i = 1; i < argc; ++i) lista << QString::fromLocal8Bit(argv[i]);
        QString desconocido;
        switch (QuePideLinea(lista, &desconocido)) {
            case PeticionLinea::Ayuda:
                Escribe(stdout, UsoLinea(QStringLiteral("veklumar")));
                return kSalidaLineaIncorrecta;
            case PeticionLinea::Version:
                Escribe(stdout, QStringLiteral("veklumar " VEK_VERSION));
                return kSalidaCorrecta;
            case PeticionLinea::InterruptorDesconocido:
                Escribe(stderr, QStringLiteral("veklumar: «%1» no es una opción de este programa")
                                    .arg(desconocido));
                Escribe(stderr, UsoLinea(QStringLiteral("veklumar")));
                ejecucion::PonFuncion(desconocido);
                ejecucion::Cierra(kSalidaLineaIncorrecta);
                return kSalidaLineaIncorrecta;
            case PeticionLinea::Ejecutar:
                break;
        }
    }
    // A scheduler starts us without a display: Qt's offscreen platform then,
    // unless the caller chose a platform already.
    if (!HayPantalla() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!HayPantalla()) gManejadorQt = qInstallMessageHandler(SinNotasDePlataforma);
    QApplication app(argc, argv);
    ui::InstalaCajasQt();
    // Every end of the program, also the ones that leave at once (a start-up
    // failure, a database error, a company in use), closes the run's story
    // in the day's log.
    ui::InstalaManejadorFin([](int estado) {
        ejecucion::Cierra(estado);
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(estado);
    });
    // Start-up failures and the run's lines reach the day's log: its folder
    // is made when it is missing.
    ejecucion::PreparaCarpetaLog();
    LeeEsperaRemota();
    // The shared connections must go while Qt's SQL layer still exists, not
    // among the static destructors after main.
    struct SueltaConexiones {
        ~SueltaConexiones() {
            gConexionLocal.reset();
            gConexionTienda.reset();
        }
    } sueltaConexiones;

    const QString argumentos = QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
    const std::optional<ModoLinea> modo = BuscaModo(argumentos);
    if (modo) {
        ui::EstableceDesatendido(true);
        ejecucion::PonFuncion(modo->Interruptor);
        if (const std::optional<QString> empresa = EmpresaDeArgumentos(argumentos))
            ejecucion::PonEmpresa(*empresa);
    }
    if (argumentos.isEmpty() && PlataformaSinPantalla())
        // The company would be chosen in a dialog that nobody can see.
        return Rechaza(QStringLiteral(
            "sin pantalla no se puede elegir la empresa; indíquela en la línea de órdenes, p. ej. "
            "/STOCK:000001"));

    if (!argumentos.isEmpty() && !modo && PlataformaSinPantalla())
        // Without a known switch the main window would open where nobody can
        // see or close it, and a scheduled run would never end.
        return Rechaza(QStringLiteral(
            "sin pantalla no se puede abrir la ventana principal; la línea de órdenes no nombra "
            "ninguna tarea (/PRESTASHOP, /SOLOARTIC_SIN_STOCK, /SOLOARTIC, /SOLOSTOCKS, /STOCK)"));

    // A scheduled job works on the company its line names, exactly, or on none.
    if (modo && !EmpresaDeArgumentos(argumentos))
        return Rechaza(MotivoEmpresaIncorrecta(argumentos));

    FrmPrincipal principal(argumentos);
    principal.Carga();
    // A command-line job has run and closed the main window already; its
    // outcome is the exit status (0, or the failure codes of shell/Ventanas.h).
    if (principal.Descargado()) {
        ejecucion::Cierra(principal.EstadoSalidaTrabajo());
        return principal.EstadoSalidaTrabajo();
    }
    principal.show();
    return app.exec();
}
