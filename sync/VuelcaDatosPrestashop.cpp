#include "sync/VuelcaDatosPrestashop.h"

#include <QDir>
#include <QFile>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/db/LimitesEspera.h"
#include "platform/mensajes/Mensajes.h"
#include "platform/text/Texto.h"
#include "sync/CarpetaTrabajo.h"
#include "sync/Fases.h"
#include "sync/RegistroVolcado.h"
#include "sync/SeleccionArticulos.h"
#include "sync/ServiciosWeb.h"

namespace {

const QString kAsteriscos = QStringLiteral("*********************************");

bool BorraSiExiste(const QString& ruta) { return !QFile::exists(ruta) || QFile::remove(ruta); }

// A connection that cannot be opened again ends the run as every other
// database failure does: the box, then the end of the program.
void ReabreTienda(const QString& cadena) {
    try {
        gConexionTienda->Close();
        gConexionTienda->Open(cadena);
    } catch (const db::DbException& e) {
        MuestraError(e.error());
        ui::TerminaPrograma();
    }
}

}  // namespace

void CompruebaColumnaFamiliaTienda() {
    QString tabla = QStringLiteral("ps_category");
    tabla.replace(QStringLiteral("ps_"), gPrefijoTablas);
    auto rs = AbreRecordset(
        QStringLiteral("SHOW COLUMNS FROM ") + tabla + QStringLiteral(" LIKE 'vek_familia'"),
        gConexionTienda);
    if (rs->Eof())
        EjecutaSQL(QStringLiteral("ALTER TABLE ") + tabla +
                       QStringLiteral(" ADD vek_familia VARCHAR(") +
                       QString::number(kLargoVekFamilia) + QStringLiteral(") "),
                   gConexionTienda);
}

QString LeeVersionTiendaBD() {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT value FROM ps_configuration where name='ps_version_db'"),
        gConexionTienda);
    if (rs->Eof()) return QString();
    return TextoValor(QuitaNulo(rs->Value(QStringLiteral("Value"))));
}

// Whether the shop lets descriptions hold iframes: its own shop's setting,
// else the global one; off when it has neither.
bool LeePermiteIframesBD() {
    auto rs = AbreRecordsetLectura(
        QStringLiteral("SELECT value FROM ps_configuration WHERE name='PS_ALLOW_HTML_IFRAME' AND "
                       "(id_shop=1 OR id_shop IS NULL) ORDER BY id_shop DESC"),
        gConexionTienda);
    if (rs->Eof()) return false;
    return TextoValor(QuitaNulo(rs->Value(QStringLiteral("Value")))).trimmed() ==
           QLatin1String("1");
}

void RefrescaConexionTiendaBD() { ReabreTienda(gConexionTienda->ConnectionString()); }

void ReabreConexionTiendaBD() { ReabreTienda(gCadenaConexion); }

VolcadoPrestashop::VolcadoPrestashop(ServiciosFase& servicios, VentanaVolcado ventana,
                                     FasesVolcado fases)
    : Estado(servicios, std::move(ventana)), Fases(std::move(fases)) {
    // The attachments phase reopens the shop connection as the frame's step does.
    Estado.ReabreConexionTienda = [this] { Fases.ReabreConexionTienda(Estado); };
}

ResultadoRemoto VolcadoPrestashop::Ejecuta(const ParametrosVolcado& parametros) {
    EstadoVolcado& v = Estado;
    v.Empieza(parametros);
    baseSinConfirmar_ = false;
    OlvidaFalloEscritura();
    if (gModoConfigurador) Fases.CargaDatosConfigurador(v);
    Fases.RecreaTablaArtic(v);
    // The run writes the shop's statements in its dialect; a step that reads
    // the ERP sets the ERP's for that query only. The program gets its own
    // back when the run ends.
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    Preparacion();
    // Without a work folder of its own the run would share its files with
    // other runs: nothing is sent, the run ends.
    // Nor without this version's scripts on the shop: every batch would
    // fail for that one cause.
    // Texts of a language the shop lacks would be rows of no language: the
    // run sends nothing.
    // Nor once the set-up stopped it (a server that did not answer): its
    // stop said why, and nothing more is tried, the shop's database included.
    const bool sinEnvio = trabajoBloqueado_ || sinScripts_ || !v.Remoto.Detenida().isEmpty();
    if (!sinEnvio && !Fases.CompruebaIdiomas(v)) {
        v.Anota(ResultadoRemoto::NoEjecutado);
    } else if (!sinEnvio && CompruebaColumnaYVersion()) {
        if (v.Parametros.Tipo == QLatin1String("V"))
            v.Anota(Fases.SincronizaValesDescuento(v));
        else
            Volcado();
    }
    Cierre();
    return v.Resultado();
}

