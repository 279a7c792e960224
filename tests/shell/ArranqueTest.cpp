// The program's start-up, run in this process: company list, company,
// company database, work table, parameters and the command-line dispatch.

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLockFile>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>
#include <vector>

#include "ApoyoShell.h"
#include "core/Genericas.h"
#include "shell/Arranque.h"
#include "shell/BloqueoEmpresa.h"
#include "shell/FrmParametros.h"
#include "shell/FrmPrincipal.h"
#include "shell/FrmSeleccionaEmpresa.h"
#include "support/Apoyo.h"
#include "support/CajasReales.h"
#include "support/VariableEntorno.h"

namespace {

// The company selection answered as a user does: the next company of the
// list, then "Aceptar".
void EligeSegundaEmpresa() {
    CuandoSeMuestre<FrmSeleccionaEmpresa>([](FrmSeleccionaEmpresa* s) {
        QTest::keyClick(s->CmbEmpresa, Qt::Key_Down);
        QTest::mouseClick(s->CmdAceptar, Qt::LeftButton);
    });
}

const QString kFalla = QString::fromUtf8(kFallaArranque);

// A data folder whose list and database hold the company `codigo` alone, as
// an earlier company tool could make it.
std::function<void(const QString&)> ConEmpresa(const char* codigo) {
    return [codigo = QString::fromLatin1(codigo)](const QString& d) {
        QFile::remove(d + "/BDLOCAL.mdb");
        CreaListaEmpresas(d, {{codigo, "EMPRESA RARA"}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(d, codigo, &p);
    };
}

class Arranque : public EntornoShell {
  protected:
    void SetUp() override {
        EntornoShell::SetUp();
        if (HasFatalFailure()) return;
        SetUpDatos();
    }
    QStringList TextosMensajes() const {
        QStringList t;
        for (const ui::Mensaje& m : mensajes) t << m.texto;
        return t;
    }
    QStringList FicherosDatos() const { return QDir(Datos()).entryList(QDir::Files, QDir::Name); }
    // The data folder as SetUp left it, for tables whose rows spoil it.
    void Restablece() {
        for (const QString& f : FicherosDatos()) QFile::remove(Datos() + u'/' + f);
        SetUpDatos();
    }
    void SetUpDatos() {
        CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}, {"000002", "EMPRESA DOS"}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
        CreaEmpresa(Datos(), QStringLiteral("000002"), &p);
    }
};

TEST_F(Arranque, CadaModificadorAbreSuVentanaConSuPalabraDeModoYElProgramaTerminaTrasElla) {
    struct Caso {
        const char* porque;
        const char* linea;
        VentanaAbierta esperada;
        const char* empresa;
    };
    const std::vector<Caso> casos = {
        {"full synchronisation", "/PRESTASHOP:000001", {Ventana::Sincronizar, "AUTO"}, "000001"},
        {"articles without stock",
         "/SOLOARTIC_SIN_STOCK:000001",
         {Ventana::Sincronizar, "SOLOARTIC_SIN_STOCK"},
         "000001"},
        {"articles with stock", "/SOLOARTIC:000002", {Ventana::Sincronizar, "SOLOARTIC"}, "000002"},
        {"marketplace feed", "/SOLOSTOCKS:000001", {Ventana::GenerarXML, "AUTO"}, "000001"},
        {"stock", "/STOCK:000002", {Ventana::Sincronizar, "STOCK"}, "000002"},
        {"lower case", "/stock:000001", {Ventana::Sincronizar, "STOCK"}, "000001"},
        {"two switches: table order wins",
         "/STOCK /PRESTASHOP:000002",
         {Ventana::Sincronizar, "AUTO"},
         "000002"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.linea);
        abiertas.clear();
        ui::EstableceDesatendido(false);
        QStringList tablaDurante;
        alActivar = [&] {
            tablaDurante = TablasTrabajo(FicheroEmpresa(QString::fromLatin1(c.empresa)));
        };
        FrmPrincipal principal(QString::fromUtf8(c.linea));
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), -1);
        EXPECT_EQ(abiertas, QVector<VentanaAbierta>{c.esperada});
        EXPECT_EQ(principal.LblEmpresa->text(), QString::fromLatin1(c.empresa));
        EXPECT_TRUE(principal.Descargado()) << "the main window did not close itself";
        EXPECT_FALSE(principal.isVisible());
        EXPECT_TRUE(ui::Desatendido());
        // The work table existed while the job ran and is gone after it.
        EXPECT_EQ(tablaDurante.size(), 1);
        EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QString::fromLatin1(c.empresa))).isEmpty());
        EXPECT_TRUE(mensajes.isEmpty()) << TextosMensajes().join(u'|').toStdString();
        gConexionLocal->Close();
    }
}

