// The user list and card on a table of nine users, driven as an operator
// would: new, update, delete, previous and next, the list coming back to its
// row, the advanced filter through the condition editor, and the look-up.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "ConduceEditor.h"
#include "EntornoLista.h"
#include "ManosLista.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/FrmConsUsuarios.h"
#include "browse/FrmFichaUsuarios.h"
#include "platform/mensajes/EstadoSalida.h"
#include "platform/ui/Retorno.h"
#include "support/Apoyo.h"
#include "support/CajasReales.h"
#include "support/Captura.h"
#include "support/EscrituraBloqueada.h"
#include "support/Pulsaciones.h"

namespace {

// Drops down a toolbar button's menu with its arrow and clicks `entrada`.
void EligeEnMenu(ui::BarraHerramientas* barra, const char* clave, const QString& entrada) {
    // The action is looked up by its key, and the widget showing it must be a QToolButton or the
    // helper stops here.
    auto* b = qobject_cast<QToolButton*>(
        barra->widgetForAction(barra->Boton(QString::fromLatin1(clave))));
    ASSERT_TRUE(b) << clave;
    bool elegida = false;
    QTimer reloj;
    // Firing every 5 ms while the menu is open, the timer finds the popup and clicks the entry
    // whose text matches. If no entry matches it closes the menu, so the click below returns and
    // the wait fails with the entry's name. elegida stops a second click.
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || elegida) return;
        for (QAction* a : menu->actions())
            if (a->text() == entrada) {
                elegida = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        menu->close();
    });
    reloj.start(5);
    // The click lands 4 pixels in from the right edge at mid height, where the arrow sits, so it
    // drops the menu instead of firing the action.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() - 4, b->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return elegida; }, 2000))
        << "no entry " << entrada.toStdString();
}

// A click on a box of the card, its text selected by the click's focus, and
// the keys typed over it.
void Teclea(QLineEdit* caja, const QString& texto) { EscribeEnCaja(caja, texto); }

void Pulsa(QAbstractButton* b) {
    // A click on a disabled button would do nothing, and later checks would then fail for an
    // unclear reason, so the button's object name is reported here first.
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
}