// Set-up: work files emptied, picture lists reset, FTP opened, scripts
// uploaded, cache cleared.
void VolcadoPrestashop::Preparacion() {
    EstadoVolcado& v = Estado;
    if (v.Ventana.HabilitaPestanas) v.Ventana.HabilitaPestanas(false);
    v.Log(kAsteriscos);
    v.Log(QStringLiteral("INICIO VUELCO DATOS A PRESTASHOP "));
    v.Log(kAsteriscos);

    // The run's work files live in a folder of its own: runs of other
    // companies from the same working folder never see them.
    v.Trabajo = std::make_unique<CarpetaTrabajo>(v.Carpeta, v.CodigoEmpresa());
    trabajoBloqueado_ = !v.Trabajo->Valida();
    if (trabajoBloqueado_) {
        v.Log(TipoLinea::Error,
              QStringLiteral("ERROR: NO SE PUEDE CREAR LA CARPETA DE TRABAJO EN ") + v.Carpeta +
                  QStringLiteral(" (") + v.Trabajo->Error() + QStringLiteral(")"));
        v.Anota(ResultadoRemoto::NoEjecutado);
        // As a work file that takes no line: the close says it on standard
        // error too, for the scheduler.
        AnotaFalloEscritura(
            RutaTrabajo(v.Carpeta, QStringLiteral("vektrabajo_") + v.CodigoEmpresa() +
                                       QStringLiteral("_XXXXXX")),
            v.Trabajo->Error());
        v.Trabajo.reset();
    }
    for (const QString& aviso : limites::Avisos()) v.Log(TipoLinea::Aviso, aviso);
    v.NombraFicherosTrabajo(v.CarpetaDeTrabajo());

    gFotosFamilias = QVector<FotoPendiente>(1);
    gNumFotosFamilias = 0;
    gFotosArticulos = QVector<FotoPendiente>(1);
    gNumFotosArticulos = 0;
    gAdjuntos = QVector<AdjuntoPendiente>(1);
    gNumAdjuntos = 0;

    v.Remoto.AbrirFTP();
    sinScripts_ = !SubirFicherosScripts(v.Remoto, v.Servicios.Registro);
    if (sinScripts_) v.Anota(ResultadoRemoto::NoEjecutado);
    BorraCachePrestashop(v.Remoto, v.Servicios.Registro);
    if (v.Ventana.MuestraProgreso) v.Ventana.MuestraProgreso(true);
}

// Category column and shop version, then the manufacturers; false when the
// shop did not confirm them.
bool VolcadoPrestashop::CompruebaColumnaYVersion() {
    EstadoVolcado& v = Estado;
    Fases.CompruebaColumnaFamilia(v);
    v.VersionTienda = Fases.LeeVersionTienda(v);
    v.PermiteIframes = Fases.LeePermiteIframes(v);
    return gGrupoMarcas.isEmpty() ||
           AnotaBase(Fases.ActualizaMarcas(v), QStringLiteral("las marcas"));
}

bool VolcadoPrestashop::AnotaBase(ResultadoRemoto r, const QString& que) {
    Estado.Anota(r);
    if (r != ResultadoRemoto::NoEjecutado) return true;
    baseSinConfirmar_ = true;
    // A run the remote side stopped has said why already.
    if (Estado.Remoto.Detenida().isEmpty())
        Estado.Log(TipoLinea::Error,
                   QStringLiteral("EJECUCIÓN DETENIDA: la tienda no ha confirmado ") + que +
                       QStringLiteral(". No se envía ningún artículo"));
    return false;
}

