#include "sync/ImagenesObsoletas.h"

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"

namespace {

const QString kAsteriscos = QStringLiteral("*********************************");

}  // namespace

bool BorraImagenesObsoletas(ServicioRemoto& remoto, RegistroVolcado& registro,
                            const AvanceFase& avance, int maxIntentos) {
    const auto log = [&](const QString& t) { registro.Registra(t); };
    // A file a former run could not write says nothing about this one.
    OlvidaFalloEscritura();
    log(kAsteriscos);
    log(QStringLiteral("INICIO PROCESO BORRADO IMÁGENES NO UTILIZADAS"));
    log(kAsteriscos);
    // The session goes at the end, and with it the run's marker on the shop.
    const auto termina = [&](const QString& ultima, bool todos) {
        remoto.CierraFTP();
        log(ultima);
        return todos;
    };
    remoto.AbrirFTP();
    // Without its scripts (or with the run stopped: no FTP session, a silent
    // server) no block can be asked for: asking again would only wait.
    if (!remoto.Detenida().isEmpty() || !SubirFicherosScripts(remoto, registro) ||
        !remoto.Detenida().isEmpty())
        return termina(QStringLiteral("PROCESO NO REALIZADO"), false);
    bool todos = true;
    for (int n = 1; n <= 9; ++n) {
        const QString bloque = QString::number(n) + QStringLiteral(" / 9");
        log(QStringLiteral("Comenzando bloque ") + bloque);
        bool concluido = false;
        for (int k = 1; !concluido; ++k) {
            const QString respuesta = remoto.LeePagina(
                gSitioWeb + QStringLiteral("borraimgobsoletas.php?cienmil=") + QString::number(n));
            concluido = respuesta.contains(QStringLiteral("CONCLUIDO"));
            // A stopped run has said why; its requests get no answer, and
            // waiting for one is no timeout.
            if (!concluido && !remoto.Detenida().isEmpty())
                return termina(QStringLiteral("PROCESO NO REALIZADO"), false);
            if (concluido) {
                log(QStringLiteral("Finalizado bloque ") + bloque);
            } else {
                log(QStringLiteral("....... Intento ") + QString::number(k) +
                    QStringLiteral(", tiempo agotado. Relanzando..."));
            }
            if (avance) avance(std::nullopt);
            // A script that never answers (missing, server down) must not hold
            // the window for ever: the block is given up and the next follows.
            if (!concluido && k >= maxIntentos) {
                registro.Registra(TipoLinea::Error,
                                  QStringLiteral("ERROR: EL BLOQUE ") + bloque +
                                      QStringLiteral(" NO HA CONCLUIDO TRAS ") +
                                      QString::number(k) +
                                      QStringLiteral(" INTENTOS. SE CONTINÚA CON EL SIGUIENTE"));
                todos = false;
                break;
            }
        }
    }
    return termina(QStringLiteral("PROCESO CONCLUIDO"), todos);
}
