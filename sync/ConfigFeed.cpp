// Settings file of the marketplace feed: fixed ten-character keys, values
// taken as written (a trailing blank makes "S " differ from "S").

#include "sync/ConfigFeed.h"

#include <QFile>
#include <QRegularExpression>

#include "core/DescargaFicheroWeb.h"
#include "platform/text/Texto.h"

namespace {

constexpr int kLargoClave = 10;

void Aplica(ConfigFeed& c, const QString& clave, const QString& valor) {
    if (clave == QLatin1String("COMPANY:  "))
        c.NombreEmpresa = valor;
    else if (clave == QLatin1String("SUFNOTAS: "))
        c.SufijoNotas = valor;
    else if (clave == QLatin1String("SECTOR:   "))
        c.CampoSector = valor;
    else if (clave == QLatin1String("PRECIO:   "))
        c.CampoPrecio = valor;
    else if (clave == QLatin1String("KEYWORDS: "))
        c.CampoKeywords = valor;
    else if (clave == QLatin1String("CODALT:   "))
        c.UsaCodAlternativo = valor == QLatin1String("S");
    else if (clave == QLatin1String("COMB:     "))
        c.UsaCombinaciones = valor != QLatin1String("N");
}

}  // namespace

ConfigFeed InterpretaConfigFeed(const QStringList& lineas) {
    ConfigFeed c;
    for (const QString& linea : lineas) {
        if (linea.size() < kLargoClave) continue;
        Aplica(c, linea.left(kLargoClave), linea.mid(kLargoClave));
    }
    return c;
}

QString RutaConfigFeed(const QString& carpetaTrabajo, const QString& codigoEmpresa) {
    return texto::BuscaSinMayusculas(texto::Ruta(
        carpetaTrabajo,
        QStringLiteral("\\PHPSHOP\\") + codigoEmpresa + QStringLiteral("solostocks_config.txt")));
}

bool LeeConfigFeed(const QString& ruta, ConfigFeed& config, QString& error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no se puede leer la configuración del fichero XML %1: %2")
                    .arg(ruta, f.errorString());
        return false;
    }
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\n|\r"));
    // The file as the editor saved it: UTF-8 when its bytes are valid UTF-8
    // (which Windows-1252 text with accents practically never is), as a page
    // is read; Windows-1252 otherwise.
    config = InterpretaConfigFeed(TextoPagina(f.readAll()).split(finLinea));
    return true;
}
