/*
 * Holds the program's shared run state: database connections, paths, the temporary SQL dialect,
 * the queues of pending pictures and attachments, and the company parameters. It also holds the
 * helpers that turn QVariant values into text and numbers for the files the program writes.
 * TextoValor gives the text form that RellenaCeros, SiguienteCodigo and BuscaEnArray build on, and
 * EsVacio decides which values ValorNumerico reads as zero. Quoting helpers make literals for
 * MySQL and Access statements, and MarcaTiempo, NumeroAleatorio and Espera cover timestamps, run
 * suffix digits and blocking waits.
 */
#include "core/Genericas.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

// --- connections and run state ---
db::ConnectionPtr gConexionLocal;
db::ConnectionPtr gConexionTienda;
QString gCadenaConexion;
QString gRutaBD;
QString gCarpetaDatos;
QString gTipoBD;
QString gSufijoSesion;

// The constructor saves the current gTipoBD and the destructor puts it back, so nested instances
// restore their dialects in reverse order.
DialectoTemporal::DialectoTemporal(const QString& dialecto) : anterior_(gTipoBD) {
    gTipoBD = dialecto;
}

DialectoTemporal::~DialectoTemporal() { gTipoBD = anterior_; }

QVector<FotoPendiente> gFotosFamilias(1);
qint32 gNumFotosFamilias = 0;
QVector<FotoPendiente> gFotosArticulos(1);
qint32 gNumFotosArticulos = 0;
QVector<FotoPendiente> gFotosCombinaciones(1);
QVector<AdjuntoPendiente> gAdjuntos(1);
qint32 gNumAdjuntos = 0;

// --- the company parameter set ---
QString gUsuarioBD, gClaveBD, gPuertoBD, gNombreBD, gServidorBD;
QString gUsuarioFtp, gClaveFtp, gPuertoFtp, gServidorFtp;
// PrefijoEnSentencia in Ficheros.cpp replaces "ps_" with this value, so with the default prefix
// statements come out unchanged.
QString gPrefijoTablas = QStringLiteral("ps_");
QString gIndices1, gIndices2;
QString gCarpetaTienda, gSitioWeb;
QString gTablaArticulos, gTablaFamilias;
QString gSufijoFoto;
qint16 gPvpDefecto = 0;
QString gLetrasActivoWeb;
QString gCampoFamAlternativas, gCampoPeso, gCampoCantMinima;
qint16 gVersionPrestashop = 0;
QString gAlmacenes;
QString gGrupoMarcas;
bool gModoConfigurador = false;
QVector<qint16> gIdiomas;
QStringList gCampoDescripcion, gCampoDescCorta, gCampoNotas;
QStringList gCampoFamDescripcion, gCampoFamNotas;
QStringList gCampoEtiquetas, gCampoPalabrasClave, gCampoPalabrasClaveFam;
QStringList gCampoMetaTituloArt, gCampoMetaDescArt, gCampoMetaTituloFam, gCampoMetaDescFam;

int gSegundosEsperaRemota = 2;

namespace {

// Only a valid QVariant that holds null counts here, so an invalid (Empty) value is not Null;
// BuscaEnArray relies on that difference.
bool EsNulo(const QVariant& v) { return v.isValid() && v.isNull(); }

// The kinds that count as empty when they hold 0 (integers, floats, currency).
bool EsNumeroComparable(int tipo) {
    switch (tipo) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Float:
        case QMetaType::Double:
            return true;
        default:
            return false;
    }
}

bool EsNumero(int tipo) {
    return EsNumeroComparable(tipo) || tipo == QMetaType::Char || tipo == QMetaType::SChar ||
           tipo == QMetaType::UChar;
}

// Locale-aware reading of a number typed as text, with the separators that
// start-up forces: "," groups thousands and is skipped, "." is the point.
bool LeeNumeroRegional(const QString& texto, double& valor) {
    QString t = texto.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return false;
    bool ok = false;
    valor = t.toDouble(&ok);
    return ok && std::isfinite(valor);
}

// The simple leading-number reading: blanks anywhere are skipped, "." is the
// only point, reading stops at the first character that cannot go on.
double LeeNumeroInicial(const QString& texto) {
    QString limpio;
    for (QChar c : texto) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            limpio.append(c);
    }
    int i = 0;
    const int n = limpio.size();
    QString num;
    if (i < n && (limpio[i] == QLatin1Char('-') || limpio[i] == QLatin1Char('+')))
        num.append(limpio[i++]);
    bool punto = false, digitos = false;
    while (i < n) {
        const QChar c = limpio[i];
        if (c.isDigit() && c.unicode() < 128) {
            digitos = true;
        } else if (c == QLatin1Char('.') && !punto) {
            punto = true;
        } else {
            break;
        }
        num.append(c);
        ++i;
    }
    if (!digitos) return 0;
    // An exponent only counts when digits follow it.
    if (i < n && (limpio[i] == QLatin1Char('E') || limpio[i] == QLatin1Char('e') ||
                  limpio[i] == QLatin1Char('D') || limpio[i] == QLatin1Char('d'))) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (limpio[j] == QLatin1Char('-') || limpio[j] == QLatin1Char('+')))
            exp.append(limpio[j++]);
        const int inicio = j;
        while (j < n && limpio[j].isDigit() && limpio[j].unicode() < 128) exp.append(limpio[j++]);
        if (j > inicio) num += exp;
    }
    const double v = num.toDouble();
    return std::isfinite(v) ? v : 0;
}

