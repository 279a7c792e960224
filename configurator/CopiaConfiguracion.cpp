/*
 * Copies one article's configuration rows onto each article of a selection and builds that
 * selection's condition. CopiaConfiguracion checks the source with CompruebaOrigenCopia, then
 * opens every article of the table but the source that meets the condition. For each article,
 * SentenciasCopia gives the four statements and CopiaUnArticulo runs them inside a savepoint. The
 * first database exception stops the loop, and the result keeps the count done and the article
 * that failed. CondicionSeleccion joins one Pieza per filled criteria box.
 */
#include "configurator/CopiaConfiguracion.h"

#include <QStringList>

#include "core/Genericas.h"

namespace {

// An empty box gives nothing, so it does not narrow the selection. A filled one gives a piece with
// a leading " AND ", such as CODGRUPO, "=" and "A01" giving " AND CODGRUPO=" followed by the
// escaped literal and a space. That lets the pieces be chained straight after the WHERE clause of
// the selection.
QString Pieza(const QString& columna, const QString& op, const QString& texto) {
    if (texto.isEmpty()) return QString();
    return QStringLiteral(" AND ") + columna + op + LiteralAccess(texto) + QLatin1Char(' ');
}

// The four statements that give `destino` the configuration of `origen`.
QStringList SentenciasCopia(const QString& destino, const QString& origen) {
    // Each code is escaped once here and reused in every statement that needs it.
    const QString d = LiteralAccess(destino);
    const QString o = LiteralAccess(origen);
    // Both deletes come before the inserts, so the destination ends with only the source's rows.
    // The destination code goes into each INSERT...SELECT as a literal CODARTICULO, and every
    // other listed column is taken from the source's rows as it stands.
    return {
        QStringLiteral("DELETE FROM PS_CONF_ART_CAT WHERE CODARTICULO=") + d,
        QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODARTICULO=") + d,
        QStringLiteral(
            "INSERT INTO PS_CONF_ART_CAT (CODARTICULO,CODCATEGORIA,DESCRIPCION) SELECT ") +
            d +
            QStringLiteral(" AS CODARTICULO,CODCATEGORIA,DESCRIPCION FROM PS_CONF_ART_CAT WHERE "
                           "CODARTICULO=") +
            o,
        QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,"
                       "INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,INC_PVP5,PESO,FOTO) SELECT ") +
            d +
            QStringLiteral(" AS CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,"
                           "INC_PVP3,INC_PVP4,INC_PVP5,PESO,FOTO FROM PS_CONF_ART_VAL WHERE "
                           "CODARTICULO=") +
            o,
    };
}

// Runs the statements of one article, all or none.
void CopiaUnArticulo(db::Connection& erp, const QStringList& sentencias) {
    // Each article gets the same savepoint name, which is released before the next article starts.
    // On any exception the article is rolled back to it and the savepoint is released, so none is
    // left open. The exception is then rethrown to stop the copy.
    erp.Execute(QStringLiteral("SAVEPOINT vek_copia"));
    try {
        for (const QString& s : sentencias) erp.Execute(s);
    } catch (...) {
        erp.Execute(QStringLiteral("ROLLBACK TO SAVEPOINT vek_copia"));
        erp.Execute(QStringLiteral("RELEASE SAVEPOINT vek_copia"));
        throw;
    }
    erp.Execute(QStringLiteral("RELEASE SAVEPOINT vek_copia"));
}

}  // namespace

// When every box is empty the result is "", and the copy then reaches every article of the table
// except the source.
QString CondicionSeleccion(const SeleccionCopia& s) {
    return Pieza(QStringLiteral("CODARTICULO"), QStringLiteral(">="), s.artDesde) +
           Pieza(QStringLiteral("CODARTICULO"), QStringLiteral("<="), s.artHasta) +
           Pieza(QStringLiteral("CODALTERNATIVO"), QStringLiteral(">="), s.altDesde) +
           Pieza(QStringLiteral("CODALTERNATIVO"), QStringLiteral("<="), s.altHasta) +
           Pieza(QStringLiteral("CODGRUPO"), QStringLiteral("="), s.grupo) +
           Pieza(QStringLiteral("GRUPO2"), QStringLiteral("="), s.grupo2) +
           Pieza(QStringLiteral("GRUPO3"), QStringLiteral("="), s.grupo3) +
           Pieza(QStringLiteral("GRUPO4"), QStringLiteral("="), s.grupo4) +
           Pieza(QStringLiteral("CODPROVHAB"), QStringLiteral("="), s.provHab);
}

EstadoCopia CompruebaOrigenCopia(db::Connection& erp, const QString& tablaArticulos,
                                 const QString& origen) {
    // An empty code is refused before any query is made.
    if (origen.isEmpty()) return EstadoCopia::SinOrigen;
    const auto rs =
        erp.OpenRecordset(QStringLiteral("SELECT CODARTICULO FROM ") + tablaArticulos +
                          QStringLiteral(" WHERE CODARTICULO=") + LiteralAccess(origen));
    // A source code that matches no row gives OrigenDesconocido. Any match means the copy may go
    // ahead.
    return rs->RecordCount() == 0 ? EstadoCopia::OrigenDesconocido : EstadoCopia::Hecha;
}

ResultadoCopia CopiaConfiguracion(db::Connection& erp, const QString& tablaArticulos,
                                  const QString& origen, const QString& condicion,
                                  const ProgresoCopia& progreso) {
    // The result starts as Hecha with zero articles, so an empty selection returns Hecha and 0.
    ResultadoCopia r;
    try {
        r.estado = CompruebaOrigenCopia(erp, tablaArticulos, origen);
        // SinOrigen and OrigenDesconocido return here, before anything has been written.
        if (r.estado != EstadoCopia::Hecha) return r;
        const auto seleccion = erp.OpenRecordset(
            QStringLiteral("SELECT CODARTICULO FROM ") + tablaArticulos +
            QStringLiteral(" WHERE CODARTICULO<>") + LiteralAccess(origen) + condicion);
        // The total is used only for the progress callback.
        const int total = int(seleccion->RecordCount());
        for (int pos = 1; !seleccion->Eof(); ++pos, seleccion->MoveNext()) {
            // The code is set before the copy and cleared only after it succeeds. When
            // CopiaUnArticulo throws, it still names the article whose savepoint was rolled back.
            // A failure in the source check leaves it empty.
            r.articuloFallido = seleccion->Value(0).toString();
            CopiaUnArticulo(erp, SentenciasCopia(r.articuloFallido, origen));
            r.articuloFallido.clear();
            ++r.articulos;
            // Progress is reported only after the article is done, with positions counted from 1.
            if (progreso) progreso(pos, total);
        }
    } catch (const db::DbException& e) {
        r.estado = EstadoCopia::Fallo;
        r.error = e.error();
    }
    return r;
}
