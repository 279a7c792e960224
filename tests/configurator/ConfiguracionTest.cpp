// The work behind the option and configuration screens: checks, numbering of
// value rows and the rows that go with a deleted category or value.

#include <gtest/gtest.h>

#include "ApoyoConfigurador.h"
#include "configurator/Configuracion.h"
#include "core/Genericas.h"
#include "support/Apoyo.h"

namespace {

using Configuracion = EmpresaConfigurador;

// Only the five listed forms of yes give -1; "-1", an English "Yes", empty text and " S" with a
// leading space all give 0, so the text is not trimmed.
TEST(ValorObligatorio, LasFormasDelSiGuardanMenosUno) {
    struct Caso {
        const char* texto;
        int esperado;
    };
    const QVector<Caso> casos = {{"S", -1}, {"si", -1}, {"Sí", -1}, {"true", -1}, {"1", -1},
                                 {"-1", 0}, {"No", 0},  {"", 0},    {"Yes", 0},   {" S", 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ValorObligatorio(QString::fromUtf8(c.texto)), c.esperado);
    }
}

// A code must be exactly three characters; empty is accepted only when the second argument allows
// it.
TEST(CodigoTresValido, TresCaracteresOVacioCuandoSeAdmite) {
    EXPECT_TRUE(CodigoTresValido(QStringLiteral("ABC"), false));
    EXPECT_FALSE(CodigoTresValido(QStringLiteral("AB"), true));
    EXPECT_FALSE(CodigoTresValido(QStringLiteral("ABCD"), true));
    EXPECT_TRUE(CodigoTresValido(QString(), true));
    EXPECT_FALSE(CodigoTresValido(QString(), false));
}

// The whole code must be a number that fits a qint16: 99999 is above 32767, so it gives 0 rather
// than a wrapped value.
TEST(SecuenciaDeCodigo, ElNumeroDelCodigoOCero) {
    struct Caso {
        const char* porque;
        const char* codigo;
        qint16 esperado;
    };
    const QVector<Caso> casos = {
        {"three digits give their number", "010", 10},
        {"a letter code has no number", "ROJ", 0},
        {"digits then letters are not a number", "12A", 0},
        {"a number beyond 16 bits does not wrap", "99999", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(SecuenciaDeCodigo(QString::fromLatin1(c.codigo)), c.esperado);
    }
}

TEST_F(Configuracion, InsertaValoresNumeraDesdeElMayorIdDeLaTabla) {
    // With A1's values gone the largest ID left is A4's 8, so A2's new COL rows get IDs 9, 10 and
    // 11, with SECUENCIA taken from the code's digits (001 gives 1, 010 gives 10).
    Ejecuta(QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1'"));
    EXPECT_TRUE(
        InsertaValoresCategoria(gConexionLocal, QStringLiteral("A2"), QStringLiteral("COL")));
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID,SECUENCIA,INC_PVP,INC_PVP5,PESO,FOTO FROM "
                                   "PS_CONF_ART_VAL WHERE CODARTICULO='A2' ORDER BY ID")),
              QStringList({"001|9|1|0|0|0|", "002|10|2|0|0|0|", "010|11|10|0|0|0|"}));
    // A category the article already has values of gets nothing more.
    EXPECT_FALSE(
        InsertaValoresCategoria(gConexionLocal, QStringLiteral("A2"), QStringLiteral("COL")));
    // The refused second call leaves A2 with its three rows.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE CODARTICULO='A2'")),
              QStringList({"3"}));
}

