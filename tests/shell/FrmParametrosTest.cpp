// The parameters screen against a real company database: filled from the
// company's row, saved through "Aceptar", left alone by the close box, its
// language grid writing rows of its own, and the refusals that keep the next
// start from failing.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "ApoyoShell.h"
#include "core/Genericas.h"
#include "platform/db/Database.h"
#include "shell/Arranque.h"
#include "shell/FrmParametros.h"
#include "shell/Parametros.h"
#include "support/Apoyo.h"
#include "support/CajasReales.h"
#include "support/Captura.h"
#include "support/EscrituraBloqueada.h"
#include "support/Pulsaciones.h"

namespace {

// Each test starts on a company database for 000001 built from valid parameters with a few values
// changed, one stored language row, the global connection open on that file, and the parameters
// window shown and active.
class PantallaParametros : public EntornoShell {
  protected:
    void SetUp() override {
        EntornoShell::SetUp();
        cajas = std::make_unique<CajasReales>();
        QMap<QString, QVariant> p = ParametrosValidos();
        // These stored values are the ones the filling test reads back: -1 ticks the configurator
        // box, "S,W" appears in box 3 and 1 in box 113.
        p["PS_MODOCONFIGURADOR"] = -1;
        p["CADACTIVOWEB"] = "S,W";
        p["PS_IDIOMA"] = 1;
        // The one stored language row, IDIOMA 1, which the grid tests expect to find unchanged as
        // "000001|1".
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p,
                    {{1, {{"CAMPODESCRIPCION", "DESCRIPCION"}}}});
        // The global connection is what the window and Fila both use, so rows saved by the window
        // are visible to the checks.
        gConexionLocal = std::make_shared<db::Connection>();
        gConexionLocal->Open(db::JetConnectionString(FicheroEmpresa(QStringLiteral("000001"))));
        // Held by a QPointer: if the window is destroyed elsewhere the pointer becomes null, and
        // TearDown's delete then deletes nothing.
        ventana = new FrmConfiguracion;
        // The tag and the company code are set before show; the filling test later finds the tag
        // empty, so the window consumes it.
        ventana->setTag(QStringLiteral("1"));
        ventana->txtCampo(0)->setText(QStringLiteral("000001"));
        ventana->show();
        ventana->activateWindow();
        // Typing and clicking only reach an active window, so setup waits for both the window's
        // own mode value and window activation.
        ASSERT_TRUE(QTest::qWaitFor([this] { return ventana->ModoActivado() == "1"; }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    }
    // The window is destroyed first, then the message box double, then the global connection is
    // closed and dropped so the next test opens its own.
    void TearDown() override {
        delete ventana.data();
        cajas.reset();
        if (gConexionLocal) gConexionLocal->Close();
        gConexionLocal.reset();
        EntornoShell::TearDown();
    }
    QLineEdit* Caja(int i) { return ventana->txtCampo(i); }
    // Brings the box's tab to the front with a click, clicks the box and types
    // over its text (an empty text deletes it).
    void Teclea(int i, const QString& texto) {
        // A box on a tab not in front is not visible and cannot be clicked, so its tab is found by
        // ancestry and clicked first; the assertion stops the test if that failed.
        QLineEdit* c = Caja(i);
        QTabBar* barra = ventana->SSTab3->tabBar();
        for (int t = 0; t < ventana->SSTab3->count(); ++t)
            if (ventana->SSTab3->widget(t)->isAncestorOf(c))
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(t).center());
        ASSERT_TRUE(c->isVisible());
        EscribeEnCaja(c, texto);
    }
    // The configurator box, clicked on its tab.
    void PulsaConfigurador() {
        QTabBar* barra = ventana->SSTab3->tabBar();
        // Tab index 2 is the "Parámetros" tab, where the configurator box lives.
        QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(2).center());
        ASSERT_TRUE(ventana->ChkConfigurador->isVisible());
        PulsaCasilla(ventana->ChkConfigurador);
    }
    // A cell of the language grid: clicked, typed into (the first key opens
    // its editor) and ended with Enter.
    void TecleaCelda(const QModelIndex& celda, const QString& texto) {
        // The first key opens the cell's editor, which then takes focus, so the focus widget is
        // fetched again before the remaining keys and the closing Enter.
        ui::Rejilla* grid = ventana->DataGrid1;
        grid->scrollTo(celda);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(celda).center());
        QTest::keyClicks(QApplication::focusWidget(), texto.left(1));
        QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Tab out of the focused box.
    void Sal() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void Acepta() { QTest::mouseClick(ventana->CmdAceptar, Qt::LeftButton); }
    // The company's row, as one text (readable when a comparison fails).
    std::string Fila(const char* columnas) {
        // Rows are joined with newlines; columns come out separated by bars, so a null column
        // shows as nothing between two bars, as in "…||01,02|…".
        return FilasTexto(*gConexionLocal,
                          QStringLiteral("SELECT %1 FROM M_EMPRESA WHERE CODEMPRESA='000001'")
                              .arg(QString::fromLatin1(columnas)))
            .join('\n')
            .toStdString();
    }
    // A value as the file holds it, read without the program's connection.
    QString Crudo(const QString& sql) {
        // Reads through a separate connection named "crudo", so values show as stored
        // (PS_MODOCONFIGURADOR reads "-1" here but "True" through Fila).
        QString r;
        {
            QSqlDatabase bd = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "crudo");
            bd.setDatabaseName(FicheroEmpresa(QStringLiteral("000001")));
            EXPECT_TRUE(bd.open());
            QSqlQuery q(bd);
            if (q.exec(sql) && q.next()) r = q.value(0).toString();
        }
        QSqlDatabase::removeDatabase("crudo");
        return r;
    }

    QPointer<FrmConfiguracion> ventana;
    std::unique_ptr<CajasReales> cajas;
};

