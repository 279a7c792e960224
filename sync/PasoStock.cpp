// Stock of a product: its former rows in ps_stock_available are removed, then
// every combination the product has in the shop gets its row, and last the
// product's own row (combination 0), which holds the sum of its combinations'
// rows, as the shop itself keeps it; a product without combinations holds the
// article's stock: the sum of the listed warehouses for the current year.
//
// What each combination holds: outside configurator mode the ERP keeps one
// stock per article, and each combination gets all of it, so every one can be
// ordered while the article has stock. In configurator mode the ERP keeps the
// stock per configuration: a combination gets the stock of the configurations
// whose options it carries (text "[CAT:VAL][CAT:VAL]...", those with stock
// above zero), 0 when none.
//
// The rows are chosen when the batch runs, from the combinations the shop has
// then: those the same batch has just created, or, in a stock-only run, those
// an earlier run made.
//
// A run that sends no stock keeps the stock rows of the product's
// combinations, but not those of combinations the product no longer has: the
// product's row becomes the sum of the rows left (0 when none is left), and
// each removed combination's row goes, so a later combination given its id
// starts without its quantity.
//
// Row ids are left to the shop's AUTO_INCREMENT: ids made of the product id
// and the configuration id overflow the column and can repeat between
// products. A configuration row picks its combination when the batch runs, so
// it finds the combinations the same batch has just created; a configuration
// that matches none writes nothing, and two that match the same combination
// add up their stock rather than clash on the row's unique key.

#include <QHash>
#include <QStringList>
#include <QVector>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/BusquedasArticulos.h"
#include "sync/ContenidoArticulo.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"

namespace {

struct Configuracion {
    QString id;
    double cantidad = 0;
    QVector<qint32> atributos;
};

// The warehouse codes of gAlmacenes as a list of ERP literals.
QString ListaAlmacenes() {
    QStringList lista;
    for (const QString& c : gAlmacenes.split(QLatin1Char(','))) lista << LiteralAccess(c.trimmed());
    return lista.join(QLatin1Char(','));
}

bool Cantidad(ArticuloEnCurso& a, const QString& campo, const QVariant& valor, double& cantidad) {
    std::optional<double> n;
    if (!LeeNumeroERP(valor, n))
        return RechazaArticulo(
            a, campo,
            QStringLiteral("NO ES UN NÚMERO ('") + TextoValor(valor) + QStringLiteral("')"));
    cantidad = n.value_or(0);
    const QString fuera = FueraDeColumna(cantidad, kEnteroTienda, valor);
    return fuera.isEmpty() || RechazaArticulo(a, campo, fuera);
}

// Attribute id of a (category, value) pair, by the ranks the ERP gives them.
qint32 AtributoDe(const QString& categoria, const QString& valor) {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM M_OPCIONALES_CAT AS CAT2 WHERE "
                       "CAT2.CODCATEGORIA<=") +
            LiteralAccess(categoria) +
            QStringLiteral(") AS NCAT,COUNT(*) AS NOPC FROM M_OPCIONALES WHERE CODCATEGORIA=") +
            LiteralAccess(categoria) + QStringLiteral(" AND CODOPCIONAL<=") + LiteralAccess(valor),
        gConexionLocal);
    return IdAtributo(static_cast<qint32>(ValorNumerico(rs->Value(QStringLiteral("NCAT")))),
                      static_cast<qint32>(ValorNumerico(rs->Value(QStringLiteral("NOPC")))));
}

// The attribute ids of a configuration text, one per complete "[CAT:VAL]" pair.
QVector<qint32> AtributosDe(const QString& cadena, QHash<QString, qint32>& cache) {
    QVector<qint32> ids;
    QString categoria, valor;
    bool enCategoria = false;
    for (const QChar c : cadena) {
        if (c == QLatin1Char('[')) {
            enCategoria = true;
            categoria.clear();
            valor.clear();
        } else if (c == QLatin1Char(':')) {
            enCategoria = false;
            valor.clear();
        } else if (c == QLatin1Char(']')) {
            const QString clave = categoria + QChar(0x1f) + valor;
            auto it = cache.constFind(clave);
            if (it == cache.constEnd()) it = cache.insert(clave, AtributoDe(categoria, valor));
            ids << it.value();
            categoria.clear();
            valor.clear();
            enCategoria = false;
        } else if (enCategoria) {
            categoria += c;
        } else {
            valor += c;
        }
    }
    return ids;
}