// Each test starts from the nine users SetUp writes. New codes therefore come out as 00010, and
// list rows follow code order, with row 0 for 00001.
class Usuarios : public EntornoLista {
  protected:
    void SetUp() override {
        EntornoLista::SetUp();
        // CajasReales gathers each message box's text, title and icon for the checks, and its
        // answers are set with Responde; vigias is the parent of the watches for modal windows.
        cajas = std::make_unique<CajasReales>();
        vigias = std::make_unique<QObject>();
        const char* nombres[] = {"ANA",   "BEA",  "CARLOS", "DORA", "ELENA",
                                 "FELIX", "GEMA", "HUGO",   "IRENE"};
        // Codes are padded to five digits, so i=0 gives 00001 and i=8 gives 00009. ANA to ELENA
        // get EMPRESA NORTE and FELIX to IRENE get SUR. ANA alone has tariff 0, the others 2, and
        // every e-mail starts NULL.
        for (int i = 0; i < 9; ++i)
            gConexionLocal->Execute(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, EMPRESA, "
                                                   "CODTARIFA, EMAIL) VALUES ('%1', '%2', '%3', "
                                                   "'%4', NULL)")
                                        .arg(i + 1, 5, 10, QLatin1Char('0'))
                                        .arg(QString::fromLatin1(nombres[i]))
                                        .arg(i < 5 ? "NORTE" : "SUR")
                                        .arg(i == 0 ? "0" : "2"));
    }
    void TearDown() override {
        vigias.reset();  // a watch a failed test left waiting goes with it
        cajas.reset();
        EntornoLista::TearDown();
    }
    // Gives every user as CODIGO|NOMBRE, joined by blanks in code order, for contains checks such
    // as 00005|ELENA.
    QString Usuarios_() {
        return FilasTexto(*gConexionLocal,
                          QStringLiteral("SELECT CODIGO, NOMBRE FROM USUARIOS ORDER BY CODIGO"))
            .join(' ');
    }
    void Abre(FrmConsUsuarios& l) {
        l.show();
        // The recordset appears only after events are processed; 50 passes bound the wait before
        // the assertion fails.
        for (int i = 0; i < 50 && !l.Adodc1->Recordset(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(l.Adodc1->Recordset());
    }
    // A card shown as the list shows it, and left on screen.
    void AbreFicha(FrmFichaUsuarios& f, const QString& codigo) {
        // Carga builds the card before its code box is filled. The card clears the Tag set to 1
        // once it has loaded, which the wait relies on, and an empty code leaves the card on a new
        // user.
        f.Carga();
        f.txtCampo(0)->setText(codigo);
        f.setTag(QStringLiteral("1"));
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Tag().isEmpty(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Types a code into the code box and leaves it with Tab.
    void TecleaCodigo(FrmFichaUsuarios& f, const QString& codigo) {
        Teclea(f.txtCampo(0), codigo);
        // Tab makes the box lose focus, which is when the card reads the code: a typed 3 is padded
        // to 00003 and loads CARLOS.
        QTest::keyClick(f.txtCampo(0), Qt::Key_Tab);
    }

    // A modal T answered from inside its loop; the watch is this test's.
    template <typename T>
    void CuandoAbra(std::function<void(T*)> accion) {
        ::CuandoAbra<T>(vigias.get(), std::move(accion));
    }

    std::unique_ptr<CajasReales> cajas;
    std::unique_ptr<QObject> vigias;
};

// With nine users the next free code is 00010, and a new record enables the code box and disables
// delete. The name carries a quote to show it reaches the table intact, and the saved row is read
// back as NOMBRE|CODTARIFA|PASSWORD.
TEST_F(Usuarios, FichaNuevaTomaElSiguienteCodigoYSeGuarda) {
    FrmFichaUsuarios f;
    AbreFicha(f, QString());
    EXPECT_TRUE(f.NuevoRegistro());
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
    EXPECT_TRUE(f.txtCampo(0)->isEnabled());
    EXPECT_FALSE(f.CmdBorrar->isEnabled());
    EXPECT_EQ(f.Combo1->currentText(), "1");
    Teclea(f.txtCampo(28), QStringLiteral("JUAN O'NEIL"));
    Teclea(f.txtCampo(2), QStringLiteral("s3cr3t"));
    EXPECT_EQ(f.txtCampo(2)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.txtCampo(2)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                f.txtCampo(2)),
              '*')
        << "each character shown as *";
    // After saving, the card stays on the record but no longer as new, so the code box is locked.
    Pulsa(f.CmdActualizar);
    EXPECT_EQ(cajas->textos, QStringList{"Se ha creado usuario 00010"});
    EXPECT_EQ(cajas->iconos, QList<QMessageBox::Icon>{QMessageBox::Information});
    EXPECT_FALSE(f.NuevoRegistro());
    EXPECT_FALSE(f.txtCampo(0)->isEnabled());
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT NOMBRE, CODTARIFA, PASSWORD FROM USUARIOS "
                                        "WHERE CODIGO='00010'")),
              QStringList{"JUAN O'NEIL|1|s3cr3t"});
}

// 12 is not a user, so the card offers the next free code, 00010, instead. A typed 3 is padded to
// 00003 and finds CARLOS, which locks the code box.
TEST_F(Usuarios, CodigoTecleadoQueNoExisteDaElSiguienteLibre) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("12"));
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
    TecleaCodigo(f, QStringLiteral("3"));
    EXPECT_EQ(f.txtCampo(0)->text(), "00003");
    EXPECT_EQ(f.txtCampo(28)->text(), "CARLOS");
    EXPECT_FALSE(f.txtCampo(0)->isEnabled());
}

