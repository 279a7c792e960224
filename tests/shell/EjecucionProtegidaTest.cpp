// An unattended run on a bad day: an error no database box handles ends with
// the start-up failure message and status 1 instead of a crash, the message
// hook goes with its window, and a second run of the same company ends at
// once with a status of its own.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

#include "ApoyoShell.h"
#include "core/Genericas.h"
#include "shell/Arranque.h"
#include "shell/BloqueoEmpresa.h"
#include "shell/FrmPrincipal.h"
#include "support/CajasReales.h"
#include "support/Servidores.h"
#include "sync/RegistroVolcado.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

class EjecucionProtegida : public EntornoShell {
  protected:
    void SetUp() override {
        EntornoShell::SetUp();
        if (HasFatalFailure()) return;
        CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    }
    void TearDown() override {
        InstalaFabricaVentanas(nullptr);
        EntornoShell::TearDown();
    }

    // The real synchronisation window, without a shop; its dump runs `volcado`.
    void SincronizacionQue(std::function<ResultadoRemoto(FrmSincronizar*)> volcado) {
        InstalaFabricaVentanas([this, volcado](Ventana) -> std::unique_ptr<ui::Formulario> {
            auto ventana = std::make_unique<FrmSincronizar>();
            FrmSincronizar* w = ventana.get();
            w->AbreConexionTienda = [](const QString&) {};
            w->Volcador = [this, w, volcado](const ParametrosVolcado&) {
                ++volcados;
                return volcado(w);
            };
            return ventana;
        });
    }
    bool HayMensaje(const QString& texto) const {
        for (const ui::Mensaje& m : mensajes)
            if (m.texto.contains(texto)) return true;
        return false;
    }

    int volcados = 0;
};

// Errors the database layer does not turn into its own box (a value read past
// the end, a missing column met by code, a failed allocation) raised in the
// middle of a dump that has disabled the window's tabs.
TEST_F(EjecucionProtegida,
       UnErrorDentroDelVolcadoDesatendidoTerminaConElMensajeDeArranqueYEstado1) {
    struct Caso {
        const char* porque;
        std::function<void()> lanza;
    };
    const std::vector<Caso> casos = {
        {"a value read past the end", [] { throw std::out_of_range("posición 12 de 3"); }},
        {"a runtime error of a phase", [] { throw std::runtime_error("falta la columna NIVEL"); }},
        {"an allocation failure", [] { throw std::bad_alloc(); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        mensajes.clear();
        SincronizacionQue([&c](FrmSincronizar* w) -> ResultadoRemoto {
            w->SSTab1->setEnabled(false);  // as a dump does while it runs
            c.lanza();
            return ResultadoRemoto::Ejecutado;
        });
        FrmPrincipal principal(QStringLiteral("/PRESTASHOP:000001"));
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), 1);
        EXPECT_TRUE(HayMensaje(QString::fromUtf8(kFallaArranque)));
        EXPECT_TRUE(ui::Formulario::Abiertos().size() <= 1) << "the synchronisation window closed";
        gConexionLocal->Close();
    }
}

// Interactively the same error is the program's unhandled-error box with its
// cause, and the end, rather than a crash out of the event loop.
TEST_F(EjecucionProtegida, UnErrorDeUnaOrdenDeLaVentanaLlegaAQuienLaAbrio) {
    SincronizacionQue([](FrmSincronizar*) -> ResultadoRemoto {
        throw std::runtime_error("falta la columna NIVEL");
    });
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    CuandoSeMuestre<FrmSincronizar>(
        [](FrmSincronizar* w) { QTest::mouseClick(w->CmdStock, Qt::LeftButton); });
    EXPECT_EQ(EstadoFin([&] { QTest::mouseClick(principal.CmdSincronizar, Qt::LeftButton); }), 1);
    EXPECT_EQ(volcados, 1);
    EXPECT_TRUE(HayMensaje(QStringLiteral("falta la columna NIVEL")));
    gConexionLocal->Close();
}