// Checks the filled screen: both password boxes echo as asterisks, a null column shows empty, the
// tag is used up, the table holds the one company row, and no message box was raised.
TEST_F(PantallaParametros, SeRellenaConLaFilaDeLaEmpresa) {
    EXPECT_EQ(ventana->windowTitle(), "Configuración");
    EXPECT_EQ(Caja(97)->text(), "tienda");
    EXPECT_EQ(Caja(98)->text(), "s3creta");
    for (int clave : {98, 103}) {
        SCOPED_TRACE(clave);
        EXPECT_EQ(Caja(clave)->echoMode(), QLineEdit::Password) << "passwords never in clear";
        EXPECT_EQ(Caja(clave)->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                  Caja(clave)),
                  '*');
    }
    EXPECT_EQ(Caja(3)->text(), "S,W");
    EXPECT_EQ(Caja(108)->text(), "") << "null shown as empty";
    EXPECT_EQ(Caja(113)->text(), "1");
    EXPECT_TRUE(ventana->ChkConfigurador->isChecked()) << "yes ticks the box";
    EXPECT_TRUE(ventana->Tag().isEmpty());
    EXPECT_EQ(ventana->SSTab3->tabText(0), "Base de datos");
    EXPECT_EQ(ventana->SSTab3->tabText(1), "Ftp");
    EXPECT_EQ(ventana->SSTab3->tabText(2), "Parámetros");
    EXPECT_EQ(ventana->Adodc1->RecordCount(), 1);
    EXPECT_TRUE(cajas->textos.isEmpty()) << "filling asks nothing";
    // The README's picture, on the parameters tab.
    ventana->SSTab3->setCurrentIndex(2);
    GuardaCaptura(ventana, QStringLiteral("FrmConfiguracion"));
}

// The URL carries an apostrophe to show quoting survives the save; box 3 is emptied and the
// configurator unticked, which asks nothing.
TEST_F(PantallaParametros, AceptarGuardaLaFilaYCargaParamLaVe) {
    Teclea(111, QStringLiteral("http://tienda.example.com/l'outlet"));
    Teclea(3, QString());
    Teclea(8, QStringLiteral("01,02"));
    PulsaConfigurador();  // unticked: asks nothing
    Acepta();
    EXPECT_TRUE(cajas->textos.isEmpty()) << cajas->textos.join('\n').toStdString();
    EXPECT_TRUE(ventana->Descargado());
    EXPECT_EQ(Fila("WWW, CADACTIVOWEB, PSALMACENES, PS_MODOCONFIGURADOR, USER_BD"),
              "http://tienda.example.com/l'outlet||01,02|False|tienda");
    EXPECT_EQ(Fila("IIF(CADACTIVOWEB IS NULL, 'null', 'valor')"), "null")
        << "an emptied box is saved as null";
    // Reloading shows how saved values are read back: the site gains a trailing slash and the null
    // CADACTIVOWEB becomes "S".
    CargaParam(QStringLiteral("000001"));
    EXPECT_EQ(gSitioWeb, "http://tienda.example.com/l'outlet/");
    EXPECT_EQ(gAlmacenes, "01,02");
    EXPECT_EQ(gLetrasActivoWeb, "S") << "the emptied box takes the loader's default";
    EXPECT_FALSE(gModoConfigurador);
}

