// Shared parts of the article steps. Every value read from the ERP reaches a
// statement either as a checked number or as a literal of the shop's dialect;
// ids come from the run's counters, never from the shop.

#include "sync/PasoArticulo.h"

#include <QFile>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/TraduceSQL.h"
#include "platform/text/Texto.h"
#include "sync/BusquedasArticulos.h"
#include "sync/ContenidoArticulo.h"
#include "sync/Fases.h"
#include "sync/FilaTienda.h"
#include "sync/SeleccionArticulos.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

QString N(qint64 n) { return QString::number(n); }

}  // namespace

TrabajoArticulo::TrabajoArticulo(EstadoVolcado& v)
    : v_(v),
      memSentencias_(v.RutaSentenciasArticulo),
      memCreaPath_(v.RutaCreaPathArticulo),
      memImgBorra_(v.RutaImgBorraArticulo),
      fotos_(gFotosArticulos.size()),
      adjuntos_(gAdjuntos.size()),
      numFotos_(gNumFotosArticulos),
      numAdjuntos_(gNumAdjuntos),
      contadores_(v.Contadores) {}

TrabajoArticulo::~TrabajoArticulo() {
    if (abierto_) Descarta();
}

void TrabajoArticulo::Confirma() {
    if (!abierto_) return;
    // The article's end goes with its statements, in the same write.
    QByteArray sentencias = memSentencias_.Toma();
    if (!sentencias.isEmpty()) sentencias += LineaFinArticulo();
    AnexaBytes(sentencias, v_.RutaSentencias);
    AnexaBytes(memCreaPath_.Toma(), v_.RutaCreaPath);
    AnexaBytes(memImgBorra_.Toma(), v_.RutaImgBorraLote);
    abierto_ = false;
}

void TrabajoArticulo::Descarta() {
    if (!abierto_) return;
    for (FicheroEnMemoria* m : {&memSentencias_, &memCreaPath_, &memImgBorra_}) m->Toma();
    gFotosArticulos.resize(fotos_);
    gNumFotosArticulos = numFotos_;
    gAdjuntos.resize(adjuntos_);
    gNumAdjuntos = numAdjuntos_;
    v_.Contadores = contadores_;
    abierto_ = false;
}

bool NumeroArticulo(ArticuloEnCurso& a, const QString& campo, const QVariant& valor,
                    const std::optional<ValorTienda>& siVacio, ValorTienda& numero,
                    const ColumnaNumerica& columna) {
    std::optional<NumeroERP> n;
    if (LeeNumeroERP(valor, n) && (n || siVacio)) {
        const QString fuera = n ? FueraDeColumna(n->valor, columna, valor) : QString();
        if (!fuera.isEmpty()) return RechazaArticulo(a, QStringLiteral("EL CAMPO ") + campo, fuera);
        numero = n ? ValorTienda::NumeroEnTexto(n->texto) : *siVacio;
        return true;
    }
    return RechazaArticulo(
        a, QStringLiteral("EL CAMPO ") + campo,
        QStringLiteral("NO ES UN NÚMERO ('") + TextoValor(valor) + QStringLiteral("')"));
}

QString TextoArticulo(const ArticuloEnCurso& a, const QString& columna) {
    if (!a.seleccion.HasField(columna)) return QString();
    return TextoValor(QuitaNulo(a.seleccion.Value(columna)));
}

QString TextoConSaltos(const QString& texto) {
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return t;
}

namespace {

QVariant ValorArticulo(const ArticuloEnCurso& a, const QString& columna) {
    return a.seleccion.HasField(columna) ? a.seleccion.Value(columna) : QVariant();
}

}  // namespace

