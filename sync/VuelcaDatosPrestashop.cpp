#include "sync/VuelcaDatosPrestashop.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/text/Texto.h"
#include "platform/ui/Mensajes.h"
#include "sync/Fases.h"
#include "sync/SeleccionArticulos.h"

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

bool MarcadaPorDefecto(const QString& casilla) {
    static const QHash<QString, bool> kDiseno = {
        {QStringLiteral("ChkArtFotos"), true},
        {QStringLiteral("ChkAdjuntos"), true},
        {QStringLiteral("ChkEliminarArticNoEstan"), false},
        {QStringLiteral("ChkArtStock"), true},
        {QStringLiteral("ChkFamFotos"), true},
        {QStringLiteral("ChkTodosFam"), true},
        {QStringLiteral("ChkTFamFotos"), true},
        {QStringLiteral("ChkTArtFotos"), true},
        {QStringLiteral("ChkTAdjuntos"), true},
        {QStringLiteral("ChkTodosArticulosNoEstan"), true},
        {QStringLiteral("ChkTStock"), true},
        {QStringLiteral("ChkRegenerarIndicesBusqueda"), true},
    };
    return kDiseno.value(casilla, false);
}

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

RemotoVolcado RemotoVolcado::De(ServiciosWeb& web) {
    RemotoVolcado r;
    ServiciosWeb* w = &web;
    r.RegistraLog = [w](const QString& t) { w->RegistraLog(t); };
    r.AbrirFTP = [w] { w->AbrirFTP(); };
    r.CierraFTP = [w] {
        if (w->mFTP) w->mFTP->CloseConnection();
    };
    r.SubirFicherosScripts = [w] { return w->SubirFicherosScripts(); };
    r.BorraCachePrestashop = [w] { w->BorraCachePrestashop(); };
    r.EjecutaPHP = [w](const QString& f, const QString& p) { return w->EjecutaPHP(f, p); };
    r.SubirFicheroWeb = [w](const QString& l, const QString& n, const QString& c) {
        return w->SubirFicheroWeb(l, n, c);
    };
    r.BorrarFicheroWeb = [w](const QString& f) { w->BorrarFicheroWeb(f); };
    r.LeePagina = [w](const QString& url) { return w->LeePagina ? w->LeePagina(url) : QString(); };
    r.PidePagina = [w](const QString& url, QString& respuesta, QString& error) {
        return w->PidePagina(url, respuesta, error);
    };
    return r;
}

FasesVolcado FasesVolcado::De(ServiciosWeb& web) {
    FasesVolcado f;
    ServiciosWeb* w = &web;
    f.CargaDatosConfigurador = [w] { ::CargaDatosConfigurador(*w); };
    f.RecreaTablaArtic = [] { ::RecreaTablaArtic(); };
    f.CompruebaColumnaFamilia = [] { CompruebaColumnaFamiliaTienda(); };
    f.LeeVersionTienda = [] { return LeeVersionTiendaBD(); };
    f.ActualizaMarcas = [w] { return ::ActualizaMarcas(*w); };
    f.SincronizaValesDescuento = [w] { return ::SincronizaValesDescuento(*w); };
    f.BorraArticulosNoEstan = [w](const QString& empresa, const QString& tipo, bool a, bool t,
                                  const std::function<void(double)>& avance) {
        AvanceFase aviso;
        if (avance) aviso = [avance](float p) { avance(p); };
        return ::BorraArticulosNoEstan(*w, empresa, tipo, a, t, aviso);
    };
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
    return f;
}

VolcadoPrestashop::VolcadoPrestashop(ServiciosWeb& web, VentanaVolcado ventana,
                                     RemotoVolcado remoto, FasesVolcado fases)
    : Carpeta(QDir::currentPath()),
      Web(web),
      Ventana(std::move(ventana)),
      Remoto(std::move(remoto)),
      Fases(std::move(fases)) {}

void VolcadoPrestashop::Log(const QString& texto) {
    if (Remoto.RegistraLog) Remoto.RegistraLog(texto);
}

bool VolcadoPrestashop::Marcada(const QString& casilla) const {
    return Ventana.Marcada ? Ventana.Marcada(casilla) : MarcadaPorDefecto(casilla);
}

void VolcadoPrestashop::Anota(ResultadoRemoto r) { resultado_ = PeorResultado(resultado_, r); }

