// Saving a row from tagged controls, and stepping through a table's keys.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "EntornoLista.h"
#include "browse/Func_Fichas.h"
#include "browse/Registro.h"
#include "platform/ui/Controles.h"
#include "support/Apoyo.h"

namespace {

// Checks the SQL literal LiteralCampo builds from a control's value for each column type.
TEST(Registro, LiteralPorTipoDeColumna) {
    using V = ValorControl;
    struct Caso {
        const char* porque;
        ValorControl valor;
        int tipo;
        QString literal;
    };
    // Booleans become " -1 " or " 0 ", and a box or option in a text column becomes " 'S' " or "
    // 'N' ". A text value is quoted with its quotes doubled. An empty text gives null, but an
    // empty number gives 0. A number keeps its leading numeric part, so "12,5" gives 12, blanks
    // are dropped, and "1e3" gives 1000. The fourth field marks a picker, and only then is a
    // one-digit hour padded.
    const Caso casos[] = {
        {"ticked box, boolean column", {V::Casilla, true, ""}, db::adBoolean, " -1 "},
        {"unticked (or greyed) box, boolean column", {V::Casilla, false, ""}, db::adBoolean, " 0 "},
        {"ticked box, text column", {V::Casilla, true, ""}, db::adVarWChar, " 'S' "},
        {"option not selected, text column", {V::Opcion, false, ""}, db::adVarWChar, " 'N' "},
        {"quotes doubled", {V::Valor, false, "O'Brien"}, db::adVarWChar, "'O''Brien'"},
        {"an emptied text is null", {V::Valor, false, ""}, db::adVarWChar, "null"},
        {"an empty number is 0", {V::Valor, false, ""}, db::adInteger, "0"},
        {"the leading number: 12,5 gives 12", {V::Valor, false, "12,5"}, db::adDouble, "12"},
        {"1.50 gives 1.5", {V::Valor, false, " 1.50"}, db::adDouble, "1.5"},
        {"blanks inside are skipped", {V::Valor, false, "1 000"}, db::adDouble, "1000"},
        {"an exponent is read", {V::Valor, false, "1e3"}, db::adInteger, "1000"},
        {"no number at all gives 0", {V::Valor, false, "abc"}, db::adSmallInt, "0"},
        {"an injected text stays one literal",
         {V::Valor, false, "x'); DROP TABLE T;--"},
         db::adVarWChar,
         "'x''); DROP TABLE T;--'"},
        {"a picker's one-digit hour gets its zero",
         {V::Valor, false, "9:30:00", true},
         db::adVarWChar,
         "'09:30:00'"},
        {"the hour rule is only for pickers",
         {V::Valor, false, "9:30:00"},
         db::adVarWChar,
         "'9:30:00'"},
        {"a date as shown", {V::Valor, false, "14/12/2026"}, db::adDate, "'14/12/2026'"},
        {"an unknown control writes nothing", {V::Otro, false, "x"}, db::adVarWChar, ""},
    };
    // SCOPED_TRACE names the failing case.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(LiteralCampo(c.valor, c.tipo), c.literal);
    }
}