TEST_F(Usuarios, ActualizarYCamposObligatorios) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00001"));
    EXPECT_EQ(f.Combo1->currentText(), "1") << "tariff 0 shows the first entry";
    // An empty name stops the update with one warning and nothing written; the later success
    // message is then read with last().
    Teclea(f.txtCampo(28), QString());
    Pulsa(f.CmdActualizar);
    EXPECT_EQ(cajas->textos, QStringList{"Nombre no puede estar vacío"});
    EXPECT_EQ(cajas->iconos, QList<QMessageBox::Icon>{QMessageBox::Warning});
    Teclea(f.txtCampo(28), QStringLiteral("ANABEL"));
    Teclea(f.txtCampo(3), QStringLiteral("ana@example.com"));
    QTest::mouseClick(f.Combo1, Qt::LeftButton);  // the tariff list drops down
    ASSERT_TRUE(f.Combo1->view()->isVisible());
    // Down then Return inside the open list picks the entry after 1, which is 2, and it is saved
    // as CODTARIFA 2.
    QTest::keyClick(f.Combo1->view(), Qt::Key_Down);
    QTest::keyClick(f.Combo1->view(), Qt::Key_Return);
    EXPECT_EQ(f.Combo1->currentText(), "2");
    Pulsa(f.CmdActualizar);
    EXPECT_EQ(cajas->textos.last(), "Usuario 00001 actualizado");
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT NOMBRE, EMAIL, CODTARIFA FROM USUARIOS WHERE "
                                        "CODIGO='00001'")),
              QStringList{"ANABEL|ana@example.com|2"});
}

TEST_F(Usuarios, BorrarPreguntaYSoloConAceptar) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00005"));
    Pulsa(f.CmdBorrar);  // the box's default is Cancel
    // The first press shows one box and deletes nothing, so ELENA is still in the table.
    ASSERT_EQ(cajas->textos.size(), 1);
    EXPECT_EQ(cajas->textos[0], "¿Seguro que quiere eliminar? \n00005 ELENA");
    EXPECT_EQ(cajas->titulos[0], "Confirmación de eliminación");
    EXPECT_EQ(cajas->iconos[0], QMessageBox::Critical);
    EXPECT_TRUE(Usuarios_().contains("00005|ELENA"));
    // Responde sets Ok as the answer for the next box, so the second press deletes. The card then
    // offers a new user, and 00010 is still the next code because 00009 remains.
    cajas->Responde({QMessageBox::Ok});
    Pulsa(f.CmdBorrar);
    EXPECT_FALSE(Usuarios_().contains("00005"));
    EXPECT_TRUE(f.NuevoRegistro());
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
}

TEST_F(Usuarios, AnadirEmpiezaUnUsuarioNuevo) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00004"));
    Pulsa(f.CmdAnadir);
    EXPECT_TRUE(f.NuevoRegistro());
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
    EXPECT_EQ(f.txtCampo(28)->text(), "");
    EXPECT_TRUE(f.txtCampo(0)->isEnabled());
}

// EscrituraBloqueada keeps the database file from being written, so the save fails and ends the
// program by throwing FinPrograma with its exit state, caught below. Both the message box and the
// captured stderr must show the password as '****' while the name LUIS stays visible, and pw0rd
// must appear in neither.
TEST_F(Usuarios, GuardarConLaBaseBloqueadaNoEnsenaLaClave) {
    FrmFichaUsuarios f;
    AbreFicha(f, QString());
    Teclea(f.txtCampo(28), QStringLiteral("LUIS"));
    Teclea(f.txtCampo(2), QStringLiteral("pw0rd"));
    EscrituraBloqueada bloqueo(fichero);
    ASSERT_TRUE(bloqueo.Bloqueada());
    testing::internal::CaptureStderr();
    int estado = -1;
    try {
        Pulsa(f.CmdActualizar);
    } catch (const FinPrograma& fin) {
        estado = fin.estado;
    }
    const QString error = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(estado, kSalidaFallo);
    ASSERT_FALSE(cajas->textos.isEmpty());
    EXPECT_TRUE(cajas->textos.last().contains("'****'")) << cajas->textos.last().toStdString();
    EXPECT_TRUE(cajas->textos.last().contains("'LUIS'")) << "only the secret is hidden";
    EXPECT_TRUE(error.contains("'****'")) << error.toStdString();
    EXPECT_FALSE((cajas->textos.join('\n') + error).contains("pw0rd"));
}

