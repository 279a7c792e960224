#pragma once
// What every dump-step test needs: a fresh shop database at one schema level
// (0 = 1.6.0.14, 1 = 1.6.1.24), a fresh company database, the run's state the
// dump sets up (its work files in the test's own folder), and a remote side
// whose batches run the statements file straight on the shop connection and
// keep what each batch was. A database
// error that would end the program throws FinProgramaPrueba instead, so it
// fails the test that met it and the other tests still run.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "RemotoGrabado.h"
#include "core/Genericas.h"
#include "platform/access/Access.h"
#include "platform/mensajes/Mensajes.h"
#include "platform/text/Texto.h"
#include "support/Apoyo.h"
#include "support/Servidores.h"
#include "sync/EstadoVolcado.h"
#include "sync/Fases.h"
#include "sync/ServiciosWeb.h"

// What the end of the program becomes inside a phase test.
struct FinProgramaPrueba : std::runtime_error {
    explicit FinProgramaPrueba(int estado)
        : std::runtime_error("the program would have ended with status " + std::to_string(estado)) {
    }
};

struct LoteEnviado {
    QString proceso;
    QStringList sentencias;  // as the file held them, "||" removed
    QStringList errores;     // what the shop refused
};

class EntornoFase : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        ASSERT_TRUE(dir.isValid());
        tienda = std::make_unique<TiendaPrueba>(GetParam());
        const QString erp = dir.filePath(QStringLiteral("BD000001.mdb"));
        jet::CreaBaseDatos(erp);
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + erp);
        gCadenaConexion = tienda->cadenaConexion();
        gConexionTienda = std::make_shared<db::Connection>();
        gConexionTienda->Open(gCadenaConexion);
        PonParametros();
        ui::InstalaManejadorFin([](int estado) { throw FinProgramaPrueba(estado); });
        ui::InstalaManejadorMensajes([this](const ui::Mensaje& m) {
            cajas << m.texto;
            return m.porDefecto;
        });
        registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
        remoto.ejecuta = [this](const QString& f, const QString& p) {
            return EjecutaEnTienda(f, p);
        };
        UsaRemoto(remoto);
    }

    // The phases' remote side becomes `r`: a new run's state over it.
    void UsaRemoto(ServicioRemoto& r) {
        volcado.reset();
        servicios = std::make_unique<ServiciosFase>(registro, r);
        volcado = std::make_unique<EstadoVolcado>(*servicios);
        volcado->Carpeta = dir.path();
        volcado->NombraFicherosTrabajo(dir.path());
    }

    void TearDown() override {
        ui::InstalaManejadorFin(nullptr);
        ui::InstalaManejadorMensajes(nullptr);
        if (gConexionTienda) gConexionTienda->Close();
        if (gConexionLocal) gConexionLocal->Close();
        gConexionTienda.reset();
        gConexionLocal.reset();
        volcado.reset();
        servicios.reset();
        tienda.reset();
    }

    void PonParametros() {
        gTipoBD = QStringLiteral("MYSQL");
        gPrefijoTablas = QStringLiteral("ps_");
        gVersionPrestashop = static_cast<qint16>(GetParam());
        gIdiomas = {1, 2};
        gLetrasActivoWeb = QStringLiteral("S");
        gTablaArticulos = QStringLiteral("M_ARTICULO");
        gTablaFamilias = QStringLiteral("M_FAMILIA");
        gCampoFamDescripcion = {QStringLiteral("DESCRIPCION"), QStringLiteral("DESCRIPCION")};
        gCampoFamNotas = {QStringLiteral("NOTAS"), QStringLiteral("NOTAS")};
        gCampoPalabrasClaveFam = {QStringLiteral("''"), QStringLiteral("''")};
        gCampoMetaTituloFam = {QStringLiteral("DESCRIPCION"), QStringLiteral("DESCRIPCION")};
        gCampoMetaDescFam = {QStringLiteral("''"), QStringLiteral("''")};
        gGrupoMarcas = QStringLiteral("2");
        gFotosFamilias = QVector<FotoPendiente>(1);
        gNumFotosFamilias = 0;
    }

    // The statements of the file, run one by one on the shop as the shop-side
    // script does: a failing one is noted and the next one runs. The lines
    // that end articles are comments to the script.
    ResultadoRemoto EjecutaEnTienda(const QString& fichero, const QString& proceso) {
        LoteEnviado lote;
        lote.proceso = proceso;
        QFile f(fichero);
        if (f.open(QIODevice::ReadOnly)) {
            const QString texto =
                texto::DeCp1252(f.readAll().replace(LineaFinArticulo(), QByteArray()));
            for (QString s : texto.split(QStringLiteral("||\r\n"), Qt::SkipEmptyParts)) {
                s = s.trimmed();
                if (s.endsWith(QStringLiteral("||"))) s.chop(2);
                if (s.isEmpty()) continue;
                lote.sentencias << s;
                try {
                    gConexionTienda->Execute(s);
                } catch (const db::DbException& e) {
                    lote.errores << e.error().description + QStringLiteral(" [") + s +
                                        QLatin1Char(']');
                }
            }
        }
        lotes.push_back(lote);
        return lote.errores.isEmpty() ? ResultadoRemoto::Ejecutado : ResultadoRemoto::ConErrores;
    }

    void ErpEjecuta(const QString& sql) { gConexionLocal->Execute(sql); }

    QVariant Tienda(const QString& sql) {
        auto rs = gConexionTienda->OpenRecordset(sql);
        return rs->Eof() ? QVariant() : rs->Value(0);
    }

    // Rows of a shop query as texts, columns joined by "|".
    QStringList FilasTienda(const QString& sql) { return FilasTexto(*gConexionTienda, sql); }

    // Log texts without their "[date time] " prefix.
    QStringList Log() const {
        QStringList lineas;
        QFile f(registro.RutaLog);
        if (!f.open(QIODevice::ReadOnly)) return lineas;
        for (const QString& l : texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"))) {
            const int fin = l.indexOf(QStringLiteral("] "));
            if (l.startsWith(QLatin1Char('[')) && fin > 0) lineas << l.mid(fin + 2);
        }
        return lineas;
    }

    QStringList Lineas(const QString& ruta) const {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return texto::DeCp1252(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QStringList ErroresDeLotes() const {
        QStringList e;
        for (const auto& l : lotes) e << l.errores;
        return e;
    }

    QTemporaryDir dir;
    std::unique_ptr<TiendaPrueba> tienda;
    RegistroVolcado registro;
    RemotoGrabado remoto;  // its batches run on the shop connection
    std::unique_ptr<ServiciosFase> servicios;
    // The run's state every phase takes; its work files are in `dir`.
    std::unique_ptr<EstadoVolcado> volcado;
    std::vector<LoteEnviado> lotes;
    QStringList cajas;  // message boxes shown, answered with their default
};

inline std::string NivelTienda(const ::testing::TestParamInfo<int>& i) {
    return i.param == 0 ? "Tienda1600" : "Tienda1610";
}
