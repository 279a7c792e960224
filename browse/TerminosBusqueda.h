#pragma once
// The search work behind the list windows, free of widgets:
//  - the terms the grid's filter bar, find previous/next and the type-ahead
//    write, each value an escaped literal of the ERP dialect or a checked
//    number or date;
//  - find and type-ahead on a recordset: they move its cursor and say what
//    to do with the search box.

#include <QString>
#include <QVector>
#include <functional>

#include "platform/db/Database.h"

// --- field classes ---------------------------------------------------------
enum class ClaseCampo { Numero, Fecha, Texto };
// Numbers are ADO codes 2, 3 and 5; dates 7, and 135 as well when
// `fechaHoraEsFecha` (type-ahead and filter bar; find previous/next search a
// date-time column as text).
ClaseCampo ClaseDeTipo(int tipoAdo, bool fechaHoraEsFecha);

// A typed number ("." decimal point, sign and exponent accepted, blanks
// around) in plain decimal, or an empty text when it is not a number.
QString NumeroTecleado(const QString& texto);
// The longest beginning of `texto`, at most `hasta` characters, that
// NumeroTecleado reads as a number; 0 when none. Only the beginnings that
// could read as one (their characters in a number's order, a magnitude a
// double holds) are read whole, by `lee` (NumeroTecleado when not given): a
// paste of 100,000 digits reads two or three beginnings, not every one.
qsizetype ComienzoNumerico(const QString& texto, qsizetype hasta,
                           const std::function<bool(const QString&)>& lee = {});
// A typed date (dd/mm/yyyy, d/m/yy, with an optional time, or ISO) as a
// recordset date literal "#yyyy-mm-dd[ hh:mm:ss]#", or an empty text.
QString FechaTecleada(const QString& texto);

// Writes a text as a quoted literal; the ERP's is LiteralAccess.
using ReglaLiteral = std::function<QString(const QString&)>;

// --- filter bar ------------------------------------------------------------
struct FiltroColumna {
    QString campo;  // DataField
    int tipoAdo = 0;
    QString texto;  // FilterText as typed
};
// The term one column adds (field >= number/date, or field LIKE 'text%'),
// or "" when the text is blank or unsuitable for the column's class.
QString TerminoFiltroBarra(const FiltroColumna& columna, const ReglaLiteral& literal);
// Every column's term in order, joined by " AND ".
QString ExpresionFiltroBarra(const QVector<FiltroColumna>& columnas, const ReglaLiteral& literal);

// --- find previous / next ----------------------------------------------------
// The criterion, or "" when the text is unsuitable (no search is made).
QString CriterioBusqueda(bool siguiente, const QString& campo, int tipoAdo, const QString& texto,
                         const ReglaLiteral& literal);
// Moves the cursor to the previous/next match after the current row; stays
// put (and returns false) when there is none, the text is empty or the field
// unknown.
bool BuscaEnRecordset(db::Recordset& rs, bool siguiente, const QString& campo,
                      const QString& texto);

// --- type-ahead ------------------------------------------------------------
// What the search box must do after a keystroke.
enum class EfectoTecla { Ninguno, QuitaUltimo };
// Positions `rs` on the first row, in list order, matching `texto` in the
// field `campo` (rules of the type-ahead: exact then nearest for numbers and
// dates, a prefix or a wildcard pattern for texts); returns whether the
// keystroke must be taken back. The cursor stays where it was when nothing
// matches.
EfectoTecla BuscaIncrementalEn(db::Recordset& rs, const QString& campo, const QString& texto);
