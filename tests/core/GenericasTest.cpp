// The value helpers every other module leans on, and the literal escapers
// every value placed in a statement goes through.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTime>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/Genericas.h"

namespace {

using namespace std::chrono_literals;

// Default-constructed, so isValid() is false; the cases below expect EsVacio to call it empty,
// QuitaNulo to leave it invalid, ValorNumerico to give 0 and TextoValor to give an empty string.
const QVariant kVacio;                                // never assigned
// The QString type is set but no value is held, so the variant is valid but null; this is the one
// value QuitaNulo turns into an invalid variant.
const QVariant kNulo(QMetaType(QMetaType::QString));  // the database's Null

// Zero of every numeric width, false and the empty string count as empty, and so do both kinds of
// null; a blank or "0" string, any date, a uchar 0 and an empty list do not.
TEST(GenericasTest, EsVacioPorClaseDeValor) {
    struct Caso {
        const char* porQue;
        QVariant valor;
        bool esperado;
    };
    const std::vector<Caso> casos = {
        {"nunca asignado", kVacio, true},
        {"nulo de base de datos", kNulo, true},
        {"nulo numérico", QVariant(QMetaType(QMetaType::Int)), true},
        {"entero 0", 0, true},
        {"entero 16 bits 0", QVariant::fromValue<qint16>(0), true},
        {"doble 0", 0.0, true},
        {"simple 0", 0.0f, true},
        {"entero 64 bits 0 (moneda)", QVariant::fromValue<qint64>(0), true},
        {"entero distinto de 0", 5, false},
        {"negativo", -1.5, false},
        {"texto vacío", QString(""), true},
        {"texto 0", QStringLiteral("0"), false},
        {"texto de un blanco", QStringLiteral(" "), false},
        {"falso", false, true},
        {"verdadero", true, false},
        {"cualquier fecha", QDate(1899, 12, 30), false},
        {"fecha y hora", QDateTime(QDate(2020, 1, 1), QTime(0, 0)), false},
        {"byte 0 nunca vacío", QVariant::fromValue<uchar>(0), false},
        {"lista vacía nunca vacía", QVariantList(), false},
    };
    // SCOPED_TRACE adds porQue to any failure message, so a failing row is named rather than known
    // only by its loop pass.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(EsVacio(c.valor), c.esperado);
    }
}

// A typed null of any type becomes invalid and an invalid variant stays invalid; every other
// value, the empty string and 0 included, comes back equal and with its type kept.
TEST(GenericasTest, QuitaNuloSoloCambiaElNulo) {
    EXPECT_FALSE(QuitaNulo(kNulo).isValid());
    EXPECT_FALSE(QuitaNulo(QVariant(QMetaType(QMetaType::Double))).isValid());
    EXPECT_FALSE(QuitaNulo(kVacio).isValid());
    EXPECT_EQ(QuitaNulo(QStringLiteral("x")), QVariant(QStringLiteral("x")));
    EXPECT_EQ(QuitaNulo(0), QVariant(0));
    EXPECT_EQ(QuitaNulo(QString("")).typeId(), QMetaType::QString);
}

