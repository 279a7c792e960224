/*
 * Edits option categories (M_OPCIONALES_CAT) in the upper grid and the current category's values
 * (M_OPCIONALES) in the lower one, both on gConexionLocal. Moving in the upper grid reloads the
 * lower one. Each cell edit is checked by CompruebaCategoria or CompruebaOpcional, and the row is
 * written once it has its code. Deleting a row asks first, then removes it from the articles too.
 * In the "VALORES" mode of ModoConfigurador the window opens on Categoria, locks the upper grid,
 * and CmdRetorna returns a value code; otherwise CmdRetorna returns a category code.
 */
#include "configurator/FrmConsCategoriasOpcionales.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "browse/AyudasFormulario.h"
#include "browse/Func_Cons.h"
#include "configurator/Configuracion.h"
#include "configurator/EdicionCeldas.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"
#include "platform/ui/Retorno.h"

namespace {

// This is the message for a code of the wrong length in every three-character column of the
// category grid.
const QString kTresCaracteres = QStringLiteral("El valor debe tener obligatoriamente 3 caracteres");

// Columns of the category grid and of the option grid.
enum { kCodCategoria, kDescripcion, kValorDef, kObligatorio, kRDesde, kRHasta };
// These indices must follow the order in which Columnas adds each grid's columns.
enum { kOpCategoria, kOpCodigo, kOpDescripcion, kOpComercial };

void Aviso(const QString& texto) { ui::MsgBox(texto, ui::Icono::Exclamacion); }

bool Pregunta(const QString& texto, ui::Icono icono) {
    // Yes is the default button, and only Yes gives true.
    return ui::MsgBox(texto, icono, ui::Botones::YesNo, ui::Respuesta::Yes) == ui::Respuesta::Yes;
}

void Abre(ui::ControlDatos* datos, const QString& sql) {
    // The data control is given both the recordset opened on gConexionLocal and its statement.
    datos->setRecordset(AbreRecordset(sql, gConexionLocal), sql);
}

// Invalid and Null values both read as "".
QString Texto(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

// A new row takes a description of its own once its code is accepted, unless
// one was typed. It is given no sooner: a description cell the operator is
// typing into holds just what was typed.
void DescripcionNueva(ui::Rejilla* grid, int columna, const QString& codigo,
                      const QString& descripcion) {
    if (!codigo.isEmpty() && grid->AddNewMode() > 0 && TextoCelda(grid, columna).isEmpty())
        PonCelda(grid, columna, descripcion);
}

}  // namespace

FrmConsCategoriasOpcionales::FrmConsCategoriasOpcionales(QWidget* parent)
    : ui::Formulario(parent),
      DataGrid1(new ui::Rejilla(this)),
      Adodc1(new ui::ControlDatos(this)),
      DataGrid2(new ui::Rejilla(this)),
      Adodc2(new ui::ControlDatos(this)),
      CmdRetorna(new QPushButton(QStringLiteral("Retorna valor"), this)) {
    setObjectName(QStringLiteral("FrmConsCategoriasOpcionales"));
    setWindowTitle(QStringLiteral("Atributos y Valores"));
    // The columns and data sources are set before the checks are connected to the grids' signals.
    Columnas();
    CmdRetorna->setObjectName(QStringLiteral("CmdRetorna"));
    CmdRetorna->setToolTip(QStringLiteral("Retorna valor"));
    CmdRetorna->setDefault(true);
    // The return button starts hidden.
    CmdRetorna->hide();

    auto* titulo1 = new QLabel(QStringLiteral("ATRIBUTOS"), this);
    auto* titulo2 = new QLabel(QStringLiteral("VALORES"), this);
    titulo1->setBuddy(DataGrid1);
    titulo2->setBuddy(DataGrid2);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(titulo1);
    capa->addWidget(DataGrid1, 1);
    capa->addWidget(titulo2);
    capa->addWidget(DataGrid2, 1);
    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    pie->addWidget(CmdRetorna);
    capa->addLayout(pie);
    resize(720, 560);

    // CompruebaCeldas is connected before DescripcionCambiada. Both respond to AfterColUpdate, and
    // Qt runs slots in connection order, so a refused description is already restored when the
    // question about articles is asked.
    CompruebaCeldas(DataGrid1, [this](int c, QVariant& v) { return CompruebaCategoria(c, v); });
    CompruebaCeldas(DataGrid2, [this](int c, QVariant& v) { return CompruebaOpcional(c, v); });
    connect(DataGrid1, &ui::Rejilla::AfterColUpdate, this,
            &FrmConsCategoriasOpcionales::DescripcionCambiada);
    connect(DataGrid2, &ui::Rejilla::AfterColUpdate, this, [this] {
        // New option values take the category that is current above, once
        // they have their code: a new row left without it holds nothing.
        if (!NuevaSinCodigo(DataGrid2, kOpCodigo))
            PonCelda(DataGrid2, kOpCategoria, DataGrid1->ValorColumna(kCodCategoria));
    });
    // Each handler may cancel the delete through its bool pointer.
    connect(DataGrid1, &ui::Rejilla::BeforeDelete, this,
            &FrmConsCategoriasOpcionales::BorraCategoria);
    connect(DataGrid2, &ui::Rejilla::BeforeDelete, this,
            &FrmConsCategoriasOpcionales::BorraOpcional);
    RehusaNuevaSinCodigo(DataGrid1, kCodCategoria, QStringLiteral("código de categoría"));
    RehusaNuevaSinCodigo(DataGrid2, kOpCodigo, QStringLiteral("código de valor"));
    // Each edit writes its row; a new row waits for its code.
    connect(DataGrid1, &ui::Rejilla::AfterColEdit, this, [this] {
        if (!NuevaSinCodigo(DataGrid1, kCodCategoria)) GrabaFilaGrid(this, *DataGrid1, *Adodc1);
    });
    connect(DataGrid2, &ui::Rejilla::AfterColEdit, this, [this] {
        if (!NuevaSinCodigo(DataGrid2, kOpCodigo)) GrabaFilaGrid(this, *DataGrid2, *Adodc2);
    });
    // Moving in the categories reloads their values and sets an empty filter on the lower grid.
    connect(DataGrid1, &ui::Rejilla::RowColChange, this, [this] {
        CargaOpcionales();
        AplicaFiltroBarra(*DataGrid2, *Adodc2, QString());
    });
    connect(CmdRetorna, &QPushButton::clicked, this,
            &FrmConsCategoriasOpcionales::CmdRetorna_Click);
}

void FrmConsCategoriasOpcionales::Columnas() {
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setAccessibleName(QStringLiteral("ATRIBUTOS"));
    DataGrid1->AgregaColumna(QStringLiteral("CODCATEGORIA"), QStringLiteral("Cod."));
    DataGrid1->AgregaColumna(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), true,
                             QString(), 240);
    DataGrid1->AgregaColumna(QStringLiteral("VALORDEF"), QStringLiteral("Valor Def."));
    // The "Yes/No" format applies to the Obligatorio column.
    DataGrid1->AgregaColumna(QStringLiteral("OBLIGATORIO"), QStringLiteral("Obligatorio"), true,
                             QStringLiteral("Yes/No"));
    DataGrid1->AgregaColumna(QStringLiteral("RDESDE"), QStringLiteral("Desde"));
    DataGrid1->AgregaColumna(QStringLiteral("RHASTA"), QStringLiteral("Hasta"));
    DataGrid2->setObjectName(QStringLiteral("DataGrid2"));
    DataGrid2->setAccessibleName(QStringLiteral("VALORES"));
    DataGrid2->AgregaColumna(QStringLiteral("CODCATEGORIA"), QStringLiteral("CODCATEGORIA"));
    DataGrid2->AgregaColumna(QStringLiteral("CODOPCIONAL"), QStringLiteral("Cod."));
    DataGrid2->AgregaColumna(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), true,
                             QString(), 200);
    DataGrid2->AgregaColumna(QStringLiteral("DescripcionComercial"),
                             QStringLiteral("Descripción Comercial"), true, QString(), 240);
    for (ui::Rejilla* g : {DataGrid1, DataGrid2}) {
        g->setAllowAddNew(true);
        g->setAllowUpdate(true);
        g->setAllowDelete(true);
        g->setRecordSelectors(true);
        g->setFilterBar(false);
    }
    DataGrid1->setDataSource(Adodc1);
    DataGrid2->setDataSource(Adodc2);
}

