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

QString RutaTrabajo(const QString& carpeta, const QString& nombre) {
    return texto::Ruta(carpeta, QStringLiteral("\\") + nombre);
}

void CompruebaColumnaFamiliaTienda() {
    QString tabla = QStringLiteral("ps_category");
    tabla.replace(QStringLiteral("ps_"), gPrefijoTablas);
    auto rs = AbreRecordset(
        QStringLiteral("SHOW COLUMNS FROM ") + tabla + QStringLiteral(" LIKE 'vek_familia'"),
        gConexionTienda);
    if (rs->Eof())
        EjecutaSQL(QStringLiteral("ALTER TABLE ") + tabla +
                       QStringLiteral(" ADD vek_familia VARCHAR(20) "),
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

FasesVolcado FasesVolcado::De(ServiciosFase& servicios) {
    FasesVolcado f;
    ServiciosFase* w = &servicios;
    f.CargaDatosConfigurador = [w] { ::CargaDatosConfigurador(*w); };
    f.RecreaTablaArtic = [] { ::RecreaTablaArtic(); };
    f.CompruebaColumnaFamilia = [] { CompruebaColumnaFamiliaTienda(); };
    f.LeeVersionTienda = [] { return LeeVersionTiendaBD(); };
    f.LeePermiteIframes = [] { return LeePermiteIframesBD(); };
    f.CompruebaIdiomas = [w] { return CompruebaIdiomasTienda(*w); };
    f.ActualizaMarcas = [w] { return ::ActualizaMarcas(*w); };
    f.SincronizaValesDescuento = [w] { return ::SincronizaValesDescuento(*w); };
    f.BorraArticulosNoEstan = [w](const QString& empresa, const QString& tipo, bool a, bool t,
                                  const AvanceFase& avance) {
        return ::BorraArticulosNoEstan(*w, empresa, tipo, a, t, avance);
    };
    f.AvisaIdiomasSinTextos = [w](const ParametrosVolcado& p) { ::AvisaIdiomasSinTextos(*w, p); };
    f.CargaAtributos = [w](const QString& tipo) { return ::CargaAtributos(*w, tipo); };
    f.RefrescaConexionTienda = [] { ReabreTienda(gConexionTienda->ConnectionString()); };
    f.CargaFamilias = [w](const QString& empresa, const QString& tipo, bool todos, bool fotos) {
        return ::CargaFamilias(*w, empresa, tipo, todos, fotos);
    };
    f.ReabreConexionTienda = [] { ReabreTienda(gCadenaConexion); };
    f.RecorreArticulos = [](VolcadoPrestashop& v) { return ::RecorreArticulos(v); };
    f.FotosFamilias = [](VolcadoPrestashop& v) { return SubeFotosFamilias(v); };
    f.SubeAdjuntos = [](VolcadoPrestashop& v) { return ::SubeAdjuntos(v); };
    f.FotosArticulos = [](VolcadoPrestashop& v) { return SubeFotosArticulos(v); };
    f.ConfirmaArticulos = [](VolcadoPrestashop& v) { return ConfirmaArticulosPublicados(v); };
    return f;
}

VolcadoPrestashop::VolcadoPrestashop(ServiciosFase& servicios, VentanaVolcado ventana,
                                     FasesVolcado fases)
    : Carpeta(QDir::currentPath()),
      Servicios(servicios),
      Remoto(servicios.Remoto),
      Ventana(std::move(ventana)),
      Fases(std::move(fases)) {}

VolcadoPrestashop::~VolcadoPrestashop() = default;

QString VolcadoPrestashop::CarpetaDeTrabajo() const {
    return trabajo_ ? trabajo_->Ruta() : Carpeta;
}

void VolcadoPrestashop::Log(const QString& texto) { Servicios.RegistraLog(texto); }

void VolcadoPrestashop::Log(TipoLinea tipo, const QString& texto) {
    Servicios.RegistraLog(tipo, texto);
}

void VolcadoPrestashop::Avanza(std::optional<double> porcentaje) {
    if (!Ventana.Avance) return;
    const bool final = porcentaje && *porcentaje >= 100.0;
    if (!final && refresco_.isValid() && refresco_.elapsed() < kRefrescoMs) return;
    Ventana.Avance(porcentaje);
    refresco_.start();
}

void VolcadoPrestashop::Anota(ResultadoRemoto r) { resultado_ = PeorResultado(resultado_, r); }

ResultadoRemoto VolcadoPrestashop::Ejecuta(const ParametrosVolcado& parametros) {
    Parametros = parametros;
    Publicacion = {};
    resultado_ = ResultadoRemoto::Ejecutado;
    baseSinConfirmar_ = false;
    OlvidaFalloEscritura();
    if (gModoConfigurador) Fases.CargaDatosConfigurador();
    Fases.RecreaTablaArtic();
    // The run writes the shop's statements in its dialect; a step that reads
    // the ERP sets the ERP's for that query only. The program gets its own
    // back when the run ends.
    const DialectoTemporal mysql(QStringLiteral("MYSQL"));
    Preparacion();
    // Without a work folder of its own the run would share its files with
    // other runs: nothing is sent, the run ends.
    // Texts of a language the shop lacks would be rows of no language: the
    // run sends nothing.
    if (!trabajoBloqueado_ && Fases.CompruebaIdiomas && !Fases.CompruebaIdiomas()) {
        Anota(ResultadoRemoto::NoEjecutado);
    } else if (!trabajoBloqueado_ && CompruebaColumnaYVersion()) {
        if (Parametros.Tipo == QLatin1String("V"))
            Anota(Fases.SincronizaValesDescuento());
        else
            Volcado();
    }
    Cierre();
    return resultado_;
}

// Set-up: work files emptied, picture lists reset, FTP opened, scripts
// uploaded, cache cleared.
void VolcadoPrestashop::Preparacion() {
    if (Ventana.HabilitaPestanas) Ventana.HabilitaPestanas(false);
    Log(kAsteriscos);
    Log(QStringLiteral("INICIO VUELCO DATOS A PRESTASHOP "));
    Log(kAsteriscos);

    // The run's work files live in a folder of its own: runs of other
    // companies from the same working folder never see them.
    trabajo_ = std::make_unique<CarpetaTrabajo>(Carpeta, Ventana.CodigoEmpresa.left(6));
    trabajoBloqueado_ = !trabajo_->Valida();
    if (trabajoBloqueado_) {
        Log(TipoLinea::Error, QStringLiteral("ERROR: NO SE PUEDE CREAR LA CARPETA DE TRABAJO EN ") +
                                  Carpeta + QStringLiteral(" (") + trabajo_->Error() +
                                  QStringLiteral(")"));
        Anota(ResultadoRemoto::NoEjecutado);
        // As a work file that takes no line: the close says it on standard
        // error too, for the scheduler.
        AnotaFalloEscritura(
            RutaTrabajo(Carpeta, QStringLiteral("vektrabajo_") + Ventana.CodigoEmpresa.left(6) +
                                     QStringLiteral("_XXXXXX")),
            trabajo_->Error());
        trabajo_.reset();
    }
    for (const QString& aviso : limites::Avisos()) Log(TipoLinea::Aviso, aviso);
    const QString carpeta = CarpetaDeTrabajo();
    RutaSentencias = RutaTrabajo(carpeta, QStringLiteral("sentencias.sql"));
    RutaImgBorra = RutaTrabajo(carpeta, QStringLiteral("imgborra.txt"));
    RutaImgArt = RutaTrabajo(carpeta, QStringLiteral("imgart.txt"));
    RutaImgFam = RutaTrabajo(carpeta, QStringLiteral("imgfam.txt"));
    RutaCreaPath = RutaTrabajo(carpeta, QStringLiteral("creapath.txt"));
    Servicios.RutaSentencias = RutaSentencias;
    Servicios.RutaImgBorra = RutaImgBorra;

    gFotosFamilias = QVector<FotoPendiente>(1);
    gNumFotosFamilias = 0;
    gFotosArticulos = QVector<FotoPendiente>(1);
    gNumFotosArticulos = 0;
    gAdjuntos = QVector<AdjuntoPendiente>(1);
    gNumAdjuntos = 0;

    Remoto.AbrirFTP();
    // The run goes on without the scripts, but what it sends may meet old
    // copies of them, or none.
    if (!SubirFicherosScripts(Remoto, Servicios.Registro)) Anota(ResultadoRemoto::NoEjecutado);
    BorraCachePrestashop(Remoto, Servicios.Registro);
    if (Ventana.MuestraProgreso) Ventana.MuestraProgreso(true);
}

// Category column and shop version, then the manufacturers; false when the
// shop did not confirm them.
bool VolcadoPrestashop::CompruebaColumnaYVersion() {
    Fases.CompruebaColumnaFamilia();
    VersionTienda = Fases.LeeVersionTienda();
    Servicios.PermiteIframes = Fases.LeePermiteIframes && Fases.LeePermiteIframes();
    return gGrupoMarcas.isEmpty() ||
           AnotaBase(Fases.ActualizaMarcas(), QStringLiteral("las marcas"));
}

bool VolcadoPrestashop::AnotaBase(ResultadoRemoto r, const QString& que) {
    Anota(r);
    if (r != ResultadoRemoto::NoEjecutado) return true;
    baseSinConfirmar_ = true;
    // A run the remote side stopped has said why already.
    if (Remoto.Detenida().isEmpty())
        Log(TipoLinea::Error, QStringLiteral("EJECUCIÓN DETENIDA: la tienda no ha confirmado ") +
                                  que + QStringLiteral(". No se envía ningún artículo"));
    return false;
}

// From the removals to the article pictures, every kind of run but the
// vouchers.
void VolcadoPrestashop::Volcado() {
    const QString& tipo = Parametros.Tipo;
    const bool esA = tipo == QLatin1String("A"), esT = tipo == QLatin1String("T");
    const bool esF = tipo == QLatin1String("F"), esS = tipo == QLatin1String("S");

    const bool eliminarArtic = esA && Parametros.EliminarArticNoEstan;
    const bool eliminarTodos = esT && Parametros.TodosArticulosNoEstan;
    if (eliminarArtic || eliminarTodos)
        Anota(Fases.BorraArticulosNoEstan(Ventana.CodigoEmpresa.left(6), tipo, eliminarArtic,
                                          eliminarTodos,
                                          [this](std::optional<double> p) { Avanza(p); }));

    if (Fases.AvisaIdiomasSinTextos) Fases.AvisaIdiomasSinTextos(Parametros);
    if (!AnotaBase(Fases.CargaAtributos(tipo), QStringLiteral("los atributos"))) return;
    Fases.RefrescaConexionTienda();

    const bool todosFam = esT && Parametros.TodosFam;
    if ((esF || todosFam) && !AnotaBase(Fases.CargaFamilias(Ventana.CodigoEmpresa.left(6), tipo,
                                                            todosFam, Parametros.FamFotos),
                                        QStringLiteral("las familias")))
        return;

    ActualizaContenido();
    if (baseSinConfirmar_) return;
    Anota(Fases.RecorreArticulos(*this));

    if (!esS && Parametros.RegenerarIndices) IndicesBusqueda();
    if (!esS) EliminaFotosAntiguas();
    if (Parametros.FamFotos) Anota(Fases.FotosFamilias(*this));
    SentenciasFinales();
    if (Parametros.Adjuntos) Anota(Fases.SubeAdjuntos(*this));
    if (Parametros.ArtFotos) Anota(Fases.FotosArticulos(*this));
    if (Fases.ConfirmaArticulos) Anota(Fases.ConfirmaArticulos(*this));
}

// Flush: what the removal, attribute and category steps left in the file.
void VolcadoPrestashop::ActualizaContenido() {
    Log(QStringLiteral("ACTUALIZANDO CONTENIDO CARGADO EN SERVIDOR WEB..."));
    // No statements (the usual stock run): nothing is sent.
    if (QFile::exists(RutaSentencias))
        AnotaBase(Remoto.EjecutaPHP(
                      RutaSentencias,
                      QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin")),
                  QStringLiteral("las familias"));
    BorraSiExiste(RutaSentencias);
    Fases.ReabreConexionTienda();
}

// Search index.
void VolcadoPrestashop::IndicesBusqueda() {
    Log(QStringLiteral("REGENERANDO INDICES DE BÚSQUEDA..."));
    // The replies are ignored. A request the shop did not answer within the
    // request limit would cost it again for each of the others: they are
    // skipped, and the run goes on.
    for (int i = 0; i < 11; ++i) {
        const QString url = i == 0 ? gIndices1 : gIndices2;
        const RespuestaWeb r = Remoto.PidePagina(url);
        if (r.Agotada) {
            Log(TipoLinea::Aviso,
                QStringLiteral("AVISO: la regeneración del índice de búsqueda no ha respondido (") +
                    UrlParaLog(url) +
                    QStringLiteral("); no se piden las %1 restantes").arg(10 - i));
            return;
        }
    }
}

// Replaced pictures: the list of pictures to delete and borraimg.php.
void VolcadoPrestashop::EliminaFotosAntiguas() {
    Log(QStringLiteral("ELIMINANDO FOTOS ANTIGUAS..."));
    Remoto.AbrirFTP();
    Remoto.BorrarFicheroWeb(QStringLiteral("imgborra.txt"));
    // No list written is the usual case: nothing to upload. A list that did
    // not arrive leaves replaced pictures on the server.
    if (QFile::exists(RutaImgBorra) &&
        !Remoto.SubirFicheroWeb(RutaImgBorra, QStringLiteral("imgborra.txt"), gCarpetaTienda)) {
        Log(TipoLinea::Error, QStringLiteral("ERROR SUBIENDO FICHERO imgborra.txt"));
        Anota(ResultadoRemoto::NoEjecutado);
        Remoto.AbrirFTP();
    }
    const QString url = gSitioWeb + QStringLiteral("borraimg.php?sufijofoto=") + gSufijoFoto;
    const RespuestaWeb r = Remoto.PidePagina(url);
    // Without an answer nothing says the pictures went: that is no success.
    if (!r.Correcta) {
        Log(TipoLinea::Error, QStringLiteral("ERROR: SIN RESPUESTA DE borraimg.php ") + r.Error);
        Anota(ResultadoRemoto::NoEjecutado);
    }
    if (r.Texto.contains(QStringLiteral("Error al ejecutar consulta:"))) {
        Log(TipoLinea::Error, QStringLiteral("ERRORES Eliminando Artículos"));
        Anota(ResultadoRemoto::ConErrores);
    }
}

// Final statements. The company's own file goes as people wrote it: "ps_" untouched.
void VolcadoPrestashop::SentenciasFinales() {
    const QString codigo = Ventana.CodigoEmpresa.left(6);
    const QString ruta = texto::BuscaSinMayusculas(texto::Ruta(
        Carpeta, QStringLiteral("\\PHPSHOP\\") + codigo + QStringLiteral("finalizar.sql")));
    if (!codigo.isEmpty() && QFile::exists(ruta))
        Anota(Remoto.EjecutaPHP(
            ruta, QStringLiteral("EJECUTANDO REMOTAMENTE Sentencias final de proceso")));
    BorraCachePrestashop(Remoto, Servicios.Registro);
}

// Close.
void VolcadoPrestashop::Cierre() {
    BorraCachePrestashop(Remoto, Servicios.Registro);
    Log(kAsteriscos);
    Log(QStringLiteral("FIN VUELCO DATOS A PRESTASHOP "));
    Log(kAsteriscos);
    // A line break as its own text: in the file, the stamp alone on a line and
    // an empty line after it.
    Log(QStringLiteral("\r\n"));
    Log(QStringLiteral("\r\n"));
    // A run that stopped sending left part of its work undone, whether or
    // not a batch noticed.
    if (!Remoto.Detenida().isEmpty()) Anota(ResultadoRemoto::NoEjecutado);
    Remoto.CierraFTP();
    AnotaFalloEscrituraDelVolcado(*this);
    // The work files go with the run's folder.
    trabajo_.reset();
    if (Ventana.MuestraProgreso) Ventana.MuestraProgreso(false);
    if (Ventana.HabilitaPestanas) Ventana.HabilitaPestanas(true);
    if (Ventana.Cierra) Ventana.Cierra();
}

ResultadoRemoto ConfirmaArticulosPublicados(VolcadoPrestashop& v) {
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
    VolcadoPrestashop v(servicios, ventana, FasesVolcado::De(servicios));
    return v.Ejecuta(parametros);
}