TEST_F(Configuracion, ConLaTablaVaciaElPrimerIdEsUno) {
    Ejecuta(QStringLiteral("DELETE FROM PS_CONF_ART_VAL"));
    EXPECT_EQ(SiguienteIdValor(gConexionLocal), 1);
    // TAL's codes PEQ and GRA hold letters, so both rows get SECUENCIA 0, and IDs start from 1 in
    // the empty table.
    InsertaValoresCategoria(gConexionLocal, QStringLiteral("A2"), QStringLiteral("TAL"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT ID,SECUENCIA FROM PS_CONF_ART_VAL ORDER BY ID")),
              QStringList({"1|0", "2|0"}));
}

TEST_F(Configuracion, ElSiguienteIdSigueAlMayorIdEnteroQueCabeEnUnLong) {
    struct Caso {
        const char* porque;
        const char* ids;
        qint32 siguiente;
    };
    const std::vector<Caso> casos = {
        {"a fraction written by another program: the next whole number", "(6.5)", 7},
        {"an ID past a LONG is passed over, not wrapped", "(5),(3000000000)", 6},
        {"only negative IDs: the first is one", "(-4)", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        Ejecuta(QStringLiteral("DELETE FROM PS_CONF_ART_VAL"));
        // Each "(n)" loses its brackets and n is written as both VALOR and ID, so the table's ID
        // column receives the fraction, the large number or the negative as given.
        for (const QString& id : QString::fromLatin1(c.ids).split(QStringLiteral(",")))
            Ejecuta(
                QStringLiteral("INSERT INTO PS_CONF_ART_VAL (CODARTICULO,CODCATEGORIA,VALOR,ID) "
                               "VALUES ('A9','COL','") +
                id.mid(1, id.size() - 2) + QStringLiteral("',") + id.mid(1, id.size() - 2) +
                QStringLiteral(")"));
        // 6.5 gives 7; 3000000000 exceeds 2147483647 and is passed over, leaving 5 and giving 6;
        // with only -4 the next is 1.
        EXPECT_EQ(SiguienteIdValor(gConexionLocal), c.siguiente);
    }
}

TEST_F(Configuracion, BorrarLaCategoriaDeUnArticuloSeLlevaSusFilas) {
    Ejecuta(QStringLiteral("INSERT INTO CONF_COMPONENTES VALUES ('A1','COL','001',1)"));
    Ejecuta(QStringLiteral("INSERT INTO CONF_OPERACIONES VALUES ('A1','COL','002')"));
    Ejecuta(QStringLiteral("INSERT INTO CONF_OPERACIONES VALUES ('A2','COL','002')"));
    // A1's COL values (IDs 1 and 2) go, while A1's TAL value and A4's COL value stay: the deletion
    // is limited to that article and category.
    BorraCategoriaArticulo(gConexionLocal, QStringLiteral("A1"), QStringLiteral("COL"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,VALOR FROM PS_CONF_ART_VAL "
                                   "ORDER BY ID")),
              QStringList({"A1|TAL|PEQ", "A3|XXX|009", "A4|COL|002"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM CONF_COMPONENTES")), QStringList({"0"}));
    // Only A1's operation row goes; A2's row for the same category and value stays.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO FROM CONF_OPERACIONES")),
              QStringList({"A2"}));
}

TEST_F(Configuracion, BorrarUnValorDeUnArticuloSeLlevaLasFilasDelConfiguradorDelErp) {
    Ejecuta(QStringLiteral("INSERT INTO CONF_COMPONENTES VALUES ('A1','COL','001',1)"));
    Ejecuta(QStringLiteral("INSERT INTO CONF_COMPONENTES VALUES ('A1','COL','001',5)"));
    Ejecuta(QStringLiteral("INSERT INTO CONF_OPERACIONES VALUES ('A1','COL','001')"));
    // The value's ID is passed as a QVariant and picks the component row to delete.
    BorraValorArticulo(gConexionLocal, QStringLiteral("A1"), QStringLiteral("COL"),
                       QStringLiteral("001"), QVariant(1));
    // Components go by their ID, operations by the value alone.
    EXPECT_EQ(Filas(QStringLiteral("SELECT ID FROM CONF_COMPONENTES")), QStringList({"5"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM CONF_OPERACIONES")), QStringList({"0"}));
}

TEST_F(Configuracion, BorrarOpcionesYCategoriasLlegaALosArticulos) {
    Ejecuta(QStringLiteral("INSERT INTO REL_ART_OPC VALUES ('A1','COL','001')"));
    Ejecuta(QStringLiteral("INSERT INTO REL_ART_OPC VALUES ('A1','COL','002')"));
    // The option leaves REL_ART_OPC and every article's values, leaving A1's and A4's 002.
    BorraOpcionalEnArticulos(gConexionLocal, QStringLiteral("COL"), QStringLiteral("001"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODOPCIONAL FROM REL_ART_OPC")), QStringList({"002"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR FROM PS_CONF_ART_VAL WHERE CODCATEGORIA='COL' "
                                   "ORDER BY ID")),
              QStringList({"002", "002"}));
    // The category goes from every article: A1 keeps TAL, A3 keeps XXX, and A4's COL value goes
    // too.
    BorraCategoriaEnArticulos(gConexionLocal, QStringLiteral("COL"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA FROM PS_CONF_ART_CAT")),
              QStringList({"A1|TAL", "A3|XXX"}));
    EXPECT_EQ(
        Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE CODCATEGORIA='COL'")),
        QStringList({"0"}));
    // The option list itself is the options window's to change.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM M_OPCIONALES WHERE CODCATEGORIA='COL'")),
              QStringList({"3"}));
}

TEST_F(Configuracion, LaFotoSeGuardaYSeQuitaComoNulo) {
    // The backslash and quote must come back exactly as given.
    GuardaFotoValor(gConexionLocal, QStringLiteral("A1"), QStringLiteral("COL"),
                    QStringLiteral("002"), QStringLiteral("c:\\o'ne.jpg"));
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=2")),
              QStringList({"c:\\o'ne.jpg"}));
    // Empty text is stored as NULL, not as an empty string.
    GuardaFotoValor(gConexionLocal, QStringLiteral("A1"), QStringLiteral("COL"),
                    QStringLiteral("002"), QString());
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE ID=2 AND FOTO IS "
                                   "NULL")),
              QStringList({"1"}));
}

TEST_F(Configuracion, DescripcionesYFiltrosDeLasRejillas) {
    EXPECT_EQ(DescripcionArticulo(gConexionLocal, QStringLiteral("M_ARTIC"), QStringLiteral("A1")),
              QStringLiteral("CAMISETA BASE"));
    // A code shaped to widen the query finds no article.
    EXPECT_FALSE(DescripcionArticulo(gConexionLocal, QStringLiteral("M_ARTIC"),
                                     QStringLiteral("A1' OR '1'='1"))
                     .has_value());
    // The code is given in lower case and still finds Color.
    EXPECT_EQ(DescripcionCategoria(gConexionLocal, QStringLiteral("col")), QStringLiteral("Color"));
    EXPECT_EQ(DescripcionOpcional(gConexionLocal, QStringLiteral("TAL"), QStringLiteral("PEQ")),
              QStringLiteral("Pequeña"));
    // With no filter the statement carries True in its place, and the article's quote is doubled.
    EXPECT_EQ(SentenciaValoresArticulo(QString(), QStringLiteral("A'1"), QStringLiteral("COL")),
              QStringLiteral("SELECT * FROM PS_CONF_ART_VAL WHERE  True  AND CODARTICULO='A''1' "
                             "AND CodCategoria='COL' ORDER BY SECUENCIA"));
    // A1's categories are described Color and Talla; the filter 'T*' keeps only Talla, one row.
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         SentenciaCategoriasArticulo(QStringLiteral("(DESCRIPCION LIKE 'T*')"),
                                                     QStringLiteral("A1")))
                  .size(),
              1);
}

}  // namespace