// The shop's database refuses the password as the operator opens the
// synchronisation window: the cause goes to standard error and to the day's
// log as an ERROR line, which the closing line counts, besides the box; the
// program ends with status 1, a setting that needs a person.
TEST_F(EjecucionProtegida, UnaClaveDeLaTiendaRechazadaAlAbrirLaVentanaSeAnotaYSeCuenta) {
    REQUIERE_SERVIDORES();
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    InstalaFabricaVentanas(nullptr);  // the real window, which opens the shop as it loads
    for (const QString& tienda : {e.tienda160, e.tienda161}) {
        SCOPED_TRACE(tienda.toStdString());
        CajasReales cajas;
        EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                         QStringLiteral("UPDATE M_EMPRESA SET SERVER_BD='127.0.0.1', "
                                        "PUERTO_BD='%1', USER_BD='%2', PASS_BD='no-es-la-clave', "
                                        "NOMBRE_BD='%3'")
                             .arg(e.mysqlPuerto)
                             .arg(e.mysqlUsuario, tienda));
        FrmPrincipal principal(QStringLiteral("000001"));
        principal.Carga();
        const int erroresAntes = RegistroVolcado::LineasErrorProceso();
        testing::internal::CaptureStderr();
        const int estado =
            EstadoFin([&] { QTest::mouseClick(principal.CmdSincronizar, Qt::LeftButton); });
        const QString error = QString::fromStdString(testing::internal::GetCapturedStderr());
        EXPECT_EQ(estado, kSalidaFallo);
        ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(u'\n').toStdString();
        EXPECT_TRUE(cajas.textos[0].contains(QStringLiteral("Access denied")))
            << cajas.textos[0].toStdString();
        EXPECT_FALSE(cajas.textos[0].contains(QStringLiteral("no-es-la-clave")));
        EXPECT_EQ(cajas.iconos.value(0), QMessageBox::Critical);
        EXPECT_TRUE(error.contains(QStringLiteral("Access denied"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("no-es-la-clave"))) << error.toStdString();
        const QStringList errores = LineasLogDelDia(Trabajo()).filter(QStringLiteral("] ERROR: "));
        ASSERT_EQ(errores.size(), 1) << LineasLogDelDia(Trabajo()).join(u'\n').toStdString();
        EXPECT_TRUE(errores[0].contains(QStringLiteral("Access denied")));
        EXPECT_EQ(RegistroVolcado::LineasErrorProceso() - erroresAntes, 1)
            << "the closing line counts it";
        QDir(Trabajo() + QStringLiteral("/HISTORICOWEB")).removeRecursively();
        gConexionLocal->Close();
    }
}

// The window copies unattended boxes into its run log; a window destroyed
// without its unload step must take that copy with it.
TEST_F(EjecucionProtegida, ElRegistroDeMensajesSeVaConLaVentana) {
    ASSERT_TRUE(QDir(Trabajo()).mkdir(QStringLiteral("HISTORICOWEB")));
    QString rutaLog;
    {
        FrmSincronizar w;
        w.AbreConexionTienda = [](const QString&) {};
        w.Carga();
        rutaLog = w.Registro().RutaLog;
    }
    ui::InstalaManejadorMensajes(nullptr);
    ui::EstableceDesatendido(true);
    ui::MsgBox(QStringLiteral("aviso tras cerrar"), ui::Icono::Exclamacion);
    ui::EstableceDesatendido(false);
    EXPECT_FALSE(QFile::exists(rutaLog)) << "a box reached the log of a destroyed window";
}

