// Combinations of a product: one for every way of choosing one configured value
// of each of the article's option categories (PS_CONF_ART_VAL).
//
// One ERP query reads every value of the article with the two ranks that name
// its shop attribute (the same counts the attribute phase gave the ids by);
// the cross product is then walked here, categories by code and values by
// SECUENCIA then VALOR, the last category turning fastest. Combination n of
// product p has the id p followed by n in five digits; the first is the
// default. Its price and weight impacts are the sums of the chosen values'
// increments (default price list) and weights, 0 when any of them is null.
// A value's picture becomes one image of the product the first time the
// article uses it, and is linked to every combination that holds the value.
// A category holds each attribute once: older data may hold a value twice in
// an article's category (or a value outside the options that takes the rank,
// so the attribute, of another), which would give the product the same
// combinations twice; the later row is left out with an AVISO line.
//
// Every row is inserted through a selection of the product by its id, so rows
// for a product the batch failed to create are not left behind.

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/BusquedasArticulos.h"
#include "sync/ContenidoArticulo.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/PasoArticulo.h"
#include "sync/SeleccionArticulos.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

struct ValorConfigurado {
    QString valor, id;  // as PS_CONF_ART_VAL names the row
    qint32 atributo = 0;
    std::optional<double> incremento, peso;
    QString foto;
};
using Categoria = QVector<ValorConfigurado>;

QString ColumnaIncremento() {
    return gPvpDefecto == 1 ? QStringLiteral("INC_PVP")
                            : QStringLiteral("INC_PVP") + QString::number(gPvpDefecto);
}

bool LeeValor(ArticuloEnCurso& a, db::Recordset& rs, ValorConfigurado& v) {
    const auto numero = [&](const QString& campo, const QString& columna,
                            std::optional<double>& n) {
        const QVariant valor = rs.Value(columna);
        if (LeeNumeroERP(valor, n)) return true;
        return RechazaArticulo(
            a, QStringLiteral("PS_CONF_ART_VAL.") + campo,
            QStringLiteral("NO ES UN NÚMERO ('") + TextoValor(valor) + QStringLiteral("')"));
    };
    if (!numero(ColumnaIncremento(), QStringLiteral("INC"), v.incremento) ||
        !numero(QStringLiteral("PESO"), QStringLiteral("PESO"), v.peso))
        return false;
    const qint32 ncat = static_cast<qint32>(ValorNumerico(rs.Value(QStringLiteral("NCAT"))));
    const qint32 nopc = static_cast<qint32>(ValorNumerico(rs.Value(QStringLiteral("NOPC"))));
    v.atributo = IdAtributo(ncat, nopc);
    v.foto = TextoValor(QuitaNulo(rs.Value(QStringLiteral("FOTO"))));
    v.valor = TextoValor(QuitaNulo(rs.Value(QStringLiteral("VALOR"))));
    v.id = TextoValor(QuitaNulo(rs.Value(QStringLiteral("ID"))));
    return true;
}

// A value row whose attribute an earlier row of its category already gives.
void AvisaRepetido(ArticuloEnCurso& a, const QString& categoria, const ValorConfigurado& v,
                   const ValorConfigurado& primero) {
    a.volcado.Servicios.Registro.Avisa(
        QStringLiteral("ARTÍCULO ") + a.CodArticulo + QStringLiteral(", CATEGORÍA ") + categoria +
        QStringLiteral(": EL VALOR ") + v.valor + QStringLiteral(" (ID ") + v.id +
        QStringLiteral(") REPITE EL ATRIBUTO DEL VALOR ") + primero.valor +
        QStringLiteral(" (ID ") + primero.id +
        QStringLiteral("); SUS COMBINACIONES SE PUBLICAN UNA SOLA VEZ"));
}

