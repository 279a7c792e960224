/*
 * A picker for a picture file or a folder. It is built from a drive box, a folder list and a file
 * list filtered by a pattern, with a scaled preview. Picking a drive sets the folder list's path.
 * A folder change refills the file list, or, in folder mode, stores the folder itself in RutaLogo.
 * Clicking a file joins the file list's path and name into RutaLogo and previews it when
 * VistaPrevia is set. Accept returns RutaLogo through ui::DevuelveValor and closes the window.
 */
#include "configurator/FrmRecuperaImagen.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include "platform/ui/Mensajes.h"
#include "platform/ui/Retorno.h"

namespace {

// Positions are the design's twips at 15 twips a pixel.
QRect Twips(int izquierda, int arriba, int ancho, int alto) {
    // Integer division truncates, so a value that is not a multiple of 15, such as 100 twips,
    // becomes 6 pixels.
    return QRect(izquierda / 15, arriba / 15, ancho / 15, alto / 15);
}

constexpr int kAnchoVentana = 5280;
// 3060 twips is 204 pixels, enough for the folder column, which ends at 120 + 2535 = 2655 twips,
// once the file column is hidden.
constexpr int kAnchoModoCarpeta = 3060;
constexpr int kAltoVentana = 5535;

// The drive (root) a path lies on.
QString UnidadDe(const QString& ruta) {
    // The first drive whose root starts the path, case ignored, wins; a path on no listed drive
    // falls back to the root path.
    for (const QFileInfo& d : QDir::drives())
        if (ruta.startsWith(d.absolutePath(), Qt::CaseInsensitive)) return d.absolutePath();
    return QDir::rootPath();
}

}  // namespace

ListaCarpetas::ListaCarpetas(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { setPath(i->data(Qt::UserRole).toString()); });
    connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
}

void ListaCarpetas::setPath(const QString& ruta) {
    // The path is compared in normalised absolute form, so setting the same folder again neither
    // refills the list nor emits Change.
    const QString nueva = QDir::cleanPath(QDir(ruta).absolutePath());
    if (nueva == ruta_) return;
    ruta_ = nueva;
    Rellena();
    emit Change();
}

