#pragma once
// What the new-product and the update steps share: the article's work kept
// apart until the article is complete, the checked numbers of the ERP, the
// language texts, the default category and manufacturer, the tags, the
// pictures, the category links and the attachments.
//
// An article that cannot be published whole (a number field that is not a
// number, an id past its column) must leave nothing in the shop. Its
// statements, folder lines and removal lines go to the article's own files
// (EstadoVolcado's Ruta...Articulo), which TrabajoArticulo keeps in memory,
// and its pictures and attachments are counted, so TrabajoArticulo
// can either append them to the batch's files or drop them as if the article
// had not been read. Its statements reach the batch file followed by the
// article's end line (LineaFinArticulo): the shop applies them in one
// transaction.

#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/Ficheros.h"
#include "sync/ContenidoArticulo.h"
#include "sync/EstadoVolcado.h"
#include "sync/FilaTienda.h"

class TrabajoArticulo {
  public:
    // Keeps in memory what is written to the article's own files
    // (v.Ruta...Articulo) until Confirma or Descarta.
    explicit TrabajoArticulo(EstadoVolcado& v);
    ~TrabajoArticulo();  // an article neither confirmed nor dropped is dropped
    TrabajoArticulo(const TrabajoArticulo&) = delete;
    TrabajoArticulo& operator=(const TrabajoArticulo&) = delete;

    // Appends the article's lines to the batch's files: its statements (with
    // the article's end line), its picture folders and its replaced pictures.
    void Confirma();
    // Forgets the article: its files, its pictures, attachments and ids.
    void Descarta();

  private:
    EstadoVolcado& v_;
    FicheroEnMemoria memSentencias_, memCreaPath_, memImgBorra_;
    qsizetype fotos_, adjuntos_;
    qint32 numFotos_, numAdjuntos_;
    ContadoresId contadores_;
    bool abierto_ = true;
};

// The article row's number field `campo` as a statement value. Null or blank
// gives `siVacio`; when there is none, or the value is no number or one the
// shop's `columna` cannot hold, the article is refused: an "ERROR: ..." line
// naming article and field, and the run's outcome marked. Returns false then.
bool NumeroArticulo(ArticuloEnCurso& a, const QString& campo, const QVariant& valor,
                    const std::optional<ValorTienda>& siVacio, ValorTienda& numero,
                    const ColumnaNumerica& columna = {});

// An article column as text (null or missing column gives empty text).
QString TextoArticulo(const ArticuloEnCurso& a, const QString& columna);

// Long texts keep their line breaks as HTML: every CRLF pair becomes "<br>".
QString TextoConSaltos(const QString& texto);

// The numbers every product row carries, checked once.
struct NumerosProducto {
    ValorTienda iva = 0, precio = 0, peso = 0, cantidadMinima = 1;
};
bool LeeNumerosProducto(ArticuloEnCurso& a, NumerosProducto& n);

// The shop category of the deepest published family whose code begins the
// article code; "1" (the root) when there is none.
// The article column of the brand level gGrupoMarcas ("1" is CODGRUPO, n is
// GRUPOn); empty when the company keeps no brands.
QString ColumnaFabricante();

// The company number of the run (0 when the code is no number: the loop never
// reaches the steps then).
qint16 EmpresaDelVolcado(const EstadoVolcado& v);

// The language rows' texts of language position i, in column order after
// the ids: link_rewrite, meta_keywords, meta_title, meta_description, name,
// description, description_short, each as the shop must hold it.
struct TextosIdioma {
    QString url, palabras, titulo, metaDescripcion, nombre, descripcion, corta;
};
TextosIdioma LeeTextosIdioma(const ArticuloEnCurso& a, int i);

// Where each step writes: the article's statements file (v.RutaSentenciasArticulo).
void Sentencia(const EstadoVolcado& v, const QString& texto);

// Tag links: the delete, then one link per tag; a tag the shop lacks is
// created on the shop connection at once.
void EscribeEtiquetas(ArticuloEnCurso& a, qint32 idProducto);

// The ps_image and ps_image_shop rows of one image, each ended with "||"; the
// newer schema also names the product in the shop row.
QStringList FilasImagen(qint64 img, qint64 idProducto, int posicion, const ValorTienda& cover);

// The text of photo slot k (1 is FOTO, 2 to 10 are FOTO2 to FOTO10); empty
// when the slot holds only blanks.
QString FotoDeHueco(const ArticuloEnCurso& a, int k);

// Whether the picture at `ruta` (written with either separator) can become an
// image of the article: a whole JPEG, PNG or GIF file on this machine. When
// not, an "ERROR: ..." line names it and the run's outcome is marked; one cut
// short (ClaseImagen::Cortada) also leaves the product unconfirmed.
bool FotoPublicable(ArticuloEnCurso& a, const QString& ruta);

// A photo folder this machine cannot reach (missing, not mounted, not
// readable) says nothing about the article's pictures: writing them would
// publish the product without them, or wipe the shop's images of it. When
// one of the slots' or option values' folders cannot be read, an ERROR line
// names the first such folder and the article, followed by `consecuencia`;
// the run has errors, the article's pictures are left as the shop has them
// (a.fotosConservadas) and the product stays unconfirmed, so the run that
// reads the folder sends them. False then.
bool CarpetasFotosLegibles(ArticuloEnCurso& a, const QString& consecuencia);

// The pictures of the article's configured option values, each once.
QStringList FotosDeValores(ArticuloEnCurso& a);

// One image per photo slot holding a publishable picture, with its shop and
// legend rows, an upload entry and a folder line; the first written is the
// cover (a.conPortada tells the option pictures).
void EscribeFotos(ArticuloEnCurso& a, qint32 idProducto);

// Category links of one product, each category once.
class CategoriasProducto {
  public:
    CategoriasProducto(const EstadoVolcado& v, qint32 idProducto)
        : v_(v), idProducto_(idProducto) {}
    void Enlaza(const QString& idCategoria);
    // Favourite (home, 2) and the extra families of FAMALT.
    void Adicionales(const ArticuloEnCurso& a);

  private:
    const EstadoVolcado& v_;
    qint32 idProducto_;
    QSet<QString> escritas_;
};

// The article's documents of GESTION_DOC as attachment entries.
void RecogeAdjuntos(ArticuloEnCurso& a, qint32 idProducto);

// The product and shop rows' values shared by the insert and the update.
struct ValoresProducto {
    NumerosProducto n;
    ValorTienda fabricante = ValorTienda::Nulo();
    QString categoria, fecha, referenciaProveedor;
};
bool LeeValoresProducto(ArticuloEnCurso& a, ValoresProducto& p);

// The three content steps of the other files, under the run's flags; false
// when the article is left out.
bool EscribeContenido(ArticuloEnCurso& a, qint32 idProducto, bool actualizando);

// The article steps the loop calls.
void PasoProductoNuevo(ArticuloEnCurso& a);
void PasoActualizaProducto(ArticuloEnCurso& a);
void PasoSoloStock(ArticuloEnCurso& a);
