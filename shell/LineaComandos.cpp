/*
 * Reads a scheduled run's command line. An ordered table ties each switch to a window and a mode
 * word, and it is searched over the upper-cased text. The first match both picks the mode and
 * marks where the company code starts. QuePideLinea first decides whether the line asks for help
 * or the version, or names an unknown switch. Both help texts come from one list of lines.
 */
#include "shell/LineaComandos.h"

#include <QStringList>

const QVector<ModoLinea>& ModosLinea() {
    // Built on the first call and kept for the process; /SOLOSTOCKS is the only switch that opens
    // the XML window.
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
        // The search is on the upper-cased copy, so "/stock:000001" finds "/STOCK" at position 0.
        const qsizetype pos = mayusculas.indexOf(modo.Interruptor);
        if (pos >= 0) return std::make_pair(pos, modo);
    }
    return std::nullopt;
}

bool CaracterDeCodigo(QChar c) {
    // A backslash is refused as well as "/", ":", "=", blanks, characters below 0x20 and DEL.
    return !c.isSpace() && c.unicode() >= 0x20 && c.unicode() != 0x7F && c != u'/' && c != u'\\' &&
           c != u':' && c != u'=';
}

// Where the code begins after the switch: past blanks, one ":" or "=", and
// blanks again; -1 when nothing separates them.
qsizetype InicioCodigo(const QString& resto) {
    qsizetype i = 0;
    while (i < resto.size() && resto.at(i).isSpace()) ++i;
    if (i < resto.size() && (resto.at(i) == u':' || resto.at(i) == u'=')) {
        ++i;
        while (i < resto.size() && resto.at(i).isSpace()) ++i;
    }
    // Returning -1 when i is still 0 rejects a code glued to the switch: for "/STOCK000001" the
    // rest is "000001" and nothing is skipped.
    return i == 0 ? -1 : i;
}

QStringList LineasAyuda(const QString& programa) {
    return {
        QStringLiteral("Llamar al programa %1 + parámetros para programar tarea:").arg(programa),
        QStringLiteral("/PRESTASHOP:[CODEMPRESA] -> Sincronización Todos (Familias completas, "
                       "Artículos sólo cambios)"),
        QStringLiteral("/SOLOARTIC_SIN_STOCK:[CODEMPRESA] -> Sincronización Sólo Artículos con "
                       "cambios (SIN ACTUALIZAR STOCK)"),
        QStringLiteral("/SOLOARTIC:[CODEMPRESA] -> Sincronización Sólo Artículos con cambios"),
        QStringLiteral("/SOLOSTOCKS:[CODEMPRESA] -> Generación proceso fichero para SOLOSTOCKS"),
        QStringLiteral(
            "/STOCK:[CODEMPRESA] -> Actulización de existencias en la tienda prestashop"),
    };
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
    // Trace for "/STOCK:000001": the rest is ":000001", InicioCodigo gives 1, the code is "000001"
    // and nothing follows it, so it is returned. For "/PRESTASHOP:9000001" the six taken are
    // "900000", and the next character "1" is not a blank, so none is returned.
    const QString resto = argumentos.mid(encontrado->first + encontrado->second.Interruptor.size());
    const qsizetype inicio = InicioCodigo(resto);
    if (inicio < 0) return std::nullopt;
    const QString codigo = resto.mid(inicio, 6);
    if (codigo.size() != 6) return std::nullopt;
    for (const QChar c : codigo)
        if (!CaracterDeCodigo(c)) return std::nullopt;
    if (resto.size() > inicio + 6 && !resto.at(inicio + 6).isSpace()) return std::nullopt;
    return codigo;
}

QString MotivoEmpresaIncorrecta(const QString& argumentos) {
    const auto encontrado = PosicionModo(argumentos);
    const QString interruptor =
        encontrado ? encontrado->second.Interruptor : QStringLiteral("/PRESTASHOP");
    return QStringLiteral(
               "la línea de órdenes «%1» no nombra una empresa: el código son seis caracteres "
               "detrás de «%2» y de «:», «=» o un blanco, p. ej. %2:000001; no se hace nada")
        .arg(argumentos, interruptor);
}

QString TextoAyudaLinea() {
    return LineasAyuda(QStringLiteral("Vek Lumar.exe")).join(QStringLiteral("\r\n"));
}

QString UsoLinea(const QString& programa) { return LineasAyuda(programa).join(QLatin1Char('\n')); }

PeticionLinea QuePideLinea(const QStringList& argumentos, QString* desconocido) {
    for (const QString& a : argumentos) {
        // Help and version win over everything, even a known switch in the same line:
        // "/STOCK:000001 --help" asks for help.
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("/?"))
            return PeticionLinea::Ayuda;
        if (a == QLatin1String("--version")) return PeticionLinea::Version;
    }
    // Joined with blanks, the arguments are searched as one line. Any known switch makes the line
    // run, so {"/STOCK", "000001", "-x"} gives Ejecutar and "-x" is never reported.
    if (BuscaModo(argumentos.join(QLatin1Char(' ')))) return PeticionLinea::Ejecutar;
    for (const QString& a : argumentos) {
        // Only the first argument beginning with "/" or "-" is reported. A line of plain words,
        // such as a company code alone, falls through to Ejecutar.
        if (a.startsWith(u'/') || a.startsWith(u'-')) {
            if (desconocido) *desconocido = a;
            return PeticionLinea::InterruptorDesconocido;
        }
    }
    return PeticionLinea::Ejecutar;
}