// The first click unticks without asking; the second ticks only because the queued answer is Yes;
// the value is stored as -1.
TEST_F(PantallaParametros, ModoConfiguradorSeGuardaComoElSiDelErp) {
    PulsaConfigurador();
    EXPECT_FALSE(ventana->ChkConfigurador->isChecked());
    cajas->Responde({QMessageBox::Yes});
    PulsaConfigurador();
    EXPECT_TRUE(ventana->ChkConfigurador->isChecked());
    Acepta();
    EXPECT_TRUE(ventana->Descargado());
    EXPECT_EQ(Crudo("SELECT PS_MODOCONFIGURADOR FROM M_EMPRESA"), "-1");
    CargaParam(QStringLiteral("000001"));
    EXPECT_TRUE(gModoConfigurador);
}

// The row edit in box 97 is dropped without Aceptar, while the grid's new row is written on its
// own and is given the company code.
TEST_F(PantallaParametros, CerrarSinAceptarNoTocaLaFilaPeroLaRejillaSiGuarda) {
    Teclea(97, QStringLiteral("otro"));
    ui::Rejilla* grid = ventana->DataGrid1;
    // The last row is the grid's line for new rows; column 1 is the language, as "2" ends up in
    // IDIOMA.
    TecleaCelda(grid->model()->index(grid->model()->rowCount() - 1, 1), QStringLiteral("2"));
    // Lets the editor's commit run before the window is closed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ventana->Cierra());
    EXPECT_EQ(Fila("USER_BD"), "tienda");
    EXPECT_EQ(
        FilasTexto(*gConexionLocal,
                   QStringLiteral("SELECT CODEMPRESA, IDIOMA FROM PS_IDIOMAS ORDER BY IDIOMA"))
            .join(' ')
            .toStdString(),
        "000001|1 000001|2")
        << "the new row got the company code by itself";
}

// Every non-empty cell of the stored row is emptied through the keyboard; such a row is then not
// written, and the stored row is kept as it was.
TEST_F(PantallaParametros, FilaDeIdiomaConTodasSusCeldasVaciadasNoSeGraba) {
    ui::Rejilla* grid = ventana->DataGrid1;
    int vaciadas = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        const QModelIndex celda = grid->model()->index(0, c);
        if (celda.data().toString().isEmpty()) continue;
        grid->scrollTo(celda);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(celda).center());
        // A first key opens the editor over the cell; then all of it goes.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor commits from the loop
        EXPECT_EQ(celda.data().toString(), "") << c;
        ++vaciadas;
    }
    ASSERT_GE(vaciadas, 2) << "the company code and the language at least";
    Acepta();
    EXPECT_TRUE(ventana->Descargado());
    EXPECT_TRUE(cajas->textos.isEmpty()) << cajas->textos.join('\n').toStdString();
    EXPECT_EQ(
        FilasTexto(*gConexionLocal,
                   QStringLiteral("SELECT CODEMPRESA, IDIOMA FROM PS_IDIOMAS ORDER BY IDIOMA"))
            .join(' ')
            .toStdString(),
        "000001|1")
        << "the stored row is left as it was";
}

