// The configurator window on the fixture company, driven as the operator
// drives it: the article box, both grids, the value pictures, the search bars
// and their look-ups.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QUrl>

#include "../browse/ConduceEditor.h"
#include "ApoyoConfigurador.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/FrmRecuperaArtic.h"
#include "configurator/EdicionCeldas.h"
#include "configurator/FrmConsCategoriasOpcionales.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "configurator/ImagenValor.h"
#include "core/Genericas.h"
#include "platform/ui/Servicios.h"

namespace {

using Configurador = ConfiguradorAbierto;

// Reads every value row of article A1, whatever its category, ordered by ID so the result does not
// depend on SECUENCIA or on grid order. Compared with kValoresA1Iniciales, it proves that a
// refused or cancelled edit wrote nothing.
const QString kValoresA1 = QStringLiteral(
    "SELECT VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,PESO,FOTO FROM PS_CONF_ART_VAL WHERE "
    "CODARTICULO='A1' ORDER BY ID");
// The A1 value rows as the fixture stores them, with the fields in the SELECT's order and joined
// by '|'. 001 and 002 belong to category COL, and PEQ belongs to TAL. Only 001 has a picture path,
// so the other two rows end in an empty field after the last '|'.
const QStringList kValoresA1Iniciales = {"001|1|1|1.5|2|0.25|fotos/rojo.jpg", "002|2|2|0|0|0|",
                                         "PEQ|3|0|0|0|0|"};

// Keeps only the text of each recorded message, in the order the messages were shown, so
// comparisons ignore icon and buttons. No messages gives an empty list, which is what the tests
// compare against when nothing may have been said.
QStringList Textos(const QVector<ui::Mensaje>& mensajes) {
    QStringList t;
    for (const ui::Mensaje& m : mensajes) t << m.texto;
    return t;
}

// Filters a list from its toolbar's filter button: in the condition editor,
// `campo` "=" the typed `valor`, and Aplicar.
void FiltraCon(ui::BarraHerramientas* barra, const QString& campo, const QString& valor) {
    // The handler is registered before the toolbar click that opens the editor, so it is in place
    // when the editor appears. It activates the editor, fills the editor's first condition row and
    // accepts it.
    CuandoSeMuestre<FrmCadenaBooleanaAvanzada>([campo, valor](FrmCadenaBooleanaAvanzada* e) {
        e->activateWindow();  // as the desktop does with a new window
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        // Row 1 of the condition editor: the first field is left empty, then the column caption,
        // the operator and the typed value. Later tests read the result back as, for example,
        // "(VALOR = '001')".
        FilaCompleta(e, 1, QString(), campo, QStringLiteral("="), valor);
        Clic(e->CmdAceptar);
    });
    // The click that brings up the editor. The handler above fills and accepts it. The list is
    // then reloaded with the new condition, and the condition is shown in the list's filter box.
    ClicBarra(barra, QStringLiteral("FILTRO"));
}

// The texts a grid shows in one column, row by row (the add-new line left out).
QStringList Columna(ui::Rejilla* grid, int columna) {
    QStringList t;
    // The bound is the grid model's own row count (Modelo()->Filas()), not the view model's
    // rowCount, which is how the add-new line is left out. Each text is the display data of row f
    // in the given column.
    for (int f = 0; f < grid->Modelo()->Filas(); ++f)
        t << grid->model()->index(f, columna).data().toString();
    return t;
}

// Closes whatever modal window opens within the next moments and says so.
class VigilaVentanas {
  public:
    // A single-shot timer fires 50 ms later on the application object. If a modal widget is active
    // at that moment, its object name is kept and the widget is closed. There is one check only: a
    // window that opens after it goes unseen.
    VigilaVentanas() {
        QTimer::singleShot(50, qApp, [this] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                abierta = m->objectName();
                m->close();
            }
        });
    }
    // Waiting 100 ms lets the 50 ms timer fire while this object still exists. Its context is the
    // application object, not this one, so the lambda would otherwise write into a destroyed
    // object.
    ~VigilaVentanas() { QTest::qWait(100); }
    // Stays empty when no modal widget was active at the 50 ms check, which is how a test asserts
    // that nothing opened.
    QString abierta;
};

// A2 starts with no categories, so the click lands on the add-new line. Lower-case "col" is stored
// and shown as COL. The queued Yes answers the question about copying the category's values.
TEST_F(Configurador, ElOperadorAnadeUnaCategoriaEnMinusculasConElTecladoYVeSusValores) {
    Articulo(QStringLiteral("A2"));
    ASSERT_EQ(w->LblDesArt->text(), "CAMISETA DOS");
    ASSERT_EQ(Foco(), w->DataGrid1);
    respuestas = {ui::Respuesta::Yes};
    ClicCelda(w->DataGrid1, 0, 1);  // the add-new line
    Teclea(QStringLiteral("col"));
    Pulsa(Qt::Key_Return);
    // Exactly one message is expected, the question, and it must offer Yes and No.
    EXPECT_EQ(Textos(mensajes),
              QStringList({"Desea recuperar todos los valores de la categoria seleccionada?"}));
    EXPECT_EQ(mensajes.value(0).botones, ui::Botones::YesNo);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM "
                                   "PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"A2|COL|Color"}));
    // Highest ID in the table is 8: the new rows follow it, each once.
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID,SECUENCIA FROM PS_CONF_ART_VAL WHERE "
                                   "CODARTICULO='A2' ORDER BY ID")),
              QStringList({"001|9|1", "002|10|2", "010|11|10"}));
    // The code typed in lower case shows in upper case, and the value grid already lists the three
    // copied values, in SECUENCIA order.
    EXPECT_EQ(Columna(w->DataGrid1, 1), QStringList({"COL"}));
    EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"001", "002", "010"}));
    // Return on the last edit leaves the window open.
    EXPECT_TRUE(w->isVisible());
}

// A2 has no categories, so row 0 is the add-new line. "zzz" is no category code, so a single
// exclamation warning is expected.
TEST_F(Configurador, UnaCategoriaQueNoExisteSeAvisaUnaVezYNoSeGuardaNada) {
    Articulo(QStringLiteral("A2"));
    Escribe(w->DataGrid1, 0, 1, QStringLiteral("zzz"));
    EXPECT_EQ(Textos(mensajes), QStringList({"Codigo de categoria incorrecto"}));
    EXPECT_EQ(mensajes.value(0).icono, ui::Icono::Exclamacion);
    // Key_Up leaves the row. No second warning is expected, and the count of 0 shows the refused
    // code never reached PS_CONF_ART_CAT.
    Pulsa(Qt::Key_Up);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"0"}));
}

// A1 opens on COL, which has two values, so row 2 is the add-new line.
TEST_F(Configurador, UnValorRechazadoSeAvisaUnaVezYNoLlegaALaTabla) {
    Articulo(QStringLiteral("A1"));
    ASSERT_EQ(w->CategoriaActual(), "COL");
    Escribe(w->DataGrid2, 2, 2, QStringLiteral("zzz"));  // the add-new line
    EXPECT_EQ(Textos(mensajes), QStringList({"Valor no valido"}));
    // Leaving the refused row for another row must neither store it nor repeat the warning. The
    // list compared at 120 is still the single first message.
    ClicCelda(w->DataGrid2, 0, 3);
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
    EXPECT_EQ(Textos(mensajes), QStringList({"Valor no valido"}));
}

// Row 1 is 002, with ID 2 and SECUENCIA 2. The edit does not rename the row in place. The result
// holds 001 and a row 010 with ID 9 (the table's highest ID is 8) and SECUENCIA, INC_PVP and PESO
// all 0, while the row with ID 2 is gone.
TEST_F(Configurador, UnCodigoDeValorCambiadoTomaUnIdNuevo) {
    Articulo(QStringLiteral("A1"));
    // Values ordered by SECUENCIA: 001 (1), 002 (2).
    Escribe(w->DataGrid2, 1, 2, QStringLiteral("010"));
    // Clicking row 0 leaves row 1, which commits the edited code.
    ClicCelda(w->DataGrid2, 0, 3);
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID,SECUENCIA,INC_PVP,PESO FROM PS_CONF_ART_VAL "
                                   "WHERE CODARTICULO='A1' AND CODCATEGORIA='COL' ORDER BY ID")),
              QStringList({"001|1|1|1.5|0.25", "010|9|0|0|0"}));
}

// PEQ is a value of TAL, not of COL, so typing it over 001 in COL's list is refused. Leaving the
// row for row 1 must keep 001 as it was.
TEST_F(Configurador, UnValorQueNoEsDeLaCategoriaSeRechazaYLaFilaQuedaComoEstaba) {
    Articulo(QStringLiteral("A1"));
    Escribe(w->DataGrid2, 0, 2, QStringLiteral("peq"));
    EXPECT_EQ(Textos(mensajes), QStringList({"Valor no valido"}));
    ClicCelda(w->DataGrid2, 1, 3);
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
}

// An emptied value code is caught by the window with its own "Valor no valido" warning before any
// write. The row snapshot stays unchanged.
TEST_F(Configurador, VaciarElCodigoDeUnValorDaElAvisoDeLaVentanaYNoUnErrorDeBaseDeDatos) {
    Articulo(QStringLiteral("A1"));
    Escribe(w->DataGrid2, 0, 2, QString());
    ClicCelda(w->DataGrid2, 1, 3);
    EXPECT_EQ(Textos(mensajes), QStringList({"Valor no valido"}));
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
}

