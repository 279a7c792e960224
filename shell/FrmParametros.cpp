/*
 * Edits one company's row of M_EMPRESA and its rows of PS_IDIOMAS. The row is edited through line
 * edits spread over three tabs, and the language rows through a grid bound to a data control. Each
 * box carries a tag naming its column. Rellena fills the boxes through those tags, and
 * ActualizaRegistro saves them when Aceptar is pressed. Activate must run with the tag "1" for the
 * row to be loaded, and Cargando stays true during that load so that the configurator box's
 * warning is skipped. Saving is refused with a message while a required column is empty or a
 * numeric column is out of range.
 */
#include "shell/FrmParametros.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "browse/AyudasFormulario.h"
#include "browse/CondicionFiltro.h"
#include "browse/Registro.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/Retorno.h"

namespace {

// Twips as the screen was designed, in pixels at 96 dpi.
int Px(int twips) { return twips * 96 / 1440; }

// The columns the parameter loader cannot do without: left empty, the next
// start would end at once.
const char* const kObligatorios[] = {"USER_BD",  "PASS_BD",  "SERVER_BD", "NOMBRE_BD",
                                     "USER_FTP", "PASS_FTP", "SERVER_FTP"};

// Numeric columns with the range their column (or their use) holds.
struct Numerico {
    const char* columna;
    // Inclusive bounds; the 16-bit columns allow -32768 to 32767.
    long minimo, maximo;
};
const Numerico kNumericos[] = {
    {"PS_VERSION", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()},
    {"PS_IDIOMA", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()},
    {"PS_PVPDEF", std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()},
    {"PUERTO_BD", 1, 65535},
    {"PUERTO_FTP", 1, 65535},
};

struct ColumnaIdioma {
    const char* campo;
    const char* titulo;
};
// The order sets the grid's column order: CODEMPRESA comes first, which is why the new-row handler
// writes to column 0.
const ColumnaIdioma kColumnasIdioma[] = {
    {"CODEMPRESA", "Empresa"},
    {"IDIOMA", "Idioma"},
    {"CAMPODESCRIPCION", "Descripción Artículo"},
    {"CAMPODESCORTA", "Descripción Corta"},
    {"CAMPONOTAS", "Notas Artículo"},
    {"CAMPOFAMDESCRIPCION", "Descripción Familia"},
    {"CAMPOFAMNOTAS", "Notas Familia"},
    {"TAG", "Etiquetas"},
    {"KEYWORDS", "Palabras Clave"},
    {"KEYWORDS_FAM", "Palabras Clave Familia"},
    {"METATITULO_ART", "Meta-title Articulo"},
    {"METADESCRIPCION_ART", "Meta-description Artículo"},
    {"METATITULO_FAM", "Meta-title Familia"},
    {"METADESCRIPCION_FAM", "Meta-description Familia"},
};

bool EsEntero(const QString& texto, long minimo, long maximo) {
    bool ok = false;
    // Surrounding spaces are trimmed, but "12.5" or "12a" fail toLong and count as not an integer.
    const long n = texto.trimmed().toLong(&ok);
    return ok && n >= minimo && n <= maximo;
}

}  // namespace

