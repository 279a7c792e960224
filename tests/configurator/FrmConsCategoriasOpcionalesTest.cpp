// The option categories and values window, on the fixture company.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <functional>

#include "ApoyoConfigurador.h"
#include "configurator/EdicionCeldas.h"
#include "configurator/FrmConsCategoriasOpcionales.h"
#include "core/Genericas.h"
#include "platform/ui/Retorno.h"
#include "support/Apoyo.h"

namespace {

using Opciones = EmpresaConfigurador;

// A window opened as the configurator opens it, shown (so activated) but not
// modal, so the test can drive it.
struct VentanaOpciones {
    // A non-empty category opens the window in VALORES mode on that category, set before it is
    // shown. Otherwise both lists start in their normal mode.
    explicit VentanaOpciones(const QString& categoria = QString()) {
        if (!categoria.isEmpty()) {
            w.ModoConfigurador = QStringLiteral("VALORES");
            w.Categoria = categoria;
        }
        w.CmdRetorna->show();
        w.show();
        w.activateWindow();
        // The test waits for the window to be active, because the keys it sends later go to the
        // active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    ~VentanaOpciones() { w.Cierra(); }
    FrmConsCategoriasOpcionales w;
};

// Types a text into a cell of one of the window's lists and presses Enter.
ui::Rejilla* EscribeEnLista(VentanaOpciones& v, ui::Rejilla* FrmConsCategoriasOpcionales::*lista,
                            int fila, int columna, const char* texto) {
    // The pointer to member picks DataGrid1 or DataGrid2 for each case, so one table of cases can
    // cover both lists.
    ui::Rejilla* grid = v.w.*lista;
    Escribe(grid, fila, columna, QString::fromUtf8(texto));
    return grid;
}

// In VALORES mode on COL, only the values list can be edited.
TEST_F(Opciones, EnModoValoresUnCodigoDeDosCaracteresSeRechazaYQuedaElAnterior) {
    VentanaOpciones v(QStringLiteral("COL"));
    EXPECT_FALSE(v.w.DataGrid1->isEnabled());
    ASSERT_TRUE(v.w.DataGrid2->isEnabled());
    ASSERT_EQ(v.w.Adodc2->RecordCount(), 3);
    // A two-character code is refused with an exclamation message, and the row keeps 001.
    Escribe(v.w.DataGrid2, 0, 1, QStringLiteral("AB"));
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "El código debe tener obligatoriamente 3 caracteres");
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Exclamacion);
    EXPECT_EQ(v.w.DataGrid2->ValorColumna(1).toString(), "001");
    Escribe(v.w.DataGrid2, 0, 2, QStringLiteral("Rojo vivo"));
    // Down leaves the row, which writes it. After that the codes are unchanged and only the
    // description of 001 is new.
    Pulsa(Qt::Key_Down);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODOPCIONAL FROM M_OPCIONALES WHERE CODCATEGORIA='COL' "
                                   "ORDER BY CODOPCIONAL")),
              QStringList({"001", "002", "010"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT DESCRIPCION FROM M_OPCIONALES WHERE CODOPCIONAL='001'")),
              QStringList({"Rojo vivo"}));
}

// The OBLIGATORIO value set beforehand must still read True afterwards. This shows that refusing
// "CO" wrote nothing to the row, not even its other columns.
TEST_F(Opciones, UnCodigoDeCategoriaRechazadoNoTocaNadaDeLaFila) {
    Ejecuta(QStringLiteral("UPDATE M_OPCIONALES_CAT SET OBLIGATORIO=-1 WHERE CODCATEGORIA='COL'"));
    VentanaOpciones v;
    Escribe(v.w.DataGrid1, 0, 0, QStringLiteral("CO"));
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "El valor debe tener obligatoriamente 3 caracteres");
    // Clicking another row leaves row 0, so anything still held in it would be written at this
    // point.
    ClicCelda(v.w.DataGrid1, 1, 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA,OBLIGATORIO FROM M_OPCIONALES_CAT ORDER BY "
                                   "CODCATEGORIA")),
              QStringList({"COL|True", "TAL|False"}));
}

