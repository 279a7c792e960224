#pragma once
// What the marketplace feed tests share: the fixture company (articles,
// options, configured values: tests/fixtures/feed/empresa_feed.sql) on a
// fresh ERP database, the fixture shop rows on a fresh shop at one schema
// level (0 = 1.6.0.14, 1 = 1.6.1.24), the company's parameters pointing at
// the test servers, the settings files and the golden feeds.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/BaseDatos.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "support/EmpresaPrueba.h"
#include "support/EstadoCompartido.h"
#include "support/Servidores.h"

namespace feedprueba {

// The shop address the golden feeds name; the feed only writes it.
inline const QString kSitioWeb = QStringLiteral("http://tienda.example/");

// The settings of the golden feeds: padded keys, PVP3 prices (INC_PVP3
// increments), keywords, alternative codes, a notes suffix with a character
// only Windows-1252 has; COMB on or off.
inline QStringList LineasConfig(bool combinaciones) {
    return {QStringLiteral("COMPANY:  Ferretería López & Hijos <S.L.>"),
            QStringLiteral("SUFNOTAS: Envío en 48 horas desde 50 €"),
            QStringLiteral("SECTOR:   SECTOR"),
            QStringLiteral("PRECIO:   PVP3"),
            QStringLiteral("KEYWORDS: PALABRASCLAVE"),
            QStringLiteral("CODALT:   S"),
            combinaciones ? QStringLiteral("COMB:     ") : QStringLiteral("COMB:     N")};
}

inline bool EscribeConfig(const QString& ruta, const QStringList& lineas) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(texto::ACp1252(lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) >
               0;
}

inline QByteArray LeeBytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The golden feed as it reaches the server: UTF-8 with a BOM, CR LF.
inline QByteArray Dorado(bool combinaciones) {
    return LeeBytes(QStringLiteral(VEK_FIXTURES_DIR "/feed/") +
                    (combinaciones ? QStringLiteral("feed_combinaciones.xml")
                                   : QStringLiteral("feed_sin_combinaciones.xml")));
}

inline void SiembraTienda(const QString& baseDatos) {
    const QString guion =
        QString::fromUtf8(LeeBytes(QStringLiteral(VEK_FIXTURES_DIR "/feed/tienda_feed.sql")));
    for (const QString& linea : guion.split(QLatin1Char('\n'))) {
        const QString s = linea.trimmed();
        if (s.isEmpty() || s.startsWith(QStringLiteral("--"))) continue;
        EjecutaMySQL(baseDatos, s.endsWith(QLatin1Char(';')) ? s.chopped(1) : s);
    }
}

inline void SiembraEmpresa(const QString& fichero) {
    EjecutaGuionEnEmpresa(
        fichero,
        QString::fromUtf8(LeeBytes(QStringLiteral(VEK_FIXTURES_DIR "/feed/empresa_feed.sql"))));
}

}  // namespace feedprueba

// A fresh fixture company and shop per test, the connections open and the
// parameters set as the program's start-up and the feed window's load set
// them.
class EntornoFeed : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        ASSERT_TRUE(dir.isValid());
        tienda = std::make_unique<TiendaPrueba>(GetParam());
        feedprueba::SiembraTienda(tienda->baseDatos());
        erp = CreaBaseEmpresa(dir.path(), QStringLiteral("000001"));
        feedprueba::SiembraEmpresa(erp);
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(CadenaConexionEmpresa(erp));
        ApuntaParametrosATienda(*tienda);
        gServidorBD = ServidoresPrueba::entorno().mysqlHost;
        gPuertoBD = QString::number(ServidoresPrueba::entorno().mysqlPuerto);
        gSitioWeb = feedprueba::kSitioWeb;
        gPrefijoTablas = QStringLiteral("ps_");
        gTablaArticulos = QStringLiteral("M_ARTIC");
        gLetrasActivoWeb = QStringLiteral("S");
        gIdiomas = {1};
        gCampoNotas = {QStringLiteral("NOTAS")};
        gSufijoSesion = QStringLiteral("26121420000042");
        gTipoBD = QStringLiteral("ACCESS");
        EjecutaSQL(QStringLiteral("CREATE TABLE ") + TablaArtic() +
                       QStringLiteral(" (CODART nvarchar(20))"),
                   gConexionLocal);
        gCadenaConexion = tienda->cadenaConexion();
        gConexionTienda = std::make_shared<db::Connection>();
        gConexionTienda->Open(gCadenaConexion);
        ruta = dir.filePath(QStringLiteral("solostocks.xml"));
    }

    void TearDown() override {
        if (gConexionTienda) gConexionTienda->Close();
        if (gConexionLocal) gConexionLocal->Close();
        gConexionTienda.reset();
        gConexionLocal.reset();
        tienda.reset();
    }

    EstadoCompartidoGuardado estado;  // first: put back after every member is gone
    QTemporaryDir dir;
    std::unique_ptr<TiendaPrueba> tienda;
    QString erp;
    QString ruta;  // the local feed file
};

inline std::string NivelTiendaFeed(const ::testing::TestParamInfo<int>& i) {
    return i.param == 0 ? "Tienda1600" : "Tienda1610";
}
