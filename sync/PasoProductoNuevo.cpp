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
#include "sync/FilaTienda.h"
#include "sync/PasoArticulo.h"

namespace {

ValorTienda CategoriaOUno(const QString& categoria) {
    return categoria.isEmpty() ? ValorTienda(1) : ValorTienda::NumeroEnTexto(categoria);
}

void FilaProducto(const EstadoVolcado& v, qint32 id, const QString& referencia,
                  const ValoresProducto& p) {
    const ValorTienda cero(0), uno(1);
    const FilaTienda fila =
        FilaTienda(QStringLiteral("ps_product"))
            .Con(QStringLiteral("id_product"), id)
            .Con(QStringLiteral("id_supplier"), ValorTienda::Nulo())
            .Con(QStringLiteral("id_manufacturer"), p.fabricante)
            .Con(QStringLiteral("id_tax_rules_group"), p.n.iva)
            .Con(QStringLiteral("id_category_default"), CategoriaOUno(p.categoria))
            .Con(QStringLiteral("on_sale"), cero)
            .Con(QStringLiteral("ean13"), ValorTienda::Nulo())
            .Con(QStringLiteral("ecotax"), cero)
            .Con(QStringLiteral("quantity"), cero)
            .Con(QStringLiteral("price"), p.n.precio)
            .Con(QStringLiteral("wholesale_price"), cero)
            .Con(QStringLiteral("reference"), ValorTienda::Texto(referencia))
            .Con(QStringLiteral("supplier_reference"), ValorTienda::Texto(p.referenciaProveedor))
            .Con(QStringLiteral("location"), ValorTienda::Nulo("NULL"))
            .Con(QStringLiteral("weight"), p.n.peso)
            .Con(QStringLiteral("minimal_quantity"), p.n.cantidadMinima)
            .Con(QStringLiteral("out_of_stock"), uno)
            .Con(QStringLiteral("quantity_discount"), cero)
            .Con(QStringLiteral("customizable"), cero)
            .Con(QStringLiteral("uploadable_files"), cero)
            .Con(QStringLiteral("text_fields"), cero)
            .Con(QStringLiteral("active"), uno)
            .Con(QStringLiteral("indexed"), cero)
            .Con(QStringLiteral("date_add"), ValorTienda::SqlArmado(p.fecha))
            .Con(QStringLiteral("date_upd"), ValorTienda::SqlArmado(kFechaSinConfirmar))
            .Con(QStringLiteral("cache_has_attachments"), ValorTienda::Texto(QStringLiteral("1")));
    Sentencia(v, fila.Insercion() + QStringLiteral("||"));
}

void FilaProductoTienda(const EstadoVolcado& v, qint32 id, const ValoresProducto& p) {
    const ValorTienda cero(0), uno(1);
    const FilaTienda fila =
        FilaTienda(QStringLiteral("ps_product_shop"))
            .Con(QStringLiteral("id_product"), id)
            .Con(QStringLiteral("id_shop"), uno)
            .Con(QStringLiteral("id_tax_rules_group"), p.n.iva)
            .Con(QStringLiteral("id_category_default"), CategoriaOUno(p.categoria))
            .Con(QStringLiteral("on_sale"), cero)
            .Con(QStringLiteral("ecotax"), cero)
            .Con(QStringLiteral("price"), p.n.precio)
            .Con(QStringLiteral("wholesale_price"), cero)
            .Con(QStringLiteral("customizable"), cero)
            .Con(QStringLiteral("uploadable_files"), cero)
            .Con(QStringLiteral("text_fields"), cero)
            .Con(QStringLiteral("active"), uno)
            .Con(QStringLiteral("indexed"), cero)
            .Con(QStringLiteral("date_add"), ValorTienda::SqlArmado(p.fecha))
            .Con(QStringLiteral("date_upd"), ValorTienda::SqlArmado(kFechaSinConfirmar))
            .Con(QStringLiteral("minimal_quantity"), p.n.cantidadMinima);
    Sentencia(v, fila.Insercion() + QStringLiteral("||"));
}

void FilasIdioma(const ArticuloEnCurso& a, qint32 id) {
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const TextosIdioma t = LeeTextosIdioma(a, i);
        // The new row's description ends with a blank; an update writes it
        // without.
        const ValorTienda descripcion = ValorTienda::Texto(t.descripcion + QLatin1Char(' '));
        const FilaTienda fila =
            FilaTienda(QStringLiteral("ps_product_lang"))
                .Con(QStringLiteral("id_product"), id)
                .Con(QStringLiteral("id_lang"), gIdiomas.at(i))
                .Con(QStringLiteral("link_rewrite"), ValorTienda::Texto(t.url))
                .Con(QStringLiteral("meta_keywords"), ValorTienda::Texto(t.palabras))
                .Con(QStringLiteral("meta_title"), ValorTienda::Texto(t.titulo))
                .Con(QStringLiteral("meta_description"), ValorTienda::Texto(t.metaDescripcion))
                .Con(QStringLiteral("name"), ValorTienda::Texto(t.nombre))
                .Con(QStringLiteral("description"), descripcion)
                .Con(QStringLiteral("description_short"), ValorTienda::Texto(t.corta));
        Sentencia(a.volcado, fila.Insercion() + QStringLiteral("||"));
    }
}

}  // namespace

void PasoProductoNuevo(ArticuloEnCurso& a) {
    EstadoVolcado& v = a.volcado;
    if (v.Parametros.Tipo == QLatin1String("F")) return;
    TrabajoArticulo trabajo(v);
    const qsizetype fotos = gNumFotosArticulos;
    const qint32 id = ++v.Contadores.UltimoIdProducto;
    v.Log(QStringLiteral("Añadiendo artículo ") + a.CodArticulo + QStringLiteral(" / ") +
          TextoArticulo(a, QStringLiteral("codalternativo")));
    ValoresProducto p;
    if (!LeeValoresProducto(a, p)) return;
    FilaProducto(v, id, a.CodArticulo, p);
    FilaProductoTienda(v, id, p);
    CategoriasProducto categorias(v, id);
    {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        FilasIdioma(a, id);
        EscribeEtiquetas(a, id);
        if (v.Parametros.ArtFotos &&
            CarpetasFotosLegibles(
                a, QStringLiteral("SE PUBLICA SIN IMÁGENES HASTA QUE SE PUEDA LEER")))
            EscribeFotos(a, id);
        categorias.Enlaza(p.categoria);
    }
    if (!EscribeContenido(a, id, false)) return;
    categorias.Adicionales(a);
    if (v.Parametros.Adjuntos) RecogeAdjuntos(a, id);
    trabajo.Confirma();
    v.Publicacion.Escrito(id, p.fecha, fotos + 1, gNumFotosArticulos, a.CodArticulo);
    // A picture that did not read whole, or whose folder could not be read,
    // is sent by a later run.
    if (a.fotosConservadas || a.fotoIncompleta) v.Publicacion.FallaProducto(id);
}
