// Specific prices of a product: one row per price list (list k for customer
// group k + 3) and the rows of the offers made on the article itself (OFERTAS
// with IDCONF '0').
//
// Everything is read and checked first, then written, so a price or discount
// that is not a number leaves the article out before any row or id exists.
// Ids come from the run's counter, raised per row in writing order. An offer
// goes to the group of the list whose customers receive it, and to groups 1 to
// 3 as well when that list is the default one. An offer that falls on the same
// group and dates as an earlier row (an undated offer and its list's own row)
// takes that row's place: the shop would otherwise hold two rivals for the same
// customers, and the newer schema refuses the second as a duplicate.

#include <QDateTime>
#include <QVector>
#include <cmath>
#include <limits>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/BusquedasArticulos.h"
#include "sync/ContenidoArticulo.h"
#include "sync/FilaTienda.h"
#include "sync/SeleccionArticulos.h"

namespace {

const QString kSinFecha = QStringLiteral("0000-00-00 00:00:00");

struct FilaPrecio {
    int grupo = 0;
    double precio = 0;
    double reduccion = 0;
    bool porcentaje = false;
    bool oferta = false;
    QString desde = kSinFecha, hasta = kSinFecha;  // shop dates
};

QString SentenciaFila(const FilaPrecio& f, qint32 id, qint32 producto, bool conReductionTax) {
    FilaTienda fila(QStringLiteral("ps_specific_price"));
    fila.Con(QStringLiteral("ID_SPECIFIC_PRICE"), id)
        .Con(QStringLiteral("ID_PRODUCT"), producto)
        .Con(QStringLiteral("ID_SHOP"), 0)
        .Con(QStringLiteral("ID_CURRENCY"), 0)
        .Con(QStringLiteral("ID_COUNTRY"), 0)
        .Con(QStringLiteral("ID_GROUP"), f.grupo)
        .Con(QStringLiteral("PRICE"), ValorTienda::Decimal(f.precio))
        .Con(QStringLiteral("FROM_QUANTITY"), 1)
        .Con(QStringLiteral("REDUCTION"), ValorTienda::Decimal(f.reduccion))
        .Con(QStringLiteral("REDUCTION_TYPE"),
             ValorTienda::Texto(f.porcentaje ? QStringLiteral("percentage")
                                             : QStringLiteral("amount")));
    if (f.oferta)
        fila.Con(QStringLiteral("`from`"), ValorTienda::Texto(f.desde))
            .Con(QStringLiteral("`to`"), ValorTienda::Texto(f.hasta));
    if (conReductionTax) fila.Con(QStringLiteral("reduction_tax"), 0);
    return fila.Insercion() + QStringLiteral("||");
}

// Reads a number of the ERP or rejects the article naming the field.
bool Numero(ArticuloEnCurso& a, const QString& campo, const QVariant& valor,
            std::optional<double>& n, const ColumnaNumerica& columna = {}) {
    if (LeeNumeroERP(valor, n)) {
        const QString fuera = n ? FueraDeColumna(*n, columna, valor) : QString();
        return fuera.isEmpty() || RechazaArticulo(a, campo, fuera);
    }
    return RechazaArticulo(
        a, campo, QStringLiteral("NO ES UN NÚMERO ('") + TextoValor(valor) + QStringLiteral("')"));
}

// The article's price of list k (1 to 5); nothing when it is null.
bool PrecioLista(ArticuloEnCurso& a, int k, std::optional<double>& precio) {
    const QString campo = QStringLiteral("PVP") + QString::number(k);
    return Numero(a, campo, a.seleccion.Value(campo), precio, kImporteTienda);
}

// A shop date of an offer bound: yyyy-MM-dd HH:mm:ss. An end date without
// time of day takes the whole day, so the last day of the offer is still in it.
bool FechaOferta(ArticuloEnCurso& a, const QString& campo, const QVariant& valor, bool fin,
                 QString& fecha, QDateTime& leida) {
    if (EsVacio(valor) || valor.toString().trimmed().isEmpty()) {
        fecha = kSinFecha;
        return true;
    }
    QDateTime d = ComoFechaHora(valor);
    leida = d;
    if (!d.isValid())
        return RechazaArticulo(
            a, campo,
            QStringLiteral("NO ES UNA FECHA ('") + TextoValor(valor) + QStringLiteral("')"));
    if (fin && d.time() == QTime(0, 0)) d.setTime(QTime(23, 59, 59));
    fecha = d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return true;
}

struct Oferta {
    std::optional<double> dto[4], pvpdef, precio, tarifa;
    QString desde, hasta;   // as the shop holds them
    QDateTime inicio, fin;  // as the ERP holds them, for the warnings
};

// An offer that cannot be priced is not sent; the line says which and why.
// OFERTAS has no key of its own: an offer is told by its article and dates.
void AvisaOferta(ArticuloEnCurso& a, const Oferta& o, const QString& motivo) {
    auto fecha = [](const QDateTime& d) {
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-");
    };
    a.volcado.Log(QStringLiteral("AVISO: LA OFERTA DEL ARTÍCULO ") + a.CodArticulo +
                  QStringLiteral(" DEL ") + fecha(o.inicio) + QStringLiteral(" AL ") +
                  fecha(o.fin) + QStringLiteral(" NO SE ENVÍA: ") + motivo);
}

// A price-list number as the offer names it: 1 to 5, or nothing.
std::optional<int> Lista(const std::optional<double>& n) {
    if (!n || *n != std::floor(*n) || *n < 1 || *n > 5) return std::nullopt;
    return static_cast<int>(*n);
}

bool LeeOferta(ArticuloEnCurso& a, db::Recordset& rs, Oferta& o) {
    for (int i = 0; i < 4; ++i) {
        const QString campo = QStringLiteral("DTOCOM") + QString::number(i + 1);
        if (!Numero(a, QStringLiteral("OFERTAS.") + campo, rs.Value(campo), o.dto[i])) return false;
    }
    return Numero(a, QStringLiteral("OFERTAS.pvpdef"), rs.Value(QStringLiteral("pvpdef")),
                  o.pvpdef) &&
           Numero(a, QStringLiteral("OFERTAS.PRECIO"), rs.Value(QStringLiteral("PRECIO")), o.precio,
                  kImporteTienda) &&
           Numero(a, QStringLiteral("OFERTAS.tarifaoprov"), rs.Value(QStringLiteral("tarifaoprov")),
                  o.tarifa) &&
           FechaOferta(a, QStringLiteral("OFERTAS.fechadesde"),
                       rs.Value(QStringLiteral("fechadesde")), false, o.desde, o.inicio) &&
           FechaOferta(a, QStringLiteral("OFERTAS.fechahasta"),
                       rs.Value(QStringLiteral("fechahasta")), true, o.hasta, o.fin);
}

// Puts `f` in place of an earlier row for the same group and dates, or last.
void Anade(QVector<FilaPrecio>& filas, const FilaPrecio& f) {
    for (FilaPrecio& previa : filas)
        if (previa.grupo == f.grupo && previa.desde == f.desde && previa.hasta == f.hasta) {
            previa = f;
            return;
        }
    filas << f;
}

// The rows of one offer row of OFERTAS; false when the article is rejected.
bool FilasOferta(ArticuloEnCurso& a, db::Recordset& rs, QVector<FilaPrecio>& filas) {
    Oferta o;
    if (!LeeOferta(a, rs, o)) return false;
    if (!o.tarifa || *o.tarifa >= 6) return true;  // not for a price list's customers
    const auto tarifa = Lista(o.tarifa);
    if (!tarifa) {
        AvisaOferta(a, o,
                    QStringLiteral("LA TARIFA DE CLIENTES ") + TextoDecimal(*o.tarifa) +
                        QStringLiteral(" NO EXISTE"));
        return true;
    }
    double d[4];
    for (int i = 0; i < 4; ++i) d[i] = o.dto[i].value_or(0);
    const double descuento = DescuentoEquivalente(d[0], d[1], d[2], d[3]).toDouble();
    const bool precioPropio = !o.pvpdef || *o.pvpdef == 0;

    FilaPrecio f;
    f.oferta = true;
    f.desde = o.desde;
    f.hasta = o.hasta;
    std::optional<double> base;
    if (precioPropio) {
        base = o.precio;
        if (descuento == 0) {
            // A fixed price: the list's price less the amount the customer saves.
            if (!PrecioLista(a, *tarifa, base)) return false;
            if (base && o.precio) f.reduccion = *base - *o.precio;
            if (!o.precio) base.reset();
        }
    } else {
        const auto lista = Lista(o.pvpdef);
        if (!lista) {
            AvisaOferta(a, o,
                        QStringLiteral("LA TARIFA ") + TextoDecimal(*o.pvpdef) +
                            QStringLiteral(" NO EXISTE"));
            return true;
        }
        if (!PrecioLista(a, *lista, base)) return false;
    }
    if (!base) {
        AvisaOferta(a, o, QStringLiteral("NO TIENE PRECIO"));
        return true;
    }
    f.precio = *base;
    if (descuento != 0) {
        f.reduccion = descuento / 100;
        f.porcentaje = true;
    }
    if (*tarifa == gPvpDefecto)
        for (int g = 1; g <= 3; ++g) {
            f.grupo = g;
            Anade(filas, f);
        }
    f.grupo = *tarifa + 3;
    Anade(filas, f);
    return true;
}

bool FilasArticulo(ArticuloEnCurso& a, QVector<FilaPrecio>& filas) {
    for (int k = 1; k <= 5; ++k) {
        std::optional<double> precio;
        if (!PrecioLista(a, k, precio)) return false;
        // No price on this list (null or 0): its customers pay the product's,
        // not nothing.
        if (!precio || *precio == 0) continue;
        FilaPrecio f;
        f.grupo = k + 3;
        f.precio = *precio;
        filas << f;
    }
    if (!PuedeTenerFilas(a.volcado.Busquedas.get(), QStringLiteral("OFERTAS"),
                         QStringLiteral("CODARTICULO"), a.CodArticulo))
        return true;
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM OFERTAS WHERE ") +
            CondicionCodigo(a.volcado.Busquedas.get(), QStringLiteral("OFERTAS"),
                            QStringLiteral("CODARTICULO"), a.CodArticulo) +
            QStringLiteral(" AND IDCONF='0'"),
        gConexionLocal);
    for (; !rs->Eof(); rs->MoveNext())
        if (!FilasOferta(a, *rs, filas)) return false;
    return true;
}

}  // namespace

