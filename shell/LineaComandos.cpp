#include "shell/LineaComandos.h"

#include <QStringList>

const QVector<ModoLinea>& ModosLinea() {
    static const QVector<ModoLinea> modos = {
        {QStringLiteral("/PRESTASHOP"), Ventana::Sincronizar, QStringLiteral("AUTO")},
        {QStringLiteral("/SOLOARTIC_SIN_STOCK"), Ventana::Sincronizar,
         QStringLiteral("SOLOARTIC_SIN_STOCK")},
        {QStringLiteral("/SOLOARTIC"), Ventana::Sincronizar, QStringLiteral("SOLOARTIC")},
        {QStringLiteral("/SOLOSTOCKS"), Ventana::GenerarXML, QStringLiteral("AUTO")},
        {QStringLiteral("/STOCK"), Ventana::Sincronizar, QStringLiteral("STOCK")},
    };
    return modos;
}

namespace {

// Where the switch that wins stands in the line, and how long it is.
std::optional<std::pair<qsizetype, ModoLinea>> PosicionModo(const QString& argumentos) {
    const QString mayusculas = argumentos.toUpper();
    for (const ModoLinea& modo : ModosLinea()) {
        const qsizetype pos = mayusculas.indexOf(modo.Interruptor);
        if (pos >= 0) return std::make_pair(pos, modo);
    }
    return std::nullopt;
}

bool CaracterDeCodigo(QChar c) {
    return !c.isSpace() && c.unicode() >= 0x20 && c.unicode() != 0x7F && c != u'/' && c != u'\\' &&
           c != u':';
}

}  // namespace

std::optional<ModoLinea> BuscaModo(const QString& argumentos) {
    const auto encontrado = PosicionModo(argumentos);
    if (!encontrado) return std::nullopt;
    return encontrado->second;
}

std::optional<QString> EmpresaDeArgumentos(const QString& argumentos) {
    const auto encontrado = PosicionModo(argumentos);
    if (!encontrado) return argumentos.right(6);
    const QString resto = argumentos.mid(encontrado->first + encontrado->second.Interruptor.size());
    if (!resto.startsWith(u':')) return std::nullopt;
    const QString codigo = resto.mid(1, 6);
    if (codigo.size() != 6) return std::nullopt;
    for (const QChar c : codigo)
        if (!CaracterDeCodigo(c)) return std::nullopt;
    if (resto.size() > 7 && !resto.at(7).isSpace()) return std::nullopt;
    return codigo;
}

QString MotivoEmpresaIncorrecta(const QString& argumentos) {
    const auto encontrado = PosicionModo(argumentos);
    const QString interruptor =
        encontrado ? encontrado->second.Interruptor : QStringLiteral("/PRESTASHOP");
    return QStringLiteral(
               "la línea de órdenes «%1» no nombra una empresa: el código son seis caracteres "
               "justo detrás de «%2:», p. ej. %2:000001; no se hace nada")
        .arg(argumentos, interruptor);
}

QString TextoAyudaLinea() {
    return QStringList{
        QStringLiteral("Llamar al programa Vek Lumar.exe + parámetros para programar tarea:"),
        QStringLiteral("/PRESTASHOP:[CODEMPRESA] -> Sincronización Todos (Familias completas, "
                       "Artículos sólo cambios)"),
        QStringLiteral("/SOLOARTIC_SIN_STOCK:[CODEMPRESA] -> Sincronización Sólo Artículos con "
                       "cambios (SIN ACTUALIZAR STOCK)"),
        QStringLiteral("/SOLOARTIC:[CODEMPRESA] -> Sincronización Sólo Artículos con cambios"),
        QStringLiteral("/SOLOSTOCKS:[CODEMPRESA] -> Generación proceso fichero para SOLOSTOCKS"),
        QStringLiteral(
            "/STOCK:[CODEMPRESA] -> Actulización de existencias en la tienda prestashop"),
    }
        .join(QStringLiteral("\r\n"));
}