// The new row's columns 1 to 13 get "3" and then "C2".."C13"; column 0 is left untyped and still
// comes out as 000001.
TEST_F(PantallaParametros, CadaColumnaDeLaRejillaSeEscribeConSusTeclas) {
    ui::Rejilla* grid = ventana->DataGrid1;
    const int nueva = grid->model()->rowCount() - 1;
    const int columnas = grid->model()->columnCount();
    ASSERT_EQ(columnas, 14);
    for (int c = 1; c < columnas; ++c) {
        SCOPED_TRACE(c);
        TecleaCelda(grid->model()->index(nueva, c),
                    c == 1 ? QStringLiteral("3") : QStringLiteral("C%1").arg(c));
    }
    // Closing by the close box, not Aceptar, still writes the grid's row.
    ventana->close();  // the close box: the row is written as it is left
    EXPECT_TRUE(ventana->Descargado());
    EXPECT_EQ(FilasTexto(*gConexionLocal,
                         QStringLiteral("SELECT CODEMPRESA, CAMPODESCRIPCION, CAMPODESCORTA, "
                                        "CAMPONOTAS, CAMPOFAMDESCRIPCION, CAMPOFAMNOTAS, TAG, "
                                        "KEYWORDS, KEYWORDS_FAM, METATITULO_ART, "
                                        "METADESCRIPCION_ART, METATITULO_FAM, METADESCRIPCION_FAM "
                                        "FROM PS_IDIOMAS WHERE IDIOMA=3")),
              QStringList{"000001|C2|C3|C4|C5|C6|C7|C8|C9|C10|C11|C12|C13"});
}

// Unticking asks nothing; ticking shows one warning, and with no answer queued the default No
// keeps the box unticked and leaves the row untouched.
TEST_F(PantallaParametros, ModoConfiguradorPreguntaYNoLoDesmarca) {
    PulsaConfigurador();
    EXPECT_FALSE(ventana->ChkConfigurador->isChecked());
    EXPECT_TRUE(cajas->textos.isEmpty()) << "unticking asks nothing";
    PulsaConfigurador();  // the default answer is No
    ASSERT_EQ(cajas->textos.size(), 1);
    EXPECT_TRUE(cajas->textos[0].startsWith("ATENCIÓN. Si selecciona esta opción"));
    EXPECT_EQ(cajas->iconos[0], QMessageBox::Warning);
    EXPECT_FALSE(ventana->ChkConfigurador->isChecked());
    EXPECT_EQ(Fila("PS_MODOCONFIGURADOR"), "True") << "nothing written before Aceptar";
}

// Leaving the box clears only text that is not a number: "es" and "1a" go, while "1.5" and "70000"
// stay until Aceptar checks the range.
TEST_F(PantallaParametros, IdiomaNoNumericoSeVaciaAlSalir) {
    const struct {
        const char* tecleado;
        const char* queda;
    } casos[] = {{"es", ""}, {"3", "3"}, {"1.5", "1.5"}, {"70000", "70000"}, {"1a", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        Teclea(113, QString::fromUtf8(c.tecleado));
        Sal();
        EXPECT_NE(QApplication::focusWidget(), Caja(113)) << "the focus moves on";
        EXPECT_EQ(Caja(113)->text(), c.queda);
    }
    // A number the column cannot hold is refused when saving, with its reason.
    Teclea(113, QStringLiteral("70000"));
    Acepta();
    EXPECT_EQ(cajas->textos,
              QStringList{"El campo «Idioma por defecto:» tiene que ser un número entero entre "
                          "-32768 y 32767. No se ha guardado nada."});
}

// Each bad value makes Aceptar show exactly one message ending in "No se ha guardado nada." and
// keep the window open; the old text is typed back before the next case.
TEST_F(PantallaParametros, AceptarRechazaLoQueImpediriaArrancar) {
    const struct {
        int caja;
        const char* texto;
        const char* mensaje;
    } casos[] = {
        {99, "", "El campo «Servidor:» de «Base de datos» no puede estar vacío."},
        {103, " ", "El campo «Clave:» de «Ftp» no puede estar vacío."},
        {105, "21x", "El campo «Puerto:» de «Ftp» tiene que ser un número entero entre 1 y 65535."},
        {105, "1 000",
         "El campo «Puerto:» de «Ftp» tiene que ser un número entero entre 1 y 65535."},
        {119, "99999",
         "El campo «PVP Def:» de «Parámetros» tiene que ser un número entero entre -32768 y "
         "32767."},
        {119, "1e3",
         "El campo «PVP Def:» de «Parámetros» tiene que ser un número entero entre -32768 y "
         "32767."},
    };
    // A lone space counts as empty, and "1 000" or "1e3" are refused although they contain digits.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensaje);
        const QString antes = Caja(c.caja)->text();
        Teclea(c.caja, QString::fromUtf8(c.texto));
        cajas->textos.clear();
        Acepta();
        ASSERT_EQ(cajas->textos.size(), 1);
        EXPECT_EQ(cajas->textos[0],
                  QString::fromUtf8(c.mensaje) + QStringLiteral(" No se ha guardado nada."));
        EXPECT_FALSE(ventana->Descargado());
        Teclea(c.caja, antes);
    }
    // After all refused saves, the stored server, FTP password and port are still the ones the
    // fixture wrote.
    EXPECT_EQ(Fila("SERVER_BD, PASS_FTP, PUERTO_FTP"), "127.0.0.1|ftpclave|2121");
}

