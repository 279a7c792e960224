/*
 * Edits one row of USUARIOS through boxes whose tags name its columns, with the code box as the
 * key. CargaRegistro reads the row for that code into every tagged control, or, when none matches,
 * EmpiezaNuevo clears them and proposes the next code after the highest one. nuevo_, set by these
 * two, decides whether Actualizar inserts or updates. Borrar deletes the row and starts a new one,
 * and the arrows move the code through NavegaFicha and reload. The opener sets the code and Tag
 * "1" before showing the card modally, and Activate then loads it once.
 */
#include "browse/FrmFichaUsuarios.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "browse/AyudasFormulario.h"
#include "browse/Func_Fichas.h"
#include "browse/Registro.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/ui/Controles.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/Retorno.h"

namespace {

QString CondicionCodigo(const QString& codigo) {
    // LiteralAccess turns the code into a literal for the WHERE clause.
    return QStringLiteral("CODIGO=") + LiteralAccess(codigo);
}

QToolButton* Flecha(QWidget* padre, const char* nombre, QStyle::StandardPixmap icono,
                    const char* ayuda) {
    auto* b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(padre->style()->standardIcon(icono));
    b->setToolTip(QString::fromUtf8(ayuda));
    b->setAccessibleName(QString::fromUtf8(ayuda));
    return b;
}

QPushButton* Boton(QWidget* padre, const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), padre);
    b->setObjectName(QString::fromUtf8(nombre));
    b->setAutoDefault(false);
    // Buttons start disabled until a record is loaded or a new one is begun.
    b->setEnabled(false);
    return b;
}

}  // namespace

FrmFichaUsuarios::FrmFichaUsuarios(QWidget* parent) : ui::Formulario(parent) {
    setObjectName(QStringLiteral("FrmFichaUsuarios"));
    setWindowTitle(QStringLiteral("Consulta de Usuarios"));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({"1", "2", "3", "4", "5"});
    // A control's tag names its USUARIOS column: CargaRegistro reads values by it, and
    // ControlesEtiquetados gathers such controls.
    ui::PonTag(Combo1, QStringLiteral("CODTARIFA"));

    auto* capa = new QGridLayout;
    auto fila = [&](int f, const char* titulo, QWidget* control, int columna = 0) {
        auto* etiqueta = new QLabel(QString::fromUtf8(titulo), this);
        etiqueta->setBuddy(control);
        control->setAccessibleName(etiqueta->text());
        capa->addWidget(etiqueta, f, columna);
        capa->addWidget(control, f, columna + 1);
    };
    // The Caja arguments are the txtCampo index, the column and the maximum length; index 0 is the
    // code and 28 the name.
    fila(0, "Codigo:", Caja(0, "CODIGO", 5));
    fila(1, "Nombre:", Caja(28, "NOMBRE", 50));
    fila(2, "Empresa:", Caja(4, "EMPRESA", 20));
    fila(2, "Tarifa:", Combo1, 2);
    fila(3, "Usuario:", Caja(1, "LOGIN", 10));
    fila(4, "Contraseña:", Caja(2, "PASSWORD", 10));
    fila(5, "Email:", Caja(3, "EMAIL", 100));
    HazCajaClave(txtCampo(2));

    Cmdanterior = Flecha(this, "Cmdanterior", QStyle::SP_ArrowLeft, "Anterior registro");
    CmdSiguiente = Flecha(this, "CmdSiguiente", QStyle::SP_ArrowRight, "Siguiente registro");
    CmdActualizar = Boton(this, "CmdActualizar", "A&ctualizar");
    CmdBorrar = Boton(this, "CmdBorrar", "&Borrar");
    CmdAnadir = Boton(this, "CmdAñadir", "&Añadir");
    auto* botones = new QHBoxLayout;
    for (QWidget* b : std::initializer_list<QWidget*>{Cmdanterior, CmdSiguiente, CmdActualizar,
                                                      CmdBorrar, CmdAnadir})
        botones->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(capa);
    principal->addLayout(botones);

    connect(txtCampo(0), &QLineEdit::editingFinished, this, [this] {
        // Only when the box hands the focus to another control of the card.
        if (QWidget* f = focusWidget(); f && f != txtCampo(0) && isAncestorOf(f)) CargaRegistro();
    });
    connect(CmdActualizar, &QPushButton::clicked, this, &FrmFichaUsuarios::CmdActualizar_Click);
    connect(CmdBorrar, &QPushButton::clicked, this, &FrmFichaUsuarios::CmdBorrar_Click);
    connect(CmdAnadir, &QPushButton::clicked, this, &FrmFichaUsuarios::CmdAnadir_Click);
    connect(Cmdanterior, &QToolButton::clicked, this, &FrmFichaUsuarios::Cmdanterior_Click);
    connect(CmdSiguiente, &QToolButton::clicked, this, &FrmFichaUsuarios::CmdSiguiente_Click);
}

