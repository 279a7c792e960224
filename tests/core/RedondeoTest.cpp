// Rounding decided on the 15-digit decimal text, and the single discount
// equal to four chained ones.

#include <gtest/gtest.h>

#include "core/Genericas.h"

namespace {

TEST(RedondeoTest, RedondeaEjemplos) {
    struct Caso {
        const char* porQue;
        double valor, paso;
        QString modo;
        double esperado;
    };
    // Redondea rounds valor to a multiple of paso. The empty mode rounds halves away from zero,
    // "A" moves away from zero whenever the value is not an exact multiple, and "T" or any other
    // mode, including lowercase "a" or a blank, truncates toward zero. A paso of 0 returns the
    // value unchanged. The quotient is judged on its 15-significant-digit text: 2.45/0.1 =
    // 24.500000000000004 reads 24.5, which rounds to 25 and gives 2.5, and 0.000045 rounds to 0
    // but becomes 1 under "A".
    const std::vector<Caso> casos = {
        {"mitad hacia arriba", 2.5, 1, "", 3},
        {"mitad negativa se aleja de cero", -2.5, 1, "", -3},
        {"cociente 24.500000000000004 se lee 24.5", 2.45, 0.1, "", 2.5},
        {"cociente 100.49999999999999 se lee 100.5", 1.005, 0.01, "", 1.01},
        {"ruido binario no decide la mitad", 2.4999999999999996, 1, "", 3},
        {"A sube con decimales", 2.01, 1, "A", 3},
        {"A deja un múltiplo exacto", 2, 1, "A", 2},
        {"A con ruido más allá de 15 cifras", 3.0000000000000004, 1, "A", 3},
        {"A negativo se aleja de cero", -2.01, 1, "A", -3},
        {"truncado", 2.99, 1, "T", 2},
        {"truncado negativo", -2.99, 1, "T", -2},
        {"A con cociente pequeño", 0.000045, 1, "A", 1},
        {"redondeo con cociente pequeño", 0.000045, 1, "", 0},
        {"cociente enorme es entero", 1E20, 1, "", 1E20},
        {"paso 0 devuelve el valor", 7, 0, "", 7},
        {"paso 0 en modo A", 7.5, 0, "A", 7.5},
        {"paso 0 en modo truncado", -7.5, 0, "T", -7.5},
        {"modo en minúscula trunca", 2.5, 1, "a", 2},
        {"modo de blancos trunca", 2.5, 1, " ", 2},
        {"producto en coma flotante", 2.35, 0.1, "", 24 * 0.1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porQue) + " valor " + std::to_string(c.valor));
        // Doubles are compared exactly, so each expected value must be built by the same
        // arithmetic the function uses.
        EXPECT_EQ(Redondea(c.valor, c.paso, c.modo), c.esperado);
    }
}

TEST(RedondeoTest, DescuentoEquivalenteEjemplos) {
    struct Caso {
        double d1, d2, d3, d4;
        double esperado;
    };
    // The discounts combine as 100·(1 − ∏(1 − d/100)). For 10 and 5: 1 − 0.9·0.95 = 0.145, giving
    // 14.5. For 20, 5, 2.5, 1: 0.8·0.95·0.975·0.99 = 0.73359, giving 26.641 with binary noise in
    // the last digit. A 100 anywhere gives 100, and a negative discount keeps its sign.
    const std::vector<Caso> casos = {
        {10, 5, 0, 0, 14.5},
        {10, 10, 10, 10, 34.39},
        {50, 50, 0, 0, 75},
        {33.333, 0, 0, 0, 33.333},
        {12.5, 7.5, 3, 0, 21.490625},
        {0, 0, 0, 0, 0},
        {100, 0, 0, 0, 100},
        {100, 20, 30, 40, 100},
        {20, 5, 2.5, 1, 26.641000000000002},
        {-10, 0, 0, 0, -10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << c.d1 << ", " << c.d2 << ", " << c.d3 << ", " << c.d4);
        const QVariant r = DescuentoEquivalente(c.d1, c.d2, c.d3, c.d4);
        // The result must be a Double inside the QVariant, not some other numeric type.
        ASSERT_EQ(r.typeId(), QMetaType::Double);
        EXPECT_EQ(r.toDouble(), c.esperado);
    }
}

TEST(RedondeoTest, TextoDecimalSinExponente) {
    struct Caso {
        double valor;
        const char* esperado;
    };
    // TextoDecimal keeps 15 significant digits with no exponent and drops trailing zeros, so
    // 123456789012345678 prints as 123456789012346 followed by zeros.
    const std::vector<Caso> casos = {
        {24.500000000000004, "24.5"},
        {100.49999999999999, "100.5"},
        {0.000045, "0.000045"},
        {1E20, "100000000000000000000"},
        {-3.25, "-3.25"},
        {0, "0"},
        {2.4000000000000004, "2.4"},
        {123456789012345678.0, "123456789012346000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(TextoDecimal(c.valor).toStdString(), c.esperado);
    }
}

}  // namespace
