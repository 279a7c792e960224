// Removal of the shop products that are no longer published ERP articles.
//
// Every shop product is examined (one row per image, the rows of one product
// together); each examination looks the reference up in the ERP. A product that
// is gone gets its image rows, its own rows, its combination rows and its
// document links deleted and its image files listed in imgborra.txt, which the
// frame sends after the article loop. The deletions leave in batches of 100
// examinations; the image files of each batch are deleted by borraimg.php just
// before it, and a product with a file the script could not delete keeps its
// rows until a run can. An ERP that publishes no article at all while the
// shop has products removes nothing: that is a load that failed.

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <vector>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/access/Access.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

// The condition (ERP dialect of the run) an article meets when it is published
// for the company.
QString CondicionPublicado(qint16 empresa) {
    QStringList letras;
    for (const QString& l : gLetrasActivoWeb.split(QLatin1Char(','))) letras << LiteralAccess(l);
    return QStringLiteral("( ACTIVOWEB IN (") + letras.join(QLatin1Char(',')) +
           QStringLiteral(") ") + QStringLiteral(" OR EMPRESASWEB LIKE '%,") +
           QString::number(empresa) +
           QStringLiteral(",%')AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)");
}

// A code as the shop compares references: upper case, trailing blanks ignored.
QString ClaveReferencia(const QString& codigo) {
    QString c = codigo.toUpper();
    while (c.endsWith(QLatin1Char(' '))) c.chop(1);
    return c;
}

// What the ERP publishes, read once: its codes, each as the ERP compares it
// (jet::ClaveJet: the answer of "CODARTICULO=<reference>" without a query
// per shop row), and the references the shop holds for those whose codes it
// cannot hold (each character Windows-1252 lacks arrived as "?", a code
// longer than the reference arrived cut). The article loop leaves such
// articles out; the product an earlier run made of one is still theirs and
// stays.
struct PublicadosErp {
    qint64 articulos = 0;
    QSet<QString> codigos;
    QSet<QString> comoLlegaronALaTienda;

    explicit PublicadosErp(qint16 empresa) {
        QString sql = QStringLiteral("SELECT CODARTICULO FROM ") + gTablaArticulos +
                      QStringLiteral(" WHERE ") + CondicionPublicado(empresa);
        auto rs = AbreRecordsetLectura(sql, db::adOpenStatic, db::adLockReadOnly, gConexionLocal);
        const QString campo = QStringLiteral("ps_product.reference");
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            ++articulos;
            const QString codigo = TextoValor(QuitaNulo(rs->Value(QStringLiteral("CODARTICULO"))));
            codigos.insert(jet::ClaveJet(codigo));
            if (!CodigoCabeEnCampo(campo, codigo))
                comoLlegaronALaTienda.insert(
                    ClaveReferencia(CodigoGuardadoEnTienda(campo, codigo)));
        }
    }
};

bool SigueEnElErp(const QString& referencia, const PublicadosErp& publicados) {
    return publicados.comoLlegaronALaTienda.contains(ClaveReferencia(referencia)) ||
           publicados.codigos.contains(jet::ClaveJet(referencia));
}

// A shop product found gone from the ERP, held until its batch is sent: its
// rows are written only when its files are gone.
struct ProductoQuitado {
    QString id, referencia, proveedor;
    QStringList imagenes;  // its image ids

    // The files of its images, as imgborra.txt lines.
    QStringList Lineas() const {
        QStringList lineas;
        for (const QString& idImagen : imagenes) {
            const QString dir = CadenaDirImage(idImagen);
            lineas << QStringLiteral("img/p/") + idImagen + QStringLiteral(".jpg;")
                   << QStringLiteral("img/p/") + dir + QLatin1Char('/') + idImagen +
                          QStringLiteral(".jpg;")
                   << QStringLiteral("img/p/") + dir + QLatin1Char('/') + idImagen +
                          QStringLiteral("-*.jpg;");
        }
        return lineas;
    }
    // Whether `fichero` (a path of the shop folder) is one of its files.
    bool EsSuyo(const QString& fichero) const {
        for (QString l : Lineas()) {
            l.chop(1);
            if (QRegularExpression::fromWildcard(l, Qt::CaseSensitive).match(fichero).hasMatch())
                return true;
        }
        return false;
    }
    QString Nombre() const {
        return id + QStringLiteral(" / ") + proveedor +
               (referencia.isEmpty()
                    ? QStringLiteral(" (sin referencia)")
                    : QStringLiteral(" (referencia ") + referencia + QLatin1Char(')'));
    }
};