FrmConfiguracion::FrmConfiguracion(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmConfiguracion"));
    setWindowTitle(QStringLiteral("Configuración"));

    // Index 0 is looked up later by txtCampo(0) to give the company code for every query and
    // update. It is read-only because the code chooses the row being edited.
    QLineEdit* codigo = Caja(0, "CODEMPRESA", 6);
    codigo->setReadOnly(true);
    codigo->setAccessibleName(QStringLiteral("Empresa"));
    LblEmpresa = new QLabel(this);
    LblEmpresa->setObjectName(QStringLiteral("LblEmpresa"));
    LblEmpresa->setTextFormat(Qt::PlainText);  // the description as written
    QLineEdit* version = Caja(6, "PS_VERSION", 40);
    version->setAccessibleName(QStringLiteral("Versión Prestashop"));

    auto* arriba = new QHBoxLayout;
    auto* etiquetaEmpresa = new QLabel(QStringLiteral("Empresa"), this);
    etiquetaEmpresa->setBuddy(codigo);
    arriba->addWidget(etiquetaEmpresa);
    arriba->addWidget(codigo);
    arriba->addWidget(LblEmpresa, 1);
    auto* etiquetaVersion = new QLabel(QStringLiteral("Versión Prestashop:"), this);
    etiquetaVersion->setBuddy(version);
    arriba->addWidget(etiquetaVersion);
    // A fixed "1.6." shown before the version box, so the box holds only what follows it.
    arriba->addWidget(new QLabel(QStringLiteral("1.6."), this));
    arriba->addWidget(version);

    SSTab3 = new QTabWidget(this);
    SSTab3->setObjectName(QStringLiteral("SSTab3"));
    SSTab3->addTab(PestanaBaseDatos(), QStringLiteral("Base de datos"));
    SSTab3->addTab(PestanaFtp(), QStringLiteral("Ftp"));
    SSTab3->addTab(PestanaParametros(), QStringLiteral("Parámetros"));

    auto* debajo = new QGridLayout;
    Fila(debajo, 0, "Idioma por defecto:",
         Caja(113, "PS_IDIOMA", 40, "Código de prestashop en la tabla ps_lang"));
    Fila(debajo, 1, "Tabla Artículos (por defecto M_ARTIC)", Caja(1, "PS_TABLAARTIC", 50));
    Fila(debajo, 2, "Tabla Familias (por defecto M_FAMILIA)", Caja(2, "PS_TABLAFAM", 50));
    // Checked when the operator leaves the box, not on each keystroke.
    connect(txtCampo(113), &QLineEdit::editingFinished, this, &FrmConfiguracion::IdiomaDejado);

    PreparaRejilla();
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // Enter in a box must not trigger saving by itself.
    CmdAceptar->setAutoDefault(false);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmConfiguracion::CmdAceptar_Click);

    auto* titulo = new QLabel(
        QStringLiteral("Indicar nombre de campo o formula sql para recuperar valor en cada idioma"),
        this);
    titulo->setBuddy(DataGrid1);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(arriba);
    capa->addWidget(SSTab3);
    capa->addLayout(debajo);
    capa->addWidget(titulo);
    capa->addWidget(DataGrid1, 1);
    capa->addWidget(CmdAceptar, 0, Qt::AlignRight);
    // 700 × 600 pixels.
    resize(Px(10500), Px(9000));
}

// The index is the key for txtCampo and becomes part of the object name, so each index must be
// used once. A length of 0 leaves the box without a limit, as for PS_PESO and PS_CANTMINIMA.
QLineEdit* FrmConfiguracion::Caja(int indice, const char* columna, int longitud,
                                  const char* ayuda) {
    auto* caja = new QLineEdit(this);
    caja->setObjectName(QStringLiteral("txtCampo_%1").arg(indice));
    // The tag is the M_EMPRESA column that Rellena reads into this box and MotivoNoGuardar looks
    // the box up by.
    ui::PonTag(caja, QString::fromLatin1(columna));
    if (longitud > 0) caja->setMaxLength(longitud);
    if (ayuda) caja->setToolTip(QString::fromUtf8(ayuda));
    txtCampo_.insert(indice, caja);
    return caja;
}

void FrmConfiguracion::Fila(QGridLayout* capa, int fila, const char* titulo, QLineEdit* caja) {
    auto* etiqueta = new QLabel(QString::fromUtf8(titulo), caja->parentWidget());
    etiqueta->setBuddy(caja);
    caja->setAccessibleName(etiqueta->text());
    // Kept so that MotivoNoGuardar can name the box in its messages by the label the operator
    // sees.
    titulos_.insert(caja, etiqueta->text());
    capa->addWidget(etiqueta, fila, 0);
    capa->addWidget(caja, fila, 1);
}

