// The feed document, step by step:
//  1. the per-run work table is rebuilt (which leaves the dialect at ACCESS);
//  2. the published articles are selected and the settings' columns checked
//     against them, before anything is written;
//  3. the shop's pictures are read once, by product reference;
//  4. the head of the document, then one product per article, or one per
//     configured combination ("_k" id suffix, title suffix, price increment)
//     when the settings ask for combinations and the article has some;
//  5. the closing lines. The file is written through one open handle and
//     checked when closed; a failed feed leaves no file behind.
// A text with characters Windows-1252 lacks gets an "AVISO: " line naming the
// article: the file holds "?" in their place.

#include "sync/GeneraXML.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/access/Access.h"
#include "platform/text/Texto.h"
#include "sync/ContenidoArticulo.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

const QString kFinLinea = QStringLiteral("\r\n");
const QChar kSeparador = QChar(0x1f);

// A code as the ERP compares codes (case ignored, accents not).
QString Clave(const QString& codigo) { return jet::ClaveJet(codigo); }

// A shop reference, or an article code, as the synchronisation matches one to
// the other: by the ERP's comparison, trailing blanks aside (the shop's
// comparison ignores them). "30CAFÉ 1" and "30CAFE 1" are two products.
QString ClaveReferencia(QString codigo) {
    while (codigo.endsWith(QLatin1Char(' '))) codigo.chop(1);
    return Clave(codigo);
}

// XML 1.0 forbids the C0 controls other than tab, LF and CR; line breaks
// are written as CR LF whatever the ERP stored.
QString Limpia(const QString& t) {
    QString r;
    r.reserve(t.size());
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('\n')) ++i;
            r += kFinLinea;
        } else if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) r += c;
        }
    }
    return r;
}

QString Texto(const QVariant& v) { return TextoValor(QuitaNulo(v)); }

QString Elemento(const QString& nombre, const QString& contenido) {
    return QLatin1Char('<') + nombre + QLatin1Char('>') + contenido + QStringLiteral("</") +
           nombre + QLatin1Char('>');
}

}  // namespace

QString DireccionFoto(const QString& sitio, const QString& idImagen) {
    return sitio + QStringLiteral("img/p/") + CadenaDirImage(idImagen) + QLatin1Char('/') +
           idImagen + QStringLiteral(".jpg");
}

QString QuitaUrl(const QString& Cadena) {
    const qsizetype inicio = Cadena.indexOf(QLatin1String("<a href"), 0, Qt::CaseInsensitive);
    if (inicio < 0) return Cadena;
    // The link's end is looked for after its start: a "</a>" before it closes
    // nothing, and cutting there would lose text that is not part of a link.
    const qsizetype fin = Cadena.indexOf(QLatin1String("</a>"), inicio, Qt::CaseInsensitive);
    if (fin < 0) return Cadena;
    return Cadena.left(inicio) + Cadena.mid(fin + 4);
}

QString TextoCData(const QString& texto) {
    QString t = Limpia(texto);
    t.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + t + QStringLiteral("]]>");
}

QString TextoEscapado(const QString& texto) {
    QString r;
    const QString t = Limpia(texto);
    r.reserve(t.size());
    for (const QChar c : t) {
        switch (c.unicode()) {
            case '&':
                r += QLatin1String("&amp;");
                break;
            case '<':
                r += QLatin1String("&lt;");
                break;
            case '>':
                r += QLatin1String("&gt;");
                break;
            case '"':
                r += QLatin1String("&quot;");
                break;
            case '\'':
                r += QLatin1String("&apos;");
                break;
            default:
                r += c;
        }
    }
    return r;
}

QString ColumnaIncremento(const QString& CampoPrecio) {
    if (CampoPrecio.isEmpty()) return QStringLiteral("INC_PVP");
    const QChar ultimo = CampoPrecio.back();
    if (ultimo == QLatin1Char('1')) return QStringLiteral("INC_PVP");
    if (ultimo >= QLatin1Char('2') && ultimo <= QLatin1Char('5'))
        return QStringLiteral("INC_PVP") + ultimo;
    return QString();
}

QStringList PalabrasClave(const QString& valor) {
    QStringList palabras;
    for (const QString& p : valor.split(QLatin1Char(','))) {
        const QString limpia = p.trimmed();
        if (!limpia.isEmpty()) palabras << limpia;
    }
    return palabras;
}

