// Update of a product the shop already has: no field-by-field comparison.
// The ERP-owned columns of the product and shop rows and every language row
// are overwritten; tag links, category links, specific prices, combinations
// (and stock when the run sends it) are removed and written again; with the
// article pictures part of the run, the product's old images are deleted,
// listed for removal on the server, and the pictures inserted anew under new
// ids. Columns the shop owns (active, reference, date_add...) stay.
//
// As for a new product, the article's work reaches the batch only whole.

#include <QFileInfo>

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "sync/FilaTienda.h"
#include "sync/PasoArticulo.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

QString N(qint64 n) { return QString::number(n); }

// Every row of the product: the shop id is not part of the condition.
QString Donde(qint32 id) { return QStringLiteral("id_product='") + N(id) + QLatin1Char('\''); }

void ActualizaProducto(const EstadoVolcado& v, qint32 id, const ValoresProducto& p) {
    const ValorTienda categoria =
        p.categoria.isEmpty() ? ValorTienda(1) : ValorTienda::NumeroEnTexto(p.categoria);
    const FilaTienda producto =
        FilaTienda(QStringLiteral("ps_product"))
            .Con(QStringLiteral("id_tax_rules_group"), p.n.iva)
            .Con(QStringLiteral("id_manufacturer"), p.fabricante)
            .Con(QStringLiteral("supplier_reference"), ValorTienda::Texto(p.referenciaProveedor))
            .Con(QStringLiteral("id_category_default"), categoria)
            .Con(QStringLiteral("price"), p.n.precio)
            .Con(QStringLiteral("on_sale"), 0)
            .Con(QStringLiteral("date_upd"), ValorTienda::SqlArmado(kFechaSinConfirmar))
            .Con(QStringLiteral("weight"), p.n.peso)
            .Con(QStringLiteral("minimal_quantity"), p.n.cantidadMinima)
            .Con(QStringLiteral("cache_has_attachments"), ValorTienda::Texto(QStringLiteral("1")));
    Sentencia(v, producto.Actualizacion(Donde(id)) + QStringLiteral("||"));
    const FilaTienda tienda =
        FilaTienda(QStringLiteral("ps_product_shop"))
            .Con(QStringLiteral("id_tax_rules_group"), p.n.iva)
            .Con(QStringLiteral("id_category_default"), categoria)
            .Con(QStringLiteral("price"), p.n.precio)
            .Con(QStringLiteral("minimal_quantity"), p.n.cantidadMinima)
            .Con(QStringLiteral("on_sale"), 0)
            .Con(QStringLiteral("date_upd"), ValorTienda::SqlArmado(kFechaSinConfirmar));
    Sentencia(v, tienda.Actualizacion(Donde(id)) + QStringLiteral("||"));
}

void ActualizaIdiomas(const ArticuloEnCurso& a, qint32 id) {
    for (int i = 0; i < gIdiomas.size(); ++i) {
        const TextosIdioma t = LeeTextosIdioma(a, i);
        const FilaTienda fila =
            FilaTienda(QStringLiteral("ps_product_lang"))
                .Con(QStringLiteral("link_rewrite"), ValorTienda::Texto(t.url))
                .Con(QStringLiteral("name"), ValorTienda::Texto(t.nombre))
                .Con(QStringLiteral("meta_keywords"), ValorTienda::Texto(t.palabras))
                .Con(QStringLiteral("meta_title"), ValorTienda::Texto(t.titulo))
                .Con(QStringLiteral("meta_description"), ValorTienda::Texto(t.metaDescripcion))
                .Con(QStringLiteral("description"), ValorTienda::Texto(t.descripcion))
                .Con(QStringLiteral("description_short"), ValorTienda::Texto(t.corta));
        Sentencia(a.volcado, fila.Actualizacion(Donde(id) + QStringLiteral(" AND id_lang=") +
                                                N(gIdiomas.at(i))) +
                                 QStringLiteral("||"));
    }
}

// The files of an old image on the server: flat, every generated size, and
// its own file in its folder.
void ListaBorrado(const EstadoVolcado& v, const QString& n) {
    const QString d = CadenaDirImage(n);
    for (const QString& linea : {QStringLiteral("img/p/") + n + QStringLiteral(".jpg;"),
                                 QStringLiteral("img/p/") + d + '/' + n + QStringLiteral("-*.jpg;"),
                                 QStringLiteral("img/p/") + d + '/' + n + QStringLiteral(".jpg;")})
        EscribeFichero(v.RutaImgBorraArticulo, QStringLiteral("T"), linea);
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

void ReescribeFotos(ArticuloEnCurso& a, qint32 id) {
    if (!CarpetasFotosLegibles(a, QStringLiteral("SE CONSERVAN SUS IMÁGENES"))) return;
    BorraImagenes(a, id);
    EscribeFotos(a, id);
}

}  // namespace

void PasoActualizaProducto(ArticuloEnCurso& a) {
    EstadoVolcado& v = a.volcado;
    TrabajoArticulo trabajo(v);
    const qsizetype fotos = gNumFotosArticulos;
    const qint32 id =
        static_cast<qint32>(a.producto.Value(QStringLiteral("id_product")).toLongLong());
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    v.Log(QStringLiteral("Actualizando articulo ") + a.CodArticulo + QStringLiteral(" / ") +
          TextoArticulo(a, QStringLiteral("codalternativo")));
    ValoresProducto p;
    if (!LeeValoresProducto(a, p)) return;
    ActualizaProducto(v, id, p);
    CategoriasProducto categorias(v, id);
    {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        ActualizaIdiomas(a, id);
        EscribeEtiquetas(a, id);
        if (v.Parametros.ArtFotos) ReescribeFotos(a, id);
        Sentencia(v, QStringLiteral("DELETE FROM ps_category_product where id_product=") + N(id) +
                         QStringLiteral("||"));
        categorias.Enlaza(p.categoria);
    }
    if (!EscribeContenido(a, id, true)) return;
    categorias.Adicionales(a);
    if (v.Parametros.Adjuntos) {
        RecogeAdjuntos(a, id);
        Sentencia(v, QStringLiteral("DELETE FROM ps_product_attachment WHERE id_product=") + N(id) +
                         QStringLiteral("||"));
    }
    trabajo.Confirma();
    v.Publicacion.Escrito(id, p.fecha, fotos + 1, gNumFotosArticulos, a.CodArticulo);
    // Pictures kept because their folder could not be read are not the
    // article's pictures: the product stays unconfirmed until a run reads it,
    // as it does while one of its pictures does not read whole.
    if (a.fotosConservadas || a.fotoIncompleta) v.Publicacion.FallaProducto(id);
}