// Previous from 00002 reaches ANA, and a second press stays on 00001. After Añadir and typing 9
// the card is on IRENE, and next from the last user stays there.
TEST_F(Usuarios, AnteriorYSiguienteHastaLosExtremos) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00002"));
    Pulsa(f.Cmdanterior);
    EXPECT_EQ(f.txtCampo(28)->text(), "ANA");
    Pulsa(f.Cmdanterior);
    EXPECT_EQ(f.txtCampo(0)->text(), "00001") << "nothing before the first";
    Pulsa(f.CmdAnadir);
    TecleaCodigo(f, QStringLiteral("9"));
    EXPECT_EQ(f.txtCampo(28)->text(), "IRENE");
    Pulsa(f.CmdSiguiente);
    EXPECT_EQ(f.txtCampo(0)->text(), "00009");
    EXPECT_EQ(f.txtCampo(28)->text(), "IRENE");
}

// Row 3 is DORA. The watch answers the card from inside its modal loop, so the EDITAR press comes
// back only after the card closes. The list must then be back on row 3 and read again, showing
// DORITA.
TEST_F(Usuarios, LaListaVuelveDeLaFichaASuFila) {
    FrmConsUsuarios l;
    Abre(l);
    EXPECT_EQ(l.windowTitle(), "Consulta de usuarios");
    EXPECT_EQ(l.Label1->Caption(), "Codigo");
    PulsaCeldaRejilla(l.DataGrid1, 3, 0);
    CuandoAbra<FrmFichaUsuarios>([](FrmFichaUsuarios* f) {
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->Tag().isEmpty(); })) << "card loaded";
        EXPECT_EQ(f->txtCampo(28)->text(), "DORA");
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        Teclea(f->txtCampo(28), QStringLiteral("DORITA"));
        Pulsa(f->CmdActualizar);
        f->close();
    });
    PulsaBoton(l.Toolbar2, "EDITAR");
    QCoreApplication::processEvents();
    EXPECT_EQ(l.DataGrid1->Row(), 3);
    EXPECT_EQ(l.DataGrid1->ValorColumna(1).toString(), "DORITA") << "the list was read again";
}

// Row 4 is ELENA. The record source must still end with the original order, so neither the click
// nor the double click on a data cell re-sorted a column.
TEST_F(Usuarios, DobleClicEnUnaFilaAbreSuFicha) {
    FrmConsUsuarios l;
    Abre(l);
    QString nombre;
    CuandoAbra<FrmFichaUsuarios>([&nombre](FrmFichaUsuarios* f) {
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->Tag().isEmpty(); })) << "card loaded";
        nombre = f->txtCampo(28)->text();
        f->close();
    });
    const QModelIndex celda = l.DataGrid1->model()->index(4, 1);
    PulsaCeldaRejilla(l.DataGrid1, 4, 1);
    QTest::mouseDClick(l.DataGrid1->viewport(), Qt::LeftButton, {},
                       l.DataGrid1->visualRect(celda).center());
    EXPECT_EQ(nombre, "ELENA");
    EXPECT_TRUE(l.Adodc1->RecordSource().endsWith("order by CODIGO")) << "no column re-sorted";
}

// ULTREG moves to the last of the nine rows, index 8; closing the card from there must leave the
// list on that row and user.
TEST_F(Usuarios, CerrarLaFichaDesdeLaUltimaFilaVuelveALaUltima) {
    FrmConsUsuarios l;
    Abre(l);
    QTest::mouseClick(l.Toolbar1->widgetForAction(l.Toolbar1->Boton(QStringLiteral("ULTREG"))),
                      Qt::LeftButton);
    ASSERT_EQ(l.DataGrid1->Row(), 8);
    CuandoAbra<FrmFichaUsuarios>([](FrmFichaUsuarios* f) {
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->Tag().isEmpty(); })) << "card loaded";
        EXPECT_EQ(f->txtCampo(28)->text(), "IRENE");
        f->close();
    });
    QTest::mouseClick(l.Toolbar2->widgetForAction(l.Toolbar2->Boton(QStringLiteral("EDITAR"))),
                      Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(l.DataGrid1->Row(), 8);
    EXPECT_EQ(l.DataGrid1->ValorColumna(1).toString(), "IRENE");
}

