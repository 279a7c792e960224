// The article look-up: what it lists and what it returns.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include "../browse/ConduceEditor.h"
#include "ApoyoConfigurador.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/FrmRecuperaArtic.h"
#include "core/Genericas.h"
#include "platform/ui/Retorno.h"

namespace {

using Busqueda = EmpresaConfigurador;

// Opens the look-up from a box of an opener and runs `accion` on it.
QString Busca(bool alternativo, const std::function<void(FrmRecuperaArtic*)>& accion) {
    // The opener is a local object, so it and the box it owns are only destroyed when the function
    // returns, which lets the box be read after the look-up has closed.
    ui::Formulario abridor;
    auto* caja = new QLineEdit(QStringLiteral("antes"), &abridor);
    abridor.show();
    // The box is registered as the return target before the look-up opens, so a row returned from
    // the look-up is written into it; closing without returning leaves "antes".
    ui::RegistraControlRetorno(&abridor, caja);
    FrmRecuperaArtic b;
    b.Carga();
    // The flag is set after Carga and before the form is shown; with true the look-up hands back
    // the row's alternative code (8402 for A2) instead of the article code.
    b.DevuelveCodAlternativo = alternativo;
    // The action is queued before MuestraModal because MuestraModal blocks until the form closes,
    // so every action must end with Cierra or Retorna.
    CuandoSeMuestre<FrmRecuperaArtic>(accion);
    b.MuestraModal();
    abridor.Cierra();
    return caja->text();
}

QStringList Codigos(FrmRecuperaArtic* b) {
    QStringList c;
    const auto rs = b->Adodc1->Recordset();
    // The loop walks from the first row to Eof, reading column 0, and leaves the cursor past the
    // last row.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) c << rs->Value(0).toString();
    return c;
}

TEST_F(Busqueda, NuncaListaArticulosObsoletosConOSinFiltro) {
    Busca(false, [](FrmRecuperaArtic* b) {
        // Only the four active articles are listed; obsolete ones never appear, even before any
        // filter is set.
        EXPECT_EQ(Codigos(b), QStringList({"A1", "A2", "A3", "A4"}));
        // The look-up opens with no filter, so its toolbar button is not pressed.
        EXPECT_FALSE(b->Toolbar1->Boton(QStringLiteral("FILTRO"))->isChecked());
        b->Cierra();
    });
    Busca(false, [](FrmRecuperaArtic* b) {
        // Grupo = 005 O Grupo = 006, built in the filter editor.
        CuandoSeMuestre<FrmCadenaBooleanaAvanzada>([](FrmCadenaBooleanaAvanzada* e) {
            e->activateWindow();  // as the desktop does with a new window
            ASSERT_TRUE(QTest::qWaitForWindowActive(e));
            FilaCompleta(e, 1, QString(), QStringLiteral("Grupo"), QStringLiteral("="),
                         QStringLiteral("005"));
            PulsaCelda(e, 1, 3);  // the row is complete: a second one
            FilaCompleta(e, 2, QStringLiteral("O"), QStringLiteral("Grupo"), QStringLiteral("="),
                         QStringLiteral("006"));
            Clic(e->CmdAceptar);
        });
        // The filter button opens the editor, where the queued action builds two rows and accepts
        // them.
        ClicBarra(b->Toolbar1, QStringLiteral("FILTRO"));
        // The editor's field name Grupo becomes the CODGRUPO column, rows are joined with Or, and
        // the whole condition is put in brackets.
        ASSERT_EQ(b->TxtFiltro->text(), "(CODGRUPO = '005' Or CODGRUPO = '006')");
        // With the filter on, obsolete articles are still left out of the list.
        EXPECT_EQ(Codigos(b), QStringList({"A1", "A2", "A3", "A4"}));
        // While a filter is active, its button stays pressed and its tool tip repeats the
        // condition.
        EXPECT_TRUE(b->Toolbar1->Boton(QStringLiteral("FILTRO"))->isChecked());
        EXPECT_EQ(b->Toolbar1->Boton(QStringLiteral("FILTRO"))->toolTip(),
                  "(CODGRUPO = '005' Or CODGRUPO = '006')");
        b->Cierra();
    });
}

TEST_F(Busqueda, DevuelveElCodigoOElAlternativoCuandoSePide) {
    const auto segundo = [](FrmRecuperaArtic* b) {
        // The second row, A2, becomes current and the move is announced with AvisaMovimiento
        // before Retorna writes the row into the opener's box.
        b->Adodc1->Recordset()->MoveNext();
        b->Adodc1->AvisaMovimiento();
        b->Retorna();
    };
    EXPECT_EQ(Busca(false, segundo), "A2");
    // For the same row, the alternative flag returns 8402 instead of A2.
    EXPECT_EQ(Busca(true, segundo), "8402");
}

TEST_F(Busqueda, CerrarSinElegirDejaLaCaja) {
    // Closing without choosing writes nothing, so the opener's box keeps "antes".
    EXPECT_EQ(Busca(false, [](FrmRecuperaArtic* b) { b->Cierra(); }), "antes");
}

TEST_F(Busqueda, LosPreciosConDosDecimales) {
    Busca(false, [](FrmRecuperaArtic* b) {
        // Column 7 of the first row shows the price with two decimals, so a price of 10 appears as
        // "10.00".
        EXPECT_EQ(b->DataGrid1->model()->index(0, 7).data().toString(), "10.00");
        EXPECT_EQ(b->DataGrid1->model()->index(0, 6).data().toString(), "S");
        b->Cierra();
    });
}

TEST_F(Busqueda, LosCodigosNoSeEditanYLasDemasColumnasSi) {
    Busca(false, [](FrmRecuperaArtic* b) {
        GuardaCaptura(b, QStringLiteral("FrmRecuperaArtic"));
        // The look-up opens with the focus in its grid: typing there to
        // search changes no code.
        ASSERT_EQ(Foco(), b->DataGrid1);
        Teclea(QStringLiteral("9999999"));
        Pulsa(Qt::Key_Down);  // leaving the row writes what it holds
        // Columns 0 and 1 hold the article and alternative codes; F2 must open no editor on
        // either, so focus stays on the grid and the typed nines go nowhere.
        for (int columna : {0, 1}) {
            ClicCelda(b->DataGrid1, 1, columna);
            Pulsa(Qt::Key_F2);
            EXPECT_EQ(Foco(), b->DataGrid1) << "an editor opened in column " << columna;
            Teclea(QStringLiteral("9999999"));
            // Key_Up leaves the row, which would write anything an editor had taken.
            Pulsa(Qt::Key_Up);
        }
        // Column 2, the description, can be edited: row 1 (A2) gets a new description.
        Escribe(b->DataGrid1, 1, 2, QStringLiteral("CAMISETA NUEVA"));
        // Moving to row 0 leaves row 1, so its new description is written before the look-up
        // closes.
        ClicCelda(b->DataGrid1, 0, 2);
        b->Cierra();
    });
    // A1 is unchanged, A2 keeps both codes and gains the new description.
    EXPECT_EQ(Filas(QStringLiteral("SELECT CODARTICULO,CODALTERNATIVO,DESCRIPCION FROM M_ARTIC "
                                   "WHERE CODARTICULO IN ('A1','A2') ORDER BY 1")),
              QStringList({"A1|8401|CAMISETA BASE", "A2|8402|CAMISETA NUEVA"}));
    // No code starting with 9 and no alternative code starting with 9999 was created by the
    // typing.
    EXPECT_EQ(Filas(QStringLiteral("SELECT COUNT(*) FROM M_ARTIC WHERE CODARTICULO LIKE '9%' OR "
                                   "CODALTERNATIVO LIKE '9999%'")),
              QStringList({"0"}));
}

TEST_F(Busqueda, PegarCienMilCaracteresEnLaBusqueda) {
    const QString anterior = QGuiApplication::clipboard()->text();
    // The clipboard gets 2 + 99998 = 100000 characters; its previous content is saved first and
    // put back at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("A3") + QString(99998, u'Q'));
    Busca(false, [](FrmRecuperaArtic* b) {
        // The search box is emptied first, so only the pasted text is in it.
        EscribeEnCaja(b->Text1, QString());
        Pulsa(Qt::Key_V, Qt::ControlModifier);
        // After pasting all 100000 characters, the box holds only "A3", and the grid's current row
        // is that article.
        EXPECT_EQ(b->Text1->text(), "A3");
        EXPECT_EQ(b->DataGrid1->ValorColumna(0).toString(), "A3");
        b->Cierra();
    });
    QGuiApplication::clipboard()->setText(anterior);
}

}  // namespace