QString TextoDescripcion(const QString& notas, const QString& descripcion,
                         const QString& SufijoNotas) {
    QString t = QuitaUrl(notas);
    if (t.isEmpty()) t = descripcion;
    if (!SufijoNotas.isEmpty()) t += kFinLinea + SufijoNotas;
    return t;
}

void NombresOpciones::AnadeCategoria(const QString& cat, const QString& nombre) {
    Categorias.insert(Clave(cat), nombre);
}

void NombresOpciones::AnadeValor(const QString& cat, const QString& valor, const QString& nombre) {
    Valores.insert(Clave(cat) + kSeparador + Clave(valor), nombre);
}

QString NombresOpciones::Categoria(const QString& cat) const {
    return Categorias.value(Clave(cat), cat);
}

QString NombresOpciones::Valor(const QString& cat, const QString& valor) const {
    return Valores.value(Clave(cat) + kSeparador + Clave(valor), valor);
}

QVector<Combinacion> Combinaciones(const QVector<QVector<ValorConfigurado>>& categorias,
                                   const NombresOpciones& nombres) {
    QVector<Combinacion> resultado;
    if (categorias.isEmpty()) return resultado;
    for (const auto& c : categorias)
        if (c.isEmpty()) return resultado;
    // An odometer over the categories: the last one turns fastest.
    QVector<int> indice(categorias.size(), 0);
    for (;;) {
        Combinacion k;
        bool incrementoNulo = false;
        for (int i = 0; i < categorias.size(); ++i) {
            const ValorConfigurado& v = categorias[i][indice[i]];
            k.SufijoTitulo += QStringLiteral(" (") + nombres.Categoria(v.Categoria) +
                              QStringLiteral(" : ") + nombres.Valor(v.Categoria, v.Valor) +
                              QLatin1Char(')');
            if (!v.Incremento.isValid() || v.Incremento.isNull())
                incrementoNulo = true;
            else
                k.Incremento += ValorNumerico(v.Incremento);
        }
        if (incrementoNulo) k.Incremento = 0;
        resultado << k;
        int i = static_cast<int>(categorias.size()) - 1;
        while (i >= 0 && ++indice[i] == categorias[i].size()) indice[i--] = 0;
        if (i < 0) break;
    }
    return resultado;
}

namespace {

class Generador {
  public:
    Generador(const QString& ruta, const ConfigFeed& config) : fichero_(ruta), c_(config) {}

    ResultadoGeneracion Ejecuta(const std::function<void(int)>& progreso);

  private:
    db::RecordsetPtr SeleccionaArticulos();
    QString ColumnasQueFaltan(db::Recordset& articulos);
    bool PreparaCombinaciones(QString& error);
    void EscribeArticulo(db::Recordset& rs);
    bool PrecioBase(db::Recordset& rs, double& precio);
    bool RechazaPrecio(const QString& cod, const QString& campo, const QString& motivo);
    QVector<QVector<ValorConfigurado>> ValoresDelArticulo(const QString& cod);
    void EscribeProducto(const QString& SufijoId, const QString& SufijoTitulo, double precio,
                         db::Recordset& rsArticulo, const QStringList& fotos);
    void CargaFotos();
    bool FicheroDeFoto(db::Recordset& rsArticulo, int posicion);
    QStringList LineasFotos(db::Recordset& rsArticulo);
    void Linea(const QString& texto);
    void AvisaCaracteres(const QString& quien);

    QFile fichero_;
    const ConfigFeed& c_;
    QString columnaIncremento_;
    NombresOpciones nombres_;
    struct Foto {
        QString id;
        int posicion = 0;
    };
    QHash<QString, QVector<Foto>> fotos_;  // images by ClaveReferencia of the reference
    int productos_ = 0;
    QString fuera_;  // characters Windows-1252 lacks met since the last warning
    QStringList avisos_;
    int omitidos_ = 0;
    QString carpetaIlegible_;  // the first photo folder that could not be read
};

void Generador::Linea(const QString& texto) {
    for (const QChar c : texto::FueraDeCp1252(texto))
        if (!fuera_.contains(c)) fuera_ += c;
    fichero_.write(texto::ACp1252(texto + kFinLinea));
}

void Generador::AvisaCaracteres(const QString& quien) {
    if (fuera_.isEmpty()) return;
    // Named by code point: the day's log is Windows-1252 as well.
    avisos_ << QStringLiteral("AVISO: ") + quien + QStringLiteral(": los caracteres ") +
                   PuntosDeCodigo(fuera_) +
                   QStringLiteral(" no caben en Windows-1252 y llegan al fichero XML como «?»");
    fuera_.clear();
}

db::RecordsetPtr Generador::SeleccionaArticulos() {
    QStringList letras;
    for (const QString& l : gLetrasActivoWeb.split(QLatin1Char(','))) letras << LiteralAccess(l);
    return AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM ") + gTablaArticulos +
            QStringLiteral(" WHERE ACTIVOWEB IN (") + letras.join(QLatin1Char(',')) +
            QStringLiteral(") AND (TIPOARTIC IS NULL OR TIPOARTIC <> 'OB')"),
        gConexionLocal);
}