// The article's categories in code order, each with its values in order.
bool LeeCategorias(ArticuloEnCurso& a, QVector<Categoria>& categorias) {
    if (!PuedeTenerFilas(a.volcado.Busquedas.get(), QStringLiteral("PS_CONF_ART_VAL"),
                         QStringLiteral("CODARTICULO"), a.CodArticulo))
        return true;
    const bool listaValida = gPvpDefecto >= 1 && gPvpDefecto <= 5;
    const QString sql =
        QStringLiteral("SELECT V.CODCATEGORIA,V.VALOR,V.ID,") +
        (listaValida ? QStringLiteral("V.") + ColumnaIncremento() : QStringLiteral("NULL")) +
        QStringLiteral(
            " AS INC,V.PESO,V.FOTO,(SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
            "CAT2.CODCATEGORIA<=V.CODCATEGORIA) AS NCAT,(SELECT COUNT(*) FROM M_OPCIONALES AS "
            "OPC2 WHERE OPC2.CODCATEGORIA=V.CODCATEGORIA AND OPC2.CODOPCIONAL<=V.VALOR) AS NOPC "
            "FROM PS_CONF_ART_VAL AS V WHERE ") +
        CondicionCodigo(a.volcado.Busquedas.get(), QStringLiteral("PS_CONF_ART_VAL"),
                        QStringLiteral("CODARTICULO"), a.CodArticulo, QStringLiteral("V.")) +
        QStringLiteral(" ORDER BY V.CODCATEGORIA,V.SECUENCIA,V.VALOR,V.ID");
    auto rs = AbreRecordsetLectura(sql, gConexionLocal);
    if (!rs->Eof() && !listaValida)
        return RechazaArticulo(a, QStringLiteral("INC_PVP") + QString::number(gPvpDefecto),
                               QStringLiteral("NO EXISTE: LA TARIFA POR DEFECTO NO ES DE 1 A 5"));
    QString anterior;
    QHash<qint32, int> atributos;  // of the current category: attribute -> its row
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString codigo = TextoValor(rs->Value(QStringLiteral("CODCATEGORIA")));
        if (categorias.isEmpty() || codigo != anterior) {
            categorias.append(Categoria());
            atributos.clear();
        }
        anterior = codigo;
        ValorConfigurado v;
        if (!LeeValor(a, *rs, v)) return false;
        const auto primero = atributos.constFind(v.atributo);
        if (primero != atributos.constEnd()) {
            AvisaRepetido(a, codigo, v, categorias.last()[*primero]);
            continue;
        }
        atributos.insert(v.atributo, int(categorias.last().size()));
        categorias.last().append(v);
    }
    return true;
}

}  // namespace

QStringList FotosDeValores(ArticuloEnCurso& a) {
    QStringList fotos;
    if (!PuedeTenerFilas(a.volcado.Busquedas.get(), QStringLiteral("PS_CONF_ART_VAL"),
                         QStringLiteral("CODARTICULO"), a.CodArticulo))
        return fotos;
    const DialectoTemporal access(QStringLiteral("ACCESS"));
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT DISTINCT FOTO FROM PS_CONF_ART_VAL WHERE ") +
            CondicionCodigo(a.volcado.Busquedas.get(), QStringLiteral("PS_CONF_ART_VAL"),
                            QStringLiteral("CODARTICULO"), a.CodArticulo),
        gConexionLocal);
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString foto = TextoValor(QuitaNulo(rs->Value(QStringLiteral("FOTO"))));
        if (!foto.trimmed().isEmpty()) fotos << foto;
    }
    return fotos;
}

namespace {

qint64 CuantasCombinaciones(const QVector<Categoria>& categorias) {
    if (categorias.isEmpty()) return 0;
    qint64 n = 1;
    for (const Categoria& c : categorias) {
        n *= c.size();
        if (n > 99999) return n;
    }
    return n;
}

std::optional<double> Suma(const QVector<const ValorConfigurado*>& elegidos,
                           std::optional<double> ValorConfigurado::*campo) {
    double s = 0;
    for (const ValorConfigurado* v : elegidos) {
        if (!(v->*campo)) return std::nullopt;
        s += *(v->*campo);
    }
    return s;
}

// What the walk writes, for one product.
class Escritor {
  public:
    Escritor(ArticuloEnCurso& a, qint32 producto, const QString& ruta)
        : a_(a), producto_(producto), ruta_(ruta), nueva_(gVersionPrestashop > 0) {
        coverPendiente_ = !a.conPortada;
    }

    void Borrados() {
        const QString p = QString::number(producto_);
        const QString rango =
            QStringLiteral(" WHERE id_product_attribute BETWEEN ") +
            QString::number(qint64(producto_) * 100000) + QStringLiteral(" AND ") +
            QString::number(qint64(producto_) * 100000 + 99999) + QStringLiteral("||");
        Escribe(QStringLiteral("DELETE FROM ps_product_attribute WHERE id_product=") + p +
                QStringLiteral("||"));
        Escribe(QStringLiteral("DELETE FROM ps_product_attribute_combination") + rango);
        Escribe(nueva_ ? QStringLiteral("DELETE FROM ps_product_attribute_shop WHERE id_product=") +
                             p + QStringLiteral("||")
                       : QStringLiteral("DELETE FROM ps_product_attribute_shop") + rango);
        // Pictures kept as they are keep their links to the same combinations.
        if (!a_.fotosConservadas)
            Escribe(QStringLiteral("DELETE FROM ps_product_attribute_image") + rango);
    }

