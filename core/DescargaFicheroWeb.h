#pragma once
// Page fetch over HTTP: every request of the program to the shop's scripts is
// a GET whose text comes back to the caller. No cached copy is ever returned,
// and a request that never ends is cut after the request limit
// (limites::SegundosPeticion, 600 s), so an unattended run cannot hang.

#include <QString>
#include <memory>
#include <vector>

// How a fetch ended. Estado is the HTTP status (0 when no answer came).
struct RespuestaWeb {
    bool Correcta = false;  // an answer with a status below 400
    long Estado = 0;
    QString Texto;         // the body: UTF-8 when valid, else Windows-1252
    QString Error;         // what went wrong, for the run log
    bool Agotada = false;  // no answer within the request's limit
};

// Downloads URL into the file at Ruta (overwritten); true on success. A failed
// download leaves no partial file behind.
bool DescargaFichero(const QString& URL, const QString& Ruta);

// The page's text, or an empty text on any failure (no answer, HTTP status
// 400 or higher). An empty page is also an empty text: callers that must tell
// the two apart use PideLeePaginaWeb.
QString LeePaginaWeb(const QString& URL);

// The same request with its outcome. LimiteSegundos bounds the whole request
// (0: the request limit; never more than it).
RespuestaWeb PideLeePaginaWeb(const QString& URL, int LimiteSegundos = 0);

// Body bytes as text: UTF-8 when they are valid UTF-8, else Windows-1252.
QString TextoPagina(const QByteArray& cuerpo);

// GET requests that run side by side while the caller goes on with its work:
// each is started at once and its answer is collected later, in the order the
// answers come. The transfers move only inside Empieza and Terminadas (one
// thread, no timer): a caller that is busy elsewhere calls Terminadas(0) now
// and then. Each request keeps its own limit, as PideLeePaginaWeb's.
class PeticionesWeb {
  public:
    struct Terminada {
        int numero;
        RespuestaWeb respuesta;
    };

    PeticionesWeb();
    ~PeticionesWeb();
    PeticionesWeb(const PeticionesWeb&) = delete;
    PeticionesWeb& operator=(const PeticionesWeb&) = delete;

    // Starts the request and returns its number (1, 2, ...).
    int Empieza(const QString& URL, int LimiteSegundos = 600);
    // The requests that ended since the last call; when none has, waits up to
    // esperaMs for one.
    std::vector<Terminada> Terminadas(int esperaMs);
    int EnCurso() const { return static_cast<int>(enCurso_.size()); }

  private:
    struct Peticion;
    void Mueve(int esperaMs);

    void* multi_ = nullptr;  // CURLM
    int ultimo_ = 0;
    std::vector<std::unique_ptr<Peticion>> enCurso_;
    std::vector<Terminada> hechas_;
};