// Each case edits one column of COL's row and leaves the row. The case then checks the message, if
// any, and the value stored.
TEST_F(Opciones, ComprobacionesDeLasColumnasDeCategorias) {
    VentanaOpciones v;
    struct Caso {
        const char* porque;
        int columna;
        const char* texto;
        const char* mensaje;   // "" when accepted
        const char* guardado;  // nullptr: whatever the grid stores for an emptied cell
    };
    const QVector<Caso> casos = {
        {"an empty low bound is accepted", 4, "", "", nullptr},
        {"clearing the high bound is refused", 5, "",
         "El valor debe tener obligatoriamente 3 caracteres", "ZZZ"},
        {"a default value of another category", 2, "PEQ",
         "El valor debe pertenecer a la categoria seleccionada", ""},
        {"a default value of the category", 2, "002", "", "002"},
        {"yes typed as text", 3, "sí", "", "True"},
        {"anything else is no", 3, "Yes", "", "False"},
    };
    // The window is closed and a second one opened, so the list reads the bounds just written to
    // the table.
    Ejecuta(QStringLiteral("UPDATE M_OPCIONALES_CAT SET RHASTA='ZZZ', RDESDE='AAA'"));
    v.w.Cierra();
    VentanaOpciones otra;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Messages are cleared for each case because only the first message of that case is
        // compared.
        mensajes.clear();
        Escribe(otra.w.DataGrid1, 0, c.columna, QString::fromUtf8(c.texto));
        ClicCelda(otra.w.DataGrid1, 1, 1);
        EXPECT_EQ(mensajes.isEmpty() ? QString() : mensajes[0].texto, QString::fromUtf8(c.mensaje));
        // A null guardado means the stored value is not checked.
        if (!c.guardado) continue;
        // The column's DataField gives the table column, so the query reads the very field that
        // was edited.
        const QString columna = otra.w.DataGrid1->Columna(c.columna).DataField;
        EXPECT_EQ(Filas(QStringLiteral("SELECT %1 FROM M_OPCIONALES_CAT WHERE CODCATEGORIA='COL'")
                            .arg(columna)),
                  QStringList({QString::fromUtf8(c.guardado)}));
    }
}

// Deleting value 001 of COL after Yes must also remove it from REL_ART_OPC and from the article
// configurations, and must leave COL with 002 and 010 only.
TEST_F(Opciones, BorrarUnaOpcionTrasElSiLaQuitaDeLasConfiguraciones) {
    Ejecuta(QStringLiteral("INSERT INTO REL_ART_OPC VALUES ('A1','COL','001')"));
    VentanaOpciones v(QStringLiteral("COL"));
    ClicCelda(v.w.DataGrid2, 0, 1);
    respuestas = {ui::Respuesta::Yes};
    Pulsa(Qt::Key_Delete);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto,
              "El opcional se eliminará también en los artículos que lo contengan, ¿Continuar?");
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Pregunta);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM REL_ART_OPC")), QStringList({"0"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE VALOR='001'")),
              QStringList({"0"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODOPCIONAL FROM M_OPCIONALES WHERE CODCATEGORIA='COL' "
                                   "ORDER BY CODOPCIONAL")),
              QStringList({"002", "010"}));
}

