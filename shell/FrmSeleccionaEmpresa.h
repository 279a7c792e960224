#pragma once
// The company selection dialog of an interactive start: it lists the companies
// of the company-list database (gConexionLocal at that moment) and writes the
// chosen one into the company label it is given; ticking "configuration first"
// tags the window that opened it with "CONFIG".

#include "platform/ui/Formulario.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class FrmSeleccionaEmpresa : public ui::Formulario {
    Q_OBJECT
  public:
    FrmSeleccionaEmpresa(QLabel* lblEmpresa, ui::Formulario* principal, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* CmbEmpresa = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QCheckBox* ChkConfiguracion = nullptr;

  protected:
    void Load() override;
    void keyPressEvent(QKeyEvent* e) override;

  private slots:
    void CmdAceptar_Click();
    void CmdCancelar_Click();

  private:
    QLabel* lblEmpresa_;
    ui::Formulario* principal_;
};
