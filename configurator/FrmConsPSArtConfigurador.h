#pragma once
// The attribute and combination configurator. The operator closes it.

#include "platform/ui/Formulario.h"

class QLineEdit;

class FrmConsPSArtConfigurador : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmConsPSArtConfigurador(QWidget* parent = nullptr);

    QLineEdit* txtretorna = nullptr;  // hidden: where look-ups return their value

  protected:
    void Activate() override;
};