TEST_F(Arranque, UnaLineaSinModificadorAbreLaVentanaPrincipalDeSuEmpresa) {
    FrmPrincipal principal(QStringLiteral("/NADA:000002"));
    principal.Carga();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_FALSE(principal.Descargado());
    EXPECT_EQ(principal.LblEmpresa->text(), QStringLiteral("000002"));
    EXPECT_EQ(TablasTrabajo(FicheroEmpresa(QStringLiteral("000002"))).size(), 1);
    principal.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return principal.isActiveWindow() || principal.isVisible(); }));
    // After a synchronisation opened from its button the program ends.
    QTest::mouseClick(principal.CmdSincronizar, Qt::LeftButton);
    EXPECT_EQ(abiertas, (QVector<VentanaAbierta>{{Ventana::Sincronizar, ""}}));
    EXPECT_TRUE(principal.Descargado());
    EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000002"))).isEmpty());
}

TEST_F(Arranque, UnaEmpresaValidaElegidaEnElDialogoAbreLaPrincipalYCerrarlaBorraLaTablaDeTrabajo) {
    gTipoBD = QStringLiteral("MYSQL");
    FrmPrincipal principal;
    CuandoSeMuestre<FrmSeleccionaEmpresa>([](FrmSeleccionaEmpresa* s) {
        EXPECT_EQ(s->CmbEmpresa->currentText(), QStringLiteral("000001 EMPRESA UNO, S.L."));
        QTest::keyClick(s->CmbEmpresa, Qt::Key_Down);  // the next company
        QTest::mouseClick(s->CmdAceptar, Qt::LeftButton);
    });
    principal.Carga();
    EXPECT_EQ(principal.LblEmpresa->text(), QStringLiteral("000002 EMPRESA DOS"));
    EXPECT_EQ(principal.CodigoEmpresa(), QStringLiteral("000002"));
    EXPECT_EQ(principal.windowTitle(), QStringLiteral("VEK LUMAR 1.6."));
    EXPECT_EQ(gSufijoSesion.size(), 14);
    EXPECT_EQ(TablasTrabajo(FicheroEmpresa(QStringLiteral("000002"))),
              QStringList{QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion});
    EXPECT_EQ(gTipoBD, QStringLiteral("ACCESS"));
    EXPECT_EQ(gCarpetaTienda, QStringLiteral("/tienda/"));  // parameters loaded
    // Numbers are read and written with "." whatever the user's settings.
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(QLocale().groupSeparator(), QStringLiteral(","));
    EXPECT_EQ(QLocale().toString(1234.5), QStringLiteral("1234.5"));

    principal.show();
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
    EXPECT_TRUE(principal.Descargado());
    EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000002"))).isEmpty());
    EXPECT_TRUE(mensajes.isEmpty()) << TextosMensajes().join(u'|').toStdString();
}

TEST_F(Arranque, LaActivacionReponeElDialectoElBotonDelConfiguradorYLosParametros) {
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    EjecutaEnFichero(
        FicheroEmpresa(QStringLiteral("000001")),
        QStringLiteral("UPDATE M_EMPRESA SET PS_MODOCONFIGURADOR=-1, PS_PREFIJO='uno_'"));
    gTipoBD = QStringLiteral("MYSQL");
    principal.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gTipoBD == QStringLiteral("ACCESS"); }));
    // The button follows the mode loaded before the step; the step then reloads.
    EXPECT_TRUE(principal.CmdAtributosValores->isEnabled());
    EXPECT_TRUE(gModoConfigurador);
    EXPECT_EQ(gPrefijoTablas, QStringLiteral("uno_"));

    // A window opened from a button leaves the flag at MYSQL; closing it
    // activates the main window again.
    alActivar = [] { gTipoBD = QStringLiteral("MYSQL"); };
    QTest::mouseClick(principal.CmdSoloStock, Qt::LeftButton);
    EXPECT_EQ(abiertas, (QVector<VentanaAbierta>{{Ventana::GenerarXML, ""}}));
    EXPECT_EQ(gTipoBD, QStringLiteral("ACCESS"));
    EXPECT_FALSE(principal.CmdAtributosValores->isEnabled());
    EXPECT_TRUE(principal.CmdSincronizar->isEnabled());
    EXPECT_TRUE(principal.CmdParametros->isEnabled());
    QTest::mouseClick(principal.CmdAtributosValores, Qt::LeftButton);
    EXPECT_EQ(abiertas.size(), 1) << "a disabled button opens nothing";
    EXPECT_FALSE(principal.Descargado())
        << "only the synchronisation button ends a command-line start";
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

