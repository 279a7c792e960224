#include "core/BaseDatos.h"

#include <QPair>
#include <QVector>
#include <cstdio>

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
// only carry what the user is told. Secrets are already hidden.
void InformaConsola(const db::DbError& error, const QString& sql) {
    const QString texto = QStringLiteral("Error de base de datos %1 (%2): %3\nSentencia: %4\n")
                              .arg(error.number)
                              .arg(error.source, error.description, sql);
    std::fputs(texto.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

[[noreturn]] void Fatal(db::DbError error, const QString& sentencia, bool conCajaError) {
    // Neither the console nor a box ever shows a password the statement held.
    const QString sql = OcultaSecretos(sentencia);
    error.description = OcultaSecretos(error.description);
    InformaConsola(error, sql);
    if (conCajaError) MuestraError(error);
    ui::MsgBox(sql + QLatin1Char('\r') + kAvisoCierre, ui::Icono::Informacion, ui::Botones::Ok);
    // A shop database that stopped answering ends as a batch that never
    // reached the shop: trying again later makes sense.
    ui::TerminaPrograma(error.number == db::kErrorSinRespuesta ? kSalidaNoEjecutado : kSalidaFallo);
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
        // An Access statement reads its quoted texts as Access does.
        const bool esAccess = elegida && (elegida->IsAccess() ||
                                          elegida->ConnectionString().contains(
                                              QLatin1String("Jet.OLEDB"), Qt::CaseInsensitive));
        sql = SustituyePrefijo(sql, gPrefijoTablas,
                               esAccess ? DialectoSQL::Access : DialectoSQL::MySQL);
        const db::ConnectionPtr c = ConexionODefecto(conexion);
        return c->OpenRecordset(sql, static_cast<db::CursorType>(tipoCursor),
                                static_cast<db::LockType>(tipoBloqueo));
    } catch (const db::DbException& e) {
        Fatal(e.error(), sql, true);
    } catch (const std::exception& e) {
        Fatal(ErrorDe(e), sql, true);
    }
}

// A statement cut into pieces: quoted literals (whole, with their doubled or
// escaped quotes), names, numbers, blanks and single signs.
struct Pieza {
    enum Clase { Literal, Nombre, Blanco, Signo } clase;
    QString texto;
};

// Quoted texts are read as `dialecto` reads them: a backslash escapes in the
// MySQL dialect only.
QVector<Pieza> Piezas(const QString& s, DialectoSQL dialecto) {
    QVector<Pieza> r;
    const QVector<SpanLiteral> literales = LiteralesDe(s, dialecto);
    int siguiente = 0;  // the next literal not yet reached
    const int n = s.size();
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        int j = i + 1;
        Pieza::Clase clase = Pieza::Signo;
        if (siguiente < literales.size() && literales[siguiente].inicio == i) {
            clase = Pieza::Literal;
            j = literales[siguiente++].fin;
        } else if (c.isSpace()) {
            clase = Pieza::Blanco;
            while (j < n && s[j].isSpace()) ++j;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') ||
                   c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char('$')) {
            clase = Pieza::Nombre;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') ||
                             s[j] == QLatin1Char('.') || s[j] == QLatin1Char('`') ||
                             s[j] == QLatin1Char('[') || s[j] == QLatin1Char(']') ||
                             s[j] == QLatin1Char('$')))
                ++j;
        }
        r.append({clase, s.mid(i, j - i)});
        i = j;
    }
    return r;
}

// Whether a name (possibly qualified or quoted) is a column holding a secret.
bool EsColumnaSecreta(const QString& nombre) {
    QString n = nombre;
    n.remove(QLatin1Char('`')).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    n = n.section(QLatin1Char('.'), -1).toUpper();
    return n == QLatin1String("PASS_BD") || n == QLatin1String("PASS_FTP") ||
           n == QLatin1String("PASSWORD") || n == QLatin1String("PASSWD");
}

const QString kOculto = QStringLiteral("'****'");

int SiguienteNoBlanco(const QVector<Pieza>& p, int i) {
    while (i < p.size() && p[i].clase == Pieza::Blanco) ++i;
    return i;
}

