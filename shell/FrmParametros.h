#pragma once
// The parameters screen ("Configuración") of the current company. Every box
// and the configurator check box carry in their Tag the M_EMPRESA column they
// show: the activation step fills them from the company's row by those names
// and "Aceptar" writes them back in one UPDATE. The grid edits the company's
// PS_IDIOMAS rows directly, row by row, as the operator leaves each one.
//
// The opener writes "1" into the tag, the company code into field box 0 and
// the description into LblEmpresa, shows the screen modally and reloads the
// parameters afterwards.

#include <QMap>
#include <QString>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class FrmConfiguracion : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmConfiguracion(QWidget* parent = nullptr);

    // Field box `indice` of the control array txtCampo (0: CODEMPRESA).
    QLineEdit* txtCampo(int indice) const { return txtCampo_.value(indice); }
    QLabel* LblEmpresa = nullptr;
    QCheckBox* ChkConfigurador = nullptr;
    QTabWidget* SSTab3 = nullptr;
    ui::Rejilla* DataGrid1 = nullptr;
    ui::ControlDatos* Adodc1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    bool Cargando = false;

    // The mode word the window was activated with.
    QString ModoActivado() const { return modoActivado_; }

    // Why the boxes cannot be saved as they stand (a required value missing,
    // a number that does not fit its column), naming the field; "" when they
    // can.
    QString MotivoNoGuardar() const;

  protected:
    void Activate() override;
    bool QueryUnload() override;

  private slots:
    void ChkConfigurador_Click(bool marcado);
    void IdiomaDejado();
    void CmdAceptar_Click();

  private:
    QLineEdit* Caja(int indice, const char* columna, int longitud, const char* ayuda = nullptr);
    void Fila(QGridLayout* capa, int fila, const char* titulo, QLineEdit* caja);
    QWidget* PestanaBaseDatos();
    QWidget* PestanaFtp();
    QWidget* PestanaParametros();
    void PreparaRejilla();
    void Rellena();
    void CargaIdiomas();

    QMap<int, QLineEdit*> txtCampo_;
    QMap<QLineEdit*, QString> titulos_;  // the label beside each box
    QString modoActivado_;
};
