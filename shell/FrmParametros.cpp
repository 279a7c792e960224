#include "shell/FrmParametros.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmConfiguracion::FrmConfiguracion(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmConfiguracion"));
    setWindowTitle(QStringLiteral("Configuración"));
    auto* codigo = new QLineEdit(this);
    codigo->setObjectName(QStringLiteral("txtCampo_0"));
    codigo->setProperty("tagCampo", QStringLiteral("CODEMPRESA"));
    codigo->setMaxLength(6);
    codigo->setReadOnly(true);
    txtCampo_.insert(0, codigo);
    LblEmpresa = new QLabel(this);
    LblEmpresa->setObjectName(QStringLiteral("LblEmpresa"));
    LblEmpresa->setTextFormat(Qt::PlainText);  // the description as written
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    auto* capa = new QGridLayout(this);
    auto* etiqueta = new QLabel(QStringLiteral("Empresa"), this);
    etiqueta->setBuddy(codigo);
    capa->addWidget(etiqueta, 0, 0);
    capa->addWidget(codigo, 0, 1);
    capa->addWidget(LblEmpresa, 0, 2);
    capa->addWidget(CmdAceptar, 1, 2);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { Cierra(); });
}

void FrmConfiguracion::Activate() {
    modoActivado_ = Tag();
    setTag(QString());
}