    void Combinacion(qint32 numero, const QVector<const ValorConfigurado*>& elegidos) {
        const qint64 id = qint64(producto_) * 100000 + numero;
        for (int i = 0; i < elegidos.size(); ++i) {
            Escribe(FilaTienda(QStringLiteral("ps_product_attribute_combination"))
                        .Con(QStringLiteral("ID_ATTRIBUTE"), elegidos[i]->atributo)
                        .Con(QStringLiteral("ID_PRODUCT_ATTRIBUTE"), id)
                        .InsercionSelect() +
                    DeProducto());
            if (!a_.volcado.Parametros.ArtFotos || a_.fotosConservadas ||
                elegidos[i]->foto.isEmpty())
                continue;
            const QString imagen = Imagen(elegidos[i]->foto);
            if (!imagen.isEmpty())
                Escribe(FilaTienda(QStringLiteral("ps_product_attribute_image"))
                            .Con(QStringLiteral("id_image"), ValorTienda::NumeroEnTexto(imagen))
                            .Con(QStringLiteral("id_product_attribute"), id)
                            .InsercionSelect() +
                        DeProducto());
        }
        const ValorTienda precio =
            ValorTienda::Decimal(Suma(elegidos, &ValorConfigurado::incremento).value_or(0));
        const ValorTienda peso =
            ValorTienda::Decimal(Suma(elegidos, &ValorConfigurado::peso).value_or(0));
        // The newer schema keeps one default per product by a unique key that
        // NULLs pass; the older one has no NULL in the column.
        const ValorTienda defecto = numero == 1 ? ValorTienda(1)
                                    : nueva_    ? ValorTienda::Nulo("NULL")
                                                : ValorTienda(0);
        Escribe(FilaTienda(QStringLiteral("ps_product_attribute"))
                    .Con(QStringLiteral("ID_PRODUCT_ATTRIBUTE"), id)
                    .Con(QStringLiteral("ID_PRODUCT"), ValorTienda::Sql("ID_PRODUCT"))
                    .Con(QStringLiteral("PRICE"), precio)
                    .Con(QStringLiteral("WEIGHT"), peso)
                    .Con(QStringLiteral("DEFAULT_ON"), defecto)
                    .InsercionSelect() +
                DeProducto());
        FilaTienda tienda(QStringLiteral("ps_product_attribute_shop"));
        tienda.Con(QStringLiteral("ID_PRODUCT_ATTRIBUTE"), id);
        if (nueva_) tienda.Con(QStringLiteral("ID_PRODUCT"), ValorTienda::Sql("ID_PRODUCT"));
        tienda.Con(QStringLiteral("ID_SHOP"), 1)
            .Con(QStringLiteral("PRICE"), precio)
            .Con(QStringLiteral("WEIGHT"), peso)
            .Con(QStringLiteral("DEFAULT_ON"), defecto);
        Escribe(tienda.InsercionSelect() + DeProducto());
    }

  private:
    void Escribe(const QString& s) { EscribeSQL(ruta_, QStringLiteral("T"), s); }

    QString DeProducto() const {
        return QStringLiteral(" FROM ps_product WHERE ID_PRODUCT=") + QString::number(producto_) +
               QStringLiteral("||");
    }

