// Settings file of the marketplace feed: fixed ten-character keys, values
// taken as written (a trailing blank makes "S " differ from "S").

#include "sync/ConfigFeed.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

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

// The file as the editor saved it: UTF-8 when it says so (a byte-order mark)
// or when its bytes beyond ASCII are all valid UTF-8, which Windows-1252
// text with accents practically never is; Windows-1252 otherwise.
QString TextoConfig(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    bool ascii = true;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (!ascii) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString t = utf8.decode(bytes);
        if (!utf8.hasError()) return t;
    }
    return texto::DeCp1252(bytes);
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
    config = InterpretaConfigFeed(TextoConfig(f.readAll()).split(finLinea));
    return true;
}
