// The window life cycle every window of the program relies on.

#include <QTest>
#include <stdexcept>

#include "ApoyoShell.h"
#include "platform/ui/Formulario.h"

namespace {

// Records its steps into a shared log as "<name>:<step>[:<tag>]".
class VentanaTraza : public ui::Formulario {
  public:
    // The log is held by reference, so it must outlive the window; every test declares its list
    // before the windows that write to it, and the object name set here prefixes each entry and is
    // what Nombres reports.
    VentanaTraza(const QString& nombre, QStringList& traza) : traza_(traza) {
        setObjectName(nombre);
    }

    // QueryUnload's answer: false makes every way of closing refuse, which
    // QueryUnloadPuedeNegarCadaFormaDeCerrar switches between rounds.
    bool dejaCerrar = true;
    // Runs after the activation is logged; tests use it to close the window from inside its own
    // activation, to open a modal child, or to throw.
    std::function<void()> alActivar;

  protected:
    // The tag is logged as it stands at load time, so an entry such as "A:Load:" with nothing
    // after the last colon means the tag was still empty.
    void Load() override { traza_ << objectName() + QStringLiteral(":Load:") + Tag(); }
    void Activate() override {
        traza_ << objectName() + QStringLiteral(":Activate:") + Tag();
        if (alActivar) alActivar();
    }
    // The step is logged before the answer, so a refused close still leaves a QueryUnload entry
    // but no Unload entry.
    bool QueryUnload() override {
        traza_ << objectName() + QStringLiteral(":QueryUnload");
        return dejaCerrar;
    }
    void Unload() override { traza_ << objectName() + QStringLiteral(":Unload"); }

