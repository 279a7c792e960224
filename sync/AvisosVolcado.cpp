// What a run tells a person beside its steps: the languages whose texts the
// shop will lack ("AVISO: " lines, the outcome unchanged), and, at the close,
// a work file or run log that lost a line, which makes the run's outcome
// NoEjecutado whatever the shop answered: what reached it may be half of what
// was meant.
//
// A language lacks texts when the company's description field for it is empty
// in every row of the article table (or of the family table, when the run
// rebuilds the categories): its names stay empty in the shop; or when the
// shop has it active and the company names no field for it at all
// (PS_IDIOMAS): no row of that language is written, so what the run sends has
// no name in it and the shop does not show it there.
// A company language the shop does not have at all is an error: its rows
// would belong to no language.

#include <QSet>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"

namespace {

// Rows of `tabla`, and those whose `campo` (a column or an expression of the
// ERP) holds a text.
std::pair<qint64, qint64> FilasConTexto(const QString& tabla, const QString& campo) {
    auto cuenta = [&](const QString& condicion) {
        auto rs = AbreRecordsetLectura(
            QStringLiteral("SELECT COUNT(*) AS CUANTAS FROM ") + tabla + condicion, gConexionLocal);
        return rs->Eof() ? qint64(0) : static_cast<qint64>(ValorNumerico(QuitaNulo(rs->Value(0))));
    };
    const qint64 total = cuenta(QString());
    if (total == 0) return {0, 0};
    return {total, cuenta(QStringLiteral(" WHERE (") + campo +
                          QStringLiteral(") IS NOT NULL AND (") + campo + QStringLiteral(")<>''"))};
}

void AvisaCampoVacio(EstadoVolcado& v, const QString& tabla, const QStringList& campos,
                     const QString& que) {
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const QString campo = campos.value(i).trimmed();
        const auto [total, conTexto] =
            campo.isEmpty() ? std::pair<qint64, qint64>{1, 0} : FilasConTexto(tabla, campo);
        if (total == 0 || conTexto > 0) continue;
        v.Servicios.Registro.Avisa(QStringLiteral("el idioma %1 de la tienda no tiene textos en el "
                                                  "ERP: el campo «%2» está vacío en todos los %3; "
                                                  "sus nombres quedarán vacíos en ese idioma")
                                       .arg(QString::number(gIdiomas[i]), campo, que));
    }
}

void AvisaIdiomasDeLaTienda(EstadoVolcado& v) {
    const QSet<qint16> empresa(gIdiomas.cbegin(), gIdiomas.cend());
    auto rs = AbreRecordsetLectura(QStringLiteral("SELECT id_lang FROM ps_lang WHERE active=1"),
                                   gConexionTienda);
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto idioma = static_cast<qint16>(ValorNumerico(rs->Value(0)));
        if (empresa.contains(idioma)) continue;
        v.Servicios.Registro.Avisa(
            QStringLiteral("el idioma %1 de la tienda no tiene textos en el ERP: la empresa no lo "
                           "tiene en PS_IDIOMAS; no se escribe ninguna fila de ese idioma, así que "
                           "los artículos y familias enviados no tendrán nombre ni se mostrarán "
                           "en él")
                .arg(idioma));
    }
}

}  // namespace

void AvisaIdiomasSinTextos(EstadoVolcado& v, const ParametrosVolcado& p) {
    // Stock and voucher runs write no texts; a families-only run writes no article.
    const bool articulos = p.Tipo == QLatin1String("A") || p.Tipo == QLatin1String("T");
    const bool familias =
        p.Tipo == QLatin1String("F") || (p.Tipo == QLatin1String("T") && p.TodosFam);
    if (!articulos && !familias) return;
    {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        if (articulos) AvisaCampoVacio(v, gTablaArticulos, gCampoDescripcion, "artículos");
        if (familias) AvisaCampoVacio(v, gTablaFamilias, gCampoFamDescripcion, "familias");
    }
    AvisaIdiomasDeLaTienda(v);
}

bool CompruebaIdiomasTienda(EstadoVolcado& v) {
    QSet<qint16> tienda;
    auto rs = AbreRecordsetLectura(QStringLiteral("SELECT id_lang FROM ps_lang"), gConexionTienda);
    for (; !rs->Eof(); rs->MoveNext())
        tienda.insert(static_cast<qint16>(ValorNumerico(rs->Value(0))));
    bool conocidos = true;
    for (const qint16 idioma : gIdiomas) {
        if (tienda.contains(idioma)) continue;
        v.Servicios.Registro.Registra(
            TipoLinea::Error,
            QStringLiteral("ERROR: el idioma %1 de la empresa (PS_IDIOMAS) no existe en la tienda "
                           "(ps_lang): sus textos quedarían en filas sin idioma. No se envía nada; "
                           "corrija PS_IDIOMAS")
                .arg(idioma));
        conocidos = false;
    }
    return conocidos;
}

void AnotaFalloEscrituraDelVolcado(EstadoVolcado& v) {
    const auto fallo = PrimerFalloEscritura();
    if (!fallo) return;
    v.Anota(ResultadoRemoto::NoEjecutado);
    // A run the failure stopped has said it in its stop line (on standard
    // error too, when the failing file is the log): one failure, once.
    if (v.Remoto.Detenida() == MotivoFalloEscritura(*fallo)) {
        if (!v.Servicios.Registro.LogFallido())
            std::fprintf(stderr, "veklumar: EJECUCIÓN DETENIDA: %s\n",
                         v.Remoto.Detenida().toUtf8().constData());
        return;
    }
    const QString texto =
        QStringLiteral("ERROR: NO SE PUEDE ESCRIBIR EL FICHERO ") + fallo->ruta +
        (fallo->motivo.isEmpty() ? QString() : QStringLiteral(" (") + fallo->motivo + ')') +
        QStringLiteral(". LA EJECUCIÓN NO SE HA COMPLETADO");
    v.Log(TipoLinea::Error, texto);
    // The scheduler's own record: the log may be the file that failed.
    std::fprintf(stderr, "veklumar: %s\n", texto.toUtf8().constData());
}
