// The synchronisation window, offscreen: its controls and design values, the
// families box, the close guard, the commands, the mode words and the
// obsolete-image clean-up. The dump itself is replaced by a recorder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "../sync/RemotoGrabado.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "support/CajasReales.h"
#include "support/Captura.h"
#include "support/Pulsaciones.h"
#include "sync_ui/FrmSincronizar.h"

namespace {

// Fixture for the window tests. Each test gets a new window whose shop-connection opener and dump
// are replaced by lambdas that only record what they receive.
class FrmSincronizarTest : public ::testing::Test {
  protected:
    // Sets the database globals before the window is built and empties both records. The
    // table-driven tests call it again for each case. Each case then gets a new window, because
    // the old one is destroyed when the pointer is reassigned, and empty records. The password
    // holds a semicolon so that the connection-string test can see it wrapped in braces.
    void SetUp() override {
        gServidorBD = "127.0.0.1";
        gPuertoBD = "3307";
        gNombreBD = "tienda";
        gUsuarioBD = "usr";
        gClaveBD = "cl;ave";
        cadenas.clear();
        llamadas.clear();
        w = std::make_unique<FrmSincronizar>();
        // Every connection string the window asks to open is appended to cadenas, in order.
        w->AbreConexionTienda = [this](const QString& c) { cadenas << c; };
        // Each dump request is stored and answered as Ejecutado. A command therefore ends as a
        // successful run unless a test installs its own dump.
        w->Volcador = [this](const ParametrosVolcado& p) {
            llamadas.push_back(p);
            return ResultadoRemoto::Ejecutado;
        };
    }
    // Finds a descendant widget by object name, searching recursively. It yields nullptr when no
    // child has that name or the child is not a T, so a renamed control shows up as a null
    // pointer.
    template <class T>
    T* control(const char* nombre) {
        return w->findChild<T*>(QLatin1String(nombre));
    }
    // Shows the window and makes it the active one, as the desktop does.
    void Muestra() {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Clicks the tab that holds the control, so that it is on screen.
    void Pestana(QWidget* c) {
        // Clicks only the tab whose page contains the control. A control that sits below the tabs
        // matches no page, so the current tab stays as it is.
        auto* tab = control<QTabWidget>("SSTab1");
        for (int t = 0; t < tab->count(); ++t)
            if (tab->widget(t)->isAncestorOf(c))
                QTest::mouseClick(tab->tabBar(), Qt::LeftButton, {},
                                  tab->tabBar()->tabRect(t).center());
        // Needs a shown window (see Muestra). A control left on a hidden page fails here, and the
        // failure message carries its object name.
        ASSERT_TRUE(c->isVisible()) << c->objectName().toStdString();
    }
    // Pulsa, Marca and Teclea act through real mouse and key events on the right tab, so the
    // window's own handlers run as they would for a user instead of state being set directly.
    void Pulsa(const char* boton) {
        auto* b = control<QPushButton>(boton);
        Pestana(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void Marca(const char* casilla) {
        auto* c = control<QCheckBox>(casilla);
        Pestana(c);
        PulsaCasilla(c);
    }
    void Teclea(const char* caja, const QString& texto) {
        auto* c = control<QLineEdit>(caja);
        Pestana(c);
        EscribeEnCaja(c, texto);
    }

    // w owns the window under test; cadenas and llamadas are the recorders filled by the lambdas
    // in SetUp.
    std::unique_ptr<FrmSincronizar> w;
    QStringList cadenas;
    std::vector<ParametrosVolcado> llamadas;
};

// Flattens a dump request into "Tipo|Desde|Hasta" followed by four 0/1 digits for FamFotos,
// ArtFotos, Adjuntos and Stock. For example, an article run from "0001 " to "0003" with family
// photos off and the rest on gives "A|0001 |0003|0111".
std::string Texto(const ParametrosVolcado& p) {
    // The three strings go into one multi-argument arg call, so a percent sign typed into a range
    // is never read as a later placeholder. Each following arg call fills the lowest remaining
    // placeholder, %4 through %7.
    return QString("%1|%2|%3|%4%5%6%7")
        .arg(p.Tipo, p.Desde, p.Hasta)
        .arg(p.FamFotos)
        .arg(p.ArtFotos)
        .arg(p.Adjuntos)
        .arg(p.Stock)
        .toStdString();
}

}  // namespace

// Checks every control's caption and its tab page, plus the design value of each check box. It
// then checks the tab captions and the starting state of the range boxes, the progress bar and the
// status list.
TEST_F(FrmSincronizarTest, ControlesConSuTextoYValorDeDiseno) {
    struct Caso {
        const char* nombre;
        int pestana;  // -1: below the tabs
        QString texto;
    };
    const std::vector<Caso> casos = {
        {"Label1", 0, "Artículo Desde:"},
        {"Label2", 0, "Artículo Hasta:"},
        {"Label5", 0, "Se sincronizarán todos los artículos en el rango de selección Desde/Hasta"},
        {"CmdSincronizarArticulos", 0, "Sincronizar artículos"},
        {"ChkArtFotos", 0, "Subir fotos"},
        {"ChkAdjuntos", 0, "Subir Adjuntos"},
        {"ChkEliminarArticNoEstan", 0, "Eliminar artículos que ya no están"},
        {"ChkArtStock", 0, "Actualizar Stock"},
        {"Label4", 1, "Se sincronizarán todas las familias"},
        {"CmdSincronizarFamilias", 1, "Sincronizar sólo familias"},
        {"ChkFamFotos", 1, "Subir fotos"},
        {"Label3", 2,
         "Se sincronizarán familias y sólo los artículos que hayan tenido cambios desde la última "
         "actualización"},
        {"CmdSincronizaTodo", 2, "Sincronizar todos los cambios"},
        {"ChkTodosFam", 2,
         "SUBIR FAMILIAS (OJO, si se desmarca las familias no han debido tener cambios)."},
        {"ChkTFamFotos", 2, "Subir Fotos Familias"},
        {"ChkTArtFotos", 2, "Subir fotos Artículos"},
        {"ChkTAdjuntos", 2, "Subir Adjuntos"},
        {"ChkTodosArticulosNoEstan", 2, "Eliminar artículos que ya no están"},
        {"ChkTStock", 2, "Actualizar Stock"},
        {"CmdBorrarImagenesObsoletas", 3, "Borrar imágenes no usadas para ganar espacio WEB."},
        {"CmdValesDto", 3, "Actualizar Vales de Descuento"},
        {"CmdStock", 3, "Actualizar STOCK"},
        {"ChkRegenerarIndicesBusqueda", -1,
         "Regenerar índices de búsqueda al finalizar (Esta opción es más lenta, pero necesaria "
         "para las búsquedas en "
         "la web)"},
    };
    auto* tabs = control<QTabWidget>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QWidget* x = control<QWidget>(c.nombre);
        ASSERT_NE(x, nullptr);
        if (auto* l = qobject_cast<QLabel*>(x)) {
            EXPECT_EQ(l->text(), c.texto);
        }
        // A QCheckBox is also a QAbstractButton, so check-box captions are compared by this
        // branch.
        if (auto* b = qobject_cast<QAbstractButton*>(x)) {
            EXPECT_EQ(b->text(), c.texto);
        }
        if (auto* k = qobject_cast<QCheckBox*>(x)) {
            // Every check box starts ticked except ChkEliminarArticNoEstan, and MarcadaPorDefecto
            // must report that same design value.
            const bool ticked = QString(c.nombre) != "ChkEliminarArticNoEstan";
            EXPECT_EQ(k->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
            EXPECT_EQ(MarcadaPorDefecto(c.nombre), ticked);
        }
        // A pestana of -1 means the control lies outside the tab widget altogether.
        if (c.pestana >= 0)
            EXPECT_TRUE(tabs->widget(c.pestana)->isAncestorOf(x));
        else
            EXPECT_FALSE(tabs->isAncestorOf(x));
    }
    EXPECT_EQ(w->windowTitle(), "Sincronizar articulos con la Web");
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), "Artículos");
    EXPECT_EQ(tabs->tabText(1), "Familias");
    EXPECT_EQ(tabs->tabText(2), "Todos (Sólo cambios)");
    EXPECT_EQ(tabs->tabText(3), "Más acciones");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(control<QLineEdit>("TxtArtDesde")->text().isEmpty());
    EXPECT_TRUE(control<QLineEdit>("TxtArtHasta")->text().isEmpty());
    auto* barra = control<QProgressBar>("ProgressBar1");
    EXPECT_TRUE(barra->isHidden());
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 100);
    EXPECT_EQ(control<QListWidget>("LstEstado")->count(), 0);
}

