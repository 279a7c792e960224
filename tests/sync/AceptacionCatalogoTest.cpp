// Acceptance of the product content: the real program publishes the small
// catalogue of tests/fixtures/empresa_catalogo.sql as a scheduler runs it,
// twice, and every row the shop holds for each article is checked against
// what the article says: product, shop and language rows, categories, tags,
// images with their files and every resized copy, specific prices and offers,
// combinations with their attributes and pictures, stock, and documents. The
// second run follows changes of texts, prices and pictures and the
// withdrawal of one article.

#include <QMap>
#include <algorithm>

#include "ProgramaCatalogo.h"
#include "core/DescargaFicheroWeb.h"
#include "platform/mensajes/EstadoSalida.h"
#include "sync/ServiciosWeb.h"
#include "sync/TextosTienda.h"

namespace {

struct Combinacion {
    QString atributos;  // attribute ids in ascending order, joined by ","
    double precio, peso;
    bool foto;
};

// What the shop must hold for one published article.
struct Esperado {
    QString codigo;
    QString nombre;
    QString fabricante;                // NULL: none
    QString familia;                   // family of the default category; empty: the root (1)
    QStringList otras;                 // other category links: family codes, or "#2" for home
    QStringList etiquetas;             // "language|tag", sorted
    QStringList fotos;                 // picture files of the photo slots, in slot order
    QList<int> posiciones;             // their positions
    QStringList precios;               // "group|price|reduction|type|from|to", by group
    QList<Combinacion> combinaciones;  // in the order of their numbers
    QString fotoValores;               // picture of the combinations' values
    double stock = 0;
    QStringList documentos;  // file names, sorted
};

const QString kSin = QStringLiteral("0000-00-00 00:00:00");
const QString kDesde = QStringLiteral("2024-01-01 00:00:00");
const QString kHasta = QStringLiteral("2030-12-31 23:59:59");

// The five price-list rows of prices p1..p5 (groups 4 to 8).
QStringList Listas(std::initializer_list<double> pvp) {
    QStringList r;
    int grupo = 4;
    for (double p : pvp) r << QStringLiteral("%1|%2|0|amount|%3|%3").arg(grupo++).arg(p).arg(kSin);
    return r;
}

QString Oferta(int grupo, double precio, double reduccion, const char* tipo, const QString& desde,
               const QString& hasta) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(grupo)
        .arg(precio)
        .arg(reduccion)
        .arg(QLatin1String(tipo), desde, hasta);
}

QStringList Ordena(QStringList l) {
    l.sort();
    return l;
}

// Numbers as the shop's decimal columns give them ("20.000000") written
// plainly, so that rows compare with the expected texts.
QStringList Simplifica(const QStringList& filas) {
    QStringList r;
    for (const QString& fila : filas) {
        QStringList campos = fila.split(QLatin1Char('|'));
        for (QString& c : campos) {
            bool ok = false;
            const double d = c.toDouble(&ok);
            if (ok && c.contains(QLatin1Char('.'))) c = QString::number(d);
        }
        r << campos.join(QLatin1Char('|'));
    }
    return r;
}

