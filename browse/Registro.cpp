/*
 * Turns a window's tagged controls into SQL: each tag names a column, and its literal comes from
 * the control's value and the column's ADO type. The types are read from an empty query on the
 * table. ActualizaRegistro builds an UPDATE that leaves out the columns the condition names, and
 * InsertaRegistro builds an INSERT of every tagged column. Both write nothing and return false
 * when a number box holds a value its column refuses or when no control is tagged.
 */
#include "browse/Registro.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Mensajes.h"

namespace {

// The number the leading part of a text spells, blanks skipped ("12,5" gives
// 12, "1.50" 1.5, "1 000" 1000, none gives 0), in plain decimal.
QString NumeroInicial(const QString& texto) {
    // The pattern accepts an optional sign, digits with an optional point and decimals (or a point
    // and digits), and an optional exponent. It is static so it is compiled only once.
    static const QRegularExpression inicio(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch m = inicio.match(ui::SinBlancos(texto));
    bool ok = false;
    const double v = m.hasMatch() ? m.captured(0).toDouble(&ok) : 0;
    // An unreadable or overflowing match gives 0, not an infinite or failed number.
    return TextoDecimal(ok && std::isfinite(v) ? v : 0);
}

QString LiteralTexto(const QString& texto) { return LiteralAccess(texto); }

QHash<QString, int> TiposColumnas(const QString& tabla, const db::ConnectionPtr& conexion) {
    // WHERE FALSE returns no rows, only the columns with their types.
    QString sql = QStringLiteral("Select * from ") + tabla + QStringLiteral(" WHERE FALSE");
    const db::RecordsetPtr rs =
        AbreRecordsetLectura(sql, db::adOpenStatic, db::adLockReadOnly, conexion);
    QHash<QString, int> tipos;
    for (int i = 0; i < rs->FieldCount(); ++i)
        tipos.insert(rs->Fields(i).Name().toUpper(), rs->Fields(i).Type());
    return tipos;
}

// A tag is the window's own design: one that names no column is a fault of
// the program, which fails as any unexpected error does.
int TipoDe(const QHash<QString, int>& tipos, const QString& tag, const QString& tabla) {
    const auto it = tipos.constFind(tag.toUpper());
    if (it == tipos.cend())
        throw std::runtime_error(
            (QStringLiteral("La tabla ") + tabla + QStringLiteral(" no tiene la columna ") + tag)
                .toStdString());
    return it.value();
}

// Only these four ADO types count as numbers; every other type takes the quoted branches of
// LiteralCampo.
bool EsColumnaNumerica(int tipo) {
    return tipo == db::adSmallInt || tipo == db::adInteger || tipo == db::adDouble ||
           tipo == db::adUnsignedTinyInt;
}

// A number column takes a number as typed, or nothing: "12,5" would
// otherwise be written as 12; a whole-number column only a whole number it
// holds. Says so and gives false when it is not.
bool NumeroAdmitido(const QWidget* control, const QString& tag, int tipo) {
    const ValorControl v = LeeControl(control);
    // Check boxes, option buttons, unread controls, non-number columns and empty boxes always
    // pass; an empty number box is written as 0.
    if (v.clase != ValorControl::Valor || !EsColumnaNumerica(tipo) || v.texto.isEmpty())
        return true;
    if (ui::NumeroParaTipo(v.texto, tipo)) return true;
    ui::MsgBox(ui::MensajeNumeroNoAdmitido(v.texto, tag, tipo), ui::Icono::Exclamacion);
    return false;
}

db::ConnectionPtr Erp(db::ConnectionPtr conexion) {
    if (conexion) return conexion;
    // The fallback is the ERP connection, else a newly built Connection, never a shop connection.
    return gConexionLocal ? gConexionLocal : std::make_shared<db::Connection>();
}

}  // namespace

QString LiteralCampo(const ValorControl& v, int tipo) {
    switch (v.clase) {
        // For example, a ticked box gives " -1 " for an adBoolean column and " 'S' " for any other
        // column.
        case ValorControl::Casilla:
        case ValorControl::Opcion:
            // Yes is stored as the ERP stores it: -1.
            if (tipo == db::adBoolean)
                return v.marcado ? QStringLiteral(" -1 ") : QStringLiteral(" 0 ");
            return v.marcado ? QStringLiteral(" 'S' ") : QStringLiteral(" 'N' ");
        case ValorControl::Otro:
            return QString();
        case ValorControl::Valor:
            break;
    }
    if (EsColumnaNumerica(tipo))
        return v.texto.isEmpty() ? QStringLiteral("0") : NumeroInicial(v.texto);
    switch (tipo) {
        case db::adVarChar:
        case db::adVarWChar: {
            // An empty text box is written as null, not as an empty string.
            if (v.texto.isEmpty()) return QStringLiteral("null");
            QString l = LiteralTexto(v.texto);
            // A time of day with a one-digit hour gets its leading zero.
            if (v.selectorFecha && l.size() == 9) l.insert(1, QLatin1Char('0'));
            return l;
        }
        default:
            return v.texto.isEmpty() ? QStringLiteral("null") : LiteralTexto(v.texto);
    }
}

// A control of none of the listed kinds returns the ValorControl as default-built.
ValorControl LeeControl(const QWidget* control) {
    ValorControl v;
    if (auto* c = qobject_cast<const QCheckBox*>(control)) {
        v.clase = ValorControl::Casilla;
        v.marcado = c->checkState() == Qt::Checked;
    } else if (auto* o = qobject_cast<const QRadioButton*>(control)) {
        v.clase = ValorControl::Opcion;
        v.marcado = o->isChecked();
    } else if (auto* t = qobject_cast<const QLineEdit*>(control)) {
        v.clase = ValorControl::Valor;
        v.texto = t->text();
    } else if (auto* cb = qobject_cast<const QComboBox*>(control)) {
        v.clase = ValorControl::Valor;
        v.texto = cb->currentText();
    } else if (auto* l = qobject_cast<const QLabel*>(control)) {
        v.clase = ValorControl::Valor;
        v.texto = l->text();
    } else if (auto* f = qobject_cast<const ui::SelectorFecha*>(control)) {
        v.clase = ValorControl::Valor;
        v.texto = f->Text();
        v.selectorFecha = true;
    }
    return v;
}

QString ValorCampoSQL(const QWidget* control, int tipoColumna) {
    return LiteralCampo(LeeControl(control), tipoColumna);
}

QVector<QWidget*> ControlesEtiquetados(QWidget* ventana) {
    QVector<QWidget*> r;
    if (!ventana) return r;
    // findChildren searches the whole tree, so controls nested in frames or tabs count as well.
    for (QWidget* w : ventana->findChildren<QWidget*>()) {
        if (ui::TagDe(w).trimmed().isEmpty()) continue;
        // Buttons other than check boxes and option buttons, and labels that show a picture, are
        // never columns even when they carry a tag.
        const bool boton = qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w) &&
                           !qobject_cast<QRadioButton*>(w);
        const auto* l = qobject_cast<QLabel*>(w);
        if (boton || (l && !l->pixmap().isNull())) continue;
        r.append(w);
    }
    return r;
}

