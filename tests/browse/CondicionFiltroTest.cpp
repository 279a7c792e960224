// The filter-condition editor's text rules: field types, row checks with their
// line numbers, the condition text, and what the ERP returns for it.

#include <gtest/gtest.h>

#include "browse/CondicionFiltro.h"
#include "platform/BaseTemporal.h"

namespace {

// Fields whose expressions are their own names, one per type letter, plus a
// second text field and an expression that is not a plain name.
QVector<CampoFiltro> Campos() {
    // The trailing space in "A.NOTAS " is kept. The condition text copies an expression as given,
    // which gives the double space expected in the condition test.
    return {{"CODIGO", "Código", "N"}, {"NOMBRE", "Nombre", "'"}, {"FECHA", "Fecha", "D"},
            {"ACTIVO", "Activo", "B"}, {"APODO", "Apodo", "'"},   {"A.NOTAS ", "Notas", "'"}};
}

// Arguments are the connector, the left field's caption, the operator and the right-hand value or
// caption. The UTF-8 conversion keeps accented captions such as "Código" intact.
CondicionFiltro Fila(const char* s, const char* c1, const char* op, const char* c2) {
    return {QString::fromUtf8(s), QString::fromUtf8(c1), QString::fromUtf8(op),
            QString::fromUtf8(c2)};
}

}  // namespace

