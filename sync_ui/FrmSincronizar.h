#pragma once
// The synchronisation window: options, commands, status list and progress of
// a dump of the ERP catalogue to the shop. It opens the shop connection and
// creates its FTP client at load, and hands every run to the dump in
// sync/VuelcaDatosPrestashop, which closes the window when it ends.
//
// Mode words in the tag ("AUTO", "SOLOARTIC", "SOLOARTIC_SIN_STOCK", "STOCK")
// start the matching run once, from the activation step.

#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "platform/ui/Formulario.h"
#include "sync/ImagenesObsoletas.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"
#include "sync/Volcado.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;

// Design value of one of the window's check boxes (false for a name the
// window does not have).
bool MarcadaPorDefecto(const QString& casilla);

// A run-log line at the foot of the status list, shown and not selected.
void AnadeLineaEstado(QListWidget* lista, const QString& linea);

class FrmSincronizar : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmSincronizar(QWidget* parent = nullptr);
    ~FrmSincronizar() override;

    // Seams, set before the tag is written or the window shown: how the shop
    // connection is opened at load, and what runs a dump.
    std::function<void(const QString& cadena)> AbreConexionTienda;
    std::function<ResultadoRemoto(const ParametrosVolcado&)> Volcador;
    // Told when a run from one of the window's commands has ended, before
    // its outcome box and before the window closes: `orden` is empty for a
    // dump and the command's caption for the obsolete-image clean-up. The
    // opener writes the run's closing line with it.
    std::function<void(const QString& orden)> AlTerminarEjecucion;

    RegistroVolcado& Registro() { return registro_; }
    // The remote side of the window's runs. A run that follows one the
    // remote side stopped (the clean-up keeps the window open) gets a new
    // one: a new session, a new token.
    ServiciosWeb& Web() { return *web_; }
    // Outcome of the last run, a dump or the clean-up (an unattended run
    // ends with it), and how many runs the window made.
    ResultadoRemoto UltimoResultado() const { return resultado_; }
    int Volcados() const { return volcados_; }
    // The error that ended the window's last run, if one did: the window
    // catches it (an error must not cross the event loop), closes, and leaves
    // it here for its opener to raise again.
    std::exception_ptr Fallo() const { return fallo_; }

    // The dump as the commands and the activation step call it.
    void VuelcaDatosPrestashop(const QString& Tipo, const QString& Desde, const QString& Hasta,
                               bool FamFotos, bool ArtFotos, bool Adjuntos, bool Stock);

    // The current company code: the first six characters of the main window's
    // LblEmpresa.
    static QString CodigoEmpresa();

    // What the dump drives of the window: tabs, progress, close. A run from
    // a command (a dump, or the clean-up) shows its outcome (status 3 or 4)
    // in a box, with the failures the run log noted and the day's log,
    // before the close the dump asks for.
    VentanaVolcado Ventana();

    QTabWidget* SSTab1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr;
    QLineEdit *TxtArtDesde = nullptr, *TxtArtHasta = nullptr;
    QPushButton *CmdSincronizarArticulos = nullptr, *CmdSincronizarFamilias = nullptr,
                *CmdSincronizaTodo = nullptr;
    QPushButton *CmdBorrarImagenesObsoletas = nullptr, *CmdValesDto = nullptr, *CmdStock = nullptr;
    QCheckBox *ChkArtFotos = nullptr, *ChkAdjuntos = nullptr, *ChkEliminarArticNoEstan = nullptr,
              *ChkArtStock = nullptr;
    QCheckBox* ChkFamFotos = nullptr;
    QCheckBox *ChkTodosFam = nullptr, *ChkTFamFotos = nullptr, *ChkTArtFotos = nullptr,
              *ChkTAdjuntos = nullptr, *ChkTodosArticulosNoEstan = nullptr, *ChkTStock = nullptr;
    QCheckBox* ChkRegenerarIndicesBusqueda = nullptr;
    QListWidget* LstEstado = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void Load() override;
    void Activate() override;
    bool QueryUnload() override;
    void Unload() override;

  private slots:
    // Double click on a range box: the article look-up returns a code into it.
    void TxtArt_DblClick(QLineEdit* caja);
    void CmdBorrarImagenesObsoletas_Click();
    void ChkTodosFam_Click();

  private:
    void CreaPestanaArticulos();
    void CreaPestanaFamilias();
    void CreaPestanaTodos();
    void CreaPestanaMasAcciones();
    void ConectaOrdenes();
    void ArrancaModo();
    static bool Marcada(const QCheckBox* casilla);
    // A run's start and end: the count, and the box and the opener's hook.
    void EmpiezaEjecucion();
    void TerminaEjecucion(const QString& orden);
    // Progress bar, repaint and pending events: the run's one progress callback.
    void Avanza(std::optional<double> porcentaje);
    template <typename F>
    void Protegido(F&& orden);

    // The one way a remote side is set up: a new one on the shop's settings
    // as the window loads, and again for a run after one the remote side
    // stopped.
    void NuevoRemoto();

    RegistroVolcado registro_;  // the status list subscribes to it

    std::unique_ptr<ServiciosWeb> web_;
    std::unique_ptr<ServiciosFase> servicios_;
    ResultadoRemoto resultado_ = ResultadoRemoto::Ejecutado;
    int volcados_ = 0;
    int erroresAntes_ = 0;  // the log's failures when the current run started
    bool modoArrancado_ = false;
    bool volcando_ = false;      // a dump is running: its close waits for it
    bool cierrePedido_ = false;  // the dump asked for the close
    std::exception_ptr fallo_;
};
