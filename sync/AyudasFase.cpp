// The helpers every phase shares: sending one batch, and the company number
// of a company code.

#include "sync/AyudasFase.h"

#include <QFile>
#include <QFileInfo>

#include "core/Ficheros.h"
#include "sync/EstadoVolcado.h"
#include "sync/RegistroVolcado.h"

ResultadoRemoto EnviaLote(EstadoVolcado& v, const QString& Proceso) {
    const QString& FicheroSentencias = v.RutaSentencias;
    // A batch whose rows all needed nothing has no file: nothing to send, and
    // nothing to say about it.
    if (!QFileInfo::exists(FicheroSentencias)) return ResultadoRemoto::Ejecutado;
    // A file that lost a line is half of what the batch meant: it stays here.
    if (const auto fallo = PrimerFalloEscritura()) {
        QFile::remove(FicheroSentencias);
        v.Log(TipoLinea::Error, QStringLiteral("LOTE NO ENVIADO: ") + Proceso +
                                    QStringLiteral(". No se puede escribir ") + fallo->ruta);
        return ResultadoRemoto::NoEjecutado;
    }
    const bool detenidaAntes = !v.Remoto.Detenida().isEmpty();
    ResultadoRemoto r = v.Remoto.EjecutaPHP(FicheroSentencias, Proceso);
    if (QFileInfo::exists(FicheroSentencias)) QFile::remove(FicheroSentencias);
    // EjecutaPHP says what went wrong; this line says which batch was lost.
    // A batch a stop left unsent was said by EjecutaPHP; one the stop caught
    // on its way is the stop's consequence, counted by the stop's cause.
    if (r == ResultadoRemoto::NoEjecutado && !detenidaAntes)
        v.Log(v.Remoto.Detenida().isEmpty() ? TipoLinea::Error : TipoLinea::Estado,
              QStringLiteral("LOTE NO EJECUTADO: ") + Proceso);
    else if (r == ResultadoRemoto::ConErrores)
        v.Log(TipoLinea::Error, QStringLiteral("LOTE EJECUTADO CON ERRORES: ") + Proceso);
    return r;
}

std::optional<qint16> NumeroEmpresa(const QString& CodEmpresa) {
    bool ok = false;
    const qint16 n = CodEmpresa.trimmed().toShort(&ok);
    if (!ok) return std::nullopt;
    return n;
}