TEST_F(Arranque, ElBotonDeAyudaMuestraLaAyudaDeLaLineaDeOrdenes) {
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    QTest::mouseClick(principal.CmdInfoProgramacion, Qt::LeftButton);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Informacion);
    EXPECT_EQ(mensajes[0].botones, ui::Botones::Ok);
    EXPECT_TRUE(mensajes[0].texto.startsWith(QStringLiteral("Llamar al programa Vek Lumar.exe")));
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

TEST_F(Arranque, ElBotonDelXmlSoloApareceSiExisteElFicheroDeAjustesDeLaEmpresa) {
    QFile fichero(Trabajo() + QStringLiteral("/PHPSHOP/000002solostocks_config.txt"));
    ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
    fichero.close();
    struct Caso {
        const char* linea;
        bool visible;
    };
    for (const Caso& c : std::vector<Caso>{{"000001", false}, {"000002", true}}) {
        SCOPED_TRACE(c.linea);
        FrmPrincipal principal(QString::fromLatin1(c.linea));
        principal.Carga();
        principal.show();
        EXPECT_EQ(principal.CmdSoloStock->isVisible(), c.visible);
        QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
    }
}

TEST_F(Arranque, MarcarLaCasillaDeParametrosMuestraSuPantallaAntesQueNada) {
    FrmPrincipal principal;
    QStringList tablasDurante;
    QString modo, codigo, descripcion;
    bool etiquetaVacia = false;
    Qt::TextFormat formato = Qt::AutoText;
    CuandoSeMuestre<FrmSeleccionaEmpresa>([&](FrmSeleccionaEmpresa* s) {
        CuandoSeMuestre<FrmConfiguracion>([&](FrmConfiguracion* f) {
            tablasDurante = TablasTrabajo(FicheroEmpresa(QStringLiteral("000001")));
            modo = f->Tag();
            codigo = f->txtCampo(0)->text();
            descripcion = f->LblEmpresa->text();
            formato = f->LblEmpresa->textFormat();
            etiquetaVacia = principal.Tag().isEmpty();
            f->Cierra();
        });
        QTest::mouseClick(s->ChkConfiguracion, Qt::LeftButton);
        QTest::mouseClick(s->CmdAceptar, Qt::LeftButton);
    });
    principal.Carga();
    EXPECT_EQ(codigo, QStringLiteral("000001"));
    EXPECT_EQ(descripcion, QStringLiteral("EMPRESA UNO, S.L."));
    EXPECT_EQ(formato, Qt::PlainText) << "the description is shown as written";
    EXPECT_FALSE(etiquetaVacia) << "the main window's mode word should still be CONFIG";
    EXPECT_TRUE(tablasDurante.isEmpty()) << "the screen comes before the work table";
    EXPECT_TRUE(principal.Tag().isEmpty());
    EXPECT_EQ(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).size(), 1);
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

TEST_F(Arranque, ElBotonDeParametrosAbreLaPantallaDeLaEmpresaYRecarga) {
    FrmPrincipal principal(QStringLiteral("000001"));
    principal.Carga();
    QString modo, codigo, descripcion;
    CuandoSeMuestre<FrmConfiguracion>([&](FrmConfiguracion* f) {
        codigo = f->txtCampo(0)->text();
        descripcion = f->LblEmpresa->text();
        EjecutaEnFichero(FicheroEmpresa(QStringLiteral("000001")),
                         QStringLiteral("UPDATE M_EMPRESA SET WWW='http://otra'"));
        f->Cierra();
    });
    QTest::mouseClick(principal.CmdParametros, Qt::LeftButton);
    EXPECT_EQ(codigo, QStringLiteral("000001"));
    // Started with only the code: the description is empty.
    EXPECT_EQ(descripcion, QString());
    EXPECT_EQ(gSitioWeb, QStringLiteral("http://otra/"));
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

// A scheduled line whose company code is not six characters right after the
// switch works on no company: not on one its last characters happen to name.
TEST_F(Arranque, UnCodigoDeEmpresaQueNoSonSeisCaracteresTerminaSinTocarNingunaEmpresa) {
    for (const char* linea : {"/PRESTASHOP:1", "/PRESTASHOP:9000001", "/STOCK:/../01"}) {
        SCOPED_TRACE(linea);
        mensajes.clear();
        if (gConexionLocal) gConexionLocal->Close();
        Restablece();
        const QStringList antes = FicherosDatos();
        FrmPrincipal principal(QString::fromLatin1(linea));
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), kSalidaLineaIncorrecta);
        EXPECT_TRUE(abiertas.isEmpty());
        EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty());
        EXPECT_EQ(FicherosDatos(), antes);
    }
}