ResultadoRemoto VolcadoPrestashop::Ejecuta(const ParametrosVolcado& parametros) {
    Parametros = parametros;
    resultado_ = ResultadoRemoto::Ejecutado;
    Preparacion();
    // A work file of a former run that could not be deleted would be sent
    // again with this run's lines appended: nothing is sent, the run ends.
    if (!trabajoBloqueado_) {
        CompruebaColumnaYVersion();
        if (Parametros.Tipo == QLatin1String("V"))
            Anota(Fases.SincronizaValesDescuento());
        else
            Volcado();
    }
    Cierre();
    return resultado_;
}

// Step 1.
void VolcadoPrestashop::Preparacion() {
    if (gModoConfigurador) Fases.CargaDatosConfigurador();
    Fases.RecreaTablaArtic();
    gTipoBD = QStringLiteral("MYSQL");
    if (Ventana.HabilitaPestanas) Ventana.HabilitaPestanas(false);
    Log(kAsteriscos);
    Log(QStringLiteral("INICIO VUELCO DATOS A PRESTASHOP "));
    Log(kAsteriscos);

    RutaSentencias = RutaTrabajo(Carpeta, QStringLiteral("sentencias.sql"));
    RutaImgBorra = RutaTrabajo(Carpeta, QStringLiteral("imgborra.txt"));
    RutaImgArt = RutaTrabajo(Carpeta, QStringLiteral("imgart.txt"));
    RutaImgFam = RutaTrabajo(Carpeta, QStringLiteral("imgfam.txt"));
    RutaCreaPath = RutaTrabajo(Carpeta, QStringLiteral("creapath.txt"));
    trabajoBloqueado_ = false;
    for (const QString& r : {RutaSentencias, RutaImgBorra, RutaImgFam, RutaImgArt, RutaCreaPath}) {
        // A work file another program holds would mix a former run into this one.
        if (!BorraSiExiste(r)) {
            trabajoBloqueado_ = true;
            Log(QStringLiteral("ERROR: NO SE PUEDE BORRAR EL FICHERO DE TRABAJO ") + r);
            Anota(ResultadoRemoto::NoEjecutado);
        }
    }
    Web.RutaSentencias = RutaSentencias;
    Web.RutaImgBorra = RutaImgBorra;

    gFotosFamilias = QVector<FotoPendiente>(1);
    gNumFotosFamilias = 0;
    gFotosArticulos = QVector<FotoPendiente>(1);
    gNumFotosArticulos = 0;
    gAdjuntos = QVector<AdjuntoPendiente>(1);
    gNumAdjuntos = 0;

    Remoto.AbrirFTP();
    // The run goes on without the scripts, but what it sends may meet old
    // copies of them, or none.
    if (!Remoto.SubirFicherosScripts()) Anota(ResultadoRemoto::NoEjecutado);
    Remoto.BorraCachePrestashop();
    if (Ventana.MuestraProgreso) Ventana.MuestraProgreso(true);
}

// Steps 2 and 3.
void VolcadoPrestashop::CompruebaColumnaYVersion() {
    Fases.CompruebaColumnaFamilia();
    VersionTienda = Fases.LeeVersionTienda();
    if (!gGrupoMarcas.isEmpty()) Anota(Fases.ActualizaMarcas());
}

// Steps 5 to 16, every kind of run but the vouchers.
void VolcadoPrestashop::Volcado() {
    const QString& tipo = Parametros.Tipo;
    const bool esA = tipo == QLatin1String("A"), esT = tipo == QLatin1String("T");
    const bool esF = tipo == QLatin1String("F"), esS = tipo == QLatin1String("S");

    const bool eliminarArtic = esA && Marcada(QStringLiteral("ChkEliminarArticNoEstan"));
    const bool eliminarTodos = esT && Marcada(QStringLiteral("ChkTodosArticulosNoEstan"));
    if (eliminarArtic || eliminarTodos)
        Anota(Fases.BorraArticulosNoEstan(Ventana.CodigoEmpresa.left(6), tipo, eliminarArtic,
                                          eliminarTodos, Ventana.Progreso));

    Anota(Fases.CargaAtributos(tipo));
    Fases.RefrescaConexionTienda();

    const bool todosFam = esT && Marcada(QStringLiteral("ChkTodosFam"));
    if (esF || todosFam)
        Anota(Fases.CargaFamilias(Ventana.CodigoEmpresa.left(6), tipo, todosFam,
                                  Parametros.FamFotos));

    ActualizaContenido();
    Anota(Fases.RecorreArticulos(*this));

    if (!esS && Marcada(QStringLiteral("ChkRegenerarIndicesBusqueda"))) IndicesBusqueda();
    if (!esS) EliminaFotosAntiguas();
    if (Parametros.FamFotos) Anota(Fases.FotosFamilias(*this));
    SentenciasFinales();
    if (Parametros.Adjuntos) Anota(Fases.SubeAdjuntos(*this));
    if (Parametros.ArtFotos) Anota(Fases.FotosArticulos(*this));
}