// Matches "TAG=" or "TAG =" in any case, when not preceded by a letter, digit or underscore. For
// example, CODIGO matches in "CODIGO='5'" but not in "XCODIGO='5'"; every occurrence is tried.
bool EsColumnaDeCondicion(const QString& tag, const QString& condicion) {
    const QString c = condicion.toUpper(), t = tag.toUpper();
    for (const QString& patron : {t + QLatin1Char('='), t + QStringLiteral(" =")}) {
        for (int i = c.indexOf(patron); i >= 0; i = c.indexOf(patron, i + 1)) {
            const QChar antes = i > 0 ? c[i - 1] : QChar(u' ');
            if (!antes.isLetterOrNumber() && antes != QLatin1Char('_')) return true;
        }
    }
    return false;
}

bool ActualizaRegistro(QWidget* ventana, const QString& tabla, const QString& condicion,
                       db::ConnectionPtr conexion) {
    // The dialect is set to ACCESS before the types are read and stays so after the call returns.
    gTipoBD = QStringLiteral("ACCESS");
    const db::ConnectionPtr c = Erp(conexion);
    const QHash<QString, int> tipos = TiposColumnas(tabla, c);
    QStringList asignaciones;
    for (QWidget* w : ControlesEtiquetados(ventana)) {
        const QString tag = ui::TagDe(w).trimmed();
        // A column the condition fixes selects the row and is not rewritten.
        if (EsColumnaDeCondicion(tag, condicion)) continue;
        const int tipo = TipoDe(tipos, tag, tabla);
        // The first refused number stops the update; the message has already been shown and
        // nothing is written.
        if (!NumeroAdmitido(w, tag, tipo)) return false;
        asignaciones.append(tag + QLatin1Char('=') + ValorCampoSQL(w, tipo));
    }
    if (asignaciones.isEmpty()) return false;
    EjecutaSQL(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") +
                   asignaciones.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") + condicion,
               c);
    return true;
}

bool InsertaRegistro(QWidget* ventana, const QString& tabla, db::ConnectionPtr conexion) {
    const db::ConnectionPtr c = Erp(conexion);
    // The dialect follows the connection: ACCESS for an Access database, otherwise the current
    // gTipoBD.
    DialectoTemporal dialecto(c->IsAccess() ? QStringLiteral("ACCESS") : gTipoBD);
    const QHash<QString, int> tipos = TiposColumnas(tabla, c);
    QStringList columnas, valores;
    for (QWidget* w : ControlesEtiquetados(ventana)) {
        const QString tag = ui::TagDe(w).trimmed();
        // Unlike the update, key columns are included here, and a tag naming no column throws
        // before anything is written.
        const int tipo = TipoDe(tipos, tag, tabla);
        if (!NumeroAdmitido(w, tag, tipo)) return false;
        columnas.append(tag);
        valores.append(ValorCampoSQL(w, tipo));
    }
    if (columnas.isEmpty()) return false;
    EjecutaSQL(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") +
                   columnas.join(QLatin1Char(',')) + QStringLiteral(") VALUES(") +
                   valores.join(QLatin1Char(',')) + QLatin1Char(')'),
               c);
    return true;
}
