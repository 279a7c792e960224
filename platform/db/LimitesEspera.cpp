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
        .arg(QLatin1String(v.nombre), qEnvironmentVariable(v.nombre))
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
