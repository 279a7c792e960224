// Access-to-MySQL rewriting: each row of the tables below is one statement
// shape the program sends, with the text MySQL must receive.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "core/Genericas.h"
#include "core/TraduceSQL.h"

namespace {

// One table row: the text given to the rewriting and the exact text expected back.
struct Caso {
    const char* porQue;
    QString entrada;
    QString esperado;
};

// Comparing as std::string makes gtest print both texts in full when they differ.
void CompruebaTabla(const std::vector<Caso>& casos, const QString& dialecto) {
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porQue) + " | entrada: " + c.entrada.toStdString());
        // TraduceSQLPara takes the dialect as an argument, so these tables do not depend on
        // gTipoBD.
        EXPECT_EQ(TraduceSQLPara(c.entrada, dialecto).toStdString(), c.esperado.toStdString());
    }
}

class TraduceSQLTest : public ::testing::Test {
  protected:
    // Some tests set the shared gTipoBD, and restoring it in TearDown keeps a later test in the
    // same binary from inheriting that value.
    void SetUp() override { tipoAnterior_ = gTipoBD; }
    void TearDown() override { gTipoBD = tipoAnterior_; }
    QString tipoAnterior_;
};

TEST_F(TraduceSQLTest, ReglasMySQLSobreTextoSinLiterales) {
    // LEN, with any blanks before "(", becomes " CHAR_LENGTH" with a leading blank, while LENGTH
    // is left alone. TOP n moves to the end as "LIMIT  n" only when something follows the number.
    // A LIKE operand joined with "& '%'" becomes CONCAT( ..,'%'). Inside parentheses, "&" becomes
    // " CONCAT(" with commas; without parentheses it stays as written.
    CompruebaTabla(
        {
            {"tipo de texto largo", "ALTER TABLE x ADD y NTEXT", "ALTER TABLE x ADD y LONGTEXT"},
            {"ntext en minúsculas también", "ALTER TABLE x ADD y ntext",
             "ALTER TABLE x ADD y LONGTEXT"},
            {"LEN con paréntesis", "SELECT LEN(DESCRIPCION) FROM T",
             "SELECT  CHAR_LENGTH(DESCRIPCION) FROM T"},
            {"blanco entre LEN y el paréntesis se conserva", "LEN (x)", " CHAR_LENGTH (x)"},
            {"LENGTH no es LEN seguido de paréntesis", "LENGTH(x)", "LENGTH(x)"},
            {"dos LEN separados se traducen ambos", "SELECT LEN(a), LEN(b) FROM T",
             "SELECT  CHAR_LENGTH(a),  CHAR_LENGTH(b) FROM T"},
            {"LIKE con & '%'", "WHERE a.CODIGO LIKE 'AB' & '%' ORDER BY 1",
             "WHERE a.CODIGO LIKE CONCAT( 'AB','%') ORDER BY 1"},
            {"operando de LIKE al final del texto", "SELECT '%' AS P FROM T WHERE A LIKE B",
             "SELECT '%' AS P FROM T WHERE A LIKE B"},
            {"TOP pasa al final como LIMIT", "SELECT TOP 1 ID FROM T ORDER BY ID",
             "SELECT ID FROM T ORDER BY ID LIMIT  1"},
            {"TOP sin blanco tras el número", "SELECT TOP 1", "SELECT TOP 1"},
            {"IIF a IF", "IIF(A>0,1,0)", "IF(A>0,1,0)"},
            {"INT( a FLOOR(", "INT(X/2)", "FLOOR(X/2)"},
            {"CSTR a CAST", "CSTR(ID_PRODUCT)", " CAST(ID_PRODUCT AS CHAR)"},
            {"el primer ) cierra el argumento de CSTR", "CSTR(IIF(a,b,c))",
             " CAST(IF(a,b,c AS CHAR))"},
            {"CSTR sin ) detrás", "CSTR(ID", "CSTR(ID"},
            {"& dentro de un paréntesis", "('A' & CODIGO)", " CONCAT('A' , CODIGO)"},
            {"& antes de una función", "(CODIGO & UCASE(x))", " CONCAT(CODIGO , UCASE(x))"},
            {"& entre dos expresiones entre paréntesis", "(UCASE(a) & UCASE(b))",
             "(UCASE(a) , UCASE(b))"},
            {"& sin paréntesis alrededor", "SELECT CODIGO & 'x' FROM T",
             "SELECT CODIGO & 'x' FROM T"},
        },
        QStringLiteral("MYSQL"));
}

