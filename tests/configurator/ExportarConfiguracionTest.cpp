// The export tab of the configurator: its boxes, question and copy.

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "ApoyoConfigurador.h"
#include "browse/FrmRecuperaArtic.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "core/Genericas.h"

namespace {

// Holds every value column of every article, ordered by article and ID, so that a snapshot taken
// before the export can be compared row by row with one taken after.
const QString kTodo = QStringLiteral(
    "SELECT CODARTICULO,CODCATEGORIA,VALOR,ID,SECUENCIA,INC_PVP,INC_PVP2,INC_PVP3,INC_PVP4,"
    "INC_PVP5,PESO,FOTO FROM PS_CONF_ART_VAL ORDER BY CODARTICULO,ID");

// Fixture that opens the configurator with A1 as the source article and then moves to tab 1, the
// export tab, where these boxes and the button live.
class Exportar : public ConfiguradorAbierto {
  protected:
    void SetUp() override {
        ConfiguradorAbierto::SetUp();
        // Articulo sets the article whose configuration is exported. Another test passes an empty
        // code to clear it.
        Articulo(QStringLiteral("A1"));
        ClicPestana(w->SSTab1, 1);
    }
    // Types into a box and leaves it with Tab, as the operator does.
    void Rellena(QLineEdit* caja, const QString& texto) {
        // Tab makes the box lose focus, which runs its leave handling: padding the code and
        // filling the label beside it.
        EscribeEnCaja(caja, texto);
        Pulsa(Qt::Key_Tab);
    }
};

// The selection covers everything up to A3 in group 5. A2 and A3 must receive exact copies of A1,
// while A1 and A4 stay as they were.
TEST_F(Exportar, LaSeleccionPorRangoYGrupoRecibeCopiasExactasYElRestoNoCambia) {
    Rellena(w->TxtArtHas, QStringLiteral("A3"));
    // Typing "5" becomes "005" when the box is left, and the group's description appears in its
    // label.
    Rellena(w->TxtGrupo, QStringLiteral("5"));
    EXPECT_EQ(w->TxtGrupo->text(), "005");
    EXPECT_EQ(w->LblGrupo->text(), "CAMISETAS");
    EXPECT_EQ(w->lblarthasta->text(), "CAMISETA TRES");
    GuardaCaptura(w.get(), QStringLiteral("FrmConsPSArtConfigurador_exportar"));
    const QStringList antes = Filas(kTodo);
    // respuestas holds the answers given to question boxes in order. Yes here accepts the warning
    // that the selection's configuration will be replaced.
    respuestas = {ui::Respuesta::Yes};
    Clic(w->CmdExporta);
    // Exactly two boxes appear: the question first, then the notice that the export is finished.
    ASSERT_EQ(mensajes.size(), 2);
    EXPECT_EQ(mensajes[0].texto,
              "Atención, la configuración reemplazará la que tengan \n"
              "los artículos de la selección, ¿Continuar?");
    EXPECT_EQ(mensajes[1].texto, "Exportación concluida");
    EXPECT_EQ(w->PrgBar->value(), 100);
    const QStringList despues = Filas(kTodo);
    const QStringList deA1 = antes.filter(QRegularExpression(QStringLiteral("^A1\\|")));
    EXPECT_EQ(despues.filter(QRegularExpression(QStringLiteral("^A1\\|"))), deA1);
    for (const char* destino : {"A2", "A3"}) {
        QStringList esperadas;
        // f is a copy of each A1 row with its two-character code replaced by the destination's
        // code, for example "A1|..." becoming "A3|...".
        for (QString f : deA1) esperadas << f.replace(0, 2, QString::fromLatin1(destino));
        EXPECT_EQ(despues.filter(QRegularExpression(QStringLiteral("^%1\\|").arg(destino))),
                  esperadas);
    }
    EXPECT_EQ(despues.filter(QRegularExpression(QStringLiteral("^A4\\|"))),
              antes.filter(QRegularExpression(QStringLiteral("^A4\\|"))));
}

// Answering No to the only question must leave the table untouched. The question is the one
// message shown.
TEST_F(Exportar, ConNoNoSeEscribeNada) {
    Rellena(w->TxtArtDes, QStringLiteral("A"));
    const QStringList antes = Filas(kTodo);
    respuestas = {ui::Respuesta::No};
    Clic(w->CmdExporta);
    EXPECT_EQ(mensajes.size(), 1);
    EXPECT_EQ(Filas(kTodo), antes);
}

// With no box filled, the button shows an information message and asks nothing, so no answer is
// queued.
TEST_F(Exportar, SinSeleccionSePideAntes) {
    Clic(w->CmdExporta);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "Especificar antes la selección.");
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Informacion);
}

