// The configurator's two lists: the article's categories and the values of
// the current category, their cell checks, deletions and look-ups, and the
// search bars and filters over each.

#include <QTimer>
#include <optional>

#include "browse/AyudasFormulario.h"
#include "browse/Func_Cons.h"
#include "configurator/Configuracion.h"
#include "configurator/EdicionCeldas.h"
#include "configurator/FiltroAvanzado.h"
#include "configurator/FrmConsPSArtConfigurador.h"
#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/ui/Mensajes.h"

namespace {

enum { kCatArticulo, kCatCodigo, kCatDescripcion, kCatTipo };
enum { kValArticulo, kValCategoria, kValValor, kValId, kValSecuencia, kValIncPvp };
constexpr int kValPeso = 10;

QString Texto(const QVariant& v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

void Abre(ui::ControlDatos* datos, const QString& sql) {
    datos->setRecordset(AbreRecordset(sql, gConexionLocal), sql);
}

void PreparaRejilla(ui::Rejilla* grid, const char* nombre, const QString& titulo) {
    grid->setObjectName(QLatin1String(nombre));
    grid->setAccessibleName(titulo);
    grid->setAllowAddNew(true);
    grid->setAllowUpdate(true);
    grid->setAllowDelete(true);
    grid->setRecordSelectors(true);
}

}  // namespace

void FrmConsPSArtConfigurador::ColumnasCategorias() {
    PreparaRejilla(DataGrid1, "DataGrid1", QStringLiteral("Atributos"));
    DataGrid1->AgregaColumna(QStringLiteral("CODARTICULO"), QStringLiteral("CODARTICULO"));
    DataGrid1->AgregaColumna(QStringLiteral("CODCATEGORIA"), QStringLiteral("Cod. Categoria"));
    DataGrid1->AgregaColumna(QStringLiteral("DESCRIPCION"), QStringLiteral("Descripción"), true,
                             QString(), 180);
    DataGrid1->AgregaColumna(QStringLiteral("TIPO"), QStringLiteral("Tipo"));
    DataGrid1->setDataSource(Adodc1);
    // A new category row belongs to the window's article, which fills its
    // code once the category is typed; a stored row may move to another.
    DataGrid1->setLockedEnNueva(kCatArticulo, true);
}

void FrmConsPSArtConfigurador::ColumnasValores() {
    PreparaRejilla(DataGrid2, "DataGrid2", QStringLiteral("Valores"));
    const QStringList campos = {"CODARTICULO", "CODCATEGORIA", "VALOR",    "ID",
                                "SECUENCIA",   "INC_PVP",      "INC_PVP2", "INC_PVP3",
                                "INC_PVP4",    "INC_PVP5",     "PESO",     "FOTO"};
    const QStringList titulos = {"CODARTICULO", "CODCATEGORIA", "Valor",     "ID",
                                 "Secuencia",   "Inc PVP1",     "Inc PVP2",  "Inc PVP3",
                                 "Inc PVP4",    "Inc PVP5",     "Inc. Peso", "Foto"};
    for (int i = 0; i < campos.size(); ++i)
        DataGrid2->AgregaColumna(campos[i], titulos[i], true, QString(),
                                 campos[i] == QLatin1String("FOTO") ? 200 : 0);
    DataGrid2->setDataSource(Adodc2);
    // A value row belongs to the article and category it is shown under: the
    // window fills those two cells, the operator does not.
    DataGrid2->setLocked(kValArticulo, true);
    DataGrid2->setLocked(kValCategoria, true);
}

void FrmConsPSArtConfigurador::ConectaRejillas() {
    CompruebaCeldas(DataGrid1, [this](int c, QVariant& v) { return CompruebaCategoria(c, v); });
    CompruebaCeldas(DataGrid2, [this](int c, QVariant& v) { return CompruebaValor(c, v); });
    connect(DataGrid1, &ui::Rejilla::BeforeDelete, this, [this](bool*) { BorraCategoria(); });
    connect(DataGrid2, &ui::Rejilla::BeforeDelete, this, [this](bool*) { BorraValor(); });
    connect(DataGrid1, &ui::Rejilla::DblClick, this, [this] { AbreBusquedaCategoria(); });
    connect(DataGrid1, &ui::Rejilla::KeyDown, this, [this](int tecla, Qt::KeyboardModifiers) {
        if (tecla == Qt::Key_F11 || tecla == Qt::Key_F12) AbreBusquedaCategoria();
    });
    connect(DataGrid2, &ui::Rejilla::DblClick, this, [this] { AbreBusquedaValor(); });
    connect(DataGrid1, &ui::Rejilla::RowColChange, this, [this] { LlenaGridVal(); });
    // The bar's first, last, find and type-ahead move the category list's
    // cursor (the grid follows it first): its values follow too.
    connect(Adodc1, &ui::ControlDatos::movido, this, [this] { LlenaGridVal(); });
    connect(DataGrid2, &ui::Rejilla::RowColChange, this, [this] { CambiaValor(); });
    connect(DataGrid1, &ui::Rejilla::AfterColEdit, this, [this] {
        if (!NuevaSinCodigo(DataGrid1, kCatCodigo)) GrabaFilaGrid(this, *DataGrid1, *Adodc1);
        AcabaMovimiento();
    });
    connect(DataGrid2, &ui::Rejilla::AfterColEdit, this, [this] {
        if (!NuevaSinCodigo(DataGrid2, kValValor)) GrabaFilaGrid(this, *DataGrid2, *Adodc2);
    });
    RehusaNuevaSinCodigo(DataGrid1, kCatCodigo, QStringLiteral("código de categoría"));
    RehusaNuevaSinCodigo(DataGrid2, kValValor, QStringLiteral("valor"));
}

void FrmConsPSArtConfigurador::GrabaOSueltaFilas() {
    GrabaOSueltaFila(this, DataGrid1, Adodc1, kCatCodigo);
    GrabaOSueltaFila(this, DataGrid2, Adodc2, kValValor);
}

void FrmConsPSArtConfigurador::LlenaGridCat() {
    GrabaOSueltaFila(this, DataGrid1, Adodc1, kCatCodigo);
    Abre(Adodc1, SentenciaCategoriasArticulo(TxtFiltro->text(), Articulo()));
}

void FrmConsPSArtConfigurador::LlenaGridVal() {
    // The row being typed belongs to the category shown until now.
    GrabaOSueltaFila(this, DataGrid2, Adodc2, kValValor);
    Abre(Adodc2, SentenciaValoresArticulo(txtFiltro2->text(), Articulo(), CategoriaActual()));
    // No value listed: the panel names none and shows no picture.
    if (Adodc2->RecordCount() <= 0) {
        LblValor->clear();
        txtCampo[1]->clear();
        CargaFoto();
    }
}

void FrmConsPSArtConfigurador::InsertaValores(const QString& CodCat) {
    InsertaValoresCategoria(gConexionLocal, Articulo(), CodCat);
    LlenaGridVal();
}

// The article-code cell: only an article that exists; a category moved to
// another article takes its values with it, and is refused where they could
// not follow.
bool FrmConsPSArtConfigurador::CompruebaArticuloCategoria(QVariant& valor) {
    mMovimiento.reset();
    const auto codigo = CodigoArticulo(gConexionLocal, gTablaArticulos, Texto(valor).trimmed());
    if (!codigo) {
        ui::MsgBox(
            QStringLiteral("Codigo de articulo incorrecto: «") + Texto(valor) + QStringLiteral("»"),
            ui::Icono::Exclamacion);
        return false;
    }
    valor = *codigo;
    const QString origen = Guardado(DataGrid1, kCatArticulo);
    const QString categoria = Guardado(DataGrid1, kCatCodigo);
    if (origen.isEmpty() || categoria.isEmpty() ||
        origen.compare(*codigo, Qt::CaseInsensitive) == 0)
        return true;
    if (ArticuloConCategoria(gConexionLocal, *codigo, categoria)) {
        ui::MsgBox(QStringLiteral("El artículo ") + *codigo +
                       QStringLiteral(" ya tiene la categoría ") + categoria,
                   ui::Icono::Exclamacion);
        return false;
    }
    if (IdsDeValoresChocan(gConexionLocal, origen, *codigo, categoria)) {
        ui::MsgBox(QStringLiteral("El artículo ") + *codigo +
                       QStringLiteral(" ya tiene valores con los números de los de la categoría ") +
                       categoria + QStringLiteral("; no se ha cambiado nada."),
                   ui::Icono::Exclamacion);
        return false;
    }
    mMovimiento = Movimiento{origen, *codigo, categoria};
    return true;
}

void FrmConsPSArtConfigurador::AcabaMovimiento() {
    if (!mMovimiento) return;
    const Movimiento m = *mMovimiento;
    mMovimiento.reset();
    // A row the table refused stays in edit (its message was shown): nothing moves.
    if (DataGrid1->FilaPendiente()) return;
    MueveValoresCategoria(gConexionLocal, m.origen, m.destino, m.categoria);
    // The row now belongs to another article: the grid shows this one's.
    QTimer::singleShot(0, this, [this] {
        LlenaGridCat();
        LlenaGridVal();
    });
}

bool FrmConsPSArtConfigurador::CompruebaCategoria(int columna, QVariant& valor) {
    if (columna == kCatArticulo) return CompruebaArticuloCategoria(valor);
    if (columna != kCatCodigo) return true;
    const QString codigo = Texto(valor).toUpper();
    // The values of a stored category are options of that category: its code
    // changes only while it has none.
    const QString anterior = Guardado(DataGrid1, kCatCodigo);
    if (!anterior.isEmpty() && anterior.compare(codigo, Qt::CaseInsensitive) != 0 &&
        CategoriaConValores(gConexionLocal, Articulo(), anterior)) {
        ui::MsgBox(QStringLiteral("La categoría ") + anterior +
                       QStringLiteral(" tiene valores en este artículo: bórrela y añada la "
                                      "nueva."),
                   ui::Icono::Exclamacion);
        return false;
    }
    // An article has each category once.
    if (RehusaCodigoRepetido(
            DataGrid1, kCatCodigo, codigo,
            [&] { return ArticuloConCategoria(gConexionLocal, Articulo(), codigo); },
            QStringLiteral("El artículo ") + Articulo() +
                QStringLiteral(" ya tiene la categoría ") + codigo))
        return false;
    valor = codigo;
    const auto descripcion = DescripcionCategoria(gConexionLocal, codigo);
    if (!descripcion) {
        ui::MsgBox(QStringLiteral("Codigo de categoria incorrecto"), ui::Icono::Exclamacion);
        return false;
    }
    // The row is the window's article's; a new row keeps a description typed
    // before its code.
    PonCelda(DataGrid1, kCatArticulo, Articulo());
    PonPorDefecto(DataGrid1, kCatDescripcion, *descripcion);
    PonCelda(DataGrid1, kCatCodigo, codigo);  // the values below are read by this code
    if (ui::MsgBox(QStringLiteral("Desea recuperar todos los valores de la categoria "
                                  "seleccionada?"),
                   ui::Icono::Exclamacion, ui::Botones::YesNo,
                   ui::Respuesta::Yes) == ui::Respuesta::Yes)
        InsertaValores(codigo);
    return true;
}

// The value-code cell: an option of the current category. A stored row
// whose code changes starts again (a new ID, position and increments 0); a
// new row keeps what was typed in it before its code.
bool FrmConsPSArtConfigurador::CompruebaCodigoValor(QVariant& valor) {
    // A value row cannot be stored without its code: an emptied code is
    // refused like an unknown one.
    const QString codigo = Texto(valor).toUpper();
    valor = codigo;
    if (EsVacio(valor) || !DescripcionOpcional(gConexionLocal, CategoriaActual(), codigo)) {
        ui::MsgBox(QStringLiteral("Valor no valido"), ui::Icono::Exclamacion);
        return false;
    }
    // A category has each value once in an article: a second row would give
    // the product the same combinations twice.
    if (RehusaCodigoRepetido(
            DataGrid2, kValValor, codigo,
            [&] { return ArticuloConValor(gConexionLocal, Articulo(), CategoriaActual(), codigo); },
            QStringLiteral("El artículo ") + Articulo() + QStringLiteral(" ya tiene el valor ") +
                codigo + QStringLiteral(" en la categoría ") + CategoriaActual()))
        return false;
    PonCelda(DataGrid2, kValArticulo, Articulo());
    PonCelda(DataGrid2, kValCategoria, CategoriaActual());
    PonPorDefecto(DataGrid2, kValId, SiguienteIdValor(gConexionLocal));
    PonPorDefecto(DataGrid2, kValSecuencia, 0);
    for (int c = kValIncPvp; c <= kValPeso; ++c) PonPorDefecto(DataGrid2, c, 0);
    return true;
}

// The ID cell: with the article's code it is the row's key, so it is never
// emptied on a stored row nor another value row's of the article.
bool FrmConsPSArtConfigurador::CompruebaIdValor(const QVariant& valor) {
    // 0 is a number like any other: only a cell with nothing in it is empty.
    if (Texto(valor).isEmpty()) {
        if (DataGrid2->AddNewMode() > 0) return true;  // the value's code gives it one
        ui::MsgBox(QStringLiteral("Un valor no puede quedarse sin ID"), ui::Icono::Exclamacion);
        return false;
    }
    const qint64 id = qint64(valor.toDouble());
    const QString guardado = Guardado(DataGrid2, kValId);
    if (!guardado.isEmpty() && qint64(guardado.toDouble()) == id) return true;
    if (!ArticuloConIdValor(gConexionLocal, Articulo(), id)) return true;
    ui::MsgBox(QStringLiteral("El artículo ") + Articulo() +
                   QStringLiteral(" ya tiene un valor con el ID ") + QString::number(id),
               ui::Icono::Exclamacion);
    return false;
}

bool FrmConsPSArtConfigurador::CompruebaValor(int columna, QVariant& valor) {
    if (columna == kValValor && !CompruebaCodigoValor(valor)) return false;
    if (columna == kValId && !CompruebaIdValor(valor)) return false;
    // Price increments the row does not give yet are 0 (the grid refused a
    // typed text that is no number, with its message).
    for (int c = kValIncPvp; c < kValPeso; ++c) {
        if (c == columna)
            valor = ValorNumerico(valor);
        else
            PonCelda(DataGrid2, c, ValorNumerico(Celda(DataGrid2, c)));
    }
    return true;
}

// Each category deleted leaves the article with its values and the ERP
// configurator's rows, whichever column is current.
void FrmConsPSArtConfigurador::BorraCategoria() {
    for (int fila : DataGrid1->FilasABorrar())
        BorraCategoriaArticulo(gConexionLocal, Articulo(),
                               Texto(DataGrid1->Modelo()->Valor(fila, kCatCodigo)));
    QTimer::singleShot(0, this, [this] { LlenaGridVal(); });
}

void FrmConsPSArtConfigurador::BorraValor() {
    const ui::ModeloRecordset* m = DataGrid2->Modelo();
    for (int fila : DataGrid2->FilasABorrar())
        BorraValorArticulo(gConexionLocal, Articulo(), Texto(m->Valor(fila, kValCategoria)),
                           Texto(m->Valor(fila, kValValor)), m->Valor(fila, kValId));
}

void FrmConsPSArtConfigurador::CambiaValor() {
    // With the article column current the value's label and picture path stay
    // as they are; the picture shown follows the path box.
    const auto foto = DataGrid2->Col() < kValCategoria
                          ? std::nullopt
                          : FotoValor(gConexionLocal, Articulo(), CategoriaActual(), ValorActual());
    if (foto) {
        LblValor->setText(DescripcionOpcional(gConexionLocal, CategoriaActual(), ValorActual())
                              .value_or(QString()));
        txtCampo[1]->setText(*foto);
        GuardaFoto();
    }
    CargaFoto();
}

void FrmConsPSArtConfigurador::ConectaBarras() {
    const struct {
        int lista;
        ui::BarraHerramientas* barra;
        ui::EtiquetaBusqueda* etiqueta;
        QLineEdit* busqueda;
        ui::Rejilla* grid;
        ui::ControlDatos* datos;
        QLabel* aviso;
    } listas[] = {{1, Toolbar1, Label1, Text1, DataGrid1, Adodc1, LblAviso1},
                  {2, Toolbar2, Label2, Text2, DataGrid2, Adodc2, LblAviso2}};
    for (const auto& l : listas) {
        connect(l.busqueda, &QLineEdit::textChanged, this,
                [l] { BuscaIncremental(*l.grid, *l.datos, *l.etiqueta, *l.busqueda); });
        // A keystroke taken back beeps; the notice under the list says why,
        // until the next keystroke in its box (eventFilter).
        connect(l.grid, &ui::Rejilla::SinCoincidencia, l.aviso, &QLabel::setText);
        l.busqueda->installEventFilter(this);
        connect(l.grid, &ui::Rejilla::HeadClick, this, [l] {
            if (l.datos->RecordCount() != 0)
                SeleccionaColumnaBusqueda(*l.busqueda, *l.grid, *l.etiqueta);
        });
        connect(l.barra, &ui::BarraHerramientas::ButtonClick, this,
                [this, l](const QString& clave) { BotonBarra(l.lista, clave); });
        connect(l.barra, &ui::BarraHerramientas::ButtonMenuClick, this,
                [this, l](const QString&, const QString& entrada) { MenuBarra(l.lista, entrada); });
    }
}

void FrmConsPSArtConfigurador::BotonBarra(int lista, const QString& clave) {
    ui::ControlDatos* datos = lista == 1 ? Adodc1 : Adodc2;
    ui::EtiquetaBusqueda* etiqueta = lista == 1 ? Label1 : Label2;
    QLineEdit* busqueda = lista == 1 ? Text1 : Text2;
    const db::RecordsetPtr rs = datos->Recordset();
    if (clave == QLatin1String("PRIMREG") || clave == QLatin1String("ULTREG")) {
        if (!rs || datos->RecordCount() <= 0) return;
        clave == QLatin1String("PRIMREG") ? rs->MoveFirst() : rs->MoveLast();
        datos->AvisaMovimiento();
    } else if (clave == QLatin1String("FINDANT")) {
        BuscaAnterior(*datos, *etiqueta, *busqueda);
    } else if (clave == QLatin1String("FINDSIG")) {
        BuscaSiguiente(*datos, *etiqueta, *busqueda);
    } else if (clave == QLatin1String("FILTRO")) {
        AbreFiltro(lista);
    }
}

void FrmConsPSArtConfigurador::MenuBarra(int lista, const QString& entrada) {
    if (entrada == QLatin1String("Filtro Avanzado")) {
        AbreFiltro(lista);
    } else if (entrada == QLatin1String("Quitar Filtros")) {
        (lista == 1 ? TxtFiltro : txtFiltro2)->clear();
        QuitaFiltroBarra(lista == 1 ? *DataGrid1 : *DataGrid2, lista == 1 ? *Adodc1 : *Adodc2);
        lista == 1 ? LlenaGridCat() : LlenaGridVal();
    }
}

void FrmConsPSArtConfigurador::AbreFiltro(int lista) {
    mBusquedaPendiente = lista == 1 ? QStringLiteral("FILTRO") : QStringLiteral("FILTROVAL");
    QLineEdit* caja = lista == 1 ? TxtFiltro : txtFiltro2;
    ui::RegistraControlRetorno(this, caja);
    AbreFiltroAvanzado(lista == 1 ? *DataGrid1 : *DataGrid2, lista == 1 ? *Adodc1 : *Adodc2, caja);
}