  private:
    QStringList& traza_;
};

// Turns windows into their object names so that a failed list comparison prints readable names.
QStringList Nombres(const QVector<ui::Formulario*>& ventanas) {
    QStringList n;
    for (auto* v : ventanas) n << v->objectName();
    return n;
}

class Formulario : public EntornoShell {};

// Two writes of the tag give one load: the first write loads the window before storing its value,
// the second finds it loaded, and the last value written is the one kept.
TEST_F(Formulario, EscribirLaEtiquetaCargaLaVentanaUnaVezAntesDeFijarla) {
    QStringList traza;
    VentanaTraza v(QStringLiteral("A"), traza);
    EXPECT_FALSE(v.Cargado());
    v.setTag(QStringLiteral("AUTO"));
    v.setTag(QStringLiteral("STOCK"));
    // Load saw the tag still empty, as the opener's write comes after the load.
    EXPECT_EQ(traza, QStringList{QStringLiteral("A:Load:")});
    EXPECT_TRUE(v.Cargado());
    EXPECT_EQ(v.Tag(), QStringLiteral("STOCK"));
}

// Windows are built A, B, C but loaded B, A, C: the open list follows load order, and the top
// window is the last one loaded.
TEST_F(Formulario, GuardaLasVentanasCargadasEnOrdenDeCargaHastaQueSeDescargan) {
    QStringList traza;
    VentanaTraza a(QStringLiteral("A"), traza), b(QStringLiteral("B"), traza),
        c(QStringLiteral("C"), traza);
    b.Carga();
    a.Carga();
    c.Carga();
    EXPECT_EQ(Nombres(ui::Formulario::Abiertos()), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(ui::Formulario::Superior(), &c);
    // Closing A removes it from the middle of the list and keeps the others in their order.
    EXPECT_TRUE(a.Cierra());
    EXPECT_EQ(Nombres(ui::Formulario::Abiertos()), (QStringList{"B", "C"}));
    {
        VentanaTraza d(QStringLiteral("D"), traza);
        d.Carga();
        EXPECT_EQ(ui::Formulario::Superior(), &d);
    }
    // A window destroyed without closing leaves the list too.
    EXPECT_EQ(Nombres(ui::Formulario::Abiertos()), (QStringList{"B", "C"}));
}

// The expected log: P loads and activates on its first show, hiding and showing again adds
// nothing, the modal child loads and activates with its tag, closes itself during activation, and
// then P is activated once more.
TEST_F(Formulario, SeActivaAlMostrarsePorPrimeraVezYOtraAlCerrarseUnaModalQueAbrio) {
    QStringList traza;
    VentanaTraza principal(QStringLiteral("P"), traza);
    principal.show();
    // Waits on the event loop, since the test does not rely on the activation being logged by the
    // time show returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return traza.contains(QStringLiteral("P:Activate:")); }));
    principal.hide();
    principal.show();  // showing again is not a new activation

    VentanaTraza hija(QStringLiteral("H"), traza);
    hija.alActivar = [&] { hija.Cierra(); };
    hija.setTag(QStringLiteral("AUTO"));
    hija.MuestraModal();
    EXPECT_EQ(traza, (QStringList{"P:Load:", "P:Activate:", "H:Load:", "H:Activate:AUTO",
                                  "H:QueryUnload", "H:Unload", "P:Activate:"}));
    EXPECT_TRUE(hija.Descargado());
}

// P is loaded but never shown, so the closing of the modal it opened must add no P activation.
TEST_F(Formulario, UnaVentanaNuncaMostradaNoSeActivaAlCerrarseLaModalQueAbrio) {
    QStringList traza;
    VentanaTraza principal(QStringLiteral("P"), traza);
    principal.Carga();
    VentanaTraza hija(QStringLiteral("H"), traza);
    hija.alActivar = [&] { hija.Cierra(); };
    hija.MuestraModal();
    EXPECT_FALSE(traza.contains(QStringLiteral("P:Activate:"))) << traza.join(u' ').toStdString();
}

// The parent's activation opens a modal child and then closes itself; the count proves the child's
// closing did not re-enter the parent's activation.
TEST_F(Formulario, UnProcesoLanzadoDesdeUnaActivacionArrancaUnaSolaVez) {
    QStringList traza;
    VentanaTraza padre(QStringLiteral("P"), traza);
    VentanaTraza hija(QStringLiteral("H"), traza);
    hija.alActivar = [&] { hija.Cierra(); };
    int ejecuciones = 0;
    // The activation's run opens a modal window; its closing must not start
    // the run again while the first is still going.
    padre.alActivar = [&] {
        ++ejecuciones;
        hija.MuestraModal();
        padre.Cierra();
    };
    padre.MuestraModal();
    EXPECT_EQ(ejecuciones, 1);
    EXPECT_TRUE(padre.Descargado());
}

// Each case closes the window by a different path; with closing refused the window stays visible
// and loaded with no Unload, and once allowed it hides and unloads exactly once.
TEST_F(Formulario, QueryUnloadPuedeNegarCadaFormaDeCerrar) {
    struct Caso {
        const char* porque;
        std::function<void(ui::Formulario&)> cierra;
    };
    const std::vector<Caso> casos = {
        {"Cierra, as the window's own code closes it", [](ui::Formulario& v) { v.Cierra(); }},
        {"the close box", [](ui::Formulario& v) { v.close(); }},
        {"the Escape key", [](ui::Formulario& v) { QTest::keyClick(&v, Qt::Key_Escape); }},
        {"accept()", [](ui::Formulario& v) { v.accept(); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.porque);
        QStringList traza;
        VentanaTraza v(QStringLiteral("V"), traza);
        v.dejaCerrar = false;
        v.show();
        caso.cierra(v);
        EXPECT_TRUE(v.isVisible());
        EXPECT_FALSE(v.Descargado());
        EXPECT_FALSE(traza.contains(QStringLiteral("V:Unload")));
        v.dejaCerrar = true;
        caso.cierra(v);
        EXPECT_FALSE(v.isVisible());
        EXPECT_TRUE(v.Descargado());
        EXPECT_EQ(traza.count(QStringLiteral("V:Unload")), 1);
    }
}

// A window that was loaded but never shown still goes through QueryUnload and Unload when closed,
// and leaves the open list empty.
TEST_F(Formulario, CerrarUnaVentanaQueNuncaSeMostroEjecutaSuDescarga) {
    QStringList traza;
    VentanaTraza v(QStringLiteral("V"), traza);
    v.Carga();
    EXPECT_TRUE(v.Cierra());
    EXPECT_EQ(traza, (QStringList{"V:Load:", "V:QueryUnload", "V:Unload"}));
    EXPECT_TRUE(ui::Formulario::Abiertos().isEmpty());
}

// The exception thrown during activation propagates out of MuestraModal; the window ends hidden,
// without an Unload step, and out of the open list.
TEST_F(Formulario, UnErrorEnLaActivacionDeUnaModalLlegaAQuienLaAbrio) {
    QStringList traza;
    VentanaTraza v(QStringLiteral("V"), traza);
    v.alActivar = [] { throw std::runtime_error("sin conexión"); };
    try {
        v.MuestraModal();
        ADD_FAILURE() << "the error did not reach the opener";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sin conexión");
    }
    EXPECT_FALSE(v.isVisible());
    // The program ends on such an error: no unload step runs.
    EXPECT_FALSE(traza.contains(QStringLiteral("V:Unload")));
    EXPECT_TRUE(ui::Formulario::Abiertos().isEmpty());
}

// Each modal show after a close loads the window anew, so two runs give two of each step.
TEST_F(Formulario, UnaVentanaMostradaDeNuevoTrasCerrarseSeCargaOtraVez) {
    QStringList traza;
    VentanaTraza v(QStringLiteral("V"), traza);
    v.alActivar = [&] { v.Cierra(); };
    v.MuestraModal();
    v.MuestraModal();
    EXPECT_EQ(traza.count(QStringLiteral("V:Load:")), 2);
    EXPECT_EQ(traza.count(QStringLiteral("V:Activate:")), 2);
    EXPECT_EQ(traza.count(QStringLiteral("V:Unload")), 2);
}

}  // namespace