// The source is cleared on tab 0, then the export tab is used again. The copy is refused before
// any question, and no row is deleted.
TEST_F(Exportar, SinArticuloDeOrigenNoSeBorraLaSeleccion) {
    ClicPestana(w->SSTab1, 0);
    Articulo(QString());
    ClicPestana(w->SSTab1, 1);
    Rellena(w->TxtArtDes, QStringLiteral("A"));
    const QStringList antes = Filas(kTodo);
    Clic(w->CmdExporta);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto, "Especificar antes el artículo cuya configuración se exporta.");
    EXPECT_EQ(Filas(kTodo), antes);
}

// Return in the supplier box pads "7" to five digits and shows the supplier's name. No message box
// appears, so Return does not trigger the export.
TEST_F(Exportar, ElProveedorSeRellenaACincoYUnIntroNoLanzaLaCopia) {
    EscribeEnCaja(w->TxtProvHab, QStringLiteral("7"));
    Pulsa(Qt::Key_Return);
    EXPECT_EQ(w->TxtProvHab->text(), "00007");
    EXPECT_EQ(w->LblProvHab->text(), "PROVEEDOR SIETE");
    EXPECT_TRUE(mensajes.isEmpty());
}

// F9 opens the article look-up filtered on the typed prefix. Four articles match, and the first
// column is hidden. Picking row 0 returns the alternative code and not the article code.
TEST_F(Exportar, F9EnElCodigoAlternativoFiltraYDevuelveElAlternativo) {
    ClicPestana(w->SSTab2, 1);
    // CuandoSeMuestre is registered before F9 because its callback runs when the look-up appears
    // and drives it from inside.
    CuandoSeMuestre<FrmRecuperaArtic>([](FrmRecuperaArtic* b) {
        EXPECT_EQ(b->TxtFiltro->text(), "(codalternativo like '84%')");
        EXPECT_EQ(b->Adodc1->RecordCount(), 4);
        EXPECT_TRUE(b->DataGrid1->isColumnHidden(0));
        ClicCelda(b->DataGrid1, 0, 2);
        Clic(b->CmdRetorna);
    });
    EscribeEnCaja(w->TxtCodAlternativoDesde, QStringLiteral("84"));
    Pulsa(Qt::Key_F9);
    EXPECT_EQ(w->TxtCodAlternativoDesde->text(), "8401");
}

TEST_F(Exportar, AltCLanzaLaCopiaComoElBoton) {
    Rellena(w->TxtArtDes, QStringLiteral("A"));
    const QStringList antes = Filas(kTodo);
    respuestas = {ui::Respuesta::No};
    Pulsa(Qt::Key_C, Qt::AltModifier);
    // The wait covers the interval between the shortcut showing the button pressed and the click
    // reaching it. Without it, no message would have been recorded yet.
    QTest::qWait(300);  // a button's shortcut shows it pressed before it clicks
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Pregunta);
    EXPECT_EQ(Filas(kTodo), antes);
}