// The float kind prints with seven significant digits, as the single type does.
QString TextoSimple(float valor) {
    const QString t = QString::number(static_cast<double>(valor), 'g', 7);
    return t.contains(QLatin1Char('e')) ? TextoDecimal(t.toDouble()) : t;
}

}  // namespace

// The output keeps 15 significant digits, never uses an exponent and drops trailing fraction
// zeros. For 1234.5, "%.14e" gives "1.23450000000000e+03", cifras becomes "123450000000000" and
// the exponent is 3, so entera is "1234", fraccion is "5" and the result is "1234.5". For 0.05 the
// exponent is -2, giving "0.05". Both zeros give "0".
QString TextoDecimal(double valor) {
    if (!std::isfinite(valor)) return QString::number(valor);
    if (valor == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(valor));
    // buf is "d.dddddddddddddde[+-]XX"
    QString cifras;
    cifras.append(QLatin1Char(buf[0]));
    for (int i = 2; i < 16; ++i) cifras.append(QLatin1Char(buf[i]));
    const int exponente = std::atoi(buf + 17);
    QString entera, fraccion;
    if (exponente >= 14) {
        entera = cifras + QString(exponente - 14, QLatin1Char('0'));
    } else if (exponente >= 0) {
        entera = cifras.left(exponente + 1);
        fraccion = cifras.mid(exponente + 1);
    } else {
        entera = QStringLiteral("0");
        fraccion = QString(-exponente - 1, QLatin1Char('0')) + cifras;
    }
    while (fraccion.endsWith(QLatin1Char('0'))) fraccion.chop(1);
    QString t = valor < 0 ? QStringLiteral("-") : QString();
    t += entera;
    if (!fraccion.isEmpty()) t += QLatin1Char('.') + fraccion;
    return t;
}