TEST_F(Configurador, UnNumeroQueNoLoEsSeRechazaConSuAvisoYNoSeEscribeNada) {
    // The Spanish decimal comma, letters and an out-of-range number are
    // refused in every number cell, the weight too; "1 000" and "1e3" read
    // 1000 as the number boxes read them.
    const struct {
        // Grid column of the value list: 4 SECUENCIA, 5 to 7 the first three price increments, 8
        // the fourth, 10 the weight, as the warnings name them.
        int columna;
        const char* tecleado;
        // The expected row of value ID 1 after the case, in the order SECUENCIA, INC_PVP to
        // INC_PVP5, PESO. It carries over the accepted edits of earlier cases.
        const char* fila;  // SECUENCIA..PESO of ID 1 afterwards
        // An empty warning means the typed text is accepted and no message may appear.
        const char* aviso;
    } casos[] = {
        {6, "1,5", "1|1.5|2|3|4|5|0.25",
         "El valor «1,5» de la columna Inc PVP2 no es un número; no se ha guardado nada."},
        {5, "abc", "1|1.5|2|3|4|5|0.25",
         "El valor «abc» de la columna Inc PVP1 no es un número; no se ha guardado nada."},
        {10, "0,5", "1|1.5|2|3|4|5|0.25",
         "El valor «0,5» de la columna Inc. Peso no es un número; no se ha guardado nada."},
        {7, "1e999", "1|1.5|2|3|4|5|0.25",
         "El valor «1e999» de la columna Inc PVP3 no es un número; no se ha guardado nada."},
        {4, "x", "1|1.5|2|3|4|5|0.25",
         "El valor «x» de la columna Secuencia no es un número entero de -32768 a 32767; no se "
         "ha guardado nada."},
        {6, "2.5", "1|1.5|2.5|3|4|5|0.25", ""},
        {8, "1 000", "1|1.5|2.5|3|1000|5|0.25", ""},
        {10, "1e3", "1|1.5|2.5|3|1000|5|1000", ""},
    };
    Articulo(QStringLiteral("A1"));
    // The cases run in order on the same row, so the accepted ones build on each other. "2.5" sets
    // INC_PVP2 to 2.5, "1 000" sets INC_PVP4 to 1000, and "1e3" then sets PESO to 1000, each row
    // string repeating the earlier results.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        // Cleared per case, so each case sees only its own warning.
        mensajes.clear();
        Escribe(w->DataGrid2, 0, c.columna, QString::fromUtf8(c.tecleado));
        // Clicking row 1 leaves row 0 and triggers the commit that either stores or refuses the
        // edit.
        ClicCelda(w->DataGrid2, 1, 3);
        // An empty warning turns into an empty expected list, so an accepted number must produce
        // no message at all.
        EXPECT_EQ(Textos(mensajes),
                  *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
        if (*c.aviso) {
            EXPECT_EQ(mensajes.value(0).icono, ui::Icono::Exclamacion);
        }
        // Re-reads the stored row after every case. A refused number leaves the row exactly as the
        // previous case left it.
        EXPECT_EQ(Filas(QStringLiteral("SELECT SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,"
                                       "INC_PVP5,PESO FROM PS_CONF_ART_VAL WHERE ID=1")),
                  QStringList({QString::fromUtf8(c.fila)}));
    }
}

TEST_F(Configurador, LasDemasColumnasDeValoresSeGuardanComoSeEscriben) {
    Articulo(QStringLiteral("A1"));
    // The article and category of a value are the window's: no editor opens.
    for (int columna : {0, 1}) {
        ClicCelda(w->DataGrid2, 1, columna);
        Pulsa(Qt::Key_F2);
        EXPECT_EQ(Foco(), w->DataGrid2) << "an editor opened in column " << columna;
    }
    // Column 3 is the ID, so 002 moves from ID 2 to ID 50. Column 5 is INC_PVP and column 11 the
    // picture path. All three are stored as typed.
    Escribe(w->DataGrid2, 1, 3, QStringLiteral("50"));
    Escribe(w->DataGrid2, 1, 5, QStringLiteral("2.5"));
    Escribe(w->DataGrid2, 1, 11, QStringLiteral("fotos/azul.jpg"));
    // Leaving row 1 stores its three edits together. The row is then looked up by VALOR, because
    // its ID is no longer 2.
    ClicCelda(w->DataGrid2, 0, 3);
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,VALOR,ID,INC_PVP,FOTO FROM "
                                   "PS_CONF_ART_VAL WHERE VALOR='002' AND CODARTICULO='A1'")),
              QStringList({"A1|COL|002|50|2.5|fotos/azul.jpg"}));
}

TEST_F(Configurador, UnTextoMasLargoQueSuColumnaSeRechazaConAviso) {
    Articulo(QStringLiteral("A1"));
    // 101 characters in the description column (2) is one over the limit of 100, so the warning is
    // expected and the description stays "Color".
    Escribe(w->DataGrid1, 0, 2, QString(101, QLatin1Char('d')));
    EXPECT_EQ(Textos(mensajes), QStringList({"El texto no puede ser de más de 100 caracteres"}));
    // Column 3 takes the type. Writing A1 into column 0 writes the row's own article, so the
    // category stays under A1, as the query below shows.
    Escribe(w->DataGrid1, 0, 3, QStringLiteral("LISTA"));
    Escribe(w->DataGrid1, 0, 0, QStringLiteral("A1"));
    // Leaving row 0 commits the type. The description is still the stored one, so the refused long
    // text was dropped.
    ClicCelda(w->DataGrid1, 1, 2);
    EXPECT_EQ(Filas(QStringLiteral("SELECT DESCRIPCION,TIPO FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO='A1' AND CODCATEGORIA='COL'")),
              QStringList({"Color|LISTA"}));
}

TEST_F(Configurador, BorrarUnaCategoriaDelArticuloSeLlevaSusValores) {
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid1, 0, 0);  // first column current
    // Delete with COL current removes the category row and all of A1's COL value rows. TAL and its
    // PEQ remain in both tables.
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO='A1'")),
              QStringList({"TAL"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_VAL WHERE "
                                   "CODARTICULO='A1'")),
              QStringList({"TAL"}));
}

TEST_F(Configurador, BorrarVariasCategoriasALaVezSeLlevaLosValoresDeCadaUna) {
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid1, 0, 2);
    // The row selector picks row 0, and Ctrl extends the selection to row 1, so both categories
    // are bookmarked before Delete.
    ClicSelector(w->DataGrid1, 0);
    ClicSelector(w->DataGrid1, 1, Qt::ControlModifier);
    ASSERT_EQ(w->DataGrid1->SelBookmarks().size(), 2);
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_CAT WHERE CODARTICULO='A1'")),
              QStringList({"0"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1'")),
              QStringList({"0"}));
    // Another article's values of the same category stay.
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR FROM PS_CONF_ART_VAL WHERE CODARTICULO='A4'")),
              QStringList({"002"}));
}

TEST_F(Configurador, BorrarValoresSeleccionadosQuitaLasFilasDelConfiguradorDeCadaUno) {
    // CONF_COMPONENTES rows naming A1's COL values 001 and 002, which deleting those values must
    // take with them.
    Ejecuta(
        QStringLiteral("INSERT INTO CONF_COMPONENTES (CODARTICULO, CODCATEGORIA, VALOR, ID) "
                       "VALUES ('A1', 'COL', '001', 1)"));
    Ejecuta(
        QStringLiteral("INSERT INTO CONF_COMPONENTES (CODARTICULO, CODCATEGORIA, VALOR, ID) "
                       "VALUES ('A1', 'COL', '002', 2)"));
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid2, 0, 3);
    // Rows 0 and 1 of the value list are 001 and 002, both selected through their row selectors.
    ClicSelector(w->DataGrid2, 0);
    ClicSelector(w->DataGrid2, 1, Qt::ControlModifier);
    Pulsa(Qt::Key_Delete);
    // Both component rows are gone, and A1 keeps only PEQ, which belongs to TAL and was never in
    // the COL list.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM CONF_COMPONENTES")), QStringList({"0"}));
    EXPECT_EQ(Filas(kValoresA1), QStringList({"PEQ|3|0|0|0|0|"}));
}