// Each start-up failure shows the fixed message with its cause on a line of
// its own, in an error box, and logs the cause in the day's log, whose folder
// it makes.
TEST_F(Arranque, LosFallosTerminanElProgramaConSuMensajeSinDejarNadaAtras) {
    struct Caso {
        const char* porque;
        std::function<void(const QString&)> prepara;
        const char* linea;
        QString mensaje;  // the box's first line
        QString causa;    // on the box's second line and in the log (empty: no second line)
        ui::Icono icono;
    };
    const std::vector<Caso> casos = {
        {"empty company list",
         [](const QString& d) {
             QFile::remove(d + "/BDLOCAL.mdb");
             CreaListaEmpresas(d, {});
         },
         "/PRESTASHOP:000001", QStringLiteral("No existe ninguna empresa."), QString(),
         ui::Icono::Critico},
        {"no company list at all", [](const QString& d) { QFile::remove(d + "/BDLOCAL.mdb"); },
         "/PRESTASHOP:000001", kFalla, QStringLiteral("no existe la lista de empresas"),
         ui::Icono::Critico},

        {"listed company without its database",
         [](const QString& d) { QFile::remove(d + "/BD000002.mdb"); }, "/STOCK:000002", kFalla,
         QStringLiteral("no existe la base de datos de la empresa 000002"), ui::Icono::Critico},
        // A run reads the code as the company's number: a company whose code
        // is none is refused before anything is opened or sent, not after
        // its first batches reached the shop.
        {"a company code with a ';'", ConEmpresa("00;001"), "/PRESTASHOP:00;001", kFalla,
         QStringLiteral("el código de empresa «00;001» no es un número de seis cifras"),
         ui::Icono::Critico},
        {"a company code with letters", ConEmpresa("AB0001"), "/STOCK:AB0001", kFalla,
         QStringLiteral("el código de empresa «AB0001» no es un número de seis cifras"),
         ui::Icono::Critico},
        {"a company number beyond what the articles' lists hold", ConEmpresa("040000"),
         "/SOLOARTIC:040000", kFalla,
         QStringLiteral("el código de empresa «040000» no es un número de seis cifras, de "
                        "000000 a 032767"),
         ui::Icono::Critico},
        {"the main window for a company code with letters", ConEmpresa("AB0001"), "AB0001", kFalla,
         QStringLiteral("el código de empresa «AB0001» no es un número de seis cifras"),
         ui::Icono::Critico},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.linea);
        mensajes.clear();
        if (gConexionLocal) gConexionLocal->Close();
        Restablece();
        c.prepara(Datos());
        QDir(Trabajo() + QStringLiteral("/HISTORICOWEB")).removeRecursively();
        const QStringList antes = FicherosDatos();
        FrmPrincipal principal(QString::fromLatin1(c.linea));
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), 1);
        ASSERT_EQ(mensajes.size(), 1);
        const QStringList lineas = mensajes[0].texto.split(u'\n');
        EXPECT_EQ(lineas[0], c.mensaje);
        if (c.causa.isEmpty()) {
            EXPECT_EQ(lineas.size(), 1);
        } else {
            ASSERT_EQ(lineas.size(), 2) << mensajes[0].texto.toStdString();
            EXPECT_TRUE(lineas[1].contains(c.causa)) << lineas[1].toStdString();
        }
        EXPECT_EQ(mensajes[0].icono, c.icono);
        const QString log = LineasLogDelDia(Trabajo()).join(u'\n');
        EXPECT_TRUE(
            log.contains(QStringLiteral("] ERROR: ") + (c.causa.isEmpty() ? c.mensaje : QString())))
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.causa.isEmpty() ? c.mensaje : c.causa)) << log.toStdString();
        EXPECT_TRUE(abiertas.isEmpty());
        EXPECT_EQ(FicherosDatos(), antes) << "a database file was created";
        for (const QString& f : FicherosDatos()) {
            if (f.startsWith(QLatin1String("BD0"))) {
                EXPECT_TRUE(TablasTrabajo(Datos() + u'/' + f).isEmpty()) << f.toStdString();
            }
        }
        if (gConexionLocal) gConexionLocal->Close();
    }
}