void FrmConsCategoriasOpcionales::CargaOpcionales() {
    // Values load only while a stored category row is current. On the add-new line, or with no
    // row, the lower grid gets a statement that returns nothing and is disabled, so no value can
    // be typed for an unsaved category.
    if (DataGrid1->Row() >= 0 && DataGrid1->AddNewMode() == 0) {
        DataGrid2->setEnabled(true);
        Abre(Adodc2, QStringLiteral("SELECT * FROM M_OPCIONALES WHERE CODCATEGORIA=") +
                         LiteralAccess(Texto(DataGrid1->ValorColumna(kCodCategoria))));
    } else {
        Abre(Adodc2, QStringLiteral("select * from M_OPCIONALES WHERE FALSE"));
        DataGrid2->setEnabled(false);
    }
}

void FrmConsCategoriasOpcionales::Activate() {
    // Both grids are reloaded with empty filters; only the "VALORES" mode goes past this point.
    Abre(Adodc1, QStringLiteral("SELECT * FROM M_OPCIONALES_CAT"));
    CargaOpcionales();
    AplicaFiltroBarra(*DataGrid1, *Adodc1, QString());
    AplicaFiltroBarra(*DataGrid2, *Adodc2, QString());
    if (ModoConfigurador != QLatin1String("VALORES")) return;
    const db::RecordsetPtr rs = Adodc1->Recordset();
    // Find is tried only when there are rows. When the category is found, AvisaMovimiento is
    // called before the values are reloaded.
    const bool hallada = rs->RecordCount() > 0 &&
                         rs->Find(QStringLiteral("CODCATEGORIA = ") + LiteralAccess(Categoria));
    if (hallada) {
        Adodc1->AvisaMovimiento();
        CargaOpcionales();
    } else {
        // An unknown category offers no values at all.
        Abre(Adodc2, QStringLiteral("select * from M_OPCIONALES WHERE FALSE"));
        DataGrid2->setEnabled(false);
    }
    // The upper grid is locked in this mode. Focus goes to the values when they are enabled,
    // otherwise to the return button.
    DataGrid1->setEnabled(false);
    if (DataGrid2->isEnabled())
        DataGrid2->setFocus();
    else
        CmdRetorna->setFocus();
}