TEST_F(Configurador, ElDobleClicEnElCodigoAbreLaConsultaSinComprobarAntesYElegirLlenaLaFila) {
    Articulo(QStringLiteral("A2"));
    respuestas = {ui::Respuesta::No};
    // The look-up must open before any check of the still-empty code cell, so no message may exist
    // yet. Row 1 of the look-up is TAL.
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([this](FrmConsCategoriasOpcionales* o) {
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        ClicCelda(o->DataGrid1, 1, 1);  // TAL
        Clic(o->CmdRetorna);
    });
    // A double click on the code cell of A2's add-new line opens the look-up. The queued No
    // answers the question that follows the choice.
    DobleClicCelda(w->DataGrid1, 0, 1);
    EXPECT_EQ(Textos(mensajes),
              QStringList({"Desea recuperar todos los valores de la categoria seleccionada?"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM "
                                   "PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"A2|TAL|Talla"}));
    // After the choice, the grid's current column moves on to the description (column 2).
    EXPECT_EQ(w->DataGrid1->Col(), 2);
    EXPECT_EQ(w->Adodc2->RecordCount(), 0) << "answered No: no values";
}

TEST_F(Configurador, F11EnElCodigoAbreLaConsultaYF12EnLaDescripcionNo) {
    Articulo(QStringLiteral("A1"));
    // Row 1 of A1's categories is TAL, with the code column current.
    ClicCelda(w->DataGrid1, 1, 1);
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* o) {
        Pulsa(Qt::Key_Escape);  // closed without a choice
        EXPECT_FALSE(o->isVisible());
    });
    // F11 on the code column opens the category look-up. Esc closes it without a choice, so the
    // row keeps TAL.
    Pulsa(Qt::Key_F11);
    ClicCelda(w->DataGrid1, 1, 2);
    {
        // F12 on the description column must open no window. The watcher would close and name one
        // that was active at its check.
        VigilaVentanas vigia;
        Pulsa(Qt::Key_F12);
        QTest::qWait(100);
        EXPECT_EQ(vigia.abierta, "");
    }
    // Neither key produced a message or changed either stored category.
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA,DESCRIPCION FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO='A1' ORDER BY CODCATEGORIA")),
              QStringList({"COL|Color", "TAL|Talla"}));
}

TEST_F(Configurador, CerrarLaConsultaDeValoresSinElegirNoCambiaLaFila) {
    Articulo(QStringLiteral("A1"));
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* o) {
        // Opened from the value list, the look-up runs in its VALORES mode, with its category grid
        // disabled.
        EXPECT_EQ(o->ModoConfigurador, "VALORES");
        EXPECT_FALSE(o->DataGrid1->isEnabled());
        Pulsa(Qt::Key_Escape);
    });
    // A double click on 001's code cell opens the look-up. Esc returns without a choice.
    DobleClicCelda(w->DataGrid2, 0, 2);
    // Leaving the row must store nothing and say nothing, since the look-up changed no cell.
    ClicCelda(w->DataGrid2, 1, 3);
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
}

TEST_F(Configurador, ElValorElegidoEnLaConsultaLlegaALaFilaNueva) {
    Articulo(QStringLiteral("A1"));
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* o) {
        // Row 2 of the look-up's value grid is 010. Return acts on the default button.
        ClicCelda(o->DataGrid2, 2, 1);  // 010
        Pulsa(Qt::Key_Return);          // the return button is the default one
    });
    // The chosen code fills COL's add-new line, and the cursor moves on to the ID column (3).
    DobleClicCelda(w->DataGrid2, 2, 2);  // the add-new line
    EXPECT_EQ(w->DataGrid2->Col(), 3);
    // Leaving the row stores 010 with the next ID, 9, and SECUENCIA 0.
    ClicCelda(w->DataGrid2, 0, 3);
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID,SECUENCIA FROM PS_CONF_ART_VAL WHERE "
                                   "CODARTICULO='A1' AND CODCATEGORIA='COL' ORDER BY ID")),
              QStringList({"001|1|1", "002|2|2", "010|9|0"}));
}

TEST_F(Configurador, ElArticuloElegidoEnLaConsultaMuestraSuDescripcionYSusCategorias) {
    CuandoSeMuestre<FrmRecuperaArtic>([](FrmRecuperaArtic* b) {
        // The article look-up is asked for the article's own code, not an alternative one. Row 2
        // of its grid is A3.
        EXPECT_FALSE(b->DevuelveCodAlternativo);
        ClicCelda(b->DataGrid1, 2, 2);  // A3
        Clic(b->CmdRetorna);
    });
    // A double click on the article box opens the look-up. processEvents lets the window load the
    // chosen article before the checks.
    QTest::mouseDClick(w->txtCampo[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtCampo[0]->text(), "A3");
    EXPECT_EQ(w->LblDesArt->text(), "CAMISETA TRES");
    // A3's single category XXX and, under it, its single value 009 are shown, with the category
    // grid enabled again.
    EXPECT_EQ(Columna(w->DataGrid1, 1), QStringList({"XXX"}));
    EXPECT_TRUE(w->DataGrid1->isEnabled());
    EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"009"}));
}

TEST_F(Configurador, UnArticuloDesconocidoVaciaYDeshabilitaLasRejillasPeroGuardaLosFiltros) {
    Articulo(QStringLiteral("A1"));
    // A value filter is set on A1's list before the unknown article is opened, to show the filter
    // outlives it.
    FiltraCon(w->Toolbar2, QStringLiteral("Valor"), QStringLiteral("001"));
    const QString filtro = w->txtFiltro2->text();
    ASSERT_EQ(filtro, "(VALOR = '001')");
    // An unknown code containing a quote: the box and description are cleared, both lists are
    // empty and disabled, and the browse button is disabled.
    Articulo(QStringLiteral("NO'EXISTE"));
    EXPECT_EQ(w->txtCampo[0]->text(), "");
    EXPECT_EQ(w->LblDesArt->text(), "");
    EXPECT_EQ(w->Adodc1->RecordCount(), 0);
    EXPECT_EQ(w->Adodc2->RecordCount(), 0);
    EXPECT_FALSE(w->DataGrid1->isEnabled());
    EXPECT_FALSE(w->DataGrid2->isEnabled());
    EXPECT_FALSE(w->CmdExaminar->isEnabled());
    // The value filter text is kept, so reopening A1 at 362 shows only 001, the one value that
    // passes it.
    EXPECT_EQ(w->txtFiltro2->text(), filtro);
    Articulo(QStringLiteral("A1"));
    EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"001"}));
}

TEST_F(Configurador, UnArticuloDesconocidoNoMuestraLasFilasSinArticuloNiElValorDeAntes) {
    // Rows another program left under an empty article code, with a value
    // and a picture of their own.
    Ejecuta(
        QStringLiteral("INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) "
                       "VALUES ('', 'COL', 'Sin articulo')"));
    // A value row under an empty article code, with its own picture path, which an unknown article
    // must not bring up.
    Ejecuta(QStringLiteral(
        "INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, FOTO) "
        "VALUES ('', 'COL', '002', 50, 1, 'fotos/azul.jpg')"));
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid2, 0, 2);
    ASSERT_EQ(w->LblValor->text(), "Rojo");
    ASSERT_EQ(w->txtCampo[1]->text(), "fotos/rojo.jpg");
    // Opening ZZ must empty both lists, clear the value label and path, and drop the picture shown
    // for 001, all without a message.
    Articulo(QStringLiteral("ZZ"));
    EXPECT_EQ(w->Adodc1->RecordCount(), 0);
    EXPECT_EQ(w->Adodc2->RecordCount(), 0);
    EXPECT_EQ(w->LblValor->text(), "");
    EXPECT_EQ(w->txtCampo[1]->text(), "");
    EXPECT_TRUE(w->ImgFoto->pixmap().isNull());
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
}

TEST_F(Configurador, LaEtiquetaYLaRutaDelValorNoCambianConLaPrimeraColumna) {
    Articulo(QStringLiteral("A1"));
    // Selecting 001's code shows its name and stored picture path.
    ClicCelda(w->DataGrid2, 0, 2);
    ASSERT_EQ(w->LblValor->text(), "Rojo");
    ASSERT_EQ(w->txtCampo[1]->text(), "fotos/rojo.jpg");
    // Row 1 with column 0 current leaves the label and path of row 0.
    ClicCelda(w->DataGrid2, 1, 0);
    EXPECT_EQ(w->LblValor->text(), "Rojo");
    EXPECT_EQ(w->txtCampo[1]->text(), "fotos/rojo.jpg");
    // Column 1 of row 1 does update them: 002 is "Azul", with no picture path. Neither click
    // writes anything.
    ClicCelda(w->DataGrid2, 1, 1);
    EXPECT_EQ(w->LblValor->text(), "Azul");
    EXPECT_EQ(w->txtCampo[1]->text(), "");
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
}

