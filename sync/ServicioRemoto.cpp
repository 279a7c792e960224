/*
 * Holds the remote side's shared defaults: the ranking of batch outcomes, a page read that turns
 * failure into empty text, and side-by-side requests run one after another through PidePagina.
 */
#include "sync/ServicioRemoto.h"

#include "sync/RegistroVolcado.h"

ResultadoRemoto PeorResultado(ResultadoRemoto a, ResultadoRemoto b) {
    auto peso = [](ResultadoRemoto r) {
        switch (r) {
            case ResultadoRemoto::Ejecutado:
                return 0;
            case ResultadoRemoto::ConErrores:
                return 1;
            case ResultadoRemoto::NoEjecutado:
                return 2;
        }
        return 2;
    };
    // On equal weight, a is returned.
    return peso(a) >= peso(b) ? a : b;
}

QString ServicioRemoto::LeePagina(const QString& url) {
    const RespuestaWeb r = PidePagina(url);
    return r.Correcta ? r.Texto : QString();
}

int ServicioRemoto::EmpiezaPagina(const QString& url) {
    // The answer is complete before its number is returned.
    paginas_.push_back({++ultimaPagina_, PidePagina(url)});
    return ultimaPagina_;
}

std::vector<PeticionesWeb::Terminada> ServicioRemoto::PaginasTerminadas(int) {
    std::vector<PeticionesWeb::Terminada> r;
    // Hands over and empties every queued answer; the wait is not used.
    r.swap(paginas_);
    return r;
}