// Walks the product's image rows from the current one, keeping their ids, and
// leaves the cursor on its last row.
void LeeImagenesProducto(db::Recordset& filas, ProductoQuitado& producto,
                         const AvanceFase& avance) {
    for (;;) {
        const QVariant idImagen = QuitaNulo(filas.Value(QStringLiteral("id_image")));
        if (!EsVacio(idImagen)) producto.imagenes << TextoValor(idImagen);
        filas.MoveNext();
        const bool otro =
            filas.Eof() || TextoValor(filas.Value(QStringLiteral("id_product"))) != producto.id;
        if (otro) filas.MovePrevious();
        if (avance) avance(std::nullopt);
        if (otro) return;
    }
}

// The product's statements, its image rows first, into the batch's file; its
// files into imgborra.txt.
void EscribeProductoQuitado(EstadoVolcado& v, const ProductoQuitado& p) {
    for (const QString& l : p.Lineas()) EscribeFichero(v.RutaImgBorra, QStringLiteral("T"), l);
    for (const QString& idImagen : p.imagenes)
        for (const char* tabla : {"ps_image_lang", "ps_image", "ps_image_shop"})
            EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
                       QStringLiteral("DELETE FROM %1 where id_image=%2||")
                           .arg(QLatin1String(tabla), idImagen));
    const QString& id = p.id;
    const QString combinacion =
        QStringLiteral("LEFT(ID_PRODUCT_ATTRIBUTE,CHAR_LENGTH(ID_PRODUCT_ATTRIBUTE)-5)='");
    QStringList sentencias = {
        QStringLiteral("DELETE FROM ps_product WHERE id_product='"),
        QStringLiteral("DELETE FROM ps_product_shop WHERE id_product='"),
        QStringLiteral("DELETE FROM ps_product_lang WHERE id_product='"),
        QStringLiteral("DELETE FROM ps_category_product WHERE id_product='"),
        QStringLiteral("DELETE FROM ps_specific_price WHERE id_product='"),
        QStringLiteral("DELETE FROM ps_product_attribute WHERE id_product='"),
        QStringLiteral("DELETE FROM ps_product_attribute_combination WHERE ") + combinacion,
        // 1.6.0.x keeps no product id in the combinations' shop rows.
        gVersionPrestashop > 0
            ? QStringLiteral("DELETE FROM ps_product_attribute_shop WHERE id_product='")
            : QStringLiteral("DELETE FROM ps_product_attribute_shop WHERE ") + combinacion,
        QStringLiteral("DELETE FROM ps_product_tag WHERE id_product='"),
        // A later product given the same id must not offer this one's documents.
        QStringLiteral("DELETE FROM ps_product_attachment WHERE id_product='"),
    };
    for (const QString& s : sentencias)
        EscribeSQL(v.RutaSentencias, QStringLiteral("T"), s + id + QStringLiteral("'||"));
    EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_stock_available WHERE id_product='") + id +
                   QStringLiteral("' ||"));
    EscribeSQL(v.RutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_product_attribute_image WHERE ") + combinacion + id +
                   QStringLiteral("'||"));
}

// The image files of a removal batch are deleted before the batch removes
// their rows: once the rows are gone no later run finds those products, and a
// run stopped between the two (a web server gone, an HTTP 500) would leave
// their files on the shop for ever. borraimg.php's failure lines ("Error al
// ejecutar consulta: ..."); nothing when it did not answer.
std::optional<QStringList> BorraFicherosDelLote(EstadoVolcado& v, const QStringList& lineas) {
    const QString local = v.RutaImgBorra + QStringLiteral(".lote");
    QFile::remove(local);
    for (const QString& l : lineas) EscribeFichero(local, QStringLiteral("T"), l);
    v.Remoto.BorrarFicheroWeb(QStringLiteral("imgborra.txt"));
    const bool subida =
        v.Remoto.SubirFicheroWeb(local, QStringLiteral("imgborra.txt"), gCarpetaTienda);
    QFile::remove(local);
    if (!subida) return std::nullopt;
    const RespuestaWeb r =
        v.Remoto.PidePagina(gSitioWeb + QStringLiteral("borraimg.php?sufijofoto=") + gSufijoFoto);
    if (!r.Correcta) return std::nullopt;
    const QString marca = QStringLiteral("Error al ejecutar consulta: ");
    QStringList fallos;
    for (const QString& l : r.Texto.split(QStringLiteral("<br>")))
        if (l.trimmed().startsWith(marca)) fallos << l.trimmed().mid(marca.size());
    return fallos;
}

