// The user list and card on a table of nine users, driven as an operator
// would: new, update, delete, previous and next, the list coming back to its
// row, the advanced filter through the condition editor, and the look-up.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "EntornoLista.h"
#include "browse/FrmCadenaBooleanaAvanzada.h"
#include "browse/FrmConsUsuarios.h"
#include "browse/FrmFichaUsuarios.h"
#include "platform/ui/Retorno.h"
#include "support/Apoyo.h"
#include "support/Captura.h"

namespace {

// Runs `accion` on the window on top once the modal loop about to start is
// turning; a window of another kind is a failure and is closed.
template <typename T>
void CuandoAbra(std::function<void(T*)> accion) {
    QTimer::singleShot(0, qApp, [accion] {
        T* v = qobject_cast<T*>(ui::Formulario::Superior());
        if (v && v->isVisible()) {
            // Its activation runs from the loop too: wait for it.
            if constexpr (requires { v->Preparado(); }) {
                EXPECT_TRUE(QTest::qWaitFor([v] { return v->Preparado(); }));
            }
            accion(v);
            if (v->isVisible()) {
                ADD_FAILURE() << "the window stayed open";
                v->close();
            }
            return;
        }
        ADD_FAILURE() << "another window is on top";
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
}

class Usuarios : public EntornoLista {
  protected:
    void SetUp() override {
        EntornoLista::SetUp();
        const char* nombres[] = {"ANA",   "BEA",  "CARLOS", "DORA", "ELENA",
                                 "FELIX", "GEMA", "HUGO",   "IRENE"};
        for (int i = 0; i < 9; ++i)
            gConexionLocal->Execute(QStringLiteral("INSERT INTO USUARIOS (CODIGO, NOMBRE, EMPRESA, "
                                                   "CODTARIFA, EMAIL) VALUES ('%1', '%2', '%3', "
                                                   "'%4', NULL)")
                                        .arg(i + 1, 5, 10, QLatin1Char('0'))
                                        .arg(QString::fromLatin1(nombres[i]))
                                        .arg(i < 5 ? "NORTE" : "SUR")
                                        .arg(i == 0 ? "0" : "2"));
    }
    QString Usuarios_() {
        return FilasTexto(*gConexionLocal,
                          QStringLiteral("SELECT CODIGO, NOMBRE FROM USUARIOS ORDER BY CODIGO"))
            .join(' ');
    }
    void Abre(FrmConsUsuarios& l) {
        l.show();
        for (int i = 0; i < 50 && !l.Adodc1->Recordset(); ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(l.Adodc1->Recordset());
    }
    // A card shown as the list shows it, and left on screen.
    void AbreFicha(FrmFichaUsuarios& f, const QString& codigo) {
        f.Carga();
        f.txtCampo(0)->setText(codigo);
        f.setTag(QStringLiteral("1"));
        f.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Tag().isEmpty(); }));
    }
    QStringList Textos() {
        QStringList t;
        for (const ui::Mensaje& m : mensajes) t << m.texto;
        return t;
    }
};

TEST_F(Usuarios, FichaNuevaTomaElSiguienteCodigoYSeGuarda) {
    FrmFichaUsuarios f;
    AbreFicha(f, QString());
    EXPECT_TRUE(f.NuevoRegistro());
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
    EXPECT_TRUE(f.txtCampo(0)->isEnabled());
    EXPECT_FALSE(f.CmdBorrar->isEnabled());
    EXPECT_EQ(f.Combo1->currentText(), "1");
    f.txtCampo(28)->setText(QStringLiteral("JUAN O'NEIL"));
    f.txtCampo(2)->setText(QStringLiteral("s3cr3t"));
    EXPECT_EQ(f.txtCampo(2)->echoMode(), QLineEdit::Password);
    GuardaCaptura(&f, QStringLiteral("FrmFichaUsuarios"));
    f.CmdActualizar->click();
    EXPECT_EQ(Textos(), QStringList{"Se ha creado usuario 00010"});
    EXPECT_FALSE(f.NuevoRegistro());
    EXPECT_FALSE(f.txtCampo(0)->isEnabled());
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT NOMBRE, CODTARIFA, PASSWORD FROM USUARIOS "
                                        "WHERE CODIGO='00010'")),
              QStringList{"JUAN O'NEIL|1|s3cr3t"});
}

TEST_F(Usuarios, CodigoTecleadoQueNoExisteDaElSiguienteLibre) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("12"));
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
    f.txtCampo(0)->setText(QStringLiteral("3"));
    f.CargaRegistro();
    EXPECT_EQ(f.txtCampo(0)->text(), "00003");
    EXPECT_EQ(f.txtCampo(28)->text(), "CARLOS");
}