// Quoted data reaches the shop as it was written, whatever it holds.
TEST_F(TraduceSQLTest, LiteralesEntreComillasNoSeTocan) {
    // Text in single or double quotes is copied untouched. A doubled quote and a backslash-escaped
    // quote stay inside the literal, a doubled backslash lets the closing quote end it, and an
    // unclosed literal runs to the end, so nothing after it is rewritten. With TOP the limit still
    // goes after the literal.
    CompruebaTabla(
        {
            {"& en un valor", "VALUES ('A & B')", "VALUES ('A & B')"},
            {"marca con & y paréntesis fuera", "UPDATE t SET name='Black & Decker' WHERE id IN (1)",
             "UPDATE t SET name='Black & Decker' WHERE id IN (1)"},
            {"ntext dentro de una palabra del valor", "INSERT INTO t (a) VALUES ('coNTEXTo')",
             "INSERT INTO t (a) VALUES ('coNTEXTo')"},
            {"TOP en el valor y fuera", "SELECT TOP 5 x FROM t WHERE d='50% TOP ventas'",
             "SELECT x FROM t WHERE d='50% TOP ventas' LIMIT  5"},
            {"comilla doblada y & en el valor",
             "SELECT a FROM t WHERE a='O''Brien & Co' AND LEN(b)>0",
             "SELECT a FROM t WHERE a='O''Brien & Co' AND  CHAR_LENGTH(b)>0"},
            {"comilla escapada con barra", "WHERE a='it\\'s & co' AND LEN(b)>0",
             "WHERE a='it\\'s & co' AND  CHAR_LENGTH(b)>0"},
            {"barra doblada cierra bien el valor", "SELECT ('C:\\\\' & RUTA) FROM T",
             "SELECT  CONCAT('C:\\\\' , RUTA) FROM T"},
            {"palabras clave en el valor", "SELECT IIF(a,'IIF INT( CSTR(x) LEN(y)',b)",
             "SELECT IF(a,'IIF INT( CSTR(x) LEN(y)',b)"},
            {"blanco dentro del operando de LIKE", "WHERE N LIKE 'A B' & '%'",
             "WHERE N LIKE CONCAT( 'A B','%')"},
            {"comillas dobles", "VALUES (\"A & B\")", "VALUES (\"A & B\")"},
            {"valor sin cerrar", "SELECT x FROM t WHERE a='Black & Decker",
             "SELECT x FROM t WHERE a='Black & Decker"},
            {"acentos y & en el valor", "INSERT INTO t (a,b) VALUES ('Cañas & Cía ´99',LEN (c))",
             "INSERT INTO t (a,b) VALUES ('Cañas & Cía ´99', CHAR_LENGTH (c))"},
        },
        QStringLiteral("MYSQL"));
}

TEST_F(TraduceSQLTest, OtroDialectoDevuelveElTextoIgual) {
    const QStringList textos = {"ALTER TABLE x ADD y NTEXT", "SELECT TOP 1 ID FROM T",
                                "('A' & CODIGO)", "SELECT LEN(x) FROM T WHERE y LIKE 'a' & '%'"};
    // Only the exact text "MYSQL" translates; "ACCESS", an empty dialect and lowercase "mysql" all
    // return the text unchanged.
    for (const QString& dialecto : {QStringLiteral("ACCESS"), QString(), QStringLiteral("mysql")}) {
        for (const QString& t : textos) {
            SCOPED_TRACE(dialecto.toStdString() + " | " + t.toStdString());
            EXPECT_EQ(TraduceSQLPara(t, dialecto), t);
        }
    }
}