// Loading through setTag opens the shop once, using an ODBC string built from the globals. The
// password sits in braces so its semicolon does not split the string. Loading also switches the
// database type from ACCESS to MYSQL, prepares the FTP object without connecting it, and points
// the log at the day's file.
TEST_F(FrmSincronizarTest, CargaAbreLaTiendaYFijaElRegistro) {
    gTipoBD = "ACCESS";
    w->setTag("");
    ASSERT_EQ(cadenas.size(), 1);
    EXPECT_EQ(cadenas.first(),
              "Driver={MySQL ODBC 5.1 "
              "Driver};Server=127.0.0.1;Port=3307;Database=tienda;User=usr;Password={cl;ave};"
              "Option=3;");
    EXPECT_EQ(gCadenaConexion, cadenas.first());
    EXPECT_EQ(gTipoBD, "MYSQL");
    ASSERT_NE(w->Web().mFTP, nullptr);
    EXPECT_TRUE(w->Web().mFTP->Binario());
    EXPECT_FALSE(w->Web().mFTP->Pasivo());
    EXPECT_FALSE(w->Web().mFTP->Conectado()) << "load does not connect";
    // The log path is relative to the working directory: HISTORICOWEB/, then today's date as
    // yyyyMMdd, then VUELCOPRESTASHOP.TXT.
    const QString esperado = QDir::current().absoluteFilePath(
        "HISTORICOWEB/" + QDate::currentDate().toString("yyyyMMdd") + "VUELCOPRESTASHOP.TXT");
    EXPECT_EQ(QDir::cleanPath(w->Registro().RutaLog), QDir::cleanPath(esperado));
    // The status list shows the run log's lines, not its debug lines.
    w->Registro().RutaLog.clear();
    // With the path cleared, these lines are checked only through the list that the window
    // subscribed to the log.
    w->Registro().Registra(QStringLiteral("uno"));
    w->Registro().Registra(TipoLinea::Depuracion, QStringLiteral("solo en la consola"));
    w->Registro().Registra(TipoLinea::Error, QStringLiteral("dos"));
    auto* lista = control<QListWidget>("LstEstado");
    ASSERT_EQ(lista->count(), 2);
    // mid(22) drops the 22-character bracketed time stamp that starts every status line.
    EXPECT_EQ(lista->item(0)->text().mid(22), "uno");
    EXPECT_EQ(lista->item(1)->text().mid(22), "dos");
    // Lines are added without being selected.
    EXPECT_TRUE(lista->selectedItems().isEmpty());
    // Loading alone requests no dump.
    EXPECT_TRUE(llamadas.empty());
}

