#pragma once
// A remote side for tests: every call is written down as a step, uploads
// succeed when the local file exists, pages answer with an empty text and
// batches count as executed, unless a test says otherwise through the
// members. Log lines can join the same list of steps, "log " first, so a test
// sees them in order with the remote calls.

#include <QFile>
#include <QStringList>
#include <functional>

#include "sync/RegistroVolcado.h"
#include "sync/ServicioRemoto.h"

class RemotoGrabado : public ServicioRemoto {
  public:
    QStringList pasos;
    // Answers; empty members keep the defaults above.
    std::function<bool(const QString& local, const QString& nombre, const QString& carpeta)> sube;
    std::function<RespuestaWeb(const QString& url)> responde;
    std::function<ResultadoRemoto(const QString& fichero, const QString& proceso)> ejecuta;

    // Log lines (without their time stamp) into `pasos` as "log <text>".
    void Escucha(RegistroVolcado& registro) {
        registro.Suscribe([this](TipoLinea, const QString& linea) {
            pasos << QStringLiteral("log ") + linea.mid(22);
        });
    }

    void AbrirFTP() override { pasos << QStringLiteral("AbrirFTP"); }
    void CierraFTP() override { pasos << QStringLiteral("CierraFTP"); }
    bool SubirFicheroWeb(const QString& local, const QString& nombre,
                         const QString& carpeta) override {
        const bool ok = sube ? sube(local, nombre, carpeta) : QFile::exists(local);
        pasos << QStringLiteral("Subir ") + nombre + QStringLiteral(" -> ") + carpeta +
                     (ok ? QString() : QStringLiteral(" FALLA"));
        return ok;
    }
    void BorrarFicheroWeb(const QString& fichero) override {
        pasos << QStringLiteral("Borrar ") + fichero;
    }
    RespuestaWeb PidePagina(const QString& url) override {
        pasos << QStringLiteral("Pagina ") + url;
        if (responde) return responde(url);
        RespuestaWeb r;
        r.Correcta = true;
        r.Estado = 200;
        return r;
    }
    ResultadoRemoto EjecutaPHP(const QString& fichero, const QString& proceso) override {
        pasos << QStringLiteral("EjecutaPHP ") + proceso;
        return ejecuta ? ejecuta(fichero, proceso) : ResultadoRemoto::Ejecutado;
    }
};

// A page answer: Correcta with its text, or no answer with an error.
inline RespuestaWeb Contesta(const QString& texto) {
    RespuestaWeb r;
    r.Correcta = true;
    r.Estado = 200;
    r.Texto = texto;
    return r;
}
inline RespuestaWeb SinRespuesta(const QString& error) {
    RespuestaWeb r;
    r.Error = error;
    return r;
}
