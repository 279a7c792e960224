#pragma once
// Shared state of the whole process and the small value helpers nearly every
// other module calls. One thread reads and writes all of it; nothing is guarded.
//
// Values: a helper that takes "a value" takes a QVariant. An invalid QVariant
// is Empty (never assigned); a valid QVariant whose isNull() is true is the
// database's Null.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/db/Database.h"

// Upload list entries. Position 0 of each list is a placeholder; entries stand
// at 1..count in the order they were added.
struct FotoPendiente {
    QString Origen;   // local path of the picture
    QString Destino;  // remote file name (image id + ".jpg"), or the image id
    // The family whose category's picture it is; empty for an article's.
    QString Familia = QString();
};

struct AdjuntoPendiente {
    QString CodArticulo;
    qint32 IdProducto = 0;
    QString Ruta;
    QString Descripcion;
};

// --- connections and run state ---
extern db::ConnectionPtr gConexionLocal;   // the ERP (company list, then company)
extern db::ConnectionPtr gConexionTienda;  // the shop
extern QString gCadenaConexion;            // the connection string built last
extern QString gRutaBD;
extern QString gCarpetaDatos;  // data folder, without a trailing separator
extern QString gTipoBD;        // "ACCESS" or "MYSQL": dialect of what is sent next
extern QString gSufijoSesion;  // run suffix: 14 digits

// Sets gTipoBD for a scope and puts the old value back.
class DialectoTemporal {
  public:
    explicit DialectoTemporal(const QString& dialecto);
    ~DialectoTemporal();
    DialectoTemporal(const DialectoTemporal&) = delete;
    DialectoTemporal& operator=(const DialectoTemporal&) = delete;

  private:
    QString anterior_;
};

extern QVector<FotoPendiente> gFotosFamilias;
extern qint32 gNumFotosFamilias;
extern QVector<FotoPendiente> gFotosArticulos;
extern qint32 gNumFotosArticulos;
extern QVector<FotoPendiente> gFotosCombinaciones;
extern QVector<AdjuntoPendiente> gAdjuntos;
extern qint32 gNumAdjuntos;

// --- the company parameter set (loaded by CargaParam) ---
extern QString gUsuarioBD, gClaveBD, gPuertoBD, gNombreBD, gServidorBD;
extern QString gUsuarioFtp, gClaveFtp, gPuertoFtp, gServidorFtp;
extern QString gPrefijoTablas;
extern QString gIndices1, gIndices2;
extern QString gCarpetaTienda, gSitioWeb;
extern QString gTablaArticulos, gTablaFamilias;
extern QString gSufijoFoto;
extern qint16 gPvpDefecto;
extern QString gLetrasActivoWeb;
extern QString gCampoFamAlternativas, gCampoPeso, gCampoCantMinima;
extern qint16 gVersionPrestashop;
extern QString gAlmacenes;
extern QString gGrupoMarcas;
extern bool gModoConfigurador;
extern QVector<qint16> gIdiomas;  // [0] is the company's default language
// Per-language field names or SQL expressions, indexed like gIdiomas.
extern QStringList gCampoDescripcion, gCampoDescCorta, gCampoNotas;
extern QStringList gCampoFamDescripcion, gCampoFamNotas;
extern QStringList gCampoEtiquetas, gCampoPalabrasClave, gCampoPalabrasClaveFam;
extern QStringList gCampoMetaTituloArt, gCampoMetaDescArt, gCampoMetaTituloFam, gCampoMetaDescFam;

// Settings of this port that the original fixed in code.
extern int gSegundosEsperaRemota;  // pause before each remote execution (2)

// --- value helpers ---
bool EsVacio(const QVariant& valor);
QVariant QuitaNulo(const QVariant& valor);
double ValorNumerico(const QVariant& valor);
QString RellenaCeros(const QVariant& valor, const QVariant& longitud = QVariant(),
                     const QString& lado = QStringLiteral("L"));
QString Espacios(qint16 cuantos);
QString SiguienteCodigo(const QString& codigo);
qint32 BuscaEnArray(const QVector<QVector<QVariant>>& filas, const QString& valor, qint32 posicion);
QString MarcaTiempo();
QString NumeroAleatorio(int digitos);
void Espera(qint32 segundos);

// Text of a value as the original's implicit conversion writes it: numbers in
// plain decimal with "." (no exponent), booleans as "True"/"False", dates as
// dd/mm/yyyy, Null and Empty as "".
QString TextoValor(const QVariant& valor);

// A double in plain decimal with at most 15 significant digits, "." as point,
// no trailing zeros and never an exponent (1E20 gives 1 and twenty zeros).
QString TextoDecimal(double valor);

// --- decimal rounding and chained discounts ---
double Redondea(double valor, double paso, const QString& modo);
QVariant DescuentoEquivalente(double d1, double d2, double d3, double d4);

// --- literals for statements ---
// A text as a string literal of the target database, quotes included:
// MySQL doubles quotes and escapes backslashes (and writes "||" as "|\|", which
// reads back the same, so no value looks like a statement's end); Access
// doubles quotes.
QString LiteralMySQL(const QString& texto);
QString LiteralAccess(const QString& texto);
