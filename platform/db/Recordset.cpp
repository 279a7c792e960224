// The client-cursor recordset: rows in memory (shared with clones), a view of
// them (filter and sort), the current position, and an edit buffer written
// back through generated statements with bound values.

#include <QDateTime>
#include <algorithm>
#include <functional>

#include "platform/db/Database.h"
#include "platform/db/Interno.h"

namespace db {

namespace {

// --- criteria of Find and Filter: "field op value" joined by AND / OR ---

struct Pieza {
    // Every piece list that Trocea returns ends with exactly one Fin piece. The parser can
    // therefore read the current piece without checking the index first; a criterion cut short
    // meets Fin and fails the test for the piece it expected.
    enum Clase { Nombre, Texto, Fecha, Numero, Operador, Abre, Cierra, Fin } clase = Fin;
    QString texto;
};

// Splits a criterion into pieces. Either quote opens text, and a doubled quote stands for one, so
// 'O''Brien' gives O'Brien. #...# is a date kept raw for jet::LeeFechaLiteral. [...] is a field
// name, ended by the first ']'. Words that are not keywords are also field names. Any other
// character throws.
QVector<Pieza> Trocea(const QString& s) {
    QVector<Pieza> piezas;
    int i = 0;
    const int n = s.size();
    // Lanza never returns, so an unclosed quote, '#' or '[' ends the whole call; the message
    // quotes the full criterion, not just the bad piece.
    auto error = [&] {
        Lanza(kErrorSentencia, QStringLiteral("El criterio \"%1\" no es válido.").arg(s),
              QStringLiteral("Recordset"));
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString t;
            ++i;
            for (;;) {
                if (i >= n) error();
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        t += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t += s[i++];
            }
            piezas.append({Pieza::Texto, t});
        } else if (c == QLatin1Char('#')) {
            const int fin = s.indexOf(QLatin1Char('#'), i + 1);
            if (fin < 0) error();
            piezas.append({Pieza::Fecha, s.mid(i + 1, fin - i - 1)});
            i = fin + 1;
        } else if (c == QLatin1Char('[')) {
            const int fin = s.indexOf(QLatin1Char(']'), i + 1);
            if (fin < 0) error();
            piezas.append({Pieza::Nombre, s.mid(i + 1, fin - i - 1)});
            i = fin + 1;
        } else if (c == QLatin1Char('(')) {
            piezas.append({Pieza::Abre, QStringLiteral("(")});
            ++i;
        } else if (c == QLatin1Char(')')) {
            piezas.append({Pieza::Cierra, QStringLiteral(")")});
            ++i;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            QString op(c);
            if (i + 1 < n && (s[i + 1] == QLatin1Char('=') ||
                              (c == QLatin1Char('<') && s[i + 1] == QLatin1Char('>'))))
                op += s[++i];
            ++i;
            piezas.append({Pieza::Operador, op});
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n &&
                                   s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.') ||
                             s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E')))
                ++j;
            piezas.append({Pieza::Numero, s.mid(i, j - i)});
            i = j;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == QLatin1Char('_') ||
                             s[j] == QLatin1Char('.')))
                ++j;
            const QString palabra = s.mid(i, j - i);
            const QString mayus = palabra.toUpper();
            // TRUE and FALSE become the numbers -1 and 0, the values ComoNumero gives a boolean.
            // "Activo = TRUE" therefore matches rows whose boolean is true.
            if (mayus == QLatin1String("TRUE") || mayus == QLatin1String("FALSE"))
                piezas.append({Pieza::Numero, mayus == QLatin1String("TRUE")
                                                  ? QStringLiteral("-1")
                                                  : QStringLiteral("0")});
            else if (mayus == QLatin1String("LIKE") || mayus == QLatin1String("AND") ||
                     mayus == QLatin1String("OR") || mayus == QLatin1String("IS") ||
                     mayus == QLatin1String("NOT") || mayus == QLatin1String("NULL"))
                piezas.append({Pieza::Operador, mayus});
            else
                piezas.append({Pieza::Nombre, palabra});
            i = j;
        } else {
            error();
        }
    }
    piezas.append({Pieza::Fin, QString()});
    return piezas;
}

// adBoolean counts as numeric, so booleans compare as -1 and 0 both in criteria and in Sort.
bool EsNumerico(int tipo) {
    switch (tipo) {
        case adSmallInt:
        case adInteger:
        case adSingle:
        case adDouble:
        case adCurrency:
        case adDecimal:
        case adTinyInt:
        case adUnsignedTinyInt:
        case adUnsignedSmallInt:
        case adUnsignedInt:
        case adBigInt:
        case adUnsignedBigInt:
        case adNumeric:
        case adBoolean:
            return true;
        default:
            return false;
    }
}

bool EsFecha(int tipo) { return tipo == adDate || tipo == adDBDate || tipo == adDBTimeStamp; }