// Just past each range (ports 1 to 65535, small integers -32768 to 32767) is refused with its
// message; the limits themselves, 65535 and 32767, are saved.
TEST_F(PantallaParametros, LosExtremosDelRangoSeGuardanYLoQueSePasaNo) {
    const struct {
        int caja;
        const char* pasado;
        const char* mensaje;
    } pasados[] = {
        {100, "65536",
         "El campo «Puerto:» de «Base de datos» tiene que ser un número entero entre 1 y 65535."},
        {105, "0", "El campo «Puerto:» de «Ftp» tiene que ser un número entero entre 1 y 65535."},
        {6, "-32769",
         "El campo «Versión Prestashop» tiene que ser un número entero entre -32768 y 32767."},
        {119, "32768",
         "El campo «PVP Def:» de «Parámetros» tiene que ser un número entero entre -32768 y "
         "32767."},
    };
    for (const auto& c : pasados) {
        SCOPED_TRACE(c.pasado);
        const QString antes = Caja(c.caja)->text();
        Teclea(c.caja, QString::fromLatin1(c.pasado));
        cajas->textos.clear();
        QTest::mouseClick(ventana->CmdAceptar, Qt::LeftButton);
        ASSERT_EQ(cajas->textos.size(), 1);
        EXPECT_EQ(cajas->textos[0],
                  QString::fromUtf8(c.mensaje) + QStringLiteral(" No se ha guardado nada."));
        EXPECT_FALSE(ventana->Descargado());
        Teclea(c.caja, antes);
    }
    EXPECT_EQ(Fila("PUERTO_BD, PUERTO_FTP"), "3307|2121") << "nothing was saved";
    Teclea(100, QStringLiteral("65535"));
    Teclea(105, QStringLiteral("65535"));
    Teclea(6, QStringLiteral("32767"));
    Teclea(119, QStringLiteral("32767"));
    cajas->textos.clear();
    QTest::mouseClick(ventana->CmdAceptar, Qt::LeftButton);
    EXPECT_TRUE(ventana->Descargado()) << cajas->textos.join('\n').toStdString();
    EXPECT_EQ(Fila("PUERTO_BD, PUERTO_FTP, PS_VERSION, PS_PVPDEF"), "65535|65535|32767|32767");
}

// With writes to the file blocked, the failing save ends the program with kSalidaFallo; the
// message box and stderr both show the statement with the passwords replaced by '****' and other
// values such as USER_BD left readable.
TEST_F(PantallaParametros, GuardarConLaBaseBloqueadaNoEnsenaLasClaves) {
    Teclea(97, QStringLiteral("otro"));
    EscrituraBloqueada bloqueo(FicheroEmpresa(QStringLiteral("000001")));
    ASSERT_TRUE(bloqueo.Bloqueada());
    // Stderr is captured around the failing save so the error text can be checked alongside the
    // message boxes.
    testing::internal::CaptureStderr();
    const int estado = EstadoFin([this] { Acepta(); });
    const QString error = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(estado, kSalidaFallo);
    ASSERT_FALSE(cajas->textos.isEmpty());
    const QString cajasYError = cajas->textos.join('\n') + error;
    EXPECT_TRUE(cajas->textos.last().contains("PASS_BD='****'"))
        << cajas->textos.last().toStdString();
    EXPECT_TRUE(cajas->textos.last().contains("PASS_FTP='****'"));
    EXPECT_TRUE(error.contains("PASS_BD='****'")) << error.toStdString();
    for (const char* clave : {"s3creta", "ftpclave"})
        EXPECT_FALSE(cajasYError.contains(QLatin1String(clave))) << clave;
    EXPECT_TRUE(cajasYError.contains("USER_BD='otro'")) << "only the secrets are hidden";
}

}  // namespace