TEST_F(Arranque, EmpresaSinFilaDeParametrosEsUnFalloDeArranqueQueNoDejaTablaDeTrabajo) {
    QFile::remove(FicheroEmpresa(QStringLiteral("000002")));
    CreaEmpresa(Datos(), QStringLiteral("000002"), nullptr);
    FrmPrincipal principal(QStringLiteral("/SOLOARTIC:000002"));
    EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), 1);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto,
              kFalla + QStringLiteral(
                           "\nla empresa «000002» no tiene su fila de parámetros en M_EMPRESA"));
    EXPECT_EQ(mensajes[0].icono, ui::Icono::Critico);
    EXPECT_TRUE(abiertas.isEmpty());
    // The parameters are loaded before the work table is made: ending at
    // once (no unload step runs) leaves neither the table nor its lock.
    EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000002"))).isEmpty());
    EXPECT_TRUE(
        QDir(Datos()).entryList({QStringLiteral("*WVEKLUMAR*.lock")}, QDir::Files).isEmpty());
}

TEST_F(Arranque, UnErrorDeLaVentanaDespachadaEsUnFalloDeArranque) {
    alActivar = [] { throw std::runtime_error("no existe el fichero de configuración"); };
    FrmPrincipal principal(QStringLiteral("/SOLOSTOCKS:000001"));
    EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), 1);
    ASSERT_EQ(mensajes.size(), 1);
    EXPECT_EQ(mensajes[0].texto,
              kFalla + QStringLiteral("\nno existe el fichero de configuración"));
    EXPECT_FALSE(principal.Descargado());
}

TEST_F(Arranque, CancelarOVaciarLaSeleccionTerminaSinMensaje) {
    struct Caso {
        const char* porque;
        std::function<void(FrmSeleccionaEmpresa*)> responde;
    };
    const std::vector<Caso> casos = {
        {"Cancelar",
         [](FrmSeleccionaEmpresa* s) { QTest::mouseClick(s->CmdCancelar, Qt::LeftButton); }},
        {"the close box", [](FrmSeleccionaEmpresa* s) { s->close(); }},
        {"Aceptar with the text cleared",
         [](FrmSeleccionaEmpresa* s) {
             s->CmbEmpresa->setEditText(QString());
             QTest::mouseClick(s->CmdAceptar, Qt::LeftButton);
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        FrmPrincipal principal;
        CuandoSeMuestre<FrmSeleccionaEmpresa>(c.responde);
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), 0);
        EXPECT_TRUE(mensajes.isEmpty());
        EXPECT_TRUE(principal.Tag().isEmpty());
        EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty());
        if (gConexionLocal) gConexionLocal->Close();
    }
}

