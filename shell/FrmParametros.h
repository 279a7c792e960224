#pragma once
// The parameters screen of the current company. The opener writes "1" into
// its tag, the company code into field box 0 and the description into its
// LblEmpresa, and shows it modally; the operator closes it.

#include <QMap>

#include "platform/ui/Formulario.h"

class QLabel;
class QLineEdit;
class QPushButton;

class FrmConfiguracion : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmConfiguracion(QWidget* parent = nullptr);

    // Field box `indice` of the control array txtCampo (0: CODEMPRESA).
    QLineEdit* txtCampo(int indice) const { return txtCampo_.value(indice); }
    QLabel* LblEmpresa = nullptr;
    QPushButton* CmdAceptar = nullptr;

    // The mode word the window was activated with.
    QString ModoActivado() const { return modoActivado_; }

  protected:
    void Activate() override;

  private:
    QMap<int, QLineEdit*> txtCampo_;
    QString modoActivado_;
};