QWidget* FrmConfiguracion::PestanaBaseDatos() {
    auto* p = new QWidget;
    auto* capa = new QGridLayout(p);
    Fila(capa, 0, "Usuario:", Caja(97, "USER_BD", 50));
    Fila(capa, 1, "Clave:", Caja(98, "PASS_BD", 50));
    Fila(capa, 2, "Servidor:", Caja(99, "SERVER_BD", 50));
    Fila(capa, 3, "Puerto:", Caja(100, "PUERTO_BD", 5));
    Fila(capa, 4, "Nombre BD:", Caja(101, "NOMBRE_BD", 50));
    HazCajaClave(txtCampo(98));
    // Every box built for this page is moved under it, so that isAncestorOf in MotivoNoGuardar can
    // tell which tab holds a box.
    for (int i : {97, 98, 99, 100, 101}) txtCampo(i)->setParent(p);
    return p;
}

QWidget* FrmConfiguracion::PestanaFtp() {
    auto* p = new QWidget;
    auto* capa = new QGridLayout(p);
    Fila(capa, 0, "Usuario:", Caja(102, "USER_FTP", 50));
    Fila(capa, 1, "Clave:", Caja(103, "PASS_FTP", 50));
    Fila(capa, 2, "Servidor:", Caja(104, "SERVER_FTP", 50));
    Fila(capa, 3, "Puerto:", Caja(105, "PUERTO_FTP", 5));
    Fila(capa, 4, "Carpeta tienda:", Caja(110, "CARPETA_TIENDA", 255));
    HazCajaClave(txtCampo(103));
    for (int i : {102, 103, 104, 105, 110}) txtCampo(i)->setParent(p);
    return p;
}

QWidget* FrmConfiguracion::PestanaParametros() {
    auto* p = new QWidget;
    auto* capa = new QGridLayout(p);
    Fila(capa, 0, "Sitio web www:", Caja(111, "WWW", 255));
    Fila(capa, 1, "Regenerar index 1:", Caja(108, "PS_INDICES1", 255));
    Fila(capa, 2, "Regenerar index 2:", Caja(109, "PS_INDICES2", 255));
    Fila(capa, 3, "Prefijo Tablas (ps_):", Caja(107, "PS_PREFIJO", 50));
    Fila(capa, 4, "Sufijo imágen (_default):", Caja(112, "PS_SUFIJOFOTO", 40));
    Fila(capa, 5, "Letras en ActivoWeb:",
         Caja(3, "CADACTIVOWEB", 40,
              "Letras (separadas por comas) que tiene que contener campo ActivoWeb del artículo "
              "o familia para incluirlo en la sincronización"));
    Fila(capa, 6, "Proveedor para ref:", Caja(116, "PS_PROVREFERENCIA", 5));
    Fila(capa, 7, "PVP Def:", Caja(119, "PS_PVPDEF", 5));
    Fila(capa, 8, "Campo Fam. Alternat.:",
         Caja(4, "CAMPOFAMALT", 40,
              "Campo de la ficha de Artículo que contiene los códigos de familias alternativas "
              "separados por comas. NOTA: SE PUEDE FORMULAR EN SQL"));
    Fila(capa, 9, "Campo Peso:",
         Caja(5, "PS_PESO", 0, "Campo del peso del artículo. Por defecto KILOS de M_ARTIC"));
    Fila(capa, 10, "Campo Cantidad Mínima:",
         Caja(7, "PS_CANTMINIMA", 0,
              "Campo de cantidad mínima de venta del artículo. Por defecto 1"));
    Fila(capa, 11, "Almacenes Stock:",
         Caja(8, "PSALMACENES", 40,
              "Códigos de almacén (separados por comas) para sincronizar el stock de la tienda"));
    Fila(capa, 12, "Grupo Art Marcas:",
         Caja(9, "PSGRUPOMARCAS", 2, "Grupo de artículos donde se indican las marcas/fabricantes"));
    for (int i : {111, 108, 109, 107, 112, 3, 116, 119, 4, 5, 7, 8, 9}) txtCampo(i)->setParent(p);
    ChkConfigurador = new QCheckBox(QStringLiteral("Modo Configurador VEK Orbe"), p);
    ChkConfigurador->setObjectName(QStringLiteral("ChkConfigurador"));
    // Tagged like the boxes so that Rellena reaches it, but Rellena handles it by itself rather
    // than through PonValorControl.
    ui::PonTag(ChkConfigurador, QStringLiteral("PS_MODOCONFIGURADOR"));
    connect(ChkConfigurador, &QCheckBox::toggled, this, &FrmConfiguracion::ChkConfigurador_Click);
    capa->addWidget(ChkConfigurador, 13, 0, 1, 2);
    return p;
}