// The shop file a failure line of borraimg.php names ("no se puede borrar
// img/p/4/0/40-home_default.jpg (Permission denied)", "ruta no permitida:
// img/p/40.jpg"), and what the line says after it; an empty file when it
// names none.
std::pair<QString, QString> FicheroDelFallo(const QString& fallo) {
    for (const QString& inicio :
         {QStringLiteral("no se puede borrar "), QStringLiteral("ruta no permitida: ")}) {
        if (!fallo.startsWith(inicio)) continue;
        const QString resto = fallo.mid(inicio.size());
        const qsizetype fin = resto.indexOf(QLatin1Char(' '));
        if (fin < 0) return {resto, QString()};
        return {resto.left(fin), resto.mid(fin + 1).trimmed()};
    }
    return {};
}

// Sends a batch of removals: the products' files first, then the rows of
// those whose files all went. A product with a file borraimg.php could not
// delete keeps its rows, and the next run finds it and tries again; a failure
// line that names no product of the batch keeps them all.
ResultadoRemoto EnviaBorrados(EstadoVolcado& v, const std::vector<ProductoQuitado>& lote,
                              const QString& proceso) {
    QStringList lineas;
    for (const ProductoQuitado& p : lote) lineas << p.Lineas();
    QSet<size_t> conservados;
    ResultadoRemoto peor = ResultadoRemoto::Ejecutado;
    if (!lineas.isEmpty()) {
        const auto fallos = BorraFicherosDelLote(v, lineas);
        if (!fallos) {
            // Without their files gone the rows stay: the next run removes both.
            QFile::remove(v.RutaSentencias);
            // A stopped run's batch is the stop's consequence, counted by its cause.
            v.Log(v.Remoto.Detenida().isEmpty() ? TipoLinea::Error : TipoLinea::Estado,
                  QStringLiteral("LOTE NO ENVIADO: ") + proceso +
                      QStringLiteral(". No se han podido borrar sus imágenes"));
            return ResultadoRemoto::NoEjecutado;
        }
        for (const QString& fallo : *fallos) {
            peor = ResultadoRemoto::ConErrores;
            const auto [fichero, motivo] = FicheroDelFallo(fallo);
            bool nombrado = false;
            for (size_t i = 0; i < lote.size(); ++i) {
                if (fichero.isEmpty() || !lote[i].EsSuyo(fichero)) continue;
                nombrado = true;
                conservados.insert(i);
                v.Log(TipoLinea::Error,
                      QStringLiteral("ERROR: NO SE HA PODIDO BORRAR EL FICHERO ") + fichero +
                          QStringLiteral(" DE LA TIENDA") +
                          (motivo.isEmpty() ? QString() : QLatin1Char(' ') + motivo) +
                          QStringLiteral(": EL ARTÍCULO ") + lote[i].Nombre() +
                          QStringLiteral(" SIGUE EN LA TIENDA Y LA PRÓXIMA EJECUCIÓN VOLVERÁ A "
                                         "BORRARLO"));
            }
            if (nombrado) continue;
            v.Log(TipoLinea::Error, QStringLiteral("ERROR: borraimg.php: ") + fallo +
                                        QStringLiteral(". NO SE BORRA NINGÚN ARTÍCULO DEL LOTE ") +
                                        proceso);
            for (size_t i = 0; i < lote.size(); ++i) conservados.insert(i);
        }
    }
    for (size_t i = 0; i < lote.size(); ++i)
        if (!conservados.contains(i)) EscribeProductoQuitado(v, lote[i]);
    return PeorResultado(peor, EnviaLote(v, proceso));
}

