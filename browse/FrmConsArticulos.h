#pragma once
// The article list: code, alternative code, description, price and last
// change of the company's article table. A look-up returns the article code,
// or the alternative code with DevuelveCodAlternativo; the Tag "F8" starts
// it searching and sorted by description.

#include "browse/FormularioConsulta.h"

class FrmConsArticulos : public FormularioConsulta {
    Q_OBJECT
  public:
    explicit FrmConsArticulos(QWidget* parent = nullptr);
    bool DevuelveCodAlternativo = false;

  protected:
    QString Tabla() const override;
    int ColumnaRetorno() const override { return DevuelveCodAlternativo ? 1 : 0; }
    void PreparaPrimeraCarga() override;
    void Unload() override;
};