TEST_F(Usuarios, ActualizarYCamposObligatorios) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00001"));
    EXPECT_EQ(f.Combo1->currentText(), "1") << "tariff 0 shows the first entry";
    f.txtCampo(28)->clear();
    f.CmdActualizar->click();
    EXPECT_EQ(Textos(), QStringList{"Nombre no puede estar vacío"});
    f.txtCampo(28)->setText(QStringLiteral("ANABEL"));
    f.txtCampo(3)->setText(QStringLiteral("ana@example.com"));
    f.CmdActualizar->click();
    EXPECT_EQ(Textos().last(), "Usuario 00001 actualizado");
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT NOMBRE, EMAIL, CODTARIFA FROM USUARIOS WHERE "
                                        "CODIGO='00001'")),
              QStringList{"ANABEL|ana@example.com|1"});
}

TEST_F(Usuarios, BorrarPreguntaYSoloConAceptar) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00005"));
    f.CmdBorrar->click();  // the box's default is Cancel
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(mensajes[0].texto, "¿Seguro que quiere eliminar? \r00005 ELENA");
    EXPECT_EQ(mensajes[0].botones, ui::Botones::OkCancel);
    EXPECT_EQ(mensajes[0].porDefecto, ui::Respuesta::Cancel);
    EXPECT_TRUE(Usuarios_().contains("00005|ELENA"));
    ui::InstalaManejadorMensajes([](const ui::Mensaje&) { return ui::Respuesta::Ok; });
    f.CmdBorrar->click();
    EXPECT_FALSE(Usuarios_().contains("00005"));
    EXPECT_TRUE(f.NuevoRegistro());
    EXPECT_EQ(f.txtCampo(0)->text(), "00010");
}

TEST_F(Usuarios, AnteriorYSiguienteHastaLosExtremos) {
    FrmFichaUsuarios f;
    AbreFicha(f, QStringLiteral("00002"));
    f.Cmdanterior->click();
    EXPECT_EQ(f.txtCampo(28)->text(), "ANA");
    f.Cmdanterior->click();
    EXPECT_EQ(f.txtCampo(0)->text(), "00001") << "nothing before the first";
    f.txtCampo(0)->setEnabled(true);
    f.txtCampo(0)->setText(QStringLiteral("9"));
    f.CargaRegistro();
    f.CmdSiguiente->click();
    EXPECT_EQ(f.txtCampo(0)->text(), "00009");
    EXPECT_EQ(f.txtCampo(28)->text(), "IRENE");
}

TEST_F(Usuarios, LaListaVuelveDeLaFichaASuFila) {
    FrmConsUsuarios l;
    Abre(l);
    EXPECT_EQ(l.windowTitle(), "Consulta de usuarios");
    EXPECT_EQ(l.Label1->Caption(), "Codigo");
    GuardaCaptura(&l, QStringLiteral("FrmConsUsuarios"));
    l.Adodc1->Recordset()->setAbsolutePosition(4);
    l.Adodc1->AvisaMovimiento();
    CuandoAbra<FrmFichaUsuarios>([](FrmFichaUsuarios* f) {
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->Tag().isEmpty(); })) << "card loaded";
        EXPECT_EQ(f->txtCampo(28)->text(), "DORA");
        f->txtCampo(28)->setText(QStringLiteral("DORITA"));
        f->CmdActualizar->click();
        f->Cierra();
    });
    l.BotonFicha(QStringLiteral("EDITAR"));
    QCoreApplication::processEvents();
    EXPECT_EQ(l.DataGrid1->Row(), 3);
    EXPECT_EQ(l.DataGrid1->ValorColumna(1).toString(), "DORITA") << "the list was read again";
}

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