bool LeeNumerosProducto(ArticuloEnCurso& a, NumerosProducto& n) {
    const QString pvp = QStringLiteral("PVP") + N(gPvpDefecto);
    // An unknown weight is no weight; the minimal quantity defaults to one.
    // The shop's weight column is signed: a negative weight goes as read,
    // with a warning, since it is most likely a slip in the ERP.
    const QVariant peso = ValorArticulo(a, QStringLiteral("PS_PESO"));
    const bool leidos =
        NumeroArticulo(a, QStringLiteral("CODIVA"), ValorArticulo(a, QStringLiteral("CODIVA")),
                       std::nullopt, n.iva, kEnteroSinSignoTienda) &&
        NumeroArticulo(a, pvp, ValorArticulo(a, pvp), std::nullopt, n.precio, kImporteTienda) &&
        NumeroArticulo(a, QStringLiteral("PS_PESO"), peso, ValorTienda(0), n.peso,
                       kDecimalTienda) &&
        NumeroArticulo(a, QStringLiteral("PS_CANTMINIMA"),
                       ValorArticulo(a, QStringLiteral("PS_CANTMINIMA")), ValorTienda(1),
                       n.cantidadMinima, kEnteroSinSignoTienda);
    if (leidos && n.peso.Escrito().startsWith(QLatin1Char('-')))
        a.volcado.Log(TipoLinea::Aviso, QStringLiteral("AVISO: EL ARTÍCULO ") + a.CodArticulo +
                                            QStringLiteral(": EL CAMPO PS_PESO ES NEGATIVO ('") +
                                            TextoValor(peso) +
                                            QStringLiteral("'); se envía a la tienda tal cual"));
    return leidos;
}

QString ColumnaFabricante() {
    if (gGrupoMarcas.isEmpty()) return QString();
    return gGrupoMarcas == QLatin1String("1") ? QStringLiteral("CODGRUPO")
                                              : QStringLiteral("GRUPO") + gGrupoMarcas;
}

qint16 EmpresaDelVolcado(const EstadoVolcado& v) {
    return NumeroEmpresa(v.Ventana.CodigoEmpresa.left(6)).value_or(0);
}

TextosIdioma LeeTextosIdioma(const ArticuloEnCurso& a, int i) {
    const QString n = N(i);
    const QString quien =
        QStringLiteral("Artículo %1 (idioma %2)").arg(a.CodArticulo).arg(gIdiomas.value(i));
    // Each text as the shop must hold it: cleaned of what the shop refuses,
    // with a warning when that changed it.
    auto texto = [&](const char* columna, const char* campo) {
        return TextoParaTienda(a.volcado.Servicios.Registro, quien,
                               QStringLiteral("ps_product_lang.") + QLatin1String(campo),
                               TextoArticulo(a, QLatin1String(columna) + n),
                               a.volcado.PermiteIframes);
    };
    // The friendly URL comes from the name as read, so that a product keeps
    // its address whatever the name loses.
    const QString url = UrlAmigable(TextoArticulo(a, QStringLiteral("PSCAMPODESCRIPCION") + n));
    const QString nombre = texto("PSCAMPODESCRIPCION", "name");
    const QString claves = texto("PSKEYWORDS", "meta_keywords");
    const QString titulo = texto("PsMetaTituloArt", "meta_title");
    const QString resumen = texto("PsMetaDescripcionArt", "meta_description");
    const QString notas = texto("PSNOTAS", "description");
    const QString corta = texto("PSCAMPODESCORTA", "description_short");
    a.volcado.Servicios.Registro.AvisaTextos(quien, QStringLiteral("ps_product_lang"),
                                             {{"name", nombre},
                                              {"link_rewrite", url},
                                              {"meta_keywords", claves},
                                              {"meta_title", titulo},
                                              {"meta_description", resumen},
                                              {"description", TextoConSaltos(notas)},
                                              {"description_short", TextoConSaltos(corta)}});
    return {url, claves, titulo, resumen, nombre, TextoConSaltos(notas), TextoConSaltos(corta)};
}

void Sentencia(const EstadoVolcado& v, const QString& texto) {
    EscribeSQL(v.RutaSentenciasArticulo, QStringLiteral("T"), texto);
}

