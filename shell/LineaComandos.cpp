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

std::optional<ModoLinea> BuscaModo(const QString& argumentos) {
    const QString mayusculas = argumentos.toUpper();
    for (const ModoLinea& modo : ModosLinea()) {
        if (mayusculas.contains(modo.Interruptor)) return modo;
    }
    return std::nullopt;
}

QString EmpresaDeArgumentos(const QString& argumentos) { return argumentos.right(6); }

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