TEST(CondicionFiltro, TipoDeCadaCodigoAdo) {
    const struct {
        const char* codigo;
        const char* letra;
    } casos[] = {{"202", "'"}, {"7", "D"},   {"135", "D"}, {"2", "N"}, {"3", "N"},
                 {"5", "N"},   {"203", "B"}, {"4", "B"},   {"6", "B"}, {"11", "B"},
                 {"17", "B"},  {"131", "B"}, {"", "B"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(Tipo(QString::fromUtf8(c.codigo)), QString::fromUtf8(c.letra));
    }
}

TEST(CondicionFiltro, LiteralesSegunTipo) {
    const struct {
        const char* valor;
        const char* letra;
        const char* esperado;
        const char* porque;
    } casos[] = {
        {"12.5", "N", "12.5", "a number as typed"},
        {"", "N", "NULL", "empty is null"},
        {"1 OR 1=1", "N", "'1 OR 1=1'", "what is not a number never reaches the SQL bare"},
        {"O'Brien", "'", "'O''Brien'", "quote doubled inside the quotes"},
        {"", "'", "NULL", "an emptied text is null"},
        {"31/12/2018", "D", "Format('31/12/2018','dd/mm/yyyy')", "day-first date"},
        {"1-2-19", "D", "Format('01/02/2019','dd/mm/yyyy')", "short forms normalised"},
        {"1/1/30", "D", "Format('01/01/1930','dd/mm/yyyy')", "two-digit years from 1930"},
        {"x') OR ('1", "D", "'x'') OR (''1'", "not a date: a quoted text"},
        {"Sí", "B", "TRUE", "exactly as written"},
        {"sí", "B", "FALSE", "lower case accented form is not yes"},
        {"verdad", "B", "TRUE", "any case"},
        {"s", "B", "TRUE", "any case"},
        {"", "B", "FALSE", "empty is false"},
        {"7", "X", "", "unknown letter"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(PonSegunTipo(QString::fromUtf8(c.valor), QString::fromUtf8(c.letra)),
                  QString::fromUtf8(c.esperado));
    }
    // 4 March 2018 is written day first: 04/03/2018.
    EXPECT_EQ(LitFechaSql(QDate(2018, 3, 4)), "Format('04/03/2018','dd/mm/yyyy')");
}

TEST(CondicionFiltro, ComprobacionesConSuLinea) {
    const struct {
        QVector<CondicionFiltro> filas;
        const char* mensaje;  // empty: accepted
        const char* porque;
    } casos[] = {
        {{Fila("Si", "Nombre", "=", "Apodo")}, "", "two text fields compare"},
        {{Fila("Si", "Nombre", "=", "Código")},
         "Comparación de tipos de datos diferentes.\nNo está permitido. Linea 1",
         "text with number"},
        {{Fila("Si", "Código", "=", "5"), Fila("Y", "Fecha", "=", "31/02/2018")},
         "El valor tiene que ser una fecha.\nNo está permitido. Linea 2",
         "no such day"},
        {{Fila("Si", "Código", ">=", "abc")},
         "El valor tiene que ser un número.\nNo está permitido. Linea 1",
         "not a number"},
        {{Fila("Si", "Fecha", "=", "(VACIO)"), Fila("O", "Código", "<>", "(VACIO)")},
         "",
         "(VACIO) with date and number fields"},
        {{Fila("Si", "Nombre", "=", "")}, "", "an emptied text value passes"},
        {{Fila("Si", "Activo", "=", "cualquiera")}, "", "yes/no values are not checked"},
        {{Fila("Si", "(VACIO)", "=", "5")},
         "La condición 1 tiene que ser un campo.\nNo está permitido. Linea 1",
         "nothing to compare on the left"},
        {{Fila("Si", "Fecha", "<", "(VACIO)")},
         "(VACIO) sólo se puede comparar con = o <>.\nNo está permitido. Linea 1",
         "no order with an empty value"},
        {{Fila("Si", "Código", "; DROP", "5")},
         "La fila no tiene una sentencia y un operador válidos.\nNo está permitido. Linea 1",
         "only the editor's operators reach the SQL"},
        {{Fila("Si", "Código", "=", "5"), Fila("", "", "", "")}, "", "emptied last row skipped"},
        {{Fila("Si", "Fecha", "Cont.", "15/01")},
         "El valor tiene que ser una fecha.\nNo está permitido. Linea 1",
         "contains on a date is checked too"},
        {{Fila("Si", "Código", "Cont.", "1a")},
         "El valor tiene que ser un número.\nNo está permitido. Linea 1",
         "contains on a number is checked too"},
        {{Fila("Si", "Fecha", "=", "15/01/2018 10:30:00")}, "", "a date with its time, as shown"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        const auto r = CompruebaFilas(c.filas, Campos());
        // A missing result means the rows were accepted and is compared as an empty message.
        EXPECT_EQ(r ? r->Mensaje() : QString(), QString::fromUtf8(c.mensaje));
    }
}

TEST(CondicionFiltro, TextoDeLaCondicion) {
    const struct {
        QVector<CondicionFiltro> filas;
        const char* texto;
        const char* porque;
    } casos[] = {
        {{Fila("Si", "Código", "=", "5"), Fila("Y", "Nombre", "Cont.", "ab"),
          Fila("O", "Fecha", "=", "(VACIO)")},
         " CODIGO = 5 And NOMBRE Like '%ab%' Or FECHA IS NULL ",
         "the example: connectors, contains and empty"},
        {{Fila("Si", "Fecha", "<>", "(VACIO)")}, " FECHA IS NOT NULL ", "not empty"},
        {{Fila("Si", "Nombre", "Cont.", "Apodo")},
         " NOMBRE Like '%' & APODO & '%' ",
         "a field inside another"},
        {{Fila("Si", "Nombre", "Cont.", "l'a")}, " NOMBRE Like '%l''a%' ", "quote in contains"},
        {{Fila("Si", "Nombre", "Cont.", "5*[a]?%_#")},
         " NOMBRE Like '%5[*][[]a][?][%][_][#]%' ",
         "the pattern's signs typed are searched as characters"},
        {{Fila("Si", "Nombre", "=", "x = NULL")},
         " NOMBRE = 'x = NULL' ",
         "a value that reads like SQL stays data"},
        {{Fila("Si", "Activo", "=", "Sí"), Fila("Y NO", "Notas", "=", "n"),
          Fila("O NO", "Código", "<", "3")},
         " ACTIVO = TRUE And Not A.NOTAS  = 'n' Or Not CODIGO < 3 ",
         "negated connectors and an expression field"},
        {{Fila("Si", "Código", "=", "5"), Fila("", "", "", "")},
         " CODIGO = 5 ",
         "an emptied last row adds nothing"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(TextoCondicion(c.filas, Campos()), QString::fromUtf8(c.texto));
    }
}

// The text is meant for the ERP: run it there and look at the rows.
TEST(CondicionFiltro, ElErpDevuelveLasFilasEsperadas) {
    // A temporary database in the dialect the condition text is written for, with # date literals,
    // a YESNO type and & concatenation.
    BaseTemporal b;
    b.Ejecuta(
        {"CREATE TABLE T (CODIGO INTEGER, NOMBRE VARCHAR(40), FECHA DATETIME, "
         "ACTIVO YESNO, APODO VARCHAR(40))",
         "INSERT INTO T VALUES (1, 'Mesa roja', #12/31/2018#, True, 'roja')",
         "INSERT INTO T VALUES (2, 'Silla', #01/02/2019#, False, 'mesa')",
         "INSERT INTO T VALUES (3, 'O''Brien', NULL, True, NULL)",
         "INSERT INTO T VALUES (4, 'Oferta 2*1 [a]', NULL, False, NULL)",
         "INSERT INTO T VALUES (5, 'Pack 2x1 a?', NULL, False, NULL)"});
    QVector<CampoFiltro> campos = {{"CODIGO", "Código", "N"},
                                   {"NOMBRE", "Nombre", "'"},
                                   {"FECHA", "Fecha", "D"},
                                   {"ACTIVO", "Activo", "B"},
                                   {"APODO", "Apodo", "'"}};
    const struct {
        QVector<CondicionFiltro> filas;
        // The expected codes are joined by "|"; an empty string means no row matches.
        const char* codigos;
    } casos[] = {
        {{Fila("Si", "Fecha", "=", "31/12/2018")}, "1"},
        {{Fila("Si", "Fecha", ">", "31/12/18")}, "2"},
        {{Fila("Si", "Fecha", "=", "(VACIO)")}, "3|4|5"},
        {{Fila("Si", "Nombre", "Cont.", "ROJA")}, "1"},
        // & takes a null nickname as empty text: '%%' matches any name.
        {{Fila("Si", "Nombre", "Cont.", "Apodo")}, "1|3|4|5"},
        {{Fila("Si", "Nombre", "Cont.", "*")}, "4"},
        {{Fila("Si", "Nombre", "Cont.", "2*1")}, "4"},
        {{Fila("Si", "Nombre", "Cont.", "[a]")}, "4"},
        {{Fila("Si", "Nombre", "Cont.", "?")}, "5"},
        {{Fila("Si", "Nombre", "Cont.", "a_")}, ""},
        {{Fila("Si", "Nombre", "=", "O'Brien")}, "3"},
        {{Fila("Si", "Activo", "=", "Sí"), Fila("Y NO", "Código", "=", "1")}, "3"},
        {{Fila("Si", "Código", ">=", "2"), Fila("O", "Apodo", "=", "roja")}, "1|2|3|4|5"},
    };
    for (const auto& c : casos) {
        const QString cond = TextoCondicion(c.filas, campos);
        SCOPED_TRACE(cond.toStdString());
        // Only accepted rows reach the query. An ASSERT ends the test rather than run a text the
        // checks refused.
        ASSERT_FALSE(CompruebaFilas(c.filas, campos));
        // The text is trimmed of its padding spaces and put in brackets, so an Or inside it cannot
        // spill past the WHERE.
        EXPECT_EQ(b.Columna("SELECT CODIGO FROM T WHERE (" + cond.trimmed() + ") ORDER BY CODIGO"),
                  QString::fromUtf8(c.codigos));
    }
}
