// The article loop of the dump: the run's id counters read from the shop, the
// selection opened, and for every article its shop look-up (one query per
// batch), the dispatch to the new, update or stock-only step and the loop's
// tail, which sends a batch whenever the position after the move to the next
// article is a multiple of 25, and at the end.

#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/BusquedasArticulos.h"
#include "sync/Fases.h"
#include "sync/PasoArticulo.h"
#include "sync/SeleccionArticulos.h"

namespace {

// Combinations an article would get: the product of the value counts of its
// categories (0 without configuration).
qint64 CuentaCombinaciones(const QString& cod) {
    const db::RecordsetPtr rs = [&] {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        return AbreRecordsetLectura(
            QStringLiteral(
                "SELECT CODCATEGORIA, COUNT(*) AS N FROM PS_CONF_ART_VAL WHERE CODARTICULO=") +
                LiteralAccess(cod) + QStringLiteral(" GROUP BY CODCATEGORIA"),
            gConexionLocal);
    }();
    if (rs->Eof()) return 0;
    qint64 total = 1;
    for (; !rs->Eof(); rs->MoveNext()) {
        total *= rs->Value(QStringLiteral("N")).toLongLong();
        if (total > kMaxIdCombinacion) break;
    }
    return total;
}

// The combination ids of a new or updated product must fit the shop's column;
// otherwise the article is left out with a clear line rather than given ids
// that would be cut or collide with another product's.
bool CombinacionesCaben(EstadoVolcado& v, const QString& cod, qint64 idProducto) {
    if (IdCombinacionCabe(idProducto, 99999)) return true;
    const qint64 n = CuentaCombinaciones(cod);
    if (n == 0 || IdCombinacionCabe(idProducto, n)) return true;
    v.Log(
        TipoLinea::Error,
        QStringLiteral("ERROR: EL ARTÍCULO ") + cod +
            QStringLiteral(" NO SE HA SINCRONIZADO: SUS COMBINACIONES NECESITAN IDS MAYORES QUE ") +
            QString::number(kMaxIdCombinacion) + QStringLiteral(" (ID DE PRODUCTO ") +
            QString::number(idProducto) + QStringLiteral(")"));
    v.Anota(ResultadoRemoto::ConErrores);
    return false;
}

// The shop look-ups of a batch's articles in one round trip, read when the
// batch's first article comes. The shop's reference column has no index: one
// query per article read every product each time, so a run over n articles
// cost n times n rows. The batch's query reads them once, and each row says
// which articles' own conditions it meets (SentenciaBuscaProductos), so every
// article gets exactly the rows its own query would give. The shop sees
// nothing of a batch before it is sent, so reading the batch's look-ups at
// its start reads the same shop.
class BusquedasLote {
  public:
    db::RecordsetPtr Producto(db::Recordset& seleccion, const QString& cod) {
        auto it = lugar_.constFind(cod);
        if (it == lugar_.constEnd()) {
            Lee(seleccion);
            it = lugar_.constFind(cod);
        }
        auto rs = filas_->Clone();
        rs->setFilter(FiltroArticuloDelLote(*it));
        return rs;
    }

  private:
    // The codes from the current article to the last of its batch.
    void Lee(db::Recordset& seleccion) {
        if (!recorrido_) recorrido_ = seleccion.Clone();
        const long desde = seleccion.AbsolutePosition();
        recorrido_->setAbsolutePosition(desde);
        QStringList codigos;
        for (long p = desde; !recorrido_->Eof(); ++p) {
            // A code the shop cannot hold is never looked up (CodigoCabeEnTienda);
            // MySQL refuses to compare a character beyond 16 bits with the column.
            const QString codigo = TextoValor(recorrido_->Value(QStringLiteral("CodArticulo")));
            if (CodigoCabeEnCampo(QStringLiteral("ps_product.reference"), codigo))
                codigos << codigo;
            if ((p + 1) % kArticulosPorLote == 0) break;
            recorrido_->MoveNext();
        }
        lugar_.clear();
        for (int i = codigos.size() - 1; i >= 0; --i) lugar_.insert(codigos.at(i), i);
        filas_ = AbreRecordsetLectura(SentenciaBuscaProductos(codigos), gConexionTienda);
    }

