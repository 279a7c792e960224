// A work file or run log that cannot be written: the run sends nothing built
// on the missing lines and ends as not done (exit status 4), saying so in the
// log and on standard error.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "RemotoGrabado.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "sync/ImagenesObsoletas.h"
#include "sync/ServiciosWeb.h"
#include "sync/VuelcaDatosPrestashop.h"

namespace {

// The frame with phases that only write: the attribute step writes one
// statement and sends it as a batch, as the real steps do.
class EscrituraFallida : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("fichero")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    ResultadoRemoto Vuelca(const QString& carpeta, const QString& log) {
        registro.RutaLog = log;
        remoto.Escucha(registro);
        // The shop-side scripts are taken as there: the test has no PHPSHOP.
        remoto.sube = [](const QString& local, const QString& nombre, const QString&) {
            return QFile::exists(local) || nombre.endsWith(QStringLiteral(".php"));
        };
        remoto.ejecuta = [this](const QString&, const QString&) {
            ++enviados;
            return ResultadoRemoto::Ejecutado;
        };
        ServiciosFase servicios(registro, remoto);
        FasesVolcado f;
        f.RecreaTablaArtic = [](EstadoVolcado&) {};
        f.CompruebaIdiomas = [](EstadoVolcado&) { return true; };
        f.CompruebaColumnaFamilia = [](EstadoVolcado&) {};
        f.LeeVersionTienda = [](EstadoVolcado&) { return QStringLiteral("1.6.1.24"); };
        f.LeePermiteIframes = [](EstadoVolcado&) { return false; };
        f.AvisaIdiomasSinTextos = [](EstadoVolcado&) {};
        f.CargaAtributos = [](EstadoVolcado& e) {
            EscribeSQL(e.RutaSentencias, QStringLiteral("T"),
                       QStringLiteral("DELETE FROM ps_attribute||"));
            return EnviaLote(e, QStringLiteral("ATRIBUTOS"));
        };
        f.RefrescaConexionTienda = [](EstadoVolcado&) {};
        f.ReabreConexionTienda = [](EstadoVolcado&) {};
        f.RecorreArticulos = [](EstadoVolcado&) { return ResultadoRemoto::Ejecutado; };
        VolcadoPrestashop v(servicios, VentanaVolcado(), f);
        v.Estado.Carpeta = carpeta;
        ParametrosVolcado p;
        p.Tipo = QStringLiteral("A");
        p.RegenerarIndices = false;
        testing::internal::CaptureStderr();
        const ResultadoRemoto r = v.Ejecuta(p);
        error = QString::fromStdString(testing::internal::GetCapturedStderr());
        return r;
    }

    QTemporaryDir dir;
    RegistroVolcado registro;
    RemotoGrabado remoto;
    int enviados = 0;
    QString error;  // standard error of the run
};

TEST_F(EscrituraFallida, UnFicheroDeTrabajoQueNoSeEscribeTerminaSinEjecutar) {
    // The process may run as root, for whom no folder is read-only: a folder
    // path through a file stands for one nobody can write in.
    const QString carpeta = dir.filePath(QStringLiteral("fichero"));
    EXPECT_EQ(Vuelca(carpeta, dir.filePath(QStringLiteral("log.txt"))),
              ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(enviados, 0);
    // The run's own folder for its work files cannot be made there.
    const QString linea = QStringLiteral("ERROR: NO SE PUEDE ESCRIBIR EL FICHERO ") + carpeta +
                          QStringLiteral("/vektrabajo_");
    EXPECT_FALSE(remoto.pasos.filter(QStringLiteral("log ") + linea).isEmpty())
        << remoto.pasos.join('\n').toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("veklumar: ") + linea)) << error.toStdString();
    // The message comes before the closing lines, so the log tells it.
    EXPECT_LT(remoto.pasos.indexOf(QRegularExpression(QStringLiteral("^log ERROR: NO SE PUEDE"))),
              remoto.pasos.indexOf(QStringLiteral("log FIN VUELCO DATOS A PRESTASHOP ")));
}

TEST_F(EscrituraFallida, UnRegistroQueNoSeEscribeTerminaSinEjecutar) {
    EXPECT_EQ(Vuelca(dir.path(), QStringLiteral("/dev/full")), ResultadoRemoto::NoEjecutado);
    EXPECT_TRUE(error.contains(
        QStringLiteral("veklumar: ERROR: NO SE PUEDE ESCRIBIR EL FICHERO /dev/full")))
        << error.toStdString();
    // Its lines are not lost: they went to standard error.
    EXPECT_TRUE(error.contains(QStringLiteral("INICIO VUELCO DATOS A PRESTASHOP")))
        << error.toStdString();
}

TEST_F(EscrituraFallida, UnaEjecucionBienEscritaNoDiceNada) {
    EXPECT_EQ(Vuelca(dir.path(), dir.filePath(QStringLiteral("log.txt"))),
              ResultadoRemoto::Ejecutado);
    EXPECT_EQ(enviados, 1);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// The real remote side stops sending once a line was lost: nothing more
// reaches the shop, whatever step asks.
TEST(EscrituraFallidaRemota, TrasUnaLineaPerdidaNoSeEnviaNada) {
    RegistroVolcado registro;
    QStringList lineas;
    registro.Suscribe([&](TipoLinea, const QString& l) { lineas << l.mid(22); });
    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    EXPECT_FALSE(EscribeFichero(QStringLiteral("/dev/full"), QStringLiteral("T"),
                                QStringLiteral("DELETE FROM ps_product||")));
    QTemporaryDir dir;
    const QString local = dir.filePath(QStringLiteral("sentencias.sql"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("DELETE FROM ps_product||\r\n");
    f.close();
    EXPECT_FALSE(web.SubirFicheroWeb(local, QStringLiteral("sentencias.sql"), QStringLiteral("/")));
    EXPECT_EQ(web.EjecutaPHP(local, QStringLiteral("LOTE")), ResultadoRemoto::NoEjecutado);
    EXPECT_TRUE(
        web.Detenida().startsWith(QStringLiteral("no se puede escribir el fichero /dev/full")))
        << web.Detenida().toStdString();
    EXPECT_TRUE(lineas.contains(QStringLiteral("LOTE NO ENVIADO (ejecución detenida): LOTE")))
        << lineas.join('\n').toStdString();
}

// The clean-up is a run of its own: a file an earlier dump of the process
// could not write does not stop it.
TEST(EscrituraFallidaRemota, LaLimpiezaDeImagenesNoHeredaElFalloDeOtraEjecucion) {
    EXPECT_FALSE(EscribeFichero(QStringLiteral("/dev/full"), QStringLiteral("T"),
                                QStringLiteral("DELETE FROM ps_product||")));
    RegistroVolcado registro;
    RemotoGrabado remoto;
    remoto.sube = [](const QString&, const QString&, const QString&) { return true; };
    remoto.responde = [](const QString&) { return Contesta(QStringLiteral("CONCLUIDO")); };
    EXPECT_TRUE(BorraImagenesObsoletas(remoto, registro, {}, 3));
    EXPECT_FALSE(PrimerFalloEscritura().has_value());
    EXPECT_EQ(remoto.pasos.filter(QStringLiteral("borraimgobsoletas.php?cienmil=")).size(), 9);
}

}  // namespace