QString Generador::ColumnasQueFaltan(db::Recordset& articulos) {
    QStringList faltan;
    const QList<QPair<QString, QString>> campos = {{QStringLiteral("SECTOR"), c_.CampoSector},
                                                   {QStringLiteral("PRECIO"), c_.CampoPrecio},
                                                   {QStringLiteral("KEYWORDS"), c_.CampoKeywords}};
    for (const auto& [clave, columna] : campos)
        if (!columna.isEmpty() && !articulos.HasField(columna))
            faltan << QStringLiteral("%1 («%2»)").arg(clave, columna);
    if (faltan.isEmpty()) return QString();
    return QStringLiteral(
               "la tabla de artículos %1 no tiene la columna de %2 que pide la "
               "configuración del fichero XML")
        .arg(gTablaArticulos, faltan.join(QStringLiteral(", ")));
}

bool Generador::PreparaCombinaciones(QString& error) {
    columnaIncremento_ = ColumnaIncremento(c_.CampoPrecio);
    if (columnaIncremento_.isEmpty()) {
        error = QStringLiteral(
                    "la columna de precio «%1» de la configuración del fichero XML no "
                    "termina en 1 a 5: no se sabe qué incremento de las combinaciones "
                    "le corresponde")
                    .arg(c_.CampoPrecio);
        return false;
    }
    const auto valores = AbreRecordsetLectura(
        QStringLiteral("SELECT * FROM PS_CONF_ART_VAL WHERE 1=0"), gConexionLocal);
    if (!valores->HasField(columnaIncremento_)) {
        error = QStringLiteral("la tabla PS_CONF_ART_VAL no tiene la columna %1")
                    .arg(columnaIncremento_);
        return false;
    }
    const auto cats = AbreRecordsetLectura(
        QStringLiteral("SELECT CODCATEGORIA, DESCRIPCION FROM M_OPCIONALES_CAT"), gConexionLocal);
    for (; !cats->Eof(); cats->MoveNext())
        nombres_.AnadeCategoria(Texto(cats->Value(0)), Texto(cats->Value(1)));
    const auto vals = AbreRecordsetLectura(
        QStringLiteral("SELECT CODCATEGORIA, CODOPCIONAL, DESCRIPCION FROM M_OPCIONALES"),
        gConexionLocal);
    for (; !vals->Eof(); vals->MoveNext())
        nombres_.AnadeValor(Texto(vals->Value(0)), Texto(vals->Value(1)), Texto(vals->Value(2)));
    return true;
}

// A value held twice in a category (older data) would give every combination
// with it twice: the later row is left out, with a warning.
QVector<QVector<ValorConfigurado>> Generador::ValoresDelArticulo(const QString& cod) {
    QVector<QVector<ValorConfigurado>> categorias;
    const auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT CODCATEGORIA, VALOR, ") + columnaIncremento_ +
            QStringLiteral(" FROM PS_CONF_ART_VAL WHERE CODARTICULO = ") + LiteralAccess(cod) +
            QStringLiteral(" ORDER BY CODCATEGORIA, SECUENCIA, VALOR, ID"),
        gConexionLocal);
    QString anterior;
    QSet<QString> valores;  // of the current category
    for (; !rs->Eof(); rs->MoveNext()) {
        ValorConfigurado v{Texto(rs->Value(0)), Texto(rs->Value(1)), rs->Value(2)};
        if (categorias.isEmpty() || Clave(v.Categoria) != anterior) {
            categorias.append(QVector<ValorConfigurado>());
            valores.clear();
        }
        anterior = Clave(v.Categoria);
        if (valores.contains(Clave(v.Valor))) {
            avisos_ << QStringLiteral("AVISO: Artículo ") + cod + QStringLiteral(", categoría ") +
                           v.Categoria + QStringLiteral(": el valor ") + v.Valor +
                           QStringLiteral(
                               " está más de una vez; sus combinaciones salen una "
                               "sola vez");
            continue;
        }
        valores.insert(Clave(v.Valor));
        categorias.last() << v;
    }
    return categorias;
}

