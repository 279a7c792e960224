// The shop scripts each carry their own copy of the helpers they share
// (every script runs alone on the shop's server): the copies must not drift.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace {

// Every top-level "function vk_name(...) { ... }" of a script, by name.
QMap<QString, QString> Funciones(const QString& ruta) {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(ruta);
    const QString texto = QString::fromUtf8(f.readAll());
    QMap<QString, QString> r;
    static const QRegularExpression inicio(QStringLiteral("^function (vk_\\w+)\\("),
                                           QRegularExpression::MultilineOption);
    for (auto it = inicio.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        const qsizetype fin = texto.indexOf(QStringLiteral("\n}\n"), m.capturedStart());
        r.insert(m.captured(1), texto.mid(m.capturedStart(), fin - m.capturedStart()));
    }
    return r;
}

TEST(CopiasScriptsTienda, LosAyudantesRepetidosSonIgualesEnCadaScript) {
    const QDir php(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP"));
    QMap<QString, QPair<QString, QString>> primera;  // helper -> (script, text)
    int repetidos = 0;
    for (const QString& script : php.entryList({QStringLiteral("*.php")}, QDir::Files)) {
        const auto funciones = Funciones(php.filePath(script));
        for (auto it = funciones.cbegin(); it != funciones.cend(); ++it) {
            if (!primera.contains(it.key())) {
                primera.insert(it.key(), {script, it.value()});
                continue;
            }
            ++repetidos;
            EXPECT_EQ(it.value(), primera.value(it.key()).second)
                << qPrintable(it.key()) << " differs between " << qPrintable(script) << " and "
                << qPrintable(primera.value(it.key()).first);
        }
    }
    EXPECT_GT(repetidos, 0) << "no helper is shared: the scripts were reorganised";
}

}  // namespace
