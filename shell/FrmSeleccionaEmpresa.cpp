/*
 * Builds a company picker whose editable list Load fills from the m_empresa rows of
 * gConexionLocal, one item per row (code, a space, description) in code order. Aceptar copies the
 * list's current text, chosen or typed, into the label passed in, and gives the form passed in the
 * tag "CONFIG" when the box is ticked. Both buttons then call Cierra.
 */
#include "shell/FrmSeleccionaEmpresa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "core/BaseDatos.h"
#include "core/Genericas.h"

// The label and the form are kept as plain pointers and only touched on Aceptar, so both must
// still exist when it is pressed.
FrmSeleccionaEmpresa::FrmSeleccionaEmpresa(QLabel* lblEmpresa, ui::Formulario* principal,
                                           QWidget* parent)
    : ui::Formulario(parent), lblEmpresa_(lblEmpresa), principal_(principal) {
    setObjectName(QStringLiteral("FrmSeleccionaEmpresa"));
    setWindowTitle(QStringLiteral("Seleccione Empresa"));
    setMinimumWidth(4905 / 15);

    Label1 = new QLabel(QStringLiteral("Empresa:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont negrita = Label1->font();
    negrita.setBold(true);
    negrita.setPointSizeF(12);
    Label1->setFont(negrita);

    CmbEmpresa = new QComboBox(this);
    CmbEmpresa->setObjectName(QStringLiteral("CmbEmpresa"));
    Label1->setBuddy(CmbEmpresa);
    CmbEmpresa->setEditable(true);
    // A typed text is taken as it stands; Enter must not add it to the list.
    CmbEmpresa->setInsertPolicy(QComboBox::NoInsert);

    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Neither button answers Enter.
    for (QPushButton* b : {CmdAceptar, CmdCancelar}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    ChkConfiguracion =
        new QCheckBox(QStringLiteral("Ejecutar antes configuración parámetros"), this);
    ChkConfiguracion->setObjectName(QStringLiteral("ChkConfiguracion"));

    auto* capa = new QGridLayout(this);
    capa->addWidget(Label1, 0, 0, 1, 3);
    capa->addWidget(CmbEmpresa, 1, 0, 1, 3);
    // Column 0 takes all spare width, which pushes the two buttons in columns 1 and 2 to the right
    // edge.
    capa->setColumnStretch(0, 1);
    capa->addWidget(CmdAceptar, 2, 1);
    capa->addWidget(CmdCancelar, 2, 2);
    capa->addWidget(ChkConfiguracion, 3, 0, 1, 3);

    setTabOrder(CmbEmpresa, Label1);
    setTabOrder(Label1, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    setTabOrder(CmdCancelar, ChkConfiguracion);
    CmbEmpresa->setFocus();

    connect(CmdAceptar, &QPushButton::clicked, this, &FrmSeleccionaEmpresa::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmSeleccionaEmpresa::CmdCancelar_Click);
}

void FrmSeleccionaEmpresa::Load() {
    const db::RecordsetPtr rs = AbreRecordset(
        QStringLiteral("Select * from m_empresa ORDER BY CODEMPRESA"), gConexionLocal);
    // A null recordset skips the loop and leaves the list empty.
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        CmbEmpresa->addItem(TextoValor(rs->Value(QStringLiteral("codempresa"))) + u' ' +
                            TextoValor(rs->Value(QStringLiteral("Descripcion"))));
    }
    // With rows, the first company shows at once; with none, the text stays empty until something
    // is typed.
    if (CmbEmpresa->count() > 0) CmbEmpresa->setCurrentIndex(0);
}

void FrmSeleccionaEmpresa::CmdAceptar_Click() {
    // The label receives the whole item text, code and description, not the code alone.
    lblEmpresa_->setText(CmbEmpresa->currentText());
    // An unticked box leaves the form's tag as it was.
    if (ChkConfiguracion->isChecked()) principal_->setTag(QStringLiteral("CONFIG"));
    Cierra();
}

void FrmSeleccionaEmpresa::CmdCancelar_Click() { Cierra(); }

void FrmSeleccionaEmpresa::keyPressEvent(QKeyEvent* e) {
    // Escape does not close the dialog: only the buttons and the close box do.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    ui::Formulario::keyPressEvent(e);
}