namespace {

// The shop's tag names hold 32 characters: a longer one would be stored cut
// and never found again by its full name.
constexpr int kLargoEtiqueta = 32;

void EnlazaEtiqueta(const EstadoVolcado& v, qint32 idProducto, qint16 idioma,
                    const QString& etiqueta) {
    const QString nombre = LiteralMySQL(etiqueta);
    const QString tabla = gPrefijoTablas + QStringLiteral("tag");
    BusquedasArticulos* conocidas = v.Busquedas.get();
    if (!conocidas || !conocidas->EtiquetaConocida(idioma, etiqueta)) {
        auto rs = AbreRecordsetLectura(QStringLiteral("SELECT * FROM ") + tabla +
                                           QStringLiteral(" WHERE id_lang=") + N(idioma) +
                                           QStringLiteral(" AND name=") + nombre,
                                       gConexionTienda);
        if (rs->Eof())
            EjecutaSQL(FilaTienda(tabla)
                               .Con(QStringLiteral("id_tag"), ValorTienda::Sql("max(id_tag) + 1"))
                               .Con(QStringLiteral("id_lang"), idioma)
                               .Con(QStringLiteral("name"), ValorTienda::Texto(etiqueta))
                               .InsercionSelect(QStringLiteral("Select")) +
                           QStringLiteral(" from ") + tabla,
                       gConexionTienda);
        if (conocidas) conocidas->AnotaEtiqueta(idioma, etiqueta);
    }
    FilaTienda enlace(QStringLiteral("ps_product_tag"));
    enlace.Con(QStringLiteral("id_product"), ValorTienda::Texto(N(idProducto)))
        .Con(QStringLiteral("id_tag"), ValorTienda::Sql("min(id_tag)"));
    // The newer schema keeps the tag's language beside the link.
    if (gVersionPrestashop > 0) enlace.Con(QStringLiteral("id_lang"), idioma);
    Sentencia(v, enlace.InsercionSelect(QStringLiteral("Select")) +
                     QStringLiteral(" FROM ps_tag WHERE id_lang=") + N(idioma) +
                     QStringLiteral(" and name=") + nombre + QStringLiteral("||"));
}

}  // namespace

void EscribeEtiquetas(ArticuloEnCurso& a, qint32 idProducto) {
    const EstadoVolcado& v = a.volcado;
    Sentencia(v, QStringLiteral("DELETE FROM ps_product_tag where id_product='") + N(idProducto) +
                     QStringLiteral("'||"));
    for (int i = 0; i < gIdiomas.size(); ++i) {
        if (gCampoEtiquetas.value(i).isEmpty()) continue;
        // A tag named twice would be linked twice: the second link is refused.
        // Twice as the shop's collation sees it: "Café" and "cafe" are one tag.
        QSet<QString> vistas;
        for (const QString& trozo :
             TextoArticulo(a, QStringLiteral("PSTAG") + N(i)).split(QLatin1Char(','))) {
            a.volcado.Servicios.Registro.AvisaTexto(
                QStringLiteral("Artículo %1 (idioma %2)").arg(a.CodArticulo).arg(gIdiomas.at(i)),
                QStringLiteral("ps_tag.name"), trozo.trimmed());
            const QString etiqueta = trozo.trimmed().left(kLargoEtiqueta).trimmed();
            if (etiqueta.isEmpty()) continue;
            const QString clave = ClaveTienda(etiqueta);
            if (vistas.contains(clave)) continue;
            vistas.insert(clave);
            EnlazaEtiqueta(v, idProducto, gIdiomas.at(i), etiqueta);
        }
    }
}

