#include "shell/FrmPrincipal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <cstdio>

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/db/Database.h"
#include "platform/text/CodigoEmpresa.h"
#include "platform/ui/Mensajes.h"
#include "shell/Arranque.h"
#include "shell/FrmParametros.h"
#include "shell/FrmSeleccionaEmpresa.h"
#include "shell/LineaComandos.h"
#include "shell/Parametros.h"
#include "shell/RegistroEjecucion.h"
#include "shell/Ventanas.h"

namespace {

// Design sizes are in twips; 15 twips make a pixel at 96 dots per inch.
constexpr int Px(int twips) { return twips / 15; }

// A large button: its picture above a caption that wraps inside the button,
// as the design shows them (a plain tool button would cut the caption).
class BotonImagen : public QToolButton {
  public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override { return minimumSize(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter pintor(this);
        QStyleOptionToolButton opcion;
        initStyleOption(&opcion);
        opcion.text.clear();
        opcion.icon = QIcon();
        pintor.drawComplexControl(QStyle::CC_ToolButton, opcion);
        const QRect zona = rect().adjusted(4, 6, -4, -4);
        const QPixmap imagen = icon().pixmap(iconSize());
        const QSize lado = imagen.size().scaled(iconSize(), Qt::KeepAspectRatio);
        pintor.drawPixmap(QRect(QPoint(zona.center().x() - lado.width() / 2, zona.top()), lado),
                          imagen.scaled(lado, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        const QRect texto = zona.adjusted(0, iconSize().height() + 6, 0, 0);
        pintor.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                      QPalette::ButtonText));
        pintor.drawText(texto, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }
};

QToolButton* BotonGrande(QWidget* padre, const char* nombre, const QString& texto,
                         QStyle::StandardPixmap icono) {
    auto* b = new BotonImagen(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setText(texto);
    b->setIcon(padre->style()->standardIcon(icono));
    b->setIconSize(QSize(56, 56));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(Px(1335), Px(1815));
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// What went wrong, for standard error: the driver's words for a database
// failure, the message of anything else.
QString Causa(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbException*>(&e)) {
        const db::DbError& error = d->error();
        return QStringLiteral("%1 (%2)").arg(error.description, error.source);
    }
    return QString::fromUtf8(e.what());
}

}  // namespace

FrmPrincipal::FrmPrincipal(const QString& argumentos, QWidget* parent)
    : ui::Formulario(parent), argumentos_(argumentos) {
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("VEK LUMAR 1.6."));
    ConstruyeBotones();
}

void FrmPrincipal::ConstruyeBotones() {
    LblEmpresa = new QLabel(this);
    LblEmpresa->setObjectName(QStringLiteral("LblEmpresa"));
    // A description such as "<NUEVA> Ferretería" is shown as written, not
    // taken for markup.
    LblEmpresa->setTextFormat(Qt::PlainText);
    QFont negrita = LblEmpresa->font();
    negrita.setBold(true);
    negrita.setPointSizeF(13.5);
    LblEmpresa->setFont(negrita);
    LblEmpresa->setMinimumSize(Px(6495), Px(375));

    CmdSincronizar =
        BotonGrande(this, "CmdSincronizar", QStringLiteral("Sincronizar tienda prestashop"),
                    QStyle::SP_BrowserReload);
    CmdSincronizar->setMinimumWidth(Px(1575));
    CmdAtributosValores = BotonGrande(this, "CmdAtributosValores",
                                      QStringLiteral("Configurar atributos y combinaciones"),
                                      QStyle::SP_FileDialogDetailedView);
    CmdParametros = BotonGrande(this, "CmdParametros", QStringLiteral("Configuración"),
                                QStyle::SP_FileDialogContentsView);
    CmdSalir = BotonGrande(this, "CmdSalir", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton);

    CmdSoloStock = new QPushButton(QStringLiteral("Generar XML solostocks.com"), this);
    CmdSoloStock->setObjectName(QStringLiteral("CmdSoloStock"));
    CmdSoloStock->setVisible(false);
    CmdInfoProgramacion = new QPushButton(QStringLiteral("Información para programar tarea"), this);
    CmdInfoProgramacion->setObjectName(QStringLiteral("CmdInfoProgramacion"));
    for (QPushButton* b : {CmdSoloStock, CmdInfoProgramacion}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    CommonDialog2 = new QFileDialog(this);
    CommonDialog2->setObjectName(QStringLiteral("CommonDialog2"));
    CommonDialog2->setOption(QFileDialog::DontUseNativeDialog);
    CommonDialog2->setFileMode(QFileDialog::ExistingFile);

    auto* capa = new QGridLayout(this);
    capa->addWidget(LblEmpresa, 0, 0, 1, 4);
    capa->addWidget(CmdSincronizar, 1, 0);
    capa->addWidget(CmdAtributosValores, 1, 1);
    capa->addWidget(CmdParametros, 1, 2);
    capa->addWidget(CmdSalir, 1, 3);
    capa->addWidget(CmdSoloStock, 2, 0, 1, 4);
    capa->addWidget(CmdInfoProgramacion, 3, 2, 1, 2);

    // Design tab order: exit, synchronise, parameters, configurator, feed, help.
    setTabOrder(CmdSalir, CmdSincronizar);
    setTabOrder(CmdSincronizar, CmdParametros);
    setTabOrder(CmdParametros, CmdAtributosValores);
    setTabOrder(CmdAtributosValores, CmdSoloStock);
    setTabOrder(CmdSoloStock, CmdInfoProgramacion);
    CmdSalir->setFocus();

    connect(CmdSincronizar, &QToolButton::clicked, this,
            [this] { Accion([this] { CmdSincronizar_Click(); }); });
    connect(CmdAtributosValores, &QToolButton::clicked, this,
            [this] { Accion([this] { CmdAtributosValores_Click(); }); });
    connect(CmdParametros, &QToolButton::clicked, this,
            [this] { Accion([this] { CmdParametros_Click(); }); });
    connect(CmdSalir, &QToolButton::clicked, this,
            [this] { Accion([this] { CmdSalir_Click(); }); });
    connect(CmdSoloStock, &QPushButton::clicked, this,
            [this] { Accion([this] { CmdSoloStock_Click(); }); });
    connect(CmdInfoProgramacion, &QPushButton::clicked, this,
            [this] { Accion([this] { CmdInfoProgramacion_Click(); }); });
}

// A button's error that nothing handled (a shop database that refuses the
// password as the synchronisation window opens, an error inside a run): its
// cause on standard error and as an ERROR line of the day's log, which the
// closing line counts, its message, and the end of the program, the
// convention for unhandled errors.
template <typename F>
void FrmPrincipal::Accion(F&& accion) {
    try {
        accion();
    } catch (const std::exception& e) {
        bloqueo_.Suelta();
        const QString causa = Causa(e);
        TerminaConError(causa, QStringLiteral("ERROR: "), causa, kSalidaFallo);
    }
}

QString FrmPrincipal::CodigoEmpresa() const { return LblEmpresa->text().left(6); }

void FrmPrincipal::CargaParam() { ::CargaParam(CodigoEmpresa()); }

// ---- start-up ----

void FrmPrincipal::Load() {
    try {
        Arranca();
    } catch (const std::exception& e) {
        bloqueo_.Suelta();  // the program ends here: no lock file stays behind
        // A shop database that is down or does not answer was not reached:
        // trying again later makes sense, as when it stops answering later.
        const auto* d = dynamic_cast<const db::DbException*>(&e);
        FallaArranque(Causa(e), d && d->error().number == db::kErrorSinRespuesta
                                    ? kSalidaNoEjecutado
                                    : kSalidaFallo);
    }
}

void FrmPrincipal::Arranca() {
    PuntoComaRegional();
    CompruebaScriptsDesatendida();
    gTipoBD = QStringLiteral("ACCESS");
    gConexionLocal = std::make_shared<db::Connection>();
    gCarpetaDatos = CarpetaDatosInicial();
    AbreListaEmpresas();
    EligeEmpresa();
    ejecucion::PonEmpresa(CodigoEmpresa());
    gConexionLocal->Close();
    soloStock_ = QFileInfo::exists(RutaConfigSoloStocks(CodigoEmpresa()));
    CmdSoloStock->setVisible(soloStock_);
    gRutaBD = RutaBDEmpresa(gCarpetaDatos, CodigoEmpresa());
    gCadenaConexion = db::JetConnectionString(gRutaBD);
    if (LblEmpresa->text().isEmpty()) ui::TerminaPrograma(kSalidaCorrecta);  // selection cancelled
    AbreEmpresa();
    if (Tag() == QLatin1String("CONFIG")) MuestraConfiguracion();
    BloqueaEmpresaDesatendida();
    // The parameters are read before the work table is made, so that a
    // company whose parameters cannot be read leaves nothing behind.
    CargaParam();
    TomaSufijoSesion();
    // The tables of instances that died are dropped now, not left for ever.
    BorraTablasTrabajoHuerfanas(gCarpetaDatos, CodigoEmpresa(), gConexionLocal);
    CreaTablaArtic();
    Despacha();
}

void FrmPrincipal::AbreListaEmpresas() {
    gRutaBD = RutaBDLocal(gCarpetaDatos);
    gCadenaConexion = db::JetConnectionString(gRutaBD);
    if (!QFileInfo::exists(gRutaBD))
        throw ErrorArranque(
            QStringLiteral("no existe la lista de empresas %1").arg(gRutaBD).toStdString());
    gConexionLocal->Open(gCadenaConexion);
    const db::RecordsetPtr rs =
        AbreRecordset(QStringLiteral("select * from m_empresa"), gConexionLocal);
    if (!rs || rs->Eof()) {
        ejecucion::Anota(TipoLinea::Error,
                         QStringLiteral("ERROR: No existe ninguna empresa. (%1)").arg(gRutaBD));
        ui::MsgBox(QStringLiteral("No existe ninguna empresa."), ui::Icono::Critico,
                   ui::Botones::Ok);
        ui::TerminaPrograma(kSalidaFallo);
    }
}

void FrmPrincipal::EligeEmpresa() {
    if (!argumentos_.isEmpty()) {
        const std::optional<QString> empresa = EmpresaDeArgumentos(argumentos_);
        if (!empresa) {
            std::fprintf(stderr, "veklumar: %s\n",
                         MotivoEmpresaIncorrecta(argumentos_).toLocal8Bit().constData());
            std::fflush(stderr);
            ui::TerminaPrograma(kSalidaLineaIncorrecta);
            return;
        }
        LblEmpresa->setText(*empresa);
        return;
    }
    FrmSeleccionaEmpresa seleccion(LblEmpresa, this);
    seleccion.MuestraModal();
}

void FrmPrincipal::AbreEmpresa() {
    // A run takes the code as the company's number: a code that is none
    // would stop it only after its first batches had reached the shop.
    if (const QString motivo = MotivoCodigoEmpresaNoValido(CodigoEmpresa()); !motivo.isEmpty())
        throw ErrorArranque(motivo.toStdString());
    // Opening never creates a database; a missing one is named here so the
    // cause is plain.
    if (!QFileInfo::exists(gRutaBD))
        throw ErrorArranque(QStringLiteral("no existe la base de datos de la empresa %1: %2")
                                .arg(CodigoEmpresa(), gRutaBD)
                                .toStdString());
    gConexionLocal->Open(gCadenaConexion);
}

void FrmPrincipal::MuestraConfiguracion() {
    FrmConfiguracion configuracion;
    configuracion.setTag(QStringLiteral("1"));
    configuracion.txtCampo(0)->setText(CodigoEmpresa());
    configuracion.LblEmpresa->setText(LblEmpresa->text().mid(7));
    configuracion.MuestraModal();
    setTag(QString());
}

// Two processes started in the same second must not share a work table: the
// suffix's digits come from the system's random source, and this instance's
// table is in use for as long as it holds the suffix's lock. A suffix whose
// lock a live instance holds is drawn again.
void FrmPrincipal::TomaSufijoSesion() {
    for (int intento = 0; intento < 100; ++intento) {
        gSufijoSesion =
            MarcaTiempo() +
            RellenaCeros(QVariant(QRandomGenerator::system()->bounded(100)), QVariant(2));
        if (bloqueoTabla_.Toma(gCarpetaDatos, CodigoEmpresa(), gSufijoSesion)) return;
    }
    throw ErrorArranque(QStringLiteral("no se puede bloquear la tabla de trabajo en %1")
                            .arg(gCarpetaDatos)
                            .toStdString());
}

void FrmPrincipal::CreaTablaArtic() {
    // A table of this name left by a killed instance that drew the same
    // suffix in the same second is a dead one's: this instance holds its
    // lock.
    if (ExisteTabla(gConexionLocal, TablaArtic()))
        EjecutaSQL(QStringLiteral("DROP TABLE ") + TablaArtic(), gConexionLocal);
    EjecutaSQL(
        QStringLiteral("CREATE TABLE ") + TablaArtic() + QStringLiteral(" (CODART nvarchar(20))"),
        gConexionLocal);
    tablaCreada_ = true;
}

// A scheduled synchronisation ends at once, before it creates anything, when
// another run of the same company is going on.
void FrmPrincipal::BloqueaEmpresaDesatendida() {
    const std::optional<ModoLinea> modo = BuscaModo(argumentos_);
    if (argumentos_.isEmpty() || !modo || !NecesitaBloqueo(modo->Destino)) return;
    if (bloqueo_.Toma(gCarpetaDatos, CodigoEmpresa())) return;
    // A lock file that cannot be made (a data folder this user cannot
    // write) is no other run: it needs mending, and says why.
    if (!bloqueo_.Ocupada()) throw ErrorArranque(bloqueo_.Motivo().toStdString());
    std::fprintf(stderr, "veklumar: %s\n", bloqueo_.Motivo().toLocal8Bit().constData());
    std::fflush(stderr);
    ejecucion::Anota(TipoLinea::Estado, bloqueo_.Motivo());
    ui::TerminaPrograma(kSalidaEmpresaOcupada);
}

// A scheduled synchronisation whose working folder lacks the shop-side
// scripts could send nothing whole: it is a start-up failure, before any
// database is opened.
void FrmPrincipal::CompruebaScriptsDesatendida() {
    const std::optional<ModoLinea> modo = BuscaModo(argumentos_);
    if (argumentos_.isEmpty() || !modo || modo->Destino != Ventana::Sincronizar) return;
    const QString motivo = MotivoSinScripts(QDir::currentPath());
    if (!motivo.isEmpty()) throw ErrorArranque(motivo.toStdString());
}

void FrmPrincipal::Despacha() {
    if (argumentos_.isEmpty()) return;
    const std::optional<ModoLinea> modo = BuscaModo(argumentos_);
    if (!modo) return;  // the main window shows for the company of the line
    // Nobody watches a scheduled run: no box may wait for an answer.
    ui::EstableceDesatendido(true);
    std::unique_ptr<ui::Formulario> ventana = CreaVentana(modo->Destino);
    ventana->setTag(modo->Modo);
    ventana->MuestraModal();
    RelanzaFalloVentana(*ventana);
    estadoSalida_ = EstadoSalidaVentana(*ventana);
    ventana.reset();
    bloqueo_.Suelta();
    Cierra();
}

void FrmPrincipal::Unload() {
    if (!tablaCreada_) return;
    tablaCreada_ = false;
    EjecutaSQL(QStringLiteral("DROP TABLE ") + TablaArtic(), gConexionLocal);
    bloqueoTabla_.Suelta();
}

// ---- after start-up ----

void FrmPrincipal::Activate() {
    gTipoBD = QStringLiteral("ACCESS");
    CmdAtributosValores->setEnabled(!gModoConfigurador);
    CargaParam();
}

bool FrmPrincipal::MuestraConBloqueo(Ventana destino) {
    if (!bloqueo_.Tomado() && !bloqueo_.Toma(gCarpetaDatos, CodigoEmpresa())) {
        ui::MsgBox(bloqueo_.Motivo(), ui::Icono::Exclamacion, ui::Botones::Ok);
        return false;
    }
    struct Suelta {
        BloqueoEmpresa& b;
        ~Suelta() { b.Suelta(); }
    } suelta{bloqueo_};
    int erroresAntes = RegistroVolcado::LineasErrorProceso();
    const std::unique_ptr<ui::Formulario> ventana = CreaVentana(destino);
    const QString funcion =
        QStringLiteral("ventana «%1»")
            .arg(destino == Ventana::GenerarXML ? CmdSoloStock->text() : CmdSincronizar->text());
    // A run made from the window ends its story in the day's log as a
    // scheduled one does: as each run ends, before its outcome box.
    AvisaCadaEjecucion(*ventana, [&](const QString& orden) {
        ejecucion::CierraVentana(
            orden.isEmpty() ? funcion : funcion + QStringLiteral(", «%1»").arg(orden),
            EstadoSalidaVentana(*ventana), erroresAntes);
        erroresAntes = RegistroVolcado::LineasErrorProceso();
    });
    ventana->MuestraModal();
    RelanzaFalloVentana(*ventana);
    return true;
}

void FrmPrincipal::CmdSincronizar_Click() {
    // Without the shop-side scripts no run of the window could reach the
    // shop: the operator is told what the working folder must hold.
    if (const QString motivo = MotivoSinScripts(QDir::currentPath()); !motivo.isEmpty()) {
        ui::MsgBox(motivo, ui::Icono::Exclamacion, ui::Botones::Ok);
        return;
    }
    if (MuestraConBloqueo(Ventana::Sincronizar) && !argumentos_.isEmpty()) Cierra();
}

void FrmPrincipal::CmdAtributosValores_Click() {
    CreaVentana(Ventana::Configurador)->MuestraModal();
}

void FrmPrincipal::CmdParametros_Click() {
    MuestraConfiguracion();
    CargaParam();
}

void FrmPrincipal::CmdSoloStock_Click() { MuestraConBloqueo(Ventana::GenerarXML); }

void FrmPrincipal::CmdInfoProgramacion_Click() {
    ui::MsgBox(TextoAyudaLinea(), ui::Icono::Informacion, ui::Botones::Ok);
}

void FrmPrincipal::CmdSalir_Click() { Cierra(); }

void FrmPrincipal::keyPressEvent(QKeyEvent* e) {
    // The main window ends the program: only its exit button and its close
    // box close it, not Escape as a dialog would.
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    ui::Formulario::keyPressEvent(e);
}