// A tag counts as a condition column only as a whole name, in any case, with at most one blank
// before = and after an optional table qualifier. For example, EMPRESA inside CODEMPRESA='1' does
// not count.
TEST(Registro, ColumnaDeLaCondicionPorNombreCompleto) {
    struct Caso {
        const char* porque;
        QString tag, condicion;
        bool clave;
    };
    const Caso casos[] = {
        {"the key itself", "CODEMPRESA", "CODEMPRESA='000001'", true},
        {"case does not matter", "codempresa", "CODEMPRESA='1'", true},
        {"one blank before =", "CODIGO", "CODIGO ='1'", true},
        {"a tag that ends another column's name is no key", "EMPRESA", "CODEMPRESA='1'", false},
        {"after a table qualifier it is the key", "CODIGO", "U.CODIGO='1'", true},
        {"second column of the condition", "IDIOMA", "CODEMPRESA='1' AND IDIOMA=2", true},
        {"two blanks before = are not recognised", "CODIGO", "CODIGO  ='1'", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(EsColumnaDeCondicion(c.tag, c.condicion), c.clave);
    }
}

// Reuses EntornoLista's database and message list as they are.
class RegistroEnEmpresa : public EntornoLista {};

// The parameters screen's way: boxes inside a tab page and a frame.
struct VentanaParametros {
    // `ventana` is declared first, so it exists before the initializers below take it as parent;
    // deleting it deletes every control.
    QWidget ventana;
    QTabWidget* pestanas = new QTabWidget(&ventana);
    QLineEdit* codigo = new QLineEdit(QStringLiteral("000001"), &ventana);
    // These are left null here and built in the constructor, inside the page and the frame.
    QLineEdit* peso = nullptr;
    QLineEdit* indices = nullptr;
    QLineEdit* descripcion = nullptr;
    QCheckBox* configurador = nullptr;
    QPushButton* boton = new QPushButton(QStringLiteral("Grabar"), &ventana);
    VentanaParametros() {
        // Has no parent until addTab hands it to the tab widget.
        auto* pagina = new QWidget;
        auto* marco = new QGroupBox(QStringLiteral("Tienda"), pagina);
        // The quote checks that the saved text has its quote doubled.
        peso = new QLineEdit(QStringLiteral("PES'O2"), marco);
        // Left empty, so PS_INDICES1 is saved as null (IS NULL reads 1 below).
        indices = new QLineEdit(marco);
        descripcion = new QLineEdit(QStringLiteral("O'Brien"), pagina);
        configurador = new QCheckBox(pagina);
        configurador->setChecked(true);
        pestanas->addTab(pagina, QStringLiteral("General"));
        ui::PonTag(codigo, QStringLiteral("CODEMPRESA"));
        ui::PonTag(peso, QStringLiteral("PS_PESO"));
        ui::PonTag(indices, QStringLiteral("PS_INDICES1"));
        ui::PonTag(descripcion, QStringLiteral("Descripcion"));
        ui::PonTag(configurador, QStringLiteral("PS_MODOCONFIGURADOR"));
        // Its column keeps 'ps_' after the save, which shows the button's tag is skipped.
        ui::PonTag(boton, QStringLiteral("PS_PREFIJO"));  // buttons never take part
    }
};

TEST_F(RegistroEnEmpresa, ActualizaLaFilaDesdeLosControles) {
    gConexionLocal->Execute(QStringLiteral(
        "INSERT INTO M_EMPRESA (CODEMPRESA, PS_PESO, PS_INDICES1, PS_MODOCONFIGURADOR, PS_PREFIJO) "
        "VALUES ('000001', 'PESO', 'X', FALSE, 'ps_')"));
    VentanaParametros v;
    // Set to MYSQL beforehand; afterwards it reads ACCESS.
    gTipoBD = QStringLiteral("MYSQL");
    ASSERT_TRUE(ActualizaRegistro(&v.ventana, QStringLiteral("M_EMPRESA"),
                                  QStringLiteral("CODEMPRESA='000001'")));
    EXPECT_EQ(gTipoBD, "ACCESS");
    EXPECT_EQ(
        FilasTexto(*gConexionLocal,
                   QStringLiteral("SELECT CODEMPRESA, PS_PESO, PS_INDICES1 IS NULL, Descripcion, "
                                  "PS_MODOCONFIGURADOR, PS_PREFIJO FROM M_EMPRESA")),
        QStringList{"000001|PES'O2|1|O'Brien|True|ps_"});
    EXPECT_TRUE(mensajes.empty());
}

TEST_F(RegistroEnEmpresa, EtiquetaSinColumnaFallaSinEscribirNada) {
    gConexionLocal->Execute(
        QStringLiteral("INSERT INTO M_EMPRESA (CODEMPRESA, PS_PESO) VALUES ('000001', 'PESO')"));
    VentanaParametros v;
    // Retags one box with a column the table lacks.
    ui::PonTag(v.indices, QStringLiteral("NO_EXISTE"));
    try {
        ActualizaRegistro(&v.ventana, QStringLiteral("M_EMPRESA"),
                          QStringLiteral("CODEMPRESA='000001'"));
        // Reached only if no exception was thrown.
        ADD_FAILURE() << "a tag without its column was saved";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "La tabla M_EMPRESA no tiene la columna NO_EXISTE");
    }
    // InsertaRegistro refuses the same tag in the same way.
    EXPECT_THROW(InsertaRegistro(&v.ventana, QStringLiteral("M_EMPRESA")), std::runtime_error);
    EXPECT_TRUE(mensajes.empty()) << "no box: the program's fault fails as such";
    // The row keeps its old PESO, so nothing was written before the error.
    EXPECT_EQ(FilasTexto(*gConexionLocal, QStringLiteral("SELECT PS_PESO FROM M_EMPRESA")),
              QStringList{"PESO"});
}