// From the removals to the article pictures, every kind of run but the
// vouchers.
void VolcadoPrestashop::Volcado() {
    EstadoVolcado& v = Estado;
    const ParametrosVolcado& p = v.Parametros;
    const bool esF = p.Tipo == QLatin1String("F"), esS = p.Tipo == QLatin1String("S");

    if (p.EliminaArticulosDelRango() || p.EliminaTodosLosArticulos())
        v.Anota(Fases.BorraArticulosNoEstan(v));

    Fases.AvisaIdiomasSinTextos(v);
    if (!AnotaBase(Fases.CargaAtributos(v), QStringLiteral("los atributos"))) return;
    Fases.RefrescaConexionTienda(v);

    if ((esF || p.TodasLasFamilias()) &&
        !AnotaBase(Fases.CargaFamilias(v), QStringLiteral("las familias")))
        return;

    ActualizaContenido();
    if (baseSinConfirmar_) return;
    v.Anota(Fases.RecorreArticulos(v));
    // The steps after the articles only send: a stopped run tries none of
    // them (its stop said why, once), and confirms nothing.
    if (!v.Remoto.Detenida().isEmpty()) return;

    if (!esS && p.RegenerarIndices) IndicesBusqueda();
    if (!esS) EliminaFotosAntiguas();
    if (p.FamFotos) v.Anota(Fases.FotosFamilias(v));
    SentenciasFinales();
    if (p.Adjuntos) v.Anota(Fases.SubeAdjuntos(v));
    if (p.ArtFotos) v.Anota(Fases.FotosArticulos(v));
    v.Anota(Fases.ConfirmaArticulos(v));
}