    db::RecordsetPtr recorrido_, filas_;
    QHash<QString, int> lugar_;
};

// The shop holds references in Windows-1252 and 32 characters wide: a code
// with a character it lacks would arrive with "?" in its place, a longer one
// cut, no later run would find its product by the code, and each run would
// make the product again under a new id. Such an article is left out; the
// removal step keeps what an earlier run made of it.
bool CodigoCabeEnTienda(EstadoVolcado& v, const QString& cod) {
    const QString motivo = PorQueNoCabeCodigo(QStringLiteral("ps_product.reference"), cod,
                                              QStringLiteral("EN UNA REFERENCIA"));
    if (motivo.isEmpty()) return true;
    v.Log(TipoLinea::Error, QStringLiteral("ERROR: EL ARTÍCULO ") + cod +
                                QStringLiteral(" NO SE HA SINCRONIZADO: ") + motivo);
    v.Anota(ResultadoRemoto::ConErrores);
    return false;
}

void Despacha(EstadoVolcado& v, db::Recordset& seleccion, const QString& cod,
              BusquedasLote& busquedas) {
    auto producto = busquedas.Producto(seleccion, cod);
    const bool hay = !producto->Eof();
    const ParametrosVolcado& p = v.Parametros;
    bool condicion = false;
    if (hay && !(p.Tipo == QLatin1String("S") && p.Stock))
        condicion =
            CondicionActualizar(p.Tipo, seleccion.Value(QStringLiteral("FECHAMODIFICACION")),
                                producto->Value(QStringLiteral("date_upd")), v.Reloj());
    ArticuloEnCurso a{v, seleccion, *producto, cod};
    switch (DecideDespacho(hay, p.Tipo, p.Stock, condicion)) {
        case Despacho::Nuevo:
            if (CombinacionesCaben(v, cod, qint64(v.Contadores.UltimoIdProducto) + 1) &&
                v.Pasos.Nuevo)
                v.Pasos.Nuevo(a);
            break;
        case Despacho::Actualiza:
            if (CombinacionesCaben(v, cod,
                                   producto->Value(QStringLiteral("id_product")).toLongLong()) &&
                v.Pasos.Actualiza)
                v.Pasos.Actualiza(a);
            break;
        case Despacho::SoloStock:
            if (v.Pasos.SoloStock) v.Pasos.SoloStock(a);
            break;
        case Despacho::Nada:
            break;
    }
}

// The batch's lines of replaced pictures join the run's list only when the
// batch ran: the rows of a product whose batch was lost still name those
// files.
void ListaBorradoLote(EstadoVolcado& v, bool ejecutado) {
    if (!QFile::exists(v.RutaImgBorraLote)) return;
    if (ejecutado) {
        QFile lote(v.RutaImgBorraLote);
        if (lote.open(QIODevice::ReadOnly)) AnexaBytes(lote.readAll(), v.RutaImgBorra);
    }
    QFile::remove(v.RutaImgBorraLote);
}

void Lote(EstadoVolcado& v, long q) {
    ServicioRemoto& r = v.Remoto;
    r.AbrirFTP();
    bool ejecutado = true;
    // A batch of articles that all needed nothing has no file: nothing is sent.
    if (QFile::exists(v.RutaSentencias)) {
        const ResultadoRemoto enviado = r.EjecutaPHP(v.RutaSentencias, ProcesoLoteArticulos(q));
        v.Anota(enviado);
        // A statement undone or a batch lost: its articles are redone next
        // time. Nothing of a lost batch's products goes to the shop.
        ejecutado = enviado != ResultadoRemoto::NoEjecutado;
        if (ejecutado)
            v.Publicacion.CierraLote(enviado == ResultadoRemoto::Ejecutado);
        else
            v.Publicacion.PierdeLote();
        if (QFile::exists(v.RutaSentencias)) QFile::remove(v.RutaSentencias);
    } else {
        v.Publicacion.CierraLote(true);
    }
    ListaBorradoLote(v, ejecutado);

    // No folder to create: nothing to upload and nothing to ask for. A lost
    // batch's folders are for images that have no row.
    if (!QFile::exists(v.RutaCreaPath)) return;
    if (!ejecutado) {
        QFile::remove(v.RutaCreaPath);
        return;
    }
    r.BorrarFicheroWeb(QStringLiteral("creapath.txt"));
    if (!r.SubirFicheroWeb(v.RutaCreaPath, QStringLiteral("creapath.txt"), gCarpetaTienda)) {
        // An upload that stopped the run was counted by its stop.
        if (r.Detenida().isEmpty())
            v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO creapath.txt"));
        v.Anota(ResultadoRemoto::NoEjecutado);
    }
    r.LeePagina(gSitioWeb + QStringLiteral("creapath.php"));
    QFile::remove(v.RutaCreaPath);
}

// After each article: progress (the window is called at most every 100 ms),
// the move, and a batch when its time has come.
void Cola(EstadoVolcado& v, db::Recordset& rs) {
    const double n = rs.RecordCount();
    const long p = rs.AbsolutePosition();
    rs.MoveNext();
    const long q = rs.Eof() ? db::adPosEOF : rs.AbsolutePosition();
    if (rs.Eof() || q % kArticulosPorLote == 0) Lote(v, q);
    std::optional<double> avance;
    if (n > 0) avance = p * 100.0 / n;
    v.Avanza(avance);
}

// The real article steps, for the hooks a caller left empty.
void CompletaPasos(PasosArticulo& p) {
    if (!p.Nuevo) p.Nuevo = PasoProductoNuevo;
    if (!p.Actualiza) p.Actualiza = PasoActualizaProducto;
    if (!p.SoloStock) p.SoloStock = PasoSoloStock;
}
}  // namespace

