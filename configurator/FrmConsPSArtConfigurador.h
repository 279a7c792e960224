#pragma once
// "Combinaciones de atributos y valores": article by article, the option
// categories an article offers (PS_CONF_ART_CAT), the values each takes with
// their price and weight increments and pictures (PS_CONF_ART_VAL), and, on
// the second tab, the copy of the article's configuration to a selection of
// articles. Look-ups return into a box of this window; the activation step
// then processes the value by the pending look-up (mBusquedaPendiente).

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

#include "platform/ui/ControlDatos.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Rejilla.h"
#include "platform/ui/Servicios.h"

class FrmConsPSArtConfigurador : public ui::Formulario {
    Q_OBJECT
  public:
    explicit FrmConsPSArtConfigurador(QWidget* parent = nullptr);

    void LlenaGridCat();
    void LlenaGridVal();
    void InsertaValores(const QString& CodCat);
    void CargaFoto();

    // The current article, category and value, as the boxes and grids hold them.
    QString Articulo() const;
    QString CategoriaActual() const;
    QString ValorActual() const;

    QTabWidget* SSTab1;
    // First tab.
    QLabel* Label3;
    QLineEdit* txtCampo[2];
    QLabel* LblDesArt;
    ui::BarraHerramientas* Toolbar1;
    ui::EtiquetaBusqueda* Label1;
    QLineEdit* Text1;
    ui::Rejilla* DataGrid1;
    ui::ControlDatos* Adodc1;
    // Under each list: why a keystroke in its search box was taken back.
    QLabel* LblAviso1;
    QLabel* LblAviso2;
    QLineEdit* TxtFiltro;
    ui::BarraHerramientas* Toolbar2;
    ui::EtiquetaBusqueda* Label2;
    QLineEdit* Text2;
    ui::Rejilla* DataGrid2;
    ui::ControlDatos* Adodc2;
    QLineEdit* txtFiltro2;
    QLabel* LblValor;
    QWidget* MarcoFoto;  // the frame the picture is fitted into
    QLabel* Picture1;    // the picture at its natural size (not shown)
    QLabel* ImgFoto;
    QToolButton* CmdExaminar;
    QToolButton* CmdEditar;
    QToolButton* CmdQuitar;
    QLineEdit* txtretorna;
    // Second tab.
    QTabWidget* SSTab2;
    QLineEdit* TxtArtDes;
    QLineEdit* TxtArtHas;
    QLineEdit* TxtCodAlternativoDesde;
    QLineEdit* TxtCodAlternativoHasta;
    QLineEdit* TxtGrupo;
    QLineEdit* TxtGrupo2;
    QLineEdit* TxtGrupo3;
    QLineEdit* TxtGrupo4;
    QLineEdit* TxtProvHab;
    QLabel* Lblartdesde;
    QLabel* lblarthasta;
    QLabel* LblcodAltDesde;
    QLabel* LblCodAltHasta;
    QLabel* LblGrupo;
    QLabel* LblGrupo2;
    QLabel* LblGrupo3;
    QLabel* LblGrupo4;
    QLabel* LblProvHab;
    QPushButton* CmdExporta;
    QProgressBar* PrgBar;

    // The dialog the picture button asks through.
    ui::DialogoComun CommonDialog;

  protected:
    void Activate() override;
    void Unload() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private slots:
    void txtCampo_Validate(int Index);
    void txtCampo_DblClick(int Index);
    void CmdExaminar_Click();
    void CmdEditar_Click();
    void CmdQuitar_Click();
    void CmdExporta_Click();
    void AbreBusquedaCategoria();
    void AbreBusquedaValor();

  private:
    // The rows being typed in both lists written, or dropped while they have
    // no code (see GrabaOSueltaFila).
    void GrabaOSueltaFilas();
    QWidget* PestanaArticulo();
    QWidget* PestanaExportar();
    QWidget* Barra(ui::BarraHerramientas*& barra, ui::EtiquetaBusqueda*& etiqueta,
                   QLineEdit*& busqueda, const QString& sufijo);
    QWidget* PanelFoto();
    void ConectaRejillas();
    void ConectaBarras();
    void ConectaExportar();
    void ColumnasCategorias();
    void ColumnasValores();

    void CompruebaArticulo();
    void HabilitaArticulo(bool habilitado);
    bool CompruebaCategoria(int columna, QVariant& valor);
    bool CompruebaArticuloCategoria(QVariant& valor);
    bool CompruebaValor(int columna, QVariant& valor);
    bool CompruebaCodigoValor(QVariant& valor);
    bool CompruebaIdValor(const QVariant& valor);
    void BorraCategoria();
    void BorraValor();
    void CambiaValor();
    void GuardaFoto();
    void AjustaImagen();

    void BotonBarra(int lista, const QString& clave);
    void MenuBarra(int lista, const QString& entrada);
    void AbreFiltro(int lista);

    void AbreBusquedaArticulo(QLineEdit* caja, bool alternativo, const QString& modo);
    void CompruebaRango(QLineEdit* caja, QLabel* etiqueta, bool alternativo);
    void CompruebaGrupo(QLineEdit* caja, QLabel* etiqueta, bool proveedor);

    // A category moved to another article in the grid: its values follow
    // once the row is written.
    struct Movimiento {
        QString origen, destino, categoria;
    };
    std::optional<Movimiento> mMovimiento;
    void AcabaMovimiento();

    QString mBusquedaPendiente;
    int mFilaGrid = -1;
    int mFilaCategoria = -1;
};