// What a number box reads, the same for a row edited and a row added.
const struct {
    const char* tecleado;
    // Empty means refused.
    const char* guardado;  // empty: refused
} kNumerosTecleados[] = {{"1 000", "1000"},
                         {"1e3", "1000"},
                         {"12,5", ""},
                         {"abc", ""},
                         {"1e999", ""},
                         {" 7 ", "7"},
                         {"-3", "-3"},
                         {"", "0"},
                         // PS_PVPDEF is a SHORT: whole numbers that fit it only.
                         {"1.5", ""},
                         {"40000", ""},
                         {"2.0", "2"}};

TEST_F(RegistroEnEmpresa, NumeroQueNoLoEsNoSeGuarda) {
    gConexionLocal->Execute(QStringLiteral(
        "INSERT INTO M_EMPRESA (CODEMPRESA, PS_PESO, PS_PVPDEF) VALUES ('000001', 'PESO', 2)"));
    // Each case starts from PS_PVPDEF=2 and an empty message list, so a refusal is seen as an
    // unchanged 2 and exactly one message.
    for (const auto& c : kNumerosTecleados) {
        SCOPED_TRACE(c.tecleado);
        QWidget ventana;
        auto* pvp = new QLineEdit(QString::fromUtf8(c.tecleado), &ventana);
        ui::PonTag(pvp, QStringLiteral("PS_PVPDEF"));
        gConexionLocal->Execute(QStringLiteral("UPDATE M_EMPRESA SET PS_PVPDEF=2"));
        mensajes.clear();
        const bool guardado = ActualizaRegistro(&ventana, QStringLiteral("M_EMPRESA"),
                                                QStringLiteral("CODEMPRESA='000001'"));
        const QString fila =
            FilasTexto(*gConexionLocal, QStringLiteral("SELECT PS_PVPDEF FROM M_EMPRESA")).join("");
        // A non-empty `guardado` means the value must be stored.
        if (*c.guardado) {
            EXPECT_TRUE(guardado);
            EXPECT_EQ(fila, c.guardado);
            EXPECT_TRUE(mensajes.empty());
        } else {
            EXPECT_FALSE(guardado);
            ASSERT_EQ(mensajes.size(), 1u);
            EXPECT_EQ(mensajes[0].texto, QStringLiteral("El valor «") + c.tecleado +
                                             "» de la columna PS_PVPDEF no es un número entero "
                                             "de -32768 a 32767; no se ha guardado nada.");
            gConexionLocal->Execute(QStringLiteral("UPDATE M_EMPRESA SET PS_PVPDEF=2"));
            // `fila` was read before the reset above, so it shows that nothing was written.
            EXPECT_EQ(fila, "2");
        }
    }
}

