#include "sync/SeleccionArticulos.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include "core/BaseDatos.h"
#include "core/Consulta.h"
#include "core/Genericas.h"
#include "sync/BusquedasArticulos.h"
#include "sync/Fases.h"
#include "sync/PasoArticulo.h"

namespace {

qint32 MaximoTienda(const QString& sql, const QString& alias) {
    auto rs = AbreRecordsetLectura(sql, gConexionTienda);
    if (rs->Eof()) return 0;
    const QVariant v = rs->Value(alias);
    if (EsVacio(v)) return 0;
    return static_cast<qint32>(v.toLongLong());
}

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
bool CombinacionesCaben(VolcadoPrestashop& v, const QString& cod, qint64 idProducto) {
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
            codigos << TextoValor(recorrido_->Value(QStringLiteral("CodArticulo")));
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

void Despacha(VolcadoPrestashop& v, db::Recordset& seleccion, const QString& cod,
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

void Lote(VolcadoPrestashop& v, long q) {
    ServicioRemoto& r = v.Remoto;
    r.AbrirFTP();
    // A batch of articles that all needed nothing has no file: nothing is sent.
    if (QFile::exists(v.RutaSentencias)) {
        v.Anota(r.EjecutaPHP(v.RutaSentencias, ProcesoLoteArticulos(q)));
        if (QFile::exists(v.RutaSentencias)) QFile::remove(v.RutaSentencias);
    }

    // No folder to create: nothing to upload and nothing to ask for.
    if (!QFile::exists(v.RutaCreaPath)) return;
    r.BorrarFicheroWeb(QStringLiteral("creapath.txt"));
    if (!r.SubirFicheroWeb(v.RutaCreaPath, QStringLiteral("creapath.txt"), gCarpetaTienda)) {
        v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO creapath.txt"));
        v.Anota(ResultadoRemoto::NoEjecutado);
    }
    r.LeePagina(gSitioWeb + QStringLiteral("creapath.php"));
    QFile::remove(v.RutaCreaPath);
}

// After each article: progress (the window is called at most every 100 ms),
// the move, and a batch when its time has come.
void Cola(VolcadoPrestashop& v, db::Recordset& rs) {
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

QString ListaLetrasActivoWeb(const QString& letras) {
    QStringList partes;
    for (const QString& l : letras.split(QLatin1Char(','))) partes << LiteralAccess(l);
    return partes.join(QLatin1Char(','));
}

ContadoresId LeeContadoresId() {
    ContadoresId c;
    c.UltimoIdProducto = MaximoTienda(
        QStringLiteral(
            "SELECT Max(ps_product.id_product) as martic FROM ps_product order by id_product"),
        QStringLiteral("martic"));
    c.UltimoIdImagen =
        MaximoTienda(QStringLiteral("SELECT Max(ps_image.id_image) as mimage FROM ps_image"),
                     QStringLiteral("mimage"));
    c.UltimoIdPrecio = MaximoTienda(
        QStringLiteral("SELECT MAX(id_specific_price) AS mprecio FROM ps_specific_price"),
        QStringLiteral("mprecio"));
    return c;
}

QString SentenciaArticulos(const QString& Tipo, const QString& Desde, const QString& Hasta,
                           qint16 empresa) {
    QString lista;
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const QString n = QString::number(i);
        auto campo = [i](const QStringList& l) {
            return i < l.size() ? l.at(i) : QStringLiteral("NULL");
        };
        lista += campo(gCampoDescripcion) + QStringLiteral(" AS PSCAMPODESCRIPCION") + n +
                 QLatin1Char(',');
        lista +=
            campo(gCampoDescCorta) + QStringLiteral(" AS PSCAMPODESCORTA") + n + QLatin1Char(',');
        lista += campo(gCampoEtiquetas) + QStringLiteral(" AS PSTAG") + n + QLatin1Char(',');
        lista +=
            campo(gCampoPalabrasClave) + QStringLiteral(" AS PSKEYWORDS") + n + QLatin1Char(',');
        lista += campo(gCampoMetaTituloArt) + QStringLiteral(" AS PsMetaTituloArt") + n +
                 QLatin1Char(',');
        lista += campo(gCampoMetaDescArt) + QStringLiteral(" AS PsMetaDescripcionArt") + n +
                 QLatin1Char(',');
    }
    const QString trabajo = QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion;
    QString sql = QStringLiteral("SELECT ") + lista + gCampoFamAlternativas +
                  QStringLiteral(" AS FAMALT,") + gCampoPeso + QStringLiteral(" AS PS_PESO,") +
                  gCampoCantMinima + QStringLiteral(" AS PS_CANTMINIMA,* FROM ") + gTablaArticulos +
                  QStringLiteral(" LEFT JOIN ") + trabajo + QStringLiteral(" ON ") +
                  gTablaArticulos + QStringLiteral(".CODARTICULO=") + trabajo +
                  QStringLiteral(".CODART");
    sql += QStringLiteral(" WHERE (ACTIVOWEB IN (") + ListaLetrasActivoWeb(gLetrasActivoWeb) +
           QStringLiteral(") OR EMPRESASWEB LIKE '%,") + QString::number(empresa) +
           QStringLiteral(",%') AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)");
    if (Tipo == QLatin1String("A"))
        sql += QStringLiteral(" AND CODARTICULO>=") + LiteralAccess(Desde) +
               QStringLiteral(" AND CODARTICULO<=") + LiteralAccess(Hasta);
    else if (Tipo == QLatin1String("F"))
        sql += QStringLiteral(" AND CODARTICULO>'0' AND CODARTICULO<'0'");
    return sql + QStringLiteral(" ORDER BY CODARTICULO");
}

QString SentenciaBuscaProducto(const QString& codArticulo) {
    return QStringLiteral(
               "SELECT "
               "ps_product.id_product,ps_product.reference,ps_image.id_image,ps_product.date_upd "
               "FROM ps_product "
               "LEFT JOIN ps_image ON ps_product.id_product=ps_image.id_product WHERE "
               "ps_product.reference=") +
           LiteralMySQL(codArticulo);
}

QString SentenciaBuscaProductos(const QStringList& codigos) {
    QStringList lugares, literales;
    for (int i = 0; i < codigos.size(); ++i) {
        const QString literal = LiteralMySQL(codigos.at(i));
        lugares << QStringLiteral("IF(ps_product.reference=") + literal + QStringLiteral(",'") +
                       QString::number(i) + QStringLiteral("',NULL)");
        literales << literal;
    }
    return QStringLiteral("SELECT CONCAT(',',CONCAT_WS(',',") + lugares.join(QLatin1Char(',')) +
           QStringLiteral(
               "),',') AS vk_articulos,"
               "ps_product.id_product,ps_product.reference,ps_image.id_image,"
               "ps_product.date_upd FROM ps_product "
               "LEFT JOIN ps_image ON ps_product.id_product=ps_image.id_product WHERE "
               "ps_product.reference IN (") +
           literales.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString FiltroArticuloDelLote(int lugar) {
    return QStringLiteral("vk_articulos LIKE '*,") + QString::number(lugar) + QStringLiteral(",*'");
}

QDateTime ComoFechaHora(const QVariant& valor) {
    if (!valor.isValid() || valor.isNull()) return {};
    switch (valor.typeId()) {
        case QMetaType::QDateTime:
            return valor.toDateTime();
        case QMetaType::QDate:
            return valor.toDate().startOfDay();
        default:
            break;
    }
    const QString t = valor.toString().trimmed();
    if (t.isEmpty()) return {};
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                          "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}

bool CondicionActualizar(const QString& Tipo, const QVariant& FECHAMODIFICACION,
                         const QVariant& date_upd, const QDateTime& ahora) {
    if (Tipo == QLatin1String("A")) return true;
    if (Tipo == QLatin1String("F")) return false;
    if (EsVacio(FECHAMODIFICACION) || FECHAMODIFICACION.toString().trimmed().isEmpty()) return true;
    const QDateTime modificada = ComoFechaHora(FECHAMODIFICACION);
    if (!modificada.isValid()) return false;
    if (modificada == ahora.date().startOfDay()) return true;
    const QDateTime actualizada = ComoFechaHora(date_upd);
    return actualizada.isValid() && actualizada < modificada;
}

Despacho DecideDespacho(bool hayProducto, const QString& Tipo, bool Stock,
                        bool condicionActualizar) {
    if (!hayProducto) return Tipo == QLatin1String("F") ? Despacho::Nada : Despacho::Nuevo;
    if (Tipo == QLatin1String("S") && Stock) return Despacho::SoloStock;
    return condicionActualizar ? Despacho::Actualiza : Despacho::Nada;
}

bool IdCombinacionCabe(qint64 idProducto, qint64 combinaciones) {
    return idProducto >= 0 && combinaciones >= 0 && combinaciones <= 99999 &&
           idProducto * 100000 + combinaciones <= kMaxIdCombinacion;
}

QString ProcesoLoteArticulos(long posicion) {
    return QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de artículos (...") +
           QString::number(posicion) + QLatin1Char(')');
}

ResultadoRemoto RecorreArticulos(VolcadoPrestashop& v) {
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
    gTipoBD = QStringLiteral("ACCESS");
    auto seleccion = AbreRecordsetLectura(SentenciaArticulos(p.Tipo, p.Desde, p.Hasta, *empresa),
                                          gConexionLocal);
    gTipoBD = QStringLiteral("MYSQL");
    v.Log(QStringLiteral("Actualizando y modificando articulos"));

    if (!seleccion->Eof()) {
        v.RutaSentencias = RutaTrabajo(v.Carpeta, QStringLiteral("sentencias.sql"));
        v.Servicios.RutaSentencias = v.RutaSentencias;
        if (QFile::exists(v.RutaSentencias)) QFile::remove(v.RutaSentencias);
    }
    CompletaPasos(v.Pasos);
    BusquedasLote busquedas;
    v.Busquedas = std::make_shared<BusquedasArticulos>(*empresa);
    const auto sinBusquedas = qScopeGuard([&v] { v.Busquedas.reset(); });
    while (!seleccion->Eof()) {
        const QString cod = TextoValor(seleccion->Value(QStringLiteral("CodArticulo")));
        Despacha(v, *seleccion, cod, busquedas);
        Cola(v, *seleccion);
    }
    return v.Resultado();
}
