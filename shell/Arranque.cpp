/*
 * Sets the process-wide number locale, works out the data folder and database paths, and checks
 * the working folder for the shop scripts. It also reports fatal start-up errors to standard
 * error, the run log and a message box before ending the program. PuntoComaRegional relies on
 * LocaleConPuntoDecimal, and FallaArranque is TerminaConError with the fixed start-up message
 * placed above the cause.
 */
#include "shell/Arranque.h"

#include <QDir>
#include <QFileInfo>
#include <clocale>
#include <cstdio>
#include <optional>

#include "platform/db/Database.h"
#include "platform/text/Texto.h"
#include "platform/ui/Mensajes.h"
#include "shell/RegistroEjecucion.h"
#include "shell/Ventanas.h"
#include "sync/ConfigFeed.h"
#include "sync/ServiciosWeb.h"

namespace {

// Example: a locale that writes 1.234,5 fails this test, and one that writes 1,234.5 passes.
bool SeparadoresBuenos(const QLocale& l) {
    return l.decimalPoint() == QLatin1String(".") && l.groupSeparator() == QLatin1String(",");
}

}  // namespace

QLocale LocaleConPuntoDecimal(const QLocale& sistema) {
    if (SeparadoresBuenos(sistema)) return sistema;
    // Same language first, so dates and names stay in the user's language;
    // among those, one that writes short dates as the user's settings do.
    std::optional<QLocale> candidato;
    for (const QLocale& l :
         QLocale::matchingLocales(sistema.language(), QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (!SeparadoresBuenos(l)) continue;
        // The first locale of the same language whose short date pattern equals the system's wins
        // at once; otherwise the first one with suitable separators is kept as the fallback.
        if (l.dateFormat(QLocale::ShortFormat) == sistema.dateFormat(QLocale::ShortFormat))
            return l;
        if (!candidato) candidato = l;
    }
    // US English only when no locale of the user's language writes "." and ",".
    return candidato.value_or(QLocale(QLocale::English, QLocale::UnitedStates));
}

void PuntoComaRegional() {
    QLocale locale = LocaleConPuntoDecimal(QLocale::system());
    // Plain numbers as text carry no thousands separator; reading still skips it.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(locale);
    // The C library's conversions too: Qt set them from the environment.
    std::setlocale(LC_NUMERIC, "C");
}

QString CarpetaDatosInicial() {
    const QString entorno = qEnvironmentVariable("PATH_CONNECT");
    // An empty PATH_CONNECT counts as unset.
    return entorno.isEmpty() ? QDir::currentPath() : entorno;
}

QString RutaBDLocal(const QString& carpetaDatos) {
    return texto::BuscaSinMayusculas(texto::Ruta(carpetaDatos, QStringLiteral("\\BDLOCAL.mdb")));
}

QString RutaBDEmpresa(const QString& carpetaDatos, const QString& codigoEmpresa) {
    return texto::BuscaSinMayusculas(
        texto::Ruta(carpetaDatos, QStringLiteral("\\BD") + codigoEmpresa + QStringLiteral(".mdb")));
}

QString RutaConfigSoloStocks(const QString& codigoEmpresa) {
    return RutaConfigFeed(QDir::currentPath(), codigoEmpresa);
}

QString MotivoSinScripts(const QString& carpeta) {
    const QStringList faltan = ScriptsQueFaltan(carpeta);
    if (faltan.isEmpty()) return QString();
    const QString phpshop = QDir(carpeta).filePath(QStringLiteral("PHPSHOP"));
    const QString copia = QStringLiteral(
        "; cópielos de share/veklumar/PHPSHOP/ de la instalación o de PHPSHOP/ del código");
    // Two different messages: one when the PHPSHOP folder itself is missing, naming the working
    // folder, and one when only some scripts are missing, naming the PHPSHOP folder. Both end with
    // where to copy the scripts from.
    if (!QFileInfo(phpshop).isDir())
        return QStringLiteral(
                   "la carpeta de trabajo %1 no tiene la carpeta PHPSHOP con los "
                   "scripts de la tienda (%2)")
                   .arg(QDir::toNativeSeparators(carpeta), faltan.join(QStringLiteral(", "))) +
               copia;
    return QStringLiteral("a la carpeta %1 le faltan scripts de la tienda: %2")
               .arg(QDir::toNativeSeparators(phpshop), faltan.join(QStringLiteral(", "))) +
           copia;
}

QString TextoFallaArranque(const QString& causa) {
    return QString::fromUtf8(kFallaArranque) + QLatin1Char('\n') + causa;
}

void TerminaConError(const QString& causa, const QString& prefijoLog, const QString& textoCaja,
                     int estado) {
    // Written and flushed before the blocking box, so the cause reaches standard error even if the
    // program is never closed through the box.
    std::fprintf(stderr, "veklumar: %s\n", causa.toLocal8Bit().constData());
    std::fflush(stderr);
    ejecucion::Anota(TipoLinea::Error, prefijoLog + causa);
    // The box is the program's last word: no window's copy of boxes into its
    // own log may take it too.
    ui::EstableceRegistroMensajes(nullptr);
    ui::MsgBox(textoCaja, ui::Icono::Critico, ui::Botones::Ok);
    // Declared noreturn in the header, so callers rely on no code after this running.
    ui::TerminaPrograma(estado);
}

void FallaArranque(const QString& causa, int estado) {
    TerminaConError(causa, QStringLiteral("ERROR: no se ha podido arrancar: "),
                    TextoFallaArranque(causa), estado);
}
