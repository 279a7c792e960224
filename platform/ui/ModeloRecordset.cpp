/*
 * Exposes a data control's recordset to a grid as a Qt table model. Reads go through a private
 * clone (lector_) that carries the original's filter and sort, so positioning it for each cell
 * leaves the recordset's own cursor alone. The clone and the column-to-field index cache are
 * dropped whenever cambiado fires. Edits collect in a per-row buffer keyed by column, shown over
 * the stored values until GrabaFila writes them through the control's recordset or DescartaFila
 * drops them. When new rows are allowed, one extra row follows the records.
 */
#include "platform/ui/ModeloRecordset.h"

#include <QColor>
#include <QDate>
#include <QDateTime>

namespace ui {

namespace {

bool EsNumero(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// Inserts a comma before each group of three digits counted from the right and keeps a leading
// minus: "-1234567" gives "-1,234,567".
QString Agrupa(const QString& entero) {
    QString r;
    const bool negativo = entero.startsWith(QLatin1Char('-'));
    const QString cifras = negativo ? entero.mid(1) : entero;
    for (int i = 0; i < cifras.size(); ++i) {
        if (i > 0 && (cifras.size() - i) % 3 == 0) r += QLatin1Char(',');
        r += cifras[i];
    }
    return negativo ? QLatin1Char('-') + r : r;
}

// Plain text for editing and screen readers: dates day first, a midnight date-time without its
// time, doubles to 15 significant digits, booleans as Sí/No.
QString TextoSimple(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime f = v.toDateTime();
            return f.time() == QTime(0, 0) ? f.toString(QStringLiteral("dd/MM/yyyy"))
                                           : f.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
        default:
            return v.toString();
    }
}

}  // namespace

// Only the digit count after the format's first dot and whether it holds a comma matter:
// "#,##0.00" on 1234.5 gives "1234.50", then "1,234.50". Non-numbers and an empty format fall back
// to TextoSimple.
QString TextoConFormato(const QVariant& valor, const QString& formato) {
    if (formato.isEmpty() || !EsNumero(valor)) return TextoSimple(valor);
    const int punto = formato.indexOf(QLatin1Char('.'));
    const int decimales = punto < 0 ? 0 : formato.size() - punto - 1;
    QString t = QString::number(valor.toDouble(), 'f', decimales);
    if (!formato.contains(QLatin1Char(','))) return t;
    const int p = t.indexOf(QLatin1Char('.'));
    return Agrupa(p < 0 ? t : t.left(p)) + (p < 0 ? QString() : t.mid(p));
}

ModeloRecordset::ModeloRecordset(QObject* parent) : QAbstractTableModel(parent) {}

void ModeloRecordset::setControl(ControlDatos* control) {
    // Drops the link to the previous control so its later changes no longer reset this model.
    if (control_) disconnect(control_, nullptr, this, nullptr);
    control_ = control;
    if (control_) connect(control_, &ControlDatos::cambiado, this, &ModeloRecordset::Recarga);
    Recarga();
}

// Only the pointer is kept, so the vector must outlive the model or be replaced here first; the
// field-index cache is cleared because the column mapping changes.
void ModeloRecordset::setColumnas(const QVector<ColumnaRejilla>* columnas) {
    beginResetModel();
    columnas_ = columnas;
    indices_.clear();
    endResetModel();
}

void ModeloRecordset::setPermisos(bool nueva, bool modificar) {
    if (nueva == nueva_ && modificar == modificar_) return;
    beginResetModel();
    nueva_ = nueva;
    modificar_ = modificar;
    endResetModel();
}

// Repaints only the old and new current rows so the BackgroundRole highlight moves; -1 or an
// out-of-range row just clears it.
void ModeloRecordset::setFilaActual(int fila) {
    if (fila == filaActual_) return;
    const int anterior = filaActual_;
    filaActual_ = fila;
    const int ultima = columnCount() - 1;
    if (anterior >= 0 && anterior < rowCount())
        emit dataChanged(index(anterior, 0), index(anterior, ultima));
    if (fila >= 0 && fila < rowCount()) emit dataChanged(index(fila, 0), index(fila, ultima));
}

// Everything derived from the recordset is discarded: the clone, field indices, current row, and
// any unsaved edit buffer.
void ModeloRecordset::Recarga() {
    beginResetModel();
    lector_.reset();
    indices_.clear();
    filaActual_ = -1;
    filaBuffer_ = -1;
    buffer_.clear();
    endResetModel();
}

// Built lazily from a const method through a mutable cache; if cloning or copying the filter or
// sort fails, it answers null and the next call tries again.
db::Recordset* ModeloRecordset::Lector() const {
    if (lector_) return lector_.get();
    const db::RecordsetPtr rs = control_ ? control_->Recordset() : nullptr;
    if (!rs) return nullptr;
    try {
        lector_ = rs->Clone();
        if (!rs->Filter().isEmpty()) lector_->setFilter(rs->Filter());
        if (!rs->Sort().isEmpty()) lector_->setSort(rs->Sort());
    } catch (const db::DbException&) {
        lector_.reset();
    }
    return lector_.get();
}

long ModeloRecordset::Filas() const {
    db::Recordset* l = Lector();
    if (!l) return 0;
    try {
        return l->RecordCount();
    } catch (const db::DbException&) {
        return 0;
    }
}

int ModeloRecordset::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // The extra row appears only when new rows are allowed and a recordset exists; with no
    // readable records it is row 0.
    return int(Filas()) + (nueva_ && control_ && control_->Recordset() ? 1 : 0);
}