// The first pass opens a new card with the NUEVO button, the second with Alt and the keypad plus;
// each pass builds a fresh list.
TEST_F(Usuarios, NuevoDesdeLaListaConSuBotonYConSuTecla) {
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        FrmConsUsuarios l;
        Abre(l);
        bool abierta = false;
        CuandoAbra<FrmFichaUsuarios>([&abierta](FrmFichaUsuarios* f) {
            ASSERT_TRUE(QTest::qWaitFor([f] { return f->Tag().isEmpty(); }));
            abierta = f->NuevoRegistro() && f->txtCampo(0)->text() == "00010";
            f->close();
        });
        if (vez == 0)
            PulsaBoton(l.Toolbar2, "NUEVO");
        else
            QTest::keyClick(&l, Qt::Key_Plus, Qt::AltModifier | Qt::KeypadModifier);
        EXPECT_TRUE(abierta);
    }
}

// Each row first moves to filaAntes, then presses the toolbar button or Alt with the key. U and
// ULTREG go to row 8, P and PRIMREG go to row 0, while TRASPASAR, IMPRIMIR and T keep row 3. None
// of them may unload the list or raise a message box.
TEST_F(Usuarios, CadaBotonDeLaListaYSuTecla) {
    FrmConsUsuarios l;
    Abre(l);
    l.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
    auto fila = [&] { return l.DataGrid1->Row(); };
    const struct {
        const char* boton;  // clicked on its toolbar
        Qt::Key tecla;      // or pressed with Alt
        int filaAntes, filaDespues;
    } casos[] = {
        {"ULTREG", Qt::Key_unknown, 0, 8},    {"PRIMREG", Qt::Key_unknown, 8, 0},
        {nullptr, Qt::Key_U, 0, 8},           {nullptr, Qt::Key_P, 8, 0},
        {"TRASPASAR", Qt::Key_unknown, 3, 3}, {"IMPRIMIR", Qt::Key_unknown, 3, 3},
        {nullptr, Qt::Key_T, 3, 3},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.boton ? c.boton : "Alt");
        PulsaCeldaRejilla(l.DataGrid1, c.filaAntes, 0);
        ASSERT_EQ(fila(), c.filaAntes);
        if (c.boton) {
            ui::BarraHerramientas* barra =
                l.Toolbar1->Boton(QString::fromLatin1(c.boton)) ? l.Toolbar1 : l.Toolbar2;
            PulsaBoton(barra, c.boton);
        } else {
            QTest::keyClick(&l, c.tecla, Qt::AltModifier);
        }
        EXPECT_EQ(fila(), c.filaDespues);
        EXPECT_FALSE(l.Descargado());
        EXPECT_TRUE(cajas->textos.isEmpty());
    }

    // Find next and previous on the search column, by button and by key.
    PulsaCeldaRejilla(l.DataGrid1, 0, 0);
    QTest::mouseClick(l.Text1, Qt::LeftButton);
    // Every code begins with 0000, so each find moves exactly one row: FINDSIG 0 to 1, Alt+S to 2,
    // FINDANT back to 1 and Alt+A to 0.
    QTest::keyClicks(l.Text1, "0000");
    ASSERT_EQ(fila(), 0);
    PulsaBoton(l.Toolbar1, "FINDSIG");
    EXPECT_EQ(fila(), 1);
    QTest::keyClick(&l, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(fila(), 2);
    PulsaBoton(l.Toolbar1, "FINDANT");
    EXPECT_EQ(fila(), 1);
    QTest::keyClick(&l, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(fila(), 0);

    // Alt+F opens the condition editor; cancelled, the list stays as it was.
    bool editor = false;
    CuandoAbra<FrmCadenaBooleanaAvanzada>([&editor](FrmCadenaBooleanaAvanzada* e) {
        editor = true;
        QTest::mouseClick(e->CmdCancelar, Qt::LeftButton);
    });
    QTest::keyClick(&l, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(editor);
    // Nine rows remain, so cancelling applied no filter.
    EXPECT_EQ(l.Adodc1->RecordCount(), 9);

    // Alt+Enter opens the card on the current user.
    PulsaCeldaRejilla(l.DataGrid1, 5, 0);
    QString nombre;
    CuandoAbra<FrmFichaUsuarios>([&nombre](FrmFichaUsuarios* f) {
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->Tag().isEmpty(); }));
        nombre = f->txtCampo(28)->text();
        f->close();
    });
    l.activateWindow();  // back on top after the editor, as the desktop does
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
    QTest::keyClick(&l, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(nombre, "FELIX");
}