QLineEdit* FrmFichaUsuarios::Caja(int indice, const char* columna, int longitud) {
    auto* caja = new QLineEdit(this);
    caja->setObjectName(QStringLiteral("txtCampo_%1").arg(indice));
    caja->setMaxLength(longitud);
    ui::PonTag(caja, QString::fromLatin1(columna));
    // The filter selects a box's text when it gains focus.
    caja->installEventFilter(this);
    txtCampo_.insert(indice, caja);
    return caja;
}

bool FrmFichaUsuarios::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::FocusIn && qobject_cast<QLineEdit*>(objeto))
        SeleccionaTexto(static_cast<QWidget*>(objeto));
    return ui::Formulario::eventFilter(objeto, evento);
}

void FrmFichaUsuarios::Activate() {
    // Only the Tag "1" set by the opener loads a record; clearing it keeps returns from other
    // windows from reloading.
    if (Tag() != QLatin1String("1")) return;
    CargaRegistro();
    setTag(QString());
}

QString FrmFichaUsuarios::Codigo() const { return txtCampo(0)->text(); }

void FrmFichaUsuarios::CargaRegistro() {
    // A card that opened another window over itself is not the one editing.
    if (ui::Formulario::Superior() != this) return;
    // A non-empty code is first brought to the box's maximum length (5) by RellenaCeros before the
    // look-up.
    if (!EsVacio(Codigo())) txtCampo(0)->setText(RellenaCeros(Codigo(), txtCampo(0)->maxLength()));
    const db::RecordsetPtr rs = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM USUARIOS WHERE ") + CondicionCodigo(Codigo()),
        gConexionLocal);
    // No row with this code starts a new user, with the next free code.
    if (rs->Eof()) return EmpiezaNuevo();
    nuevo_ = false;
    for (QWidget* control : ControlesEtiquetados(this)) {
        // Null columns go through QuitaNulo before reaching a control.
        const QVariant valor = QuitaNulo(rs->Value(ui::TagDe(control)));
        try {
            ui::PonValorControl(control, valor);
        } catch (const ui::ErrorControl&) {
            // A tariff the list does not offer shows its first entry.
            ui::PonValorControl(control);
        }
    }
    // The code box is locked on an existing user, so the key isn't edited; only Añadir frees it
    // again.
    txtCampo(0)->setEnabled(false);
    for (QPushButton* b : {CmdActualizar, CmdBorrar, CmdAnadir}) b->setEnabled(true);
}