int ModeloRecordset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !columnas_ ? 0 : columnas_->size();
}

int ModeloRecordset::IndiceCampo(int columna) const {
    db::Recordset* l = Lector();
    if (!l || !columnas_ || columna < 0 || columna >= columnas_->size()) return -1;
    // Rebuilt when the cache size differs from the column count, which happens after setColumnas
    // or Recarga empties it. Names match ignoring case, the last duplicate field wins, and
    // unmatched columns stay -1.
    if (indices_.size() != columnas_->size()) {
        indices_ = QVector<int>(columnas_->size(), -1);
        for (int c = 0; c < columnas_->size(); ++c)
            for (int i = 0; i < l->FieldCount(); ++i)
                if (l->Fields(i).Name().compare(columnas_->at(c).DataField, Qt::CaseInsensitive) ==
                    0)
                    indices_[c] = i;
    }
    return indices_[columna];
}

int ModeloRecordset::TipoCampo(int columna) const {
    const int i = IndiceCampo(columna);
    return i < 0 ? 0 : Lector()->Fields(i).Type();
}

long ModeloRecordset::Marcador(int fila) const {
    db::Recordset* l = Lector();
    if (!l || fila < 0 || fila >= Filas()) return -1;
    try {
        // Recordset positions are 1-based, so grid row 0 is absolute position 1.
        l->setAbsolutePosition(fila + 1);
        return l->Bookmark();
    } catch (const db::DbException&) {
        return -1;
    }
}

QVariant ModeloRecordset::Valor(int fila, int columna) const {
    // An unsaved edit for this cell wins over the stored value.
    if (fila == filaBuffer_ && buffer_.contains(columna)) return buffer_.value(columna);
    if (EsLineaNueva(fila)) return QVariant();
    const int i = IndiceCampo(columna);
    if (i < 0) return QVariant();
    try {
        db::Recordset* l = Lector();
        l->setAbsolutePosition(fila + 1);
        return l->Value(i);
    } catch (const db::DbException&) {
        return QVariant();
    }
}

QVariant ModeloRecordset::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    switch (role) {
        case Qt::DisplayRole:
            return TextoConFormato(Valor(index.row(), index.column()),
                                   columnas_->at(index.column()).NumberFormat);
        case Qt::EditRole:
            return TextoSimple(Valor(index.row(), index.column()));
        case Qt::AccessibleTextRole:
            return TextoSimple(Valor(index.row(), index.column()));
        case RolValor:
            return Valor(index.row(), index.column());
        case RolTipo:
            return TipoCampo(index.column());
        case RolCampo:
            return columnas_->at(index.column()).DataField;
        case Qt::BackgroundRole:
            return index.row() == filaActual_ ? QVariant(QColor(0xd6, 0xe4, 0xf5)) : QVariant();
        default:
            return QVariant();
    }
}