bool PrecioConReductionTax(qint16 nivelTienda, const QString& versionTienda) {
    static const QStringList kVersiones = {"1.6.0.11", "1.6.0.12", "1.6.0.13", "1.6.0.14"};
    return nivelTienda > 0 || kVersiones.contains(versionTienda, Qt::CaseSensitive);
}

bool EscribePreciosEspecificos(ArticuloEnCurso& a, qint32 idProducto,
                               const QString& rutaSentencias) {
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    QVector<FilaPrecio> filas;
    if (!FilasArticulo(a, filas)) return false;
    qint32& ultimo = a.volcado.Contadores.UltimoIdPrecio;
    if (qint64(ultimo) + filas.size() > std::numeric_limits<qint32>::max())
        return RechazaArticulo(a, QStringLiteral("ID_SPECIFIC_PRICE"),
                               QStringLiteral("NO CABE EN LA COLUMNA"));

    // Also for a new product: the same step serves both, and an id once used
    // by a product removed by hand in the shop may still hold rows.
    EscribeSQL(rutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_specific_price WHERE id_product=") +
                   QString::number(idProducto) + QStringLiteral("||"));
    const bool conReductionTax = PrecioConReductionTax(gVersionPrestashop, a.volcado.VersionTienda);
    for (const FilaPrecio& f : filas)
        EscribeSQL(rutaSentencias, QStringLiteral("T"),
                   SentenciaFila(f, ++ultimo, idProducto, conReductionTax));
    return true;
}