namespace {

// Exactly one cover per product: the first picture written. The newer schema
// marks the others with Null (its unique key allows one 1 per product), the
// older one with 0.
void EscribeImagen(const EstadoVolcado& v, qint32 img, qint32 idProducto, int k, bool portada) {
    const bool nueva = gVersionPrestashop > 0;
    const ValorTienda cover =
        portada ? ValorTienda(1) : (nueva ? ValorTienda::Nulo("Null") : ValorTienda(0));
    for (const QString& fila : FilasImagen(img, idProducto, k, cover)) Sentencia(v, fila);
}

void EscribeLeyendas(const ArticuloEnCurso& a, qint32 img) {
    for (int i = 0; i < gIdiomas.size(); ++i)
        Sentencia(a.volcado, FilaTienda(QStringLiteral("ps_image_lang"))
                                     .Con(QStringLiteral("id_image"), img)
                                     .Con(QStringLiteral("id_lang"), gIdiomas.at(i))
                                     .Con(QStringLiteral("legend"),
                                          ValorTienda::Texto(Leyenda(TextoArticulo(
                                              a, QStringLiteral("PSCAMPODESCRIPCION") + N(i)))))
                                     .Insercion() +
                                 QStringLiteral("||"));
}

void AnotaSubida(const EstadoVolcado& v, const QString& ruta, qint32 img) {
    gFotosArticulos.append({ruta, N(img) + QStringLiteral(".jpg")});
    ++gNumFotosArticulos;
    EscribeFichero(v.RutaCreaPathArticulo, QStringLiteral("T"), CadenaDirImage(N(img)) + ';');
}

}  // namespace

QStringList FilasImagen(qint64 img, qint64 idProducto, int posicion, const ValorTienda& cover) {
    FilaTienda tienda(QStringLiteral("ps_image_shop"));
    tienda.Con(QStringLiteral("id_image"), img);
    if (gVersionPrestashop > 0) tienda.Con(QStringLiteral("id_product"), idProducto);
    tienda.Con(QStringLiteral("id_shop"), 1).Con(QStringLiteral("cover"), cover);
    return {FilaTienda(QStringLiteral("ps_image"))
                    .Con(QStringLiteral("id_image"), img)
                    .Con(QStringLiteral("id_product"), idProducto)
                    .Con(QStringLiteral("position"), posicion)
                    .Con(QStringLiteral("cover"), cover)
                    .Insercion() +
                QStringLiteral("||"),
            tienda.Insercion() + QStringLiteral("||")};
}

QString FotoDeHueco(const ArticuloEnCurso& a, int k) {
    const QString ruta =
        TextoArticulo(a, k == 1 ? QStringLiteral("FOTO") : QStringLiteral("FOTO") + N(k));
    return ruta.trimmed().isEmpty() ? QString() : ruta;
}

bool FotoPublicable(ArticuloEnCurso& a, const QString& ruta) {
    QString motivo;
    switch (ClaseDeImagen(ruta)) {
        case ClaseImagen::Jpeg:
        case ClaseImagen::Png:
        case ClaseImagen::Gif:
            return true;
        case ClaseImagen::Cortada:
            // Decided on the whole file before any row is written: a picture
            // cut short gets no image row, no combination link and no cover.
            motivo = QStringLiteral(" ESTÁ INCOMPLETA O DAÑADA (NO SE PUEDE LEER ENTERA)");
            a.fotoIncompleta = true;
            break;
        case ClaseImagen::NoExiste:
            motivo = QStringLiteral(" NO EXISTE");
            break;
        case ClaseImagen::NoEsImagen:
            motivo = QStringLiteral(" NO ES UNA IMAGEN JPEG, PNG NI GIF");
            break;
    }
    // A row for a picture that never reaches the shop is a broken image, and
    // may even be the product's cover.
    a.volcado.Log(TipoLinea::Error, QStringLiteral("ERROR: LA FOTO ") + ruta +
                                        QStringLiteral(" DEL ARTÍCULO ") + a.CodArticulo + motivo +
                                        QStringLiteral(". NO SE PUBLICA"));
    a.volcado.Anota(ResultadoRemoto::ConErrores);
    return false;
}

