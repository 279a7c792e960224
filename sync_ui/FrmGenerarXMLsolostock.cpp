#include "sync_ui/FrmGenerarXMLsolostock.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"
#include "platform/ui/Mensajes.h"
#include "sync/ConexionTienda.h"
#include "sync/RegistroVolcado.h"
#include "sync_ui/FrmSincronizar.h"

FrmGenerarXMLsolostock::FrmGenerarXMLsolostock(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmGenerarXMLsolostock"));
    setWindowTitle(QStringLiteral("Generación de fichero XML para SOLOSOTCK"));
    Label2 = new QLabel(QStringLiteral("Va a generarse un fichero .XML para solostocks. "
                                       "IMPORTANTE que la  tienda prestashop esté "
                                       "correctamente sincronizada "),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Ruta Destino:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtDestino = new QLineEdit(this);
    TxtDestino->setObjectName(QStringLiteral("TxtDestino"));
    Label3 = new QLabel(QStringLiteral("Carpeta FTP Destino:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    TxtUrlDestino = new QLineEdit(this);
    TxtUrlDestino->setObjectName(QStringLiteral("TxtUrlDestino"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    CmdSi = new QPushButton(QStringLiteral("Generar"), this);
    CmdSi->setObjectName(QStringLiteral("CmdSi"));
    CmdNo = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdNo->setObjectName(QStringLiteral("CmdNo"));

    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(Label2);
    auto* rutas = new QGridLayout;
    rutas->addWidget(Label1, 0, 0);
    rutas->addWidget(TxtDestino, 0, 1);
    rutas->addWidget(Label3, 1, 0);
    rutas->addWidget(TxtUrlDestino, 1, 1);
    raiz->addLayout(rutas);
    raiz->addWidget(ProgressBar1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdSi);
    botones->addWidget(CmdNo);
    raiz->addLayout(botones);
    resize(520, 200);

    // No default button: Enter in a path box must not start a generation.
    for (QPushButton* b : {CmdSi, CmdNo}) b->setAutoDefault(false);
    connect(CmdSi, &QPushButton::clicked, this, &FrmGenerarXMLsolostock::CmdSi_Click);
    connect(CmdNo, &QPushButton::clicked, this, &FrmGenerarXMLsolostock::CmdNo_Click);
    AbreConexionTienda = AbreConexionTiendaNueva;
}

FrmGenerarXMLsolostock::~FrmGenerarXMLsolostock() = default;

// A settings file that cannot be read or a shop that cannot be opened fails
// the load: the opener decides (at start-up, the start-up failure).
void FrmGenerarXMLsolostock::Load() {
    mFTP = NuevoFtpTienda();
    TxtUrlDestino->setText(gCarpetaTienda);
    TxtDestino->setText(
        texto::Ruta(QDir::currentPath(), QStringLiteral("\\HISTORICOWEB\\solostocks.xml")));
    ConectaTienda(AbreConexionTienda);
    QString error;
    if (!LeeConfigFeed(RutaConfigFeed(QDir::currentPath(), FrmSincronizar::CodigoEmpresa()),
                       config_, error))
        throw std::runtime_error(error.toStdString());
}

void FrmGenerarXMLsolostock::Activate() {
    if (modoArrancado_ || Tag() != QLatin1String("AUTO")) return;
    modoArrancado_ = true;
    // The run starts once the activation has returned, inside the modal loop,
    // so that its close reaches a window that is really shown.
    QMetaObject::invokeMethod(
        this, [this] { CmdSi_Click(); }, Qt::QueuedConnection);
}

void FrmGenerarXMLsolostock::CmdSi_Click() {
    ++generaciones_;
    ProgressBar1->setValue(0);
    const QString carpeta = TxtUrlDestino->text();
    // A repaint per article made most of a large feed's time: the bar is
    // painted at most every 100 ms, and at the end.
    QElapsedTimer pintado;
    pintado.start();
    // The day's run log tells the feed's story as the synchronisation tells
    // its own: the start, every warning and error, and what went wrong.
    RegistroVolcado registro;
    registro.RutaLog = RutaLogDelDia(QDir::currentPath(), QDate::currentDate());
    registro.Registra(QStringLiteral("GENERANDO FICHERO XML ") + TxtDestino->text() +
                      QStringLiteral(" PARA LA CARPETA FTP ") + carpeta);
    ultimo_ = GeneraYSubeFeed(TxtDestino->text(), carpeta, config_,
                              FrmSincronizar::CodigoEmpresa().left(6), *mFTP, [&](int p) {
                                  if (p < 100 && pintado.elapsed() < 100) return;
                                  ProgressBar1->setValue(p);
                                  ProgressBar1->repaint();
                                  pintado.restart();
                              });
    for (const QString& aviso : ultimo_.Avisos) {
        registro.Registra(TipoLinea::Aviso, aviso);
        qWarning().noquote() << "FrmGenerarXMLsolostock:" << aviso;
    }
    if (!ultimo_.Detalle.isEmpty()) {
        registro.Registra(TipoLinea::Error, QStringLiteral("ERROR: ") + ultimo_.Detalle);
        qWarning().noquote() << "FrmGenerarXMLsolostock:" << ultimo_.Detalle;
    }
    // The closing line tells when the feed ended, not when its box was answered.
    if (AlTerminarEjecucion) AlTerminarEjecucion(QString());
    const AvisoFeed aviso = MensajeFeed(ultimo_, carpeta);
    ui::MsgBox(aviso.Texto, aviso.Advertencia ? ui::Icono::Exclamacion : ui::Icono::Informacion,
               ui::Botones::Ok);
    // Interactively a feed that never left (no connection, nothing generated)
    // keeps the window open for another try; an unattended run always ends.
    const bool reintentable = ultimo_.Resultado == ResultadoFeed::SinConexion ||
                              ultimo_.Resultado == ResultadoFeed::NoGenerado;
    if (!reintentable || Tag() == QLatin1String("AUTO")) Cierra();
}

void FrmGenerarXMLsolostock::CmdNo_Click() { Cierra(); }
