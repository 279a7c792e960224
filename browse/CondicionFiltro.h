#pragma once
// The text side of the filter-condition editor: the fields a list offers, the
// checks of the rows the operator composed and the condition they make, in the
// ERP's Access dialect. No widgets here: the editor window hands its grid rows
// in and shows what comes back, so every rule is tested by tables.
//
// A row reads "Si | CODIGO | = | 5", "Y | NOMBRE | Cont. | ab", ...: a
// connector, a field caption, an operator and a typed value, another field's
// caption or "(VACIO)". The condition of those two rows is
// " CODIGO = 5 And NOMBRE Like '%ab%' ": one blank at each end, no brackets.

#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// One field the editor offers: the SQL expression of a visible, captioned
// column of the list, the caption the operator sees, and its type letter.
struct CampoFiltro {
    QString expresion;
    QString caption;
    QString tipo;  // "'" text, "D" date, "N" number, "B" yes/no and the rest
};

// One row of the condition grid, as its four cells hold it.
struct CondicionFiltro {
    QString sentencia;   // "Si", "Y", "O", "Y NO", "O NO"
    QString condicion1;  // a field caption
    QString operador;    // "=", "<", ">", "<=", ">=", "<>", "Cont."
    QString condicion2;  // a typed value, a field caption or "(VACIO)"

    bool Vacia() const;     // all four cells empty
    bool Completa() const;  // no cell empty
};

inline const QString kVacio = QStringLiteral("(VACIO)");

// Type letter of an ADO type code given as decimal text ("202", "7", ...).
QString Tipo(const QString& tip);

// Position in `campos` of the first field whose caption is exactly `caption`
// (case counts); -1 when none.
int BuscaCampoFiltro(const QVector<CampoFiltro>& campos, const QString& caption);

// Why a row was refused and on which line (1 for the first condition row).
struct RechazoFiltro {
    QString motivo;
    int linea = 0;
    // The box's text: the reason, a line break, "No está permitido. Linea N".
    QString Mensaje() const;
};

// Checks every row in order; the first one that fails is returned. Rows whose
// connector cell is empty (an emptied last row) are skipped.
std::optional<RechazoFiltro> CompruebaFilas(const QVector<CondicionFiltro>& filas,
                                            const QVector<CampoFiltro>& campos);

// The condition text of rows that passed CompruebaFilas.
QString TextoCondicion(const QVector<CondicionFiltro>& filas, const QVector<CampoFiltro>& campos);

// SQL literal of a typed value for a field of type `letra`. A value that does
// not fit its type never reaches the statement as typed: a number or a date
// that does not read as one is written as a quoted text.
QString PonSegunTipo(const QString& Valor, const QString& letra);

// The ERP's date literal: Format('dd/mm/yyyy','dd/mm/yyyy') of the date, which
// the ERP layer compares as a date. A text that is not a date gives a quoted
// text of its own (compares with nothing).
QString LitFechaSql(const QVariant& Fecha);

// Validity of a typed value as the checks see it: a day-first date
// (31/12/2018, 1-2-19) or a number with "." as decimal point, sign and
// exponent allowed. An empty value is neither.
bool EsFechaValida(const QString& valor);
bool EsNumeroValido(const QString& valor);
