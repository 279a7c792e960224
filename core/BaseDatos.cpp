#include "core/BaseDatos.h"

#include <cstdio>

#include "core/Consulta.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "platform/mensajes/Mensajes.h"

namespace {

const QString kAvisoCierre = QStringLiteral("EL PROGRAMA SE CERRARÁ, CONSULTE CON SU PROVEEDOR");
const QString kMarcaVersion = QStringLiteral("PSVERSIONBD_CAMBIAR");

db::ConnectionPtr ConexionODefecto(const db::ConnectionPtr& conexion) {
    db::ConnectionPtr c = conexion ? conexion : gConexionTienda;
    if (!c) {
        // ADO's own words for a command sent on no connection.
        throw db::DbException(db::DbError{
            3709,
            QStringLiteral("No se puede usar la conexión para realizar esta operación. Está "
                           "cerrada o no es válida en este contexto."),
            QStringLiteral("ADODB.Connection")});
    }
    return c;
}

// The detail for whoever reads the console or a scheduler's log; the boxes
// only carry what the user is told. Statements hold no credentials.
void InformaConsola(const db::DbError& error, const QString& sql) {
    const QString texto = QStringLiteral("Error de base de datos %1 (%2): %3\nSentencia: %4\n")
                              .arg(error.number)
                              .arg(error.source, error.description, sql);
    std::fputs(texto.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void Fatal(const db::DbError& error, const QString& sql, bool conCajaError) {
    InformaConsola(error, sql);
    if (conCajaError) MuestraError(error);
    ui::MsgBox(sql + QLatin1Char('\r') + kAvisoCierre, ui::Icono::Informacion, ui::Botones::Ok);
    ui::TerminaPrograma(error.number == db::kErrorSinRespuesta ? kSalidaBaseSinRespuesta
                                                               : kSalidaFalloBaseDatos);
}

db::DbError ErrorDe(const std::exception& e) {
    return db::DbError{-1, QString::fromLocal8Bit(e.what()), QStringLiteral("veklumar")};
}

db::RecordsetPtr AbreConDefectos(QString& sql, int tipoCursor, int tipoBloqueo,
                                 const db::ConnectionPtr& conexion) {
    try {
        sql = TraduceSQL(sql);
        // The prefix goes in before the connection is looked at, so a missing
        // connection's box still shows the statement as it would have been sent.
        const db::ConnectionPtr elegida = conexion ? conexion : gConexionTienda;
        // In Access a backslash is a plain character of the data.
        const bool esAccess = elegida && (elegida->IsAccess() ||
                                          elegida->ConnectionString().contains(
                                              QLatin1String("Jet.OLEDB"), Qt::CaseInsensitive));
        sql = SustituyePrefijo(sql, gPrefijoTablas, !esAccess);
        const db::ConnectionPtr c = ConexionODefecto(conexion);
        return c->OpenRecordset(sql, static_cast<db::CursorType>(tipoCursor),
                                static_cast<db::LockType>(tipoBloqueo));
    } catch (const db::DbException& e) {
        Fatal(e.error(), sql, true);
    } catch (const std::exception& e) {
        Fatal(ErrorDe(e), sql, true);
    }
}

}  // namespace

db::RecordsetPtr AbreRecordset(QString& sql, int tipoCursor, int tipoBloqueo,
                               db::ConnectionPtr conexion) {
    return AbreConDefectos(sql, tipoCursor, tipoBloqueo, conexion);
}

db::RecordsetPtr AbreRecordsetLectura(QString& sql, int tipoCursor, int tipoBloqueo,
                                      db::ConnectionPtr conexion) {
    return AbreConDefectos(sql, tipoCursor, tipoBloqueo, conexion);
}

void EjecutaSQL(QString& sql, db::ConnectionPtr conexion, qint32* filasAfectadas) {
    try {
        sql = TraduceSQL(sql);
        const db::ConnectionPtr c = ConexionODefecto(conexion);
        const long filas = c->Execute(sql, 60000);
        if (filasAfectadas) *filasAfectadas = static_cast<qint32>(filas);
    } catch (const db::DbException& e) {
        Fatal(e.error(), sql, false);
    } catch (const std::exception& e) {
        Fatal(ErrorDe(e), sql, false);
    }
}

db::RecordsetPtr AbreRecordset(const QString& sql, db::ConnectionPtr conexion) {
    QString copia = sql;
    return AbreRecordset(copia, db::adOpenDynamic, db::adLockOptimistic, std::move(conexion));
}

db::RecordsetPtr AbreRecordsetLectura(const QString& sql, db::ConnectionPtr conexion) {
    QString copia = sql;
    return AbreRecordsetLectura(copia, db::adOpenStatic, db::adLockReadOnly, std::move(conexion));
}

void EjecutaSQL(const QString& sql, db::ConnectionPtr conexion) {
    QString copia = sql;
    EjecutaSQL(copia, std::move(conexion));
}

void MuestraError(const db::DbError& error, const QString& modulo) {
    if (error.number == 32755) return;  // a dialog the user cancelled
    if (error.number == 3421) {
        ui::MsgBox(
            QStringLiteral("ERROR: Ha cumplimentado un campo de forma incorrecta, corrijalo e "
                           "intentelo de nuevo: ") +
                modulo,
            ui::Icono::Critico, ui::Botones::Ok);
        return;
    }
    ui::MsgBox(QStringLiteral("ERROR: ") + QString::number(error.number) + QLatin1Char('\r') +
                   QStringLiteral("Descripción: ") + error.description + QLatin1Char('\r') +
                   QStringLiteral("Módulo: ") + error.source,
               ui::Icono::Critico, ui::Botones::Ok);
}

QString SustituyePrefijo(const QString& sql, const QString& prefijo, bool barraEscapa) {
    // "ps_version_db" names a configuration entry, not a table, so it is kept.
    return FueraDeLiterales(
        sql,
        [&](const QString& trozo) {
            QString t = trozo;
            t.replace(QLatin1String("ps_version_db"), kMarcaVersion, Qt::CaseSensitive);
            t.replace(QLatin1String("ps_"), prefijo, Qt::CaseSensitive);
            t.replace(kMarcaVersion, QLatin1String("ps_version_db"), Qt::CaseSensitive);
            return t;
        },
        barraEscapa);
}

bool ExisteTabla(db::ConnectionPtr conexion, const QString& nombre) {
    const QString buscado = nombre.toUpper();
    const QVector<db::SchemaTable> filas = ConexionODefecto(conexion)->OpenSchemaTables(nombre);
    for (const db::SchemaTable& fila : filas) {
        const QString tipo = fila.type.toUpper();
        const bool tipoValido = tipo == QLatin1String("TABLE") || tipo == QLatin1String("LINK") ||
                                tipo == QLatin1String("VIEW");
        if (tipoValido && fila.name.toUpper() == buscado) return true;
    }
    return false;
}

bool EsTablaVinculada(db::ConnectionPtr baseDatos, const QString& nombre) {
    try {
        if (!baseDatos) return false;
        const std::optional<db::TableDef> def = baseDatos->TableDefinition(nombre);
        return def && !def->SourceTableName.isEmpty();
    } catch (...) {
        return false;
    }
}

bool EsTablaLocal(db::ConnectionPtr baseDatos, const QString& nombre) {
    try {
        if (!baseDatos) return false;
        const std::optional<db::TableDef> def = baseDatos->TableDefinition(nombre);
        if (!def || def->Name.toUpper() != nombre.toUpper()) return false;
        return !EsTablaVinculada(baseDatos, nombre);
    } catch (...) {
        return false;
    }
}

QString TablaArtic() { return QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion; }

void RecreaTablaArtic() {
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    QStringList definiciones, columnas, origenes;
    for (int i = 0; i < gIdiomas.size(); ++i) {
        definiciones << QStringLiteral("PSNOTAS%1 NTEXT").arg(i);
        columnas << QStringLiteral("PSNOTAS%1").arg(i);
        origenes << gCampoNotas.value(i);
    }
    const QString tabla = TablaArtic();
    EjecutaSQL(QStringLiteral("DROP TABLE ") + tabla, gConexionLocal);
    EjecutaSQL(QStringLiteral("CREATE TABLE ") + tabla + QStringLiteral(" (CODART nvarchar(20),") +
                   definiciones.join(QLatin1Char(',')) + QLatin1Char(')'),
               gConexionLocal);
    EjecutaSQL(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (CODART,") +
                   columnas.join(QLatin1Char(',')) + QStringLiteral(") SELECT CODARTICULO,") +
                   origenes.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + gTablaArticulos,
               gConexionLocal);
}
