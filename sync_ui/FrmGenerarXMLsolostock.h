#pragma once
// The marketplace feed window: where the feed is written locally and which
// remote folder it goes to, a progress bar and the Generate and Cancel
// commands. It opens its own shop connection and creates its own FTP client
// at load, reads the company's feed settings, and hands the Generate command
// to sync/PublicaFeed. With the mode word "AUTO" in its tag (the command
// line) it generates at once and closes itself after the result box.

#include <QString>
#include <functional>
#include <memory>

#include "platform/ui/Formulario.h"
#include "sync/ConfigFeed.h"
#include "sync/PublicaFeed.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class cFTP;

class FrmGenerarXMLsolostock : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmGenerarXMLsolostock(QWidget* parent = nullptr);
    ~FrmGenerarXMLsolostock() override;

    QLabel* Label2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TxtDestino = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TxtUrlDestino = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* CmdSi = nullptr;
    QPushButton* CmdNo = nullptr;

    // Seam, set before the tag is written or the window shown: how the shop
    // connection is opened at load.
    std::function<void(const QString& cadena)> AbreConexionTienda;
    // Told when a Generate has ended, before its outcome box: the opener
    // writes the run's closing line with it (the argument is empty).
    std::function<void(const QString& orden)> AlTerminarEjecucion;

    // The settings read at load.
    const ConfigFeed& Configuracion() const { return config_; }
    // How the last Generate ended; none ran when Generaciones() is 0.
    ResultadoFeed UltimoResultado() const { return ultimo_.Resultado; }
    int Generaciones() const { return generaciones_; }

  protected:
    void Load() override;
    void Activate() override;

  private slots:
    void CmdSi_Click();
    void CmdNo_Click();

  private:
    std::unique_ptr<cFTP> mFTP;
    ConfigFeed config_;
    EjecucionFeed ultimo_;
    int generaciones_ = 0;
    bool modoArrancado_ = false;
};