// TAL gets its own 001, with a configuration row and a link on another article. Deleting COL's 001
// must remove only rows whose category is COL.
TEST_F(Opciones, BorrarElValor001DeUnaCategoriaDejaEl001DeLasDemas) {
    Ejecuta(QStringLiteral(
        "INSERT INTO M_OPCIONALES (CODCATEGORIA, CODOPCIONAL, DESCRIPCION) VALUES ('TAL', '001', "
        "'Única')"));
    Ejecuta(QStringLiteral(
        "INSERT INTO PS_CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, "
        "INC_PVP2, INC_PVP3, INC_PVP4, INC_PVP5, PESO) VALUES ('A1', 'TAL', '001', 9, 0, 0, 0, 0, "
        "0, 0, 0)"));
    Ejecuta(QStringLiteral("INSERT INTO REL_ART_OPC VALUES ('A1','COL','001')"));
    Ejecuta(QStringLiteral("INSERT INTO REL_ART_OPC VALUES ('A2','TAL','001')"));
    VentanaOpciones v(QStringLiteral("COL"));
    ClicCelda(v.w.DataGrid2, 0, 1);
    ASSERT_EQ(v.w.DataGrid2->ValorColumna(1).toString(), "001");
    respuestas = {ui::Respuesta::Yes};
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO, CODCATEGORIA FROM PS_CONF_ART_VAL WHERE "
                                   "VALOR='001'")),
              QStringList({"A1|TAL"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO, CODCATEGORIA FROM REL_ART_OPC WHERE "
                                   "CODOPCIONAL='001'")),
              QStringList({"A2|TAL"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM M_OPCIONALES WHERE "
                                   "CODOPCIONAL='001'")),
              QStringList({"TAL"}));
}

// With No, all five options and the single configuration row that uses 001 must remain.
TEST_F(Opciones, ConNoNoSeBorraNada) {
    VentanaOpciones v(QStringLiteral("COL"));
    ClicCelda(v.w.DataGrid2, 0, 1);
    respuestas = {ui::Respuesta::No};
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM M_OPCIONALES")), QStringList({"5"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_VAL WHERE VALOR='001'")),
              QStringList({"1"}));
}

// The opener's box is registered as the return control. Picking row 1 of TAL's values and pressing
// Return must put that value's code in the box, and the mode must be cleared afterwards.
TEST_F(Opciones, RetornaPoneElCodigoDeLaOpcionEnLaCajaDelQueAbre) {
    ui::Formulario abridor;
    auto* caja = new QLineEdit(&abridor);
    abridor.show();
    QCoreApplication::processEvents();
    ui::RegistraControlRetorno(&abridor, caja);
    FrmConsCategoriasOpcionales w;
    w.CmdRetorna->show();
    w.ModoConfigurador = QStringLiteral("VALORES");
    w.Categoria = QStringLiteral("TAL");
    // MuestraModal blocks, so the callback drives the window from inside its modal loop.
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* v) {
        ClicCelda(v->DataGrid2, 1, 2);
        Clic(v->CmdRetorna);
    });
    w.MuestraModal();
    EXPECT_EQ(caja->text(), "PEQ");  // options in the table's order: GRA, PEQ
    EXPECT_TRUE(w.ModoConfigurador.isEmpty());
    abridor.Cierra();
}

// With no categories the values list is disabled, and Return must leave the opener's box as it
// was.
TEST_F(Opciones, SinCategoriasNadaQueDevolver) {
    Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES_CAT"));
    ui::Formulario abridor;
    auto* caja = new QLineEdit(QStringLiteral("antes"), &abridor);
    abridor.show();
    ui::RegistraControlRetorno(&abridor, caja);
    FrmConsCategoriasOpcionales w;
    w.CmdRetorna->show();
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* v) {
        EXPECT_FALSE(v->DataGrid2->isEnabled());
        Clic(v->CmdRetorna);
    });
    w.MuestraModal();
    EXPECT_EQ(caja->text(), "antes");
    abridor.Cierra();
}

// Renaming a category that articles use asks once. With Yes, the new description reaches
// PS_CONF_ART_CAT.
TEST_F(Opciones, RenombrarUnaCategoriaEnUsoPreguntaYLaRenombraEnLosArticulos) {
    VentanaOpciones v;
    GuardaCaptura(&v.w, QStringLiteral("FrmConsCategoriasOpcionales"));
    respuestas = {ui::Respuesta::Yes};
    Escribe(v.w.DataGrid1, 0, 1, QStringLiteral("Colores"));
    ClicCelda(v.w.DataGrid1, 1, 1);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto,
              "¿Desea actualizar esta categoria en las configuraciones existentes?");
    EXPECT_EQ(Filas(QStringLiteral("SELECT DESCRIPCION FROM PS_CONF_ART_CAT WHERE "
                                   "CODCATEGORIA='COL'")),
              QStringList({"Colores"}));
}

