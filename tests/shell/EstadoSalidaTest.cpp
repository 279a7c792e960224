// The exit status of a command-line synchronisation: the dump's outcome
// carried from the synchronisation window through the dispatch of the main
// window, so a scheduler sees a failed run without reading the log.

#include <QTest>
#include <QToolButton>

#include "ApoyoShell.h"
#include "core/Genericas.h"
#include "shell/FrmPrincipal.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

class EstadoSalidaTrabajo : public EntornoShell {
  protected:
    void SetUp() override {
        EntornoShell::SetUp();
        if (HasFatalFailure()) return;
        CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    }

    // The real synchronisation window, without a shop: its dump ends as the
    // real one does, by closing the window, with the outcome given.
    void SincronizacionQueTermina(ResultadoRemoto resultado) {
        InstalaFabricaVentanas([this, resultado](Ventana) -> std::unique_ptr<ui::Formulario> {
            auto ventana = std::make_unique<FrmSincronizar>();
            FrmSincronizar* w = ventana.get();
            w->AbreConexionTienda = [](const QString&) {};
            w->Volcador = [this, w, resultado](const ParametrosVolcado& p) {
                recibidos.push_back(p);
                w->Cierra();
                return resultado;
            };
            return ventana;
        });
    }

    std::vector<ParametrosVolcado> recibidos;
};

TEST_F(EstadoSalidaTrabajo, ElResultadoDelVolcadoEsElEstadoDeSalidaDeLaEjecucionProgramada) {
    struct Caso {
        const char* porque;
        ResultadoRemoto resultado;
        int estado;
    };
    const std::vector<Caso> casos = {
        {"every batch applied", ResultadoRemoto::Ejecutado, kSalidaCorrecta},
        {"the shop refused statements: the run needs a look", ResultadoRemoto::ConErrores,
         kSalidaConErrores},
        {"a batch never reached the shop: running again makes sense", ResultadoRemoto::NoEjecutado,
         kSalidaNoEjecutado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        recibidos.clear();
        SincronizacionQueTermina(c.resultado);
        FrmPrincipal principal(QStringLiteral("/PRESTASHOP:000001"));
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), -1) << "the program ended inside the run";
        ASSERT_EQ(recibidos.size(), 1u) << "one full dump";
        EXPECT_EQ(recibidos[0].Tipo, QStringLiteral("T"));
        EXPECT_TRUE(recibidos[0].FamFotos && recibidos[0].ArtFotos && recibidos[0].Adjuntos &&
                    recibidos[0].Stock);
        EXPECT_TRUE(principal.Descargado());
        EXPECT_EQ(principal.EstadoSalidaTrabajo(), c.estado);
        EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty());
        gConexionLocal->Close();
    }
}

TEST_F(EstadoSalidaTrabajo, LosDemasTrabajosYElProgramaInteractivoTerminanConCero) {
    // The feed window's job reports its outcome in its own box.
    FrmPrincipal feed(QStringLiteral("/SOLOSTOCKS:000001"));
    EXPECT_EQ(EstadoFin([&] { feed.Carga(); }), -1);
    EXPECT_TRUE(feed.Descargado());
    EXPECT_EQ(feed.EstadoSalidaTrabajo(), kSalidaCorrecta);
    gConexionLocal->Close();

    FrmPrincipal interactivo(QStringLiteral("000001"));
    interactivo.Carga();
    EXPECT_FALSE(interactivo.Descargado());
    EXPECT_EQ(interactivo.EstadoSalidaTrabajo(), kSalidaCorrecta);
    QTest::mouseClick(interactivo.CmdSalir, Qt::LeftButton);
}

}  // namespace