// The pictures of every product of the shop, read in one query: a query per
// product costs a round trip and a scan of the products (`reference` has no
// index), which made most of a large feed's time. Codes are matched as the
// synchronisation matches them (ClaveReferencia).
void Generador::CargaFotos() {
    const auto rs = [] {
        const DialectoTemporal mysql(QStringLiteral("MYSQL"));
        return AbreRecordsetLectura(
            QStringLiteral(
                "SELECT ps_product.reference, ps_image.id_image, ps_image.position FROM "
                "ps_product LEFT JOIN ps_image ON ps_product.id_product = ps_image.id_product "
                "ORDER BY ps_product.id_product, ps_image.position, ps_image.id_image"),
            gConexionTienda);
    }();
    // A product without pictures comes back as one row without an image id.
    for (; !rs->Eof(); rs->MoveNext())
        if (!EsVacio(rs->Value(1)))
            fotos_[ClaveReferencia(Texto(rs->Value(0)))]
                << Foto{Texto(rs->Value(1)), static_cast<int>(ValorNumerico(rs->Value(2)))};
}

// The synchronisation gives the picture of photo slot k (FOTO, FOTO2 ...
// FOTO10) the position k, and sends only the files that are there. A
// position without an ERP picture (a combination's) is the shop's own.
bool Generador::FicheroDeFoto(db::Recordset& rsArticulo, int posicion) {
    if (posicion < 1 || posicion > 10) return true;
    const QString campo =
        posicion == 1 ? QStringLiteral("FOTO") : QStringLiteral("FOTO") + QString::number(posicion);
    if (!rsArticulo.HasField(campo)) return true;
    const QString ruta = Texto(rsArticulo.Value(campo)).trimmed();
    if (ruta.isEmpty()) return true;
    const QString fichero = texto::Ruta(ruta);
    if (QFile::exists(fichero)) return true;
    // A file missing from a folder that can be read is a picture never sent.
    // A folder that is not there (an unmounted share looks so), that holds
    // nothing at all (the mount point it leaves) or that cannot be read (no
    // permission, a share that fails, a loop of links) says nothing about its
    // pictures: the synchronisation's rule (CarpetaIlegible).
    if (carpetaIlegible_.isEmpty()) {
        const QString carpeta = CarpetaIlegible(ruta);
        struct stat datos {};
        if (carpeta.isEmpty()) return false;
        const int fallo = ::stat(QFile::encodeName(fichero).constData(), &datos) == 0 ? 0 : errno;
        if (fallo == 0)
            carpetaIlegible_ = carpeta;
        else if (fallo == ENOENT && QFileInfo(carpeta).isDir())
            carpetaIlegible_ = carpeta + QStringLiteral(" (está vacía)");
        else
            carpetaIlegible_ = carpeta + QStringLiteral(" (") +
                               QString::fromLocal8Bit(std::strerror(fallo)) + QLatin1Char(')');
    }
    return false;
}

// The article's PHOTO elements, the same for each of its combinations: its
// files are looked for once.
QStringList Generador::LineasFotos(db::Recordset& rsArticulo) {
    QStringList lineas;
    const QString cod = Texto(rsArticulo.Value(QStringLiteral("CodArticulo")));
    for (const Foto& foto : fotos_.value(ClaveReferencia(cod)))
        if (FicheroDeFoto(rsArticulo, foto.posicion))
            lineas << Elemento(QStringLiteral("PHOTO"),
                               TextoCData(DireccionFoto(gSitioWeb, foto.id)));
    return lineas;
}

bool Generador::RechazaPrecio(const QString& cod, const QString& campo, const QString& motivo) {
    avisos_ << QStringLiteral("ERROR: EL ARTÍCULO ") + cod +
                   QStringLiteral(" NO SE INCLUYE EN EL FICHERO XML: EL CAMPO ") + campo +
                   QLatin1Char(' ') + motivo;
    ++omitidos_;
    return false;
}