TEST_F(Configurador, LaFotoElegidaSeGuardaSeMuestraAjustadaSeAbreYSeQuita) {
    // Pictures are named from the working folder, as the operator's are.
    QDir::setCurrent(Carpeta());
    QDir().mkdir(QStringLiteral("fotos"));
    // A 300 by 100 picture, wider than tall, so the fitted geometry computed below is not a plain
    // copy of the image size.
    QImage imagen(300, 100, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    ASSERT_TRUE(imagen.save(QStringLiteral("fotos/azul.png")));
    const QString ruta = QDir(Carpeta()).absoluteFilePath(QStringLiteral("fotos/azul.png"));
    // Stands in for the file dialog. It checks the filter offered to the operator and returns a
    // name relative to the working folder.
    ui::InstalaDialogoFichero([](const QString& filtro, const QString&, const QString&) {
        // The kinds the synchronisation publishes: JPEG, PNG and GIF.
        EXPECT_EQ(filtro,
                  "Imagenes (*.jpg,*.jpeg,*.png,*.gif) (*.jpg *.jpeg *.png *.gif *.JPG *.JPEG "
                  "*.PNG *.GIF)");
        return QStringLiteral("fotos/azul.png");
    });
    // File URLs are routed to the recorder, so opening a picture is recorded instead of reaching
    // the desktop.
    AbridorUrls abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "Abre");
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid2, 1, 2);  // value 002
    ASSERT_EQ(w->ValorActual(), "002");
    // The chosen name is stored in FOTO of 002 (ID 2) and shown in the path box.
    Clic(w->CmdExaminar);
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=2")),
              QStringList({"fotos/azul.png"}));
    EXPECT_EQ(w->txtCampo[1]->text(), "fotos/azul.png");
    // The image size is given in twips, pixels times kTwipsPorPixel. The returned rectangle is
    // divided back by the same factor and rounded by toRect, giving the pixel geometry the picture
    // box must have.
    const auto r = GeometriaImagen(300 * kTwipsPorPixel, 100 * kTwipsPorPixel);
    ASSERT_TRUE(r.has_value());
    const QRect esperado = QRectF(r->left() / kTwipsPorPixel, r->top() / kTwipsPorPixel,
                                  r->width() / kTwipsPorPixel, r->height() / kTwipsPorPixel)
                               .toRect();
    EXPECT_EQ(w->ImgFoto->geometry(), esperado);
    EXPECT_FALSE(w->ImgFoto->pixmap().isNull());
    GuardaCaptura(w.get(), QStringLiteral("FrmConsPSArtConfigurador"));

    // A name without a drive opens from the data folder's pictures; a full
    // path as it stands.
    Clic(w->CmdEditar);
    // The relative name does not resolve to a picture in the data folder, so the edit button opens
    // nothing.
    EXPECT_TRUE(abridor.abiertas.isEmpty()) << "no FOTOS/fotos/azul.png.JPG in the data folder";
    // A full path typed into the box and committed with Tab. The edit button then opens exactly
    // that file as a local-file URL.
    EscribeEnCaja(w->txtCampo[1], ruta);
    Pulsa(Qt::Key_Tab);
    Clic(w->CmdEditar);
    // The handler is removed before the check, so later tests are not routed to the recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(abridor.abiertas, QList<QUrl>({QUrl::fromLocalFile(ruta)}));

    // Yes confirms removal. The question names the category and value. FOTO of ID 2 becomes NULL,
    // and both the picture and the path box are cleared.
    respuestas = {ui::Respuesta::Yes};
    Clic(w->CmdQuitar);
    // Guards the last() call below. Only the last message is the removal question that this part
    // checks.
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(mensajes.last().texto, "Desea eliminar la imagen de la Categoria: COL Valor: 002?");
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE ID=2 AND FOTO IS "
                                   "NULL")),
              QStringList({"1"}));
    EXPECT_TRUE(w->ImgFoto->pixmap().isNull());
    EXPECT_EQ(w->txtCampo[1]->text(), "");
}

TEST_F(Configurador, ConNoLaFotoSeQueda) {
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid2, 0, 2);
    // No to the removal question: the path box and every stored row stay as they were.
    respuestas = {ui::Respuesta::No};
    Clic(w->CmdQuitar);
    EXPECT_EQ(Textos(mensajes),
              QStringList({"Desea eliminar la imagen de la Categoria: COL Valor: 001?"}));
    EXPECT_EQ(w->txtCampo[1]->text(), "fotos/rojo.jpg");
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
}

TEST_F(Configurador, UnaRutaDeMasDe255CaracteresNoSeGuarda) {
    // One slash, 300 letters and ".jpg" make 305 characters, over the 255 limit, whether it comes
    // from the dialog or from the path box.
    const QString ruta =
        QStringLiteral("/") + QString(300, QLatin1Char('a')) + QStringLiteral(".jpg");
    ui::InstalaDialogoFichero(
        [ruta](const QString&, const QString&, const QString&) { return ruta; });
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid2, 0, 2);
    Clic(w->CmdExaminar);
    EXPECT_EQ(Textos(mensajes),
              QStringList({"La ruta de la fotografía no puede ser de más de 255 caracteres"}));
    // The refusal leaves the stored path of 001 (ID 1) as it was.
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=1")),
              QStringList({"fotos/rojo.jpg"}));
    // Typed into the path box, the same.
    mensajes.clear();
    EscribeEnCaja(w->txtCampo[1], ruta);
    // Tab commits the typed path, which gets the same warning and the same outcome.
    Pulsa(Qt::Key_Tab);
    EXPECT_EQ(Textos(mensajes),
              QStringList({"La ruta de la fotografía no puede ser de más de 255 caracteres"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=1")),
              QStringList({"fotos/rojo.jpg"}));
}

TEST_F(Configurador, PrimeroUltimoYBuscarSiguienteYAnteriorEnLaListaDeValores) {
    Articulo(QStringLiteral("A1"));
    // On COL's two values, the last button goes to 002 and the first button to 001.
    ClicBarra(w->Toolbar2, QStringLiteral("ULTREG"));
    EXPECT_EQ(w->ValorActual(), "002");
    ClicBarra(w->Toolbar2, QStringLiteral("PRIMREG"));
    EXPECT_EQ(w->ValorActual(), "001");
    // A head click makes "Valor" the search column of this list only.
    QHeaderView* cabecera = w->DataGrid2->horizontalHeader();
    // A click a few pixels inside the heading of column 2, at a quarter of its height, makes Valor
    // the search column. Only the value list's caption changes.
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cabecera->sectionViewportPosition(2) + 5, cabecera->height() / 4));
    EXPECT_EQ(w->Label2->Caption(), "Valor");
    EXPECT_EQ(w->Label1->Caption(), "Label1");
    // Typing "00" goes to the first value beginning so, 001. Find-next then moves to 002 and
    // find-previous back to 001, while the category stays COL.
    EscribeEnCaja(w->Text2, QStringLiteral("00"));
    EXPECT_EQ(w->ValorActual(), "001");
    ClicBarra(w->Toolbar2, QStringLiteral("FINDSIG"));
    EXPECT_EQ(w->ValorActual(), "002");
    ClicBarra(w->Toolbar2, QStringLiteral("FINDANT"));
    EXPECT_EQ(w->ValorActual(), "001");
    EXPECT_EQ(w->CategoriaActual(), "COL");
}

TEST_F(Configurador, LasBusquedasDeLasDosListasDicenPorQueQuitanUnaTecla) {
    // As in every list: the keystroke that leaves no row is taken back, and
    // the notice under the list it searches says why.
    const struct {
        const char* porque;
        int lista;
        int columna;  // the search column, made so by a click on its heading
        const char* tecleado;
        const char* queda;
        const char* aviso;
    } casos[] = {
        {"a category code that no category of the article begins with", 1, 1, "TX", "T",
         "Ningún registro coincide con «TX»"},
        {"a value code that no value begins with", 2, 2, "00X", "00",
         "Ningún registro coincide con «00X»"},
        {"a value ID that is no number", 2, 3, "1A", "1", "«1A» no es un número válido para ID"},
    };
    // Each case opens A1 again, so a search column or refused keystroke from the previous case
    // does not carry over.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Articulo(QStringLiteral("A1"));
        ui::Rejilla* grid = c.lista == 1 ? w->DataGrid1 : w->DataGrid2;
        QLineEdit* caja = c.lista == 1 ? w->Text1 : w->Text2;
        QLabel* aviso = c.lista == 1 ? w->LblAviso1 : w->LblAviso2;
        QLabel* otro = c.lista == 1 ? w->LblAviso2 : w->LblAviso1;
        QHeaderView* cabecera = grid->horizontalHeader();
        // Clicking the column's heading makes it the search column of this list before typing.
        QTest::mouseClick(
            cabecera->viewport(), Qt::LeftButton, Qt::NoModifier,
            QPoint(cabecera->sectionViewportPosition(c.columna) + 5, cabecera->height() / 4));
        // Each character is typed in turn. The last one leaves no row, so it is taken back: "TX"
        // keeps "T", and "1A" in the numeric ID column keeps "1".
        EscribeEnCaja(caja, QString::fromUtf8(c.tecleado));
        EXPECT_EQ(caja->text(), QString::fromUtf8(c.queda));
        EXPECT_EQ(aviso->text(), QString::fromUtf8(c.aviso));
        EXPECT_TRUE(aviso->isVisible());
        // The notice shows only under the list that searched. The other list's notice stays empty.
        EXPECT_EQ(otro->text(), "");
        // The next keystroke, one that leaves rows, takes the notice away.
        QTest::keyClick(caja, Qt::Key_Backspace);
        EXPECT_EQ(aviso->text(), "");
    }
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
}