TEST_F(RegistroEnEmpresa, FilaNuevaLeeLosNumerosComoLaEditada) {
    int n = 0;
    // Each case inserts its own company code, so a refused case's missing row can be checked
    // alone.
    for (const auto& c : kNumerosTecleados) {
        SCOPED_TRACE(c.tecleado);
        // ++n padded to two digits: the first case gives "000001" and the eleventh "000011".
        const QString empresa = QStringLiteral("0000%1").arg(++n, 2, 10, QLatin1Char('0'));
        QWidget ventana;
        auto* codigo = new QLineEdit(empresa, &ventana);
        auto* pvp = new QLineEdit(QString::fromUtf8(c.tecleado), &ventana);
        ui::PonTag(codigo, QStringLiteral("CODEMPRESA"));
        ui::PonTag(pvp, QStringLiteral("PS_PVPDEF"));
        mensajes.clear();
        const bool guardado = InsertaRegistro(&ventana, QStringLiteral("M_EMPRESA"));
        const QStringList fila =
            FilasTexto(*gConexionLocal, QStringLiteral("SELECT PS_PVPDEF FROM M_EMPRESA WHERE "
                                                       "CODEMPRESA='") +
                                            empresa + "'");
        if (*c.guardado) {
            EXPECT_TRUE(guardado);
            EXPECT_EQ(fila, QStringList{c.guardado});
            EXPECT_TRUE(mensajes.empty());
        } else {
            EXPECT_FALSE(guardado);
            // A refused value adds no row at all.
            EXPECT_TRUE(fila.isEmpty()) << "no row is added";
            ASSERT_EQ(mensajes.size(), 1u);
            EXPECT_EQ(mensajes[0].texto, QStringLiteral("El valor «") + c.tecleado +
                                             "» de la columna PS_PVPDEF no es un número entero "
                                             "de -32768 a 32767; no se ha guardado nada.");
        }
    }
}

TEST_F(RegistroEnEmpresa, InsertaEnLaBaseQueSeLeDa) {
    // The user card's row goes to the ERP even while the flag says MYSQL.
    gTipoBD = QStringLiteral("MYSQL");
    QWidget ficha;
    auto* codigo = new QLineEdit(QStringLiteral("00007"), &ficha);
    auto* nombre = new QLineEdit(QStringLiteral("Mª O'Neill"), &ficha);
    // Left empty, so EMPRESA is stored as null.
    auto* empresa = new QLineEdit(&ficha);
    ui::PonTag(codigo, QStringLiteral("CODIGO"));
    ui::PonTag(nombre, QStringLiteral("NOMBRE"));
    ui::PonTag(empresa, QStringLiteral("EMPRESA"));
    ASSERT_TRUE(InsertaRegistro(&ficha, QStringLiteral("USUARIOS"), gConexionLocal));
    EXPECT_EQ(gTipoBD, "MYSQL");
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT CODIGO, NOMBRE, EMPRESA IS NULL FROM USUARIOS")),
              QStringList{"00007|Mª O'Neill|1"});
}

TEST_F(RegistroEnEmpresa, FichaPasaALaClaveAnteriorYSiguiente) {
    // Each key is quoted by LiteralAccess, so "O'B" is inserted as one value. The keys sort as
    // 00001, 00002, 00010, O'B.
    for (const char* c : {"00001", "00002", "00010", "O'B"})
        gConexionLocal->Execute(QStringLiteral("INSERT INTO USUARIOS (CODIGO) VALUES (%1)")
                                    .arg(LiteralAccess(QString::fromUtf8(c))));
    struct Caso {
        const char* porque;
        QString caja, direccion;
        bool hallado;
        QString despues;
    };
    // "00005" is not a key; going back from it reaches 00002. "O'A" is not a key either; going
    // forward from it reaches "O'B".
    const Caso casos[] = {
        {"next from the first", "00001", "S", true, "00002"},
        {"previous from the first: none, the box keeps its key", "00001", "A", false, "00001"},
        {"next from the last: none", "O'B", "S", false, "O'B"},
        {"an empty box: next is the first key", "", "S", true, "00001"},
        {"an empty box: no previous", "", "A", false, ""},
        {"a key not in the table steps to the nearest", "00005", "A", true, "00002"},
        {"a quote is searched as itself", "O'A", "S", true, "O'B"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QLineEdit caja(c.caja);
        // Returns whether a key was found, and on success the box takes that key.
        EXPECT_EQ(
            NavegaFicha(c.direccion, QStringLiteral("CODIGO"), QStringLiteral("USUARIOS"), caja),
            c.hallado);
        EXPECT_EQ(caja.text(), c.despues);
    }
}

}  // namespace