QVariant ModeloRecordset::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return QVariant();
    if (o == Qt::Vertical) return EsLineaNueva(section) ? QStringLiteral("*") : QString();
    if (!columnas_ || section < 0 || section >= columnas_->size()) return QVariant();
    return columnas_->at(section).Caption;
}

Qt::ItemFlags ModeloRecordset::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!index.isValid()) return f;
    // Cells on the new line follow the add permission and others the modify permission; Locked
    // columns are never editable, LockedEnNueva ones only on existing rows.
    const bool editable = EsLineaNueva(index.row()) ? nueva_ : modificar_;
    const ColumnaRejilla* columna =
        columnas_ && index.column() < columnas_->size() ? &columnas_->at(index.column()) : nullptr;
    const bool bloqueada =
        columna && (columna->Locked || (columna->LockedEnNueva && EsLineaNueva(index.row())));
    if (editable && !bloqueada) f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloRecordset::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    // Editing another row throws away the previous row's unsaved buffer without writing it;
    // callers keep it by calling GrabaFila first.
    if (filaBuffer_ != index.row()) {
        filaBuffer_ = index.row();
        buffer_.clear();
    }
    // An emptied cell is a Null, as the grid always wrote it.
    const bool vacio = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    buffer_[index.column()] = vacio ? QVariant() : value;
    emit dataChanged(index, index);
    return true;
}

// The buffer counts as empty when every value is invalid, null or empty text, so a new row holding
// only cleared cells is never written.
bool ModeloRecordset::BufferVacio() const {
    for (auto it = buffer_.cbegin(); it != buffer_.cend(); ++it)
        if (it.value().isValid() && !it.value().isNull() && !it.value().toString().isEmpty())
            return false;
    return true;
}

void ModeloRecordset::EmpiezaNueva() {
    // The buffer row becomes the row just past the last record.
    filaBuffer_ = int(Filas());
    buffer_.clear();
}

void ModeloRecordset::DescartaFila() {
    if (filaBuffer_ < 0) return;
    const int fila = filaBuffer_;
    filaBuffer_ = -1;
    buffer_.clear();
    // Repaints the row so the stored values show again.
    emit dataChanged(index(fila, 0), index(fila, columnCount() - 1));
}

bool ModeloRecordset::GrabaFila(QString* error) {
    if (filaBuffer_ < 0) return true;
    const db::RecordsetPtr rs = control_ ? control_->Recordset() : nullptr;
    if (!rs) return false;
    const bool nueva = EsLineaNueva(filaBuffer_);
    if (nueva && BufferVacio()) {
        DescartaFila();  // an empty new row is no row
        return true;
    }
    // Writing an existing row leaves the cursor where it was (a search may
    // have moved it on meanwhile).
    long marca = -1;
    try {
        // A bookmark is taken only while the cursor sits on a record.
        if (!rs->Eof() && !rs->Bof()) marca = rs->Bookmark();
    } catch (const db::DbException&) {
    }
    try {
        if (nueva) {
            rs->AddNew();
        } else {
            rs->setAbsolutePosition(filaBuffer_ + 1);
        }
        // Only the buffered columns are written, each by its column's field name.
        for (auto it = buffer_.cbegin(); it != buffer_.cend(); ++it)
            rs->Fields(columnas_->at(it.key()).DataField).setValue(it.value());
        rs->Update();
    } catch (const db::DbException& e) {
        // The failed edit is cancelled so the recordset is not left mid-update; a failure while
        // cancelling is ignored, and the first error's description goes to the caller.
        try {
            rs->CancelUpdate();
        } catch (const db::DbException&) {
        }
        if (error) *error = e.error().description;
        return false;
    }
    if (nueva) {
        // A new record changes the row count, so the whole model resets, which also empties the
        // buffer.
        Recarga();
        return true;
    }
    try {
        if (marca >= 0) rs->setBookmark(marca);
    } catch (const db::DbException&) {
    }
    // The clone is dropped so the next read sees the written values.
    lector_.reset();
    DescartaFila();
    return true;
}

}  // namespace ui