bool FrmConsCategoriasOpcionales::CompruebaCategoria(int columna, QVariant& valor) {
    const QString texto = Texto(valor);
    switch (columna) {
        case kCodCategoria:
            // An empty code passes here, since an empty row is held back by RehusaNuevaSinCodigo.
            // Codes such as "AB" or "ABCD" are refused.
            if (!CodigoTresValido(texto, true)) {
                Aviso(kTresCaracteres);
                return false;
            }
            if (RehusaCodigoRepetido(
                    DataGrid1, kCodCategoria, texto,
                    [&] { return ExisteCategoria(gConexionLocal, texto); },
                    QStringLiteral("La categoría ") + texto + QStringLiteral(" ya existe")))
                return false;
            // Every accepted code, on a stored row or a new one, resets Obligatorio to 0. A
            // description of "CATEGORIA" goes only into an empty cell on a new row.
            PonCelda(DataGrid1, kObligatorio, 0);
            DescripcionNueva(DataGrid1, kDescripcion, texto, QStringLiteral("CATEGORIA"));
            return true;
        case kValorDef:
            if (!CodigoTresValido(texto, true)) {
                Aviso(kTresCaracteres);
                return false;
            }
            // A default value may be empty. Otherwise it must already be an option of this row's
            // category.
            if (!texto.isEmpty() &&
                !ExisteOpcional(gConexionLocal, TextoCelda(DataGrid1, kCodCategoria), texto)) {
                Aviso(QStringLiteral("El valor debe pertenecer a la categoria seleccionada"));
                return false;
            }
            return true;
        case kObligatorio:
            // Typed text is always accepted but stored as -1 or 0: "si" becomes -1, and "no"
            // becomes 0.
            valor = ValorObligatorio(texto);
            return true;
        case kRDesde:
        case kRHasta:
            // Desde may be empty, but Hasta must have exactly three characters, so an empty Hasta
            // is refused.
            if (!CodigoTresValido(texto, columna == kRDesde)) {
                Aviso(kTresCaracteres);
                return false;
            }
            return true;
        default:
            return true;
    }
}