namespace {

// The first folder of the slots' and the option values' pictures that this
// machine cannot read, or empty.
QString CarpetaFotosInaccesible(ArticuloEnCurso& a) {
    QStringList rutas = FotosDeValores(a);
    for (int k = 10; k >= 1; --k)
        if (const QString ruta = FotoDeHueco(a, k); !ruta.isEmpty()) rutas.prepend(ruta);
    for (const QString& ruta : rutas)
        if (const QString carpeta = CarpetaIlegible(ruta); !carpeta.isEmpty()) return carpeta;
    return QString();
}

}  // namespace

bool CarpetasFotosLegibles(ArticuloEnCurso& a, const QString& consecuencia) {
    const QString carpeta = CarpetaFotosInaccesible(a);
    if (carpeta.isEmpty()) return true;
    a.volcado.Log(TipoLinea::Error, QStringLiteral("ERROR: NO SE PUEDE LEER LA CARPETA DE FOTOS ") +
                                        carpeta + QStringLiteral(" DEL ARTÍCULO ") + a.CodArticulo +
                                        QStringLiteral(". ") + consecuencia);
    a.volcado.Anota(ResultadoRemoto::ConErrores);
    a.fotosConservadas = true;
    return false;
}

void EscribeFotos(ArticuloEnCurso& a, qint32 idProducto) {
    EstadoVolcado& v = a.volcado;
    if (!v.Parametros.ArtFotos) return;
    for (int k = 1; k <= 10; ++k) {
        const QString ruta = FotoDeHueco(a, k);
        if (ruta.isEmpty() || !FotoPublicable(a, ruta)) continue;
        const qint32 img = ++v.Contadores.UltimoIdImagen;
        EscribeImagen(v, img, idProducto, k, !a.conPortada);
        a.conPortada = true;
        EscribeLeyendas(a, img);
        AnotaSubida(v, ruta, img);
    }
}

void CategoriasProducto::Enlaza(const QString& idCategoria) {
    // The same link twice is refused by the shop's key: a family named both
    // as default and as extra category is linked once.
    if (idCategoria.isEmpty() || escritas_.contains(idCategoria)) return;
    escritas_.insert(idCategoria);
    Sentencia(v_,
              FilaTienda(QStringLiteral("ps_category_product"))
                      .Con(QStringLiteral("id_category"), ValorTienda::NumeroEnTexto(idCategoria))
                      .Con(QStringLiteral("id_product"), idProducto_)
                      .Con(QStringLiteral("position"), idProducto_)
                      .Insercion() +
                  QStringLiteral("||"));
}

void CategoriasProducto::Adicionales(const ArticuloEnCurso& a) {
    const QVariant favorito = ValorArticulo(a, QStringLiteral("FAVORITO"));
    if (!EsVacio(favorito) && favorito.toBool()) Enlaza(QStringLiteral("2"));
    const QString alternativas = TextoArticulo(a, QStringLiteral("FAMALT"));
    if (alternativas.isEmpty()) return;
    for (const QString& familia : alternativas.split(QLatin1Char(','))) {
        const auto id = CategoriaDeFamilia(v_.Busquedas.get(), familia);
        if (id) Enlaza(*id);
    }
}

void RecogeAdjuntos(ArticuloEnCurso& a, qint32 idProducto) {
    if (!PuedeTenerFilas(a.volcado.Busquedas.get(), QStringLiteral("GESTION_DOC"),
                         QStringLiteral("CLAVE"), a.CodArticulo))
        return;
    const db::RecordsetPtr rs = [&] {
        const DialectoTemporal access(QStringLiteral("ACCESS"));
        return AbreRecordsetLectura(
            QStringLiteral("SELECT * FROM GESTION_DOC WHERE TIPODOC='AR' AND TIPO='W' AND ") +
                CondicionCodigo(a.volcado.Busquedas.get(), QStringLiteral("GESTION_DOC"),
                                QStringLiteral("CLAVE"), a.CodArticulo),
            gConexionLocal);
    }();
    for (; !rs->Eof(); rs->MoveNext()) {
        gAdjuntos.append({a.CodArticulo, idProducto,
                          TextoValor(QuitaNulo(rs->Value(QStringLiteral("RUTA")))),
                          TextoValor(QuitaNulo(rs->Value(QStringLiteral("DESCRIPCION"))))});
        ++gNumAdjuntos;
    }
}

