#pragma once
// "Atributos y Valores": the option categories (M_OPCIONALES_CAT) and the
// option values of the current category (M_OPCIONALES), edited in place. The
// configurator opens it as a look-up of a category code or, with
// ModoConfigurador "VALORES", of an option code of Categoria.

#include <QPushButton>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"

class FrmConsCategoriasOpcionales : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmConsCategoriasOpcionales(QWidget* parent = nullptr);

    QString ModoConfigurador;  // "VALORES": return an option of Categoria
    QString Categoria;

    ui::Rejilla* DataGrid1;
    ui::ControlDatos* Adodc1;
    ui::Rejilla* DataGrid2;
    ui::ControlDatos* Adodc2;
    QPushButton* CmdRetorna;

  protected:
    void Activate() override;
    void Unload() override;

  private slots:
    void CmdRetorna_Click();

  private:
    void Columnas();
    void CargaOpcionales();
    bool CompruebaCategoria(int columna, QVariant& valor);
    bool CompruebaOpcional(int columna, QVariant& valor);
    void DescripcionCambiada(int columna);
    void BorraCategoria(bool* cancelar);
    void BorraOpcional(bool* cancelar);
};
