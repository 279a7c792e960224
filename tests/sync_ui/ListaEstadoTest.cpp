// The synchronisation window's status list as the run log feeds it: each
// line as the day's file gets it, shown at the list's foot and not selected,
// the list moved to its end, and only the latest lines kept.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <tuple>
#include <vector>

#include "platform/text/Texto.h"
#include "sync/RegistroVolcado.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

TEST(RegistroLog, LasLineasLleganSinCambiosAlFicheroYALaLista) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("HISTORICOWEB")));
    RegistroVolcado registro;
    registro.RutaLog = dir.filePath(QStringLiteral("HISTORICOWEB/20240131VUELCOPRESTASHOP.TXT"));
    QListWidget lista;
    registro.Suscribe([&](TipoLinea, const QString& l) { AnadeLineaEstado(&lista, l); });
    const std::vector<std::tuple<const char*, TipoLinea, QString>> casos = {
        {"SQL words and symbols are not translated", TipoLinea::Peticion,
         QStringLiteral("SELECT TOP 5 * FROM ps_x WHERE a = 'b' & \"c\" 50%")},
        {"accented capitals", TipoLinea::Estado, QStringLiteral("BORRANDO CACHÉ DE PRESTASHOP")},
        {"blanks kept at both ends", TipoLinea::Error, QStringLiteral("  Intento 1  ")},
        {"a reply's indented lines", TipoLinea::Respuesta,
         QStringLiteral("\r\n        Error al ejecutar consulta: x")},
    };
    QByteArray esperado;
    for (const auto& [porque, tipo, texto] : casos) {
        SCOPED_TRACE(porque);
        registro.Registra(tipo, texto);
        const QString linea = lista.item(lista.count() - 1)->text();
        EXPECT_TRUE(linea.startsWith('['));
        EXPECT_EQ(linea.mid(20, 2), QStringLiteral("] "));
        EXPECT_TRUE(QDate::fromString(linea.mid(1, 10), QStringLiteral("dd/MM/yyyy")).isValid());
        EXPECT_EQ(linea.mid(22), texto);
        EXPECT_TRUE(lista.selectedItems().isEmpty());
        EXPECT_EQ(lista.currentRow(), -1);
        esperado += texto::ACp1252(linea) + "\r\n";
    }
    // Debug lines reach neither the day's file nor the list.
    registro.Registra(TipoLinea::Depuracion, QStringLiteral("FTP: 530 Login incorrect"));
    EXPECT_EQ(lista.count(), int(casos.size()));
    QFile log(registro.RutaLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), esperado);
}

// Many lines at once: the list moves to its end a moment later, nothing
// selected, and each line keeps the height of its text. A long run's list
// keeps its latest lines only (the whole run is in the day's log).
TEST(RegistroLog, LaListaMuestraSuFinalYGuardaLasUltimasLineas) {
    QListWidget lista;
    lista.resize(400, 100);
    lista.show();
    for (int i = 0; i < 300; ++i) AnadeLineaEstado(&lista, QStringLiteral("linea %1").arg(i));
    AnadeLineaEstado(&lista, QStringLiteral("dos\r\nlineas"));
    QScrollBar* barra = lista.verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return barra->maximum() > 0 && barra->value() == barra->maximum(); }, 5000));
    EXPECT_EQ(lista.count(), 301);
    EXPECT_TRUE(lista.selectedItems().isEmpty());
    EXPECT_EQ(lista.visualItemRect(lista.item(300)).height(),
              2 * lista.visualItemRect(lista.item(0)).height());

    for (int i = 301; i < 2500; ++i) AnadeLineaEstado(&lista, QStringLiteral("linea %1").arg(i));
    EXPECT_EQ(lista.count(), 2000);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("linea 500"));
    EXPECT_EQ(lista.item(1999)->text(), QStringLiteral("linea 2499"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return barra->value() == barra->maximum(); }, 5000));
}

TEST(RegistroLog, UnaCarpetaDeRegistroQueFaltaNoSeCreaYLaListaRecibeLaLinea) {
    QTemporaryDir dir;
    RegistroVolcado registro;
    registro.RutaLog = dir.filePath(QStringLiteral("HISTORICOWEB/20240131VUELCOPRESTASHOP.TXT"));
    QListWidget lista;
    const int oyente =
        registro.Suscribe([&](TipoLinea, const QString& l) { AnadeLineaEstado(&lista, l); });
    registro.Registra(QStringLiteral("uno"));
    registro.Retira(oyente);
    registro.Registra(QStringLiteral("dos"));
    EXPECT_EQ(lista.count(), 1);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("HISTORICOWEB"))).exists());
}

}  // namespace