QByteArray Contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AceptacionCatalogo : public ProgramaCatalogo {
  protected:
    // The catalogue as the fixture publishes it in the first run.
    QList<Esperado> Catalogo() const {
        Esperado martillo;
        martillo.codigo = QStringLiteral("100100001");
        martillo.nombre = QStringLiteral("MARTILLO D'ACERO & MANGO 5€ ÑANDÚ");
        martillo.fabricante = QStringLiteral("501");
        martillo.familia = QStringLiteral("1001");
        martillo.otras = {QStringLiteral("#2"), QStringLiteral("20")};
        martillo.etiquetas = {"1|acero",  "1|madera",        "1|mango",
                              "2|hammer", "2|l'eina & co €", "2|steel"};
        martillo.fotos = {QStringLiteral("martillo1.jpg"), QStringLiteral("martillo ñ 3.jpg")};
        martillo.posiciones = {1, 3};
        // Own price 18 on the default list 1 with 10% and 10%: 19%, for the
        // groups 1 to 3 and the list's group 4.
        martillo.precios = Listas({20, 19, 18, 17, 16});
        for (int g : {1, 2, 3, 4})
            martillo.precios << Oferta(g, 18, 0.19, "percentage", kDesde, kHasta);
        martillo.stock = 12;  // 5 + 7; warehouse 03 and last year do not count
        martillo.documentos = {QStringLiteral("ficha_tecnica.pdf")};

        Esperado colores;
        colores.codigo = QStringLiteral("100100002");
        colores.nombre = QStringLiteral("MARTILLO DE COLORES");
        colores.fabricante = QStringLiteral("502");
        colores.familia = QStringLiteral("1001");
        colores.etiquetas = {"2|hammer"};
        // On list 2 with 20% and without dates: the list's price for its
        // group only, with the shop's "no limit" dates, in place of the
        // list's own row (the shop keeps one row per group and dates).
        colores.precios = Listas({30, 28, 26, 24, 22});
        colores.precios[1] = Oferta(5, 28, 0.2, "percentage", kSin, kSin);
        // Colours ROJ (1002), NEG (1001) by sizes PEQ (2002), GRA (2001), in
        // the order of their sequences; red carries the picture.
        colores.combinaciones = {{QStringLiteral("1002,2002"), 1.5, 0.1, true},
                                 {QStringLiteral("1002,2001"), 3.5, 0.6, true},
                                 {QStringLiteral("1001,2002"), 0, 0, false},
                                 {QStringLiteral("1001,2001"), 2, 0.5, false}};
        colores.fotoValores = QStringLiteral("rojo.jpg");
        colores.stock = 3;
        colores.documentos = {QStringLiteral("ficha_tecnica.pdf"),
                              QStringLiteral("garantía 2 años.txt")};

        Esperado llave;
        llave.codigo = QStringLiteral("100200001");
        // The ERP's "LLAVE 1\2 ps_ TOP 3 [x] #1#": nothing of it is read as
        // SQL, and a name keeps its "#".
        llave.nombre = QStringLiteral("LLAVE 1\\2 ps_ TOP 3 [x] #1#");
        llave.fabricante = QStringLiteral("NULL");
        llave.familia = QStringLiteral("10");  // its own family 1002 is not published
        llave.etiquetas = {"1|llave\\fija", "1|ps_tag"};
        llave.precios = Listas({12, 11, 10, 9, 8});
        for (int g : {1, 2, 3, 4})
            llave.precios << Oferta(g, 12, 0.05, "percentage", kDesde, kHasta);
        llave.stock = 0;  // only last year's stock
        llave.documentos = {QStringLiteral("ficha_tecnica.pdf")};

        Esperado manguera;
        manguera.codigo = QStringLiteral("200100001");
        manguera.nombre = QStringLiteral("MANGUERA 15 M");
        manguera.fabricante = QStringLiteral("502");
        manguera.familia = QStringLiteral("2001");
        manguera.etiquetas = {"1|riego", "2|hose"};
        manguera.fotos = {QStringLiteral("manguera.jpg")};
        manguera.posiciones = {1};
        manguera.precios = Listas({15.5, 14, 13, 12, 11});
        manguera.stock = 40;

        Esperado aspersor;
        aspersor.codigo = QStringLiteral("200100002");
        aspersor.nombre = QStringLiteral("ASPERSOR");
        aspersor.fabricante = QStringLiteral("NULL");
        aspersor.familia = QStringLiteral("2001");
        aspersor.etiquetas = {"1|riego"};
        aspersor.fotos = {QStringLiteral("aspersor.jpg")};
        aspersor.posiciones = {1};
        aspersor.precios = Listas({9, 8, 7, 6, 5});
        aspersor.stock = 2;

        Esperado suelto;
        suelto.codigo = QStringLiteral("300000001");
        suelto.nombre = QStringLiteral("ARTICULO SUELTO");
        suelto.fabricante = QStringLiteral("NULL");
        suelto.precios = Listas({1, 1, 1, 1, 1});

        Esperado raro;
        raro.codigo = QStringLiteral("30'&0002");
        raro.nombre = QStringLiteral("RARO");
        raro.fabricante = QStringLiteral("NULL");
        raro.etiquetas = {"1|raro"};
        raro.fotos = {QStringLiteral("rojo.jpg")};
        raro.posiciones = {1};
        raro.precios = Listas({1, 1, 1, 1, 1});
        raro.precios[1] = Oferta(5, 1, 0.1, "percentage", kSin, kSin);
        raro.combinaciones = {{QStringLiteral("1002"), 1.5, 0.1, true}};
        raro.fotoValores = QStringLiteral("rojo.jpg");
        raro.stock = 6;
        raro.documentos = {QStringLiteral("ficha_tecnica.pdf")};

        return {martillo, colores, llave, manguera, aspersor, suelto, raro};
    }

    QString Id(const QString& codigo) const {
        return Valor(QStringLiteral("SELECT id_product FROM ps_product WHERE reference='%1'")
                         .arg(QString(codigo).replace('\'', QStringLiteral("''"))));
    }

    // Family code -> shop category id, with "#2" for home and "" for the root.
    QMap<QString, QString> Categorias() const {
        QMap<QString, QString> r = {{QString(), QStringLiteral("1")},
                                    {QStringLiteral("#2"), QStringLiteral("2")}};
        for (const QString& f : Filas(QStringLiteral(
                 "SELECT vek_familia, id_category FROM ps_category WHERE vek_familia IS NOT NULL")))
            r[f.section('|', 0, 0)] = f.section('|', 1, 1);
        return r;
    }

    QStringList TiposImagen() const {
        return Filas(QStringLiteral(
            "SELECT name FROM ps_image_type WHERE products=1 AND name LIKE '%\\_default'"));
    }

    static QString CarpetaImagen(const QString& n) {
        QStringList digitos;
        for (QChar c : n) digitos << QString(c);
        return digitos.join('/');
    }

    // The picture as the shop shows it, and each of its sizes.
    void CompruebaFicherosImagen(const QString& n, const QString& origen) {
        const QString base =
            tienda_->carpeta() + QStringLiteral("/img/p/") + CarpetaImagen(n) + '/' + n;
        const QByteArray foto = Contenido(Datos() + '/' + origen);
        ASSERT_FALSE(foto.isEmpty()) << origen.toStdString();
        EXPECT_EQ(Contenido(base + QStringLiteral(".jpg")), foto)
            << "image " << n.toStdString() << " is not " << origen.toStdString();
        for (const QString& tipo : TiposImagen())
            EXPECT_TRUE(QFile::exists(base + '-' + tipo + QStringLiteral(".jpg")))
                << "image " << n.toStdString() << " has no size " << tipo.toStdString();
    }

    void CompruebaImagenes(const Esperado& e, const QString& id) {
        const QStringList imagenes =
            Filas(QStringLiteral("SELECT id_image, position, IFNULL(cover,0) FROM ps_image WHERE "
                                 "id_product=%1 ORDER BY position, id_image")
                      .arg(id));
        QList<int> posiciones;
        QStringList ids;
        int portadas = 0;
        for (const QString& f : imagenes) {
            ids << f.section('|', 0, 0);
            posiciones << f.section('|', 1, 1).toInt();
            portadas += f.section('|', 2, 2) == QLatin1String("1");
        }
        QList<int> esperadas = e.posiciones;
        if (!e.fotoValores.isEmpty()) esperadas << 11;  // the combinations' pictures
        EXPECT_EQ(posiciones, esperadas);
        EXPECT_EQ(portadas, ids.isEmpty() ? 0 : 1) << "exactly one cover";
        if (ids.isEmpty()) return;
        // Every picture at the address a 1.6 shop serves it from.
        for (const QString& n : ids) {
            const QString url = tienda_->direccionWeb() + QStringLiteral("img/p/") +
                                CadenaDirImage(n) + '/' + n + QStringLiteral(".jpg");
            const RespuestaWeb r = PideLeePaginaWeb(url);
            EXPECT_TRUE(r.Correcta && r.Estado == 200) << url.toStdString() << " " << r.Estado;
        }
        const QString lista = ids.join(',');
        EXPECT_EQ(
            Cuenta(QStringLiteral("ps_image_shop WHERE id_shop=1 AND id_image IN (%1)").arg(lista)),
            ids.size());
        EXPECT_EQ(
            Cuenta(QStringLiteral("ps_image_shop WHERE cover=1 AND id_image IN (%1)").arg(lista)),
            1);
        EXPECT_EQ(Filas(QStringLiteral("SELECT DISTINCT id_lang, legend FROM ps_image_lang WHERE "
                                       "id_image IN (%1) ORDER BY id_lang")
                            .arg(lista)),
                  QStringList({QStringLiteral("1|") + e.nombre, QStringLiteral("2|") + e.nombre}));
        EXPECT_EQ(Cuenta(QStringLiteral("ps_image_lang WHERE id_image IN (%1)").arg(lista)),
                  2 * ids.size());
        QStringList origenes = e.fotos;
        if (!e.fotoValores.isEmpty()) origenes << e.fotoValores;
        for (int i = 0; i < ids.size() && i < origenes.size(); ++i)
            CompruebaFicherosImagen(ids[i], origenes[i]);
    }

    void CompruebaCombinaciones(const Esperado& e, const QString& id) {
        const QStringList filas = Filas(
            QStringLiteral(
                "SELECT pa.id_product_attribute - %1 * 100000, "
                "GROUP_CONCAT(pac.id_attribute ORDER BY pac.id_attribute), pa.price, pa.weight, "
                "IFNULL(pa.default_on, 0), (SELECT COUNT(*) FROM ps_product_attribute_image pai "
                "JOIN ps_image i ON i.id_image=pai.id_image AND i.id_product=pa.id_product "
                "WHERE pai.id_product_attribute=pa.id_product_attribute) "
                "FROM ps_product_attribute pa LEFT JOIN ps_product_attribute_combination pac "
                "ON pac.id_product_attribute=pa.id_product_attribute WHERE pa.id_product=%1 "
                "GROUP BY pa.id_product_attribute ORDER BY pa.id_product_attribute")
                .arg(id));
        QStringList esperadas;
        for (int n = 0; n < e.combinaciones.size(); ++n) {
            const Combinacion& c = e.combinaciones[n];
            esperadas << QStringLiteral("%1|%2|%3|%4|%5|%6")
                             .arg(n + 1)
                             .arg(c.atributos)
                             .arg(c.precio)
                             .arg(c.peso)
                             .arg(n == 0 ? 1 : 0)
                             .arg(c.foto ? 1 : 0);
        }
        EXPECT_EQ(Simplifica(filas), esperadas);
        // One shop row per combination, the first one the default.
        const QString ids = QStringLiteral(
                                "(SELECT id_product_attribute FROM ps_product_attribute "
                                "WHERE id_product=%1)")
                                .arg(id);
        EXPECT_EQ(Cuenta(QStringLiteral("ps_product_attribute_shop WHERE id_shop=1 AND "
                                        "id_product_attribute IN ") +
                         ids),
                  e.combinaciones.size());
        EXPECT_EQ(Cuenta(QStringLiteral("ps_product_attribute_shop WHERE default_on=1 AND "
                                        "id_product_attribute IN ") +
                         ids),
                  e.combinaciones.isEmpty() ? 0 : 1);
    }

    void CompruebaDocumentos(const Esperado& e, const QString& id) {
        EXPECT_EQ(Filas(QStringLiteral("SELECT a.file_name FROM ps_product_attachment pa JOIN "
                                       "ps_attachment a ON a.id_attachment=pa.id_attachment "
                                       "WHERE pa.id_product=%1 ORDER BY a.file_name")
                            .arg(id)),
                  e.documentos);
    }

    void CompruebaArticulo(const Esperado& e, const QMap<QString, QString>& categorias) {
        SCOPED_TRACE(e.codigo.toStdString());
        const QString id = Id(e.codigo);
        ASSERT_FALSE(id.isEmpty()) << "no product";
        ASSERT_EQ(Cuenta(QStringLiteral("ps_product WHERE reference=(SELECT reference FROM "
                                        "ps_product WHERE id_product=%1)")
                             .arg(id)),
                  1)
            << "one product per article";
        const QString categoria = categorias.value(e.familia);
        ASSERT_FALSE(categoria.isEmpty()) << "no category for family " << e.familia.toStdString();
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_manufacturer, id_category_default, active FROM "
                                       "ps_product WHERE id_product=%1")
                            .arg(id)),
                  QStringList{e.fabricante + '|' + categoria + QStringLiteral("|1")});
        const double precio = e.precios.value(0).section('|', 1, 1).toDouble();
        EXPECT_EQ(Simplifica(Filas(QStringLiteral("SELECT id_shop, price, id_category_default "
                                                  "FROM ps_product_shop WHERE id_product=%1")
                                       .arg(id))),
                  QStringList{QStringLiteral("1|%1|%2").arg(precio).arg(categoria)});
        EXPECT_EQ(Simplifica(Filas(
                      QStringLiteral("SELECT price FROM ps_product WHERE id_product=%1").arg(id))),
                  QStringList{QString::number(precio)});
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_lang, name FROM ps_product_lang WHERE "
                                       "id_product=%1 ORDER BY id_lang")
                            .arg(id)),
                  QStringList({QStringLiteral("1|") + e.nombre, QStringLiteral("2|") + e.nombre}));

        QStringList enlaces = {categoria};
        for (const QString& f : e.otras) enlaces << categorias.value(f);
        std::sort(enlaces.begin(), enlaces.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_category FROM ps_category_product WHERE "
                                       "id_product=%1 ORDER BY id_category")
                            .arg(id)),
                  enlaces);
        EXPECT_EQ(Filas(QStringLiteral("SELECT t.id_lang, t.name FROM ps_product_tag pt JOIN "
                                       "ps_tag t ON t.id_tag=pt.id_tag WHERE pt.id_product=%1 "
                                       "ORDER BY t.id_lang, t.name")
                            .arg(id)),
                  e.etiquetas);
        EXPECT_EQ(Ordena(Simplifica(Filas(QStringLiteral("SELECT id_group, price, reduction, "
                                                         "reduction_type, CAST(`from` AS CHAR), "
                                                         "CAST(`to` AS CHAR) FROM "
                                                         "ps_specific_price WHERE id_product=%1")
                                              .arg(id)))),
                  Ordena(e.precios));
        // Outside configurator mode every combination holds the article's
        // stock, and the product's row is their sum, as the shop keeps it.
        const qsizetype n = e.combinaciones.size();
        QStringList stock = {QStringLiteral("0|%1").arg(n > 0 ? e.stock * n : e.stock)};
        for (qsizetype k = 1; k <= n; ++k)
            stock << QStringLiteral("%1|%2").arg(id.toLongLong() * 100000 + k).arg(e.stock);
        EXPECT_EQ(Simplifica(Filas(QStringLiteral("SELECT id_product_attribute, quantity FROM "
                                                  "ps_stock_available WHERE id_product=%1 ORDER "
                                                  "BY id_product_attribute")
                                       .arg(id))),
                  stock);
        CompruebaImagenes(e, id);
        CompruebaCombinaciones(e, id);
        CompruebaDocumentos(e, id);
    }

    void CompruebaCatalogo(const QList<Esperado>& catalogo) {
        EXPECT_EQ(Cuenta(QStringLiteral("ps_product")), catalogo.size())
            << "only the published articles";
        const QMap<QString, QString> categorias = Categorias();
        for (const Esperado& e : catalogo) CompruebaArticulo(e, categorias);
        // Each tag once in the shop, however many products name it.
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_lang, name FROM ps_tag GROUP BY id_lang, name "
                                       "HAVING COUNT(*) > 1")),
                  QStringList());
        CompruebaDocumentosRegistrados();
        CompruebaImagenesHuerfanas();
    }

    // The hammer's texts keep their quotes, "&", accents and line breaks.
    // `actualizado`: its rows were written by an update, whose description
    // has no blank after it.
    void CompruebaTextosMartillo(bool actualizado) {
        EXPECT_EQ(Valor(QStringLiteral("SELECT description FROM ps_product_lang WHERE id_lang=1 "
                                       "AND id_product=%1")
                            .arg(Id(QStringLiteral("100100001")))),
                  QStringLiteral("Línea 1<br>Línea '2'") +
                      (actualizado ? QString() : QStringLiteral(" ")));
        EXPECT_EQ(Valor(QStringLiteral("SELECT description_short FROM ps_product_lang WHERE "
                                       "id_lang=2 AND id_product=%1")
                            .arg(Id(QStringLiteral("100100001")))),
                  QStringLiteral("Corta \"uno\" & más"));
        EXPECT_EQ(Valor(QStringLiteral("SELECT supplier_reference FROM ps_product WHERE "
                                       "reference='100100001'")),
                  QStringLiteral("PROV'1"));
    }

    // Each document once, in every language, its file in download/ under the
    // name the shop keeps.
    void CompruebaDocumentosRegistrados() {
        const QStringList docs = Filas(QStringLiteral(
            "SELECT id_attachment, file, file_name, file_size, mime FROM ps_attachment "
            "ORDER BY file_name"));
        ASSERT_EQ(docs.size(), 2) << docs.join('\n').toStdString();
        for (const QString& d : docs) {
            const QString id = d.section('|', 0, 0), fichero = d.section('|', 1, 1);
            const QString origen = d.section('|', 4, 4);
            EXPECT_EQ(d.section('|', 2, 2), QFileInfo(origen).fileName());
            EXPECT_EQ(d.section('|', 3, 3).toLongLong(), QFileInfo(origen).size());
            EXPECT_EQ(Cuenta(QStringLiteral("ps_attachment_lang WHERE id_attachment=") + id), 2);
            ASSERT_FALSE(Contenido(origen).isEmpty()) << origen.toStdString();
            EXPECT_EQ(Contenido(tienda_->carpeta() + QStringLiteral("/download/") + fichero),
                      Contenido(origen))
                << fichero.toStdString();
            const QString url = tienda_->direccionWeb() + QStringLiteral("download/") + fichero;
            const RespuestaWeb r = PideLeePaginaWeb(url);
            EXPECT_TRUE(r.Correcta && r.Estado == 200) << url.toStdString() << " " << r.Estado;
        }
        EXPECT_EQ(Filas(QStringLiteral("SELECT id_lang, name, description FROM ps_attachment_lang "
                                       "a JOIN ps_attachment USING (id_attachment) WHERE "
                                       "file_name='garantía 2 años.txt' ORDER BY id_lang")),
                  QStringList({QStringLiteral("1|garantía 2 años.txt|Garantía"),
                               QStringLiteral("2|garantía 2 años.txt|Garantía")}));
    }

    // Every picture file below img/p belongs to an image the shop has.
    void CompruebaImagenesHuerfanas() {
        const QStringList ids = Filas(QStringLiteral("SELECT id_image FROM ps_image"));
        QDirIterator it(tienda_->carpeta() + QStringLiteral("/img/p"), {QStringLiteral("*.jpg")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString nombre = QFileInfo(it.next()).completeBaseName();
            const QString n = nombre.section('-', 0, 0);
            bool numero = false;
            n.toInt(&numero);
            if (!numero) continue;
            EXPECT_TRUE(ids.contains(n)) << "left on the server: " << nombre.toStdString();
        }
    }
};