// The base price as the synchronisation reads a price: a number the shop's
// price column holds, 0 when the settings name no column or the value is
// empty.
bool Generador::PrecioBase(db::Recordset& rs, double& precio) {
    precio = 0;
    if (c_.CampoPrecio.isEmpty()) return true;
    const QString cod = Texto(rs.Value(QStringLiteral("CodArticulo")));
    const QVariant valor = rs.Value(c_.CampoPrecio);
    std::optional<NumeroERP> n;
    if (!LeeNumeroERP(valor, n))
        return RechazaPrecio(
            cod, c_.CampoPrecio,
            QStringLiteral("NO ES UN NÚMERO ('") + TextoValor(valor) + QStringLiteral("')"));
    if (!n) return true;
    const QString fuera = FueraDeColumna(n->valor, kImporteTienda, valor);
    if (!fuera.isEmpty()) return RechazaPrecio(cod, c_.CampoPrecio, fuera);
    precio = n->valor;
    return true;
}

void Generador::EscribeProducto(const QString& SufijoId, const QString& SufijoTitulo, double precio,
                                db::Recordset& rsArticulo, const QStringList& fotos) {
    const QString cod = Texto(rsArticulo.Value(QStringLiteral("CodArticulo")));
    QString id = cod;
    if (c_.UsaCodAlternativo) {
        const QVariant alternativo = rsArticulo.Value(QStringLiteral("codalternativo"));
        if (!EsVacio(QuitaNulo(alternativo))) id = Texto(alternativo);
    }
    const QString descripcion = Texto(rsArticulo.Value(QStringLiteral("Descripcion")));
    const auto columna = [&](const QString& campo) {
        return campo.isEmpty() ? QVariant() : rsArticulo.Value(campo);
    };

    Linea(QStringLiteral("<PRODUCT>"));
    Linea(Elemento(QStringLiteral("PRODUCT_ID"), TextoCData(id + SufijoId)));
    Linea(Elemento(QStringLiteral("TITLE"), TextoCData(descripcion + SufijoTitulo)));
    Linea(Elemento(QStringLiteral("DESCRIPTION"),
                   TextoCData(TextoDescripcion(Texto(rsArticulo.Value(QStringLiteral("notas"))),
                                               descripcion, c_.SufijoNotas))));
    Linea(Elemento(QStringLiteral("SECTOR"), TextoEscapado(Texto(columna(c_.CampoSector)))));
    Linea(Elemento(QStringLiteral("PRICE"), TextoDecimal(precio)));
    Linea(QStringLiteral("<SHIPPING>48</SHIPPING>"));
    Linea(QStringLiteral("<MINIMUM>1</MINIMUM>"));
    Linea(QStringLiteral("<UNIT_TYPE>9</UNIT_TYPE>"));
    Linea(QStringLiteral("<PHOTOS>"));
    for (const QString& foto : fotos) Linea(foto);
    Linea(QStringLiteral("</PHOTOS>"));
    Linea(QStringLiteral("<KEYWORDS>"));
    if (!c_.CampoKeywords.isEmpty())
        for (const QString& palabra : PalabrasClave(Texto(columna(c_.CampoKeywords))))
            Linea(Elemento(QStringLiteral("KEYWORD"), TextoCData(palabra)));
    Linea(QStringLiteral("</KEYWORDS>"));
    Linea(QStringLiteral("</PRODUCT>"));
    ++productos_;
}

void Generador::EscribeArticulo(db::Recordset& rs) {
    const QString cod = Texto(rs.Value(QStringLiteral("CodArticulo")));
    double base = 0;
    if (!PrecioBase(rs, base)) return;
    const QStringList fotos = LineasFotos(rs);
    if (c_.UsaCombinaciones) {
        const QVector<Combinacion> combinaciones = Combinaciones(ValoresDelArticulo(cod), nombres_);
        // The article goes whole or not at all: each combination's price too.
        for (const Combinacion& k : combinaciones) {
            const QString fuera = FueraDeColumna(base + k.Incremento, kImporteTienda,
                                                 TextoDecimal(base + k.Incremento));
            if (!fuera.isEmpty())
                return (void)RechazaPrecio(cod,
                                           c_.CampoPrecio + QStringLiteral(" MÁS EL INCREMENTO ") +
                                               columnaIncremento_ + k.SufijoTitulo,
                                           fuera);
        }
        for (int k = 0; k < combinaciones.size(); ++k)
            EscribeProducto(QStringLiteral("_") + QString::number(k + 1),
                            combinaciones[k].SufijoTitulo, base + combinaciones[k].Incremento, rs,
                            fotos);
        if (!combinaciones.isEmpty()) {
            AvisaCaracteres(QStringLiteral("Artículo ") + cod);
            return;
        }
    }
    EscribeProducto(QString(), QString(), base, rs, fotos);
    AvisaCaracteres(QStringLiteral("Artículo ") + cod);
}

