#pragma once
// The obsolete-image clean-up of the "Más acciones" tab: nine blocks of
// "borraimgobsoletas.php", each requested again until its reply holds
// "CONCLUIDO", at most `maxIntentos` times; a block that never finishes is
// logged and the next one follows. `avance` lets the window breathe after
// every attempt. False when a block was given up.

#include "sync/ServicioRemoto.h"

class RegistroVolcado;

bool BorraImagenesObsoletas(ServicioRemoto& remoto, RegistroVolcado& registro,
                            const AvanceFase& avance, int maxIntentos = 30);