TEST_F(Configurador, LaBarraDeLaListaDeCategoriasMueveEsaListaYRecargaLosValores) {
    Articulo(QStringLiteral("A1"));
    // The category bar's last button moves to TAL, and the value list reloads with TAL's single
    // value PEQ.
    ClicBarra(w->Toolbar1, QStringLiteral("ULTREG"));
    EXPECT_EQ(w->CategoriaActual(), "TAL");
    EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"PEQ"}));
    ClicBarra(w->Toolbar1, QStringLiteral("PRIMREG"));
    EXPECT_EQ(w->CategoriaActual(), "COL");
    QHeaderView* cabecera = w->DataGrid1->horizontalHeader();
    // A click on the heading of column 2 makes the description the search column, so "Ta" finds
    // TAL by its description "Talla".
    QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cabecera->sectionViewportPosition(2) + 5, cabecera->height() / 4));
    EXPECT_EQ(w->Label1->Caption(), "Descripción");
    EscribeEnCaja(w->Text1, QStringLiteral("Ta"));
    EXPECT_EQ(w->CategoriaActual(), "TAL");
    ClicBarra(w->Toolbar1, QStringLiteral("PRIMREG"));
    EXPECT_EQ(w->CategoriaActual(), "COL");
    // From COL, find-next reaches TAL and reloads its values. Find-previous then stays on TAL, and
    // returning to COL brings back 001 and 002.
    ClicBarra(w->Toolbar1, QStringLiteral("FINDSIG"));
    EXPECT_EQ(w->CategoriaActual(), "TAL");
    EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"PEQ"}));
    ClicBarra(w->Toolbar1, QStringLiteral("FINDANT"));
    EXPECT_EQ(w->CategoriaActual(), "TAL") << "no earlier description begins with \"Ta\"";
    ClicBarra(w->Toolbar1, QStringLiteral("PRIMREG"));
    EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"001", "002"}));
}

TEST_F(Configurador, QuitarFiltrosEnLaListaDeValoresSoloRecargaEsaLista) {
    Articulo(QStringLiteral("A1"));
    // Both lists are filtered, the categories to COL and the values to 001, before the value
    // list's filter is closed or removed.
    FiltraCon(w->Toolbar1, QStringLiteral("Cod. Categoria"), QStringLiteral("COL"));
    ASSERT_EQ(w->TxtFiltro->text(), "(CODCATEGORIA = 'COL')");
    FiltraCon(w->Toolbar2, QStringLiteral("Valor"), QStringLiteral("001"));
    ASSERT_EQ(w->Adodc2->RecordCount(), 1);
    // Closing the filter editor reloads the list with the condition it holds.
    const db::RecordsetPtr valores = w->Adodc2->Recordset();
    CuandoSeMuestre<FrmCadenaBooleanaAvanzada>(
        [](FrmCadenaBooleanaAvanzada*) { Pulsa(Qt::Key_Escape); });
    // Escaping the filter editor still reloads the value list, with its current condition, so one
    // row remains.
    ClicBarra(w->Toolbar2, QStringLiteral("FILTRO"), QStringLiteral("Filtro Avanzado"));
    ASSERT_NE(w->Adodc2->Recordset(), valores);
    ASSERT_EQ(w->Adodc2->RecordCount(), 1);
    const db::RecordsetPtr categorias = w->Adodc1->Recordset();
    // Quitar Filtros clears only the value filter: both values come back, while the category
    // filter text and the very same category recordset stay.
    ClicBarra(w->Toolbar2, QStringLiteral("FILTRO"), QStringLiteral("Quitar Filtros"));
    EXPECT_EQ(w->txtFiltro2->text(), "");
    EXPECT_EQ(w->Adodc2->RecordCount(), 2);
    EXPECT_EQ(w->TxtFiltro->text(), "(CODCATEGORIA = 'COL')");
    EXPECT_EQ(w->Adodc1->Recordset(), categorias);
}

TEST_F(Configurador, CerrarElFiltroDeLaListaDeCategoriasSoloRecargaEsaLista) {
    Articulo(QStringLiteral("A1"));
    // Only the category list is filtered here, to TAL.
    FiltraCon(w->Toolbar1, QStringLiteral("Cod. Categoria"), QStringLiteral("TAL"));
    ASSERT_EQ(w->TxtFiltro->text(), "(CODCATEGORIA = 'TAL')");
    const db::RecordsetPtr categorias = w->Adodc1->Recordset();
    CuandoSeMuestre<FrmCadenaBooleanaAvanzada>(
        [](FrmCadenaBooleanaAvanzada*) { Pulsa(Qt::Key_Escape); });
    // Escaping the editor reloads the category list, a new recordset still holding only TAL.
    // Removing the filter at 605 brings back both categories.
    ClicBarra(w->Toolbar1, QStringLiteral("FILTRO"));
    EXPECT_NE(w->Adodc1->Recordset(), categorias);
    EXPECT_EQ(Columna(w->DataGrid1, 1), QStringList({"TAL"}));
    ClicBarra(w->Toolbar1, QStringLiteral("FILTRO"), QStringLiteral("Quitar Filtros"));
    EXPECT_EQ(Columna(w->DataGrid1, 1), QStringList({"COL", "TAL"}));
}

