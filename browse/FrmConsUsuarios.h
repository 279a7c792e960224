#pragma once
// The user list ("Consulta de usuarios"): code, name, company and e-mail of
// USUARIOS, read-only, with a second toolbar that opens the user card for a
// new user or for the one under the cursor, and Alt shortcuts for every
// button. Opened as a look-up it returns the user's code.

#include "browse/FormularioConsulta.h"

class FrmConsUsuarios : public FormularioConsulta {
    Q_OBJECT
  public:
    explicit FrmConsUsuarios(QWidget* parent = nullptr);

    ui::BarraHerramientas* Toolbar2;
    int FormX = 0;  // size at load: the layout's design size
    int FormY = 0;

    // Selects every row of the list.
    void SeleccionaTodoGrid(ui::Rejilla& grid, ui::ControlDatos& datos);

  protected:
    QString Tabla() const override { return QStringLiteral("USUARIOS"); }
    void Load() override;
    void Activate() override;
    void CabeceraPulsada(int columna) override;
    void DobleClic() override;
    void resizeEvent(QResizeEvent* e) override;

  private slots:
    // A Toolbar2 button by key (its click and its shortcut).
    void BotonFicha(const QString& clave);

  private:
    void AbreFicha(const QString& codigo);
    void MarcaFiltro();
    void Atajos();
};