// Commas are dropped as thousands separators, so "1,5" reads as 15, and blanks around the number
// are ignored; text that is not wholly a number ("12abc") gives 0, as does a date, and true gives
// -1. The exact double comparison holds because every expected value is exactly representable.
TEST(GenericasTest, ValorNumericoPorClaseDeValor) {
    struct Caso {
        const char* porQue;
        QVariant valor;
        double esperado;
    };
    const std::vector<Caso> casos = {
        {"texto no numérico", QStringLiteral("abc"), 0},
        {"texto vacío", QString(""), 0},
        {"punto decimal", QStringLiteral("2.5"), 2.5},
        {"la coma separa miles y se salta", QStringLiteral("1,5"), 15},
        {"miles y decimales", QStringLiteral("1,234.5"), 1234.5},
        {"blancos alrededor", QStringLiteral("  7 "), 7},
        {"signo", QStringLiteral("-3"), -3},
        {"número", 4.25, 4.25},
        {"entero", 12, 12},
        {"verdadero vale -1", true, -1},
        {"falso está vacío", false, 0},
        {"nulo", kNulo, 0},
        {"vacío", kVacio, 0},
        {"fecha no es numérica", QDate(2020, 5, 1), 0},
        {"texto con número delante y letras", QStringLiteral("12abc"), 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(ValorNumerico(c.valor), c.esperado);
    }
}

// The text is trimmed, then padded with zeros: "L" pads on the left and any other side, lowercase
// "l" included, pads on the right, so "5 " becomes "5" and then "500". Text longer than the length
// is returned untrimmed; with no length the trimmed text's own length is used, so nothing is
// added.
TEST(GenericasTest, RellenaCerosPorLadoYLongitud) {
    struct Caso {
        const char* porQue;
        QVariant valor;
        QVariant longitud;
        QString lado;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"número corto", 7, 3, "L", "007"},
        {"blanco delante se quita", QStringLiteral(" 12"), 3, "L", "012"},
        {"a la derecha", QStringLiteral("AB"), 4, "R", "AB00"},
        {"más largo que la longitud", 12345, 3, "L", "12345"},
        {"más largo conserva los blancos", QStringLiteral(" 1234 "), 3, "L", " 1234 "},
        {"longitud igual aún quita el blanco", QStringLiteral(" 7"), 2, "L", "07"},
        {"l minúscula es la derecha", QStringLiteral("5 "), 3, "l", "500"},
        {"sin longitud: la del texto", QStringLiteral("42"), QVariant(), "L", "42"},
        {"longitud como texto", 9, QStringLiteral("4"), "L", "0009"},
        {"doble en decimal llano", 1.5, 5, "L", "001.5"},
        {"vacío", kVacio, 2, "L", "00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(RellenaCeros(c.valor, c.longitud, c.lado), c.esperado);
    }
    // With the side left out, the result matches padding on the left.
    EXPECT_EQ(RellenaCeros(7, 3), QStringLiteral("007"));
}

// A zero or negative count yields an empty string rather than failing.
TEST(GenericasTest, EspaciosYSiguienteCodigo) {
    EXPECT_EQ(Espacios(3), QStringLiteral("   "));
    EXPECT_EQ(Espacios(0), QString());
    EXPECT_EQ(Espacios(-4), QString());

    struct Caso {
        QString codigo;
        QString esperado;
    };
    // The code's number plus one keeps the original width with leading zeros ("0099" to "0100")
    // unless the carry needs another digit ("999" to "1000"). Text with no number counts as 0
    // ("ABC" to "001"); " 12" and "12A" both give "013", and "1.5" gives "2.5".
    const std::vector<Caso> casos = {
        {"00041", "00042"}, {"999", "1000"},    {"ABC", "001"}, {"", "1"},      {"0099", "0100"},
        {"99", "100"},      {"00009", "00010"}, {" 12", "013"}, {"12A", "013"}, {"1.5", "2.5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        EXPECT_EQ(SiguienteCodigo(c.codigo), c.esperado);
    }
}

// The result is the index of the first row whose cell at posicion, read as text, equals valor
// exactly with case respected; -1 means no match.
TEST(GenericasTest, BuscaEnArrayPrimeraFilaQueCoincide) {
    const QVector<QVector<QVariant>> filas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Texto")},
        {QStringLiteral("NOMBRE"), QStringLiteral("texto")},
        {QStringLiteral("PRECIO"), 12},
        {kNulo, QStringLiteral("Texto")},
    };
    struct Caso {
        const char* porQue;
        QString valor;
        qint32 posicion;
        qint32 esperado;
    };
    // Rows too short for the column never match, and a null cell does not match the empty string.
    const std::vector<Caso> casos = {
        {"coincide en la fila 0", "CODIGO", 0, 0}, {"distingue mayúsculas", "texto", 1, 1},
        {"la primera de varias", "Texto", 1, 0},   {"número comparado como texto", "12", 1, 2},
        {"nada coincide", "FAMILIA", 0, -1},       {"columna fuera de las filas", "CODIGO", 5, -1},
        {"el nulo no es texto vacío", "", 0, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(BuscaEnArray(filas, c.valor, c.posicion), c.esperado);
    }
    // An empty table gives -1, and a one-cell table can match at row 0.
    EXPECT_EQ(BuscaEnArray({}, QStringLiteral("x"), 0), -1);
    EXPECT_EQ(BuscaEnArray({{QStringLiteral("solo")}}, QStringLiteral("solo"), 0), 0);
}

// The mark is twelve digits whose first ten are the current yyMMddHHmm.
TEST(GenericasTest, MarcaTiempoDoceCifrasDelMomento) {
    const QString antes = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmm"));
    const QString marca = MarcaTiempo();
    const QString despues = QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmm"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{12}$")).match(marca).hasMatch())
        << marca.toStdString();
    // The clock is read before and after the call, so if the minute turns over during it, either
    // prefix is accepted.
    EXPECT_TRUE(marca.startsWith(antes) || marca.startsWith(despues)) << marca.toStdString();
}

// Each length is met exactly, so leading zeros are kept rather than dropped.
TEST(GenericasTest, NumeroAleatorioCifrasFijas) {
    for (int n : {1, 2, 5, 9}) {
        SCOPED_TRACE(n);
        const QString t = NumeroAleatorio(n);
        EXPECT_EQ(t.size(), n);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$")).match(t).hasMatch())
            << t.toStdString();
    }
}

