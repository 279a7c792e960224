#pragma once
// The card of one user of USUARIOS ("Consulta de Usuarios"). Its boxes carry
// their column names in their Tag; the code box selects the row, and every
// change of code reads the fields again from the ERP database. A code that
// does not exist starts a new user with the next free code.
//
// The opener writes the code into the code box (empty for a new user), sets
// the tag to "1" and shows the card modally.

#include <QMap>

#include "platform/ui/Formulario.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class FrmFichaUsuarios : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmFichaUsuarios(QWidget* parent = nullptr);

    // Box `indice` of the control array txtCampo (0: CODIGO, 28: NOMBRE).
    QLineEdit* txtCampo(int indice) const { return txtCampo_.value(indice); }
    QComboBox* Combo1 = nullptr;  // CODTARIFA
    QToolButton* Cmdanterior = nullptr;
    QToolButton* CmdSiguiente = nullptr;
    QPushButton* CmdActualizar = nullptr;
    QPushButton* CmdBorrar = nullptr;
    QPushButton* CmdAnadir = nullptr;  // object name "CmdAñadir"

    bool NuevoRegistro() const { return nuevo_; }

  protected:
    void Activate() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private slots:
    void CmdActualizar_Click();
    void CmdBorrar_Click();
    void CmdAnadir_Click();
    void Cmdanterior_Click();
    void CmdSiguiente_Click();

  private:
    // Reads the user of the code box, or starts a new one (the code box's
    // validation step).
    void CargaRegistro();
    QLineEdit* Caja(int indice, const char* columna, int longitud);
    QString Codigo() const;
    void MuestraFila(const QVariantMap& fila);
    void EmpiezaNuevo();
    void Navega(const QString& direccion);

    QMap<int, QLineEdit*> txtCampo_;
    bool nuevo_ = false;
};
