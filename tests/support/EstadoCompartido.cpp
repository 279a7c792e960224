/*
 * Snapshots and restores process-wide state for a test. The constructor copies every listed shared
 * variable, the current folder, the default locale, the unattended flag and Qt's message handler.
 * The destructor clears the message-layer hooks, puts each saved value back and finally moves the
 * saved variables back into the globals. One X-macro list produces the copy fields, the restore
 * statements and the list of names, so all three stay in step.
 */
#include "support/EstadoCompartido.h"

#include <QDir>
#include <QLocale>
#include <QtGlobal>
#include <type_traits>

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/mensajes/Mensajes.h"

// Every variable declared in core/Genericas.h. A variable added there and not
// here makes the test "ElGuardaCubreCadaVariableCompartida" fail.
// clang-format off
#define VEK_VARIABLES_COMPARTIDAS(X) \
    X(gConexionLocal) X(gConexionTienda) X(gCadenaConexion) X(gRutaBD) X(gCarpetaDatos) \
    X(gTipoBD) X(gSufijoSesion) X(gFotosFamilias) X(gNumFotosFamilias) X(gFotosArticulos) \
    X(gNumFotosArticulos) X(gFotosCombinaciones) X(gAdjuntos) X(gNumAdjuntos) \
    X(gUsuarioBD) X(gClaveBD) X(gPuertoBD) X(gNombreBD) X(gServidorBD) X(gUsuarioFtp) \
    X(gClaveFtp) X(gPuertoFtp) X(gServidorFtp) X(gPrefijoTablas) X(gIndices1) \
    X(gIndices2) X(gCarpetaTienda) X(gSitioWeb) X(gTablaArticulos) X(gTablaFamilias) \
    X(gSufijoFoto) X(gPvpDefecto) X(gLetrasActivoWeb) X(gCampoFamAlternativas) \
    X(gCampoPeso) X(gCampoCantMinima) X(gVersionPrestashop) X(gAlmacenes) X(gGrupoMarcas) \
    X(gModoConfigurador) X(gIdiomas) X(gCampoDescripcion) X(gCampoDescCorta) \
    X(gCampoNotas) X(gCampoFamDescripcion) X(gCampoFamNotas) X(gCampoEtiquetas) \
    X(gCampoPalabrasClave) X(gCampoPalabrasClaveFam) X(gCampoMetaTituloArt) \
    X(gCampoMetaDescArt) X(gCampoMetaTituloFam) X(gCampoMetaDescFam) X(gSegundosEsperaRemota)
// clang-format on

struct EstadoCompartidoGuardado::Copia {
// Each shared variable becomes a field of the same type, with const and references stripped,
// initialised from the global when the guard is built.
#define VEK_CAMPO(v) std::remove_cvref_t<decltype(::v)> v = ::v;
    VEK_VARIABLES_COMPARTIDAS(VEK_CAMPO)
#undef VEK_CAMPO
    QString carpetaActual = QDir::currentPath();
    QLocale idioma;  // the default locale, as QLocale() reads it
    bool desatendido = ui::Desatendido();
    // Filled in by the constructor, since a member initialiser cannot read the handler.
    QtMessageHandler manejadorQt = nullptr;
};

EstadoCompartidoGuardado::EstadoCompartidoGuardado() : copia_(std::make_unique<Copia>()) {
    // Qt only tells the handler in place by replacing it.
    copia_->manejadorQt = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(copia_->manejadorQt);
    OlvidaFalloEscritura();
}

EstadoCompartidoGuardado::~EstadoCompartidoGuardado() {
    CierraRanuraFichero();
    OlvidaFalloEscritura();
    ui::InstalaManejadorMensajes(nullptr);
    ui::InstalaManejadorFin(nullptr);
    ui::EstableceRegistroMensajes(nullptr);
    ui::EstableceDesatendido(copia_->desatendido);
    qInstallMessageHandler(copia_->manejadorQt);
    QLocale::setDefault(copia_->idioma);
    QDir::setCurrent(copia_->carpetaActual);
// The globals are moved back last, after the hooks and the handler are reset. The copy dies with
// the guard, so moving from it is harmless.
#define VEK_DEVUELVE(v) ::v = std::move(copia_->v);
    VEK_VARIABLES_COMPARTIDAS(VEK_DEVUELVE)
#undef VEK_DEVUELVE
}

QStringList EstadoCompartidoGuardado::Variables() {
// Stringizes each name in the X-macro's order, so the names match the fields copied.
#define VEK_NOMBRE(v) QStringLiteral(#v),
    return {VEK_VARIABLES_COMPARTIDAS(VEK_NOMBRE)};
#undef VEK_NOMBRE
}