// The value after "<secret> =" (or "<>", "LIKE"): a literal, a word or a
// signed number.
void OcultaComparaciones(QVector<Pieza>& p) {
    for (int i = 0; i < p.size(); ++i) {
        if (p[i].clase != Pieza::Nombre || !EsColumnaSecreta(p[i].texto)) continue;
        int j = SiguienteNoBlanco(p, i + 1);
        if (j >= p.size()) continue;
        if (p[j].texto == QLatin1String("<") && j + 1 < p.size() &&
            p[j + 1].texto == QLatin1String(">"))
            ++j;
        else if (p[j].texto != QLatin1String("=") &&
                 p[j].texto.compare(QLatin1String("LIKE"), Qt::CaseInsensitive) != 0)
            continue;
        int k = SiguienteNoBlanco(p, j + 1);
        if (k < p.size() && (p[k].texto == QLatin1String("-") || p[k].texto == QLatin1String("+")))
            k = SiguienteNoBlanco(p, k + 1);
        if (k < p.size() && (p[k].clase == Pieza::Literal || p[k].clase == Pieza::Nombre)) {
            for (int m = j + 1; m < k; ++m)
                if (p[m].clase != Pieza::Blanco) p[m].texto.clear();  // the sign
            p[k] = {Pieza::Literal, kOculto};
        }
    }
}

// The items of a bracketed list that opens at p[abre]: [first, last] piece
// positions of each, and the position of the closing bracket (p.size() when
// it never closes).
QVector<QPair<int, int>> Elementos(const QVector<Pieza>& p, int abre, int* cierra) {
    QVector<QPair<int, int>> r;
    int nivel = 0, desde = abre + 1;
    int i = abre + 1;
    for (; i < p.size(); ++i) {
        const QString& t = p[i].texto;
        if (p[i].clase != Pieza::Signo) continue;
        if (t == QLatin1String("(")) {
            ++nivel;
        } else if (t == QLatin1String(")")) {
            if (nivel == 0) break;
            --nivel;
        } else if (t == QLatin1String(",") && nivel == 0) {
            r.append({desde, i - 1});
            desde = i + 1;
        }
    }
    r.append({desde, i - 1});
    *cierra = i;
    return r;
}

// INSERT ... (cols) VALUES (vals)[, (vals)...]: the values in a secret
// column's place.
void OcultaValoresInsert(QVector<Pieza>& p) {
    for (int v = 0; v < p.size(); ++v) {
        if (p[v].clase != Pieza::Nombre ||
            p[v].texto.compare(QLatin1String("VALUES"), Qt::CaseInsensitive) != 0)
            continue;
        // The column list: the bracket that closes last before VALUES.
        int c = v - 1;
        while (c >= 0 && p[c].clase == Pieza::Blanco) --c;
        if (c < 0 || p[c].texto != QLatin1String(")")) continue;
        int nivel = 0, abre = c;
        for (; abre >= 0; --abre) {
            if (p[abre].texto == QLatin1String(")")) ++nivel;
            if (p[abre].texto == QLatin1String("(") && --nivel == 0) break;
        }
        if (abre < 0) continue;
        int fin = 0;
        QVector<int> secretas;
        const auto columnas = Elementos(p, abre, &fin);
        for (int k = 0; k < columnas.size(); ++k)
            for (int m = columnas[k].first; m <= columnas[k].second; ++m)
                if (p[m].clase == Pieza::Nombre && EsColumnaSecreta(p[m].texto)) secretas << k;
        if (secretas.isEmpty()) continue;
        for (int i = SiguienteNoBlanco(p, v + 1);
             i < p.size() && p[i].texto == QLatin1String("(");) {
            int cierra = 0;
            const auto valores = Elementos(p, i, &cierra);
            for (int k : secretas) {
                if (k >= valores.size()) continue;
                bool primero = true;
                for (int m = valores[k].first; m <= valores[k].second; ++m) {
                    if (p[m].clase == Pieza::Blanco) continue;
                    p[m].texto = primero ? kOculto : QString();
                    primero = false;
                }
            }
            i = SiguienteNoBlanco(p, cierra + 1);
            if (i < p.size() && p[i].texto == QLatin1String(",")) i = SiguienteNoBlanco(p, i + 1);
        }
    }
}

}  // namespace

// A failed statement may be of either dialect, and a text ending in a
// backslash ends there for the ERP but runs on for MySQL: the values are
// hidden as MySQL reads them, then what is left as the ERP reads it, so a
// secret is hidden under both readings.
QString OcultaSecretos(const QString& sentencia) {
    QString r = sentencia;
    for (DialectoSQL d : {DialectoSQL::MySQL, DialectoSQL::Access}) {
        QVector<Pieza> p = Piezas(r, d);
        OcultaValoresInsert(p);
        OcultaComparaciones(p);
        r.clear();
        for (const Pieza& x : p) r += x.texto;
    }
    return r;
}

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

QString SustituyePrefijo(const QString& sql, const QString& prefijo, DialectoSQL dialecto) {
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
        dialecto);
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