    // The image id of a value's picture, making the image on its first use;
    // empty for a picture that cannot be published (said once).
    QString Imagen(const QString& ruta) {
        const auto hecha = imagenes_.constFind(ruta);
        if (hecha != imagenes_.constEnd()) return hecha.value();
        if (!FotoPublicable(a_, ruta)) {
            imagenes_.insert(ruta, QString());
            return QString();
        }
        const qint32 imagen = ++a_.volcado.Contadores.UltimoIdImagen;
        const QString id = QString::number(imagen);
        imagenes_.insert(ruta, id);
        // One cover per product: the first picture written, which is a slot
        // photo when the article has one.
        const ValorTienda cover = coverPendiente_ ? ValorTienda(1)
                                  : nueva_        ? ValorTienda::Nulo()
                                                  : ValorTienda(0);
        coverPendiente_ = false;
        // Position 11: after the article's own ten photo slots.
        for (const QString& fila : FilasImagen(imagen, producto_, 11, cover)) Escribe(fila);
        for (int j = 0; j < gIdiomas.size(); ++j) {
            const QString nombre = TextoValor(QuitaNulo(
                a_.seleccion.Value(QStringLiteral("PSCAMPODESCRIPCION") + QString::number(j))));
            Escribe(FilaTienda(QStringLiteral("ps_image_lang"))
                        .Con(QStringLiteral("id_image"), imagen)
                        .Con(QStringLiteral("id_lang"), gIdiomas[j])
                        .Con(QStringLiteral("legend"), ValorTienda::Texto(Leyenda(nombre)))
                        .Insercion() +
                    QStringLiteral("||"));
        }
        ++gNumFotosArticulos;
        if (gFotosArticulos.size() <= gNumFotosArticulos)
            gFotosArticulos.resize(gNumFotosArticulos + 1);
        gFotosArticulos[gNumFotosArticulos] = {ruta, id + QStringLiteral(".jpg")};
        EscribeFichero(a_.volcado.RutaCreaPathArticulo, QStringLiteral("T"),
                       CadenaDirImage(id) + QLatin1Char(';'));
        return id;
    }

    ArticuloEnCurso& a_;
    qint32 producto_;
    QString ruta_;
    bool nueva_;
    bool coverPendiente_ = true;
    QHash<QString, QString> imagenes_;  // picture path, exactly as read -> image id
};

// Distinct pictures the walk will turn into images.
qint64 CuantasFotos(const QVector<Categoria>& categorias) {
    QSet<QString> rutas;
    for (const Categoria& c : categorias)
        for (const ValorConfigurado& v : c)
            if (!v.foto.isEmpty()) rutas.insert(v.foto);
    return rutas.size();
}

// The largest impact any combination can add up to, by its values' sizes.
double MayorSuma(const QVector<Categoria>& categorias,
                 std::optional<double> ValorConfigurado::*campo) {
    double suma = 0;
    for (const Categoria& c : categorias) {
        double mayor = 0;
        for (const ValorConfigurado& v : c)
            mayor = std::max(mayor, std::abs((v.*campo).value_or(0)));
        suma += mayor;
    }
    return suma;
}

}  // namespace

bool EscribeCombinaciones(ArticuloEnCurso& a, qint32 idProducto, bool actualizando,
                          const QString& rutaSentencias) {
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    QVector<Categoria> categorias;
    if (!LeeCategorias(a, categorias)) return false;
    const qint64 total = CuantasCombinaciones(categorias);
    if (total > 0 && !IdCombinacionCabe(idProducto, total))
        return RechazaArticulo(a, QStringLiteral("ID_PRODUCT_ATTRIBUTE"),
                               QStringLiteral("NO CABE: ") + QString::number(total) +
                                   QStringLiteral(" COMBINACIONES DEL PRODUCTO ") +
                                   QString::number(idProducto));
    // A price or weight impact past the shop's column would be stored as its
    // largest value.
    for (const auto& [campo, columna] :
         {std::pair{&ValorConfigurado::incremento, ColumnaIncremento()},
          std::pair{&ValorConfigurado::peso, QStringLiteral("PESO")}})
        if (MayorSuma(categorias, campo) > kDecimalTienda.maximo)
            return RechazaArticulo(a, QStringLiteral("PS_CONF_ART_VAL.") + columna,
                                   QStringLiteral("NO CABE EN LA TIENDA: LA SUMA DE UNA "
                                                  "COMBINACIÓN PASA DE 99999999999999.999999"));
    if (a.volcado.Parametros.ArtFotos &&
        qint64(a.volcado.Contadores.UltimoIdImagen) + CuantasFotos(categorias) >
            std::numeric_limits<qint32>::max())
        return RechazaArticulo(a, QStringLiteral("ID_IMAGE"), QStringLiteral("NO CABE"));

    Escritor escritor(a, idProducto, rutaSentencias);
    if (actualizando) escritor.Borrados();
    if (total == 0) return true;

    // The walk: an odometer over the categories, the last one turning fastest.
    QVector<int> posicion(categorias.size(), 0);
    QVector<const ValorConfigurado*> elegidos(categorias.size());
    for (qint32 numero = 1; numero <= total; ++numero) {
        for (int i = 0; i < categorias.size(); ++i) elegidos[i] = &categorias[i][posicion[i]];
        escritor.Combinacion(numero, elegidos);
        for (int i = categorias.size() - 1; i >= 0; --i) {
            if (++posicion[i] < categorias[i].size()) break;
            posicion[i] = 0;
        }
    }
    return true;
}
