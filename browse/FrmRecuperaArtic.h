#pragma once
// "Consulta de artículos": the article look-up of the synchronisation window's
// range boxes and of the configurator. It never lists articles of type 'OB'.
// Openers may set DevuelveCodAlternativo (return the alternative code), the
// tag "F8" (search and sort by description) or a ready condition in
// TxtFiltro before showing it.

#include "browse/FormularioConsulta.h"

class FrmRecuperaArtic : public FormularioConsulta {
    Q_OBJECT
  public:
    explicit FrmRecuperaArtic(QWidget* parent = nullptr);
    bool DevuelveCodAlternativo = false;

    // The WHERE text that follows the article table (and the FILTRO button's
    // state): the advanced filter, if any, and never the 'OB' articles.
    QString CadenaFiltro();
    QString ParteTabla() const override;

  protected:
    QString Tabla() const override;
    int ColumnaRetorno() const override { return DevuelveCodAlternativo ? 1 : 0; }
    void PreparaPrimeraCarga() override;
    void Unload() override;

  private:
    void Atajos();
};