// An ERP that publishes nothing while the shop holds products is taken for an
// ERP that failed to load (an empty nightly export), not for one that stopped
// selling everything: no product is removed. False after saying so.
bool ErpPublicaAlgo(EstadoVolcado& v, const PublicadosErp& publicados, long filasTienda,
                    qint16 empresa) {
    if (publicados.articulos > 0 || filasTienda == 0) return true;
    v.Log(TipoLinea::Error,
          QStringLiteral("ERROR: LA TABLA ") + gTablaArticulos +
              QStringLiteral(" NO TIENE NINGÚN ARTÍCULO PUBLICADO PARA LA EMPRESA ") +
              QString::number(empresa) + QStringLiteral(" (ACTIVOWEB ") + gLetrasActivoWeb +
              QStringLiteral(" O EMPRESASWEB CON ,") + QString::number(empresa) +
              QStringLiteral(",) Y LA TIENDA TIENE PRODUCTOS. NO SE BORRA NINGUNO: UNA CARGA DEL "
                             "ERP QUE HA QUEDADO VACÍA LOS QUITARÍA TODOS"));
    return false;
}

}  // namespace

ResultadoRemoto BorraArticulosNoEstan(EstadoVolcado& v, const QString& CodEmpresa,
                                      const QString& Tipo, bool ChkEliminarArticNoEstan,
                                      bool ChkTodosArticulosNoEstan, const AvanceFase& avance) {
    const bool toca = (Tipo == QLatin1String("A") && ChkEliminarArticNoEstan) ||
                      (Tipo == QLatin1String("T") && ChkTodosArticulosNoEstan);
    if (!toca) return ResultadoRemoto::Ejecutado;
    // Without the company number the articles published through EMPRESASWEB
    // would all look gone and be removed from the shop, although the ERP
    // still publishes them.
    const auto empresa = NumeroEmpresa(CodEmpresa);
    if (!empresa) {
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: EL CÓDIGO DE EMPRESA '") + CodEmpresa +
                  QStringLiteral("' NO ES UN NÚMERO. NO SE BORRA NINGÚN ARTÍCULO"));
        return ResultadoRemoto::NoEjecutado;
    }

    // Ordered so that the rows of one product follow each other, which the walk
    // over a product's images relies on.
    QString sql = QStringLiteral(
        "SELECT ps_product.id_product,ps_product.reference,ps_image.id_image,"
        "ps_product.supplier_reference FROM ps_product "
        "LEFT JOIN ps_image ON ps_product.id_product=ps_image.id_product "
        "ORDER BY ps_product.id_product,ps_image.id_image");
    auto filas = AbreRecordsetLectura(sql, db::adOpenStatic, db::adLockReadOnly, gConexionTienda);
    v.Log(QStringLiteral("Comprobando articulos que ya no estan..."));

    const long total = filas->RecordCount();
    const PublicadosErp publicados(*empresa);
    if (!ErpPublicaAlgo(v, publicados, total, *empresa)) return ResultadoRemoto::ConErrores;
    ResultadoRemoto peor = ResultadoRemoto::Ejecutado;
    qint32 contador = 0;
    std::vector<ProductoQuitado> lote;  // the products the batch being read removes
    while (!filas->Eof()) {
        ++contador;
        const QString referencia = TextoValor(QuitaNulo(filas->Value(QStringLiteral("reference"))));
        if (!SigueEnElErp(referencia, publicados)) {
            ProductoQuitado p{
                TextoValor(filas->Value(QStringLiteral("id_product"))),
                referencia,
                TextoValor(QuitaNulo(filas->Value(QStringLiteral("supplier_reference")))),
                {}};
            v.Log(QStringLiteral("Borrando Artículo ") + p.Nombre());
            LeeImagenesProducto(*filas, p, avance);
            lote.push_back(std::move(p));
        }
        if (avance && total > 0)
            avance(static_cast<double>(filas->AbsolutePosition()) * 100.0 /
                   static_cast<double>(total));
        filas->MoveNext();
        if ((contador % 100 != 0 && !filas->Eof()) || contador == 0) continue;
        const QString proceso = QStringLiteral("EJECUTANDO REMOTAMENTE Borrando artículos (...") +
                                QString::number(contador) + QLatin1Char(')');
        peor = PeorResultado(peor, EnviaBorrados(v, lote, proceso));
        lote.clear();
    }
    return peor;
}
