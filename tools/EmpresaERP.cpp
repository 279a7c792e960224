/*
 * Builds and fills ERP Access databases from outside the program: it splits SQL scripts into
 * statements, pulls one section out of a schema file, creates the company list and company files,
 * writes a company's parameter row and runs scripts inside one transaction. CreaEmpresa and
 * AnadeParametros both vet the code with MotivoCodigoIncorrecto and find files through RutaLista
 * and RutaEmpresa; AnadeParametros needs the BD<code>.mdb that CreaEmpresa makes, and hands its
 * INSERTs to EjecutaGuion, which splits them again with SentenciasGuion. Failures are thrown as
 * std::runtime_error built by Falla, and a creation step that throws removes the files it had just
 * made.
 */
#include "tools/EmpresaERP.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "platform/access/Access.h"
#include "platform/db/Database.h"

namespace erp {

namespace {

// The message reads "que: detalle", so callers pass the action first and the cause second.
[[noreturn]] void Falla(const QString& que, const QString& detalle) {
    throw std::runtime_error((que + QStringLiteral(": ") + detalle).toStdString());
}

// The whole file is read at once and decoded as UTF-8; a file that cannot be opened throws with
// Qt's own error text.
QString LeeTexto(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        Falla(QStringLiteral("no se puede leer %1").arg(ruta), f.errorString());
    return QString::fromUtf8(f.readAll());
}

// The program's defaults for a new parameter row, in the table's order; the
// blanks are for the user to fill (shop database, FTP, folder, address).
const QList<QPair<QString, QString>>& ParametrosPorDefecto() {
    // A function-local static, built once on the first call and shared by every later call.
    static const QList<QPair<QString, QString>> defecto = {
        {QStringLiteral("PS_MODOCONFIGURADOR"), QStringLiteral("False")},
        {QStringLiteral("Puerto_Bd"), QStringLiteral("3306")},
        {QStringLiteral("Puerto_Ftp"), QStringLiteral("21")},
        {QStringLiteral("PS_PREFIJO"), QStringLiteral("ps_")},
        {QStringLiteral("Carpeta_tienda"), QStringLiteral("/")},
        {QStringLiteral("Ps_SufijoFoto"), QStringLiteral("_default")},
        {QStringLiteral("Ps_pvpdef"), QStringLiteral("1")},
        {QStringLiteral("PS_TABLAARTIC"), QStringLiteral("M_ARTIC")},
        {QStringLiteral("PS_TABLAFAM"), QStringLiteral("M_FAMILIA")},
        {QStringLiteral("CADACTIVOWEB"), QStringLiteral("S")},
        {QStringLiteral("PS_PESO"), QStringLiteral("KILOS")},
        {QStringLiteral("PS_CANTMINIMA"), QStringLiteral("1")},
        {QStringLiteral("PSAlmacenes"), QStringLiteral("01")},
        {QStringLiteral("PS_VERSION"), QStringLiteral("1")},
        {QStringLiteral("PS_IDIOMA"), QStringLiteral("1")},
    };
    return defecto;
}

// Any casing of true or false becomes the bare keyword True or False, written without quotes;
// every other value is quoted, so "TRUE" gives True while "3306" gives '3306'.
QString ValorSql(const QString& valor) {
    if (valor.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("True");
    if (valor.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("False");
    return Literal(valor);
}

// True only when the query gives at least one row; a null recordset counts as no row.
bool TieneFila(db::Connection& c, const QString& sql) {
    const db::RecordsetPtr rs = c.OpenRecordset(sql);
    return rs && !rs->Eof();
}

}  // namespace

// The copy is needed because replace works in place and the argument is const.
QString Literal(const QString& texto) {
    return QLatin1Char('\'') + QString(texto).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

// Works line by line, tracking whether an open quote is pending. A statement ends only when a
// line, trimmed, ends with ";" outside any literal, so "A; B;" on one line stays one statement "A;
// B". An unclosed literal throws, and text after the last ";" still counts as a statement.
QStringList SentenciasGuion(const QString& guion) {
    QStringList sentencias;
    QString actual;
    QChar comilla;  // the quote that opened the literal we are inside, or null
    for (const QString& linea : guion.split(QLatin1Char('\n'))) {
        const QString l = linea.endsWith(QLatin1Char('\r')) ? linea.chopped(1) : linea;
        // A "--" line is skipped only outside a literal, so such a line inside a multi-line string
        // stays part of it; a "--" later in a line is not treated as a comment.
        if (comilla.isNull() && l.trimmed().startsWith(QStringLiteral("--"))) continue;
        for (const QChar ch : l) {
            // Either quote kind opens a literal, but only the same kind closes it, so a " inside
            // '...' is plain text.
            if (comilla.isNull() && (ch == QLatin1Char('\'') || ch == QLatin1Char('"')))
                comilla = ch;
            else if (ch == comilla)
                comilla = QChar();  // a doubled quote closes and reopens: same state after both
        }
        actual += l + QLatin1Char('\n');
        // The ";" is tested on the trimmed line, so trailing blanks after it do not stop the
        // split.
        if (comilla.isNull() && l.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = actual.trimmed();
            // After trimming, the ";" is the last character, so chop removes exactly it; a line
            // holding only ";" leaves an empty statement, which is dropped.
            s.chop(1);
            s = s.trimmed();
            if (!s.isEmpty()) sentencias << s;
            actual.clear();
        }
    }
    if (!comilla.isNull())
        Falla(QStringLiteral("leyendo un guion SQL"),
              QStringLiteral("un literal entre comillas no se cierra"));
    // Leftover text with no closing ";" becomes the last statement instead of being lost.
    if (!actual.trimmed().isEmpty()) sentencias << actual.trimmed();
    return sentencias;
}

// Marker lines are dropped and names are compared without regard to case; every block with the
// wanted name is kept, in file order, so a section split over several blocks is joined. mid(9)
// skips the nine characters of "-- @base ".
QStringList SentenciasEsquema(const QString& seccion, const QString& fichero) {
    const QString texto = LeeTexto(fichero);
    // Keep only the lines of the wanted section: "-- @base NAME" opens one.
    QStringList lineas;
    QString actual;
    bool hallada = false;
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QString t = linea.trimmed();
        if (t.startsWith(QStringLiteral("-- @base "))) {
            actual = t.mid(9).trimmed();
            // Found once any marker names the section, even a marker followed by no lines; the
            // result can then be an empty list.
            hallada = hallada || actual.compare(seccion, Qt::CaseInsensitive) == 0;
            continue;
        }
        // The untrimmed line is kept so literals spanning lines keep their spacing.
        if (actual.compare(seccion, Qt::CaseInsensitive) == 0) lineas << linea;
    }
    if (!hallada)
        Falla(QStringLiteral("leyendo %1").arg(fichero),
              QStringLiteral("no tiene la sección «%1»").arg(seccion));
    return SentenciasGuion(lineas.join(QLatin1Char('\n')));
}

// size() counts UTF-16 units: "00001" (five) is refused, and so are "0001/2" and "00 001"; an
// empty result means the code is usable.
QString MotivoCodigoIncorrecto(const QString& codigo) {
    if (codigo.size() != 6)
        return QStringLiteral("el código de empresa «%1» no tiene seis caracteres").arg(codigo);
    for (const QChar c : codigo)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\' ||
            c == u':' || c == u'\'' || c == u'"')
            return QStringLiteral(
                       "el código de empresa «%1» lleva un carácter que no puede "
                       "nombrar un fichero")
                .arg(codigo);
    return QString();
}

// Checks run before anything is written: an existing file refuses and its folder is made if
// needed. The connection lives inside the try block, so it is destroyed before the half-built file
// is removed, and the original exception is rethrown.
void CreaConSentencias(const QString& fichero, const QStringList& sentencias) {
    if (QFileInfo::exists(fichero))
        Falla(QStringLiteral("no se crea %1").arg(fichero), QStringLiteral("el fichero ya existe"));
    if (!QDir().mkpath(QFileInfo(fichero).absolutePath()))
        Falla(QStringLiteral("no se crea %1").arg(fichero),
              QStringLiteral("no se puede crear su carpeta"));
    jet::CreaBaseDatos(fichero);
    try {
        db::Connection c;
        c.Open(db::JetConnectionString(fichero));
        for (const QString& s : sentencias) c.Execute(s);
        c.Close();
    } catch (...) {
        QFile::remove(fichero);
        throw;
    }
}

QString RutaLista(const QString& carpeta) {
    return QDir(carpeta).filePath(QStringLiteral("BDLOCAL.mdb"));
}

// For example, folder "datos" and code "000001" give datos/BD000001.mdb.
QString RutaEmpresa(const QString& carpeta, const QString& codigo) {
    return QDir(carpeta).filePath(QStringLiteral("BD%1.mdb").arg(codigo));
}

void CreaEmpresa(const QString& carpeta, const QString& codigo, const QString& descripcion,
                 const QString& esquema) {
    const QString motivo = MotivoCodigoIncorrecto(codigo);
    if (!motivo.isEmpty()) Falla(QStringLiteral("no se crea la empresa"), motivo);
    const QString empresa = RutaEmpresa(carpeta, codigo);
    if (QFileInfo::exists(empresa))
        Falla(QStringLiteral("no se crea la empresa %1").arg(codigo),
              QStringLiteral("%1 ya existe").arg(empresa));
    // Both sections are read before anything is written: a bad schema file
    // changes nothing.
    const QStringList lista = SentenciasEsquema(QStringLiteral("LISTA"), esquema);
    const QStringList tablas = SentenciasEsquema(QStringLiteral("EMPRESA"), esquema);
    // The list row is built before any file is touched, so a bad code or description never leaves
    // half a company.
    const QString fila =
        QStringLiteral("INSERT INTO m_empresa (CODEMPRESA, Descripcion) VALUES (%1, %2)")
            .arg(Literal(codigo), Literal(descripcion));
    const QString rutaLista = RutaLista(carpeta);
    // With no list yet, the company file is made first; if the list then fails, the company file
    // is removed again, so either both exist or neither does.
    if (!QFileInfo::exists(rutaLista)) {
        CreaConSentencias(empresa, tablas);
        try {
            CreaConSentencias(rutaLista, QStringList(lista) << fila);
        } catch (...) {
            QFile::remove(empresa);
            throw;
        }
        return;
    }
    // With an existing list, the duplicate check runs before the company file is made, and a
    // failed insert removes that file again.
    db::Connection c;
    c.Open(db::JetConnectionString(rutaLista));
    if (TieneFila(c, QStringLiteral("SELECT CODEMPRESA FROM m_empresa WHERE CODEMPRESA=%1")
                         .arg(Literal(codigo))))
        Falla(QStringLiteral("no se crea la empresa %1").arg(codigo),
              QStringLiteral("%1 ya la tiene").arg(rutaLista));
    CreaConSentencias(empresa, tablas);
    try {
        c.Execute(fila);
    } catch (...) {
        QFile::remove(empresa);
        throw;
    }
}

void AnadeParametros(const QString& carpeta, const QString& codigo,
                     const QList<QPair<QString, QString>>& valores) {
    const QString motivo = MotivoCodigoIncorrecto(codigo);
    if (!motivo.isEmpty()) Falla(QStringLiteral("no se añaden los parámetros"), motivo);
    const QString empresa = RutaEmpresa(carpeta, codigo);
    if (!QFileInfo::exists(empresa))
        Falla(QStringLiteral("no se añaden los parámetros de la empresa %1").arg(codigo),
              QStringLiteral("no existe %1").arg(empresa));
    QString descripcion;
    // The description comes from the list when it has a non-null one; otherwise the row gets an
    // empty description.
    if (QFileInfo::exists(RutaLista(carpeta))) {
        db::Connection lista;
        lista.Open(db::JetConnectionString(RutaLista(carpeta)));
        const db::RecordsetPtr rs = lista.OpenRecordset(
            QStringLiteral("SELECT Descripcion FROM m_empresa WHERE CODEMPRESA=%1")
                .arg(Literal(codigo)));
        if (rs && !rs->Eof() && !rs->Value(QStringLiteral("Descripcion")).isNull())
            descripcion = rs->Value(QStringLiteral("Descripcion")).toString();
    }
    QList<QPair<QString, QString>> columnas = {{QStringLiteral("CODEMPRESA"), codigo},
                                               {QStringLiteral("Descripcion"), descripcion}};
    columnas += ParametrosPorDefecto();
    // Only the columns the company's M_EMPRESA has: a name of no column (a
    // typing error, a name that is not a name) is refused before anything is
    // written.
    db::Connection c;
    c.Open(db::JetConnectionString(empresa));
    // WHERE 1=0 returns no rows but does return the column definitions, which are only used to
    // check the given names.
    const db::RecordsetPtr definicion =
        c.OpenRecordset(QStringLiteral("SELECT * FROM M_EMPRESA WHERE 1=0"));
    for (const auto& [nombre, valor] : valores) {
        // CODEMPRESA is refused as a pair because the code always comes from the argument.
        if (nombre.compare(QLatin1String("CODEMPRESA"), Qt::CaseInsensitive) == 0)
            Falla(QStringLiteral("no se añaden los parámetros de la empresa %1").arg(codigo),
                  QStringLiteral("CODEMPRESA es el código de la línea de órdenes"));
        if (!definicion->HasField(nombre))
            Falla(QStringLiteral("no se añaden los parámetros de la empresa %1").arg(codigo),
                  QStringLiteral("«%1» no es una columna de M_EMPRESA").arg(nombre));
        // A given name replaces a default of the same name without regard to case; a real column
        // with no default is appended at the end.
        bool puesto = false;
        for (auto& c : columnas)
            if (c.first.compare(nombre, Qt::CaseInsensitive) == 0) c.second = valor, puesto = true;
        if (!puesto) columnas.append({nombre, valor});
    }
    QStringList nombres, literales;
    // The language starts at "1" and takes the final PS_IDIOMA value after the overrides, so
    // "PS_IDIOMA=3" gives language 3.
    QString idioma = QStringLiteral("1");
    for (const auto& [nombre, valor] : columnas) {
        nombres << nombre;
        literales << ValorSql(valor);
        if (nombre.compare(QLatin1String("PS_IDIOMA"), Qt::CaseInsensitive) == 0) idioma = valor;
    }
    bool esNumero = false;
    const int numeroIdioma = idioma.trimmed().toInt(&esNumero);
    // The value is trimmed before parsing, so " 2 " gives 2, while "0", "abc" or "40000" are
    // refused before anything is written.
    if (!esNumero || numeroIdioma < 1 || numeroIdioma > 32767)
        Falla(QStringLiteral("no se añaden los parámetros de la empresa %1").arg(codigo),
              QStringLiteral("PS_IDIOMA no es un número de idioma de la tienda: «%1»").arg(idioma));

    // The existing-row check comes after every value is checked, so a refused run writes nothing
    // at all.
    if (TieneFila(c, QStringLiteral("SELECT CODEMPRESA FROM M_EMPRESA WHERE CODEMPRESA=%1")
                         .arg(Literal(codigo))))
        Falla(QStringLiteral("no se añaden los parámetros de la empresa %1").arg(codigo),
              QStringLiteral("ya tiene su fila en M_EMPRESA; cámbiela en la pantalla de "
                             "parámetros o con una sentencia UPDATE"));
    QStringList sentencias;
    sentencias << QStringLiteral("INSERT INTO M_EMPRESA (%1) VALUES (%2)")
                      .arg(nombres.join(QStringLiteral(", ")),
                           literales.join(QStringLiteral(", ")));
    // The PS_IDIOMAS row is added only when that company and language pair is missing, so a
    // language row already there is kept.
    if (!TieneFila(c,
                   QStringLiteral("SELECT IDIOMA FROM PS_IDIOMAS WHERE CODEMPRESA=%1 AND IDIOMA=%2")
                       .arg(Literal(codigo))
                       .arg(numeroIdioma)))
        sentencias << QStringLiteral(
                          "INSERT INTO PS_IDIOMAS (CODEMPRESA, IDIOMA, CampoDescripcion, "
                          "campodescorta, CampoNotas) VALUES (%1, %2, 'DESCRIPCION', "
                          "'DESCRIPCIO2', 'NOTAS')")
                          .arg(Literal(codigo))
                          .arg(numeroIdioma);
    // This connection is closed before EjecutaGuion opens its own; joining with ";\n" lets
    // SentenciasGuion split the text back into these statements, which then run in one
    // transaction.
    c.Close();
    EjecutaGuion(empresa, sentencias.join(QStringLiteral(";\n")) + QStringLiteral(";\n"));
}

namespace {

// Leading blanks and parentheses are skipped and the word is upper-cased, so "(select ..." gives
// SELECT; text starting with anything else gives an empty word.
QString PrimeraPalabra(const QString& sentencia) {
    static const QRegularExpression palabra(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    return palabra.match(sentencia).captured(1).toUpper();
}

// One value as a line of tab-separated text shows it.
QString TextoCelda(const QVariant& v) {
    // Backslashes are escaped first so the escapes added later are not doubled: a real tab becomes
    // \t, while a literal backslash-t becomes \\t, and the two stay distinct.
    if (v.isNull()) return QString();
    QString t;
    switch (v.typeId()) {
        case QMetaType::Bool:
            t = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case QMetaType::QDateTime:
            t = jet::TextoFecha(v.toDateTime());
            break;
        case QMetaType::QDate:
            t = v.toDate().toString(Qt::ISODate);
            break;
        default:
            t = v.toString();
    }
    return t.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\t'), QLatin1String("\\t"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

// The header line and the rows of a query, tab-separated.
void FilasDe(db::Recordset& rs, QStringList& salida) {
    // Column names pass through the same escaping as values; then each row adds one line.
    QStringList fila;
    for (int i = 0; i < rs.FieldCount(); ++i) fila << TextoCelda(rs.Fields(i).Name());
    salida << fila.join(QLatin1Char('\t'));
    for (; !rs.Eof(); rs.MoveNext()) {
        fila.clear();
        for (int i = 0; i < rs.FieldCount(); ++i) fila << TextoCelda(rs.Value(i));
        salida << fila.join(QLatin1Char('\t'));
    }
}

}  // namespace

// The file must exist, and the script is split before connecting, so an unclosed literal throws
// before any work starts. SELECT and TRANSFORM are read as rows only when output is wanted;
// otherwise they are executed. On any exception a ROLLBACK is tried, its own failure ignored, and
// the first exception rethrown. An empty script returns 0 after an empty transaction.
int EjecutaGuion(const QString& fichero, const QString& guion, QStringList* salida) {
    if (!QFileInfo::exists(fichero))
        Falla(QStringLiteral("no se ejecuta nada en %1").arg(fichero), QStringLiteral("no existe"));
    const QStringList sentencias = SentenciasGuion(guion);
    db::Connection c;
    c.Open(db::JetConnectionString(fichero));
    c.Execute(QStringLiteral("BEGIN"));
    QStringList lineas;
    try {
        for (const QString& s : sentencias) {
            const QString orden = PrimeraPalabra(s);
            if (salida &&
                (orden == QLatin1String("SELECT") || orden == QLatin1String("TRANSFORM"))) {
                const db::RecordsetPtr rs = c.OpenRecordset(s);
                FilasDe(*rs, lineas);
                continue;
            }
            const long filas = c.Execute(s);
            if (orden == QLatin1String("INSERT") || orden == QLatin1String("UPDATE") ||
                orden == QLatin1String("DELETE"))
                lineas << (filas == 1 ? QStringLiteral("1 fila cambiada")
                                      : QStringLiteral("%1 filas cambiadas").arg(filas));
        }
        c.Execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            c.Execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    // The output is assigned only after COMMIT, so a failed run leaves the caller's list
    // untouched.
    if (salida) *salida = lineas;
    return sentencias.size();
}

}  // namespace erp
