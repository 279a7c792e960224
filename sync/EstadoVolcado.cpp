/*
 * Implements the shared dump state. The log goes to the phase services' register, progress reaches
 * the window at a limited rate, and the run's outcome only ever gets worse. Empieza resets what
 * belongs to one run before it starts.
 */
#include "sync/EstadoVolcado.h"

#include <QDir>

#include "platform/text/Texto.h"
#include "sync/CarpetaTrabajo.h"

EstadoVolcado::EstadoVolcado(ServiciosFase& servicios, VentanaVolcado ventana)
    : Carpeta(QDir::currentPath()),
      Servicios(servicios),
      Remoto(servicios.Remoto),
      Ventana(std::move(ventana)) {}

EstadoVolcado::~EstadoVolcado() = default;

QString EstadoVolcado::CarpetaDeTrabajo() const { return Trabajo ? Trabajo->Ruta() : Carpeta; }

void EstadoVolcado::Log(const QString& texto) { Servicios.Registro.Registra(texto); }

void EstadoVolcado::Log(TipoLinea tipo, const QString& texto) {
    Servicios.Registro.Registra(tipo, texto);
}

void EstadoVolcado::Avanza(std::optional<double> porcentaje) {
    if (!Ventana.Avance) return;
    const bool final = porcentaje && *porcentaje >= 100.0;
    // A first call (timer not started) and 100% always pass; others wait kRefrescoMs. For example,
    // calls at 0, 40 and 120 ms reach the window at 0 and 120.
    if (!final && refresco_.isValid() && refresco_.elapsed() < kRefrescoMs) return;
    Ventana.Avance(porcentaje);
    // Restarted only when the window was called, so skipped calls do not push the next repaint
    // back.
    refresco_.start();
}

void EstadoVolcado::Anota(ResultadoRemoto r) { resultado_ = PeorResultado(resultado_, r); }

void EstadoVolcado::Empieza(const ParametrosVolcado& parametros) {
    Parametros = parametros;
    Publicacion = {};
    // Cleared so the picture phases read the count again this run.
    TrabajosImagenes.reset();
    // The id counters and article steps are not reset here.
    resultado_ = ResultadoRemoto::Ejecutado;
}

void EstadoVolcado::NombraFicherosTrabajo(const QString& carpeta) {
    RutaSentencias = RutaTrabajo(carpeta, QStringLiteral("sentencias.sql"));
    RutaImgBorra = RutaTrabajo(carpeta, QStringLiteral("imgborra.txt"));
    RutaImgArt = RutaTrabajo(carpeta, QStringLiteral("imgart.txt"));
    RutaImgFam = RutaTrabajo(carpeta, QStringLiteral("imgfam.txt"));
    RutaCreaPath = RutaTrabajo(carpeta, QStringLiteral("creapath.txt"));
    RutaImgBorraLote = RutaTrabajo(carpeta, QStringLiteral("lote_imgborra.txt"));
    RutaSentenciasArticulo = RutaTrabajo(carpeta, QStringLiteral("articulo.sql"));
    RutaCreaPathArticulo = RutaTrabajo(carpeta, QStringLiteral("articulo_creapath.txt"));
    RutaImgBorraArticulo = RutaTrabajo(carpeta, QStringLiteral("articulo_imgborra.txt"));
}

QString RutaTrabajo(const QString& carpeta, const QString& nombre) {
    // Each name is joined with a backslash as separator.
    return texto::Ruta(carpeta, QStringLiteral("\\") + nombre);
}