// Step 9: what the removal, attribute and category steps left in the file.
void VolcadoPrestashop::ActualizaContenido() {
    Log(QStringLiteral("ACTUALIZANDO CONTENIDO CARGADO EN SERVIDOR WEB..."));
    const bool habiaSentencias = QFile::exists(RutaSentencias);
    const ResultadoRemoto r = Remoto.EjecutaPHP(
        RutaSentencias, QStringLiteral("EJECUTANDO REMOTAMENTE Actualización de familias ...Fin"));
    // Sending no file at all is the usual stock run, not a failure of the run.
    if (habiaSentencias) Anota(r);
    BorraSiExiste(RutaSentencias);
    Fases.ReabreConexionTienda();
}

// Step 11.
void VolcadoPrestashop::IndicesBusqueda() {
    Log(QStringLiteral("REGENERANDO INDICES DE BÚSQUEDA..."));
    Remoto.LeePagina(gIndices1);
    for (int i = 0; i < 10; ++i) Remoto.LeePagina(gIndices2);
}

// Step 12.
void VolcadoPrestashop::EliminaFotosAntiguas() {
    Log(QStringLiteral("ELIMINANDO FOTOS ANTIGUAS..."));
    Remoto.AbrirFTP();
    Remoto.BorrarFicheroWeb(QStringLiteral("imgborra.txt"));
    if (!Remoto.SubirFicheroWeb(RutaImgBorra, QStringLiteral("imgborra.txt"), gCarpetaTienda)) {
        Log(QStringLiteral("ERROR SUBIENDO FICHERO imgborra.txt"));
        // No list written is the usual case; a list that did not arrive leaves
        // replaced pictures on the server.
        if (QFile::exists(RutaImgBorra)) Anota(ResultadoRemoto::NoEjecutado);
        Remoto.AbrirFTP();
    }
    const QString url = gSitioWeb + QStringLiteral("borraimg.php?sufijofoto=") + gSufijoFoto;
    QString respuesta, error;
    bool contestada = true;
    if (Remoto.PidePagina)
        contestada = Remoto.PidePagina(url, respuesta, error);
    else
        respuesta = Remoto.LeePagina(url);
    // Without an answer nothing says the pictures went: that is no success.
    if (!contestada) {
        Log(QStringLiteral("ERROR: SIN RESPUESTA DE borraimg.php ") + error);
        Anota(ResultadoRemoto::NoEjecutado);
    }
    if (respuesta.contains(QStringLiteral("Error al ejecutar consulta:"))) {
        Log(QStringLiteral("ERRORES Eliminando Artículos"));
        Anota(ResultadoRemoto::ConErrores);
    }
}

// Step 14. The company's own file goes as people wrote it: "ps_" untouched.
void VolcadoPrestashop::SentenciasFinales() {
    const QString codigo = Ventana.CodigoEmpresa.left(6);
    const QString ruta = texto::BuscaSinMayusculas(texto::Ruta(
        Carpeta, QStringLiteral("\\PHPSHOP\\") + codigo + QStringLiteral("finalizar.sql")));
    if (!codigo.isEmpty() && QFile::exists(ruta))
        Anota(Remoto.EjecutaPHP(
            ruta, QStringLiteral("EJECUTANDO REMOTAMENTE Sentencias final de proceso")));
    Remoto.BorraCachePrestashop();
}

// Step 17.
void VolcadoPrestashop::Cierre() {
    Remoto.BorraCachePrestashop();
    Log(kAsteriscos);
    Log(QStringLiteral("FIN VUELCO DATOS A PRESTASHOP "));
    Log(kAsteriscos);
    // A line break as its own text: in the file, the stamp alone on a line and
    // an empty line after it.
    Log(QStringLiteral("\r\n"));
    Log(QStringLiteral("\r\n"));
    if (Remoto.CierraFTP) Remoto.CierraFTP();
    if (Ventana.MuestraProgreso) Ventana.MuestraProgreso(false);
    if (Ventana.HabilitaPestanas) Ventana.HabilitaPestanas(true);
    if (Ventana.Cierra) Ventana.Cierra();
}

ResultadoRemoto VuelcaDatosPrestashop(ServiciosWeb& web, const VentanaVolcado& ventana,
                                      const ParametrosVolcado& parametros) {
    VolcadoPrestashop v(web, ventana, RemotoVolcado::De(web), FasesVolcado::De(web));
    return v.Ejecuta(parametros);
}