TEST_P(AceptacionCatalogo, DosEjecucionesProgramadasPublicanYActualizanElCatalogoEntero) {
    // The hose has not changed since long before it reached the shop: the
    // second run leaves it as the first one wrote it.
    Erp(
        QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=#01/15/2020# WHERE "
                       "CODARTICULO='200100001'"));
    EsperaEjecucionLimpia(Ejecuta());
    QList<Esperado> catalogo = Catalogo();
    CompruebaCatalogo(catalogo);
    CompruebaTextosMartillo(false);
    if (HasFatalFailure()) return;

    // Texts, prices, tags and the first picture of the hammer change (its
    // path written with "\\", as the ERP writes paths); the sprinkler is
    // withdrawn.
    const QString idMartillo = Id(QStringLiteral("100100001"));
    const QString idAspersor = Id(QStringLiteral("200100002"));
    const QStringList imagenesViejas =
        Filas(QStringLiteral("SELECT id_image FROM ps_image WHERE id_product=") + idMartillo);
    const QString sinCambios = QStringLiteral(
        "SELECT p.date_upd, i.id_image FROM ps_product p JOIN ps_image i ON "
        "i.id_product=p.id_product WHERE p.reference='200100001'");
    const QStringList manguera = Filas(sinCambios);
    ASSERT_TRUE(Foto(QStringLiteral("martillo1b.jpg")));
    Erp(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='MARTILLO NUEVO ''PRO'' & CIA', PVP1=25, "
                       "PALABRASCLAVE='acero, titanio', FOTO='%1\\martillo1b.jpg' "
                       "WHERE CODARTICULO='100100001'")
            .arg(QString(Datos()).replace(QLatin1Char('/'), QLatin1Char('\\'))));
    Erp(QStringLiteral("UPDATE M_ARTIC SET ACTIVOWEB='N' WHERE CODARTICULO='200100002'"));
    // The black colour leaves the configuration; the wrench loses its offers
    // and its document.
    Erp(
        QStringLiteral("DELETE FROM PS_CONF_ART_VAL WHERE CODARTICULO='100100002' AND "
                       "VALOR='NEG'"));
    Erp(QStringLiteral("DELETE FROM OFERTAS WHERE CODARTICULO='100200001'"));
    Erp(QStringLiteral("DELETE FROM GESTION_DOC WHERE CLAVE='100200001'"));

    EsperaEjecucionLimpia(Ejecuta());
    Esperado& martillo = catalogo[0];
    martillo.nombre = QStringLiteral("MARTILLO NUEVO 'PRO' & CIA");
    martillo.precios[0] = Listas({25}).value(0);
    martillo.etiquetas = {"1|acero", "1|titanio", "2|hammer", "2|l'eina & co €", "2|steel"};
    martillo.fotos[0] = QStringLiteral("martillo1b.jpg");
    catalogo[1].combinaciones = catalogo[1].combinaciones.mid(0, 2);
    catalogo[2].precios = Listas({12, 11, 10, 9, 8});
    catalogo[2].documentos.clear();
    catalogo.removeAt(4);
    CompruebaCatalogo(catalogo);
    CompruebaTextosMartillo(true);
    EXPECT_EQ(Id(QStringLiteral("100100001")), idMartillo);
    EXPECT_EQ(Filas(sinCambios), manguera) << "the unchanged hose was written again";

    // The withdrawn article's product is gone with every row it had, and the
    // replaced images are no images of theirs any more (their ids may serve
    // new images: the run counts from the highest id left after removals; the
    // files left on the server were checked against the images above).
    for (const char* tabla : {"ps_product", "ps_product_shop", "ps_product_lang",
                              "ps_category_product", "ps_specific_price", "ps_product_tag",
                              "ps_stock_available", "ps_image", "ps_product_attachment"})
        EXPECT_EQ(Cuenta(QLatin1String(tabla) + QStringLiteral(" WHERE id_product=") + idAspersor),
                  0)
            << tabla;
    EXPECT_EQ(Cuenta(QStringLiteral("ps_image WHERE id_product=%1 AND id_image IN (%2)")
                         .arg(idMartillo, imagenesViejas.join(','))),
              0);
}