TEST_F(Arranque, UnTextoEscritoSeTomaComoLaEmpresa) {
    FrmPrincipal principal;
    CuandoSeMuestre<FrmSeleccionaEmpresa>([](FrmSeleccionaEmpresa* s) {
        s->CmbEmpresa->setEditText(QStringLiteral("000002 <b>escrita</b> a mano"));
        QTest::mouseClick(s->CmdAceptar, Qt::LeftButton);
    });
    principal.Carga();
    EXPECT_EQ(principal.LblEmpresa->text(), QStringLiteral("000002 <b>escrita</b> a mano"));
    // What looks like markup is part of the company's text, and shown so.
    EXPECT_EQ(principal.LblEmpresa->textFormat(), Qt::PlainText);
    EXPECT_EQ(TablasTrabajo(FicheroEmpresa(QStringLiteral("000002"))).size(), 1);
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

TEST_F(Arranque, LaCarpetaDeDatosEsPathConnectOSiNoLaActual) {
    EXPECT_EQ(CarpetaDatosInicial(), Datos());
    qputenv("PATH_CONNECT", "");
    EXPECT_EQ(CarpetaDatosInicial(), QDir::currentPath());
    qunsetenv("PATH_CONNECT");
    EXPECT_EQ(CarpetaDatosInicial(), QDir::currentPath());
}

// The connection string takes the data folder as written: a ";" (or a
// brace, an equals sign) in it neither cuts the string nor sends the
// start-up to another file. (A company code is digits: one holding a ";" is
// refused before anything is opened.)
TEST_F(Arranque, UnPuntoYComaEnLaCarpetaDeDatosSeTomaTalCual) {
    struct Caso {
        const char* porque;
        QString carpeta;  // under the data folder
        QString codigo;
    };
    const std::vector<Caso> casos = {
        {"a ';' in PATH_CONNECT", QStringLiteral("da;tos"), QStringLiteral("000001")},
        {"';' and '=' in PATH_CONNECT", QStringLiteral("a;Data Source=b"),
         QStringLiteral("000001")},
        {"braces in PATH_CONNECT", QStringLiteral("da{t}os"), QStringLiteral("000001")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        mensajes.clear();
        const QString carpeta = Datos() + u'/' + c.carpeta;
        ASSERT_TRUE(QDir().mkpath(carpeta));
        CreaListaEmpresas(carpeta, {{c.codigo, "EMPRESA RARA"}});
        const QMap<QString, QVariant> p = ParametrosValidos();
        CreaEmpresa(carpeta, c.codigo, &p);
        const VariableEntorno datos("PATH_CONNECT", carpeta.toLocal8Bit());
        FrmPrincipal principal(QStringLiteral("/STOCK:") + c.codigo);
        abiertas.clear();
        EXPECT_EQ(EstadoFin([&] { principal.Carga(); }), -1)
            << TextosMensajes().join(u'|').toStdString();
        EXPECT_EQ(abiertas, (QVector<VentanaAbierta>{{Ventana::Sincronizar, "STOCK"}}));
        EXPECT_EQ(QDir::cleanPath(gRutaBD),
                  QDir::cleanPath(carpeta + QStringLiteral("/BD") + c.codigo + ".mdb"));
        EXPECT_EQ(TablasTrabajo(carpeta + QStringLiteral("/BD") + c.codigo + ".mdb").size(), 0)
            << "its work table was made there, and dropped at the end";
        if (gConexionLocal) gConexionLocal->Close();
    }
}

TEST_F(Arranque, LasBasesDeDatosSeEncuentranConLaExtensionEnMayusculasOMinusculas) {
    QFile::rename(FicheroEmpresa(QStringLiteral("000002")),
                  Datos() + QStringLiteral("/BD000002.MDB"));
    FrmPrincipal principal(QStringLiteral("/STOCK:000002"));
    principal.Carga();
    EXPECT_EQ(abiertas, (QVector<VentanaAbierta>{{Ventana::Sincronizar, "STOCK"}}));
    EXPECT_FALSE(QFile::exists(FicheroEmpresa(QStringLiteral("000002"))));
}

TEST_F(Arranque, LaConfiguracionRegionalDelProcesoEscribePuntoYAgrupaConComa) {
    struct Caso {
        QLocale sistema;
        QLocale::Language idioma;
    };
    const std::vector<Caso> casos = {
        {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::English},
        {QLocale(QLocale::Spanish, QLocale::Spain), QLocale::Spanish},
        {QLocale(QLocale::German, QLocale::Germany), QLocale::English},
        {QLocale(QLocale::French, QLocale::France), QLocale::English},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sistema.name().toStdString());
        const QLocale l = LocaleConPuntoDecimal(c.sistema);
        EXPECT_EQ(l.decimalPoint(), QStringLiteral("."));
        EXPECT_EQ(l.groupSeparator(), QStringLiteral(","));
        EXPECT_EQ(l.language(), c.idioma);
    }
}

}  // namespace