bool FrmConsCategoriasOpcionales::CompruebaOpcional(int columna, QVariant& valor) {
    // Only the code column is checked. Descriptions are accepted as typed, apart from the length
    // check.
    if (columna != kOpCodigo) return true;
    const QString codigo = Texto(valor);
    // Unlike a category code, a value code may not be empty.
    if (!CodigoTresValido(codigo, false)) {
        Aviso(QStringLiteral("El código debe tener obligatoriamente 3 caracteres"));
        return false;
    }
    // The values listed are always the category's above.
    const QString categoria = TextoCelda(DataGrid1, kCodCategoria);
    if (RehusaCodigoRepetido(
            DataGrid2, kOpCodigo, codigo,
            [&] { return ExisteOpcional(gConexionLocal, categoria, codigo); },
            QStringLiteral("La categoría ") + categoria + QStringLiteral(" ya tiene el valor ") +
                codigo))
        return false;
    // A new value row with an empty description gets "OPCIONAL".
    DescripcionNueva(DataGrid2, kOpDescripcion, codigo, QStringLiteral("OPCIONAL"));
    return true;
}

void FrmConsCategoriasOpcionales::DescripcionCambiada(int columna) {
    // This runs after the cell check. The question is asked only when the category is in use, and
    // answering No leaves the articles' rows as they were.
    if (columna != kDescripcion) return;
    const QString categoria = TextoCelda(DataGrid1, kCodCategoria);
    if (!CategoriaEnUso(gConexionLocal, categoria)) return;
    if (Pregunta(QStringLiteral("¿Desea actualizar esta categoria en las configuraciones "
                                "existentes?"),
                 ui::Icono::Exclamacion))
        ActualizaDescripcionCategoria(gConexionLocal, categoria,
                                      TextoCelda(DataGrid1, kDescripcion));
}

void FrmConsCategoriasOpcionales::BorraCategoria(bool* cancelar) {
    // No cancels the grid's delete. Yes removes each row marked for deletion from the articles
    // before the grid deletes it.
    if (!Pregunta(QStringLiteral("La categoría se eliminará también en los artículos que lo "
                                 "contengan, ¿Continuar?"),
                  ui::Icono::Pregunta)) {
        *cancelar = true;
        return;
    }
    for (int fila : DataGrid1->FilasABorrar())
        BorraCategoriaEnArticulos(gConexionLocal,
                                  Texto(DataGrid1->Modelo()->Valor(fila, kCodCategoria)));
}

void FrmConsCategoriasOpcionales::BorraOpcional(bool* cancelar) {
    if (!Pregunta(QStringLiteral("El opcional se eliminará también en los artículos que lo "
                                 "contengan, ¿Continuar?"),
                  ui::Icono::Pregunta)) {
        *cancelar = true;
        return;
    }
    // The category comes from the upper grid's current row, since the lower grid lists only that
    // category's values.
    for (int fila : DataGrid2->FilasABorrar())
        BorraOpcionalEnArticulos(gConexionLocal, TextoCelda(DataGrid1, kCodCategoria),
                                 Texto(DataGrid2->Modelo()->Valor(fila, kOpCodigo)));
}

void FrmConsCategoriasOpcionales::CmdRetorna_Click() {
    // Returning from the "VALORES" mode clears ModoConfigurador before the window closes.
    const bool valores = ModoConfigurador == QLatin1String("VALORES");
    if (valores) ModoConfigurador.clear();
    ui::Rejilla* grid = valores ? DataGrid2 : DataGrid1;
    ui::ControlDatos* datos = valores ? Adodc2 : Adodc1;
    // A value is returned only from a stored current row with no pending edit. Otherwise the
    // window closes without returning a value.
    if (datos->RecordCount() > 0 && grid->AddNewMode() == 0 && !grid->FilaPendiente() &&
        grid->Row() >= 0)
        ui::DevuelveValor(this, grid->ValorColumna(valores ? int(kOpCodigo) : int(kCodCategoria)));
    Cierra();
}

void FrmConsCategoriasOpcionales::Unload() {
    // Categories are written or dropped before values, and the mode is cleared afterwards.
    GrabaOSueltaFila(this, DataGrid1, Adodc1, kCodCategoria);
    GrabaOSueltaFila(this, DataGrid2, Adodc2, kOpCodigo);
    ModoConfigurador.clear();
}
