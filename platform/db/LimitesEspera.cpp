#include "platform/db/LimitesEspera.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace {

struct Variable {
    const char* nombre;
    int porDefecto;
    const char* que;  // what the limit bounds, for the warning
};

constexpr Variable kPeticion{"VEK_LIMITE_PETICION", 600,
                             "cada petición al servidor web y a la base de datos de la tienda"};
constexpr Variable kFtp{"VEK_LIMITE_FTP", 60, "el silencio del servidor ftp"};

// A value as one line of a log: line breaks, tabs and the other control
// characters written as "\r", "\n", "\t" and "\xNN", so that no value can
// end the warning's line or forge the next.
QString ControlesVisibles(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'\r')
            r += QStringLiteral("\\r");
        else if (c == u'\n')
            r += QStringLiteral("\\n");
        else if (c == u'\t')
            r += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() == 0x85 ||
                 c.unicode() == 0x2028 || c.unicode() == 0x2029)
            r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r;
}

// The variable's value when it is a decimal whole number from 1 to the
// default; nothing when it is unset or empty; the default otherwise, with
// `malo` set.
int Limite(const Variable& v, bool* malo = nullptr) {
    const QString texto = qEnvironmentVariable(v.nombre).trimmed();
    if (texto.isEmpty()) return v.porDefecto;
    bool ok = false;
    const int valor = texto.toInt(&ok, 10);
    if (ok && valor >= 1 && valor <= v.porDefecto) return valor;
    if (malo) *malo = true;
    return v.porDefecto;
}

std::optional<QString> Aviso(const Variable& v) {
    bool malo = false;
    const int limite = Limite(v, &malo);
    if (!malo) return std::nullopt;
    return QStringLiteral(
               "AVISO: %1 («%2») no es un número de segundos de 1 a %3; se usa el "
               "límite de %4 s para %5")
        .arg(QLatin1String(v.nombre), ControlesVisibles(qEnvironmentVariable(v.nombre)))
        .arg(v.porDefecto)
        .arg(limite)
        .arg(QString::fromUtf8(v.que));
}

}  // namespace

namespace limites {

int SegundosPeticion() { return Limite(kPeticion); }

int SegundosSilencioFtp() { return Limite(kFtp); }

QStringList Avisos() {
    QStringList avisos;
    for (const Variable* v : {&kPeticion, &kFtp})
        if (const auto a = Aviso(*v)) avisos << *a;
    return avisos;
}

}  // namespace limites
