#pragma once
// The marketplace feed window. For now it carries its caption and its two
// buttons; in mode "AUTO" (the command line) it closes itself as soon as it is
// active, so a scheduled run ends.

#include "platform/ui/Formulario.h"

class QPushButton;

class FrmGenerarXMLsolostock : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmGenerarXMLsolostock(QWidget* parent = nullptr);

    QPushButton* CmdSi = nullptr;
    QPushButton* CmdNo = nullptr;

    // The mode word the window was last activated with ("" when opened from
    // the main window's button).
    QString ModoActivado() const { return modoActivado_; }

  protected:
    void Activate() override;

  private:
    QString modoActivado_;
};