// The generator starts from the same state in every process, so the first
// draw of a fresh process (the run suffix's digits) never changes.
TEST(GenericasTest, PrimerNumeroAleatorioIgualEnCadaProceso) {
    // The threadsafe style runs the death test in a newly started copy of the test binary, so each
    // child's generator begins from the fresh-process state no matter what earlier tests drew.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Two separate child processes must print the same first draw.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // EXPECT_EXIT matches its pattern against the child's stderr; the flush is needed because
        // std::_Exit ends the process without flushing stdio buffers, and the exit code must be 0.
        EXPECT_EXIT(
            {
                std::fprintf(stderr, "primero=%s\n", NumeroAleatorio(2).toUtf8().constData());
                std::fflush(stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "primero=16");
    }
}

TEST(GenericasTest, EsperaCuentaCambiosDeSegundoDelReloj) {
    // Started right after the clock's second changed, a wait of one lasts one
    // whole second (not two, not none); nothing or less waits not at all.
    const int inicial = QTime::currentTime().second();
    while (QTime::currentTime().second() == inicial) std::this_thread::sleep_for(1ms);
    // Timing starts just after a second boundary, the worst case for a wait that counts clock
    // changes.
    QElapsedTimer reloj;
    reloj.start();
    Espera(1);
    // restart() returns the elapsed time and resets the timer, so ninguno measures only the zero
    // and negative waits.
    const qint64 uno = reloj.restart();
    Espera(0);
    Espera(-3);
    const qint64 ninguno = reloj.elapsed();
    // Between 900 and 1800 ms allows scheduling slack but rejects waits of none or of two seconds.
    EXPECT_GE(uno, 900);
    EXPECT_LT(uno, 1800);
    EXPECT_LT(ninguno, 200);
}

// Doubles are written in plain decimal with no exponent, and 0.1 + 0.2 prints as "0.3" rather than
// its binary tail. Booleans come out as "True"/"False", dates as dd/MM/yyyy, a date-time at
// midnight as its date alone, and both kinds of null as "".
TEST(GenericasTest, TextoValorComoLoEscribeLaConversionImplicita) {
    struct Caso {
        const char* porQue;
        QVariant valor;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"entero", 42, "42"},
        {"doble con punto", 2.5, "2.5"},
        {"doble sin exponente", 1E20, "100000000000000000000"},
        {"doble pequeño", 0.000045, "0.000045"},
        {"ruido binario", 0.1 + 0.2, "0.3"},
        {"verdadero", true, "True"},
        {"falso", false, "False"},
        {"fecha", QDate(2018, 12, 20), "20/12/2018"},
        {"fecha y hora a medianoche", QDateTime(QDate(2018, 12, 20), QTime(0, 0)), "20/12/2018"},
        {"nulo", kNulo, ""},
        {"vacío", kVacio, ""},
        {"texto", QStringLiteral("Cañas"), "Cañas"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(TextoValor(c.valor), c.esperado);
    }
}

// Both escapers wrap the text in single quotes and double each embedded quote. Only LiteralMySQL
// doubles backslashes, and it escapes every bar after the first in a run, so "|||" becomes "|\|\|"
// while a lone bar stays.
TEST(GenericasTest, LiteralesEscapanLoQuePodriaCerrarlos) {
    struct Caso {
        const char* porQue;
        QString texto;
        QString mysql;
        QString access;
    };
    const std::vector<Caso> casos = {
        {"texto llano", "Tornillo", "'Tornillo'", "'Tornillo'"},
        {"comilla", "O'Brien", "'O''Brien'", "'O''Brien'"},
        {"barra invertida", "C:\\fotos\\", "'C:\\\\fotos\\\\'", "'C:\\fotos\\'"},
        {"barra antes de comilla", "a\\'b", "'a\\\\''b'", "'a\\''b'"},
        {"vacío", "", "''", "''"},
        {"acentos y &", "Cañas & Cía", "'Cañas & Cía'", "'Cañas & Cía'"},
        {"|| no puede cerrar una sentencia del fichero", "a||b", "'a|\\|b'", "'a||b'"},
        {"barras verticales seguidas", "|||", "'|\\|\\|'", "'|||'"},
        {"una barra vertical queda", "a|b", "'a|b'", "'a|b'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(LiteralMySQL(c.texto), c.mysql);
        EXPECT_EQ(LiteralAccess(c.texto), c.access);
    }
}

// These are the values the globals hold when no test here has changed them; gNumFotosFamilias is 0
// although gFotosFamilias holds one entry, so the count leaves out the placeholder.
TEST(GenericasTest, ValoresPorDefectoDelEstadoCompartido) {
    EXPECT_EQ(gSegundosEsperaRemota, 2);
    EXPECT_EQ(gPrefijoTablas, QStringLiteral("ps_"));
    EXPECT_EQ(gFotosFamilias.size(), 1);  // position 0 is the placeholder
    EXPECT_EQ(gNumFotosFamilias, 0);
}

}  // namespace
