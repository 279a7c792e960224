#pragma once
// The obsolete-image clean-up of the "Más acciones" tab: nine blocks of
// "borraimgobsoletas.php", each requested again until its reply holds
// "CONCLUIDO", at most `maxIntentos` times; a block that never finishes is
// logged and the next one follows. `avance` lets the window breathe after
// every attempt. A run that cannot upload the scripts, or that the remote
// side stopped (no FTP session, a silent server), asks for no more blocks
// and ends on "PROCESO NO REALIZADO". False when a block was given up or the
// run stopped.

#include "sync/ServicioRemoto.h"

class RegistroVolcado;

bool BorraImagenesObsoletas(ServicioRemoto& remoto, RegistroVolcado& registro,
                            const AvanceFase& avance, int maxIntentos = 30);
