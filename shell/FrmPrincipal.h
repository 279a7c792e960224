#pragma once
// The main window. Its load step is the program's start-up: number formats,
// company list, company, company database, work table, parameters, and the
// command-line dispatch, which runs one unattended mode and closes the window
// before it is ever shown. Its unload step drops the per-run work table.

#include <QString>

#include "platform/ui/Formulario.h"
#include "shell/BloqueoEmpresa.h"
#include "shell/Ventanas.h"

class QFileDialog;
class QLabel;
class QPushButton;
class QToolButton;

class FrmPrincipal : public ui::Formulario {
    Q_OBJECT
  public:
    // `argumentos`: the command line without the program's own name.
    explicit FrmPrincipal(const QString& argumentos = QString(), QWidget* parent = nullptr);

    QLabel* LblEmpresa = nullptr;
    QToolButton* CmdSincronizar = nullptr;
    QToolButton* CmdAtributosValores = nullptr;
    QToolButton* CmdParametros = nullptr;
    QToolButton* CmdSalir = nullptr;
    QPushButton* CmdSoloStock = nullptr;
    QPushButton* CmdInfoProgramacion = nullptr;
    QFileDialog* CommonDialog2 = nullptr;  // the program's only file-open dialog

    // The current company: the first six characters of LblEmpresa.
    QString CodigoEmpresa() const;

    // Reloads the parameter set of the current company.
    void CargaParam();

    // The feed button's visibility as start-up decided it (the window itself
    // may not be shown yet).
    bool SoloStockDisponible() const { return soloStock_; }

    // After a command-line job: the process's exit status (EstadoSalida in
    // shell/Ventanas.h); 0 when no job ran.
    int EstadoSalidaTrabajo() const { return estadoSalida_; }

  protected:
    void Load() override;
    void Activate() override;
    void Unload() override;
    void keyPressEvent(QKeyEvent* e) override;

  private slots:
    void CmdSincronizar_Click();
    void CmdAtributosValores_Click();
    void CmdParametros_Click();
    void CmdSoloStock_Click();
    void CmdInfoProgramacion_Click();
    void CmdSalir_Click();

  private:
    void ConstruyeBotones();
    void Arranca();
    void AbreListaEmpresas();
    void EligeEmpresa();
    void AbreEmpresa();
    void MuestraConfiguracion();
    void TomaSufijoSesion();
    void CreaTablaArtic();
    // Shows the window of `destino` holding the company's lock; false, after a
    // box that says who holds it, when another run has it.
    bool MuestraConBloqueo(Ventana destino);
    void Despacha();
    void BloqueaEmpresaDesatendida();
    void CompruebaScriptsDesatendida();
    template <typename F>
    void Accion(F&& accion);

    QString argumentos_;
    bool soloStock_ = false;
    bool tablaCreada_ = false;
    int estadoSalida_ = 0;
    BloqueoEmpresa bloqueo_;            // held while a synchronisation of the company runs
    BloqueoTablaTrabajo bloqueoTabla_;  // held while this instance's work table exists
};
