// Copy of one article's configuration to a selection of articles, on a company
// database built from the project's schema.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "ApoyoConfigurador.h"
#include "configurator/CopiaConfiguracion.h"
#include "core/Genericas.h"

namespace {

// Reads every category row of every article, ordered by article and then by category, so a list of
// rows can be compared with a fixed list. Filas returns each row with its columns joined by '|';
// the expected lists below show this form.
const QString kCategorias = QStringLiteral(
    "SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION,TIPO FROM PS_CONF_ART_CAT "
    "ORDER BY CODARTICULO,CODCATEGORIA");
// Reads every value column, ordered by article and then by ID. A destination's rows then line up
// one for one with the source's rows, so they can be compared once the article code at the front
// is swapped.
const QString kValores = QStringLiteral(
    "SELECT CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,"
    "INC_PVP5,PESO,FOTO FROM PS_CONF_ART_VAL ORDER BY CODARTICULO,ID");

// Fixture on the company database. Copia_ runs the copy on M_ARTIC from the given source, using
// the condition that CondicionSeleccion builds from the boxes, and it passes no progress callback.
class Copia : public EmpresaConfigurador {
  protected:
    ResultadoCopia Copia_(const QString& origen, const SeleccionCopia& s) {
        return CopiaConfiguracion(*gConexionLocal, QStringLiteral("M_ARTIC"), origen,
                                  CondicionSeleccion(s));
    }
};

// The condition is built from one " AND field op 'literal' " piece for each filled box. Each piece
// has a space at both ends, so two pieces in a row are joined by two spaces. No filled box gives
// an empty string. Apostrophes are doubled, and the supplier code is not padded or cut.
TEST(CondicionSeleccion, UnaPiezaPorCajaEnSuOrdenYConLiteralesEscapados) {
    struct Caso {
        const char* porque;
        SeleccionCopia s;
        QString esperada;
    };
    // All nine boxes are filled by position. The expected string below shows their pieces in that
    // same order: article range, alternative-code range, the four groups, then the supplier.
    SeleccionCopia todas{"A", "B", "1", "2", "005", "006", "007", "008", "00009"};
    const QVector<Caso> casos = {
        {"no box filled: no condition, the copy is refused", {}, ""},
        {"only the lower bound", {.artDesde = "A"}, " AND CODARTICULO>='A' "},
        {"every box, in the boxes' order", todas,
         " AND CODARTICULO>='A'  AND CODARTICULO<='B'  AND CODALTERNATIVO>='1'  AND "
         "CODALTERNATIVO<='2'  AND CODGRUPO='005'  AND GRUPO2='006'  AND GRUPO3='007'  AND "
         "GRUPO4='008'  AND CODPROVHAB='00009' "},
        {"an apostrophe is part of the code", {.artHasta = "O'B"}, " AND CODARTICULO<='O''B' "},
        {"a supplier code longer than five stays as typed",
         {.provHab = "1234567"},
         " AND CODPROVHAB='1234567' "},
    };
    // SCOPED_TRACE prints the case's reason next to any failing expectation, so a failure names
    // its case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(CondicionSeleccion(c.s), c.esperada);
    }
}

// Copies A1 onto the articles from the start up to A3 in group 005. A1 keeps its own rows, A2 and
// A3 end up with exact copies, and A4 is not touched.
TEST_F(Copia, ReemplazaLaConfiguracionDeLaSeleccionYNoTocaNadaMas) {
    // The filter on "A4|" is a substring match. It is taken before the copy so that A4's rows can
    // be checked afterwards.
    const QStringList antesA4 = Filas(kValores).filter(QStringLiteral("A4|"));
    // A2 and A3 (group 005, up to A3); A4 is another group, A5 is beyond.
    const auto r = Copia_(QStringLiteral("A1"), {.artHasta = "A3", .grupo = "005"});
    EXPECT_EQ(r.estado, EstadoCopia::Hecha);
    // articulos counts the destinations written, which here are A2 and A3.
    EXPECT_EQ(r.articulos, 2);
    // The copies carry each category's code and description, but the TIPO value 'L' that A1 has on
    // COL shows as empty on A2 and A3.
    EXPECT_EQ(Filas(kCategorias), QStringList({"A1|COL|Color|L", "A1|TAL|Talla|", "A2|COL|Color|",
                                               "A2|TAL|Talla|", "A3|COL|Color|", "A3|TAL|Talla|"}));
    const QStringList valores = Filas(kValores);
    // The anchored pattern keeps only rows whose article is exactly A1. A plain substring such as
    // "A1|" could also match inside other columns.
    const QStringList deA1 = valores.filter(QRegularExpression("^A1\\|"));
    ASSERT_EQ(deA1.size(), 3);
    for (const char* destino : {"A2", "A3"}) {
        QStringList esperadas;
        // f is a copy, so the source list is left as it was. Replacing the first two characters
        // turns "A1|COL|..." into "A2|COL|...". This works because every code here is two
        // characters long, and it expects the same IDs and values on the destination.
        for (QString f : deA1) esperadas << f.replace(0, 2, QString::fromLatin1(destino));
        EXPECT_EQ(valores.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(destino))),
                  esperadas);
    }
    EXPECT_EQ(valores.filter(QStringLiteral("A4|")), antesA4);
}