// Group boxes pad short codes to three digits, but a longer one such as "0050" stays as typed. An
// unknown group clears its label, an empty supplier box stays empty, and none of this shows a
// message.
TEST_F(Exportar, LosGruposSeRellenanATresYMuestranSuDescripcion) {
    struct Caso {
        QLineEdit* caja;
        QLabel* etiqueta;
        const char* escrito;
        const char* queda;
        const char* descripcion;
    };
    const Caso casos[] = {{w->TxtGrupo, w->LblGrupo, "6", "006", "PANTALONES"},
                          {w->TxtGrupo2, w->LblGrupo2, "5", "005", "CAMISETAS"},
                          {w->TxtGrupo3, w->LblGrupo3, "77", "077", ""},
                          {w->TxtGrupo4, w->LblGrupo4, "0050", "0050", ""},
                          {w->TxtProvHab, w->LblProvHab, "", "", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        // Each label is set to "antes" beforehand, so the test proves that leaving the box
        // rewrites it, even when it becomes empty.
        c.etiqueta->setText(QStringLiteral("antes"));
        Rellena(c.caja, QString::fromUtf8(c.escrito));
        EXPECT_EQ(c.caja->text(), QString::fromUtf8(c.queda));
        EXPECT_EQ(c.etiqueta->text(), QString::fromUtf8(c.descripcion));
    }
    EXPECT_TRUE(mensajes.isEmpty());
}

TEST_F(Exportar, LasTeclasYElDobleClicDeLasCajasDeRangoAbrenLaConsultaDeArticulos) {
    struct Caso {
        QLineEdit* caja;
        // A value of 0 in tecla stands for a double click on the box instead of a key press.
        int tecla;  // 0: double click
        Qt::KeyboardModifiers mods;
        bool alternativo;
        const char* etiqueta;  // the look-up's tag
    };
    const Caso casos[] = {
        {w->TxtArtDes, 0, Qt::NoModifier, false, ""},
        {w->TxtArtHas, Qt::Key_F8, Qt::NoModifier, false, "F8"},
        {w->TxtArtHas, Qt::Key_F12, Qt::NoModifier, false, ""},
        {w->TxtCodAlternativoDesde, Qt::Key_F11, Qt::NoModifier, true, ""},
        {w->TxtCodAlternativoHasta, Qt::Key_F11, Qt::ShiftModifier, true, ""},
    };
    // The category recordset is kept so that, at the end, the test can check that no look-up made
    // the window load a new one.
    const db::RecordsetPtr categorias = w->Adodc1->Recordset();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caja->objectName().toStdString() + " " + std::to_string(c.tecla));
        // The alternative-code boxes are on tab 1 of SSTab2; the article boxes are on tab 0.
        ClicPestana(w->SSTab2, c.alternativo ? 1 : 0);
        bool abierta = false;
        CuandoSeMuestre<FrmRecuperaArtic>([&](FrmRecuperaArtic* b) {
            abierta = true;
            EXPECT_EQ(b->DevuelveCodAlternativo, c.alternativo);
            // F8 searches by description; the look-up clears its tag once read.
            EXPECT_EQ(b->Label1->Tag() == QLatin1String("DESCRIPCION"), *c.etiqueta != '\0');
            EXPECT_EQ(b->Tag(), "");
            // Picks row 1 of the look-up. The expected text below is A2, or 8402 for the
            // alternative boxes.
            ClicCelda(b->DataGrid1, 1, 2);  // A2
            Clic(b->CmdRetorna);
        });
        if (c.tecla == 0) {
            QTest::mouseDClick(c.caja, Qt::LeftButton);
            // The double click is queued, so events are processed before the test checks that the
            // look-up opened.
            QCoreApplication::processEvents();
        } else {
            // The box is emptied first, so the text checked afterwards can only have come from the
            // look-up.
            EscribeEnCaja(c.caja, QString());
            Pulsa(c.tecla, c.mods);
        }
        EXPECT_TRUE(abierta);
        EXPECT_EQ(c.caja->text(), c.alternativo ? "8402" : "A2");
    }
    // The look-ups' returns change nothing but their boxes.
    EXPECT_EQ(w->Adodc1->Recordset(), categorias);
    // Box 0 of txtCampo must still show A1: the returned codes do not change the source article.
    EXPECT_EQ(w->txtCampo[0]->text(), "A1");
}

}  // namespace
