/*
 * Checks the SQL text that FilaTienda and ValorTienda write, first at compile time and then by
 * comparing strings. The static_asserts pin which argument types Con and ValorTienda::Sql accept,
 * so a forbidden overload or conversion breaks the build rather than a test. Each runtime table
 * builds a row by chaining Con on a table name. It then compares the three statements the row
 * writes: Insercion with a FormaInsercion spacing, Actualizacion with a condition, and
 * InsercionSelect with an optional keyword. A date is written according to the global gTipoBD, so
 * the tests that set it first create an EstadoCompartidoGuardado.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLatin1String>
#include <functional>
#include <limits>
#include <type_traits>

#include "core/Genericas.h"
#include "support/EstadoCompartido.h"
#include "sync/FilaTienda.h"

namespace {

// A column's value is a ValorTienda and nothing else that holds text: a text
// given where a value is expected must not compile, so no ERP text reaches a
// statement unescaped by a forgotten call.
template <typename V>
concept ValorDeCon = requires(FilaTienda fila, V valor) {
    // Satisfied exactly when fila.Con(QString(), valor) is well-formed for V. The negative asserts
    // below therefore fail if any overload or implicit conversion that lets that type through is
    // added to Con.
    fila.Con(QString(), valor);
};
template <typename V>
concept SqlDe = requires(V sql) {
    // Satisfied when ValorTienda::Sql accepts a V; used below to tell a string literal's array
    // type from a QString or a plain pointer.
    ValorTienda::Sql(sql);
};

// Text types must go through ValorTienda::Texto and floating values through Decimal, as the tables
// below do, so none of them, nor bool, may build a ValorTienda directly.
static_assert(!std::is_constructible_v<ValorTienda, QString>);
// Checked apart from construction because implicit conversion and explicit construction are
// separate rules.
static_assert(!std::is_convertible_v<QString, ValorTienda>);
static_assert(!std::is_constructible_v<ValorTienda, const QString&>);
static_assert(!std::is_constructible_v<ValorTienda, QLatin1String>);
static_assert(!std::is_constructible_v<ValorTienda, const char*>);
static_assert(!std::is_constructible_v<ValorTienda, QChar>);
static_assert(!std::is_constructible_v<ValorTienda, char>);
static_assert(!std::is_constructible_v<ValorTienda, bool>);
static_assert(!std::is_constructible_v<ValorTienda, double>);
// Con applies the same rule: each text type and double is refused here too, even though Con takes
// more than one kind of value.
static_assert(!ValorDeCon<QString>);
static_assert(!ValorDeCon<const QString&>);
static_assert(!ValorDeCon<QLatin1String>);
static_assert(!ValorDeCon<const char*>);
static_assert(!ValorDeCon<double>);
// The accepted side: a ValorTienda and plain integers of both widths, which Imagen and the
// negative and 64-bit case below rely on.
static_assert(ValorDeCon<ValorTienda>);
static_assert(ValorDeCon<int>);
static_assert(ValorDeCon<qint64>);
// Raw SQL is written in the program: from a string literal only.
static_assert(SqlDe<const char (&)[6]>);
// A QString or a const char* holding the same characters is refused, so Sql only takes text fixed
// in the source. An expression built at run time goes through SqlArmado, as the last row of the
// value table does.
static_assert(!SqlDe<QString>);
static_assert(!SqlDe<const char*>);

// One row of the statement table. forma is the spacing given to Insercion. condicion is given to
// Actualizacion, where an empty one yields no WHERE clause. insercionSelect is the text expected
// with the default keyword.
struct CasoFila {
    const char* motivo;
    // A std::function, so that a row can name a plain builder such as Imagen or an inline lambda.
    std::function<FilaTienda()> fila;
    FormaInsercion forma;
    const char* insercion;
    const char* condicion;
    const char* actualizacion;
    const char* insercionSelect;
};

// Four integer columns, the last one through an explicit ValorTienda(1), so both ways of giving an
// integer are written alike.
FilaTienda Imagen() {
    return FilaTienda(QStringLiteral("ps_image"))
        .Con(QStringLiteral("id_image"), 7)
        .Con(QStringLiteral("id_product"), 3)
        .Con(QStringLiteral("position"), 1)
        .Con(QStringLiteral("cover"), ValorTienda(1));
}

// A text holding a quote and a comma next to a Nulo. It shows that the literal stays one value
// with its quote doubled and that null is written bare.
FilaTienda Textos() {
    return FilaTienda(QStringLiteral("ps_product_lang"))
        .Con(QStringLiteral("name"), ValorTienda::Texto(QStringLiteral("O'Neill, 2 m")))
        .Con(QStringLiteral("description"), ValorTienda::Nulo());
}

}  // namespace

TEST(FilaTienda, CadaColumnaLlevaSuValorEnInsercionYActualizacion) {
    // An empty trasTabla glues the column list to the table name, and entreColumnas ", " spaces
    // the columns. dosEspacios changes only the gap before VALUES. A {} forma gives "table (a,b)
    // VALUES (...)".
    FormaInsercion pegada;
    pegada.trasTabla = QString();
    pegada.entreColumnas = QStringLiteral(", ");
    FormaInsercion dosEspacios;
    dosEspacios.antesDeValues = QStringLiteral("  ");
    // InsercionSelect takes no forma, so the pegada row expects the default spacing there. For
    // Imagen, condition "id_image=7" gives "...cover=1 WHERE id_image=7", and "" gives no WHERE.
    const CasoFila casos[] = {
        {"números y texto, en el orden en que se dan",
         &Imagen,
         {},
         "INSERT INTO ps_image (id_image,id_product,position,cover) VALUES (7,3,1,1)",
         "id_image=7",
         "UPDATE ps_image SET id_image=7,id_product=3,position=1,cover=1 WHERE id_image=7",
         "INSERT INTO ps_image (id_image,id_product,position,cover) SELECT 7,3,1,1"},
        {"un literal con comas y comillas no se parte y null pasa tal cual",
         &Textos,
         {},
         "INSERT INTO ps_product_lang (name,description) VALUES ('O''Neill, 2 m',null)",
         "",
         "UPDATE ps_product_lang SET name='O''Neill, 2 m',description=null",
         "INSERT INTO ps_product_lang (name,description) SELECT 'O''Neill, 2 m',null"},
        {"tabla pegada al paréntesis y columnas separadas por coma y blanco", &Imagen, pegada,
         "INSERT INTO ps_image(id_image, id_product, position, cover) VALUES (7,3,1,1)", "",
         "UPDATE ps_image SET id_image=7,id_product=3,position=1,cover=1",
         "INSERT INTO ps_image (id_image,id_product,position,cover) SELECT 7,3,1,1"},
        {"dos blancos antes de VALUES",
         [] {
             // A single column, to isolate the double blank before VALUES.
             return FilaTienda(QStringLiteral("ps_attachment"))
                 .Con(QStringLiteral("id_attachment"), 2);
         },
         dosEspacios, "INSERT INTO ps_attachment (id_attachment)  VALUES (2)", "id_attachment=2",
         "UPDATE ps_attachment SET id_attachment=2 WHERE id_attachment=2",
         "INSERT INTO ps_attachment (id_attachment) SELECT 2"},
        {"un número negativo y uno de más de 32 bits",
         [] {
             // -1 and 4294967295 (2^32-1) are both written as plain decimal digits, with no
             // truncation to 32 bits.
             return FilaTienda(QStringLiteral("ps_t"))
                 .Con(QStringLiteral("a"), -1)
                 .Con(QStringLiteral("b"), qint64(4294967295LL));
         },
         {},
         "INSERT INTO ps_t (a,b) VALUES (-1,4294967295)",
         "",
         "UPDATE ps_t SET a=-1,b=4294967295",
         "INSERT INTO ps_t (a,b) SELECT -1,4294967295"},
    };
    // Each row is rebuilt by its builder and checked against all three statements.
    for (const CasoFila& c : casos) {
        SCOPED_TRACE(c.motivo);
        const FilaTienda fila = c.fila();
        EXPECT_EQ(fila.Insercion(c.forma), QString::fromUtf8(c.insercion));
        EXPECT_EQ(fila.Actualizacion(QString::fromUtf8(c.condicion)),
                  QString::fromUtf8(c.actualizacion));
        EXPECT_EQ(fila.InsercionSelect(), QString::fromUtf8(c.insercionSelect));
    }
}

// The keyword is written exactly as given ("Select"), and the caller appends the FROM and WHERE
// itself. The Texto "12" stays quoted even though it reads as a number, while Sql min(id_tag) goes
// in bare.
TEST(FilaTienda, InsercionSelectConLaPalabraComoSeEscribio) {
    const FilaTienda etiqueta =
        FilaTienda(QStringLiteral("ps_product_tag"))
            .Con(QStringLiteral("id_product"), ValorTienda::Texto(QStringLiteral("12")))
            .Con(QStringLiteral("id_tag"), ValorTienda::Sql("min(id_tag)"));
    EXPECT_EQ(etiqueta.InsercionSelect(QStringLiteral("Select")) +
                  QStringLiteral(" FROM ps_tag WHERE id_lang=1"),
              QStringLiteral("INSERT INTO ps_product_tag (id_product,id_tag) Select "
                             "'12',min(id_tag) FROM ps_tag WHERE id_lang=1"));
}

// Each form of a value, as the statements write it.
TEST(FilaTienda, CadaFormaDeValorSeEscribeComoLaSentenciaLaEspera) {
    // Created before the dialect is changed, because a Fecha is written according to gTipoBD.
    EstadoCompartidoGuardado estado;
    // MYSQL makes the date row expect CAST('yyyy/MM/dd' AS DATE).
    gTipoBD = QStringLiteral("MYSQL");
    // Each value form with its written text. That text must also appear unchanged as the only
    // value of a one-column INSERT.
    const struct {
        const char* motivo;
        ValorTienda valor;
        const char* escrito;
    } casos[] = {
        {"un entero", 7, "7"},
        {"un entero negativo", -1, "-1"},
        {"un entero de 16 bits", qint16(3), "3"},
        {"un entero de más de 32 bits", qint64(4294967295LL), "4294967295"},
        {"el mayor entero sin signo", std::numeric_limits<quint64>::max(), "18446744073709551615"},
        {"un texto entre comillas", ValorTienda::Texto(QStringLiteral("Martillo")), "'Martillo'"},
        {"la comilla de un texto se dobla", ValorTienda::Texto(QStringLiteral("O'Neill")),
         "'O''Neill'"},
        {"la barra de un texto se dobla", ValorTienda::Texto(QStringLiteral("C:\\fotos")),
         "'C:\\\\fotos'"},
        {"dos barras verticales no cierran la sentencia",
         ValorTienda::Texto(QStringLiteral("a||b")), "'a|\\|b'"},
        {"el carácter nulo de un texto", ValorTienda::Texto(QString(QChar(0))), "'\\0'"},
        {"un texto vacío", ValorTienda::Texto(QString()), "''"},
        {"un texto que parece SQL sigue siendo texto",
         ValorTienda::Texto(QStringLiteral("1); DELETE FROM ps_product; --")),
         "'1); DELETE FROM ps_product; --'"},
        {"un decimal", ValorTienda::Decimal(12.5), "12.5"},
        {"un decimal sin ceros a la derecha", ValorTienda::Decimal(0.1 + 0.2), "0.3"},
        {"un decimal entero", ValorTienda::Decimal(-2.0), "-2"},
        {"un decimal grande sin exponente", ValorTienda::Decimal(1e20), "100000000000000000000"},
        {"un número ya escrito", ValorTienda::NumeroEnTexto(QStringLiteral("12.50")), "12.50"},
        {"una fecha", ValorTienda::Fecha(QDate(2018, 12, 20)), "CAST('2018/12/20' AS DATE)"},
        {"nulo", ValorTienda::Nulo(), "null"},
        {"nulo en mayúsculas", ValorTienda::Nulo("NULL"), "NULL"},
        {"nulo con mayúscula inicial", ValorTienda::Nulo("Null"), "Null"},
        {"una columna", ValorTienda::Sql("ID_PRODUCT"), "ID_PRODUCT"},
        {"una función", ValorTienda::Sql("max(id_tag) + 1"), "max(id_tag) + 1"},
        {"una expresión armada",
         ValorTienda::SqlArmado(QStringLiteral("IF(COUNT(*)=0,3,SUM(quantity))")),
         "IF(COUNT(*)=0,3,SUM(quantity))"},
    };
    // Both checks use the same expected text, so Insercion adds nothing around a value beyond the
    // parentheses.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motivo);
        EXPECT_EQ(c.valor.Escrito(), QString::fromUtf8(c.escrito));
        // Expected form, for example: INSERT INTO t (c) VALUES ('O''Neill').
        EXPECT_EQ(FilaTienda(QStringLiteral("t")).Con(QStringLiteral("c"), c.valor).Insercion(),
                  QStringLiteral("INSERT INTO t (c) VALUES (") + QString::fromUtf8(c.escrito) +
                      QLatin1Char(')'));
    }
}

// A date follows the dialect of the statement being written.
TEST(FilaTienda, UnaFechaSigueElDialecto) {
    // Same guard as above, before the dialect is changed again.
    EstadoCompartidoGuardado estado;
    // ACCESS writes the day first: 20 December 2018 becomes Format('20/12/2018','dd/mm/yyyy').
    gTipoBD = QStringLiteral("ACCESS");
    EXPECT_EQ(ValorTienda::Fecha(QDate(2018, 12, 20)).Escrito(),
              QStringLiteral("Format('20/12/2018','dd/mm/yyyy')"));
}
