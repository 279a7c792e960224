#include "browse/TerminosBusqueda.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "core/Genericas.h"

namespace {

bool FueraDeFilas(db::Recordset& rs) { return rs.Eof() || rs.Bof(); }

// The bookmark of the current row, or -1 when the cursor is off the rows.
long Marca(db::Recordset& rs) {
    if (FueraDeFilas(rs)) return -1;
    try {
        return rs.Bookmark();
    } catch (const db::DbException&) {
        return -1;
    }
}

void Vuelve(db::Recordset& rs, long marca) {
    try {
        if (marca >= 0) rs.setBookmark(marca);
    } catch (const db::DbException&) {
    }
}

// Find that never throws: a criterion the recordset refuses finds nothing.
bool Encuentra(db::Recordset& rs, const QString& criterio, long saltar = 0,
               db::SearchDirection sentido = db::adSearchForward) {
    if (criterio.isEmpty()) return false;
    try {
        return rs.Find(criterio, saltar, sentido);
    } catch (const db::DbException&) {
        return false;
    }
}

}  // namespace

ClaseCampo ClaseDeTipo(int tipoAdo, bool fechaHoraEsFecha) {
    switch (tipoAdo) {
        case db::adSmallInt:
        case db::adInteger:
        case db::adDouble:
            return ClaseCampo::Numero;
        case db::adDate:
            return ClaseCampo::Fecha;
        case db::adDBTimeStamp:
            return fechaHoraEsFecha ? ClaseCampo::Fecha : ClaseCampo::Texto;
        default:
            return ClaseCampo::Texto;
    }
}

QString NumeroTecleado(const QString& texto) {
    bool ok = false;
    const double v = QLocale::c().toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(v)) return QString();
    return TextoDecimal(v);
}

namespace {

// Which beginnings of a text could read as a number, in one pass: entry k for
// the first k characters. A character out of a number's order (a second
// point, a sign or a blank inside, a thousands group of other than three
// digits, a letter) makes that beginning and every longer one impossible; a
// beginning that cannot end where it does ("1e", "1,00") or whose magnitude
// no double holds is impossible alone. It only says "could": reading the
// beginning decides.
QVector<bool> ComienzosPosibles(const QString& texto, qsizetype hasta) {
    QVector<bool> posible(hasta + 1, false);
    bool contenido = false, cerrado = false;  // cerrado: blanks after the number
    bool punto = false, exponente = false, signoExp = false, expNegativo = false;
    bool noCero = false;  // a digit other than 0 in the mantissa
    qsizetype cifras = 0, enteras = 0, cerosFraccion = 0, cifrasExp = 0;
    qsizetype grupo = -1;  // digits since the last thousands comma; -1: no comma yet
    qsizetype primerGrupo = 0;
    long long exp = 0;
    for (qsizetype k = 1; k <= hasta; ++k) {
        const char16_t c = texto[k - 1].unicode();
        bool roto = false;
        if (QChar(c).isSpace()) {
            cerrado = contenido;
        } else if (cerrado) {
            roto = true;
        } else if (c >= u'0' && c <= u'9') {
            contenido = true;
            if (exponente) {
                ++cifrasExp;
                exp = std::min<long long>(exp * 10 + (c - u'0'), 1000000);
            } else {
                ++cifras;
                if (!punto) {
                    if (grupo >= 0)
                        roto = ++grupo > 3;
                    else
                        ++primerGrupo;
                    if (noCero || c != u'0') ++enteras;
                } else if (!noCero && c == u'0') {
                    ++cerosFraccion;
                }
                noCero = noCero || c != u'0';
            }
        } else if (c == u'+' || c == u'-') {
            if (!contenido) {
                contenido = true;
            } else if (exponente && cifrasExp == 0 && !signoExp) {
                signoExp = true;
                expNegativo = c == u'-';
            } else {
                roto = true;
            }
        } else if (c == u'.') {
            roto = punto || exponente || (grupo >= 0 && grupo != 3);
            punto = contenido = true;
        } else if (c == u'e' || c == u'E') {
            roto = exponente || cifras == 0 || (!punto && grupo >= 0 && grupo != 3);
            exponente = true;
        } else if (c == u',') {
            roto = punto || exponente || cifras == 0 || (grupo < 0 && primerGrupo > 3) ||
                   (grupo >= 0 && grupo != 3);
            grupo = 0;
        } else {
            roto = true;
        }
        if (roto) break;
        const bool completo = cifras > 0 && (!exponente || cifrasExp > 0) &&
                              (punto || exponente || grupo < 0 || grupo == 3);
        if (!completo) continue;
        if (!noCero) {
            posible[k] = true;  // zero, whatever its exponent
            continue;
        }
        // The decimal order of the first significant digit: a double holds
        // 1.8e308 down to 4.9e-324.
        const long long orden =
            (enteras > 0 ? enteras - 1 : -(cerosFraccion + 1)) + (expNegativo ? -exp : exp);
        posible[k] = orden <= 308 && orden >= -324;
    }
    return posible;
}

}  // namespace