namespace {

// The shop prices a product by its tax rules group (CODIVA): one the shop
// does not have taxes nothing, and every price goes out without its VAT. The
// product is published as the ERP says, with a line that counts, so the run
// does not end as if all were well. 0 is the shop's own "no tax".
void CompruebaGrupoImpuestos(ArticuloEnCurso& a, const ValorTienda& iva) {
    const qint64 id = iva.Escrito().toLongLong();
    if (id == 0 || GrupoImpuestos(a.volcado.Busquedas.get(), id)) return;
    a.volcado.Log(TipoLinea::Error,
                  QStringLiteral("ERROR: EL ARTÍCULO ") + a.CodArticulo +
                      QStringLiteral(" SE PUBLICA CON CODIVA ") + iva.Escrito() +
                      QStringLiteral(", QUE NO ES NINGÚN GRUPO DE IMPUESTOS DE LA TIENDA "
                                     "(ps_tax_rules_group): SUS PRECIOS SE VENDEN SIN IMPUESTOS"));
    a.volcado.Anota(ResultadoRemoto::ConErrores);
}

}  // namespace

bool LeeValoresProducto(ArticuloEnCurso& a, ValoresProducto& p) {
    if (!LeeNumerosProducto(a, p.n)) return false;
    // The brand code is the manufacturer's id: a number, or none.
    const QString columna = ColumnaFabricante();
    if (!columna.isEmpty() &&
        !NumeroArticulo(a, columna, ValorArticulo(a, columna), ValorTienda::Nulo(), p.fabricante,
                        kEnteroSinSignoTienda))
        return false;
    p.categoria =
        CategoriaPorDefecto(a.volcado.Busquedas.get(), a.CodArticulo, EmpresaDelVolcado(a.volcado));
    p.fecha = FechaSQLPara(a.volcado.Reloj().date(), QStringLiteral("MYSQL"));
    CompruebaGrupoImpuestos(a, p.n.iva);
    p.referenciaProveedor = TextoArticulo(a, QStringLiteral("codalternativo"));
    // Nothing is found by it: a product keeps its alternative code cut.
    a.volcado.Servicios.Registro.AvisaTexto(
        QStringLiteral("Artículo ") + a.CodArticulo + QStringLiteral(" (código alternativo ") +
            p.referenciaProveedor + QLatin1Char(')'),
        QStringLiteral("ps_product.supplier_reference"), p.referenciaProveedor);
    return true;
}

bool EscribeContenido(ArticuloEnCurso& a, qint32 idProducto, bool actualizando) {
    const EstadoVolcado& v = a.volcado;
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    if (!EscribePreciosEspecificos(a, idProducto, v.RutaSentenciasArticulo)) return false;
    if (!EscribeCombinaciones(a, idProducto, actualizando, v.RutaSentenciasArticulo)) return false;
    if (v.Parametros.Stock) return EscribeStock(a, idProducto, v.RutaSentenciasArticulo);
    if (actualizando) QuitaStockCombinacionesQuitadas(idProducto, v.RutaSentenciasArticulo);
    return true;
}

void PasoSoloStock(ArticuloEnCurso& a) {
    EstadoVolcado& v = a.volcado;
    TrabajoArticulo trabajo(v);
    v.Log(QStringLiteral("Actualizando STOCK articulo ") + a.CodArticulo + QStringLiteral(" / ") +
          TextoArticulo(a, QStringLiteral("codalternativo")));
    const qint32 id =
        static_cast<qint32>(a.producto.Value(QStringLiteral("id_product")).toLongLong());
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    if (EscribeStock(a, id, v.RutaSentenciasArticulo)) trabajo.Confirma();
}