void FrmFichaUsuarios::EmpiezaNuevo() {
    nuevo_ = true;
    // PonValorControl without a value clears each tagged control.
    for (QWidget* control : ControlesEtiquetados(this)) ui::PonValorControl(control);
    const db::RecordsetPtr rs = AbreRecordsetLectura(
        QStringLiteral("SELECT max(codigo) as mcodigo FROM USUARIOS"), gConexionLocal);
    const QVariant m = rs->Eof() ? QVariant() : rs->Value(QStringLiteral("mcodigo"));
    // With no users yet, the first code is 00001; otherwise SiguienteCodigo derives it from the
    // highest code.
    txtCampo(0)->setText(EsVacio(m) ? QStringLiteral("00001") : SiguienteCodigo(TextoValor(m)));
    txtCampo(0)->setEnabled(true);
    // A new user can only be saved; there is nothing to delete or add to.
    CmdActualizar->setEnabled(true);
    CmdBorrar->setEnabled(false);
    CmdAnadir->setEnabled(false);
}

void FrmFichaUsuarios::CmdActualizar_Click() {
    if (EsVacio(Codigo())) {
        ui::MsgBox(QStringLiteral("Código de cliente no puede estar vacío"),
                   ui::Icono::Exclamacion);
        return;
    }
    if (EsVacio(txtCampo(28)->text())) {
        ui::MsgBox(QStringLiteral("Nombre no puede estar vacío"), ui::Icono::Exclamacion);
        return;
    }
    const QString codigo = Codigo();
    // A new code is checked first, so a code typed over the proposed one that already exists is
    // refused.
    if (nuevo_) {
        const db::RecordsetPtr rs = AbreRecordsetLectura(
            QStringLiteral("SELECT CODIGO FROM USUARIOS WHERE ") + CondicionCodigo(codigo),
            gConexionLocal);
        if (rs->Eof()) {
            InsertaRegistro(this, QStringLiteral("USUARIOS"), gConexionLocal);
            ui::MsgBox(QStringLiteral("Se ha creado usuario ") + codigo, ui::Icono::Informacion);
        } else {
            ui::MsgBox(QStringLiteral("Usuario existente, imposible añadir"),
                       ui::Icono::Informacion);
        }
    } else {
        ActualizaRegistro(this, QStringLiteral("USUARIOS"), CondicionCodigo(codigo),
                          gConexionLocal);
        ui::MsgBox(QStringLiteral("Usuario ") + codigo + QStringLiteral(" actualizado"),
                   ui::Icono::Informacion);
    }
    // Reloading shows the saved row and, after an insert, switches the card to editing that user.
    CargaRegistro();
}

void FrmFichaUsuarios::CmdBorrar_Click() {
    ui::Mensaje pregunta;
    pregunta.texto = QStringLiteral("¿Seguro que quiere eliminar? \r") + Codigo() +
                     QLatin1Char(' ') + txtCampo(28)->text();
    pregunta.titulo = QStringLiteral("Confirmación de eliminación");
    pregunta.icono = ui::Icono::Critico;
    pregunta.botones = ui::Botones::OkCancel;
    pregunta.porDefecto = ui::Respuesta::Cancel;
    if (ui::MsgBox(pregunta) != ui::Respuesta::Ok) return;
    EjecutaSQL(QStringLiteral("DELETE FROM USUARIOS WHERE ") + CondicionCodigo(Codigo()),
               gConexionLocal);
    // The emptied code then reaches CargaRegistro, which starts a new user when no row matches it.
    CmdAnadir_Click();
}

void FrmFichaUsuarios::CmdAnadir_Click() {
    txtCampo(0)->setEnabled(true);
    txtCampo(0)->clear();
    CargaRegistro();
}

void FrmFichaUsuarios::Cmdanterior_Click() { Navega(QStringLiteral("A")); }

void FrmFichaUsuarios::CmdSiguiente_Click() { Navega(QStringLiteral("S")); }

void FrmFichaUsuarios::Navega(const QString& direccion) {
    // The card reloads only when NavegaFicha reports that it moved the code box.
    if (NavegaFicha(direccion, QStringLiteral("codigo"), QStringLiteral("USUARIOS"), *txtCampo(0),
                    gConexionLocal))
        CargaRegistro();
}