// Clicking the ticked ChkTodosFam unticks and disables ChkTFamFotos. Ticking ChkTodosFam again
// only re-enables the photo box; the box stays unticked.
TEST_F(FrmSincronizarTest, CasillaTodosFamRetiraYDevuelveFotosFamilias) {
    auto* todos = control<QCheckBox>("ChkTodosFam");
    auto* fotos = control<QCheckBox>("ChkTFamFotos");
    Muestra();
    Marca("ChkTodosFam");
    EXPECT_FALSE(todos->isChecked());
    EXPECT_FALSE(fotos->isChecked());
    EXPECT_FALSE(fotos->isEnabled());
    Marca("ChkTodosFam");
    EXPECT_TRUE(fotos->isEnabled());
    EXPECT_FALSE(fotos->isChecked()) << "keeps the untick of the earlier click";
}

// The FTP server refuses the session (nothing listens on port 1; a wrong
// password ends the same way): the clean-up says so once, asks for no block,
// shows the outcome box a dump shows and tells the opener, so that the day's
// log gets its closing line; the commands are free again and the window stays.
TEST_F(FrmSincronizarTest, UnBorradoDeImagenesQueNoLlegaALaTiendaLoDiceEnSuCaja) {
    // Restores the site and FTP globals when the test function ends, including an early return
    // from a failed ASSERT. Later tests therefore see the values those globals had before.
    struct Guarda {
        QString sitio = gSitioWeb, servidor = gServidorFtp, puerto = gPuertoFtp,
                usuario = gUsuarioFtp, clave = gClaveFtp;
        ~Guarda() {
            gSitioWeb = sitio;
            gServidorFtp = servidor;
            gPuertoFtp = puerto;
            gUsuarioFtp = usuario;
            gClaveFtp = clave;
        }
    } guarda;
    gSitioWeb = "http://127.0.0.1:1/";
    gServidorFtp = "127.0.0.1";
    gPuertoFtp = "1";
    gUsuarioFtp = "u";
    gClaveFtp = "c";
    w->setTag("");
    w->Registro().RutaLog.clear();
    QStringList avisos;
    // Each end-of-run notice is stored as the command's caption followed by the last result
    // converted to an integer.
    w->AlTerminarEjecucion = [&](const QString& orden) {
        avisos << orden + QStringLiteral(" %1").arg(static_cast<int>(w->UltimoResultado()));
    };
    CajasReales cajas;
    // The run's end is told (its closing line written) before its box waits
    // for somebody.
    QStringList avisosAlMostrarse;
    // Takes a snapshot of the notices at the moment the box appears. Comparing it later with the
    // final list proves the notice came first.
    cajas.AlMostrarse = [&](QMessageBox*) { avisosAlMostrarse = avisos; };
    Muestra();
    Pulsa("CmdBorrarImagenesObsoletas");
    QStringList lineas;
    // Gathers the status lines without their time stamps, so they can be matched as the clean-up
    // wrote them.
    for (int i = 0; i < control<QListWidget>("LstEstado")->count(); ++i)
        lineas << control<QListWidget>("LstEstado")->item(i)->text().mid(22);
    const std::string todo = lineas.join('\n').toStdString();
    EXPECT_TRUE(lineas.contains("INICIO PROCESO BORRADO IMÁGENES NO UTILIZADAS")) << todo;
    // The stop is written exactly once, even though the session was refused before any block.
    EXPECT_EQ(lineas.filter("EJECUCIÓN DETENIDA").size(), 1) << todo;
    EXPECT_TRUE(lineas.filter("ubiendo").isEmpty()) << "nothing is uploaded: " << todo;
    EXPECT_TRUE(lineas.filter("Intento").isEmpty()) << "a stopped run is no timeout: " << todo;
    EXPECT_TRUE(lineas.filter("Comenzando bloque").isEmpty()) << todo;
    EXPECT_EQ(lineas.last(), "PROCESO NO REALIZADO") << todo;
    ASSERT_EQ(cajas.textos.size(), 1) << todo;
    // One failure: the FTP server could not be reached; the stop is its
    // consequence.
    EXPECT_EQ(cajas.textos[0],
              QStringLiteral("«Borrar imágenes no usadas para ganar espacio WEB.» no se ha "
                             "completado (estado 4): algo no llegó a la tienda o no terminó. "
                             "Vuelva a intentarlo o corrija lo que indica el registro.\n"
                             "Fallos anotados en el registro: 1\nRegistro del día: "))
        << todo;
    EXPECT_EQ(cajas.iconos.value(0), QMessageBox::Critical);
    // The only notice names the clean-up command by its button caption.
    EXPECT_EQ(avisos, QStringList({"Borrar imágenes no usadas para ganar espacio WEB. 2"}));
    EXPECT_EQ(avisosAlMostrarse, avisos) << "the run's end was told after its box";
    // Volcados counts the clean-up as a run, even though the recorded dump was never called.
    EXPECT_EQ(w->Volcados(), 1);
    EXPECT_EQ(w->UltimoResultado(), ResultadoRemoto::NoEjecutado);
    EXPECT_TRUE(w->isVisible()) << "the clean-up leaves the window open";
    EXPECT_TRUE(control<QTabWidget>("SSTab1")->isEnabled()) << "the commands are free again";
    EXPECT_TRUE(llamadas.empty()) << "no dump runs";

    // The next run of the window starts on a remote side of its own, not on
    // the stopped one.
    bool detenidaAlVolcar = true;
    // The replacement dump records whether the remote side it is handed still reports a stop.
    w->Volcador = [&](const ParametrosVolcado&) {
        detenidaAlVolcar = !w->Web().Detenida().isEmpty();
        return ResultadoRemoto::Ejecutado;
    };
    Pulsa("CmdStock");
    EXPECT_FALSE(detenidaAlVolcar);
    EXPECT_EQ(avisos.size(), 2);
    // The stock dump's notice has an empty command part, so it is only the space and the number.
    EXPECT_EQ(avisos.value(1), " 0") << "a dump's end, told with no command";
}