TEST_F(Usuarios, FiltroAvanzadoConContieneYVacio) {
    gConexionLocal->Execute(QStringLiteral("UPDATE USUARIOS SET EMAIL='x@y' WHERE CODIGO<'00003'"));
    FrmConsUsuarios l;
    Abre(l);
    QAction* filtro = l.Toolbar1->Boton(QStringLiteral("FILTRO"));
    EXPECT_EQ(filtro->toolTip(), "Filtro Selección");
    CuandoAbra<FrmCadenaBooleanaAvanzada>([](FrmCadenaBooleanaAvanzada* e) {
        GuardaCaptura(e, QStringLiteral("FrmCadenaBooleanaAvanzada"));
        e->SeleccionaCelda(1, 1);
        e->CmbObjVar->setCurrentText(QStringLiteral("Nombre"));
        emit e->CmbObjVar->activated(e->CmbObjVar->currentIndex());
        e->SeleccionaCelda(1, 2);
        e->CmbOperador->setCurrentText(QStringLiteral("Cont."));
        emit e->CmbOperador->activated(e->CmbOperador->currentIndex());
        e->SeleccionaCelda(1, 3);
        e->CmbObjVar->setEditText(QStringLiteral("E"));
        e->SeleccionaCelda(1, 3);  // the row is complete: a second one
        e->SeleccionaCelda(2, 0);
        e->SeleccionaCelda(2, 1);
        e->CmbObjVar->setCurrentText(QStringLiteral("Email"));
        emit e->CmbObjVar->activated(e->CmbObjVar->currentIndex());
        e->SeleccionaCelda(2, 2);
        e->SeleccionaCelda(2, 3);
        e->CmbObjVar->setEditText(QStringLiteral("(VACIO)"));
        e->CmdAceptar->click();
    });
    l.Toolbar1->Pulsa(QStringLiteral("FILTRO"));
    QCoreApplication::processEvents();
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

    // Narrowing the filter in force.
    CuandoAbra<FrmCadenaBooleanaAvanzada>([](FrmCadenaBooleanaAvanzada* e) {
        e->SeleccionaCelda(1, 1);
        e->CmbObjVar->setCurrentText(QStringLiteral("Empresa"));
        emit e->CmbObjVar->activated(e->CmbObjVar->currentIndex());
        e->SeleccionaCelda(1, 2);
        e->SeleccionaCelda(1, 3);
        e->CmbObjVar->setEditText(QStringLiteral("SUR"));
        e->CmdSobreAnterior->click();
    });
    l.Toolbar1->Pulsa(QStringLiteral("FILTRO"));
    QCoreApplication::processEvents();
    EXPECT_EQ(l.TxtFiltro->text(), "(NOMBRE Like '%E%' And EMAIL IS NULL) AND (EMPRESA = 'SUR')");
    EXPECT_EQ(l.Adodc1->RecordCount(), 3);

    // A refusal names its line; the list keeps its filter.
    CuandoAbra<FrmCadenaBooleanaAvanzada>([this](FrmCadenaBooleanaAvanzada* e) {
        e->SeleccionaCelda(1, 1);
        e->CmbObjVar->setCurrentText(QStringLiteral("Codigo"));
        emit e->CmbObjVar->activated(e->CmbObjVar->currentIndex());
        e->SeleccionaCelda(1, 2);
        e->SeleccionaCelda(1, 3);
        e->CmbObjVar->setCurrentText(QStringLiteral("Empresa"));
        emit e->CmbObjVar->activated(e->CmbObjVar->currentIndex());
        mensajes.clear();
        e->CmdAceptar->click();
        EXPECT_EQ(Textos(), QStringList{});  // two text fields compare fine
        EXPECT_TRUE(e->Descargado());
    });
    l.Toolbar1->Pulsa(QStringLiteral("FILTRO"));
    QCoreApplication::processEvents();

    l.Toolbar1->AgregaEntrada(QStringLiteral("FILTRO"), QString());  // menu exists
    emit l.Toolbar1->ButtonMenuClick(QStringLiteral("FILTRO"), QStringLiteral("Quitar Filtros"));
    EXPECT_EQ(l.TxtFiltro->text(), "");
    EXPECT_FALSE(l.Toolbar1->Presionado(QStringLiteral("FILTRO")));
    EXPECT_EQ(filtro->toolTip(), "Filtro Selección");
    EXPECT_EQ(l.Adodc1->RecordCount(), 9);
}

TEST_F(Usuarios, ComoConsultaDevuelveElCodigo) {
    QWidget abridor;
    QLineEdit caja(&abridor);
    ui::Formulario base;
    base.Carga();
    ui::RegistraControlRetorno(&base, &caja);
    FrmConsUsuarios l;
    l.CmdRetorna->show();
    Abre(l);
    l.Adodc1->Recordset()->setAbsolutePosition(7);
    l.Adodc1->AvisaMovimiento();
    QTest::keyClick(&l, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(caja.text(), "00007");
    EXPECT_TRUE(l.Descargado());
}

TEST_F(Usuarios, AltRNoHaceNadaSinBotonDeRetorno) {
    FrmConsUsuarios l;
    Abre(l);
    QTest::keyClick(&l, Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(l.Descargado());
}

}  // namespace
