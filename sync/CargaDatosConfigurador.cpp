// Configurator refresh: the article configuration that becomes the shop's
// combinations is copied from the ERP's own configurator tables, or, where the
// company database marks it, by the company's own stored queries. ERP only.

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"

void CargaDatosConfigurador(EstadoVolcado& /*v*/) {
    if (ExisteTabla(gConexionLocal, QStringLiteral("PS_CONFIGURADOS_EN_PASO_A_TRAVES"))) {
        // The company's queries stand one for one for the statements below.
        for (const char* consulta :
             {"PS_BORRA_PS_CONF_ART_CAT", "PS_BORRA_PS_CONF_ART_VAL", "PS_CARGA_PS_CONF_ART_CAT",
              "PS_CARGA_PS_CONF_ART_VAL", "PS_QUITAR_VALORES_NO_USADOS"})
            EjecutaSQL(QString::fromLatin1(consulta), gConexionLocal);
        return;
    }
    const QStringList sentencias = {
        QStringLiteral("DELETE FROM PS_CONF_ART_CAT"),
        QStringLiteral("DELETE FROM PS_CONF_ART_VAL"),
        QStringLiteral(
            "insert into PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO) "
            "SELECT CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPOVALOR FROM CONF_ART_CAT"),
        QStringLiteral(
            "insert into PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, "
            "INC_PVP, INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO, FOTO)"
            "SELECT CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, PVP1, PVP2, PVP3, "
            "PVP4, PVP5, 0, LINK FROM CONF_ART_VAL"),
        QStringLiteral(
            "DELETE FROM PS_CONF_ART_VAL WHERE NOT EXISTS (SELECT 'C' FROM PS_CONF_ART_CAT "
            "WHERE PS_CONF_ART_VAL.CODCATEGORIA=PS_CONF_ART_CAT.CODCATEGORIA AND "
            "PS_CONF_ART_VAL.CODARTICULO=PS_CONF_ART_CAT.CODARTICULO)"),
    };
    for (const QString& s : sentencias) EjecutaSQL(s, gConexionLocal);
}
