// The export tab of the configurator: the selection boxes with their checks
// and look-ups, and the copy of the current article's configuration to every
// article of the selection.

#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "browse/AyudasFormulario.h"
#include "configurator/CopiaConfiguracion.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"

namespace {

// Checks a box when the focus leaves it and opens look-ups from its keys.
class VigilanteCaja : public QObject {
  public:
    // The watcher is parented to the box, so it is destroyed with the box. alSalir runs the box's
    // check. busqueda is null for group and supplier boxes, and then the look-up keys and the
    // double click pass through to the box.
    VigilanteCaja(QLineEdit* caja, std::function<void()> alSalir,
                  std::function<void(const QString&)> busqueda)
        : QObject(caja), alSalir_(std::move(alSalir)), busqueda_(std::move(busqueda)) {
        caja->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            // Entering the box selects its text, so typing replaces the previous code.
            SeleccionaTexto(static_cast<QWidget*>(parent()));
        } else if (e->type() == QEvent::FocusOut) {
            const auto motivo = static_cast<QFocusEvent*>(e)->reason();
            if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason) alSalir_();
        } else if (busqueda_ && e->type() == QEvent::MouseButtonDblClick) {
            busqueda_(QString());
            return true;
        } else if (e->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            if (busqueda_ && (tecla == Qt::Key_F11 || tecla == Qt::Key_F12)) {
                busqueda_(QString());
                return true;
            }
            if (busqueda_ && (tecla == Qt::Key_F8 || tecla == Qt::Key_F9)) {
                busqueda_(tecla == Qt::Key_F8 ? QStringLiteral("F8") : QStringLiteral("F9"));
                return true;
            }
            // Enter runs the same check as leaving the box, then is consumed.
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                alSalir_();
                return true;  // Enter never starts the copy
            }
        }
        // Anything not handled above reaches the box unchanged.
        return false;
    }

  private:
    std::function<void()> alSalir_;
    std::function<void(const QString&)> busqueda_;
};