// TraduceSQL takes no dialect and reads it from gTipoBD.
TEST_F(TraduceSQLTest, TraduceSQLLeeElDialectoCompartido) {
    const QString sql = QStringLiteral("SELECT TOP 3 a FROM t");
    gTipoBD = QStringLiteral("MYSQL");
    EXPECT_EQ(TraduceSQL(sql), QStringLiteral("SELECT a FROM t LIMIT  3"));
    gTipoBD = QStringLiteral("ACCESS");
    EXPECT_EQ(TraduceSQL(sql), sql);
}

TEST_F(TraduceSQLTest, ConvierteConcatCambiaElTextoYLoDevuelve) {
    QString texto = QStringLiteral("SELECT ('A' & CODIGO & 'B') FROM T");
    // ConvierteConcat rewrites the string in place and returns a reference to that same object;
    // three operands give one CONCAT with two commas.
    QString& devuelto = ConvierteConcat(texto);
    EXPECT_EQ(&devuelto, &texto);
    EXPECT_EQ(texto, QStringLiteral("SELECT  CONCAT('A' , CODIGO , 'B') FROM T"));
}

TEST_F(TraduceSQLTest, FechaSQLEnCadaDialecto) {
    struct CasoFecha {
        const char* porQue;
        QVariant valor;
        QString dialecto;
        QString esperado;
    };
    // For MySQL a date becomes CAST('yyyy/MM/dd' AS DATE), with any time dropped. Text is read day
    // first and one-digit parts are padded, and a number counts days from 1899/12/30, so 43454 is
    // 2018/12/20 and an empty QVariant gives that first day. Typed nulls and text that is no date
    // give NULL. Access gets Format with dd/mm/yyyy, and text is passed as written with its quotes
    // doubled.
    const std::vector<CasoFecha> casos = {
        {"fecha en MySQL", QDate(2018, 12, 20), "MYSQL", "CAST('2018/12/20' AS DATE)"},
        {"fecha con hora en MySQL", QDateTime(QDate(2018, 12, 20), QTime(9, 30, 5)), "MYSQL",
         "CAST('2018/12/20' AS DATE)"},
        {"texto leído con el día delante", QStringLiteral("20/12/2018"), "MYSQL",
         "CAST('2018/12/20' AS DATE)"},
        {"texto con un solo dígito", QStringLiteral("5/1/2019"), "MYSQL",
         "CAST('2019/01/05' AS DATE)"},
        {"número de serie de fecha", 43454, "MYSQL", "CAST('2018/12/20' AS DATE)"},
        {"vacío es el primer día de la escala de fechas", QVariant(), "MYSQL",
         "CAST('1899/12/30' AS DATE)"},
        {"nulo de texto tampoco es vacío", QVariant(QMetaType(QMetaType::QString)), "MYSQL",
         "NULL"},
        {"nulo no inventa una fecha", QVariant(QMetaType(QMetaType::QDate)), "MYSQL", "NULL"},
        {"nulo numérico tampoco", QVariant(QMetaType(QMetaType::Int)), "MYSQL", "NULL"},
        {"texto que no es fecha", QStringLiteral("mañana"), "MYSQL", "NULL"},
        {"fecha en Access", QDate(2018, 12, 20), "ACCESS", "Format('20/12/2018','dd/mm/yyyy')"},
        {"texto en Access, tal cual", QStringLiteral("20/12/2018"), "ACCESS",
         "Format('20/12/2018','dd/mm/yyyy')"},
        {"comilla de un texto en Access doblada", QStringLiteral("20/12'2018"), "ACCESS",
         "Format('20/12''2018','dd/mm/yyyy')"},
    };
    for (const CasoFecha& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(FechaSQLPara(c.valor, c.dialecto).toStdString(), c.esperado.toStdString());
    }
    // FechaSQL takes no dialect and reads gTipoBD, giving the same text FechaSQLPara gives for
    // that dialect.
    gTipoBD = QStringLiteral("MYSQL");
    EXPECT_EQ(FechaSQL(QDate(2018, 12, 20)), QStringLiteral("CAST('2018/12/20' AS DATE)"));
    gTipoBD = QStringLiteral("ACCESS");
    EXPECT_EQ(FechaSQL(QDate(2018, 12, 20)), QStringLiteral("Format('20/12/2018','dd/mm/yyyy')"));
}

}  // namespace