// A one-letter code is warned about once, and when the row is left both codes are still in the
// table as before.
TEST_F(Opciones, UnCodigoDeUnaLetraSeAvisaUnaVezYNoRenombraLaCategoria) {
    VentanaOpciones v;
    Escribe(v.w.DataGrid1, 0, 0, QStringLiteral("a"));
    ClicCelda(v.w.DataGrid1, 1, 1);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "El valor debe tener obligatoriamente 3 caracteres");
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA FROM M_OPCIONALES_CAT ORDER BY "
                                   "CODCATEGORIA")),
              QStringList({"COL", "TAL"}));
}

// A new category with only its code gets the description CATEGORIA and OBLIGATORIO False.
TEST_F(Opciones, UnaCategoriaNuevaTomaSuDescripcionYUnaOpcionNuevaLaCategoriaDeArriba) {
    VentanaOpciones v;
    Escribe(v.w.DataGrid1, 2, 0, QStringLiteral("ACA"));  // the add-new line
    // Clicking row 0 leaves the new row, which is when it is written.
    ClicCelda(v.w.DataGrid1, 0, 1);
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA,DESCRIPCION,OBLIGATORIO FROM "
                                   "M_OPCIONALES_CAT WHERE CODCATEGORIA='ACA'")),
              QStringList({"ACA|CATEGORIA|False"}));
    // TAL is selected. The new option is stored under TAL, whatever is typed in its first column,
    // with OPCIONAL as its description and the trade description as typed.
    ClicCelda(v.w.DataGrid1, 1, 1);  // TAL
    Escribe(v.w.DataGrid2, 2, 1, QStringLiteral("MED"));
    Escribe(v.w.DataGrid2, 2, 0, QStringLiteral("XXX"));
    Escribe(v.w.DataGrid2, 2, 3, QStringLiteral("Mediana, la de siempre"));
    ClicCelda(v.w.DataGrid2, 0, 1);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.value(0).texto.toStdString();
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODCATEGORIA,DESCRIPCION,DescripcionComercial FROM "
                                   "M_OPCIONALES WHERE CODOPCIONAL='MED'")),
              QStringList({"TAL|OPCIONAL|Mediana, la de siempre"}));
}

