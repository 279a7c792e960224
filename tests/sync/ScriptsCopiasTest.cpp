// The shop scripts of PHPSHOP/ are what scripts/genera-tienda.py makes of
// their sources in tienda/: each script carries its own copy of the helpers
// it shares (every script runs alone on the shop's server), and each shared
// helper is written once, in tienda/comun/, so the copies cannot drift.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QString kRaiz = QStringLiteral(VEK_SOURCE_DIR);

QByteArray Lee(const QString& ruta) {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(ruta);
    return f.readAll();
}

// What the first group of `patron` captures on each line of a PHP file.
QSet<QString> Capturas(const QString& ruta, const char* patron) {
    const QRegularExpression re(QLatin1String(patron), QRegularExpression::MultilineOption);
    QSet<QString> r;
    const QString texto = QString::fromUtf8(Lee(ruta));
    for (auto it = re.globalMatch(texto); it.hasNext();) r.insert(it.next().captured(1));
    return r;
}

// The names of the top-level "function vk_name(" of a PHP file.
QSet<QString> Funciones(const QString& ruta) { return Capturas(ruta, "^function (vk_\\w+)\\("); }

// The helpers a script's source takes from tienda/comun/.
QSet<QString> Comunes(const QString& ruta) { return Capturas(ruta, "^// vk:comun (\\w+)$"); }

QStringList Scripts(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(CopiasScriptsTienda, LosScriptsSonLoQueElGeneradorHaceDeSusFuentes) {
    QTemporaryDir salida;
    ASSERT_TRUE(salida.isValid());
    QProcess generador;
    generador.start(QStringLiteral("python3"),
                    {kRaiz + QStringLiteral("/scripts/genera-tienda.py"), salida.path()});
    ASSERT_TRUE(generador.waitForFinished(60000))
        << "python3 scripts/genera-tienda.py did not run: " << qPrintable(generador.errorString());
    ASSERT_EQ(generador.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generador.exitCode(), 0) << generador.readAllStandardError().toStdString();

    // The folder installed and uploaded holds the generated scripts and
    // nothing else: no source reaches the shop.
    const QString php = kRaiz + QStringLiteral("/PHPSHOP");
    const QStringList generados = Scripts(salida.path());
    EXPECT_EQ(Scripts(php), generados);
    EXPECT_EQ(generados.size(), 6);
    // Each script runs alone on the shop: it names no other file to load.
    static const QRegularExpression carga(
        QStringLiteral("\\b(require|include)(_once)?\\b|vk:comun"));
    for (const QString& s : generados) {
        const QByteArray texto = Lee(php + QLatin1Char('/') + s);
        EXPECT_EQ(texto, Lee(salida.filePath(s)))
            << "PHPSHOP/" << qPrintable(s)
            << " is not what scripts/genera-tienda.py makes of tienda/: change the "
               "sources and run it";
        EXPECT_FALSE(QString::fromUtf8(texto).contains(carga)) << qPrintable(s);
    }
}

TEST(CopiasScriptsTienda, CadaAyudanteCompartidoSeEscribeUnaVez) {
    const QString fuentes = kRaiz + QStringLiteral("/tienda");
    const QString comun = fuentes + QStringLiteral("/comun");

    QSet<QString> deComun;
    for (const QString& f : QDir(comun).entryList({QStringLiteral("*.php")}, QDir::Files)) {
        const QString nombre = f.chopped(4);
        EXPECT_EQ(Funciones(comun + QLatin1Char('/') + f), QSet<QString>{nombre})
            << "tienda/comun/" << qPrintable(f) << " must hold the helper it is named after";
        deComun.insert(nombre);
    }

    QMap<QString, QString> propias;  // helper written in a script's source -> script
    QMap<QString, int> usos;         // helper of tienda/comun -> scripts that take it
    for (const QString& s : QDir(fuentes).entryList({QStringLiteral("*.php")}, QDir::Files)) {
        const QString ruta = fuentes + QLatin1Char('/') + s;
        for (const QString& f : Funciones(ruta)) {
            EXPECT_FALSE(deComun.contains(f)) << qPrintable(s) << " has its own copy of "
                                              << qPrintable(f) << ", which tienda/comun/ holds";
            EXPECT_FALSE(propias.contains(f))
                << qPrintable(f) << " is written in both " << qPrintable(s) << " and "
                << qPrintable(propias.value(f)) << ": move it to tienda/comun/";
            propias.insert(f, s);
        }
        for (const QString& c : Comunes(ruta)) ++usos[c];
    }
    int compartidos = 0;
    for (auto it = usos.cbegin(); it != usos.cend(); ++it) compartidos += it.value() > 1;
    EXPECT_GT(compartidos, 0) << "no helper is shared: the scripts were reorganised";
}

}  // namespace