TEST_P(AceptacionCatalogo, EnModoConfiguradorCadaConfiguracionConExistenciasTieneSuFila) {
    // The ERP's configurator holds the coloured hammer's configuration, which
    // every run copies into the shop's; its configurations 1 (red, large) and
    // 2 (black, small) have stock in the listed warehouses this year, 3 has
    // none, and rows of warehouse 03 and of last year do not count.
    const int anio = QDate::currentDate().year();
    Erp(QStringLiteral("UPDATE M_EMPRESA SET PS_MODOCONFIGURADOR=True"));
    Erp(
        QStringLiteral("INSERT INTO CONF_ART_CAT (CODARTICULO, CODCATEGORIA, DESCRIPCION, "
                       "TIPOVALOR) SELECT CODARTICULO, CODCATEGORIA, DESCRIPCION, TIPO FROM "
                       "PS_CONF_ART_CAT"));
    Erp(
        QStringLiteral("INSERT INTO CONF_ART_VAL (CODARTICULO, CODCATEGORIA, VALOR, ID, "
                       "SECUENCIA, PVP1, PVP2, PVP3, PVP4, PVP5, LINK) SELECT CODARTICULO, "
                       "CODCATEGORIA, VALOR, ID, SECUENCIA, INC_PVP, INC_PVP2, INC_PVP3, "
                       "INC_PVP4, INC_PVP5, FOTO FROM PS_CONF_ART_VAL"));
    const QStringList cadenas = {"[COL:ROJ][TAL:GRA]", "[COL:NEG][TAL:PEQ]", "[COL:NEG][TAL:GRA]"};
    for (int i = 0; i < cadenas.size(); ++i)
        Erp(QStringLiteral("INSERT INTO CONFCAD (CODARTICULO, ID, CADENA) VALUES "
                           "('100100002', '%1', '%2')")
                .arg(i + 1)
                .arg(cadenas[i]));
    struct Lote {
        const char* id;
        int anio;
        const char* almacen;
        int existencias;
    };
    for (const Lote& l : std::initializer_list<Lote>{{"1", anio, "01", 4},
                                                     {"1", anio, "02", 1},
                                                     {"1", anio, "03", 50},
                                                     {"2", anio, "01", 2},
                                                     {"2", anio - 1, "01", 9},
                                                     {"3", anio, "01", 0}})
        Erp(QStringLiteral("INSERT INTO m_Exist_Lote (CODARTICULO, IDCONF, ANIO, CODALMACEN, "
                           "EXISTENCIAS) VALUES ('100100002', '%1', %2, '%3', %4)")
                .arg(QLatin1String(l.id))
                .arg(l.anio)
                .arg(QLatin1String(l.almacen))
                .arg(l.existencias));

    EsperaEjecucionLimpia(Ejecuta());
    const QString id = Id(QStringLiteral("100100002"));
    ASSERT_FALSE(id.isEmpty());
    const qint64 p = id.toLongLong() * 100000;
    // Every combination has its row with the stock of the configuration
    // holding its values (red-large is combination 2, black-small
    // combination 3), 0 for the others; the product's row is their sum.
    const QStringList stock = {QStringLiteral("0|7"), QStringLiteral("%1|0").arg(p + 1),
                               QStringLiteral("%1|5").arg(p + 2), QStringLiteral("%1|2").arg(p + 3),
                               QStringLiteral("%1|0").arg(p + 4)};
    const QString consulta = QStringLiteral(
        "SELECT id_product_attribute, quantity FROM ps_stock_available WHERE id_product=%1 ORDER "
        "BY id_product_attribute");
    EXPECT_EQ(Simplifica(Filas(consulta.arg(id))), stock);
    // The same after a second run: the rows are replaced, not added.
    EsperaEjecucionLimpia(Ejecuta());
    EXPECT_EQ(Simplifica(Filas(consulta.arg(id))), stock);
}

TEST_P(AceptacionCatalogo, UnArticuloConUnNumeroQueNoLoEsQuedaFueraEnteroYElEstadoLoDice) {
    // The hammer's brand code is no number: nothing of it may reach the shop
    // (product, pictures, document links), the rest is published.
    Erp(QStringLiteral("UPDATE M_ARTIC SET CODGRUPO='5,1' WHERE CODARTICULO='100100001'"));
    const EjecucionPrograma e = Ejecuta();
    ASSERT_TRUE(e.termino);
    EXPECT_EQ(e.estado, kSalidaConErrores) << e.error.toStdString();
    EXPECT_TRUE(
        Log().contains(QStringLiteral("ERROR: EL ARTÍCULO 100100001 NO SE HA "
                                      "SINCRONIZADO: EL CAMPO CODGRUPO NO ES UN NÚMERO "
                                      "('5,1')")))
        << Log().join('\n').toStdString();
    QList<Esperado> catalogo = Catalogo();
    catalogo.removeFirst();
    CompruebaCatalogo(catalogo);
    for (const QString& l : Log())
        EXPECT_FALSE(l.contains(QStringLiteral("martillo"))) << l.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Niveles, AceptacionCatalogo, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
