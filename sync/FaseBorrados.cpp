// Removal of the shop products that are no longer published ERP articles.
//
// Every shop product is examined (one row per image, the rows of one product
// together); each examination looks the reference up in the ERP. A product that
// is gone gets its image rows, its own rows, its combination rows and its
// document links deleted and its image files listed in imgborra.txt, which the
// frame sends after the article loop. The deletions leave in batches of 100
// examinations; the image files of each batch are deleted by borraimg.php just
// before it.

#include <QFile>
#include <QFileInfo>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/Fases.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"

ResultadoRemoto EnviaLote(ServiciosFase& servicios, const QString& FicheroSentencias,
                          const QString& Proceso) {
    // A batch whose rows all needed nothing has no file: nothing to send, and
    // nothing to say about it.
    if (!QFileInfo::exists(FicheroSentencias)) return ResultadoRemoto::Ejecutado;
    // A file that lost a line is half of what the batch meant: it stays here.
    if (const auto fallo = PrimerFalloEscritura()) {
        QFile::remove(FicheroSentencias);
        servicios.RegistraLog(TipoLinea::Error, QStringLiteral("LOTE NO ENVIADO: ") + Proceso +
                                                    QStringLiteral(". No se puede escribir ") +
                                                    fallo->ruta);
        return ResultadoRemoto::NoEjecutado;
    }
    ResultadoRemoto r = servicios.Remoto.EjecutaPHP(FicheroSentencias, Proceso);
    if (QFileInfo::exists(FicheroSentencias)) QFile::remove(FicheroSentencias);
    // EjecutaPHP says what went wrong; this line says which batch was lost.
    if (r == ResultadoRemoto::NoEjecutado)
        servicios.RegistraLog(TipoLinea::Error, QStringLiteral("LOTE NO EJECUTADO: ") + Proceso);
    else if (r == ResultadoRemoto::ConErrores)
        servicios.RegistraLog(TipoLinea::Error,
                              QStringLiteral("LOTE EJECUTADO CON ERRORES: ") + Proceso);
    return r;
}

std::optional<qint16> NumeroEmpresa(const QString& CodEmpresa) {
    bool ok = false;
    const qint16 n = CodEmpresa.trimmed().toShort(&ok);
    if (!ok) return std::nullopt;
    return n;
}

namespace {

// ERP look-up of a shop reference: is it an article published for the company?
QString ConsultaArticuloPublicado(const QString& referencia, qint16 empresa) {
    QStringList letras;
    for (const QString& l : gLetrasActivoWeb.split(QLatin1Char(','))) letras << LiteralAccess(l);
    QString sql = QStringLiteral("SELECT CODARTICULO FROM ") + gTablaArticulos +
                  QStringLiteral(" WHERE CODARTICULO=") + LiteralAccess(referencia) +
                  QStringLiteral(" AND ( ACTIVOWEB IN (") + letras.join(QLatin1Char(',')) +
                  QStringLiteral(") ");
    sql += QStringLiteral(" OR EMPRESASWEB LIKE '%,") + QString::number(empresa) +
           QStringLiteral(",%')AND (TIPOARTIC<>'OB' OR TIPOARTIC IS NULL)");
    return sql;
}

// The image's files go to imgborra.txt and to the lines of the batch
// (`lote`), its rows to the batch's statements.
void EscribeLineasImagen(ServiciosFase& servicios, const QString& idImagen, QStringList& lote) {
    const QString dir = CadenaDirImage(idImagen);
    const QStringList lineas = {
        QStringLiteral("img/p/") + idImagen + QStringLiteral(".jpg;"),
        QStringLiteral("img/p/") + dir + QLatin1Char('/') + idImagen + QStringLiteral(".jpg;"),
        QStringLiteral("img/p/") + dir + QLatin1Char('/') + idImagen + QStringLiteral("-*.jpg;")};
    for (const QString& l : lineas) EscribeFichero(servicios.RutaImgBorra, QStringLiteral("T"), l);
    lote << lineas;
    for (const char* tabla : {"ps_image_lang", "ps_image", "ps_image_shop"})
        EscribeSQL(servicios.RutaSentencias, QStringLiteral("T"),
                   QStringLiteral("DELETE FROM %1 where id_image=%2||")
                       .arg(QLatin1String(tabla), idImagen));
}

// Walks the product's image rows from the current one and leaves the cursor on
// its last row.
void BorraImagenesProducto(ServiciosFase& servicios, db::Recordset& filas,
                           const QString& idProducto, const AvanceFase& avance, QStringList& lote) {
    for (;;) {
        const QVariant idImagen = QuitaNulo(filas.Value(QStringLiteral("id_image")));
        if (!EsVacio(idImagen)) EscribeLineasImagen(servicios, TextoValor(idImagen), lote);
        filas.MoveNext();
        const bool otro =
            filas.Eof() || TextoValor(filas.Value(QStringLiteral("id_product"))) != idProducto;
        if (otro) filas.MovePrevious();
        if (avance) avance(std::nullopt);
        if (otro) return;
    }
}

void BorraFilasProducto(ServiciosFase& servicios, const QString& id) {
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
        EscribeSQL(servicios.RutaSentencias, QStringLiteral("T"), s + id + QStringLiteral("'||"));
    EscribeSQL(servicios.RutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_stock_available WHERE id_product='") + id +
                   QStringLiteral("' ||"));
    EscribeSQL(servicios.RutaSentencias, QStringLiteral("T"),
               QStringLiteral("DELETE FROM ps_product_attribute_image WHERE ") + combinacion + id +
                   QStringLiteral("'||"));
}

// The image files of a removal batch are deleted before the batch removes
// their rows: once the rows are gone no later run finds those products, and a
// run stopped between the two (a web server gone, an HTTP 500) would leave
// their files on the shop for ever. False when borraimg.php did not answer.
bool BorraFicherosDelLote(ServiciosFase& servicios, const QStringList& lineas) {
    const QString local = servicios.RutaImgBorra + QStringLiteral(".lote");
    QFile::remove(local);
    for (const QString& l : lineas) EscribeFichero(local, QStringLiteral("T"), l);
    servicios.Remoto.BorrarFicheroWeb(QStringLiteral("imgborra.txt"));
    const bool subida =
        servicios.Remoto.SubirFicheroWeb(local, QStringLiteral("imgborra.txt"), gCarpetaTienda);
    QFile::remove(local);
    if (!subida) return false;
    return servicios.Remoto
        .PidePagina(gSitioWeb + QStringLiteral("borraimg.php?sufijofoto=") + gSufijoFoto)
        .Correcta;
}

// Removes from imgborra.txt the lines of a batch that was not sent: its
// products keep their rows, so their files must stay.
void OlvidaLineas(const QString& ruta, const QStringList& lineas) {
    QStringList quedan;
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return;
        for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")))
            if (!l.isEmpty() && !lineas.contains(l)) quedan << l;
    }
    QFile::remove(ruta);
    for (const QString& l : quedan) EscribeFichero(ruta, QStringLiteral("T"), l);
}