TEST_F(Usuarios, FiltroAvanzadoConContieneYVacio) {
    // ANA and BEA get an e-mail first. The first condition asks for names containing E and an
    // empty e-mail; of BEA, ELENA, FELIX, GEMA and IRENE, BEA has an e-mail, which leaves four.
    gConexionLocal->Execute(QStringLiteral("UPDATE USUARIOS SET EMAIL='x@y' WHERE CODIGO<'00003'"));
    FrmConsUsuarios l;
    Abre(l);
    QAction* filtro = l.Toolbar1->Boton(QStringLiteral("FILTRO"));
    EXPECT_EQ(filtro->toolTip(), "Filtro Selección");
    CuandoAbra<FrmCadenaBooleanaAvanzada>([](FrmCadenaBooleanaAvanzada* e) {
        GuardaCaptura(e, QStringLiteral("FrmCadenaBooleanaAvanzada"));
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        FilaCompleta(e, 1, "Si", "Nombre", "Cont.", "E");
        PulsaCelda(e, 1, 3);  // the row is complete: a second one
        FilaCompleta(e, 2, "Y", "Email", "=", "(VACIO)");
        QTest::mouseClick(e->CmdAceptar, Qt::LeftButton);
    });
    PulsaBoton(l.Toolbar1, "FILTRO");
    QCoreApplication::processEvents();
    // The editor's text goes both to the filter box and into the WHERE of the record source; the
    // button then stays pressed and its tooltip shows the filter.
    EXPECT_EQ(l.TxtFiltro->text(), "(NOMBRE Like '%E%' And EMAIL IS NULL)");
    EXPECT_TRUE(l.Adodc1->RecordSource().contains("where (NOMBRE Like '%E%' And EMAIL IS NULL)",
                                                  Qt::CaseInsensitive))
        << l.Adodc1->RecordSource().toStdString();
    QStringList nombres;
    for (int f = 0; f < l.Adodc1->RecordCount(); ++f)
        nombres << l.DataGrid1->model()->index(f, 1).data().toString();
    EXPECT_EQ(nombres, (QStringList{"ELENA", "FELIX", "GEMA", "IRENE"}))
        << "BEA has an e-mail; ANA, CARLOS, DORA and HUGO have no E";
    EXPECT_TRUE(l.Toolbar1->Presionado(QStringLiteral("FILTRO")));
    EXPECT_EQ(filtro->toolTip(), l.TxtFiltro->text());

    // Narrowing the filter in force, from the menu entry.
    CuandoAbra<FrmCadenaBooleanaAvanzada>([](FrmCadenaBooleanaAvanzada* e) {
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        FilaCompleta(e, 1, "Si", "Empresa", "=", "SUR");
        // Sobre anterior joins the new condition to the filter in force with AND, so only FELIX,
        // GEMA and IRENE, the SUR users, remain.
        QTest::mouseClick(e->CmdSobreAnterior, Qt::LeftButton);
    });
    EligeEnMenu(l.Toolbar1, "FILTRO", QStringLiteral("Filtro Avanzado"));
    QCoreApplication::processEvents();
    EXPECT_EQ(l.TxtFiltro->text(), "(NOMBRE Like '%E%' And EMAIL IS NULL) AND (EMPRESA = 'SUR')");
    EXPECT_EQ(l.Adodc1->RecordCount(), 3);

    // Two text fields compare fine.
    CuandoAbra<FrmCadenaBooleanaAvanzada>([this](FrmCadenaBooleanaAvanzada* e) {
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        EligeEnCelda(e, 1, 1, "Codigo");
        EligeEnCelda(e, 1, 2, "=");
        EligeEnCelda(e, 1, 3, "Empresa");
        cajas->textos.clear();
        QTest::mouseClick(e->CmdAceptar, Qt::LeftButton);
        EXPECT_EQ(cajas->textos, QStringList{});
        EXPECT_TRUE(e->Descargado());
    });
    PulsaBoton(l.Toolbar1, "FILTRO");
    QCoreApplication::processEvents();
    EXPECT_EQ(l.TxtFiltro->text(), "(CODIGO = EMPRESA)");

    // Quitar Filtros clears the filter text, unpresses the button, restores its tooltip and brings
    // back all nine rows.
    EligeEnMenu(l.Toolbar1, "FILTRO", QStringLiteral("Quitar Filtros"));
    EXPECT_EQ(l.TxtFiltro->text(), "");
    EXPECT_FALSE(l.Toolbar1->Presionado(QStringLiteral("FILTRO")));
    EXPECT_EQ(filtro->toolTip(), "Filtro Selección");
    EXPECT_EQ(l.Adodc1->RecordCount(), 9);
}