bool LeeConfiguraciones(ArticuloEnCurso& a, QVector<Configuracion>& configuraciones) {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT M_EXIST_LOTE.CODARTICULO,CADENA,IDCONF,SUM(EXISTENCIAS) AS EXI "
                       "FROM m_Exist_Lote INNER JOIN CONFCAD ON "
                       "m_exist_lote.codarticulo=confcad.codarticulo AND "
                       "m_exist_lote.idconf=confcad.id WHERE ") +
            CondicionCodigo(a.volcado.Busquedas.get(), QStringLiteral("m_Exist_Lote"),
                            QStringLiteral("CODARTICULO"), a.CodArticulo,
                            QStringLiteral("m_exist_lote.")) +
            QStringLiteral(" AND ANIO=YEAR(DATE()) AND CODALMACEN IN (") + ListaAlmacenes() +
            QStringLiteral(") AND IDCONF<>'0' AND EXISTENCIAS>0 "
                           "GROUP BY M_EXIST_LOTE.CODARTICULO,IDCONF,CADENA"),
        gConexionLocal);
    QHash<QString, qint32> cache;
    for (; !rs->Eof(); rs->MoveNext()) {
        Configuracion c;
        c.id = TextoValor(rs->Value(QStringLiteral("IDCONF")));
        if (!Cantidad(a, QStringLiteral("m_Exist_Lote.EXISTENCIAS (") + c.id + QLatin1Char(')'),
                      rs->Value(QStringLiteral("EXI")), c.cantidad))
            return false;
        c.atributos =
            AtributosDe(TextoValor(QuitaNulo(rs->Value(QStringLiteral("CADENA")))), cache);
        // Without options it would match any combination of the product.
        if (!c.atributos.isEmpty()) configuraciones << c;
    }
    return true;
}

// The stock row of a product (combination 0) or of one of its combinations.
FilaTienda FilaStock(const QString& producto, const ValorTienda& combinacion,
                     const ValorTienda& cantidad) {
    return FilaTienda(QStringLiteral("ps_stock_available"))
        .Con(QStringLiteral("id_product"), ValorTienda::NumeroEnTexto(producto))
        .Con(QStringLiteral("id_product_attribute"), combinacion)
        .Con(QStringLiteral("id_shop"), 1)
        .Con(QStringLiteral("id_shop_group"), 0)
        .Con(QStringLiteral("quantity"), cantidad)
        .Con(QStringLiteral("depends_on_stock"), 0)
        .Con(QStringLiteral("out_of_stock"), 0);
}

// A row for every combination of the product, with `cantidad`.
QString SentenciaCombinaciones(const QString& producto, double cantidad) {
    return FilaStock(producto, ValorTienda::Sql("id_product_attribute"),
                     ValorTienda::Decimal(cantidad))
               .InsercionSelect() +
           QStringLiteral(" FROM ps_product_attribute WHERE id_product=") + producto +
           QStringLiteral("||");
}

// The product's own row: the sum of its combinations' rows, or `cantidad` when
// it has none.
QString SentenciaProducto(const QString& producto, double cantidad) {
    return FilaStock(
               producto, 0,
               ValorTienda::SqlArmado(QStringLiteral("IF(COUNT(*)=0,") + TextoDecimal(cantidad) +
                                      QStringLiteral(",SUM(quantity))")))
               .InsercionSelect() +
           QStringLiteral(" FROM ps_stock_available WHERE id_product=") + producto +
           QStringLiteral(" AND id_product_attribute<>0||");
}