TEST_F(EjecucionProtegida, UnaSegundaEjecucionDeLaMismaEmpresaTerminaEnseguida) {
    BloqueoEmpresa otro;  // the run already going on
    ASSERT_TRUE(otro.Toma(Datos(), QStringLiteral("000001"))) << qPrintable(otro.Motivo());
    SincronizacionQue([](FrmSincronizar* w) {
        w->Cierra();  // as every dump ends
        return ResultadoRemoto::Ejecutado;
    });

    FrmPrincipal programado(QStringLiteral("/STOCK:000001"));
    EXPECT_EQ(EstadoFin([&] { programado.Carga(); }), kSalidaEmpresaOcupada);
    EXPECT_EQ(volcados, 0);
    EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty())
        << "nothing is created before the lock is taken";
    gConexionLocal->Close();

    // The operator is told who holds it, and no window opens.
    FrmPrincipal interactivo(QStringLiteral("000001"));
    interactivo.Carga();
    QTest::mouseClick(interactivo.CmdSincronizar, Qt::LeftButton);
    EXPECT_EQ(volcados, 0);
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(mensajes.last().icono, ui::Icono::Exclamacion);
    EXPECT_TRUE(mensajes.last().texto.contains(QStringLiteral("000001")));
    EXPECT_TRUE(mensajes.last().texto.contains(
        QStringLiteral("pid %1").arg(QCoreApplication::applicationPid())));

    // Once the other run has ended the same window opens and runs.
    otro.Suelta();
    CuandoSeMuestre<FrmSincronizar>(
        [](FrmSincronizar* w) { QTest::mouseClick(w->CmdStock, Qt::LeftButton); });
    QTest::mouseClick(interactivo.CmdSincronizar, Qt::LeftButton);
    EXPECT_EQ(volcados, 1);
    EXPECT_TRUE(otro.Toma(Datos(), QStringLiteral("000001"))) << "the window let it go";
    QTest::mouseClick(interactivo.CmdSalir, Qt::LeftButton);
}

// The feed takes the company's lock as a synchronisation does: pressed while
// another run holds the company, the feed window does not open and the
// operator is told who holds it; a scheduled feed ends with its own status.
TEST_F(EjecucionProtegida, ElFeedTambienEsperaSuTurnoDeEmpresa) {
    BloqueoEmpresa otro;
    ASSERT_TRUE(otro.Toma(Datos(), QStringLiteral("000001"))) << qPrintable(otro.Motivo());
    int abiertas = 0;
    InstalaFabricaVentanas([&abiertas](Ventana) -> std::unique_ptr<ui::Formulario> {
        ++abiertas;
        return std::make_unique<ui::Formulario>();
    });
    FrmPrincipal interactivo(QStringLiteral("000001"));
    interactivo.Carga();
    interactivo.show();
    QTest::mouseClick(interactivo.CmdSoloStock, Qt::LeftButton);
    EXPECT_EQ(abiertas, 0);
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(mensajes.last().icono, ui::Icono::Exclamacion);
    EXPECT_TRUE(mensajes.last().texto.contains(
        QStringLiteral("pid %1").arg(QCoreApplication::applicationPid())));
    QTest::mouseClick(interactivo.CmdSalir, Qt::LeftButton);

    FrmPrincipal programado(QStringLiteral("/SOLOSTOCKS:000001"));
    EXPECT_EQ(EstadoFin([&] { programado.Carga(); }), kSalidaEmpresaOcupada);
    EXPECT_EQ(abiertas, 0);
    gConexionLocal->Close();
}

// A run started from the main window ends its story in the day's log as a
// scheduled one does: the company, the window's function, the status and the
// ERROR lines of that run only. A window closed without a run writes none.
TEST_F(EjecucionProtegida, UnaEjecucionDesdeLaVentanaTerminaConSuLineaDeCierre) {
    SincronizacionQue([](FrmSincronizar* w) {
        w->Registro().Registra(TipoLinea::Error, QStringLiteral("ERROR: una sentencia rechazada"));
        w->Cierra();
        return ResultadoRemoto::ConErrores;
    });
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    // An ERROR line of before the run does not count for it.
    RegistroVolcado().Registra(TipoLinea::Error, QStringLiteral("ERROR: de otra ejecución"));
    CuandoSeMuestre<FrmSincronizar>(
        [](FrmSincronizar* w) { QTest::mouseClick(w->CmdStock, Qt::LeftButton); });
    QTest::mouseClick(principal.CmdSincronizar, Qt::LeftButton);
    ASSERT_EQ(volcados, 1);
    QStringList log = LineasLogDelDia(Trabajo());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().endsWith(QStringLiteral(
        "FIN DE LA EJECUCIÓN: empresa 000001, ventana «Sincronizar tienda prestashop», estado 3 "
        "(terminada con fallos), 1 fallo anotado")))
        << log.join(u'\n').toStdString();

    const qsizetype lineas = log.size();
    CuandoSeMuestre<FrmSincronizar>([](FrmSincronizar* w) { w->close(); });
    QTest::mouseClick(principal.CmdSincronizar, Qt::LeftButton);
    EXPECT_EQ(volcados, 1);
    EXPECT_EQ(LineasLogDelDia(Trabajo()).size(), lineas) << "a window that ran nothing";
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