// Each case must return its state and count and leave both configuration tables exactly as the
// snapshot shows.
TEST_F(Copia, LasSeleccionesVaciasYElOrigenSeTratanSinEscribir) {
    // The values and the categories are joined into one snapshot, so any write to either table
    // shows up in one comparison.
    const QStringList antes = Filas(kValores) + Filas(kCategorias);
    struct Caso {
        const char* porque;
        QString origen;
        SeleccionCopia s;
        EstadoCopia estado;
        int articulos;
    };
    const QVector<Caso> casos = {
        {"a selection that matches nothing is no error",
         "A1",
         {.artDesde = "Z"},
         EstadoCopia::Hecha,
         0},
        {"the source is never part of its own selection",
         "A1",
         {.artDesde = "A1", .artHasta = "A1"},
         EstadoCopia::Hecha,
         0},
        {"an empty source box would wipe the selection",
         "",
         {.artDesde = "A"},
         EstadoCopia::SinOrigen,
         0},
        {"an unknown source would wipe the selection",
         "NOEXISTE",
         {.artDesde = "A"},
         EstadoCopia::OrigenDesconocido,
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const auto r = Copia_(c.origen, c.s);
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_EQ(r.articulos, c.articulos);
        // The tables are compared after every case, so a case that wrote anything fails on its own
        // line and does not depend on the others.
        EXPECT_EQ(Filas(kValores) + Filas(kCategorias), antes);
    }
}

// The inserted article 'O''B' is the only one in group 009. The copy must match it by its real
// code and give it A1's three value rows.
TEST_F(Copia, UnCodigoConApostrofeEsParteDelCodigo) {
    Ejecuta(QStringLiteral(
        "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, CODGRUPO) VALUES ('O''B', 'X', '009')"));
    const auto r = Copia_(QStringLiteral("A1"), {.grupo = "009"});
    EXPECT_EQ(r.articulos, 1);
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE CODARTICULO='O''B'")),
        QStringList({"3"}));
}

// The trigger refuses A3's insert. The result is Fallo, naming A3. A2, done before it, keeps its
// copy, and A3's deletes are undone so its old rows come back. The copy stops there, so A4 keeps
// its single original row.
TEST_F(Copia, UnFalloDejaIntactoElArticuloQueFallaYParaAhi) {
    // A trigger refuses the insert for A3 only, after its deletes have run.
    Ejecuta(QStringLiteral(
        "CREATE TRIGGER NO_A3 BEFORE INSERT ON PS_CONF_ART_VAL WHEN NEW.CODARTICULO='A3' "
        "BEGIN SELECT RAISE(ABORT, 'A3 no admite filas'); END"));
    const QStringList antesA3 = Filas(kValores).filter(QStringLiteral("A3|")) +
                                Filas(kCategorias).filter(QStringLiteral("A3|"));
    // Counts the progress calls. Only A2 is finished before the failure, so exactly one call is
    // expected.
    int avisos = 0;
    const auto r = CopiaConfiguracion(
        *gConexionLocal, QStringLiteral("M_ARTIC"), QStringLiteral("A1"),
        CondicionSeleccion({.artDesde = "A2", .artHasta = "A4"}), [&](int, int) { ++avisos; });
    EXPECT_EQ(r.estado, EstadoCopia::Fallo);
    EXPECT_EQ(r.articuloFallido, "A3");
    EXPECT_EQ(r.articulos, 1);  // A2 done before it
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(Filas(kValores).filter(QStringLiteral("A3|")) +
                  Filas(kCategorias).filter(QStringLiteral("A3|")),
              antesA3);
    EXPECT_EQ(Filas(kValores).filter(QStringLiteral("A2|")).size(), 3);
    EXPECT_EQ(Filas(kValores).filter(QStringLiteral("A4|")).size(), 1);  // never reached
}

// With a selection of everything from 'A', the callback gets (p, t) once for each destination. p
// goes up from 1 and t stays at the total, 4, so the last call is {4, 4}.
TEST_F(Copia, ElProgresoLlegaACienConElUltimoArticulo) {
    QVector<QPair<int, int>> pasos;
    CopiaConfiguracion(*gConexionLocal, QStringLiteral("M_ARTIC"), QStringLiteral("A1"),
                       CondicionSeleccion({.artDesde = "A"}), [&](int p, int t) {
                           pasos.append({p, t});
                       });
    EXPECT_EQ(pasos, (QVector<QPair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
}

}  // namespace