qsizetype ComienzoNumerico(const QString& texto, qsizetype hasta,
                           const std::function<bool(const QString&)>& lee) {
    hasta = std::clamp<qsizetype>(hasta, 0, texto.size());
    const QVector<bool> posible = ComienzosPosibles(texto, hasta);
    for (qsizetype k = hasta; k > 0; --k) {
        if (!posible[k]) continue;
        const QString comienzo = texto.left(k);
        if (lee ? lee(comienzo) : !NumeroTecleado(comienzo).isEmpty()) return k;
    }
    return 0;
}

QString FechaTecleada(const QString& texto) {
    const QString t = texto.trimmed();
    static const char* const kFormatos[] = {"d/M/yyyy",   "d/M/yyyy H:mm",       "d/M/yyyy H:mm:ss",
                                            "d/M/yy",     "d/M/yy H:mm",         "d-M-yyyy",
                                            "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd"};
    for (const char* f : kFormatos) {
        QDateTime fecha = QDateTime::fromString(t, QLatin1String(f));
        if (!fecha.isValid()) continue;
        // Two-digit years: 00-29 are this century, as the regional settings read them.
        if (QLatin1String(f).contains(QLatin1String("/yy")) &&
            !QLatin1String(f).contains(QLatin1String("yyyy")) && fecha.date().year() < 1930)
            fecha = fecha.addYears(100);
        const bool conHora = fecha.time() != QTime(0, 0);
        return QLatin1Char('#') +
               fecha.toString(conHora ? QStringLiteral("yyyy-MM-dd HH:mm:ss")
                                      : QStringLiteral("yyyy-MM-dd")) +
               QLatin1Char('#');
    }
    return QString();
}

QString TerminoFiltroBarra(const FiltroColumna& c, const ReglaLiteral& literal) {
    if (c.texto.trimmed().isEmpty()) return QString();
    switch (ClaseDeTipo(c.tipoAdo, true)) {
        case ClaseCampo::Numero: {
            const QString n = NumeroTecleado(c.texto);
            return n.isEmpty() ? QString() : c.campo + QStringLiteral(" >= ") + n;
        }
        case ClaseCampo::Fecha: {
            const QString f = FechaTecleada(c.texto);
            return f.isEmpty() ? QString() : c.campo + QStringLiteral(" >= ") + f;
        }
        case ClaseCampo::Texto:
            break;
    }
    return c.campo + QStringLiteral(" LIKE ") + literal(c.texto + QLatin1Char('%'));
}

QString ExpresionFiltroBarra(const QVector<FiltroColumna>& columnas, const ReglaLiteral& literal) {
    QStringList terminos;
    for (const FiltroColumna& c : columnas) {
        const QString t = TerminoFiltroBarra(c, literal);
        if (!t.isEmpty()) terminos.append(t);
    }
    return terminos.join(QStringLiteral(" AND "));
}

QString CriterioBusqueda(bool siguiente, const QString& campo, int tipoAdo, const QString& texto,
                         const ReglaLiteral& literal) {
    switch (ClaseDeTipo(tipoAdo, false)) {
        case ClaseCampo::Numero: {
            const QString n = NumeroTecleado(texto);
            if (n.isEmpty()) return QString();
            return campo + (siguiente ? QStringLiteral(" >= ") : QStringLiteral(" <= ")) + n;
        }
        case ClaseCampo::Fecha: {
            // Dates take the opposite operators from numbers: "next" finds a date on or
            // before the typed one.
            const QString f = FechaTecleada(texto);
            if (f.isEmpty()) return QString();
            return campo + (siguiente ? QStringLiteral(" <= ") : QStringLiteral(" >= ")) + f;
        }
        case ClaseCampo::Texto:
            break;
    }
    return campo + QStringLiteral(" like ") + literal(texto + QLatin1Char('*'));
}