TEST_F(Opciones, LoTecleadoEnLaDescripcionDeUnaFilaNuevaEsLoQueQueda) {
    // Typing straight into a description cell of the add-new line gives just
    // what was typed; the window's own description only fills one left empty
    // once the code is there.
    const struct {
        const char* porque;
        ui::Rejilla* FrmConsCategoriasOpcionales::*rejilla;
        int fila;
        int columnaTecleada;
        const char* tecleado;
        int columnaCodigo;
        const char* codigo;
        const char* consulta;  // the new row as written
        const char* escrita;
    } casos[] = {
        {"a category's description typed first, then its code",
         &FrmConsCategoriasOpcionales::DataGrid1, 2, 1, "Mi categoría", 0, "ACA",
         "SELECT CODCATEGORIA,DESCRIPCION FROM M_OPCIONALES_CAT WHERE CODCATEGORIA='ACA'",
         "ACA|Mi categoría"},
        {"an option's description typed first, then its code",
         &FrmConsCategoriasOpcionales::DataGrid2, 3, 2, "Mi opción", 1, "NEG",
         "SELECT CODCATEGORIA,CODOPCIONAL,DESCRIPCION FROM M_OPCIONALES WHERE CODOPCIONAL='NEG'",
         "COL|NEG|Mi opción"},
        {"an option's trade description typed first: its description is the window's",
         &FrmConsCategoriasOpcionales::DataGrid2, 3, 3, "Negro mate", 1, "NEG",
         "SELECT CODOPCIONAL,DESCRIPCION,DescripcionComercial FROM M_OPCIONALES WHERE "
         "CODOPCIONAL='NEG'",
         "NEG|OPCIONAL|Negro mate"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        VentanaOpciones v;
        ui::Rejilla* grid = v.w.*c.rejilla;
        // The click must leave focus on the grid itself, so that typing opens a cell editor and
        // not some other widget.
        ClicCelda(grid, c.fila, c.columnaTecleada);
        ASSERT_EQ(Foco(), grid);
        Teclea(QString::fromUtf8(c.tecleado));
        auto* editor = qobject_cast<QLineEdit*>(Foco());
        ASSERT_TRUE(editor) << "no cell editor took the keys";
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.tecleado));
        Pulsa(Qt::Key_Return);
        // Return commits the editor; the cell must then show exactly what was typed.
        EXPECT_EQ(TextoCelda(grid, c.columnaTecleada), QString::fromUtf8(c.tecleado));
        Escribe(grid, c.fila, c.columnaCodigo, QString::fromUtf8(c.codigo));
        ClicCelda(grid, 0, 1);  // leaving the row writes it
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.value(0).texto.toStdString();
        EXPECT_EQ(Filas(QString::fromUtf8(c.consulta)),
                  QStringList({QString::fromUtf8(c.escrita)}));
        // The added rows are removed and a new window is opened for each case, so every case
        // starts from the fixture's tables.
        Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES_CAT WHERE CODCATEGORIA='ACA'"));
        Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES WHERE CODOPCIONAL='NEG'"));
        mensajes.clear();
    }
}