// A QDate counts as midnight of that day. Any other value is parsed from its text, and an invalid
// result makes Compara compare the two as text instead.
QDateTime ComoFecha(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().startOfDay();
    return jet::LeeFecha(v.toString());
}

double ComoNumero(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Double:
            return *static_cast<const double*>(v.constData());
        case QMetaType::Int:
            return *static_cast<const int*>(v.constData());
        case QMetaType::LongLong:
            return double(*static_cast<const qlonglong*>(v.constData()));
        case QMetaType::Bool:
            return v.toBool() ? -1 : 0;
        default:
            break;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// A text value in place (no copy), or its text form.
int ComparaTexto(const QVariant& a, const QVariant& b) {
    const bool ta = a.metaType().id() == QMetaType::QString,
               tb = b.metaType().id() == QMetaType::QString;
    if (ta && tb)
        return jet::ComparaJet(QStringView(*static_cast<const QString*>(a.constData())),
                               QStringView(*static_cast<const QString*>(b.constData())));
    return jet::ComparaJet(a.toString(), b.toString());
}

// Orders two values of a column of type `tipo` by ADO's rules; nulls first.
int Compara(const QVariant& a, const QVariant& b, int tipo) {
    // A null or invalid value counts as null. Two nulls are equal, and a null comes before any
    // value: Compara(null, 5) gives -1 and Compara(5, null) gives 1.
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    if (EsNumerico(tipo)) {
        const double x = ComoNumero(a), y = ComoNumero(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (EsFecha(tipo)) {
        const QDateTime x = ComoFecha(a), y = ComoFecha(b);
        // When either side is not a readable date, the two values drop through to text comparison.
        if (x.isValid() && y.isValid()) return x < y ? -1 : (x > y ? 1 : 0);
    }
    return ComparaTexto(a, b);
}

using Predicado = std::function<bool(const Datos&, int fila)>;

// Parses by recursive descent. O handles OR, which binds loosest; Y handles AND; Termino handles a
// bracketed group or one comparison. The result is a tree of closures built once and then run for
// each row. d_ is a reference, so a Criterio lives only as a temporary while the recordset's Datos
// exists. The closures capture column numbers, not the Datos.
class Criterio {
  public:
    Criterio(const QString& texto, const Datos& d) : texto_(texto), d_(d), p_(Trocea(texto)) {}

    // The whole text must be used up: in "A = 1 B" the B is left over and throws.
    Predicado Lee() {
        Predicado r = O();
        if (p_[i_].clase != Pieza::Fin) Error();
        return r;
    }

  private:
    [[noreturn]] void Error() {
        Lanza(kErrorSentencia, QStringLiteral("El criterio \"%1\" no es válido.").arg(texto_),
              QStringLiteral("Recordset"));
    }
    bool Es(const char* op) const {
        return p_[i_].clase == Pieza::Operador && p_[i_].texto == QLatin1String(op);
    }

    // "A = 1 OR B = 2 AND C = 3" groups as A = 1 OR (B = 2 AND C = 3). Each step wraps the
    // predicate built so far, so evaluation goes left to right and stops at the first true branch.
    Predicado O() {
        Predicado r = Y();
        while (Es("OR")) {
            ++i_;
            Predicado b = Y();
            r = [r, b](const Datos& d, int f) { return r(d, f) || b(d, f); };
        }
        return r;
    }
    Predicado Y() {
        Predicado r = Termino();
        while (Es("AND")) {
            ++i_;
            Predicado b = Termino();
            r = [r, b](const Datos& d, int f) { return r(d, f) && b(d, f); };
        }
        return r;
    }
    Predicado Termino() {
        if (p_[i_].clase == Pieza::Abre) {
            ++i_;
            Predicado r = O();
            if (p_[i_].clase != Pieza::Cierra) Error();
            ++i_;
            return r;
        }
        if (p_[i_].clase != Pieza::Nombre) Error();
        // A field name is matched ignoring case; an unknown name throws 3265 while the criterion
        // is read, before any row is tried.
        const int col = Columna(p_[i_++].texto);
        const int tipo = d_.cols[col].tipo;
        if (Es("IS")) {
            ++i_;
            bool no = false;
            if (Es("NOT")) no = true, ++i_;
            if (!Es("NULL")) Error();
            ++i_;
            // With IS NOT, `no` flips the test, so the predicate keeps exactly the rows whose
            // value is not null.
            return [col, no](const Datos& d, int f) { return d.valor(f, col).isNull() != no; };
        }
        if (p_[i_].clase != Pieza::Operador) Error();
        const QString op = p_[i_++].texto;
        const Pieza valor = p_[i_++];
        // "= NULL" matches null rows. Any other operator before NULL, "<> NULL" among them,
        // matches the non-null rows.
        if (valor.clase == Pieza::Operador && valor.texto == QLatin1String("NULL")) {
            const bool igual = op == QLatin1String("=");
            return
                [col, igual](const Datos& d, int f) { return d.valor(f, col).isNull() == igual; };
        }
        // The right side must be a literal. Comparing one field with another field name throws.
        if (valor.clase != Pieza::Texto && valor.clase != Pieza::Numero &&
            valor.clase != Pieza::Fecha)
            Error();
        // LIKE works on any column through the value's text form, and a null never matches. The
        // pattern keeps the text exactly as the literal gave it.
        if (op == QLatin1String("LIKE")) {
            // The pattern is read once for every row the search or filter tries.
            const jet::PatronJet patron(valor.texto);
            return [col, patron](const Datos& d, int f) {
                const QVariant& v = d.valor(f, col);
                if (v.isNull()) return false;
                if (v.metaType().id() == QMetaType::QString)
                    return patron.Casa(*static_cast<const QString*>(v.constData()));
                return patron.Casa(v.toString());
            };
        }
        // The literal stays text unless it was #...#, in which case it becomes a date once, not
        // once per row.
        QVariant literal(valor.texto);
        if (valor.clase == Pieza::Fecha) literal = QVariant(jet::LeeFechaLiteral(valor.texto));
        // signo turns the sign from Compara into 0 or 1 for the operator. For "<=", a row below
        // the literal gives c = -1, which yields 1, and the row matches.
        int (*signo)(int) = nullptr;
        if (op == QLatin1String("="))
            signo = [](int c) { return int(c == 0); };
        else if (op == QLatin1String("<>"))
            signo = [](int c) { return int(c != 0); };
        else if (op == QLatin1String("<"))
            signo = [](int c) { return int(c < 0); };
        else if (op == QLatin1String(">"))
            signo = [](int c) { return int(c > 0); };
        else if (op == QLatin1String("<="))
            signo = [](int c) { return int(c <= 0); };
        else if (op == QLatin1String(">="))
            signo = [](int c) { return int(c >= 0); };
        else
            Error();
        if (EsNumerico(tipo) && valor.clase != Pieza::Fecha) {
            bool ok = false;
            const double numero = valor.texto.trimmed().toDouble(&ok);
            if (!ok)
                Lanza(kErrorTipo,
                      QStringLiteral("El valor \"%1\" no es un número para el campo %2.")
                          .arg(valor.texto, d_.cols[col].nombre),
                      QStringLiteral("Recordset"));
            // The typed number is read here once, not again for every row.
            return [col, numero, signo](const Datos& d, int f) {
                const QVariant& v = d.valor(f, col);
                // A null row never matches any comparison, "<>" included, so "Precio <> 3" skips
                // rows with no price.
                if (v.isNull() || !v.isValid()) return false;
                const double x = ComoNumero(v);
                return signo(x < numero ? -1 : (x > numero ? 1 : 0)) != 0;
            };
        }
        // Other columns go through Compara with the column's type. Date columns compare as dates
        // when both sides parse; the rest compare as Jet text.
        return [col, tipo, literal, signo](const Datos& d, int f) {
            const QVariant& v = d.valor(f, col);
            if (v.isNull()) return false;
            return signo(Compara(v, literal, tipo)) != 0;
        };
    }
    int Columna(const QString& nombre) {
        for (int i = 0; i < d_.ncols; ++i)
            if (d_.cols[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
        Lanza(kErrorCampo,
              QStringLiteral("No se encontró el campo \"%1\" en el recordset.").arg(nombre),
              QStringLiteral("Recordset"));
    }

    QString texto_;
    const Datos& d_;
    QVector<Pieza> p_;
    int i_ = 0;
};

// Quotes an identifier for the back end: double quotes for the ERP (SQLite) and backticks for
// MySQL, doubling any quote inside, so a"b becomes "a""b".
QString Cita(const QString& nombre, bool access) {
    if (access)
        return QLatin1Char('"') + QString(nombre).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    return QLatin1Char('`') + QString(nombre).replace(QLatin1Char('`'), QLatin1String("``")) +
           QLatin1Char('`');
}

}  // namespace

// Clones share `datos` but each has its own Impl, and so its own view, position and edit buffer.
// `orden` holds row numbers of `datos`, and `pos` indexes `orden`; pos stays between -1 and
// orden.size().
struct Recordset::Impl {
    std::shared_ptr<Datos> datos;
    QVector<int> orden;         // rows of the view, in view order
    long pos = 0;               // -1: BOF; orden.size(): EOF
    bool sobreBorrada = false;  // the current row was deleted; pos is the next
    bool cerrado = false;
    QString filtro, criterioOrden;
    int modo = adEditNone;
    // Where the cursor stood when AddNew began; CancelUpdate goes back there.
    long posAntesDeNueva = 0;
    // While an edit is open, these hold one value and one written flag for each column. Update
    // writes only the flagged columns.
    QVector<QVariant> edicion;
    QVector<bool> tocado;

    // Valid only when enFila() holds; callers check that first.
    int filaActual() const { return orden[pos]; }
    bool enFila() const { return !sobreBorrada && pos >= 0 && pos < orden.size(); }
};

Recordset::Recordset() : d(std::make_shared<Impl>()) {}
Recordset::~Recordset() = default;

// Builds one Field per column, each pointing back to this object. It then resets filter, sort,
// edit mode and position, and fills the view with the live rows in load order. Requery and Clone
// therefore always start unfiltered and unsorted, at the first row.
void Recordset::Adopta(std::shared_ptr<Datos> datos) {
    d->datos = std::move(datos);
    fields_.clear();
    fields_.reserve(d->datos->ncols);
    for (int i = 0; i < d->datos->ncols; ++i) {
        Field f;
        f.owner_ = this;
        f.index_ = i;
        f.name_ = d->datos->cols[i].nombre;
        f.type_ = d->datos->cols[i].tipo;
        f.size_ = d->datos->cols[i].tamano;
        fields_.append(f);
    }
    d->filtro.clear();
    d->criterioOrden.clear();
    d->modo = adEditNone;
    d->orden.clear();
    d->orden.reserve(d->datos->filas());
    for (int i = 0; i < d->datos->filas(); ++i)
        if (!d->datos->borrada[i]) d->orden.append(i);
    d->pos = 0;
    d->sobreBorrada = false;
}

// After Close, or before Adopta has given the recordset rows, every call that checks here throws
// 3704.
void Recordset::RevisaAbierto() const {
    if (d->cerrado || !d->datos)
        Lanza(3704, QStringLiteral("El recordset está cerrado."), QStringLiteral("Recordset"));
}

int Recordset::FieldCount() const {
    RevisaAbierto();
    return fields_.size();
}

Field& Recordset::Fields(int index) {
    RevisaAbierto();
    if (index < 0 || index >= fields_.size())
        Lanza(kErrorCampo, QStringLiteral("No hay campo en la posición %1.").arg(index),
              QStringLiteral("Recordset"));
    return fields_[index];
}

// When two columns share a name ignoring case, the first in column order is returned.
Field& Recordset::Fields(const QString& name) {
    RevisaAbierto();
    for (Field& f : fields_)
        if (f.name_.compare(name, Qt::CaseInsensitive) == 0) return f;
    Lanza(kErrorCampo,
          QStringLiteral("No se encontró el elemento \"%1\" en la colección que corresponde al "
                         "nombre o al ordinal "
                         "pedido.")
              .arg(name),
          QStringLiteral("Recordset"));
}

// Unlike Fields, this does not check that the recordset is open, and it still answers after Close.
bool Recordset::HasField(const QString& name) const {
    for (const Field& f : fields_)
        if (f.name_.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QVariant Recordset::Value(const QString& name) const {
    // Fields is not const only because it hands out a mutable Field. Reading through it changes
    // nothing.
    return const_cast<Recordset*>(this)->Fields(name).Value();
}

QVariant Recordset::Value(int index) const {
    RevisaAbierto();
    if (index < 0 || index >= fields_.size())
        Lanza(kErrorCampo, QStringLiteral("No hay campo en la posición %1.").arg(index),
              QStringLiteral("Recordset"));
    // During an edit or an AddNew, values come from the edit buffer, so a new row reads back its
    // assigned values before Update.
    if (d->modo != adEditNone) return d->edicion[index];
    if (!d->enFila())
        Lanza(
            kErrorSinFila,
            d->sobreBorrada
                ? QStringLiteral("La fila actual se ha eliminado.")
                : QStringLiteral("BOF o EOF es True, o el registro actual se eliminó; la operación "
                                 "requiere un registro actual."),
            QStringLiteral("Recordset"));
    return d->datos->valor(d->filaActual(), index);
}

QVariant Field::Value() const { return owner_->Value(index_); }

// The first assignment opens an edit by copying the current row into the buffer. Later ones only
// overwrite the buffer, and the database is untouched until Update. It throws 3251 when the
// recordset or the column cannot be written.
void Field::setValue(const QVariant& v) {
    Recordset& rs = *owner_;
    rs.RevisaAbierto();
    auto& d = *rs.d;
    if (!rs.Updatable())
        Lanza(kErrorNoActualizable,
              QStringLiteral("El recordset no admite actualizaciones (%1).").arg(name_),
              QStringLiteral("Recordset"));
    const Columna& col = d.datos->cols[index_];
    if (col.base.isEmpty())
        Lanza(
            kErrorNoActualizable,
            QStringLiteral("El campo \"%1\" es una expresión y no se puede modificar.").arg(name_),
            QStringLiteral("Recordset"));
    if (d.modo == adEditNone) {
        if (!d.enFila())
            Lanza(kErrorSinFila, QStringLiteral("No hay registro actual que modificar."),
                  QStringLiteral("Recordset"));
        d.modo = adEditInProgress;
        const int fila = d.filaActual();
        d.edicion.resize(d.datos->ncols);
        for (int i = 0; i < d.datos->ncols; ++i) d.edicion[i] = d.datos->valor(fila, i);
        d.tocado = QVector<bool>(d.datos->ncols, false);
    }
    QVariant valor = v;
    // An invalid QVariant becomes a typed null of the column's type, so it reads back with
    // isNull() true.
    if (!valor.isValid()) valor = QVariant(col.meta);
    // Boolean columns store a bool: any nonzero number is true, so -1 and 1 both give true, while
    // "0" gives false.
    if (col.tipo == adBoolean && !valor.isNull()) valor = QVariant(ComoNumero(valor) != 0);
    d.edicion[index_] = valor;
    d.tocado[index_] = true;
}

bool Recordset::Eof() const {
    RevisaAbierto();
    // An empty view is at EOF and at BOF at the same time.
    return d->orden.isEmpty() || d->pos >= d->orden.size();
}

bool Recordset::Bof() const {
    RevisaAbierto();
    return d->orden.isEmpty() || d->pos < 0;
}

long Recordset::RecordCount() const {
    RevisaAbierto();
    return d->orden.size();
}

long Recordset::AbsolutePosition() const {
    // EOF is tested before BOF. After a Delete the position is unknown until the cursor moves.
    if (Eof()) return adPosEOF;
    if (Bof()) return adPosBOF;
    if (d->sobreBorrada) return adPosUnknown;
    return d->pos + 1;
}

void Recordset::setAbsolutePosition(long position) {
    RevisaAbierto();
    if (position < 1 || position > d->orden.size())
        Lanza(kErrorSinFila,
              QStringLiteral("La posición %1 está fuera del recordset.").arg(position),
              QStringLiteral("Recordset"));
    // A pending edit is written before the move. If that write throws, the position stays where it
    // was.
    if (d->modo != adEditNone) Update();
    d->pos = position - 1;
    d->sobreBorrada = false;
}

void Recordset::MoveFirst() {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    d->pos = 0;
    d->sobreBorrada = false;
}

void Recordset::MoveLast() {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    d->pos = d->orden.isEmpty() ? 0 : d->orden.size() - 1;
    d->sobreBorrada = false;
}

void Recordset::MoveNext() {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    // Delete has already removed the row from the view, so `pos` points at the next one and
    // clearing the flag is the whole step.
    if (d->sobreBorrada) {  // the deleted row's place already holds the next one
        d->sobreBorrada = false;
        return;
    }
    if (Eof())
        Lanza(kErrorSinFila, QStringLiteral("Ya se está al final del recordset (EOF)."),
              QStringLiteral("Recordset"));
    ++d->pos;
}

void Recordset::MovePrevious() {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    // Clearing the flag first makes the step land on the row before the deleted one. With a delete
    // at index 3, pos stays 3 and the step goes to 2.
    d->sobreBorrada = false;
    if (Bof())
        Lanza(kErrorSinFila, QStringLiteral("Ya se está al principio del recordset (BOF)."),
              QStringLiteral("Recordset"));
    --d->pos;
}

void Recordset::Move(long rows) {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    if (rows == 0) return;
    // Moves never throw for distance, because the target is clamped to BOF (-1) or EOF (size).
    // After a Delete, a forward move counts the row already in the deleted place: a delete at pos
    // 3 followed by Move(1) lands on 3.
    long destino = d->pos + rows - ((d->sobreBorrada && rows > 0) ? 1 : 0);
    d->sobreBorrada = false;
    if (destino < 0) destino = -1;
    if (destino > d->orden.size()) destino = d->orden.size();
    d->pos = destino;
}

long Recordset::Bookmark() const {
    RevisaAbierto();
    if (!d->enFila())
        Lanza(kErrorSinFila, QStringLiteral("No hay registro actual."),
              QStringLiteral("Recordset"));
    // A bookmark is a row number of the loaded data. It survives Filter and Sort, and clones
    // accept it because they share the rows.
    return d->filaActual();
}

void Recordset::setBookmark(long bookmark) {
    RevisaAbierto();
    // A linear search of the view. A row that the filter hides or that was deleted throws 3021,
    // before any pending edit is written.
    const int i = d->orden.indexOf(int(bookmark));
    if (i < 0)
        Lanza(kErrorSinFila,
              QStringLiteral("El marcador %1 no está en el recordset.").arg(bookmark),
              QStringLiteral("Recordset"));
    if (d->modo != adEditNone) Update();
    d->pos = i;
    d->sobreBorrada = false;
}

bool Recordset::Find(const QString& criteria, long skip, SearchDirection direction) {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    // The criterion is parsed before the cursor moves, so a bad one throws with the position
    // unchanged.
    const Predicado p = Criterio(criteria, *d->datos).Lee();
    const int paso = direction == adSearchBackward ? -1 : 1;
    // The search starts at the current row plus `skip` steps. From pos 2 with skip 1, a forward
    // search tries 3, 4 and so on. After a Delete, a forward search starts at the row that took
    // the deleted place and a backward one at the row before it. Going forward from BOF starts at
    // the first row.
    long i = d->pos;
    if (d->sobreBorrada && paso < 0) --i;
    d->sobreBorrada = false;
    if (i < 0 && paso > 0) i = 0;
    i += skip * paso;
    for (; i >= 0 && i < d->orden.size(); i += paso) {
        if (p(*d->datos, d->orden[i])) {
            d->pos = i;
            return true;
        }
    }
    // With no match the cursor goes to EOF when searching forward and to BOF when searching
    // backward.
    d->pos = paso > 0 ? d->orden.size() : -1;
    return false;
}

QString Recordset::Filter() const { return d->filtro; }

namespace {

// Reads "A ASC, [B C] DESC" into (column, descending) pairs. A name cannot hold a comma, the DESC
// or ASC suffix is case-insensitive, and empty text gives no keys.
QVector<QPair<int, bool>> LeeOrden(const QString& texto, const Datos& d) {
    QVector<QPair<int, bool>> claves;
    for (QString parte : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        parte = parte.trimmed();
        bool desc = false;
        if (parte.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            desc = true;
            parte.chop(5);
        } else if (parte.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            parte.chop(4);
        }
        parte = parte.trimmed();
        if (parte.startsWith(QLatin1Char('[')) && parte.endsWith(QLatin1Char(']')))
            parte = parte.mid(1, parte.size() - 2);
        int col = -1;
        for (int i = 0; i < d.ncols; ++i)
            if (d.cols[i].nombre.compare(parte, Qt::CaseInsensitive) == 0) col = i;
        if (col < 0)
            Lanza(kErrorCampo,
                  QStringLiteral("No se encontró el campo \"%1\" para ordenar.").arg(parte),
                  QStringLiteral("Recordset"));
        claves.append({col, desc});
    }
    return claves;
}

}  // namespace

// Rebuilds the view from every live row: filter first, then a stable sort.
void Recordset::Reconstruye() {
    Impl& r = *d;
    const Datos& datos = *r.datos;
    Predicado p;
    // Both the filter and the sort are parsed before `orden` is cleared. A bad text therefore
    // throws with the old view intact, and the setters can put their previous text back.
    if (!r.filtro.isEmpty()) p = Criterio(r.filtro, datos).Lee();
    const auto claves = LeeOrden(r.criterioOrden, datos);
    r.orden.clear();
    for (int i = 0; i < datos.filas(); ++i)
        if (!datos.borrada[i] && (!p || p(datos, i))) r.orden.append(i);
    // Rows enter in ascending row number, and the sort is stable, so rows equal on every key keep
    // their load order.
    if (!claves.isEmpty())
        std::stable_sort(r.orden.begin(), r.orden.end(), [&](int a, int b) {
            for (const auto& [col, desc] : claves) {
                const int c =
                    Compara(datos.valor(a, col), datos.valor(b, col), datos.cols[col].tipo);
                if (c != 0) return desc ? c > 0 : c < 0;
            }
            return false;
        });
    // The cursor goes to the first row of the new view.
    r.pos = 0;
    r.sobreBorrada = false;
}

void Recordset::setFilter(const QString& criteria) {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    const QString anterior = d->filtro;
    // "0", like an empty text, removes the filter; any other text is kept trimmed.
    d->filtro = criteria.trimmed() == QLatin1String("0") ? QString() : criteria.trimmed();
    try {
        Reconstruye();
    } catch (...) {
        d->filtro = anterior;
        throw;
    }
}

QString Recordset::Sort() const { return d->criterioOrden; }

void Recordset::setSort(const QString& fields) {
    RevisaAbierto();
    if (d->modo != adEditNone) Update();
    const QString anterior = d->criterioOrden;
    d->criterioOrden = fields.trimmed();
    try {
        Reconstruye();
    } catch (...) {
        d->criterioOrden = anterior;
        throw;
    }
}

// The clone shares the loaded rows, so values one writes with Update are read by the other. It
// gets its own view, position and edit buffer, starting unfiltered and unsorted at the first row.
RecordsetPtr Recordset::Clone() {
    RevisaAbierto();
    RecordsetPtr copia(new Recordset());
    copia->Adopta(d->datos);
    return copia;
}

// Runs the stored statement again on the same channel, into fresh rows. Clones keep the old rows.
// Filter, sort and any pending edit are dropped without being written.
void Recordset::Requery() {
    RevisaAbierto();
    auto nuevos = std::make_shared<Datos>();
    nuevos->canal = d->datos->canal;
    nuevos->sql = d->datos->sql;
    nuevos->cursor = d->datos->cursor;
    nuevos->bloqueo = d->datos->bloqueo;
    Carga(*nuevos);
    Adopta(nuevos);
}

bool Recordset::Updatable() const {
    RevisaAbierto();
    // Needs a lock other than read-only and a single base table, which Carga found while loading.
    return d->datos->bloqueo != adLockReadOnly && !d->datos->tabla.isEmpty();
}

int Recordset::EditMode() const { return d->modo; }

void Recordset::AddNew() {
    RevisaAbierto();
    if (!Updatable())
        Lanza(kErrorNoActualizable, QStringLiteral("El recordset no admite añadir registros."),
              QStringLiteral("Recordset"));
    if (d->modo != adEditNone) Update();
    d->posAntesDeNueva = d->pos;
    d->modo = adEditAdd;
    d->edicion.resize(d->datos->ncols);
    // Each column starts as a typed null and unwritten, so Update inserts only the columns that
    // were assigned.
    for (int i = 0; i < d->datos->ncols; ++i) d->edicion[i] = QVariant(d->datos->cols[i].meta);
    d->tocado = QVector<bool>(d->datos->ncols, false);
}

namespace {

// "WHERE" text and values that find the row as it was loaded.
QString CondicionFila(const Datos& d, int fila, QVector<QVariant>& valores) {
    const bool access = d.canal->access;
    QStringList partes;
    for (int col : d.clave) {
        const QVariant& v = d.valor(fila, col);
        const QString nombre = Cita(d.cols[col].base, access);
        if (v.isNull()) {
            partes.append(nombre + QStringLiteral(" IS NULL"));
        } else {
            partes.append(nombre + QStringLiteral(" = ?"));
            valores.append(v);
        }
    }
    return partes.join(QStringLiteral(" AND "));
}

QString TablaDestino(const Datos& d) {
    const bool access = d.canal->access;
    // Only ERP tables carry a schema prefix, such as the schema of a linked table; on MySQL the
    // table name stands alone.
    if (access && !d.esquema.isEmpty())
        return Cita(d.esquema, true) + QLatin1Char('.') + Cita(d.tabla, true);
    return Cita(d.tabla, access);
}

// Runs one generated write that must touch exactly one row; anything else is
// undone, so a recordset without a key never changes two rows at once.
// `cuenta` (with `valoresCuenta`), when given, counts the rows the write
// meant: MySQL reports changed rows only, so an UPDATE that writes the values
// a row already holds touches none, and only the count tells it from a row
// that is gone.
void EscribeUna(Canal& c, const QString& sql, const QVector<QVariant>& valores, qlonglong* id,
                const QString& cuenta = QString(), const QVector<QVariant>& valoresCuenta = {}) {
    // SQLite nests a savepoint in whatever transaction the caller has open;
    // the shop runs in autocommit, where only a transaction can be undone.
    const char* abre = c.access ? "SAVEPOINT vek_fila" : "START TRANSACTION";
    const char* confirma = c.access ? "RELEASE SAVEPOINT vek_fila" : "COMMIT";
    // On SQLite, ROLLBACK TO leaves the savepoint open, so RELEASE must follow to close it inside
    // the caller's transaction.
    const auto deshaz = [&] {
        if (c.access) {
            Transaccion(c, "ROLLBACK TO SAVEPOINT vek_fila");
            Transaccion(c, confirma);
        } else {
            Transaccion(c, "ROLLBACK");
        }
    };
    Transaccion(c, abre);
    long n = 0;
    try {
        n = EscribeFila(c, sql, valores, id);
    } catch (...) {
        deshaz();
        throw;
    }
    // Only MySQL needs the count; SQLite reports the rows the WHERE matched.
    if (n == 0 && !c.access && !cuenta.isEmpty()) {
        try {
            if (CuentaFilas(c, cuenta, valoresCuenta) > 0) n = 1;  // found, and already as asked
        } catch (...) {
            deshaz();
            throw;
        }
    }
    // 0 means the row is gone; more than 1 means identical rows. With n = 3 the message speaks of
    // 2 other rows. Either way the write is undone before the throw.
    if (n != 1) {
        deshaz();
        c.falla(kErrorFilaPerdida,
                n == 0 ? QStringLiteral(
                             "No se encuentra la fila que se quería modificar: otro usuario la ha "
                             "cambiado o eliminado.")
                       : QStringLiteral("La fila que se quería modificar no se distingue de otras "
                                        "%1 filas de la tabla; "
                                        "no se ha modificado nada.")
                             .arg(n - 1));
    }
    Transaccion(c, confirma);
}

}  // namespace

// Builds the statement from the touched columns only, in column order, binding the values in that
// same order. The loaded rows change only after EscribeUna succeeds; if it throws, the edit stays
// open for another Update or a CancelUpdate.
void Recordset::Update() {
    RevisaAbierto();
    if (d->modo == adEditNone) return;
    Datos& datos = *d->datos;
    Canal& c = *datos.canal;
    const bool access = c.access;
    QStringList columnas;
    QVector<QVariant> valores;
    for (int i = 0; i < datos.ncols; ++i) {
        if (!d->tocado[i]) continue;
        columnas.append(Cita(datos.cols[i].base, access));
        valores.append(d->edicion[i]);
    }
    if (d->modo == adEditAdd) {
        QString sql;
        // With nothing assigned, SQLite takes DEFAULT VALUES and MySQL takes "() VALUES ()".
        if (columnas.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(TablaDestino(datos));
            if (!access)
                sql = QStringLiteral("INSERT INTO %1 () VALUES ()").arg(TablaDestino(datos));
        } else {
            QStringList marcas;
            for (int i = 0; i < columnas.size(); ++i) marcas.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(TablaDestino(datos), columnas.join(QStringLiteral(", ")),
                           marcas.join(QStringLiteral(", ")));
        }
        qlonglong id = 0;
        EscribeUna(c, sql, valores, &id);
        // An untouched single integer key was numbered by the database.
        if (datos.clave.size() == 1 && !d->tocado[datos.clave[0]] && id > 0 &&
            EsNumerico(datos.cols[datos.clave[0]].tipo))
            d->edicion[datos.clave[0]] =
                QVariant(id).value<int>() == id ? QVariant(int(id)) : QVariant(id);
        // The new row goes after every loaded row and at the end of the view, whatever the filter
        // or sort. The cursor moves onto it.
        for (int i = 0; i < datos.ncols; ++i) datos.agrega(QVariant(d->edicion[i]));
        datos.borrada.append(0);
        d->orden.append(datos.filas() - 1);
        d->pos = d->orden.size() - 1;
    } else {
        const int fila = d->filaActual();
        // When nothing was touched, no statement runs, but the buffer is still copied back.
        if (!columnas.isEmpty()) {
            QStringList asignaciones;
            for (const QString& col : columnas) asignaciones.append(col + QStringLiteral(" = ?"));
            QVector<QVariant> todos = valores;
            QVector<QVariant> deLaFila;
            const QString donde = CondicionFila(datos, fila, deLaFila);
            todos += deLaFila;
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(TablaDestino(datos), asignaciones.join(QStringLiteral(", ")), donde);
            const QString cuenta =
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(TablaDestino(datos), donde);
            EscribeUna(c, sql, todos, nullptr, cuenta, deLaFila);
        }
        // Copying the written values into the loaded row makes the next CondicionFila look for the
        // row as it now stands.
        for (int i = 0; i < datos.ncols; ++i) datos.celda(fila, i) = d->edicion[i];
    }
    d->modo = adEditNone;
    d->edicion.clear();
    d->tocado.clear();
}

void Recordset::CancelUpdate() {
    RevisaAbierto();
    // Nothing is written. A cancelled AddNew puts the cursor back where it stood before.
    if (d->modo == adEditAdd) d->pos = d->posAntesDeNueva;
    d->modo = adEditNone;
    d->edicion.clear();
    d->tocado.clear();
}

void Recordset::Delete() {
    RevisaAbierto();
    if (!Updatable())
        Lanza(kErrorNoActualizable, QStringLiteral("El recordset no admite eliminar registros."),
              QStringLiteral("Recordset"));
    // During an AddNew, Delete only cancels the new row; no statement runs.
    if (d->modo == adEditAdd) {
        CancelUpdate();
        return;
    }
    // Any open edit is dropped without being written, even when the delete then fails.
    d->modo = adEditNone;
    if (!d->enFila())
        Lanza(kErrorSinFila, QStringLiteral("No hay registro actual que eliminar."),
              QStringLiteral("Recordset"));
    Datos& datos = *d->datos;
    const int fila = d->filaActual();
    QVector<QVariant> valores;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(TablaDestino(datos), CondicionFila(datos, fila, valores));
    EscribeUna(*datos.canal, sql, valores, nullptr);
    // The row is marked deleted in the shared data only after the database delete succeeded. It
    // leaves this view, and `pos` now indexes the next row. The flag makes Value throw and tells
    // MoveNext not to skip that row.
    datos.borrada[fila] = 1;
    d->orden.removeAt(d->pos);
    d->sobreBorrada = true;
}

// Only marks the recordset closed: its rows and channel stay alive until it is destroyed, and
// clones keep working.
void Recordset::Close() { d->cerrado = true; }

}  // namespace db
