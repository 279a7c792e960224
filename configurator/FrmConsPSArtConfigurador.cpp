#include "configurator/FrmConsPSArtConfigurador.h"

#include <QLineEdit>
#include <QVBoxLayout>

FrmConsPSArtConfigurador::FrmConsPSArtConfigurador(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmConsPSArtConfigurador"));
    setWindowTitle(QStringLiteral("Combinaciones de atributos y valores"));
    txtretorna = new QLineEdit(this);
    txtretorna->setObjectName(QStringLiteral("txtretorna"));
    txtretorna->hide();
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(txtretorna);
}

void FrmConsPSArtConfigurador::Activate() {
    txtretorna->clear();
    setTag(QString());
}
