// The controls of the main window and the company selection dialog, found by
// their names with their texts, as the other windows and the operator see them.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "ApoyoShell.h"
#include "shell/FrmPrincipal.h"
#include "shell/FrmSeleccionaEmpresa.h"
#include "support/Captura.h"

namespace {

// The object name a widget is found by and the text it must show, written as UTF-8.
struct Control {
    const char* nombre;
    const char* texto;
};

// Buttons and labels give their text and a combo box its current item's text; any other widget
// gives an empty string, so listing one with a nonempty expected text fails.
QString TextoDe(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return QString();
}

// Each name is searched among all the window's descendants; a missing one returns from this helper
// through ASSERT_NE, skipping the controls after it, and the trace names the control in every
// failure.
void CompruebaControles(QWidget* ventana, const std::vector<Control>& controles) {
    for (const Control& c : controles) {
        SCOPED_TRACE(c.nombre);
        auto* w = ventana->findChild<QWidget*>(QString::fromLatin1(c.nombre));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(TextoDe(w), QString::fromUtf8(c.texto));
    }
}

class Ventanas : public EntornoShell {
  protected:
    // Stops if the base setup failed fatally; otherwise lists three companies out of code order,
    // one with a null description, creates only 000001 with valid parameters, and creates or
    // empties its solostocks config file in the working folder.
    void SetUp() override {
        EntornoShell::SetUp();
        if (HasFatalFailure()) return;
        CreaListaEmpresas(
            Datos(),
            {{"000002", "EMPRESA DOS"}, {"000001", "EMPRESA UNO, S.L."}, {"000003", QString()}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
        QFile f(Trabajo() + QStringLiteral("/PHPSHOP/000001solostocks_config.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
};

TEST_F(Ventanas, ElDialogoDeSeleccionListaLasEmpresasPorCodigoConSusControles) {
    FrmPrincipal principal;
    QStringList lista;
    // The lambda fills lista by reference, so the items it reads can be checked after Carga
    // returns.
    CuandoSeMuestre<FrmSeleccionaEmpresa>([&](FrmSeleccionaEmpresa* s) {
        EXPECT_EQ(s->windowTitle(), QStringLiteral("Seleccione Empresa"));
        // The current item is 000001 although 000002 was listed first: the dialog orders the
        // companies by code.
        CompruebaControles(s, {{"Label1", "Empresa:"},
                               {"CmbEmpresa", "000001 EMPRESA UNO, S.L."},
                               {"CmdAceptar", "Aceptar"},
                               {"CmdCancelar", "Cancelar"},
                               {"ChkConfiguracion", "Ejecutar antes configuración parámetros"}});
        EXPECT_TRUE(s->CmbEmpresa->isEditable());
        // The list has the focus when the dialog opens.
        EXPECT_TRUE(s->focusWidget() == s->CmbEmpresa ||
                    s->focusWidget() == s->CmbEmpresa->lineEdit())
            << (s->focusWidget() ? s->focusWidget()->objectName().toStdString()
                                 : std::string("none"));
        // Tab follows the design order; the label takes no focus.
        for (QWidget* siguiente :
             std::vector<QWidget*>{s->CmdAceptar, s->CmdCancelar, s->ChkConfiguracion}) {
            // Each Tab goes to whichever widget holds the focus now, so every step starts where
            // the previous one left off.
            QTest::keyClick(s->focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(s->focusWidget(), siguiente) << siguiente->objectName().toStdString();
        }
        // Focus returns to the list so that the Return below reaches the combo box.
        s->CmbEmpresa->setFocus();
        EXPECT_FALSE(s->ChkConfiguracion->isChecked());
        EXPECT_TRUE(s->Label1->font().bold());
        for (int i = 0; i < s->CmbEmpresa->count(); ++i) lista << s->CmbEmpresa->itemText(i);
        // Neither Enter nor Escape answers the dialog.
        QTest::keyClick(s->CmbEmpresa, Qt::Key_Return);
        QTest::keyClick(s, Qt::Key_Escape);
        EXPECT_TRUE(s->isVisible());
        // The count is still 3, so Return on the editable list added no item.
        EXPECT_EQ(s->CmbEmpresa->count(), 3);
        GuardaCaptura(s, QStringLiteral("FrmSeleccionaEmpresa"));
        // Accepting closes the dialog with the selected company so that Carga can go on.
        QTest::mouseClick(s->CmdAceptar, Qt::LeftButton);
    });
    // Built without a company code, the window shows the selection dialog during Carga, and the
    // callback above answers it.
    principal.Carga();
    // A company without description keeps the code and its blank.
    EXPECT_EQ(lista, (QStringList{"000001 EMPRESA UNO, S.L.", "000002 EMPRESA DOS", "000003 "}));
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

TEST_F(Ventanas, LaVentanaPrincipalTieneCadaControlConSuTexto) {
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    // The label is set by hand, so the check below does not depend on how Carga fills it.
    principal.LblEmpresa->setText(QStringLiteral("000001 EMPRESA UNO, S.L."));
    principal.show();
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("VEK LUMAR 1.6."));
    CompruebaControles(&principal, {{"LblEmpresa", "000001 EMPRESA UNO, S.L."},
                                    {"CmdSincronizar", "Sincronizar tienda prestashop"},
                                    {"CmdAtributosValores", "Configurar atributos y combinaciones"},
                                    {"CmdParametros", "Configuración"},
                                    {"CmdSalir", "Salir"},
                                    {"CmdSoloStock", "Generar XML solostocks.com"},
                                    {"CmdInfoProgramacion", "Información para programar tarea"}});
    // The file dialog exists as a named child even while it stays hidden.
    EXPECT_NE(principal.findChild<QFileDialog*>(QStringLiteral("CommonDialog2")), nullptr);
    EXPECT_FALSE(principal.CommonDialog2->isVisible());
    EXPECT_TRUE(principal.CmdSoloStock->isVisible());
    EXPECT_TRUE(principal.LblEmpresa->font().bold());
    // Only these four buttons put their text under the icon; CmdSoloStock and CmdInfoProgramacion
    // are not checked.
    for (QToolButton* b : {principal.CmdSincronizar, principal.CmdAtributosValores,
                           principal.CmdParametros, principal.CmdSalir})
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon)
            << b->objectName().toStdString();
    // The exit button has the focus; Tab follows the design order.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    // QApplication::focusWidget reports focus only inside the active window, hence the wait above.
    EXPECT_EQ(QApplication::focusWidget(), principal.CmdSalir);
    // The Tab order differs from the listing above: CmdParametros comes before
    // CmdAtributosValores.
    const std::vector<QWidget*> orden = {principal.CmdSincronizar, principal.CmdParametros,
                                         principal.CmdAtributosValores, principal.CmdSoloStock,
                                         principal.CmdInfoProgramacion};
    for (QWidget* siguiente : orden) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), siguiente) << siguiente->objectName().toStdString();
    }
    GuardaCaptura(&principal, QStringLiteral("FrmPrincipal"));
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

}  // namespace
