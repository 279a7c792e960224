#include "platform/db/LimitesEspera.h"

#include <QtGlobal>

namespace {

// The variable's value when it is a whole number from 1 to the default; the
// default otherwise.
int Limite(const char* variable, int porDefecto) {
    bool ok = false;
    const int valor = qEnvironmentVariableIntValue(variable, &ok);
    return ok && valor >= 1 && valor <= porDefecto ? valor : porDefecto;
}

}  // namespace

namespace limites {

int SegundosPeticion() { return Limite("VEK_LIMITE_PETICION", 600); }

int SegundosSilencioFtp() { return Limite("VEK_LIMITE_FTP", 60); }

}  // namespace limites