QLineEdit* Caja(QWidget* padre, const char* nombre) {
    auto* c = new QLineEdit(padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QLabel* Descripcion(QWidget* padre, const char* nombre) {
    auto* l = new QLabel(padre);
    l->setObjectName(QLatin1String(nombre));
    // The minimum width keeps the description column from collapsing while it is still empty.
    l->setMinimumWidth(220);
    return l;
}

// One "caption: box description" line of a form.
void Linea(QGridLayout* capa, int fila, const QString& titulo, QLineEdit* caja, QLabel* desc) {
    // The caption label belongs to the box's own parent and is its buddy, so a mnemonic in the
    // caption moves the focus to the box.
    auto* l = new QLabel(titulo, caja->parentWidget());
    l->setBuddy(caja);
    capa->addWidget(l, fila, 0);
    capa->addWidget(caja, fila, 1);
    capa->addWidget(desc, fila, 2);
}

}  // namespace

QWidget* FrmConsPSArtConfigurador::PestanaExportar() {
    auto* pestana = new QWidget(this);
    SSTab2 = new QTabWidget(pestana);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    // The selection can be given as a range of article codes on one sub-tab or of alternative
    // codes on the other. Both ranges, the groups and the usual supplier are read together by
    // CmdExporta_Click.
    auto* articulo = new QWidget(SSTab2);
    TxtArtDes = Caja(articulo, "TxtArtDes");
    TxtArtHas = Caja(articulo, "TxtArtHas");
    TxtArtDes->setMaxLength(12);
    TxtArtHas->setMaxLength(12);
    Lblartdesde = Descripcion(articulo, "Lblartdesde");
    lblarthasta = Descripcion(articulo, "lblarthasta");
    auto* capaArticulo = new QGridLayout(articulo);
    Linea(capaArticulo, 0, QStringLiteral("Desde"), TxtArtDes, Lblartdesde);
    Linea(capaArticulo, 1, QStringLiteral("Hasta"), TxtArtHas, lblarthasta);
    auto* alternativo = new QWidget(SSTab2);
    TxtCodAlternativoDesde = Caja(alternativo, "TxtCodAlternativoDesde");
    TxtCodAlternativoHasta = Caja(alternativo, "TxtCodAlternativoHasta");
    LblcodAltDesde = Descripcion(alternativo, "LblcodAltDesde");
    LblCodAltHasta = Descripcion(alternativo, "LblCodAltHasta");
    auto* capaAlternativo = new QGridLayout(alternativo);
    Linea(capaAlternativo, 0, QStringLiteral("Desde"), TxtCodAlternativoDesde, LblcodAltDesde);
    Linea(capaAlternativo, 1, QStringLiteral("Hasta"), TxtCodAlternativoHasta, LblCodAltHasta);
    SSTab2->addTab(articulo, QStringLiteral("Artículo"));
    SSTab2->addTab(alternativo, QStringLiteral("Cod. Alternativo"));

    auto* criterios = new QWidget(pestana);
    auto* capaCriterios = new QGridLayout(criterios);
    TxtGrupo = Caja(criterios, "TxtGrupo");
    TxtGrupo2 = Caja(criterios, "TxtGrupo2");
    TxtGrupo3 = Caja(criterios, "TxtGrupo3");
    TxtGrupo4 = Caja(criterios, "TxtGrupo4");
    TxtProvHab = Caja(criterios, "TxtProvHab");
    LblGrupo = Descripcion(criterios, "LblGrupo");
    LblGrupo2 = Descripcion(criterios, "LblGrupo2");
    LblGrupo3 = Descripcion(criterios, "LblGrupo3");
    LblGrupo4 = Descripcion(criterios, "LblGrupo4");
    LblProvHab = Descripcion(criterios, "LblProvHab");
    Linea(capaCriterios, 0, QStringLiteral("Grupo 1:"), TxtGrupo, LblGrupo);
    Linea(capaCriterios, 1, QStringLiteral("Grupo 2:"), TxtGrupo2, LblGrupo2);
    Linea(capaCriterios, 2, QStringLiteral("Grupo 3:"), TxtGrupo3, LblGrupo3);
    Linea(capaCriterios, 3, QStringLiteral("Grupo 4:"), TxtGrupo4, LblGrupo4);
    Linea(capaCriterios, 4, QStringLiteral("Prov. Habitual:"), TxtProvHab, LblProvHab);

    CmdExporta = new QPushButton(QStringLiteral("&Comenzar Exportación"), pestana);
    CmdExporta->setObjectName(QStringLiteral("CmdExporta"));
    // Not auto-default, so Enter in a selection box cannot start the copy by pressing this button.
    CmdExporta->setAutoDefault(false);
    PrgBar = new QProgressBar(pestana);
    PrgBar->setObjectName(QStringLiteral("PrgBar"));
    // The bar runs 0 to 100 because the copy's progress callback converts position and total into
    // a percentage.
    PrgBar->setRange(0, 100);
    PrgBar->setValue(0);
    PrgBar->setAccessibleName(QStringLiteral("Progreso de la exportación"));
    auto* capa = new QVBoxLayout(pestana);
    capa->addWidget(SSTab2);
    capa->addWidget(criterios);
    capa->addWidget(CmdExporta, 0, Qt::AlignLeft);
    capa->addWidget(PrgBar);
    capa->addStretch(1);
    return pestana;
}

void FrmConsPSArtConfigurador::ConectaExportar() {
    // Each range box gets a check of its description and a look-up. The article range boxes also
    // set a pending mark ("ARTDESDE" or "ARTHASTA") before the look-up opens. The alternative-code
    // boxes pass an empty mark and leave mBusquedaPendiente as it was.
    const auto rango = [this](QLineEdit* caja, QLabel* etiqueta, bool alternativo,
                              const QString& pendiente) {
        new VigilanteCaja(
            caja, [=, this] { CompruebaRango(caja, etiqueta, alternativo); },
            [=, this](const QString& modo) {
                if (!pendiente.isEmpty()) mBusquedaPendiente = pendiente;
                AbreBusquedaArticulo(caja, alternativo, modo);
            });
    };
    rango(TxtArtDes, Lblartdesde, false, QStringLiteral("ARTDESDE"));
    rango(TxtArtHas, lblarthasta, false, QStringLiteral("ARTHASTA"));
    rango(TxtCodAlternativoDesde, LblcodAltDesde, true, QString());
    rango(TxtCodAlternativoHasta, LblCodAltHasta, true, QString());
    const QVector<QPair<QLineEdit*, QLabel*>> grupos = {{TxtGrupo, LblGrupo},
                                                        {TxtGrupo2, LblGrupo2},
                                                        {TxtGrupo3, LblGrupo3},
                                                        {TxtGrupo4, LblGrupo4}};
    // No look-up is given here, so these watchers only check the box when it is left or when Enter
    // is pressed.
    for (const auto& [caja, etiqueta] : grupos)
        new VigilanteCaja(
            caja, [=, this] { CompruebaGrupo(caja, etiqueta, false); }, nullptr);
    new VigilanteCaja(
        TxtProvHab, [this] { CompruebaGrupo(TxtProvHab, LblProvHab, true); }, nullptr);
    connect(CmdExporta, &QPushButton::clicked, this, [this] { CmdExporta_Click(); });
}

void FrmConsPSArtConfigurador::CompruebaRango(QLineEdit* caja, QLabel* etiqueta, bool alternativo) {
    // The filter column depends on which sub-tab the box belongs to. The description shown is the
    // field on the recordset's current record, and no match leaves the label empty. The box text
    // itself is never changed here.
    const auto rs =
        AbreRecordset(QStringLiteral("select CODARTICULO,DESCRIPCION from ") + gTablaArticulos +
                          (alternativo ? QStringLiteral(" where CODALTERNATIVO=")
                                       : QStringLiteral(" where CODARTICULO=")) +
                          LiteralAccess(caja->text()),
                      gConexionLocal);
    etiqueta->setText(rs->RecordCount() == 0
                          ? QString()
                          : QuitaNulo(rs->Value(QStringLiteral("DESCRIPCION"))).toString());
}

void FrmConsPSArtConfigurador::CompruebaGrupo(QLineEdit* caja, QLabel* etiqueta, bool proveedor) {
    // A non-empty code is first rewritten by RellenaCeros to length 3 for a group or 5 for the
    // supplier, so the box shows the normalized code. An empty box is left empty and still
    // queried.
    if (!caja->text().isEmpty()) caja->setText(RellenaCeros(caja->text(), proveedor ? 5 : 3));
    const QString sql = proveedor ? QStringLiteral("SELECT * FROM M_PROVE WHERE CodProveedor=")
                                  : QStringLiteral("SELECT * FROM M_GRUPART WHERE CodGrupo=");
    const auto rs = AbreRecordset(sql + LiteralAccess(caja->text()), gConexionLocal);
    etiqueta->setText(rs->RecordCount() == 0
                          ? QString()
                          : QuitaNulo(rs->Value(QStringLiteral("Descripcion"))).toString());
}

void FrmConsPSArtConfigurador::CmdExporta_Click() {
    const SeleccionCopia s{TxtArtDes->text(),
                           TxtArtHas->text(),
                           TxtCodAlternativoDesde->text(),
                           TxtCodAlternativoHasta->text(),
                           TxtGrupo->text(),
                           TxtGrupo2->text(),
                           TxtGrupo3->text(),
                           TxtGrupo4->text(),
                           TxtProvHab->text()};
    // An empty condition means no selection was entered. Nothing is checked or copied then.
    const QString condicion = CondicionSeleccion(s);
    if (condicion.isEmpty()) {
        ui::MsgBox(QStringLiteral("Especificar antes la selección."), ui::Icono::Informacion);
        return;
    }
    const QString origen = Articulo();
    EstadoCopia estado = EstadoCopia::Hecha;
    try {
        // The source article is checked before anything else. A database error shows its message
        // and stops, so the initial value set just above is never acted on.
        estado = CompruebaOrigenCopia(*gConexionLocal, gTablaArticulos, origen);
    } catch (const db::DbException& e) {
        MuestraError(e.error());
        return;
    }
    if (estado == EstadoCopia::SinOrigen) {
        ui::MsgBox(QStringLiteral("Especificar antes el artículo cuya configuración se exporta."),
                   ui::Icono::Informacion);
        return;
    }
    if (estado == EstadoCopia::OrigenDesconocido) {
        ui::MsgBox(QStringLiteral("No existe el artículo ") + origen + QStringLiteral("."),
                   ui::Icono::Exclamacion);
        return;
    }
    // The question defaults to Yes. Any answer other than Yes ends the export with nothing
    // changed.
    if (ui::MsgBox(QStringLiteral("Atención, la configuración reemplazará la que tengan \r"
                                  "los artículos de la selección, ¿Continuar?"),
                   ui::Icono::Pregunta, ui::Botones::YesNo,
                   ui::Respuesta::Yes) != ui::Respuesta::Yes)
        return;
    const ResultadoCopia r =
        CopiaConfiguracion(*gConexionLocal, gTablaArticulos, origen, condicion,
                           [this](int pos, int total) { PrgBar->setValue(pos * 100 / total); });
    // On failure both the database error and the code of the article whose copy failed are shown.
    // The message tells the user that article keeps its former configuration.
    if (r.estado == EstadoCopia::Fallo) {
        MuestraError(r.error);
        ui::MsgBox(QStringLiteral("La configuración del artículo ") + r.articuloFallido +
                       QStringLiteral(" no se ha podido reemplazar y queda como estaba."),
                   ui::Icono::Critico);
        return;
    }
    ui::MsgBox(QStringLiteral("Exportación concluida"), ui::Icono::Informacion);
}