QString SentenciaConfiguracion(qint32 producto, const Configuracion& c) {
    const QString p = QString::number(producto);
    QString s = FilaStock(p, ValorTienda::Sql("ps_product_attribute.id_product_attribute"),
                          ValorTienda::Decimal(c.cantidad))
                    .InsercionSelect() +
                QStringLiteral(
                    " FROM ps_product_attribute WHERE "
                    "ps_product_attribute.id_product=") +
                p;
    for (qint32 atributo : c.atributos)
        s += QStringLiteral(
                 " AND EXISTS(SELECT 'C' FROM ps_product_attribute_combination INNER JOIN "
                 "ps_attribute ON ps_product_attribute_combination.id_attribute = "
                 "ps_attribute.id_attribute WHERE "
                 "ps_product_attribute_combination.id_product_attribute = "
                 "ps_product_attribute.id_product_attribute AND ps_attribute.id_attribute=") +
             QString::number(atributo) + QLatin1Char(')');
    return s + QStringLiteral(
                   " ORDER BY ps_product_attribute.id_product_attribute LIMIT 1 ON DUPLICATE KEY "
                   "UPDATE quantity=ps_stock_available.quantity+VALUES(quantity)||");
}

}  // namespace

bool EscribeStock(ArticuloEnCurso& a, qint32 idProducto, const QString& rutaSentencias) {
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    const QString filas = QStringLiteral(" AND ANIO=YEAR(DATE()) AND CODALMACEN IN (") +
                          ListaAlmacenes() + QLatin1Char(')');
    // In the article loop every article's sum is read at once.
    const QVariant existencias =
        a.volcado.Busquedas
            ? a.volcado.Busquedas->SumaDelCodigo(
                  QStringLiteral("SELECT CODARTICULO, SUM(EXISTENCIAS) AS EXI FROM m_Exist WHERE "
                                 "1=1") +
                      filas + QStringLiteral(" GROUP BY CODARTICULO"),
                  a.CodArticulo)
            : AbreRecordsetLectura(
                  QStringLiteral("SELECT SUM(EXISTENCIAS) AS EXI FROM m_Exist WHERE CODARTICULO=") +
                      LiteralAccess(a.CodArticulo) + filas,
                  gConexionLocal)
                  ->Value(QStringLiteral("EXI"));
    double cantidad = 0;
    if (!Cantidad(a, QStringLiteral("m_Exist.EXISTENCIAS"), existencias, cantidad)) return false;
    QVector<Configuracion> configuraciones;
    if (gModoConfigurador && !LeeConfiguraciones(a, configuraciones)) return false;

    const QString p = QString::number(idProducto);
    EscribeSQL(rutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_stock_available WHERE id_product=") + p +
                   QStringLiteral("||"));
    EscribeSQL(rutaSentencias, QStringLiteral("T"),
               SentenciaCombinaciones(p, gModoConfigurador ? 0 : cantidad));
    for (const Configuracion& c : configuraciones)
        EscribeSQL(rutaSentencias, QStringLiteral("T"), SentenciaConfiguracion(idProducto, c));
    EscribeSQL(rutaSentencias, QStringLiteral("T"), SentenciaProducto(p, cantidad));
    return true;
}

void QuitaStockCombinacionesQuitadas(qint32 idProducto, const QString& rutaSentencias) {
    const QString p = QString::number(idProducto);
    // Before the rows go: only a product with combination rows has its row
    // made their sum; a product that never had combinations keeps its own.
    EscribeSQL(rutaSentencias, QStringLiteral("T"),
               QStringLiteral("UPDATE ps_stock_available AS s INNER JOIN (SELECT COUNT(*) AS n, "
                              "IFNULL(SUM(IF(pa.id_product_attribute IS NULL,0,sa.quantity)),0) "
                              "AS q FROM ps_stock_available AS sa LEFT JOIN ps_product_attribute "
                              "AS pa ON pa.id_product_attribute=sa.id_product_attribute AND "
                              "pa.id_product=sa.id_product WHERE sa.id_product=") +
                   p +
                   QStringLiteral(" AND sa.id_product_attribute<>0) AS c SET s.quantity=c.q "
                                  "WHERE s.id_product=") +
                   p + QStringLiteral(" AND s.id_product_attribute=0 AND c.n>0||"));
    EscribeSQL(rutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_stock_available WHERE id_product=") + p +
                   QStringLiteral(" AND id_product_attribute<>0 AND id_product_attribute NOT IN "
                                  "(SELECT id_product_attribute FROM ps_product_attribute WHERE "
                                  "id_product=") +
                   p + QStringLiteral(")||"));
}