// Every run of the synchronisation window's commands gets its closing line
// as it ends: the obsolete-image clean-up, which leaves the window open, too
// (here the FTP server refuses the session: nothing listens at its port), and
// a dump after it in the same window, with the failures of its own run.
TEST_F(EjecucionProtegida, CadaEjecucionDeLaVentanaTerminaConSuLineaDeCierre) {
    EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                     QStringLiteral("UPDATE M_EMPRESA SET SERVER_FTP='127.0.0.1', PUERTO_FTP='%1'")
                         .arg(PuertoCerrado()));
    SincronizacionQue([](FrmSincronizar* w) {
        w->Cierra();
        return ResultadoRemoto::Ejecutado;
    });
    CajasReales cajas;
    // The closing line is stamped when the run ends, not when its box is
    // answered.
    QStringList lineasAlMostrarse;
    cajas.AlMostrarse = [&](QMessageBox*) { lineasAlMostrarse = LineasLogDelDia(Trabajo()); };
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    QStringList lineasAlLimpiar;
    CuandoSeMuestre<FrmSincronizar>([&](FrmSincronizar* w) {
        QTest::mouseClick(w->CmdBorrarImagenesObsoletas, Qt::LeftButton);
        lineasAlLimpiar = LineasLogDelDia(Trabajo());
        QTest::mouseClick(w->CmdStock, Qt::LeftButton);
    });
    QTest::mouseClick(principal.CmdSincronizar, Qt::LeftButton);
    ASSERT_EQ(volcados, 1);
    const std::string todo = lineasAlLimpiar.join(u'\n').toStdString();
    ASSERT_FALSE(lineasAlLimpiar.isEmpty());
    EXPECT_TRUE(lineasAlLimpiar.last().endsWith(
        QStringLiteral("FIN DE LA EJECUCIÓN: empresa 000001, ventana «Sincronizar tienda "
                       "prestashop», «Borrar imágenes no usadas para ganar espacio WEB.», estado 4 "
                       "(la tienda no se alcanzó o no confirmó; reintentar), 1 fallo anotado")))
        << todo;
    EXPECT_EQ(lineasAlMostrarse, lineasAlLimpiar) << todo;
    // The clean-up's outcome box, answered while the window is still open.
    ASSERT_EQ(cajas.textos.size(), 1) << cajas.textos.join(u'\n').toStdString();
    EXPECT_TRUE(cajas.textos[0].contains(QStringLiteral("Fallos anotados en el registro: 1")))
        << cajas.textos[0].toStdString() << "\n"
        << todo;
    EXPECT_EQ(cajas.iconos.value(0), QMessageBox::Critical);
    const QStringList log = LineasLogDelDia(Trabajo());
    EXPECT_TRUE(log.last().endsWith(
        QStringLiteral("FIN DE LA EJECUCIÓN: empresa 000001, ventana «Sincronizar tienda "
                       "prestashop», estado 0 (terminada), 0 fallos anotados")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.filter(QStringLiteral("FIN DE LA EJECUCIÓN")).size(), 2);
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

TEST(BloqueoEmpresa, UnoPorEmpresaYMotivoClaro) {
    QTemporaryDir dir;
    BloqueoEmpresa a, b, c;
    ASSERT_TRUE(a.Toma(dir.path(), QStringLiteral("000001")));
    EXPECT_TRUE(a.Tomado());
    EXPECT_FALSE(b.Toma(dir.path(), QStringLiteral("000001")));
    EXPECT_TRUE(b.Motivo().contains(QStringLiteral("La empresa 000001 ya se está sincronizando")))
        << qPrintable(b.Motivo());
    EXPECT_TRUE(c.Toma(dir.path(), QStringLiteral("000002"))) << "another company is free";
    a.Suelta();
    EXPECT_TRUE(b.Toma(dir.path(), QStringLiteral("000001")));

    BloqueoEmpresa d;
    EXPECT_FALSE(d.Toma(dir.filePath(QStringLiteral("no-existe")), QStringLiteral("000003")));
    EXPECT_TRUE(d.Motivo().contains(QStringLiteral("No se puede crear el fichero de bloqueo")))
        << qPrintable(d.Motivo());
}

}  // namespace