namespace {

// Instances of the program that were killed leave their work tables in the
// company database; the next start drops those, and only those: a table of an
// instance that still runs (here, this process holds its lock) stays.
TEST_F(Arranque, AlArrancarSeBorranLasTablasDeTrabajoDeInstanciasQueYaNoSeEjecutan) {
    const QString fichero = FicheroEmpresa(QStringLiteral("000002"));
    struct Tabla {
        const char* porque;
        QString sufijo;
        bool queda;
    };
    const std::vector<Tabla> tablas = {
        {"an instance killed with no lock file left", QStringLiteral("20240101120000"), false},
        {"an instance killed with its lock file left", QStringLiteral("20240101120001"), false},
        {"an instance that still runs", QStringLiteral("20240101120002"), true},
        // Another program's tables that share the prefix: their suffix is
        // not one this program makes, and no lock of this program speaks
        // for them.
        {"another program's table, a word after the prefix", QStringLiteral("ULOS"), true},
        {"another program's table, a separator after the prefix", QStringLiteral("_COPIA"), true},
        {"another program's table, digits and a letter", QStringLiteral("20240101120003B"), true},
        {"another program's table, the prefix alone", QString(), true},
    };
    for (const Tabla& t : tablas)
        EjecutaEnFichero(fichero, QStringLiteral("CREATE TABLE WVEKLUMAR_ARTIC%1 (CODART "
                                                 "nvarchar(20))")
                                      .arg(t.sufijo));
    // A lock file whose process is gone: a process id no process has.
    {
        QFile f(
            BloqueoTablaTrabajo::RutaBloqueo(Datos(), QStringLiteral("000002"), tablas[1].sufijo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2147483600\nveklumar\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    BloqueoTablaTrabajo viva;
    ASSERT_TRUE(viva.Toma(Datos(), QStringLiteral("000002"), tablas[2].sufijo));

    FrmPrincipal principal;
    EligeSegundaEmpresa();
    principal.Carga();
    ASSERT_EQ(principal.CodigoEmpresa(), QStringLiteral("000002"));
    const QStringList quedan = TablasTrabajo(fichero);
    for (const Tabla& t : tablas) {
        SCOPED_TRACE(t.porque);
        EXPECT_EQ(quedan.contains(QStringLiteral("WVEKLUMAR_ARTIC") + t.sufijo), t.queda)
            << quedan.join(u' ').toStdString();
    }
    EXPECT_TRUE(quedan.contains(QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion));
    EXPECT_FALSE(QFileInfo::exists(
        BloqueoTablaTrabajo::RutaBloqueo(Datos(), QStringLiteral("000002"), tablas[1].sufijo)));
    EXPECT_TRUE(QFileInfo::exists(
        BloqueoTablaTrabajo::RutaBloqueo(Datos(), QStringLiteral("000002"), gSufijoSesion)));

    // Closing drops the instance's own table and lets its lock go.
    principal.show();
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
    QStringList quedanAlFinal = TablasTrabajo(fichero), esperadas;
    for (const Tabla& t : tablas)
        if (t.queda) esperadas << QStringLiteral("WVEKLUMAR_ARTIC") + t.sufijo;
    quedanAlFinal.sort();
    esperadas.sort();
    EXPECT_EQ(quedanAlFinal, esperadas);
    EXPECT_FALSE(QFileInfo::exists(
        BloqueoTablaTrabajo::RutaBloqueo(Datos(), QStringLiteral("000002"), gSufijoSesion)));
}

}  // namespace

namespace {

// The start draws its work table's suffix from the second it runs in (and
// two random digits). Gives `porSegundo` the hundred suffixes of each second
// from now on, one second at a time, until the seconds done reach `margen`
// seconds past the present: on a busy machine preparing them may itself
// take seconds. False when the machine cannot get that far ahead.
bool SufijosDeLosProximosSegundos(int margen,
                                  const std::function<bool(const QStringList&)>& porSegundo) {
    QDateTime hasta = QDateTime::currentDateTime();  // the first second not done
    for (int vuelta = 0; vuelta < 300; ++vuelta) {
        if (hasta.addSecs(-1) > QDateTime::currentDateTime().addSecs(margen)) return true;
        QStringList sufijos;
        for (int d = 0; d < 100; ++d)
            sufijos << hasta.toString(QStringLiteral("yyMMddHHmmss")) +
                           QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        if (!porSegundo(sufijos)) return false;
        hasta = hasta.addSecs(1);
    }
    return false;
}

// A killed instance that drew the same suffix in the same second as the next
// start left a table of this instance's own name: the start takes it over
// instead of ending on "table already exists". Every suffix of the next
// seconds is taken by such a table here.
TEST_F(Arranque, UnaTablaDeTrabajoConElMismoSufijoDeUnaInstanciaMuertaNoImpideArrancar) {
    const QString fichero = FicheroEmpresa(QStringLiteral("000002"));
    QStringList sentencias;
    ASSERT_TRUE(SufijosDeLosProximosSegundos(5, [&](const QStringList& sufijos) {
        QStringList segundo;
        for (const QString& sufijo : sufijos)
            segundo << QStringLiteral("CREATE TABLE WVEKLUMAR_ARTIC%1 (CODART nvarchar(20))")
                           .arg(sufijo);
        EjecutaEnFichero(fichero, segundo);
        sentencias << segundo;
        return true;
    }));

    FrmPrincipal principal;
    EligeSegundaEmpresa();
    principal.Carga();
    ASSERT_EQ(principal.CodigoEmpresa(), QStringLiteral("000002"));
    // The start drew a suffix that was taken, or the test proved nothing.
    ASSERT_TRUE(sentencias.join(u' ').contains(QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion))
        << gSufijoSesion.toStdString();
    EXPECT_EQ(TablasTrabajo(fichero),
              QStringList{QStringLiteral("WVEKLUMAR_ARTIC") + gSufijoSesion});
    principal.show();
    QTest::mouseClick(principal.CmdSalir, Qt::LeftButton);
}

}  // namespace

namespace {

// Every suffix of the next seconds is held by a live instance: the start
// never takes a live instance's table for its own; it ends with status 1 (the
// message on standard error) and every live table stays.
TEST_F(Arranque, SinSufijoLibreElArranqueTerminaSinTocarLasTablasVivas) {
    const QString fichero = FicheroEmpresa(QStringLiteral("000002"));
    QStringList vivas;
    std::vector<std::unique_ptr<BloqueoTablaTrabajo>> bloqueos;
    ASSERT_TRUE(SufijosDeLosProximosSegundos(5, [&](const QStringList& sufijos) {
        QStringList sentencias;
        for (const QString& sufijo : sufijos) {
            sentencias << QStringLiteral("CREATE TABLE WVEKLUMAR_ARTIC%1 (CODART nvarchar(20))")
                              .arg(sufijo);
            vivas << QStringLiteral("WVEKLUMAR_ARTIC") + sufijo;
            bloqueos.push_back(std::make_unique<BloqueoTablaTrabajo>());
            if (!bloqueos.back()->Toma(Datos(), QStringLiteral("000002"), sufijo)) return false;
        }
        EjecutaEnFichero(fichero, sentencias);
        return true;
    }));

    FrmPrincipal principal;
    EligeSegundaEmpresa();
    try {
        principal.Carga();
        ADD_FAILURE() << "the start took a live instance's suffix";
    } catch (const FinPrograma& fin) {
        EXPECT_EQ(fin.estado, kSalidaFallo);
    }
    QStringList quedan = TablasTrabajo(fichero);
    quedan.sort();
    vivas.sort();
    EXPECT_EQ(quedan, vivas);
}

}  // namespace

namespace {

// A working folder that cannot hold a synchronisation: no PHPSHOP, or one
// that lacks a shop-side script. A scheduled synchronisation, unattended from
// its start as the program makes it, is a start-up failure that names the
// folder and what it must hold, before any database is opened: its box waits
// for nobody and is written to standard error. The operator's button shows
// the same in a warning box and opens no window. The feed and the
// configurator need no scripts.
TEST_F(Arranque, UnaCarpetaDeTrabajoSinLosScriptsDeLaTiendaNoSincroniza) {
    struct Caso {
        const char* porque;
        std::function<void(const QString& phpshop)> estropea;
        const char* dice;
    };
    const std::vector<Caso> casos = {
        {"no PHPSHOP folder", [](const QString& p) { QDir(p).removeRecursively(); },
         "no tiene la carpeta PHPSHOP con los scripts de la tienda (ejecuta.php, dimensiona.php, "
         "borraimg.php, creapath.php, borracache.php, borraimgobsoletas.php)"},
        {"a script missing", [](const QString& p) { QFile::remove(p + "/borraimgobsoletas.php"); },
         "le faltan scripts de la tienda: borraimgobsoletas.php"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        const QString phpshop = Trabajo() + QStringLiteral("/PHPSHOP");
        c.estropea(phpshop);
        CajasReales cajas;
        for (const char* linea : {"/PRESTASHOP:000001", "/STOCK:000001", "/SOLOARTIC:000001"}) {
            SCOPED_TRACE(linea);
            abiertas.clear();
            FrmPrincipal programado{QString::fromLatin1(linea)};
            ui::EstableceDesatendido(true);  // as the program does for a command line
            testing::internal::CaptureStderr();
            const int estado = EstadoFin([&] { programado.Carga(); });
            const QString texto = QString::fromStdString(testing::internal::GetCapturedStderr());
            ui::EstableceDesatendido(false);
            EXPECT_EQ(estado, kSalidaFallo);
            EXPECT_TRUE(abiertas.isEmpty());
            EXPECT_TRUE(cajas.textos.isEmpty()) << "a box waited for somebody";
            EXPECT_TRUE(texto.contains(QStringLiteral("[ERROR] ") + kFalla)) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.dice))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(Trabajo()))) << texto.toStdString();
            EXPECT_TRUE(TablasTrabajo(FicheroEmpresa(QStringLiteral("000001"))).isEmpty())
                << "nothing is made before the check";
        }

        FrmPrincipal interactivo(QStringLiteral("000001"));
        interactivo.Carga();
        QTest::mouseClick(interactivo.CmdSincronizar, Qt::LeftButton);
        EXPECT_TRUE(abiertas.isEmpty());
        ASSERT_EQ(cajas.textos.size(), 1);
        EXPECT_TRUE(cajas.textos[0].contains(QString::fromUtf8(c.dice)))
            << cajas.textos[0].toStdString();
        EXPECT_TRUE(cajas.textos[0].contains(QDir::toNativeSeparators(Trabajo())))
            << cajas.textos[0].toStdString();
        EXPECT_EQ(cajas.iconos.value(0), QMessageBox::Warning);
        QTest::mouseClick(interactivo.CmdAtributosValores, Qt::LeftButton);
        EXPECT_EQ(abiertas, (QVector<VentanaAbierta>{{Ventana::Configurador, QString()}}));
        QTest::mouseClick(interactivo.CmdSalir, Qt::LeftButton);
        EXPECT_EQ(cajas.textos.size(), 1);
        ASSERT_TRUE(CopiaScriptsTienda(Trabajo()));
    }
}

}  // namespace
