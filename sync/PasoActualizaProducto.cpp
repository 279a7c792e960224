// Update of a product the shop already has: no field-by-field comparison.
// The ERP-owned columns of the product and shop rows and every language row
// are overwritten; tag links, category links, specific prices, combinations
// (and stock when the run sends it) are removed and written again; with the
// article pictures part of the run, the product's old images are deleted,
// listed for removal on the server, and the pictures inserted anew under new
// ids. Columns the shop owns (active, reference, date_add...) stay.
//
// As for a new product, the article's work reaches the batch only whole.

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/PasoArticulo.h"
#include "sync/ServiciosWeb.h"

namespace {

QString N(qint64 n) { return QString::number(n); }

QString Donde(qint32 id) {
    return QStringLiteral(" WHERE id_product='") + N(id) + QStringLiteral("'||");
}

void ActualizaProducto(const VolcadoPrestashop& v, qint32 id, const ValoresProducto& p) {
    const QString categoria = p.categoria.isEmpty() ? QStringLiteral("1") : p.categoria;
    Sentencia(v, QStringLiteral("UPDATE ps_product SET id_tax_rules_group=") + p.n.iva +
                     QStringLiteral(",id_manufacturer=") + p.fabricante +
                     QStringLiteral(",supplier_reference=") + p.referenciaProveedor +
                     QStringLiteral(",id_category_default=") + categoria +
                     QStringLiteral(",price=") + p.n.precio +
                     QStringLiteral(",on_sale=0,date_upd=") + p.fecha + QStringLiteral(",weight=") +
                     p.n.peso + QStringLiteral(",minimal_quantity=") + p.n.cantidadMinima +
                     QStringLiteral(",cache_has_attachments='1'") + Donde(id));
    // Every shop row of the product: the shop id is not part of the condition.
    Sentencia(v, QStringLiteral("UPDATE ps_product_shop SET id_tax_rules_group=") + p.n.iva +
                     QStringLiteral(",id_category_default=") + categoria +
                     QStringLiteral(",price=") + p.n.precio + QStringLiteral(",minimal_quantity=") +
                     p.n.cantidadMinima + QStringLiteral(",on_sale=0,date_upd=") + p.fecha +
                     Donde(id));
}

void ActualizaIdiomas(const ArticuloEnCurso& a, qint32 id) {
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const TextosIdioma t = LeeTextosIdioma(a, i);
        Sentencia(a.volcado,
                  QStringLiteral("UPDATE ps_product_lang SET link_rewrite=") + t.url +
                      QStringLiteral(",name=") + t.nombre + QStringLiteral(",meta_keywords=") +
                      t.palabras + QStringLiteral(",meta_title=") + t.titulo +
                      QStringLiteral(",meta_description=") + t.metaDescripcion +
                      QStringLiteral(",description=") + t.descripcion +
                      QStringLiteral(",description_short=") + t.corta +
                      QStringLiteral(" WHERE id_product='") + N(id) +
                      QStringLiteral("' AND id_lang=") + N(gIdiomas.at(i)) + QStringLiteral("||"));
    }
}

// The files of an old image on the server: flat, every generated size, and
// its own file in its folder.
void ListaBorrado(const VolcadoPrestashop& v, const QString& n) {
    const QString d = CadenaDirImage(n);
    for (const QString& linea : {QStringLiteral("img/p/") + n + QStringLiteral(".jpg;"),
                                 QStringLiteral("img/p/") + d + '/' + n + QStringLiteral("-*.jpg;"),
                                 QStringLiteral("img/p/") + d + '/' + n + QStringLiteral(".jpg;")})
        EscribeFichero(v.RutaImgBorra, QStringLiteral("T"), linea);
}

// Every image the look-up found for the product, by the ids it already holds.
void BorraImagenes(ArticuloEnCurso& a, qint32 id) {
    db::Recordset& rs = a.producto;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (rs.Value(QStringLiteral("id_product")).toLongLong() != id) break;
        const QVariant imagen = QuitaNulo(rs.Value(QStringLiteral("id_image")));
        if (EsVacio(imagen)) continue;
        const QString n = TextoValor(imagen);
        ListaBorrado(a.volcado, n);
        for (const char* tabla : {"ps_image_lang", "ps_image", "ps_image_shop"})
            Sentencia(a.volcado, QStringLiteral("DELETE FROM ") + QLatin1String(tabla) +
                                     QStringLiteral(" where id_image=") + n + QStringLiteral("||"));
    }
}

}  // namespace

void PasoActualizaProducto(ArticuloEnCurso& a) {
    VolcadoPrestashop& v = a.volcado;
    TrabajoArticulo trabajo(v);
    const qint32 id =
        static_cast<qint32>(a.producto.Value(QStringLiteral("id_product")).toLongLong());
    gTipoBD = QStringLiteral("MYSQL");
    v.Log(QStringLiteral("Actualizando articulo ") + a.CodArticulo + QStringLiteral(" / ") +
          TextoArticulo(a, QStringLiteral("codalternativo")));
    ValoresProducto p;
    if (!LeeValoresProducto(a, p)) return;
    ActualizaProducto(v, id, p);
    gTipoBD = QStringLiteral("ACCESS");
    ActualizaIdiomas(a, id);
    EscribeEtiquetas(a, id);
    if (v.Parametros.ArtFotos) {
        BorraImagenes(a, id);
        EscribeFotos(a, id);
    }
    Sentencia(v, QStringLiteral("DELETE FROM ps_category_product where id_product=") + N(id) +
                     QStringLiteral("||"));
    CategoriasProducto categorias(v, id);
    categorias.Enlaza(p.categoria);
    if (!EscribeContenido(a, id, true)) return;
    categorias.Adicionales(a);
    if (v.Parametros.Adjuntos) {
        RecogeAdjuntos(a, id);
        Sentencia(v, QStringLiteral("DELETE FROM ps_product_attachment WHERE id_product=") + N(id) +
                         QStringLiteral("||"));
    }
    trabajo.Confirma();
}