TEST_F(Opciones, UnaFilaNuevaSinCodigoSeSueltaSinAvisoAlCerrarOAlCambiarDeCategoria) {
    // A new row without its code cannot be stored and has no list to stay in
    // once the window goes or its list is read for another category: it goes
    // quietly, as Esc drops it. A row with its code is written first.
    const QString kTablas = QStringLiteral(
        "SELECT 'CAT', CODCATEGORIA, DESCRIPCION FROM M_OPCIONALES_CAT UNION ALL SELECT "
        "CODCATEGORIA, CODOPCIONAL, DESCRIPCION FROM M_OPCIONALES ORDER BY 1, 2");
    const QStringList kIniciales = Filas(kTablas);
    using Deja = std::function<void(FrmConsCategoriasOpcionales&)>;
    const Deja cierra = [](FrmConsCategoriasOpcionales& w) { w.close(); };  // the close box
    // Clicking row 1 of the category list selects TAL, which loads another category's values into
    // DataGrid2.
    const Deja otraCategoria = [](FrmConsCategoriasOpcionales& w) { ClicCelda(w.DataGrid1, 1, 1); };
    const struct {
        const char* porque;
        ui::Rejilla* FrmConsCategoriasOpcionales::*rejilla;
        int fila, columna;
        const char* tecleado;  // its cell left open
        Deja deja;
        QStringList anadidas;  // the rows the tables gain
    } casos[] = {
        {"a category's description typed, then the window closed",
         &FrmConsCategoriasOpcionales::DataGrid1,
         2,
         1,
         "Mi categoría",
         cierra,
         {}},
        {"an option's description typed, then the window closed",
         &FrmConsCategoriasOpcionales::DataGrid2,
         3,
         2,
         "Mi opción",
         cierra,
         {}},
        {"an option's description typed, then a click on another category",
         &FrmConsCategoriasOpcionales::DataGrid2,
         3,
         2,
         "Mi opción",
         otraCategoria,
         {}},
        {"a category's code typed, then the window closed: written",
         &FrmConsCategoriasOpcionales::DataGrid1,
         2,
         0,
         "ACA",
         cierra,
         {"CAT|ACA|CATEGORIA"}},
        {"an option's code typed, then a click on another category: written",
         &FrmConsCategoriasOpcionales::DataGrid2,
         3,
         1,
         "NEG",
         otraCategoria,
         {"COL|NEG|OPCIONAL"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        VentanaOpciones v;
        ui::Rejilla* grid = v.w.*c.rejilla;
        ClicCelda(grid, c.fila, c.columna);
        Teclea(QString::fromUtf8(c.tecleado));
        mensajes.clear();
        // deja either closes the window or changes the category, with the typed cell still open.
        c.deja(v.w);
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.value(0).texto.toStdString();
        // FilaPendiente false means no new row is left waiting in the list.
        EXPECT_FALSE(grid->FilaPendiente());
        QStringList esperadas = kIniciales + c.anadidas;
        // Both lists are sorted the same way because the added rows are appended at the end and
        // SQL ordering is not relied on for the comparison.
        esperadas.sort();
        QStringList filas = Filas(kTablas);
        filas.sort();
        EXPECT_EQ(filas, esperadas);
        Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES_CAT WHERE CODCATEGORIA='ACA'"));
        Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES WHERE CODOPCIONAL='NEG'"));
    }
}

TEST_F(Opciones, LaLineaNuevaDeUnaListaVaciaEsUnaFilaNuevaComoEnCualquierLista) {
    // The first category of an empty list, and the first value of a category
    // without values: the add-new line is the list's only row, and new all the
    // same. Typed into and left, it waits for its code; with it, it is
    // written (a value under the category above); Esc drops it; closing the
    // window lets it go quietly.
    const QString kTablas = QStringLiteral(
        "SELECT 'CAT', CODCATEGORIA, DESCRIPCION FROM M_OPCIONALES_CAT UNION ALL SELECT "
        "CODCATEGORIA, CODOPCIONAL, DESCRIPCION FROM M_OPCIONALES ORDER BY 1, 2");
    const struct {
        const char* porque;
        bool valores;  // the values of VAC, a category without any; else no category at all
        FinFilaNueva fin;
        QStringList anadidas;  // the rows the tables gain
    } casos[] = {
        {"the first category, its description typed first, then its code",
         false,
         FinFilaNueva::ConCodigo,
         {"CAT|ACA|Mi categoría"}},
        {"the first category, Esc'd", false, FinFilaNueva::Esc, {}},
        {"the first category, the window closed", false, FinFilaNueva::Cierre, {}},
        {"a category's first value, its description typed first, then its code",
         true,
         FinFilaNueva::ConCodigo,
         {"VAC|NEG|Mi opción"}},
        {"a category's first value, Esc'd", true, FinFilaNueva::Esc, {}},
        {"a category's first value, the window closed", true, FinFilaNueva::Cierre, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        // Both tables are emptied for each case. The values cases then add VAC, a category without
        // values.
        Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES"));
        Ejecuta(QStringLiteral("DELETE FROM M_OPCIONALES_CAT"));
        if (c.valores)
            Ejecuta(
                QStringLiteral("INSERT INTO M_OPCIONALES_CAT (CODCATEGORIA, DESCRIPCION, "
                               "OBLIGATORIO) VALUES ('VAC', 'Vacía', 0)"));
        const QStringList antes = Filas(kTablas);
        VentanaOpciones v;
        ui::Rejilla* grid = c.valores ? v.w.DataGrid2 : v.w.DataGrid1;
        // VAC is selected so that DataGrid2 shows its values, of which there are none.
        if (c.valores) ClicCelda(v.w.DataGrid1, 0, 1);
        // With no rows, the only line in the list is the add-new line.
        ASSERT_EQ(grid->Modelo()->Filas(), 0);
        mensajes.clear();
        ClicCelda(grid, 0, c.valores ? 2 : 1);  // the description
        Teclea(c.valores ? QStringLiteral("Mi opción") : QStringLiteral("Mi categoría"));
        Pulsa(Qt::Key_Tab);  // the cell left for the next one
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.value(0).texto.toStdString();
        // The row still waits for its code, and nothing has reached the tables.
        EXPECT_TRUE(grid->FilaPendiente());
        EXPECT_EQ(Filas(kTablas), antes);
        if (c.fin == FinFilaNueva::ConCodigo) {
            Escribe(grid, 0, c.valores ? 1 : 0,
                    c.valores ? QStringLiteral("NEG") : QStringLiteral("ACA"));
            EXPECT_FALSE(grid->FilaPendiente());
        } else if (c.fin == FinFilaNueva::Esc) {
            Pulsa(Qt::Key_Escape);  // the next cell's editor, which Tab opened
            EXPECT_TRUE(grid->FilaPendiente());
            Pulsa(Qt::Key_Escape);  // the row
            EXPECT_FALSE(grid->FilaPendiente());
        }
        // Closing must not ask or warn. It writes only a row that has its code.
        v.w.close();  // the close box
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.value(0).texto.toStdString();
        QStringList esperadas = antes + c.anadidas;
        esperadas.sort();
        EXPECT_EQ(Filas(kTablas), esperadas);
    }
}

// Each case types into the add-new line, which carries no code, and then clicks row 0 of the same
// list.
TEST_F(Opciones, UnaFilaNuevaSinCodigoNoSeDejaPorOtraFilaDeSuLista) {
    // Leaving it for another row of the same list refuses in the window's
    // words, and keeps it to be finished or dropped with Esc.
    const struct {
        const char* porque;
        ui::Rejilla* FrmConsCategoriasOpcionales::*rejilla;
        int fila, columna;
        const char* tecleado;
        const char* aviso;
    } casos[] = {
        {"a category's high bound", &FrmConsCategoriasOpcionales::DataGrid1, 2, 5, "ZZZ",
         "La fila nueva no tiene código de categoría y no se ha guardado: escríbalo, o pulse Esc "
         "para descartarla."},
        {"a value's description", &FrmConsCategoriasOpcionales::DataGrid2, 3, 2, "Mi opción",
         "La fila nueva no tiene código de valor y no se ha guardado: escríbalo, o pulse Esc "
         "para descartarla."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        VentanaOpciones v;
        mensajes.clear();
        ui::Rejilla* grid = EscribeEnLista(v, c.rejilla, c.fila, c.columna, c.tecleado);
        EXPECT_TRUE(mensajes.isEmpty()) << mensajes.value(0).texto.toStdString();
        ClicCelda(grid, 0, 1);
        // The refusal names the missing code, category or value, and keeps the new row current
        // with what was typed.
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_EQ(mensajes[0].texto, QString::fromUtf8(c.aviso));
        EXPECT_TRUE(grid->FilaPendiente());
        EXPECT_EQ(grid->currentIndex().row(), c.fila);
        EXPECT_EQ(TextoCelda(grid, c.columna), QString::fromUtf8(c.tecleado));
        // Esc drops the waiting row, so no row is pending afterwards.
        Pulsa(Qt::Key_Escape);
        EXPECT_FALSE(grid->FilaPendiente());
    }
}

TEST_F(Opciones, UnCodigoQueYaExisteSeRehusaEnLasPalabrasDeLaVentanaAntesDeEscribirNada) {
    // The table's key would refuse the row, twice, in its own words: the
    // window refuses the code once, the row keeps what it had, and leaving
    // it says nothing more.
    const QString kTablas = QStringLiteral(
        "SELECT 'CAT', CODCATEGORIA, DESCRIPCION, OBLIGATORIO FROM M_OPCIONALES_CAT UNION ALL "
        "SELECT CODCATEGORIA, CODOPCIONAL, DESCRIPCION, DescripcionComercial FROM M_OPCIONALES "
        "ORDER BY 1, 2");
    const QStringList kIniciales = Filas(kTablas);
    const struct {
        const char* porque;
        ui::Rejilla* FrmConsCategoriasOpcionales::*rejilla;
        int fila, columna;
        const char* tecleado;
        const char* aviso;  // "": accepted
        const char* queda;  // the cell afterwards
    } casos[] = {
        {"a category that exists typed into the add-new line",
         &FrmConsCategoriasOpcionales::DataGrid1, 2, 0, "TAL", "La categoría TAL ya existe", ""},
        {"in small letters", &FrmConsCategoriasOpcionales::DataGrid1, 2, 0, "tal",
         "La categoría tal ya existe", ""},
        {"a category renamed to another's code", &FrmConsCategoriasOpcionales::DataGrid1, 0, 0,
         "TAL", "La categoría TAL ya existe", "COL"},
        {"a value of the category typed into the add-new line",
         &FrmConsCategoriasOpcionales::DataGrid2, 3, 1, "002",
         "La categoría COL ya tiene el valor 002", ""},
        {"a value renamed to another value's code", &FrmConsCategoriasOpcionales::DataGrid2, 0, 1,
         "010", "La categoría COL ya tiene el valor 010", "001"},
        {"a value's own code typed again", &FrmConsCategoriasOpcionales::DataGrid2, 0, 1, "001", "",
         "001"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        VentanaOpciones v;
        mensajes.clear();
        ui::Rejilla* grid = EscribeEnLista(v, c.rejilla, c.fila, c.columna, c.tecleado);
        // Only the window's own message may appear, once; a case with an empty aviso shows no
        // message at all.
        EXPECT_EQ(mensajes.isEmpty() ? QString() : mensajes[0].texto, QString::fromUtf8(c.aviso));
        EXPECT_EQ(mensajes.size(), *c.aviso ? 1 : 0);
        EXPECT_EQ(TextoCelda(grid, c.columna), QString::fromUtf8(c.queda));
        ClicCelda(grid, 1, 2);  // another row of the list
        // Leaving the row must add no second message, and the tables must end exactly as they
        // started.
        EXPECT_EQ(mensajes.size(), *c.aviso ? 1 : 0) << mensajes.last().texto.toStdString();
        EXPECT_FALSE(grid->FilaPendiente());
        EXPECT_EQ(Filas(kTablas), kIniciales);
    }
}

// The first Delete, answered No, keeps both categories. Then both rows are selected through the
// row selectors, the second with Ctrl, and Yes removes both from the list and from the articles.
TEST_F(Opciones, BorrarCategoriasPreguntaYConSiLasQuitaDeLosArticulos) {
    VentanaOpciones v;
    ClicCelda(v.w.DataGrid1, 0, 1);
    respuestas = {ui::Respuesta::No};
    Pulsa(Qt::Key_Delete);
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM M_OPCIONALES_CAT")), QStringList({"2"}));
    ClicSelector(v.w.DataGrid1, 0);
    ClicSelector(v.w.DataGrid1, 1, Qt::ControlModifier);
    respuestas = {ui::Respuesta::Yes};
    Pulsa(Qt::Key_Delete);
    // The two messages are the two questions: the one answered No, then the one answered Yes.
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_EQ(mensajes[1].texto,
              "La categoría se eliminará también en los artículos que lo contengan, ¿Continuar?");
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM M_OPCIONALES_CAT")), QStringList({"0"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM PS_CONF_ART_CAT WHERE CODCATEGORIA IN "
                                   "('COL','TAL')")),
              QStringList({"0"}));
}

// Return in the category list hands the selected category, TAL on row 1, to the opener's
// registered box, just as the return button does.
TEST_F(Opciones, IntroEnLaListaDevuelveLaCategoriaElegida) {
    ui::Formulario abridor;
    auto* caja = new QLineEdit(&abridor);
    abridor.show();
    ui::RegistraControlRetorno(&abridor, caja);
    FrmConsCategoriasOpcionales w;
    w.CmdRetorna->show();
    CuandoSeMuestre<FrmConsCategoriasOpcionales>([](FrmConsCategoriasOpcionales* v) {
        ClicCelda(v->DataGrid1, 1, 1);
        Pulsa(Qt::Key_Return);
    });
    w.MuestraModal();
    EXPECT_EQ(caja->text(), "TAL");
    abridor.Cierra();
}

}  // namespace