// Flush: what the removal, attribute and category steps left in the file.
void VolcadoPrestashop::ActualizaContenido() {
    EstadoVolcado& v = Estado;
    v.Log(QStringLiteral("ACTUALIZANDO CONTENIDO CARGADO EN SERVIDOR WEB..."));
    // No statements (the usual stock run): nothing is sent.
    if (QFile::exists(v.RutaSentencias))
        AnotaBase(v.Remoto.EjecutaPHP(
                      v.RutaSentencias,
                      QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin")),
                  QStringLiteral("las familias"));
    BorraSiExiste(v.RutaSentencias);
    Fases.ReabreConexionTienda(v);
}

// Search index.
void VolcadoPrestashop::IndicesBusqueda() {
    EstadoVolcado& v = Estado;
    v.Log(QStringLiteral("REGENERANDO INDICES DE BÚSQUEDA..."));
    // The replies are ignored. A request the shop did not answer within the
    // request limit would cost it again for each of the others: they are
    // skipped, and the run goes on.
    for (int i = 0; i < 11; ++i) {
        const QString url = i == 0 ? gIndices1 : gIndices2;
        const RespuestaWeb r = v.Remoto.PidePagina(url);
        if (r.Agotada) {
            v.Log(
                TipoLinea::Aviso,
                QStringLiteral("AVISO: la regeneración del índice de búsqueda no ha respondido (") +
                    UrlParaLog(url) +
                    QStringLiteral("); no se piden las %1 restantes").arg(10 - i));
            return;
        }
    }
}

// Replaced pictures: the list of pictures to delete and borraimg.php.
void VolcadoPrestashop::EliminaFotosAntiguas() {
    EstadoVolcado& v = Estado;
    v.Log(QStringLiteral("ELIMINANDO FOTOS ANTIGUAS..."));
    v.Remoto.AbrirFTP();
    v.Remoto.BorrarFicheroWeb(QStringLiteral("imgborra.txt"));
    // No list written is the usual case: nothing to upload. A list that did
    // not arrive leaves replaced pictures on the server.
    if (QFile::exists(v.RutaImgBorra) &&
        !v.Remoto.SubirFicheroWeb(v.RutaImgBorra, QStringLiteral("imgborra.txt"), gCarpetaTienda)) {
        // An upload that stopped the run was counted by its stop.
        if (v.Remoto.Detenida().isEmpty())
            v.Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO imgborra.txt"));
        v.Anota(ResultadoRemoto::NoEjecutado);
        v.Remoto.AbrirFTP();
    }
    const QString url = gSitioWeb + QStringLiteral("borraimg.php?sufijofoto=") + gSufijoFoto;
    const RespuestaWeb r = v.Remoto.PidePagina(url);
    // Without an answer nothing says the pictures went: that is no success.
    // A request that stopped the run was counted by its stop.
    if (!r.Correcta) {
        if (v.Remoto.Detenida().isEmpty())
            v.Log(TipoLinea::Error,
                  QStringLiteral("ERROR: SIN RESPUESTA DE borraimg.php ") + r.Error);
        v.Anota(ResultadoRemoto::NoEjecutado);
    }
    if (r.Texto.contains(QStringLiteral("Error al ejecutar consulta:"))) {
        v.Log(TipoLinea::Error, QStringLiteral("ERRORES Eliminando Artículos"));
        v.Anota(ResultadoRemoto::ConErrores);
    }
}

// Final statements. The company's own file goes as people wrote it: "ps_" untouched.
void VolcadoPrestashop::SentenciasFinales() {
    EstadoVolcado& v = Estado;
    const QString codigo = v.CodigoEmpresa();
    const QString ruta = texto::BuscaSinMayusculas(texto::Ruta(
        v.Carpeta, QStringLiteral("\\PHPSHOP\\") + codigo + QStringLiteral("finalizar.sql")));
    if (!codigo.isEmpty() && QFile::exists(ruta))
        v.Anota(v.Remoto.EjecutaPHP(
            ruta, QStringLiteral("EJECUTANDO REMOTAMENTE Sentencias final de proceso")));
    BorraCachePrestashop(v.Remoto, v.Servicios.Registro);
}

// Close.
void VolcadoPrestashop::Cierre() {
    EstadoVolcado& v = Estado;
    BorraCachePrestashop(v.Remoto, v.Servicios.Registro);
    v.Log(kAsteriscos);
    v.Log(QStringLiteral("FIN VUELCO DATOS A PRESTASHOP "));
    v.Log(kAsteriscos);
    // A line break as its own text: in the file, the stamp alone on a line and
    // an empty line after it.
    v.Log(QStringLiteral("\r\n"));
    v.Log(QStringLiteral("\r\n"));
    // A run that stopped sending left part of its work undone, whether or
    // not a batch noticed.
    if (!v.Remoto.Detenida().isEmpty()) v.Anota(ResultadoRemoto::NoEjecutado);
    v.Remoto.CierraFTP();
    AnotaFalloEscrituraDelVolcado(v);
    // The work files go with the run's folder.
    v.Trabajo.reset();
    if (v.Ventana.MuestraProgreso) v.Ventana.MuestraProgreso(false);
    if (v.Ventana.HabilitaPestanas) v.Ventana.HabilitaPestanas(true);
    if (v.Ventana.Cierra) v.Ventana.Cierra();
}

ResultadoRemoto ConfirmaArticulosPublicados(EstadoVolcado& v) {
    // A run that stopped sending confirms nothing: the next one redoes it.
    if (!v.Remoto.Detenida().isEmpty()) return v.Resultado();
    const QStringList sentencias = v.Publicacion.Sentencias();
    if (sentencias.isEmpty()) return v.Resultado();
    BorraSiExiste(v.RutaSentencias);
    for (const QString& s : sentencias) EscribeSQL(v.RutaSentencias, QStringLiteral("T"), s);
    const ResultadoRemoto r = v.Remoto.EjecutaPHP(
        v.RutaSentencias,
        QStringLiteral("EJECUTANDO REMOTAMENTE Confirmación de artículos publicados"));
    BorraSiExiste(v.RutaSentencias);
    return r;
}

ResultadoRemoto VuelcaDatosPrestashop(ServiciosFase& servicios, const VentanaVolcado& ventana,
                                      const ParametrosVolcado& parametros) {
    VolcadoPrestashop v(servicios, ventana);
    return v.Ejecuta(parametros);
}