void FrmConfiguracion::PreparaRejilla() {
    Adodc1 = new ui::ControlDatos(this);
    Adodc1->setObjectName(QStringLiteral("Adodc1"));
    DataGrid1 = new ui::Rejilla(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setAccessibleName(QStringLiteral("Campos por idioma"));
    DataGrid1->setMinimumHeight(Px(2200));
    for (const ColumnaIdioma& c : kColumnasIdioma)
        DataGrid1->AgregaColumna(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo));
    DataGrid1->setAllowAddNew(true);
    DataGrid1->setAllowUpdate(true);
    DataGrid1->setAllowDelete(true);
    // Bound to the data control; the rows come from CargaIdiomas, which gives the control its
    // recordset.
    DataGrid1->setDataSource(Adodc1);
    // A new row belongs to this company without the operator typing it.
    connect(DataGrid1, &ui::Rejilla::OnAddNew, this, [this] {
        ui::ModeloRecordset* m = DataGrid1->Modelo();
        // Column 0 is CODEMPRESA, so a row added in the grid is given the company shown in box 0.
        m->setData(m->index(m->FilaEnEdicion(), 0), txtCampo(0)->text(), Qt::EditRole);
    });
}

void FrmConfiguracion::Activate() {
    // The tag is kept before it is cleared.
    modoActivado_ = Tag();
    // While this is true, setChecked on the configurator box during loading returns early from
    // ChkConfigurador_Click, so no warning appears.
    Cargando = true;
    // Only a tag of "1" reloads the company row. Because the tag is cleared just below, a later
    // activation reloads only the language grid and keeps edits made in the boxes.
    if (Tag() == QLatin1String("1")) Rellena();
    CargaIdiomas();
    setTag(QString());
    Cargando = false;
}

void FrmConfiguracion::Rellena() {
    const db::RecordsetPtr fila =
        AbreRecordset(QStringLiteral("SELECT * FROM M_EMPRESA WHERE CODEMPRESA=") +
                          LiteralAccess(txtCampo(0)->text()),
                      gConexionLocal);
    // A company with no parameter row stops the load with an exception rather than leaving the
    // boxes empty.
    if (fila->Eof())
        throw std::runtime_error(QStringLiteral("la empresa %1 no tiene fila de parámetros")
                                     .arg(txtCampo(0)->text())
                                     .toStdString());
    for (QWidget* control : ControlesEtiquetados(this)) {
        const QVariant valor = QuitaNulo(fila->Value(ui::TagDe(control)));
        if (control == ChkConfigurador)
            ChkConfigurador->setChecked(!EsVacio(valor) && valor.toDouble() != 0);
        else
            ui::PonValorControl(control, valor);
    }
}

void FrmConfiguracion::CargaIdiomas() {
    const QString sql = QStringLiteral("SELECT * FROM PS_IDIOMAS WHERE CODEMPRESA=") +
                        LiteralAccess(txtCampo(0)->text());
    Adodc1->setRecordset(AbreRecordset(sql, gConexionLocal), sql);
}

