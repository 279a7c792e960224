#pragma once
// The marketplace feed's contents: which published articles (and, when the
// settings ask for it, which configured combinations) become products, and the
// XML document written line by line in Windows-1252 with CR LF (the upload
// step re-encodes it to UTF-8). Reads the ERP on gConexionLocal and the
// products' pictures on gConexionTienda; apart from rebuilding the per-run
// work table it writes nothing into either database.
//
// The document is always well-formed: texts go into CDATA sections (a "]]>"
// inside one is split across two sections), the plain elements (company,
// sector, price) are escaped, and characters XML forbids are dropped.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

#include "sync/ConfigFeed.h"

// The text without its first link: from the first "<a href" to the first
// "</a>" (both found ignoring case), the link's caption included. Without an
// "<a href", or without a "</a>" after it, the text comes back unchanged.
QString QuitaUrl(const QString& Cadena);

// "<![CDATA[" texto "]]>", the text split wherever it holds "]]>".
QString TextoCData(const QString& texto);
// The text with &, <, >, " and ' written as entities.
QString TextoEscapado(const QString& texto);

// The combinations' price-increment column for the base-price column:
// INC_PVP for none or a column ending in 1, INC_PVP2 to INC_PVP5 for one
// ending in 2 to 5; empty when the column ends in anything else.
QString ColumnaIncremento(const QString& CampoPrecio);

// The keywords of a value cut at every ",", each trimmed, empty ones dropped.
QStringList PalabrasClave(const QString& valor);

// The product's description: the notes without their first link, or the
// article's description when nothing is left; then CR LF and the suffix when
// there is one.
QString TextoDescripcion(const QString& notas, const QString& descripcion,
                         const QString& SufijoNotas);

// Names of the option categories and values, by code (codes compared
// ignoring case, as the ERP compares them). A code without a row names itself.
struct NombresOpciones {
    QHash<QString, QString> Categorias;  // CODCATEGORIA -> DESCRIPCION
    QHash<QString, QString> Valores;     // CODCATEGORIA + '\x1f' + CODOPCIONAL -> DESCRIPCION
    void AnadeCategoria(const QString& cat, const QString& nombre);
    void AnadeValor(const QString& cat, const QString& valor, const QString& nombre);
    QString Categoria(const QString& cat) const;
    QString Valor(const QString& cat, const QString& valor) const;
};

// One configured value of an article: its category, its value code and the
// increment of the price the feed uses (Null when the row has none).
struct ValorConfigurado {
    QString Categoria;
    QString Valor;
    QVariant Incremento;
};

struct Combinacion {
    QString SufijoTitulo;   // " (category : value)" per category
    double Incremento = 0;  // 0 when any value's increment is Null
};

// Every choice of one value per category, the first category varying
// slowest. `categorias` holds the article's categories in ascending order,
// each with its values already in their order (SECUENCIA, VALOR).
QVector<Combinacion> Combinaciones(const QVector<QVector<ValorConfigurado>>& categorias,
                                   const NombresOpciones& nombres);

struct ResultadoGeneracion {
    bool Correcto = false;
    QString Error;             // why no feed was written
    bool ErrorConfig = false;  // ... and it is the settings file that must be mended
    int Articulos = 0;         // published articles written
    int Productos = 0;         // product blocks written
    int Omitidos = 0;          // published articles left out for a number the shop refuses
    bool ErrorFotos = false;   // ... it is a photo folder missing or unreadable here
    bool ErpVacio = false;     // ... the ERP publishes no article
    // "AVISO: " lines (texts the feed holds changed, a default taken) and
    // "ERROR: " lines (articles left out), for the run log.
    QStringList Avisos;
};

// The shop address of a product picture: a 1.6 shop files picture 123 as
// img/p/1/2/3/123.jpg under its web address `sitio` (which ends in "/").
QString DireccionFoto(const QString& sitio, const QString& idImagen);

// Writes the whole feed file at `RutaFeed` (replacing any earlier one).
// `progreso` receives the percentage of articles done after each article.
// On failure (a settings column the article table lacks, a price column
// whose increment column cannot be told, a photo folder that cannot be read,
// a file that cannot be written) no feed file is left. Settings without a
// company name give an empty COMPANY element and an "AVISO: " line. A
// picture is linked only when its ERP file is there: a picture slot whose
// file is missing from a readable folder was never sent to the shop; one
// whose folder is not there or cannot be read (CarpetaIlegible) is no feed
// at all, since its links would go silently. An ERP that publishes no
// article (ErpVacio) gives no feed either. These errors (`Error`, not in
// `Avisos`) are for the caller to report, once.
// Prices pass the synchronisation's checks (LeeNumeroERP, the shop's price
// range): an article whose price, or one of whose combinations' prices, the
// shop would refuse is left out with an "ERROR: " line.
ResultadoGeneracion GeneraXML(const QString& RutaFeed, const ConfigFeed& config,
                              const std::function<void(int)>& progreso = {});