bool BuscaEnRecordset(db::Recordset& rs, bool siguiente, const QString& campo,
                      const QString& texto) {
    if (texto.isEmpty() || rs.RecordCount() == 0) return false;
    const long marca = Marca(rs);
    QString criterio;
    try {
        criterio =
            CriterioBusqueda(siguiente, campo, rs.Fields(campo).Type(), texto, LiteralAccess);
    } catch (const db::DbException&) {
        return false;
    }
    if (criterio.isEmpty()) return false;
    const bool hallado =
        Encuentra(rs, criterio, 1, siguiente ? db::adSearchForward : db::adSearchBackward);
    if (!hallado || FueraDeFilas(rs)) {
        Vuelve(rs, marca);
        return false;
    }
    return true;
}

namespace {

// Exact value first, then the nearest one from the top (numbers: the first
// at least the value; dates: the first on or before it).
void BuscaExactoOCercano(db::Recordset& rs, const QString& campo, const QString& valor,
                         const char* cercano) {
    if (Encuentra(rs, campo + QStringLiteral(" = ") + valor)) return;
    rs.MoveFirst();
    Encuentra(rs, campo + QLatin1String(cercano) + valor);
}

EfectoTecla BuscaTexto(db::Recordset& rs, const QString& campo, const QString& texto, long marca) {
    // One search from the top of the loaded rows, with or without wildcards.
    //
    // Wildcards: ADO's Find took "*" only at the end of a pattern, so a text
    // such as *ABC was first looked up in the database with a one-row query
    // built from the list's statement, and the list then moved to the value
    // it returned. Our Find reads any pattern, and the loaded rows are that
    // statement's rows in its order and within its condition: the first of
    // them that matches is the row that query returned. The query could only
    // ever differ for rows changed since the list was loaded, and then its
    // value was not among the loaded rows and the keystroke was taken back;
    // it cost a pass over the whole table on every keystroke.
    //
    // Under a Spanish sort Jet took CH, LL and RR for single letters, so MAC*
    // missed MACHO and a final C, L or R was tried again as CH, LL, RR. Our
    // comparison reads them as two letters: this search already finds every
    // row such a retry could, and when it finds none from the top the retry
    // finds none either, so it is not run (it cost a second pass over the
    // list on every failed keystroke).
    Encuentra(rs, campo + QStringLiteral(" like ") + LiteralAccess(texto + QLatin1Char('*')));
    if (!FueraDeFilas(rs)) return EfectoTecla::Ninguno;
    Vuelve(rs, marca);
    return EfectoTecla::QuitaUltimo;
}

}  // namespace

EfectoTecla BuscaIncrementalEn(db::Recordset& rs, const QString& campo, const QString& texto) {
    if (rs.RecordCount() <= 0) return EfectoTecla::Ninguno;
    const long marca = Marca(rs);
    if (texto.isEmpty() || rs.Eof()) return EfectoTecla::Ninguno;
    if (texto.endsWith(QLatin1Char('*')) || texto.endsWith(QLatin1Char('%')))
        return EfectoTecla::Ninguno;  // a wildcard waits for the next character
    int tipo = 0;
    try {
        tipo = rs.Fields(campo).Type();
    } catch (const db::DbException&) {
        return EfectoTecla::Ninguno;  // no search column yet: nothing to search
    }
    rs.MoveFirst();
    switch (ClaseDeTipo(tipo, true)) {
        case ClaseCampo::Numero: {
            const QString n = NumeroTecleado(texto);
            if (n.isEmpty()) {
                Vuelve(rs, marca);
                return EfectoTecla::QuitaUltimo;
            }
            BuscaExactoOCercano(rs, campo, n, " >= ");
            if (FueraDeFilas(rs)) Vuelve(rs, marca);
            return EfectoTecla::Ninguno;
        }
        case ClaseCampo::Fecha: {
            const QString f = FechaTecleada(texto);
            if (!f.isEmpty()) BuscaExactoOCercano(rs, campo, f, " <= ");
            // A date not yet complete moves nothing.
            if (f.isEmpty() || FueraDeFilas(rs)) Vuelve(rs, marca);
            return EfectoTecla::Ninguno;
        }
        case ClaseCampo::Texto:
            break;
    }
    return BuscaTexto(rs, campo, texto, marca);
}