// Cierra refuses, and the window stays shown, while the tab widget is disabled. Once the tabs are
// enabled again, the same call closes the window.
TEST_F(FrmSincronizarTest, NoSeCierraMientrasLasPestanasEstanDeshabilitadas) {
    w->setTag("");
    w->show();
    control<QTabWidget>("SSTab1")->setEnabled(false);
    EXPECT_FALSE(w->Cierra());
    EXPECT_TRUE(w->isVisible());
    control<QTabWidget>("SSTab1")->setEnabled(true);
    EXPECT_TRUE(w->Cierra());
    EXPECT_FALSE(w->isVisible());
}

// Each command builds its request from its own tab's boxes. For example, CmdStock with both stock
// boxes unticked still sends Stock 1, giving "S|||0001". Only the article command passes the typed
// range, with its trailing blank kept. The family, all-changes, stock and voucher commands send
// empty ranges.
TEST_F(FrmSincronizarTest, CadaOrdenLlamaAlVolcadoConSusCasillas) {
    struct Caso {
        const char* boton;
        std::vector<const char*> desmarcar;
        std::string esperado;
    };
    const std::vector<Caso> casos = {
        {"CmdSincronizarArticulos", {}, "A|0001 |0003|0111"},
        {"CmdSincronizarArticulos", {"ChkArtFotos", "ChkArtStock"}, "A|0001 |0003|0010"},
        {"CmdSincronizarFamilias", {}, "F|||1000"},
        {"CmdSincronizarFamilias", {"ChkFamFotos"}, "F|||0000"},
        {"CmdSincronizaTodo", {}, "T|||1111"},
        {"CmdSincronizaTodo", {"ChkTAdjuntos", "ChkTStock"}, "T|||1100"},
        {"CmdStock", {"ChkTStock", "ChkArtStock"}, "S|||0001"},
        {"CmdValesDto", {}, "V|||0000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.boton) + " " + c.esperado);
        // A new window and empty records for each case mean the size check of 1 counts only this
        // case's run.
        SetUp();
        Muestra();
        Teclea("TxtArtDesde", "0001 ");  // passed as typed
        Teclea("TxtArtHasta", "0003");
        // Every box listed is ticked by design, so a single click leaves it unticked.
        for (const char* n : c.desmarcar) Marca(n);
        Pulsa(c.boton);
        ASSERT_EQ(llamadas.size(), 1u);
        EXPECT_EQ(Texto(llamadas[0]), c.esperado);
    }
}

// The four option boxes map one to one onto the request's option fields. Design values give false,
// true, true and true, and one click on each box inverts all four.
TEST_F(FrmSincronizarTest, LasCasillasDeOpcionesLlenanLasOpcionesDelVolcado) {
    struct Caso {
        const char* porque;
        std::vector<const char*> cambiar;  // boxes whose design value is flipped
        bool eliminarArtic, todosArtic, todosFam, indices;
    };
    const std::vector<Caso> casos = {
        {"design values", {}, false, true, true, true},
        {"every option box flipped",
         {"ChkEliminarArticNoEstan", "ChkTodosArticulosNoEstan", "ChkTodosFam",
          "ChkRegenerarIndicesBusqueda"},
         true,
         false,
         false,
         false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        SetUp();
        Muestra();
        for (const char* n : c.cambiar) Marca(n);
        Pulsa("CmdSincronizaTodo");
        ASSERT_EQ(llamadas.size(), 1u);
        EXPECT_EQ(llamadas[0].EliminarArticNoEstan, c.eliminarArtic);
        EXPECT_EQ(llamadas[0].TodosArticulosNoEstan, c.todosArtic);
        EXPECT_EQ(llamadas[0].TodosFam, c.todosFam);
        EXPECT_EQ(llamadas[0].RegenerarIndices, c.indices);
    }
}

// setTristate must come first, or the partial state cannot be set. A box that is partially checked
// is sent as false.
TEST_F(FrmSincronizarTest, CasillaGrisCuentaComoDesmarcada) {
    control<QCheckBox>("ChkArtFotos")->setTristate(true);
    control<QCheckBox>("ChkArtFotos")->setCheckState(Qt::PartiallyChecked);
    Muestra();
    Pulsa("CmdSincronizarArticulos");
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_FALSE(llamadas[0].ArtFotos);
}

TEST_F(FrmSincronizarTest, PalabraDeModoArrancaSuVolcadoUnaVez) {
    struct Caso {
        QString modo;
        std::string esperado;  // empty: no run
        bool familiasMarcadas;
    };
    const std::vector<Caso> casos = {
        {"AUTO", "T|||1111", true},
        {"SOLOARTIC", "T|||0111", false},
        {"SOLOARTIC_SIN_STOCK", "T|||0110", false},
        {"STOCK", "S|||0001", true},
        {"auto", "", true},
        {"", "", true},
        {"PRESTASHOP", "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modo.toStdString());
        SetUp();
        w->setTag(c.modo);
        // Two processEvents passes let the work queued by showing and activating the window run
        // before the checks.
        w->show();  // the first activation
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // The run may already have closed the window; only a window still open is activated a
        // second time.
        if (w->isVisible()) {
            // A modal window it opened closes again: a second activation.
            ui::Formulario encima;
            // The zero-delay timer fires inside MuestraModal's own event loop and closes the modal
            // window there, which returns activation to w. A single recorded call then proves that
            // the second activation starts no further run.
            QTimer::singleShot(0, &encima, [&encima] { encima.Cierra(); });
            encima.MuestraModal();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        if (c.esperado.empty()) {
            EXPECT_TRUE(llamadas.empty());
        } else {
            ASSERT_EQ(llamadas.size(), 1u);
            EXPECT_EQ(Texto(llamadas[0]), c.esperado);
            EXPECT_EQ(llamadas[0].TodosFam, c.familiasMarcadas);
        }
        EXPECT_EQ(w->Tag(), c.modo) << "the tag is not cleared";
        EXPECT_EQ(control<QCheckBox>("ChkTodosFam")->isChecked(), c.familiasMarcadas);
        EXPECT_EQ(control<QCheckBox>("ChkTFamFotos")->isChecked(), c.familiasMarcadas);
    }
}

namespace {

// Remote side for the clean-up tests. It keeps the log without stamps and answers the clean-up's
// web requests per block and attempt through responde. Uploads succeed, and a stop is reported
// through detenida.
struct RemotoLimpieza : RemotoGrabado {
    QStringList log;
    // Takes the block number and the 1-based attempt number and returns the reply body. A reply
    // without the upper-case CONCLUIDO is logged as a timeout.
    std::function<QString(int bloque, int intento)> responde;
    // Request count per block number; the tests sum it to count the block requests made.
    QHash<int, int> intentos;
    // Incremented by the progress callback that the first clean-up test passes in.
    int cedidas = 0;
    RegistroVolcado registro;

    RemotoLimpieza() {
        registro.Suscribe([this](TipoLinea, const QString& l) { log << l.mid(22); });
        // Qualified because the member responde declared above hides the inherited one.
        RemotoGrabado::responde = [this](const QString& url) {
            // Cache-clearing requests get an empty reply and are not counted as block requests.
            if (url.endsWith("borracache.php")) return Contesta(QString());
            const QString prefijo = "http://tienda/borraimgobsoletas.php?cienmil=";
            EXPECT_TRUE(url.startsWith(prefijo)) << url.toStdString();
            // The block number follows cienmil=. The pre-increment makes attempt numbers start at
            // 1.
            const int n = url.mid(prefijo.size()).toInt();
            return Contesta(responde(n, ++intentos[n]));
        };
        // Every upload succeeds unless a test replaces sube.
        sube = [](const QString&, const QString&, const QString&) { return true; };
    }
    // The marker lets the test see that FTP is opened after the header and before any block.
    void AbrirFTP() override { log << "<AbrirFTP>"; }
    QString detenida;
    // An empty string means no stop. Tests set it before the run or from inside a reply.
    QString Detenida() const override { return detenida; }
};

}  // namespace

// There are always nine blocks, and the progress callback runs once per block request. Case two
// answers block 3 empty twice before CONCLUIDO: two retry lines and 9 + 2 = 11 requests. In case
// three a lower-case reply is never accepted. With a bound of 3, block 3 gets three requests,
// three timeout lines and an error, which is again 11 requests, and the result is false.
TEST(BorraImagenesObsoletas, NueveBloquesHastaConcluido) {
    gSitioWeb = "http://tienda/";
    // The header's framing lines are 33 asterisks each.
    const QString ast(33, '*');
    struct Caso {
        const char* porque;
        std::function<QString(int, int)> responde;
        QStringList bloque3;  // log lines of block 3
        bool todos;
        int cedidas;
    };
    const std::vector<Caso> casos = {
        {"every block finishes at once",
         [](int, int) { return QString("ok CONCLUIDO"); },
         {"Comenzando bloque 3 / 9", "Finalizado bloque 3 / 9"},
         true,
         9},
        {"block 3 times out twice",
         [](int n, int k) { return n == 3 && k < 3 ? QString() : QString("CONCLUIDO"); },
         {"Comenzando bloque 3 / 9", "....... Intento 1, tiempo agotado. Relanzando...",
          "....... Intento 2, tiempo agotado. Relanzando...", "Finalizado bloque 3 / 9"},
         true,
         11},
        {"lower case only is not accepted; the block is given up at the bound",
         [](int n, int) { return n == 3 ? QString("concluido") : QString("CONCLUIDO"); },
         {"Comenzando bloque 3 / 9", "....... Intento 1, tiempo agotado. Relanzando...",
          "....... Intento 2, tiempo agotado. Relanzando...",
          "....... Intento 3, tiempo agotado. Relanzando...",
          "ERROR: EL BLOQUE 3 / 9 NO HA CONCLUIDO TRAS 3 INTENTOS. SE CONTINÚA CON EL SIGUIENTE"},
         false,
         11},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        RemotoLimpieza r;
        r.responde = c.responde;
        EXPECT_EQ(BorraImagenesObsoletas(
                      r, r.registro, [&](std::optional<double>) { ++r.cedidas; }, 3),
                  c.todos);
        ASSERT_GE(r.log.size(), 8);
        EXPECT_EQ(
            r.log.mid(0, 4),
            QStringList({ast, "INICIO PROCESO BORRADO IMÁGENES NO UTILIZADAS", ast, "<AbrirFTP>"}));
        // Six upload steps are recorded before any block is requested.
        EXPECT_EQ(r.pasos.filter("Subir ").size(), 6) << "the scripts go first";
        const int i = r.log.indexOf("Comenzando bloque 3 / 9");
        ASSERT_GE(i, 0);
        EXPECT_EQ(r.log.mid(i, c.bloque3.size()), c.bloque3);
        // Block 4's start follows block 3's lines directly, even after block 3 is given up.
        EXPECT_EQ(r.log.mid(i + c.bloque3.size(), 1), QStringList({"Comenzando bloque 4 / 9"}));
        EXPECT_EQ(r.log.last(), "PROCESO CONCLUIDO");
        // All nine blocks start in every case, and the log ends with PROCESO CONCLUIDO whether or
        // not a block was given up.
        EXPECT_EQ(r.log.filter("Comenzando bloque").size(), 9);
        EXPECT_EQ(r.cedidas, c.cedidas);
    }
}

// A clean-up that cannot go on asks for nothing more: its scripts did not
// arrive, or the remote side stopped it (a session refused, a silent server).
TEST(BorraImagenesObsoletas, UnaEjecucionDetenidaNoPideMasBloques) {
    gSitioWeb = "http://tienda/";
    struct Caso {
        const char* porque;
        bool subeScripts;
        int bloqueDetenido;  // the block whose request stops the run; 0: none
        int peticiones;      // block requests made
    };
    const std::vector<Caso> casos = {
        {"the scripts did not arrive", false, 0, 0},
        {"the FTP session was refused before the scripts", true, -1, 0},
        {"the web server stopped answering at block 2", true, 2, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porque);
        RemotoLimpieza r;
        if (!c.subeScripts)
            r.sube = [](const QString&, const QString&, const QString&) { return false; };
        // A stop that is already reported before the run; -1 matches no block, so the reply lambda
        // never changes it.
        if (c.bloqueDetenido < 0) r.detenida = "no se puede conectar con el servidor ftp";
        // The block chosen to stop replies empty and sets detenida in the same call. With block 2,
        // blocks 1 and 2 are each asked once, giving 2 requests in total.
        r.responde = [&](int n, int) {
            if (n == c.bloqueDetenido) r.detenida = "el servidor web no ha respondido";
            return n == c.bloqueDetenido ? QString() : QString("CONCLUIDO");
        };
        // An empty callback is passed, and the bound of 30 would allow many retries, yet a stopped
        // run asks for none.
        EXPECT_FALSE(BorraImagenesObsoletas(r, r.registro, {}, 30));
        int peticiones = 0;
        for (int intentos : r.intentos) peticiones += intentos;
        EXPECT_EQ(peticiones, c.peticiones);
        EXPECT_TRUE(r.log.filter("Intento").isEmpty()) << r.log.join('\n').toStdString();
        EXPECT_EQ(r.log.last(), "PROCESO NO REALIZADO");
        // Even when the run stops early, the last recorded step closes the FTP session.
        EXPECT_EQ(r.pasos.last(), "CierraFTP") << "the session and the run's marker go";
    }
}

// A run that does not end as Ejecutado shows one box before the window closes, with its header,
// the number of failure lines the run logged and the day's log path.
TEST_F(FrmSincronizarTest, UnaEjecucionQueNoTerminaBienLoDiceAntesDeCerrarLaVentana) {
    const struct {
        ResultadoRemoto resultado;
        int errores;
        const char* cabecera;  // empty: no box
        QMessageBox::Icon icono;
    } casos[] = {
        {ResultadoRemoto::NoEjecutado, 2,
         "La sincronización no se ha completado (estado 4): algo no llegó a la tienda o no fue "
         "confirmado. Vuelva a intentarlo o corrija lo que indica el registro.",
         QMessageBox::Critical},
        {ResultadoRemoto::ConErrores, 1,
         "La sincronización ha terminado con errores (estado 3): la tienda rechazó sentencias o "
         "se dejaron artículos fuera.",
         QMessageBox::Warning},
        {ResultadoRemoto::Ejecutado, 0, "", QMessageBox::NoIcon},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.errores);
        SetUp();
        CajasReales cajas;
        // Whether the window was still on screen when each box showed.
        QList<bool> visibleConCaja;
        // Records, for each box, whether the window was still visible when it appeared.
        cajas.AlMostrarse = [&](QMessageBox*) { visibleConCaja << w->isVisible(); };
        // A failure of the window's log before the run is not this run's.
        w->Registro().Registra(TipoLinea::Error, QStringLiteral("ERROR: de antes"));
        // The count is of the log's failure lines, those that do not say
        // ERROR included: the box names them as the closing line does.
        w->Volcador = [this, &c](const ParametrosVolcado&) {
            w->Registro().Registra(QStringLiteral("Una línea"));
            // With NoEjecutado and errores 2, the run writes one "ERROR: el lote 1" line and the
            // stop line, so the box says 2. The earlier "ERROR: de antes" and "Una línea" are not
            // counted.
            for (int i = 0; i < c.errores - 1; ++i)
                w->Registro().Registra(QStringLiteral("ERROR: el lote %1 no llegó").arg(i + 1));
            if (c.errores > 0)
                w->Registro().Registra(TipoLinea::Error,
                                       QStringLiteral("EJECUCIÓN DETENIDA: sin respuesta"));
            w->Ventana().Cierra();  // the dump's close step
            return c.resultado;
        };
        Muestra();
        Pulsa("CmdSincronizaTodo");
        EXPECT_FALSE(w->isVisible()) << "the run closes the window";
        // The Ejecutado case has no header and expects no box at all.
        if (!*c.cabecera) {
            EXPECT_TRUE(cajas.textos.isEmpty()) << cajas.textos.join(" / ").toStdString();
            continue;
        }
        ASSERT_EQ(cajas.textos.size(), 1);
        // The expected box text is the header, the failure count and the log path, each on its own
        // line.
        EXPECT_EQ(cajas.textos[0],
                  QString::fromUtf8(c.cabecera) +
                      QStringLiteral("\nFallos anotados en el registro: %1\nRegistro del día: ")
                          .arg(c.errores) +
                      w->Registro().RutaLog);
        EXPECT_EQ(cajas.iconos.value(0), c.icono);
        // The window asked to close inside the dump, yet it must still be visible when the box
        // shows.
        EXPECT_EQ(visibleConCaja.value(0, false), true) << "the box comes before the close";
    }
}

// Opens the all-changes tab by clicking it and saves a screenshot named FrmSincronizar.
TEST_F(FrmSincronizarTest, LaPestanaDeTodosLosCambiosConSusCasillas) {
    Muestra();
    auto* tab = control<QTabWidget>("SSTab1");
    QTest::mouseClick(tab->tabBar(), Qt::LeftButton, {}, tab->tabBar()->tabRect(2).center());
    EXPECT_EQ(tab->tabText(tab->currentIndex()), "Todos (Sólo cambios)");
    EXPECT_TRUE(control<QPushButton>("CmdSincronizaTodo")->isVisible());
    GuardaCaptura(w.get(), QStringLiteral("FrmSincronizar"));
}