TEST_F(Usuarios, QuitarFiltrosTieneSuTecla) {
    FrmConsUsuarios l;
    Abre(l);
    QApplication::setActiveWindow(&l);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
    QMenu* menu = l.Toolbar1->Boton(QStringLiteral("FILTRO"))->menu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().at(1)->text(), "Quitar Filtros");
    EXPECT_EQ(menu->actions().at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F")))
        << "the menu shows the key beside the entry";
    // Header editor 2 filters EMPRESA, and SUR keeps FELIX, GEMA, HUGO and IRENE. A click then
    // moves focus into the grid, so Ctrl+Shift+F is pressed from there and must clear both the
    // editor and the grid's filter.
    QLineEdit* empresa =
        static_cast<ui::CabeceraFiltro*>(l.DataGrid1->horizontalHeader())->Editor(2);
    QTest::mouseClick(empresa, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SUR"));
    ASSERT_EQ(l.Adodc1->RecordCount(), 4);
    const QModelIndex celda = l.DataGrid1->model()->index(0, 1);
    QTest::mouseClick(l.DataGrid1->viewport(), Qt::LeftButton, {},
                      l.DataGrid1->visualRect(celda).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(empresa->text(), "");
    EXPECT_EQ(l.DataGrid1->FilterText(2), "");
    EXPECT_EQ(l.Adodc1->RecordCount(), 9);
}

TEST_F(Usuarios, ComoConsultaDevuelveElCodigo) {
    QWidget abridor;
    QLineEdit caja(&abridor);
    ui::Formulario base;
    base.Carga();
    // caja is registered under base as the box that receives a chosen code. With CmdRetorna shown,
    // Alt+R on row 6 writes 00007 into it and unloads the list.
    ui::RegistraControlRetorno(&base, &caja);
    FrmConsUsuarios l;
    l.CmdRetorna->show();
    Abre(l);
    PulsaCeldaRejilla(l.DataGrid1, 6, 0);
    QTest::keyClick(&l, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(caja.text(), "00007");
    EXPECT_TRUE(l.Descargado());
}

TEST_F(Usuarios, AltRNoHaceNadaSinBotonDeRetorno) {
    FrmConsUsuarios l;
    Abre(l);
    // CmdRetorna is left hidden here, so Alt+R must leave the list loaded.
    QTest::keyClick(&l, Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(l.Descargado());
}

}  // namespace