ResultadoGeneracion Generador::Ejecuta(const std::function<void(int)>& progreso) {
    ResultadoGeneracion r;
    // The feed reads the ERP in its own dialect and leaves the program in it,
    // as the lists of the window that started it expect.
    gTipoBD = QStringLiteral("ACCESS");
    if (c_.NombreEmpresa.trimmed().isEmpty())
        avisos_ << QStringLiteral(
            "AVISO: la configuración del fichero XML no da el nombre de la empresa (línea "
            "«COMPANY:  »): el elemento COMPANY del fichero XML queda vacío");
    RecreaTablaArtic();
    const db::RecordsetPtr articulos = SeleccionaArticulos();
    r.Error = ColumnasQueFaltan(*articulos);
    if (r.Error.isEmpty() && c_.UsaCombinaciones) PreparaCombinaciones(r.Error);
    if (!r.Error.isEmpty()) {
        r.ErrorConfig = true;
        return r;
    }
    if (articulos->Eof()) {
        // An ERP that publishes nothing is a nightly load that failed, not a
        // shop that sells nothing: an empty feed would empty the marketplace.
        r.Error = QStringLiteral(
                      "la tabla %1 no tiene ningún artículo publicado (ACTIVOWEB %2): no se sube "
                      "el fichero XML y se conserva el anterior. Compruebe la carga de la base de "
                      "datos")
                      .arg(gTablaArticulos, gLetrasActivoWeb);
        r.ErpVacio = true;
        return r;
    }
    if (fichero_.exists() && !fichero_.remove()) {
        r.Error = QStringLiteral("no se puede borrar el fichero XML anterior %1: %2")
                      .arg(fichero_.fileName(), fichero_.errorString());
        return r;
    }
    if (!fichero_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r.Error = QStringLiteral("no se puede escribir el fichero XML %1: %2")
                      .arg(fichero_.fileName(), fichero_.errorString());
        return r;
    }
    Linea(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    Linea(QStringLiteral("<SINCRO_DETAILS>"));
    Linea(Elemento(QStringLiteral("COMPANY"), c_.NombreEmpresa.trimmed().isEmpty()
                                                  ? QString()
                                                  : TextoEscapado(c_.NombreEmpresa)));
    AvisaCaracteres(QStringLiteral("Empresa del fichero XML"));
    Linea(QStringLiteral("<COUNTRY>67</COUNTRY>"));
    Linea(QStringLiteral("<PRODUCTS>"));
    CargaFotos();
    const long total = articulos->RecordCount();
    for (long n = 1; !articulos->Eof(); articulos->MoveNext(), ++n) {
        const int omitidos = omitidos_;
        EscribeArticulo(*articulos);
        if (omitidos_ == omitidos) ++r.Articulos;
        if (progreso) progreso(static_cast<int>(n * 100 / total));
    }
    r.Avisos = avisos_;
    r.Omitidos = omitidos_;
    if (!carpetaIlegible_.isEmpty()) {
        // The feed would lose the links of every picture in it: the
        // marketplace keeps the previous feed.
        // Said once, by whoever reports the run's error.
        r.Error = QStringLiteral("no se puede leer la carpeta de fotos ") + carpetaIlegible_ +
                  QStringLiteral("; no se sube el fichero XML");
        r.ErrorFotos = true;
        fichero_.close();
        fichero_.remove();
        return r;
    }
    Linea(QStringLiteral("</PRODUCTS>"));
    Linea(QStringLiteral("</SINCRO_DETAILS>"));
    fichero_.close();
    if (fichero_.error() != QFileDevice::NoError) {
        r.Error = QStringLiteral("no se ha podido escribir entero el fichero XML %1: %2")
                      .arg(fichero_.fileName(), fichero_.errorString());
        fichero_.remove();
        return r;
    }
    r.Productos = productos_;
    r.Correcto = true;
    return r;
}

}  // namespace

ResultadoGeneracion GeneraXML(const QString& RutaFeed, const ConfigFeed& config,
                              const std::function<void(int)>& progreso) {
    Generador g(RutaFeed, config);
    return g.Ejecuta(progreso);
}