QString ProcesoLoteArticulos(long posicion) {
    return QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de artículos (...") +
           QString::number(posicion) + QLatin1Char(')');
}

ResultadoRemoto RecorreArticulos(EstadoVolcado& v) {
    v.Contadores = LeeContadoresId();

    const QString codigo = v.Ventana.CodigoEmpresa.left(6);
    const auto empresa = NumeroEmpresa(codigo);
    if (!empresa) {
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: EL CÓDIGO DE EMPRESA '") + codigo +
                  QStringLiteral("' NO ES UN NÚMERO. NO SE SINCRONIZA NINGÚN ARTÍCULO"));
        return ResultadoRemoto::NoEjecutado;
    }
    const ParametrosVolcado& p = v.Parametros;
    const db::RecordsetPtr seleccion = [&] {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        return AbreRecordsetLectura(SentenciaArticulos(p.Tipo, p.Desde, p.Hasta, *empresa),
                                    gConexionLocal);
    }();
    // The article steps write the shop's statements in its own dialect.
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    v.Log(QStringLiteral("Actualizando y modificando articulos"));

    if (!seleccion->Eof() && QFile::exists(v.RutaSentencias)) QFile::remove(v.RutaSentencias);
    CompletaPasos(v.Pasos);
    BusquedasLote busquedas;
    v.Busquedas = std::make_shared<BusquedasArticulos>(*empresa);
    const auto sinBusquedas = qScopeGuard([&v] { v.Busquedas.reset(); });
    // The replaced pictures of each batch are kept apart until it ran.
    QFile::remove(v.RutaImgBorraLote);
    const auto sinListaLote = qScopeGuard([&v] { QFile::remove(v.RutaImgBorraLote); });
    while (!seleccion->Eof()) {
        const QString cod = TextoValor(seleccion->Value(QStringLiteral("CodArticulo")));
        if (CodigoCabeEnTienda(v, cod)) Despacha(v, *seleccion, cod, busquedas);
        Cola(v, *seleccion);
    }
    return v.Resultado();
}