// Null and invalid values give empty text. Booleans print as True/False, a datetime at exactly
// midnight prints as its date alone, and char kinds print as their numbers rather than characters.
QString TextoValor(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return QString();
    switch (valor.typeId()) {
        case QMetaType::Bool:
            return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
            return TextoDecimal(valor.toDouble());
        case QMetaType::Float:
            return TextoSimple(valor.toFloat());
        case QMetaType::QDate:
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QTime:
            return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QDateTime: {
            const QDateTime dt = valor.toDateTime();
            if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd/MM/yyyy"));
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        case QMetaType::QByteArray:
            return QString::fromUtf8(valor.toByteArray());
        default:
            break;
    }
    if (valor.typeId() == QMetaType::Char || valor.typeId() == QMetaType::SChar)
        return QString::number(valor.toInt());
    if (valor.typeId() == QMetaType::UChar) return QString::number(valor.toUInt());
    return valor.toString();
}

// Only zero numbers, empty strings and false count as empty. A date, a char or a byte array is
// never empty, whatever it holds.
bool EsVacio(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return true;
    const int tipo = valor.typeId();
    if (EsNumeroComparable(tipo)) return valor.toDouble() == 0;
    if (tipo == QMetaType::QString) return valor.toString().isEmpty();
    if (tipo == QMetaType::Bool) return !valor.toBool();
    return false;
}

QVariant QuitaNulo(const QVariant& valor) { return EsNulo(valor) ? QVariant() : valor; }

// True reads as -1. Strings go through LeeNumeroRegional and give 0 when unreadable; other kinds
// such as dates give 0.
double ValorNumerico(const QVariant& valor) {
    if (EsVacio(valor)) return 0;
    const int tipo = valor.typeId();
    if (tipo == QMetaType::Bool) return valor.toBool() ? -1 : 0;
    if (EsNumero(tipo)) return valor.toDouble();
    if (tipo == QMetaType::QString) {
        double v = 0;
        return LeeNumeroRegional(valor.toString(), v) ? v : 0;
    }
    return 0;
}

// With no length, the target is the text's own size, so " 7" with side "L" loses its space and
// comes back as "07". With value 42 and length 5, "L" gives "00042" and any other side gives
// "42000". Text longer than the unrounded length comes back untouched, spaces included. The target
// length is rounded to nearest, halves to even.
QString RellenaCeros(const QVariant& valor, const QVariant& longitud, const QString& lado) {
    QString texto = TextoValor(valor);
    const double largo = longitud.isValid() && !longitud.isNull()
                             ? ValorNumerico(longitud)
                             : static_cast<double>(texto.size());
    if (texto.size() > largo) return texto;
    const int objetivo = static_cast<int>(std::nearbyint(largo));
    if (lado == QLatin1String("L")) {
        int i = 0;
        while (i < texto.size() && texto[i] == QLatin1Char(' ')) ++i;
        texto.remove(0, i);
        if (texto.size() < objetivo)
            texto.prepend(QString(objetivo - texto.size(), QLatin1Char('0')));
    } else {
        while (texto.endsWith(QLatin1Char(' '))) texto.chop(1);
        if (texto.size() < objetivo)
            texto.append(QString(objetivo - texto.size(), QLatin1Char('0')));
    }
    return texto;
}

QString Espacios(qint16 cuantos) {
    return cuantos > 0 ? QString(cuantos, QLatin1Char(' ')) : QString();
}

// The leading number plus one, padded to the old code's length on RellenaCeros's default side.
// "0099" gives 100 in four characters, "A12" reads 0 and gives 1 in three, and "99" gives "100"
// because longer text is never cut.
QString SiguienteCodigo(const QString& codigo) {
    const double siguiente = LeeNumeroInicial(codigo) + 1;
    return RellenaCeros(QVariant(siguiente), QVariant(static_cast<int>(codigo.size())));
}

// Rows too short for posicion are skipped. A cell matches when its TextoValor text equals valor
// exactly, and the first matching row's index is returned, or -1 when none matches.
qint32 BuscaEnArray(const QVector<QVector<QVariant>>& filas, const QString& valor,
                    qint32 posicion) {
    for (qint32 i = 0; i < filas.size(); ++i) {
        const QVector<QVariant>& fila = filas[i];
        if (posicion < 0 || posicion >= fila.size()) continue;
        const QVariant& item = fila[posicion];
        // Null equals nothing; Empty reads as "".
        if (EsNulo(item)) continue;
        if (TextoValor(item) == valor) return i;
    }
    return -1;
}

// Twelve digits: two-digit year, month, day, then hours, minutes and seconds, with date and time
// read by separate calls.
QString MarcaTiempo() {
    const QDate hoy = QDate::currentDate();
    const QTime ahora = QTime::currentTime();
    return hoy.toString(QStringLiteral("yyMMdd")) + ahora.toString(QStringLiteral("HHmmss"));
}

namespace {
// Fixed start in every process: the run suffix's two digits repeat by design.
std::minstd_rand& Generador() {
    static std::minstd_rand g;  // default seed
    return g;
}
}  // namespace

// The result is at most digitos characters of zero-padded digits taken from one draw.
QString NumeroAleatorio(int digitos) {
    // A single-precision draw in [0, 1): the generator's 24 low bits.
    const auto bruto = static_cast<quint32>(Generador()() - std::minstd_rand::min());
    // The 24 low bits divided by 2^24 are exact in a float, giving r in [0, 1).
    const float r = static_cast<float>(bruto & 0xFFFFFFu) / 16777216.0f;
    // The clamp keeps 10^n within qint64. Since the draw times 1e9 stays at or below 1e9, asking
    // for more than nine digits only adds padding.
    const int n = std::clamp(digitos, 0, 18);
    qint64 potencia = 1;
    for (int i = 0; i < n; ++i) potencia *= 10;
    // Halves go to even in the integer conversion of the draw.
    const auto entero = static_cast<qint64>(std::nearbyint(static_cast<double>(r) * 1e9));
    // With 0 digits the modulo is 0 and RellenaCeros returns "0" unchanged.
    return RellenaCeros(QVariant(entero % potencia), QVariant(n));
}

// The wait counts changes of the clock's seconds digit, and the first change can come at once, so
// the real wait lies between segundos-1 and segundos seconds.
void Espera(qint32 segundos) {
    if (segundos <= 0) return;
    int anotado = QTime::currentTime().second();
    qint32 cambios = 0;
    while (cambios < segundos) {
        // Nothing else runs meanwhile (the message loop is not served); a
        // short sleep keeps the wait from spinning a whole core.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int ahora = QTime::currentTime().second();
        if (ahora != anotado) {
            anotado = ahora;
            ++cambios;
        }
    }
}

// Single quotes are doubled, and backslash and NUL are escaped. In a run of "|" every one after
// the first is escaped, so "a|||b" becomes 'a|\|\|b'.
QString LiteralMySQL(const QString& texto) {
    QString t;
    t.reserve(texto.size() + 2);
    t.append(QLatin1Char('\''));
    QChar anterior;
    for (QChar c : texto) {
        if (c == QLatin1Char('|') && anterior == QLatin1Char('|')) {
            // "||" at a line end closes a statement in the statements file;
            // "\|" reads as "|" in MySQL, so a value can never end one early.
            t.append(QLatin1String("\\|"));
        } else if (c == QLatin1Char('\'')) {
            t.append(QLatin1String("''"));
        } else if (c == QLatin1Char('\\')) {
            t.append(QLatin1String("\\\\"));
        } else if (c == QChar(0)) {
            t.append(QLatin1String("\\0"));
        } else {
            t.append(c);
        }
        anterior = c;
    }
    t.append(QLatin1Char('\''));
    return t;
}

// Only single quotes are doubled; backslashes, pipes and NUL pass through unchanged.
QString LiteralAccess(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}