void FrmConfiguracion::ChkConfigurador_Click(bool marcado) {
    // Only ticking by the operator asks. Unticking, and the setChecked(false) below that fires
    // toggled(false), both return here without a box.
    if (Cargando || !marcado) return;
    const ui::Respuesta r = ui::MsgBox(
        QStringLiteral("ATENCIÓN. Si selecciona esta opción los atributos y combinaciones serán "
                       "ELIMINADOS. Estos datos serán los del configurador de productos de VEK "
                       "ORBE"),
        ui::Icono::Exclamacion, ui::Botones::YesNo, ui::Respuesta::No);
    // Answering No takes the tick back, so the configurator mode is saved only after the operator
    // confirms.
    if (r == ui::Respuesta::No) ChkConfigurador->setChecked(false);
}

void FrmConfiguracion::IdiomaDejado() {
    // Only what is no number at all goes; a number that does not fit the
    // column is refused, with its reason, when saving.
    QLineEdit* idioma = txtCampo(113);
    // The range check against PS_IDIOMA's 16-bit bounds is done by MotivoNoGuardar on saving.
    if (!EsNumeroValido(idioma->text())) idioma->clear();
}

QString FrmConfiguracion::MotivoNoGuardar() const {
    const QVector<QWidget*> controles = ControlesEtiquetados(const_cast<FrmConfiguracion*>(this));
    // Tags are compared ignoring case; a column whose box is missing gives null and its check is
    // skipped.
    auto caja = [&](const char* columna) -> QLineEdit* {
        for (QWidget* c : controles)
            if (ui::TagDe(c).compare(QLatin1String(columna), Qt::CaseInsensitive) == 0)
                return qobject_cast<QLineEdit*>(c);
        return nullptr;
    };
    auto nombre = [&](QLineEdit* c) {
        QString pestana;
        for (int i = 0; i < SSTab3->count(); ++i)
            if (SSTab3->widget(i)->isAncestorOf(c)) pestana = SSTab3->tabText(i);
        const QString t = titulos_.value(c, c->accessibleName());
        return pestana.isEmpty() ? QStringLiteral("«%1»").arg(t)
                                 : QStringLiteral("«%1» de «%2»").arg(t, pestana);
    };
    // The first broken rule is the only one reported, and required columns are checked before
    // numeric ranges. Example: an empty PASS_FTP gives "El campo «Clave:» de «Ftp» no puede estar
    // vacío."
    for (const char* columna : kObligatorios) {
        QLineEdit* c = caja(columna);
        if (c && c->text().trimmed().isEmpty())
            return QStringLiteral("El campo %1 no puede estar vacío.").arg(nombre(c));
    }
    for (const Numerico& n : kNumericos) {
        QLineEdit* c = caja(n.columna);
        // An empty numeric box passes. "70000" in PUERTO_BD fails, because the port range is 1 to
        // 65535.
        if (c && !c->text().trimmed().isEmpty() && !EsEntero(c->text(), n.minimo, n.maximo))
            return QStringLiteral("El campo %1 tiene que ser un número entero entre %2 y %3.")
                .arg(nombre(c))
                .arg(n.minimo)
                .arg(n.maximo);
    }
    return QString();
}

void FrmConfiguracion::CmdAceptar_Click() {
    // Saving a value the loader refuses would stop the next start at once.
    const QString motivo = MotivoNoGuardar();
    if (!motivo.isEmpty()) {
        ui::MsgBox(motivo + QStringLiteral(" No se ha guardado nada."), ui::Icono::Exclamacion);
        return;
    }
    // The language row in edit is saved before the company row. Either save returning false leaves
    // the window open with nothing more saved after that point.
    if (!GrabaFilaGrid(this, *DataGrid1, *Adodc1)) return;
    if (!ActualizaRegistro(this, QStringLiteral("M_EMPRESA"),
                           QStringLiteral("CODEMPRESA=") + LiteralAccess(txtCampo(0)->text()),
                           gConexionLocal))
        return;
    Cierra();
}

bool FrmConfiguracion::QueryUnload() {
    // A language row still in edit is written as the operator leaves it.
    return !DataGrid1->Recordset() || GrabaFilaGrid(this, *DataGrid1, *Adodc1);
}
