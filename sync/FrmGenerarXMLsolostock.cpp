/*
 * A window with Generar and Cancelar buttons side by side. Cancelar closes it. Each activation
 * stores the window's Tag as its mode, and in mode AUTO the window closes itself at once.
 */
#include "sync/FrmGenerarXMLsolostock.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>

FrmGenerarXMLsolostock::FrmGenerarXMLsolostock(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmGenerarXMLsolostock"));
    setWindowTitle(QStringLiteral("Generación de fichero XML para SOLOSOTCK"));
    CmdSi = new QPushButton(QStringLiteral("Generar"), this);
    CmdSi->setObjectName(QStringLiteral("CmdSi"));
    CmdNo = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdNo->setObjectName(QStringLiteral("CmdNo"));
    auto* botones = new QHBoxLayout(this);
    botones->addWidget(CmdSi);
    botones->addWidget(CmdNo);
    connect(CmdNo, &QPushButton::clicked, this, [this] { Cierra(); });
}

void FrmGenerarXMLsolostock::Activate() {
    // The mode is stored before the AUTO check, so ModoActivado still reads AUTO after the window
    // has closed.
    modoActivado_ = Tag();
    if (Tag() == QLatin1String("AUTO")) {
        qInfo().noquote() << "FrmGenerarXMLsolostock: modo AUTO";
        Cierra();
    }
}
