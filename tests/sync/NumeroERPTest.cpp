// The one reader of the numbers the ERP gives (prices, tax codes, brand codes,
// weights, increments, quantities): what it accepts, the text a statement gets,
// and what leaves the article out.

#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>
#include <optional>

#include "sync/ContenidoArticulo.h"

namespace {

// Checks LeeNumeroERP against a table of ERP column values, each paired with the outcome it must
// give. Lectura names those outcomes: Nada is read without error but gives no number, Numero gives
// one, and Rechazo makes the call fail. For each number the test checks both the statement text,
// which keeps every digit, and the double. It then reads the same value through the overload that
// fills only a double and requires the same value.
enum class Lectura { Nada, Numero, Rechazo };

// texto and valor_ are checked only for Numero rows. They are kept apart because a text like
// 12345678901234567891 is exact while its double is rounded.
struct Caso {
    const char* porque;
    QVariant valor;
    Lectura lectura;
    QString texto;  // statement text when it is a number
    double valor_ = 0;
};

// Wraps the bytes as a QString so the reader sees a text column rather than a numeric variant;
// "Null" given this way is text, not a null.
QVariant Texto(const char* t) { return QVariant(QString::fromUtf8(t)); }

TEST(LeeNumeroERP, AceptaSoloDecimalesConPuntoYGuardaLosCodigosLargosExactos) {
    const std::vector<Caso> casos = {
        {"Null is no number, not a wrong one",
         QVariant(QMetaType(QMetaType::Double)),
         Lectura::Nada,
         {},
         0},
        {"a missing column reads as an invalid value", QVariant(), Lectura::Nada, {}, 0},
        {"empty text", Texto(""), Lectura::Nada, {}, 0},
        {"blank text", Texto("   "), Lectura::Nada, {}, 0},
        {"the word Null in a text column is text, not Null",
         Texto("Null"),
         Lectura::Rechazo,
         {},
         0},
        {"whole number as text", Texto("12"), Lectura::Numero, QStringLiteral("12"), 12},
        {"trailing decimal zeros go", Texto("12.50"), Lectura::Numero, QStringLiteral("12.5"),
         12.5},
        {"decimal comma would be read as 1 by the shop", Texto("1,5"), Lectura::Rechazo, {}, 0},
        {"blanks around a number are not part of it", Texto(" 3 "), Lectura::Numero,
         QStringLiteral("3"), 3},
        {"letters", Texto("abc"), Lectura::Rechazo, {}, 0},
        {"exponent text", Texto("1e3"), Lectura::Rechazo, {}, 0},
        {"negative text", Texto("-2.25"), Lectura::Numero, QStringLiteral("-2.25"), -2.25},
        {"plus sign and leading zeros are dropped", Texto("+007"), Lectura::Numero,
         QStringLiteral("7"), 7},
        {"a point without whole part", Texto(".5"), Lectura::Numero, QStringLiteral("0.5"), 0.5},
        {"minus zero is zero", Texto("-0.0"), Lectura::Numero, QStringLiteral("0"), 0},
        {"a sign alone", Texto("-"), Lectura::Rechazo, {}, 0},
        {"a point alone", Texto("."), Lectura::Rechazo, {}, 0},
        {"two points", Texto("1.2.3"), Lectura::Rechazo, {}, 0},
        {"text that would end the statement", Texto("1);DROP TABLE x"), Lectura::Rechazo, {}, 0},
        {"digits of another script are not ASCII digits", Texto("١٢"), Lectura::Rechazo, {}, 0},
        {"a long code keeps every digit (a double keeps 15)", Texto("12345678901234567891"),
         Lectura::Numero, QStringLiteral("12345678901234567891"), 12345678901234567891.0},
        {"a long decimal keeps every digit", Texto("1234567890.123456789"), Lectura::Numero,
         QStringLiteral("1234567890.123456789"), 1234567890.123456789},
        {"integer column", QVariant(qint64(21)), Lectura::Numero, QStringLiteral("21"), 21},
        {"a 64-bit integer column stays exact", QVariant(qint64(9007199254740993LL)),
         Lectura::Numero, QStringLiteral("9007199254740993"), 9007199254740993.0},
        {"an unsigned column past the signed range", QVariant(quint64(18446744073709551615ULL)),
         Lectura::Numero, QStringLiteral("18446744073709551615"), 18446744073709551615.0},
        {"double column keeps its fraction", QVariant(12.5), Lectura::Numero,
         QStringLiteral("12.5"), 12.5},
        {"no exponent for a large double", QVariant(1e20), Lectura::Numero,
         QStringLiteral("100000000000000000000"), 1e20},
        {"a double's binary noise is not written", QVariant(0.1 + 0.2), Lectura::Numero,
         QStringLiteral("0.3"), 0.1 + 0.2},
        {"an infinite double", QVariant(qInf()), Lectura::Rechazo, {}, 0},
        {"a yes/no column is no number", QVariant(true), Lectura::Rechazo, {}, 0},
        {"a date is no number", QVariant(QDate(2024, 1, 2)), Lectura::Rechazo, {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        std::optional<NumeroERP> n;
        const bool leido = LeeNumeroERP(c.valor, n);
        // The call fails only for Rechazo; Null, an invalid QVariant and empty or blank text all
        // return true with n left empty.
        EXPECT_EQ(leido, c.lectura != Lectura::Rechazo);
        EXPECT_EQ(n.has_value(), c.lectura == Lectura::Numero);
        if (!n) continue;
        EXPECT_EQ(n->texto, c.texto);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so it checks the rounded value,
        // as with 0.1 + 0.2; the exact digits are held only by texto.
        EXPECT_DOUBLE_EQ(n->valor, c.valor_);
        // The value-only reading agrees with the full one.
        std::optional<double> d;
        // Only Numero rows get this far, so the double overload must also succeed on them and give
        // the same value.
        EXPECT_TRUE(LeeNumeroERP(c.valor, d));
        ASSERT_TRUE(d.has_value());
        EXPECT_DOUBLE_EQ(*d, c.valor_);
    }
}

}  // namespace
