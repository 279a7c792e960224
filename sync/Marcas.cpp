// Manufacturers: the shop's manufacturers are replaced on every dump by the
// ERP article groups of the brand grouping level, the group code becoming the
// manufacturer id (the articles carry the same code). One batch. A group
// table with no row at all leaves the shop's manufacturers as they are.

#include <QDate>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/RegistroVolcado.h"

namespace {

void EscribeMarca(const QString& f, qint64 id, const ValorTienda& nombre, const ValorTienda& hoy) {
    const QString T = QStringLiteral("T");
    EscribeSQL(f, T,
               FilaTienda(QStringLiteral("ps_manufacturer"))
                       .Con(QStringLiteral("id_manufacturer"), id)
                       .Con(QStringLiteral("name"), nombre)
                       .Con(QStringLiteral("date_add"), hoy)
                       .Con(QStringLiteral("date_upd"), hoy)
                       .Con(QStringLiteral("active"), 1)
                       .Insercion() +
                   QStringLiteral("||"));
    EscribeSQL(f, T,
               FilaTienda(QStringLiteral("ps_manufacturer_shop"))
                       .Con(QStringLiteral("id_manufacturer"), id)
                       .Con(QStringLiteral("id_shop"), 1)
                       .Insercion() +
                   QStringLiteral("||"));
    for (qint16 idioma : gIdiomas) {
        // Every text of the language row is the manufacturer's name.
        FilaTienda fila(QStringLiteral("ps_manufacturer_lang"));
        fila.Con(QStringLiteral("id_manufacturer"), id).Con(QStringLiteral("id_lang"), idioma);
        for (const char* columna : {"description", "short_description", "meta_title",
                                    "meta_keywords", "meta_description"})
            fila.Con(QLatin1String(columna), nombre);
        EscribeSQL(f, T, fila.Insercion() + QStringLiteral("||"));
    }
}

}  // namespace

ResultadoRemoto ActualizaMarcas(EstadoVolcado& v) {
    v.Log(QStringLiteral("CARGANDO MARCAS FABRICANTES"));
    bool numero = false;
    const qint32 grupo = gGrupoMarcas.trimmed().toInt(&numero);
    if (!numero) {
        // Emptying the shop's manufacturers for a level that cannot be read
        // would only lose data.
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: EL GRUPO DE MARCAS NO ES UN NÚMERO: ") + gGrupoMarcas);
        return ResultadoRemoto::NoEjecutado;
    }
    // An empty group table while the shop holds manufacturers is an ERP load
    // that failed, not a catalogue without brands: the kept products still
    // point at their manufacturers.
    if (ValorNumerico(
            AbreRecordsetLectura(QStringLiteral("SELECT COUNT(*) FROM M_GRUPART"), gConexionLocal)
                ->Value(0)) == 0 &&
        ValorNumerico(AbreRecordsetLectura(QStringLiteral("SELECT COUNT(*) FROM ps_manufacturer"),
                                           gConexionTienda)
                          ->Value(0)) > 0) {
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: LA TABLA M_GRUPART NO TIENE NINGÚN GRUPO DE ARTÍCULOS Y LA "
                             "TIENDA SÍ TIENE FABRICANTES: NO SE BORRA NINGUNO. COMPRUEBE LA CARGA "
                             "DE LA BASE DE DATOS"));
        return ResultadoRemoto::ConErrores;
    }
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM M_GRUPART WHERE PARTICIPA=") + QString::number(grupo),
        gConexionLocal);

    const QString& f = v.RutaSentencias;
    for (const char* t : {"ps_manufacturer", "ps_manufacturer_lang", "ps_manufacturer_shop"})
        EscribeSQL(f, QStringLiteral("T"),
                   QStringLiteral("DELETE FROM %1||").arg(QLatin1String(t)));
    const ValorTienda hoy = ValorTienda::Fecha(QDate::currentDate());
    bool omitidas = false;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString codigo =
            TextoValor(QuitaNulo(rs->Value(QStringLiteral("CODGRUPO")))).trimmed();
        bool entero = false;
        const qint64 id = codigo.toLongLong(&entero);
        if (!entero || id <= 0) {
            // The code becomes the manufacturer id: text there would reach the
            // shop as SQL, so the brand is left out and the others go on.
            v.Log(TipoLinea::Error, QStringLiteral("ERROR: la marca ") + codigo +
                                        QStringLiteral(" no se envía: su campo CODGRUPO no es un "
                                                       "número entero positivo (") +
                                        codigo + QLatin1Char(')'));
            omitidas = true;
            continue;
        }
        const QString nombre = TextoValor(QuitaNulo(rs->Value(QStringLiteral("Descripcion"))));
        for (const char* campo : {"ps_manufacturer.name", "ps_manufacturer_lang.meta_title"})
            v.Servicios.Registro.AvisaTexto(QStringLiteral("Marca ") + codigo, QLatin1String(campo),
                                            nombre);
        EscribeMarca(f, id, ValorTienda::Texto(nombre), hoy);
    }
    const ResultadoRemoto r = EnviaLote(v, QStringLiteral("SINCRONIZANDO MARCAS FABRICANTES"));
    // A brand left out is missing from the shop until somebody mends its code.
    return omitidas ? PeorResultado(r, ResultadoRemoto::ConErrores) : r;
}
