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
    remoto.AbrirFTP();
    SubirFicherosScripts(remoto, registro);
    bool todos = true;
    for (int n = 1; n <= 9; ++n) {
        const QString bloque = QString::number(n) + QStringLiteral(" / 9");
        log(QStringLiteral("Comenzando bloque ") + bloque);
        bool concluido = false;
        for (int k = 1; !concluido; ++k) {
            const QString respuesta = remoto.LeePagina(
                gSitioWeb + QStringLiteral("borraimgobsoletas.php?cienmil=") + QString::number(n));
            concluido = respuesta.contains(QStringLiteral("CONCLUIDO"));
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
    log(QStringLiteral("PROCESO CONCLUIDO"));
    return todos;
}
