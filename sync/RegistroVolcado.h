#pragma once
// The run log: every line of a dump goes through one sink, with its kind.
// Status, error, request and reply lines are written to the day's file
// (...\HISTORICOWEB\yyyymmddVUELCOPRESTASHOP.TXT) as "[dd/mm/yyyy hh:mm:ss]
// text" and handed to whoever subscribed (the synchronisation window shows them
// in its status list); debug lines go to standard error only.

#include <QString>
#include <functional>
#include <vector>

enum class TipoLinea { Estado, Error, Peticion, Respuesta, Depuracion };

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

    // "[dd/mm/yyyy hh:mm:ss] texto" at the current time.
    static QString ConSello(const QString& texto);

  private:
    std::vector<std::pair<int, Oyente>> oyentes_;
    int siguiente_ = 1;
};