void ListaCarpetas::Rellena() {
    clear();
    QStringList ancestros;
    // Walks upward from ruta_ and prepends each folder, so /a/b gives /, /a, /a/b with the root
    // first.
    for (QDir d(ruta_);;) {
        ancestros.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int nivel = 0;
    for (const QString& a : ancestros) {
        const QString nombre = QDir(a).isRoot() ? a : QFileInfo(a).fileName();
        // Each level is indented two more spaces; the item's data keeps the full path that a
        // double-click hands to setPath.
        auto* i = new QListWidgetItem(QString(nivel++ * 2, QLatin1Char(' ')) + nombre, this);
        i->setData(Qt::UserRole, a);
    }
    // The current row is the folder itself, which is the last ancestor listed.
    setCurrentRow(count() - 1);
    const QStringList hijas =
        QDir(ruta_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& h : hijas) {
        // Subfolders sit one level deeper than the current folder, sorted by name regardless of
        // case.
        auto* i = new QListWidgetItem(QString(nivel * 2, QLatin1Char(' ')) + h, this);
        i->setData(Qt::UserRole, QDir(ruta_).filePath(h));
    }
}

ListaFicheros::ListaFicheros(QWidget* parent) : QListWidget(parent) {}

void ListaFicheros::setPath(const QString& ruta) {
    ruta_ = ruta;
    Rellena();
}

void ListaFicheros::setPattern(const QString& patron) {
    patron_ = patron;
    Rellena();
}

QString ListaFicheros::FileName() const {
    return currentItem() ? currentItem()->text() : QString();
}

void ListaFicheros::Rellena() {
    clear();
    // With no folder yet the list stays empty, so a pattern set before any path shows nothing.
    if (ruta_.isEmpty()) return;
    // The pattern is a semicolon-separated list of name filters, with empty pieces dropped.
    QStringList filtros = patron_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // "*.*" means every file, also those without a dot.
    for (QString& f : filtros)
        if (f == QStringLiteral("*.*")) f = QStringLiteral("*");
    QDir d(ruta_);
    d.setNameFilters(filtros);
    addItems(d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

FrmRecuperaImagen::FrmRecuperaImagen(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmRecuperaImagen"));
    setWindowTitle(QStringLiteral("Seleccionar Imagen"));
    Label1 = new QLabel(QStringLiteral("Carpetas:"), this);
    Dir1 = new ListaCarpetas(this);
    Label2 = new QLabel(QStringLiteral("Ficheros:"), this);
    File1 = new ListaFicheros(this);
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Label3 = new QLabel(QStringLiteral("Unidad:"), this);
    Drive1 = new QComboBox(this);
    for (const QFileInfo& d : QDir::drives()) Drive1->addItem(d.absolutePath());
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    const QVector<QPair<QWidget*, const char*>> nombres = {
        {Label1, "Label1"},          {Dir1, "Dir1"},
        {Label2, "Label2"},          {File1, "File1"},
        {Image1, "Image1"},          {Label3, "Label3"},
        {Drive1, "Drive1"},          {CmdAceptar, "CmdAceptar"},
        {CmdCancelar, "CmdCancelar"}};
    for (const auto& [w, n] : nombres) w->setObjectName(QLatin1String(n));
    Label1->setBuddy(Dir1);
    Label2->setBuddy(File1);
    Label3->setBuddy(Drive1);
    Image1->setAccessibleName(QStringLiteral("Vista previa"));
    Coloca();
    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);
    connect(Drive1, &QComboBox::activated, this, [this] { Drive1_Change(); });
    connect(Dir1, &ListaCarpetas::Change, this, [this] { Dir1_Change(); });
    connect(Dir1, &ListaCarpetas::Click, this, [this] { Dir1_Click(); });
    connect(File1, &QListWidget::itemClicked, this, [this] { File1_Click(); });
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { Cierra(); });
}

void FrmRecuperaImagen::Coloca() {
    Label1->setGeometry(Twips(120, 120, 2535, 240));
    Dir1->setGeometry(Twips(120, 360, 2535, 3915));
    Label2->setGeometry(Twips(2880, 120, 2295, 240));
    File1->setGeometry(Twips(2880, 360, 2295, 2430));
    Image1->setGeometry(Twips(3120, 3000, 1575, 1455));
    Label3->setGeometry(Twips(120, 4440, 2535, 240));
    Drive1->setGeometry(Twips(120, 4680, 2535, 315));
    CmdAceptar->setGeometry(Twips(120, 5040, 975, 375));
    CmdCancelar->setGeometry(Twips(1440, 5040, 975, 375));
    setFixedSize(kAnchoVentana / 15, kAltoVentana / 15);
}

// Folder mode depends only on the window's Tag being exactly "Directorio".
bool FrmRecuperaImagen::ModoCarpeta() const { return Tag() == QStringLiteral("Directorio"); }

void FrmRecuperaImagen::Load() {
    RutaLogo.clear();
    unidad_ = UnidadDe(QDir::currentPath());
    Drive1->setCurrentText(unidad_);
    Dir1->setPath(QDir::currentPath());
}

void FrmRecuperaImagen::Activate() {
    // In folder mode the file column is hidden and the window narrowed; otherwise the layout from
    // Coloca stays.
    if (!ModoCarpeta()) return;
    Label2->hide();
    File1->hide();
    setFixedSize(kAnchoModoCarpeta / 15, kAltoVentana / 15);
}

void FrmRecuperaImagen::Drive1_Change() {
    const QString unidad = Drive1->currentText();
    // A drive that cannot be read shows a message and puts the box back on the last drive that
    // worked.
    if (!QFileInfo(unidad).isReadable()) {
        ui::MsgBox(QStringLiteral("Inserte un Disco en la Unidad"), ui::Icono::Informacion);
        Drive1->setCurrentText(unidad_);
        return;
    }
    unidad_ = unidad;
    Dir1->setPath(unidad);
}

void FrmRecuperaImagen::Dir1_Change() {
    if (ModoCarpeta())
        RutaLogo = Dir1->Path();
    else
        File1->setPath(Dir1->Path());
}

void FrmRecuperaImagen::Dir1_Click() {
    if (ModoCarpeta()) RutaLogo = Dir1->Path();
}

void FrmRecuperaImagen::File1_Click() {
    QString ruta = File1->Path();
    // A slash is added only when missing, so RutaLogo always has exactly one separator between
    // folder and name.
    if (!ruta.endsWith(QLatin1Char('/'))) ruta += QLatin1Char('/');
    RutaLogo = ruta + File1->FileName();
    // RutaLogo is set even when no preview is wanted.
    if (!VistaPrevia) return;
    // A file the loader cannot read leaves the path chosen and no preview.
    QPixmap imagen;
    if (imagen.load(RutaLogo))
        Image1->setPixmap(imagen);
    else
        Image1->clear();
}

void FrmRecuperaImagen::CmdAceptar_Click() {
    if (!RutaLogo.isEmpty()) {
        // A program chosen for a command line comes quoted, ready to run.
        const bool programa = File1->Pattern() == QStringLiteral("*.exe");
        ui::DevuelveValor(this,
                          programa ? QLatin1Char('"') + RutaLogo + QLatin1Char('"') : RutaLogo);
    }
    // The window closes in both cases; with no path chosen, nothing is returned.
    Cierra();
}
