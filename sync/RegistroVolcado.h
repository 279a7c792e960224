#pragma once
// The run log: every line of a dump goes through one sink, with its kind.
// Status, warning, error, request and reply lines are written to the day's
// file (...\HISTORICOWEB\yyyymmddVUELCOPRESTASHOP.TXT) as "[dd/mm/yyyy
// hh:mm:ss] text" and handed to whoever subscribed (the synchronisation window
// shows them in its status list); debug lines go to standard error only. A
// text whose lines are split by lone line feeds (a message box's, in an
// unattended run) is one line, its parts joined by " | ", so an error line
// holds its reason.
//
// A day's file whose folder is missing is no failure: the lines reach the
// status list only. A file that exists, or could be made, and still takes no
// line (a read-only folder, a full disk) is: the failure is kept for the run
// (PrimerFalloEscritura, core/Ficheros.h), said once on standard error, and
// every later line goes to standard error too, so an unattended run's story
// is not lost with its log.

#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QDate;

enum class TipoLinea { Estado, Aviso, Error, Peticion, Respuesta, Depuracion };

class RegistroVolcado {
  public:
    // Day's file; empty writes no file.
    QString RutaLog;

    // Gets each line as written to the file, stamp included.
    using Oyente = std::function<void(TipoLinea tipo, const QString& linea)>;
    int Suscribe(Oyente oyente);  // the id for Retira
    void Retira(int id);

    void Registra(const QString& texto) { Registra(TipoLinea::Estado, texto); }
    void Registra(TipoLinea tipo, const QString& texto);

    // "AVISO: " + texto: something the run changed or left out that a person
    // may want to mend in the ERP. The run's outcome stays as it is.
    void Avisa(const QString& texto);

    // A text on its way to the shop field `campo` ("ps_product_lang.name"):
    // an "AVISO: " line naming `quien` (the article or family, with its
    // language when it has one) and the field for each way the shop will
    // hold it changed: characters Windows-1252 lacks arrive as "?", and a
    // text longer than the field (LargoCampoTienda, in characters;
    // BytesCampoTienda, in bytes as stored) is cut by the shop.
    // True when it warned.
    bool AvisaTexto(const QString& quien, const QString& campo, const QString& texto);
    // The same for several fields of one shop table: {field, text} pairs.
    void AvisaTextos(const QString& quien, const QString& tabla,
                     std::initializer_list<std::pair<const char*, QString>> campos);

    // Error lines logged during this object's life: those of kind Error and
    // any other whose text begins with "ERROR" (the shop scripts' failures
    // reach the log as reply lines) or "[ERROR]" (an unattended run's box
    // with the error icon: a database error that ends the run). The run's
    // closing line and the windows' outcome box count them.
    int LineasError() const { return lineasError_; }
    // The same count over every log object of the process, for the closing
    // line of a run whose lines several objects wrote.
    static int LineasErrorProceso();

    // Whether the day's file refused a line during this object's life.
    bool LogFallido() const { return logFallido_; }

    // "[dd/mm/yyyy hh:mm:ss] texto" at the current time.
    static QString ConSello(const QString& texto);

  private:
    void EscribeEnFichero(const QString& linea);

    std::vector<std::pair<int, Oyente>> oyentes_;
    int siguiente_ = 1;
    bool logFallido_ = false;
    int lineasError_ = 0;
};

// The day's file of a working folder: <carpeta>\HISTORICOWEB\yyyymmddVUELCOPRESTASHOP.TXT
QString RutaLogDelDia(const QString& carpeta, const QDate& dia);

// Characters of the family code column the program adds to the shop's
// categories (vek_familia), as wide as the ERP's family code.
inline constexpr int kLargoVekFamilia = 20;

// Characters the shop keeps in one of the text fields the program writes
// ("ps_category_lang.name" gives 128); 0 for a field without a limit of its
// own (TEXT columns) or one the program does not know.
int LargoCampoTienda(const QString& campo);

// A code the shop finds things by (a product's reference, a category's
// vek_familia) as its field `campo` keeps it: each character Windows-1252
// lacks as "?", cut to the field's width (LargoCampoTienda).
QString CodigoGuardadoEnTienda(const QString& campo, const QString& codigo);

// Why the field `campo` cannot keep `codigo` as it is, for the error line of
// the article or family left out: "SU CÓDIGO LLEVA LOS CARACTERES U+0141, QUE
// LA TIENDA NO PUEDE GUARDAR <donde> (LLEGARÍA COMO «?1»)", or "SU CÓDIGO
// TIENE 40 CARACTERES Y LA TIENDA GUARDA 32 <donde> (...)". Empty when the
// field keeps it: no later run could find by the code what it was given
// otherwise. Blanks at the end do not count, as the shop does not compare
// them.
QString PorQueNoCabeCodigo(const QString& campo, const QString& codigo, const QString& donde);
inline bool CodigoCabeEnCampo(const QString& campo, const QString& codigo) {
    return PorQueNoCabeCodigo(campo, codigo, QString()).isEmpty();
}

// Bytes the shop keeps in one of the TEXT columns the program writes
// ("ps_product_lang.description" gives 65535); 0 for any other field.
int BytesCampoTienda(const QString& campo);

// Characters named by their code points ("U+0141 U+0179"): how a line names
// what the day's file, in Windows-1252, could not show.
QString PuntosDeCodigo(const QString& caracteres);