bool SigueEnElErp(const QString& referencia, qint16 empresa) {
    QString sql = ConsultaArticuloPublicado(referencia, empresa);
    auto rs = AbreRecordsetLectura(sql, db::adOpenStatic, db::adLockReadOnly, gConexionLocal);
    return rs && !rs->Eof();
}

}  // namespace

ResultadoRemoto BorraArticulosNoEstan(ServiciosFase& servicios, const QString& CodEmpresa,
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
        servicios.RegistraLog(TipoLinea::Error,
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
    servicios.RegistraLog(QStringLiteral("Comprobando articulos que ya no estan..."));

    const long total = filas->RecordCount();
    ResultadoRemoto peor = ResultadoRemoto::Ejecutado;
    qint32 contador = 0;
    QStringList lote;  // imgborra lines of the batch being written
    while (!filas->Eof()) {
        ++contador;
        const QString referencia = TextoValor(QuitaNulo(filas->Value(QStringLiteral("reference"))));
        if (!SigueEnElErp(referencia, *empresa)) {
            const QString id = TextoValor(filas->Value(QStringLiteral("id_product")));
            servicios.RegistraLog(
                QStringLiteral("Borrando Artículo ") + id + QStringLiteral(" / ") +
                TextoValor(QuitaNulo(filas->Value(QStringLiteral("supplier_reference")))));
            BorraImagenesProducto(servicios, *filas, id, avance, lote);
            BorraFilasProducto(servicios, id);
        }
        if (avance && total > 0)
            avance(static_cast<double>(filas->AbsolutePosition()) * 100.0 /
                   static_cast<double>(total));
        filas->MoveNext();
        if ((contador % 100 != 0 && !filas->Eof()) || contador == 0) continue;
        const QString proceso = QStringLiteral("EJECUTANDO REMOTAMENTE Borrando artículos (...") +
                                QString::number(contador) + QLatin1Char(')');
        if (!lote.isEmpty() && !BorraFicherosDelLote(servicios, lote)) {
            // Without their files gone the rows stay: the next run removes both.
            QFile::remove(servicios.RutaSentencias);
            OlvidaLineas(servicios.RutaImgBorra, lote);
            servicios.RegistraLog(TipoLinea::Error,
                                  QStringLiteral("LOTE NO ENVIADO: ") + proceso +
                                      QStringLiteral(". No se han podido borrar sus imágenes"));
            peor = ResultadoRemoto::NoEjecutado;
        } else {
            peor = PeorResultado(peor, EnviaLote(servicios, servicios.RutaSentencias, proceso));
        }
        lote.clear();
    }
    return peor;
}
