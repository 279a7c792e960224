// New product: an article the shop does not have gets the next product id of
// the run's counter and, in the statements of its batch, its product and shop
// rows, one language row per shop language, its tag links, its pictures, its
// default category, then (other files) its specific prices, combinations and
// stock, and last its favourite and extra categories. Its attachments are
// collected for the attachment phase after the loop. Nothing is read back
// from the shop: the ids come from the counters.
//
// The article's work is kept apart (TrabajoArticulo) and reaches the batch
// only when every step has accepted the article.

#include "core/Genericas.h"
#include "sync/PasoArticulo.h"

namespace {

QString N(qint64 n) { return QString::number(n); }

QString CategoriaOUno(const QString& categoria) {
    return categoria.isEmpty() ? QStringLiteral("1") : categoria;
}

void FilaProducto(const VolcadoPrestashop& v, qint32 id, const QString& referencia,
                  const ValoresProducto& p) {
    const QStringList valores = {N(id),
                                 QStringLiteral("null"),
                                 p.fabricante,
                                 p.n.iva,
                                 CategoriaOUno(p.categoria),
                                 QStringLiteral("0"),
                                 QStringLiteral("null"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 p.n.precio,
                                 QStringLiteral("0"),
                                 LiteralMySQL(referencia),
                                 p.referenciaProveedor,
                                 QStringLiteral("NULL"),
                                 p.n.peso,
                                 p.n.cantidadMinima,
                                 QStringLiteral("1"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("1"),
                                 QStringLiteral("0"),
                                 p.fecha,
                                 p.fecha,
                                 QStringLiteral("'1'")};
    Sentencia(v, QStringLiteral("INSERT INTO ps_product (id_product,id_supplier,id_manufacturer,"
                                "id_tax_rules_group,id_category_default,on_sale,ean13,ecotax,"
                                "quantity,price,wholesale_price,reference,supplier_reference,"
                                "location,weight,minimal_quantity,out_of_stock,quantity_discount,"
                                "customizable,uploadable_files,text_fields,active,indexed,"
                                "date_add,date_upd,cache_has_attachments) VALUES (") +
                     valores.join(QLatin1Char(',')) + QStringLiteral(")||"));
}

void FilaTienda(const VolcadoPrestashop& v, qint32 id, const ValoresProducto& p) {
    const QStringList valores = {N(id),
                                 QStringLiteral("1"),
                                 p.n.iva,
                                 CategoriaOUno(p.categoria),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 p.n.precio,
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("0"),
                                 QStringLiteral("1"),
                                 QStringLiteral("0"),
                                 p.fecha,
                                 p.fecha,
                                 p.n.cantidadMinima};
    Sentencia(v, QStringLiteral("INSERT INTO ps_product_shop (id_product,id_shop,"
                                "id_tax_rules_group,id_category_default,on_sale,ecotax,price,"
                                "wholesale_price,customizable,uploadable_files,text_fields,"
                                "active,indexed,date_add,date_upd,minimal_quantity) VALUES (") +
                     valores.join(QLatin1Char(',')) + QStringLiteral(")||"));
}

void FilasIdioma(const ArticuloEnCurso& a, qint32 id) {
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const TextosIdioma t = LeeTextosIdioma(a, i);
        // The new row's description keeps the blank the shop has always had
        // after it; an update writes it without.
        QString descripcion = t.descripcion;
        descripcion.insert(descripcion.size() - 1, QLatin1Char(' '));
        Sentencia(a.volcado,
                  QStringLiteral("INSERT INTO ps_product_lang (id_product,id_lang,link_rewrite,"
                                 "meta_keywords,meta_title,meta_description,name,description,"
                                 "description_short) VALUES (") +
                      N(id) + ',' + N(gIdiomas.at(i)) + ',' +
                      QStringList{t.url, t.palabras, t.titulo, t.metaDescripcion, t.nombre,
                                  descripcion, t.corta}
                          .join(QLatin1Char(',')) +
                      QStringLiteral(")||"));
    }
}

}  // namespace

void PasoProductoNuevo(ArticuloEnCurso& a) {
    VolcadoPrestashop& v = a.volcado;
    if (v.Parametros.Tipo == QLatin1String("F")) return;
    TrabajoArticulo trabajo(v);
    const qint32 id = ++v.Contadores.UltimoIdProducto;
    v.Log(QStringLiteral("Añadiendo artículo ") + a.CodArticulo + QStringLiteral(" / ") +
          TextoArticulo(a, QStringLiteral("codalternativo")));
    ValoresProducto p;
    if (!LeeValoresProducto(a, p)) return;
    FilaProducto(v, id, a.CodArticulo, p);
    FilaTienda(v, id, p);
    gTipoBD = QStringLiteral("ACCESS");
    FilasIdioma(a, id);
    EscribeEtiquetas(a, id);
    EscribeFotos(a, id);
    CategoriasProducto categorias(v, id);
    categorias.Enlaza(p.categoria);
    if (!EscribeContenido(a, id, false)) return;
    categorias.Adicionales(a);
    if (v.Parametros.Adjuntos) RecogeAdjuntos(a, id);
    trabajo.Confirma();
}