TEST_F(Configurador, CerrarConUnaFilaAMedioEscribirLaGuarda) {
    Articulo(QStringLiteral("A2"));
    // No answers the copy question that committing the category asks.
    respuestas = {ui::Respuesta::No};
    ClicCelda(w->DataGrid1, 0, 1);
    Teclea(QStringLiteral("tal"));  // the cell still open
    // Closing with "tal" still in an open editor commits it: the category is stored with its
    // description, and the question is asked.
    w->close();                     // the close box
    EXPECT_EQ(Textos(mensajes),
              QStringList({"Desea recuperar todos los valores de la categoria seleccionada?"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA,DESCRIPCION FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO='A2'")),
              QStringList({"TAL|Talla"}));
}

TEST_F(Configurador, CerrarConUnaFilaNuevaSinCodigoLaSueltaSinAviso) {
    // A row without its code cannot be stored, and the window is going: no
    // promise that it can still be finished.
    const QString kTablas = QStringLiteral(
        "SELECT 'CAT', CODCATEGORIA, DESCRIPCION FROM PS_CONF_ART_CAT WHERE CODARTICULO='A1' "
        "UNION ALL SELECT CODCATEGORIA, VALOR, ID FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1' "
        "ORDER BY 1, 2");
    // The two tables read together and sorted, so any row written during a case shows as a
    // difference from this snapshot.
    const QStringList antes = Filas(kTablas);
    const struct {
        const char* porque;
        int rejilla;  // 1 categories, 2 values
        int fila, columna;
        const char* tecleado;  // its cell left open
    } casos[] = {
        {"a category's description typed", 1, 2, 2, "Mi color"},
        {"a value's position typed", 2, 2, 4, "5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Articulo(QStringLiteral("A1"));
        ClicCelda(c.rejilla == 1 ? w->DataGrid1 : w->DataGrid2, c.fila, c.columna);
        Teclea(QString::fromUtf8(c.tecleado));
        // Cleared after typing, so only messages raised by the close count.
        mensajes.clear();
        w->close();  // the close box
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_EQ(Filas(kTablas), antes);
        // The closed window is replaced before the next case opens its article.
        NuevaVentana();  // the next case's
    }
}

TEST_F(Configurador, LaLineaNuevaDeUnaListaVaciaEsUnaFilaNuevaComoEnCualquierLista) {
    // Every article's configuration starts from an empty category list, and
    // every category's from an empty value list: there the add-new line is
    // the list's only row, and new all the same. Typed into and left, it
    // waits for its code, with no message and nothing written; with its code
    // it is written as the window's article's (and category's) row; Esc drops
    // it; closing the window lets it go quietly.
    const QString kCategorias = QStringLiteral(
        "SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM PS_CONF_ART_CAT WHERE CODARTICULO='A2'");
    const QString kValores = QStringLiteral(
        "SELECT CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA FROM PS_CONF_ART_VAL WHERE "
        "CODARTICULO='A2'");
    const QString kPregunta =
        QStringLiteral("Desea recuperar todos los valores de la categoria seleccionada?");
    const struct {
        const char* porque;
        // In value cases, A2 first gets a stored TAL category, so the value list belongs to it and
        // starts empty.
        bool valores;  // the value list of A2's category TAL, else A2's category list
        FinFilaNueva fin;
        QStringList mensajes, categorias, filasValores;  // afterwards
    } casos[] = {
        {"an article's first category, its description typed first, then its code",
         false,
         FinFilaNueva::ConCodigo,
         {kPregunta},
         {"A2|TAL|Mi talla"},
         {}},
        {"an article's first category, Esc'd", false, FinFilaNueva::Esc, {}, {}, {}},
        {"an article's first category, the window closed", false, FinFilaNueva::Cierre, {}, {}, {}},
        {"a category's first value, its position typed first, then its code",
         true,
         FinFilaNueva::ConCodigo,
         {},
         {"A2|TAL|Talla"},
         {"A2|TAL|PEQ|9|5"}},
        {"a category's first value, Esc'd", true, FinFilaNueva::Esc, {}, {"A2|TAL|Talla"}, {}},
        {"a category's first value, the window closed",
         true,
         FinFilaNueva::Cierre,
         {},
         {"A2|TAL|Talla"},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        if (c.valores)
            Ejecuta(
                QStringLiteral("INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, "
                               "DESCRIPCION) VALUES ('A2', 'TAL', 'Talla')"));
        Articulo(QStringLiteral("A2"));
        ui::Rejilla* grid = c.valores ? w->DataGrid2 : w->DataGrid1;
        // The list really is empty, so the line clicked next is the add-new line.
        ASSERT_EQ(grid->Modelo()->Filas(), 0);
        const QStringList antes = Filas(kCategorias);
        mensajes.clear();
        // Column 4 is the position in the value list, column 2 the description in the category
        // list. Neither is the code.
        ClicCelda(grid, 0, c.valores ? 4 : 2);  // the position, or the description
        Teclea(c.valores ? QStringLiteral("5") : QStringLiteral("Mi talla"));
        // Tab leaves the cell. The row waits for its code: no message, a pending row, and neither
        // table changed.
        Pulsa(Qt::Key_Tab);  // the cell left for the next one
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_TRUE(grid->FilaPendiente());
        EXPECT_EQ(Filas(kCategorias), antes);
        EXPECT_EQ(Filas(kValores), QStringList());
        if (c.fin == FinFilaNueva::ConCodigo) {
            // No answers the copy question that a category row asks once it has its code.
            respuestas = {ui::Respuesta::No};
            // The code makes the pending row storable. The category is stored with the typed
            // description "Mi talla". The value PEQ is stored with the typed position 5 and the
            // next free ID 9, and asks nothing.
            Escribe(grid, 0, c.valores ? 2 : 1,
                    c.valores ? QStringLiteral("peq") : QStringLiteral("tal"));
            EXPECT_FALSE(grid->FilaPendiente());
            EXPECT_EQ(Columna(grid, c.valores ? 2 : 1),
                      QStringList({c.valores ? QStringLiteral("PEQ") : QStringLiteral("TAL")}));
        } else if (c.fin == FinFilaNueva::Esc) {
            // Two presses are needed. The first only closes the editor Tab opened in the next
            // cell, leaving the row pending.
            Pulsa(Qt::Key_Escape);  // the next cell's editor, which Tab opened
            EXPECT_TRUE(grid->FilaPendiente());
            Pulsa(Qt::Key_Escape);  // the row
            EXPECT_FALSE(grid->FilaPendiente());
        }
        // Closing afterwards: a stored row stays, and a pending row is let go without any message.
        w->close();  // the close box
        EXPECT_EQ(Textos(mensajes), c.mensajes);
        EXPECT_EQ(Filas(kCategorias), c.categorias);
        EXPECT_EQ(Filas(kValores), c.filasValores);
        // Removes A2's rows, including the TAL inserted for value cases, so each case starts from
        // an empty list.
        Ejecuta(QStringLiteral("DELETE FROM PS_CONF_ART_CAT WHERE CODARTICULO='A2'"));
        Ejecuta(QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODARTICULO='A2'"));
        NuevaVentana();  // the next case's
    }
}

TEST_F(Configurador, SinCategoriasLoTecleadoVaALaCeldaDeLaCategoria) {
    // Straight after the article, the focus in its empty grid.
    Articulo(QStringLiteral("A2"));
    // Focus is already on the empty category grid, without any click on a cell.
    ASSERT_EQ(Foco(), w->DataGrid1);
    Teclea(QStringLiteral("aca"));
    Pulsa(Qt::Key_Return);
    // The keystrokes land in the category code column (1). "aca" is refused, and the cursor stays
    // in that column for the next try.
    EXPECT_EQ(Textos(mensajes), QStringList({"Codigo de categoria incorrecto"}));
    EXPECT_EQ(w->DataGrid1->currentIndex().column(), 1);
    respuestas = {ui::Respuesta::No};
    mensajes.clear();
    // Typed straight over the refused code. TAL is stored for A2 with its description, after the
    // copy question is answered No.
    Teclea(QStringLiteral("tal"));
    Pulsa(Qt::Key_Return);
    EXPECT_EQ(Textos(mensajes),
              QStringList({"Desea recuperar todos los valores de la categoria seleccionada?"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM "
                                   "PS_CONF_ART_CAT WHERE CODARTICULO='A2'")),
              QStringList({"A2|TAL|Talla"}));
}

// Value rows of A1 and A2 whose category row is missing.
const QString kHuerfanos = QStringLiteral(
    "SELECT V.CODARTICULO, V.CODCATEGORIA, V.VALOR FROM PS_CONF_ART_VAL V WHERE V.CODARTICULO IN "
    "('A1','A2','T2') AND NOT EXISTS (SELECT * FROM PS_CONF_ART_CAT C WHERE "
    "C.CODARTICULO=V.CODARTICULO AND C.CODCATEGORIA=V.CODCATEGORIA)");

TEST_F(Configurador, UnaCategoriaSoloPasaAUnArticuloQueExisteYSeLlevaSusValores) {
    Articulo(QStringLiteral("A1"));
    // Tab from the last column of the first row goes on to the article code
    // of the second (TAL).
    ClicCelda(w->DataGrid1, 0, 3);
    Teclea(QStringLiteral("L"));
    Pulsa(Qt::Key_Tab);
    ASSERT_EQ(w->DataGrid1->currentIndex(), w->DataGrid1->model()->index(1, 0));
    // T2 is no article, so the warning names it, and neither category nor values move.
    Teclea(QStringLiteral("T2"));
    Pulsa(Qt::Key_Return);
    EXPECT_EQ(Textos(mensajes), QStringList({"Codigo de articulo incorrecto: «T2»"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO IN ('A1','A2','T2') ORDER BY 1,2")),
              QStringList({"A1|COL", "A1|TAL"}));
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);

    // To an article that exists: the category goes with its values.
    mensajes.clear();
    // An existing article typed in lower case: TAL moves to A2, and its value PEQ moves with it,
    // keeping ID 3.
    Escribe(w->DataGrid1, 1, 0, QStringLiteral("a2"));
    // A short wait runs events the edit queued before the checks.
    QTest::qWait(20);
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO IN ('A1','A2','T2') ORDER BY 1,2")),
              QStringList({"A1|COL", "A2|TAL"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA,VALOR,ID FROM PS_CONF_ART_VAL "
                                   "WHERE VALOR='PEQ'")),
              QStringList({"A2|TAL|PEQ|3"}));
    // The grid keeps showing A1, which now has only COL. The orphan query confirms no value was
    // left behind.
    EXPECT_EQ(Columna(w->DataGrid1, 1), QStringList({"COL"})) << "the grid shows A1's";
    EXPECT_EQ(Filas(kHuerfanos), QStringList());
}

TEST_F(Configurador, UnaCategoriaNoPasaAUnArticuloQueYaLaTiene) {
    // A2 already has TAL, so moving A1's TAL there must be refused.
    Ejecuta(
        QStringLiteral("INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA) VALUES "
                       "('A2', 'TAL')"));
    Articulo(QStringLiteral("A1"));
    Escribe(w->DataGrid1, 1, 0, QStringLiteral("A2"));
    // The warning names the target article and the category. Both tables are unchanged.
    EXPECT_EQ(Textos(mensajes), QStringList({"El artículo A2 ya tiene la categoría TAL"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO IN ('A1','A2') ORDER BY 1,2")),
              QStringList({"A1|COL", "A1|TAL", "A2|TAL"}));
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
}

TEST_F(Configurador, ElCodigoDeUnaCategoriaConValoresNoCambia) {
    Articulo(QStringLiteral("A1"));
    // COL has values in A1, so renaming its code to TAL is refused when the row is left. The
    // warning tells the operator to delete it and add the new one instead.
    Escribe(w->DataGrid1, 0, 1, QStringLiteral("tal"));
    ClicCelda(w->DataGrid1, 1, 2);
    EXPECT_EQ(Textos(mensajes),
              QStringList({"La categoría COL tiene valores en este artículo: bórrela y añada la "
                           "nueva."}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                   "CODARTICULO='A1' ORDER BY 1")),
              QStringList({"COL", "TAL"}));
    EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
    // The refused rename left no value row without its category.
    EXPECT_EQ(Filas(kHuerfanos), QStringList());
}

TEST_F(Configurador, PegarCienMilCaracteresEnLasBusquedasDeLasDosListas) {
    Articulo(QStringLiteral("A1"));
    // The clipboard text is saved and restored at the end, so the test leaves the clipboard as it
    // found it.
    const QString anterior = QGuiApplication::clipboard()->text();
    const struct {
        QLineEdit* caja;
        QString comienzo, queda;
    } casos[] = {{w->Text1, QStringLiteral("A1"), QStringLiteral("A1")},
                 {w->Text2, QStringLiteral("A1"), QStringLiteral("A1")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        // 100000 characters in all: "A1" followed by Q. The paste is taken back to the leading
        // "A1", and the category stays COL.
        QGuiApplication::clipboard()->setText(c.comienzo +
                                              QString(100000 - c.comienzo.size(), u'Q'));
        EscribeEnCaja(c.caja, QString());
        Pulsa(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.caja->text(), c.queda);
    }
    EXPECT_EQ(w->CategoriaActual(), "COL");
    QGuiApplication::clipboard()->setText(anterior);
}

const QString kCategoriasA2A3 = QStringLiteral(
    "SELECT CODARTICULO,CODCATEGORIA,DESCRIPCION FROM PS_CONF_ART_CAT WHERE CODARTICULO IN "
    "('A2','A3') ORDER BY 1,2");

TEST_F(Configurador, ElCodigoDeArticuloDeLaLineaNuevaEsElDeLaVentanaYNoSeEscribe) {
    // A3 has one category (XXX): the add-new line is row 1.
    const struct {
        const char* porque;
        std::function<void(FrmConsPSArtConfigurador*)> llega;
    } casos[] = {
        {"a click on the cell", [](FrmConsPSArtConfigurador* v) { ClicCelda(v->DataGrid1, 1, 0); }},
        {"Down to the add-new line, then Left",
         [](FrmConsPSArtConfigurador* v) {
             ClicCelda(v->DataGrid1, 0, 1);
             Pulsa(Qt::Key_Down);
             Pulsa(Qt::Key_Left);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Articulo(QStringLiteral("A3"));
        mensajes.clear();
        c.llega(w.get());
        ASSERT_EQ(w->DataGrid1->currentIndex(), w->DataGrid1->model()->index(1, 0));
        // An article that exists, typed where the window's goes: nothing opens,
        // nothing moves to the stored row whose code begins so, nothing is
        // checked or written.
        Teclea(QStringLiteral("A2"));
        Pulsa(Qt::Key_Tab);
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_EQ(Filas(kCategoriasA2A3), QStringList({"A3|XXX|Vieja"}));
        EXPECT_EQ(Columna(w->DataGrid1, 0), QStringList({"A3"}));
        // The category typed on that line makes a row of the window's article.
        respuestas = {ui::Respuesta::No};
        // A category typed on the same line is stored for A3, the window's article, not for the A2
        // typed before.
        Escribe(w->DataGrid1, 1, 1, QStringLiteral("col"));
        EXPECT_EQ(Textos(mensajes),
                  QStringList({"Desea recuperar todos los valores de la categoria seleccionada?"}));
        EXPECT_EQ(Filas(kCategoriasA2A3), QStringList({"A3|COL|Color", "A3|XXX|Vieja"}));
        // Removes the added COL row, so the second case starts from A3 with only XXX.
        Ejecuta(
            QStringLiteral("DELETE FROM PS_CONF_ART_CAT WHERE CODCATEGORIA='COL' AND "
                           "CODARTICULO='A3'"));
    }
}

TEST_F(Configurador, UnaFilaNuevaNoSeGuardaNiSeCompruebaAntesDeSuCodigo) {
    const QString kValoresCol = QStringLiteral(
        "SELECT VALOR,ID,SECUENCIA,INC_PVP FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1' AND "
        "CODCATEGORIA='COL' ORDER BY ID");
    const struct {
        const char* porque;
        int rejilla;  // 1 categories (A3: XXX), 2 values (A1, COL: 001, 002)
        int fila, columna;
        const char* tecleado;
        int columnaCodigo;
        const char* codigo;
        // The part of the refusal message that names what the new row lacks.
        const char* falta;  // the words of the refusal when leaving the row
        QString consulta;
        QStringList antes, despues;
    } casos[] = {
        {"a category's description typed first is kept", 1, 1, 2, "Mi color", 1, "col",
         "código de categoría", kCategoriasA2A3, QStringList({"A3|XXX|Vieja"}),
         QStringList({"A3|COL|Mi color", "A3|XXX|Vieja"})},
        {"a value's position typed first is kept", 2, 2, 4, "5", 2, "010", "valor", kValoresCol,
         QStringList({"001|1|1|1.5", "002|2|2|0"}),
         QStringList({"001|1|1|1.5", "002|2|2|0", "010|9|5|0"})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Articulo(c.rejilla == 1 ? QStringLiteral("A3") : QStringLiteral("A1"));
        ui::Rejilla* grid = c.rejilla == 1 ? w->DataGrid1 : w->DataGrid2;
        mensajes.clear();
        // Writing a non-code column of the add-new line raises nothing and stores nothing yet.
        Escribe(grid, c.fila, c.columna, QString::fromUtf8(c.tecleado));
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_EQ(Filas(c.consulta), c.antes);
        // Leaving the row without its code says so and keeps it.
        ClicCelda(grid, 0, 3);
        EXPECT_EQ(Textos(mensajes),
                  QStringList({QStringLiteral("La fila nueva no tiene ") + c.falta +
                               " y no se ha guardado: escríbalo, o pulse Esc para descartarla."}));
        EXPECT_EQ(grid->currentIndex().row(), c.fila);
        EXPECT_EQ(Filas(c.consulta), c.antes);
        mensajes.clear();
        respuestas = {ui::Respuesta::No};
        // With its code written, the row is stored and keeps what was typed first. COL's new value
        // 010 gets ID 9 and position 5. No message may come from a database constraint.
        Escribe(grid, c.fila, c.columnaCodigo, QString::fromUtf8(c.codigo));
        ClicCelda(grid, 0, 3);
        EXPECT_EQ(Filas(c.consulta), c.despues);
        for (const QString& m : Textos(mensajes))
            EXPECT_FALSE(m.contains("constraint")) << m.toStdString();
    }
}

TEST_F(Configurador, EscDescartaLaFilaNuevaSinCodigo) {
    Articulo(QStringLiteral("A3"));
    // Row 1 is A3's add-new line. Leaving it without a code gives the single refusal.
    Escribe(w->DataGrid1, 1, 2, QStringLiteral("Mi color"));
    ClicCelda(w->DataGrid1, 0, 2);
    ASSERT_EQ(mensajes.size(), 1);
    // Esc drops the pending row. The next click on row 0 is then allowed, with no second message.
    Pulsa(Qt::Key_Escape);
    ClicCelda(w->DataGrid1, 0, 2);
    EXPECT_EQ(mensajes.size(), 1) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(w->DataGrid1->currentIndex().row(), 0);
    EXPECT_EQ(Filas(kCategoriasA2A3), QStringList({"A3|XXX|Vieja"}));
}

TEST_F(Configurador, UnaCategoriaQueElArticuloYaTieneSeRehusaAntesDePreguntar) {
    // VAC: a category row of A1 without values, whose code may change.
    Ejecuta(
        QStringLiteral("INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) "
                       "VALUES ('A1', 'VAC', 'Vacia')"));
    const struct {
        const char* porque;
        int fila;
        const char* tecleado;
        const char* aviso;
    } casos[] = {
        {"added on the add-new line", 3, "col", "El artículo A1 ya tiene la categoría COL"},
        {"a stored row's code changed to another of its rows", 2, "tal",
         "El artículo A1 ya tiene la categoría TAL"},
    };
    Articulo(QStringLiteral("A1"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        mensajes.clear();
        Escribe(w->DataGrid1, c.fila, 1, QString::fromUtf8(c.tecleado));
        ClicCelda(w->DataGrid1, 0, 2);
        // The duplicate is refused before the copy question, so the warning is the only message,
        // and neither table changes.
        EXPECT_EQ(Textos(mensajes), QStringList({QString::fromUtf8(c.aviso)}));
        EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM PS_CONF_ART_CAT WHERE "
                                       "CODARTICULO='A1' ORDER BY 1")),
                  QStringList({"COL", "TAL", "VAC"}));
        EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
    }
}

TEST_F(Configurador, UnValorQueLaCategoriaYaTieneEnElArticuloSeRehusaYNoSeGuardaOtraVez) {
    // COL of A1 has 001 and 002: a second row of either would give the
    // product the same combinations twice.
    const struct {
        const char* porque;
        std::function<void(FrmConsPSArtConfigurador*)> escribe;
        const char* queda;  // the value cell afterwards
    } casos[] = {
        {"typed into the add-new line",
         [](FrmConsPSArtConfigurador* v) { Escribe(v->DataGrid2, 2, 2, QStringLiteral("002")); },
         ""},
        {"typed over another value's code",
         [](FrmConsPSArtConfigurador* v) { Escribe(v->DataGrid2, 0, 2, QStringLiteral("002")); },
         "001"},
        {"chosen in the look-up for the add-new line",
         [](FrmConsPSArtConfigurador* v) {
             CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* o) {
                 // Row 1 of the look-up's value grid is 002, already in COL.
                 ClicCelda(o->DataGrid2, 1, 1);  // 002
                 Pulsa(Qt::Key_Return);
             });
             DobleClicCelda(v->DataGrid2, 2, 2);
         },
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Articulo(QStringLiteral("A1"));
        ASSERT_EQ(w->CategoriaActual(), "COL");
        mensajes.clear();
        c.escribe(w.get());
        EXPECT_EQ(Textos(mensajes),
                  QStringList({"El artículo A1 ya tiene el valor 002 en la categoría COL"}));
        // The value cell keeps what it held before the refused code: empty on the add-new line,
        // 001 on the row typed over.
        EXPECT_EQ(TextoCelda(w->DataGrid2, 2), QString::fromUtf8(c.queda));
        // Leaving the row adds no message and leaves no pending row. COL still lists 001 and 002
        // once each.
        ClicCelda(w->DataGrid2, 1, 3);
        EXPECT_EQ(mensajes.size(), 1) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_FALSE(w->DataGrid2->FilaPendiente());
        EXPECT_EQ(Filas(kValoresA1), kValoresA1Iniciales);
        EXPECT_EQ(Columna(w->DataGrid2, 2), QStringList({"001", "002"}));
    }
}

TEST_F(Configurador, LasCeldasDeNumerosEnterosRehusanFraccionesYNumerosFueraDeRango) {
    // SECUENCIA is a SHORT, ID a LONG (with the article, the row's key).
    const QString kSecuencia = QStringLiteral(
        "El valor «%1» de la columna Secuencia no es un número entero de -32768 a 32767; no se ha "
        "guardado nada.");
    const QString kId = QStringLiteral(
        "El valor «%1» de la columna ID no es un número entero de -2147483648 a 2147483647; no se "
        "ha guardado nada.");
    const struct {
        int columna;
        const char* tecleado;
        QString aviso;     // empty: kept
        const char* fila;  // ID,SECUENCIA of value 002 afterwards
    } casos[] = {
        {4, "1.5", kSecuencia.arg("1.5"), "2|2"},
        {4, "40000", kSecuencia.arg("40000"), "2|2"},
        {4, "99999999999", kSecuencia.arg("99999999999"), "2|2"},
        {4, "-32769", kSecuencia.arg("-32769"), "2|2"},
        {4, "x", kSecuencia.arg("x"), "2|2"},
        {3, "6.5", kId.arg("6.5"), "2|2"},
        {3, "3000000000", kId.arg("3000000000"), "2|2"},
        {4, "32767", QString(), "2|32767"},
        {4, "1e3", QString(), "2|1000"},
        {3, "2e1", QString(), "20|1000"},
        {4, "-5", QString(), "20|-5"},  // the row now sorts first: the last case
    };
    Articulo(QStringLiteral("A1"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        mensajes.clear();
        Escribe(w->DataGrid2, 1, c.columna, QString::fromUtf8(c.tecleado));
        // Leaving for row 0 commits the edit. A refused number keeps the previous ID and
        // SECUENCIA.
        ClicCelda(w->DataGrid2, 0, 2);
        EXPECT_EQ(Textos(mensajes), c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
        EXPECT_EQ(Filas(QStringLiteral("SELECT ID,SECUENCIA FROM PS_CONF_ART_VAL WHERE "
                                       "CODARTICULO='A1' AND VALOR='002'")),
                  QStringList({QString::fromUtf8(c.fila)}));
    }
    // The next value's ID follows the highest, a whole number.
    mensajes.clear();
    // The highest ID is now 20, given to 002 above, so the new value 010 takes 21.
    Escribe(w->DataGrid2, 2, 2, QStringLiteral("010"));
    ClicCelda(w->DataGrid2, 0, 2);
    EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT ID FROM PS_CONF_ART_VAL WHERE VALOR='010'")),
              QStringList({"21"}));
}

TEST_F(Configurador, ElIdDeUnValorNoSeVaciaNiTomaElDeOtroValorDelArticulo) {
    const struct {
        const char* porque;
        const char* tecleado;
        const char* aviso;  // empty: kept
        const char* id;     // value 002's ID afterwards
    } casos[] = {
        {"another value's of the category", "1", "El artículo A1 ya tiene un valor con el ID 1",
         "2"},
        {"a value's of another category", "3", "El artículo A1 ya tiene un valor con el ID 3", "2"},
        {"emptied", "", "Un valor no puede quedarse sin ID", "2"},
        {"its own", "2", "", "2"},
        {"0, which no value of the article has: a number like any other", "0", "", "0"},
        {"another article's", "8", "", "8"},
    };
    Articulo(QStringLiteral("A1"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        mensajes.clear();
        Escribe(w->DataGrid2, 1, 3, QString::fromUtf8(c.tecleado));
        ClicCelda(w->DataGrid2, 0, 2);
        EXPECT_EQ(Textos(mensajes),
                  *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
        EXPECT_EQ(Filas(QStringLiteral("SELECT ID FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1' AND "
                                       "VALOR='002'")),
                  QStringList({QString::fromUtf8(c.id)}));
    }
}

TEST_F(Configurador, ElIdCeroDeUnValorNuevoSeCompruebaComoCualquierOtro) {
    const struct {
        const char* porque;
        const char* antes;  // SQL run before the article is opened
        const char* aviso;  // empty: the 0 typed is kept
        const char* fila;   // the new value's VALOR|ID once stored
    } casos[] = {
        {"no value of the article has ID 0: the new value keeps it", "", "", "010|0"},
        {"value 002 has ID 0: refused, the new value takes the next ID",
         "UPDATE PS_CONF_ART_VAL SET ID=0 WHERE CODARTICULO='A1' AND VALOR='002'",
         "El artículo A1 ya tiene un valor con el ID 0", "010|9"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // The second case first gives 002 the ID 0, so 0 typed on the new line clashes.
        if (*c.antes) Ejecuta(QString::fromUtf8(c.antes));
        Articulo(QStringLiteral("A1"));
        mensajes.clear();
        // Writing 0 into the ID column of COL's add-new line is checked at once, before any code.
        Escribe(w->DataGrid2, 2, 3, QStringLiteral("0"));  // the add-new line of COL
        EXPECT_EQ(Textos(mensajes),
                  *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList());
        mensajes.clear();
        // After the refusal, the new value takes the next ID: the highest is 8, so 9.
        Escribe(w->DataGrid2, 2, 2, QStringLiteral("010"));
        ClicCelda(w->DataGrid2, 0, 2);
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_EQ(Filas(QStringLiteral("SELECT VALOR,ID FROM PS_CONF_ART_VAL WHERE "
                                       "CODARTICULO='A1' AND VALOR='010'")),
                  QStringList({QString::fromUtf8(c.fila)}));
        // Removes the new value so each case starts from the same rows.
        Ejecuta(
            QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1' AND "
                           "VALOR='010'"));
    }
}

TEST_F(Configurador, UnaFilaNuevaSinCodigoSeSueltaSinAvisoAlCambiarLaListaDeDebajo) {
    // The row has no code, so it cannot be stored in any list: when the list
    // it was typed in is read again for another category or article, it goes
    // as Esc drops it, with no promise that it was kept.
    const QString kValores = QStringLiteral(
        "SELECT CODCATEGORIA,VALOR,ID,SECUENCIA FROM PS_CONF_ART_VAL WHERE CODARTICULO='A1' ORDER "
        "BY ID");
    const QStringList kValoresIniciales = {"COL|001|1|1", "COL|002|2|2", "TAL|PEQ|3|0"};
    const struct {
        const char* porque;
        const char* articulo;
        int rejilla;  // 1 categories, 2 values
        int fila, columna;
        const char* tecleado;
        std::function<void()> cambia;
        QString consulta;
        QStringList filas;    // the table afterwards: as before
        QStringList muestra;  // the codes the grid shows afterwards
    } casos[] = {
        {"a value's position typed, then a click on another category", "A1", 2, 2, 4, "5",
         [this] { ClicCelda(w->DataGrid1, 1, 1); }, kValores, kValoresIniciales,
         QStringList({"PEQ"})},
        {"a value's position typed, then the category bar's last button", "A1", 2, 2, 4, "5",
         [this] { ClicBarra(w->Toolbar1, QStringLiteral("ULTREG")); }, kValores, kValoresIniciales,
         QStringList({"PEQ"})},
        {"a category's description typed, then another article", "A3", 1, 1, 2, "Mi color",
         [this] { Articulo(QStringLiteral("A1")); }, kCategoriasA2A3, QStringList({"A3|XXX|Vieja"}),
         QStringList({"COL", "TAL"})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        Articulo(QString::fromUtf8(c.articulo));
        ui::Rejilla* grid = c.rejilla == 1 ? w->DataGrid1 : w->DataGrid2;
        mensajes.clear();
        Escribe(grid, c.fila, c.columna, QString::fromUtf8(c.tecleado));
        // The typed row is pending before the change. After the change it is gone with no message,
        // and the table is as it was.
        ASSERT_TRUE(grid->FilaPendiente());
        c.cambia();
        EXPECT_TRUE(mensajes.isEmpty()) << Textos(mensajes).join(" / ").toStdString();
        EXPECT_FALSE(grid->FilaPendiente());
        EXPECT_EQ(Columna(grid, c.rejilla == 1 ? 1 : 2), c.muestra);
        EXPECT_EQ(Filas(c.consulta), c.filas);
    }
}

TEST_F(Configurador, UnaCategoriaSinValoresNoMuestraNingunValor) {
    Ejecuta(
        QStringLiteral("INSERT INTO PS_CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION) "
                       "VALUES ('A1', 'VAC', 'Vacia')"));
    // A real picture file under the working folder, so 001's stored path loads and the picture box
    // is filled before VAC is chosen.
    QDir::setCurrent(Carpeta());
    QDir().mkdir(QStringLiteral("fotos"));
    QImage imagen(30, 10, QImage::Format_RGB32);
    imagen.fill(Qt::red);
    ASSERT_TRUE(imagen.save(QStringLiteral("fotos/rojo.jpg")));
    Articulo(QStringLiteral("A1"));
    ClicCelda(w->DataGrid2, 0, 2);
    ASSERT_EQ(w->LblValor->text(), "Rojo");
    ASSERT_FALSE(w->ImgFoto->pixmap().isNull());
    // Row 2 of the category list is VAC. Its value list is empty, so the value label, the path box
    // and the picture are all cleared.
    ClicCelda(w->DataGrid1, 2, 1);  // VAC
    ASSERT_EQ(w->Adodc2->RecordCount(), 0);
    EXPECT_EQ(w->LblValor->text(), "");
    EXPECT_EQ(w->txtCampo[1]->text(), "");
    EXPECT_TRUE(w->ImgFoto->pixmap().isNull());
    // Rojo's picture stays where it was.
    EXPECT_EQ(Filas(QStringLiteral("SELECT FOTO FROM PS_CONF_ART_VAL WHERE ID=1")),
              QStringList({"fotos/rojo.jpg"}));
}

}  // namespace
