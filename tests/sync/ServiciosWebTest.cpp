// The run log, the FTP wrappers and the remote execution of statement batches
// against the test servers (FTP, PHP web server, MariaDB at both schema
// levels), with the shop-side scripts of PHPSHOP/.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "RemotoGrabado.h"
#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "core/cFTP.h"
#include "platform/mensajes/Mensajes.h"
#include "platform/text/Texto.h"
#include "support/EstadoCompartido.h"
#include "support/Loopback.h"
#include "support/ServidorFtpPropio.h"
#include "support/Servidores.h"
#include "support/VariableEntorno.h"
#include "sync/ImagenesObsoletas.h"
#include "sync/RegistroVolcado.h"
#include "sync/ServiciosWeb.h"
#include "sync/VuelcaDatosPrestashop.h"

namespace {

const QStringList kScripts = {"ejecuta.php",  "dimensiona.php", "borraimg.php",
                              "creapath.php", "borracache.php", "borraimgobsoletas.php"};

void Escribe(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(ruta);
    f.write(bytes);
}

QByteArray Lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The real remote side with the page requests answered by a function.
class RespuestaFija : public ServicioRemoto {
  public:
    RespuestaFija(ServiciosWeb& web, RegistroVolcado& registro,
                  std::function<QString(const QString&)> texto)
        : web_(web), registro_(registro), texto_(std::move(texto)) {}
    void AbrirFTP() override { web_.AbrirFTP(); }
    void CierraFTP() override { web_.CierraFTP(); }
    bool SubirFicheroWeb(const QString& l, const QString& n, const QString& c) override {
        return web_.SubirFicheroWeb(l, n, c);
    }
    void BorrarFicheroWeb(const QString& f) override { web_.BorrarFicheroWeb(f); }
    RespuestaWeb PidePagina(const QString& url) override { return Contesta(texto_(url)); }
    ResultadoRemoto EjecutaPHP(const QString& f, const QString& p) override {
        return EjecutaSentenciasRemotas(*this, registro_, f, p);
    }

  private:
    ServiciosWeb& web_;
    RegistroVolcado& registro_;
    std::function<QString(const QString&)> texto_;
};

// A working folder as the program sees it (PHPSHOP with the six scripts,
// HISTORICOWEB for the log) made the current directory, and a shop on the
// test servers with the company parameters pointing at it.
class ServiciosPrueba : public ::testing::Test {
  protected:
    void Prepara(int nivel) {
        REQUIERE_SERVIDORES();
        ASSERT_TRUE(trabajo.isValid());
        previa = QDir::currentPath();
        ASSERT_TRUE(QDir().mkpath(trabajo.filePath(QStringLiteral("PHPSHOP"))));
        ASSERT_TRUE(QDir().mkpath(trabajo.filePath(QStringLiteral("HISTORICOWEB"))));
        for (const QString& s : kScripts)
            ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/") + s,
                                    trabajo.filePath(QStringLiteral("PHPSHOP/") + s)));
        QDir::setCurrent(trabajo.path());
        tienda = std::make_unique<TiendaPrueba>(nivel);
        ApuntaParametrosATienda(*tienda);
        web = std::make_unique<ServiciosWeb>(registro);
        web->SegundosEspera = 0;
        registro.RutaLog =
            trabajo.filePath(QStringLiteral("HISTORICOWEB/") +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                             QStringLiteral("VUELCOPRESTASHOP.TXT"));
    }
    void TearDown() override {
        web.reset();
        tienda.reset();
        if (!previa.isEmpty()) QDir::setCurrent(previa);
    }
    QString Log() const { return texto::DeCp1252(Lee(registro.RutaLog)); }
    // The log's texts without their time stamps.
    QStringList LineasLog() const {
        QStringList r;
        for (const QString& l : Log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            r << (l.startsWith('[') ? l.mid(22) : l);
        return r;
    }
    QString EnTienda(const QString& nombre) const {
        return QDir(tienda->carpeta()).filePath(nombre);
    }
    QString Local(const QString& nombre) const { return trabajo.filePath(nombre); }

    QTemporaryDir trabajo;
    QString previa;
    std::unique_ptr<TiendaPrueba> tienda;
    RegistroVolcado registro;
    std::unique_ptr<ServiciosWeb> web;
};

class EjecucionRemota : public ServiciosPrueba, public ::testing::WithParamInterface<int> {};

TEST_P(EjecucionRemota, ElLoteEjecutaCadaSentenciaInformaDeLaQueFallaYNoDejaSecretos) {
    Prepara(GetParam());
    if (IsSkipped()) return;
    const QString valor = QStringLiteral("Muebles & Co \u00B4 A\u00F1il 5\u20AC");
    const QByteArray sentencias =
        "INSERT INTO ps_manufacturer (id_manufacturer, name, date_add, date_upd, active)\r\n"
        "VALUES (900, 'Multi', NOW(), NOW(), 1)||\r\n"
        "INSERT INTO ps_no_existe (id) VALUES (1)||\r\n"
        "INSERT INTO ps_manufacturer (id_manufacturer, name, date_add, date_upd, active) VALUES "
        "(901, " +
        texto::ACp1252(LiteralMySQL(valor)) + ", NOW(), NOW(), 1)||\r\n";
    Escribe(Local(QStringLiteral("sentencias.sql")), sentencias);
    web->AbrirFTP();
    ASSERT_TRUE(SubirFicherosScripts(*web, registro));

    const ResultadoRemoto r = web->EjecutaPHP(Local(QStringLiteral("sentencias.sql")),
                                              QStringLiteral("EJECUTANDO REMOTAMENTE prueba"));

    EXPECT_EQ(r, ResultadoRemoto::ConErrores);
    const QString bd = tienda->baseDatos();
    EXPECT_EQ(ValorMySQL(bd, QStringLiteral(
                                 "SELECT name FROM ps_manufacturer WHERE id_manufacturer = 900"))
                  .toString(),
              QStringLiteral("Multi"));
    EXPECT_EQ(ValorMySQL(bd, QStringLiteral(
                                 "SELECT name FROM ps_manufacturer WHERE id_manufacturer = 901"))
                  .toString(),
              valor);
    const QStringList lineas = LineasLog();
    ASSERT_GE(lineas.size(), 5) << qPrintable(Log());
    EXPECT_EQ(lineas[0], QStringLiteral("SUBIENDO FICHERO sentencias.sql"));
    EXPECT_EQ(lineas[1], QStringLiteral("EJECUTANDO REMOTAMENTE prueba"));
    EXPECT_EQ(lineas[2], QStringLiteral("ERRORES EJECUTANDO SENTENCIAS"));
    EXPECT_TRUE(lineas[3].isEmpty() || lineas[3].startsWith(' ')) << qPrintable(lineas[3]);
    EXPECT_TRUE(
        Log().contains(QStringLiteral("\r\n        Error al ejecutar consulta: INSERT INTO "
                                      "ps_no_existe (id) VALUES (1)\r\n        ")))
        << qPrintable(Log());
    EXPECT_FALSE(Log().contains(QStringLiteral("Multi")));
    EXPECT_FALSE(Log().contains(gClaveBD));
    EXPECT_FALSE(QFile::exists(Local(QStringLiteral("PHPSHOP/bdlumar.ccc"))));
    EXPECT_TRUE(QFile::exists(Local(QStringLiteral("sentencias.sql"))))
        << "the caller deletes its own file";
    EXPECT_FALSE(QFile::exists(EnTienda(QStringLiteral("bdlumar.ccc"))));
    EXPECT_FALSE(QFile::exists(EnTienda(QStringLiteral("sentencias.sql"))));
}

INSTANTIATE_TEST_SUITE_P(NivelesTienda, EjecucionRemota, ::testing::Values(0, 1),
                         [](const auto& i) {
                             return i.param == 0 ? "PrestaShop1600" : "PrestaShop1610";
                         });

TEST_F(ServiciosPrueba, UnLoteQueNoLlegaALaBaseDeDatosNoSeEjecuta) {
    Prepara(1);
    if (IsSkipped()) return;
    // The script connects with the shop's own settings, not the program's.
    const QString ajustes = EnTienda(QStringLiteral("config/settings.inc.php"));
    QByteArray texto = Lee(ajustes);
    texto.replace("'" + ServidoresPrueba::entorno().mysqlClave.toUtf8() + "'",
                  "'clave-equivocada-7731'");
    Escribe(ajustes, texto);
    Escribe(Local(QStringLiteral("final.sql")), "DELETE FROM ps_manufacturer||\r\n");
    web->AbrirFTP();
    ASSERT_TRUE(SubirFicherosScripts(*web, registro));
    EXPECT_EQ(web->EjecutaPHP(Local(QStringLiteral("final.sql")), QStringLiteral("P")),
              ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(LineasLog(), (QStringList{"SUBIENDO FICHERO final.sql", "P",
                                        "ERROR AL CONECTAR A LA BASE DE DATOS"}));
    EXPECT_FALSE(Log().contains(QStringLiteral("clave-equivocada-7731")));
    EXPECT_TRUE(QDir(tienda->carpeta()).entryList({QStringLiteral("sentencias*")}).isEmpty());
}

TEST_F(ServiciosPrueba, LasRespuestasSeLeenComoEsperaElPrograma) {
    Prepara(1);
    if (IsSkipped()) return;
    struct Caso {
        const char* porque;
        QString respuesta;
        ResultadoRemoto resultado;
        QStringList lineas;  // after the upload and process lines
    };
    const QString k8 = QStringLiteral("\r\n        ");
    const std::vector<Caso> casos = {
        {"success, confirmed by the completion line, is silent",
         QStringLiteral("Sentencias ejecutadas: 1 de 1"),
         ResultadoRemoto::Ejecutado,
         {}},
        {"an empty reply confirms nothing",
         QString(),
         ResultadoRemoto::NoEjecutado,
         {"ERROR EJECUTANDO SENTENCIAS: la respuesta no confirma las 1 sentencias enviadas. "
          "Lote no ejecutado: "}},
        {"a maintenance page with status 200 is no execution",
         QStringLiteral("<html><body>Tienda en mantenimiento</body></html>"),
         ResultadoRemoto::NoEjecutado,
         {"ERROR EJECUTANDO SENTENCIAS: la respuesta no confirma las 1 sentencias enviadas. "
          "Lote no ejecutado: <html><body>Tienda en mantenimiento</body></html>"}},
        {"a count for another file is no execution of this one",
         QStringLiteral("Sentencias ejecutadas: 0 de 0"),
         ResultadoRemoto::NoEjecutado,
         {"ERROR EJECUTANDO SENTENCIAS: la respuesta no confirma las 1 sentencias enviadas. "
          "Lote no ejecutado: Sentencias ejecutadas: 0 de 0"}},
        {"both texts log both messages",
         QStringLiteral("No se puede conectar con Mysql<br>Error al ejecutar consulta: x"),
         ResultadoRemoto::NoEjecutado,
         {"ERROR AL CONECTAR A LA BASE DE DATOS", "ERRORES EJECUTANDO SENTENCIAS",
          k8 + "No se puede conectar con Mysql" + k8 + "Error al ejecutar consulta: x"}},
        {"breaks and <br> become indented lines",
         QStringLiteral(
             "Error al ejecutar consulta: uno<br>dos\r\ntres<br>Sentencias ejecutadas: 0 "
             "de 1"),
         ResultadoRemoto::ConErrores,
         {"ERRORES EJECUTANDO SENTENCIAS", k8 + "Error al ejecutar consulta: uno" + k8 + "dos" +
                                               k8 + "tres" + k8 + "Sentencias ejecutadas: 0 de 1"}},
        {"a password in the reply is masked",
         QStringLiteral("Error al ejecutar consulta: ") + gClaveBD +
             QStringLiteral("<br>Sentencias ejecutadas: 0 de 1"),
         ResultadoRemoto::ConErrores,
         {"ERRORES EJECUTANDO SENTENCIAS",
          k8 + "Error al ejecutar consulta: ********" + k8 + "Sentencias ejecutadas: 0 de 1"}},
    };
    Escribe(Local(QStringLiteral("sentencias.sql")), "SELECT 1||\r\n");
    web->AbrirFTP();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        QStringList vistas;
        // The real FTP, and the script's reply as the case says.
        RespuestaFija remoto(*web, registro, [&](const QString& url) {
            vistas << url;
            return c.respuesta;
        });
        registro.RutaLog.clear();
        QStringList lineas;
        const int oyente =
            registro.Suscribe([&](TipoLinea, const QString& l) { lineas << l.mid(22); });
        EXPECT_EQ(remoto.EjecutaPHP(Local(QStringLiteral("sentencias.sql")), QStringLiteral("P")),
                  c.resultado);
        registro.Retira(oyente);
        const QStringList textos = lineas.mid(2);
        EXPECT_EQ(textos, c.lineas);
        EXPECT_EQ(vistas, QStringList{gSitioWeb + "ejecuta.php?sentencias=1"});
    }
}

TEST_F(ServiciosPrueba, UnaPeticionFallidaAlScriptSeRegistraYElLoteNoSeEjecuta) {
    Prepara(0);
    if (IsSkipped()) return;
    struct Caso {
        const char* porque;
        QString sitio, nombrado;  // the address as the log must name it
    };
    const std::vector<Caso> casos = {
        {"nobody listens", QStringLiteral("http://127.0.0.1:1/"),
         QStringLiteral("http://127.0.0.1:1/ejecuta.php")},
        {"the password of a protected site stays out of the log",
         QStringLiteral("http://tienda:Secreta-5521@127.0.0.1:1/"),
         QStringLiteral("http://tienda:********@127.0.0.1:1/ejecuta.php")},
    };
    Escribe(Local(QStringLiteral("sentencias.sql")), "SELECT 1||\r\n");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        web = std::make_unique<ServiciosWeb>(registro);  // a fresh run
        web->SegundosEspera = 0;
        web->AbrirFTP();
        QFile::remove(registro.RutaLog);
        gSitioWeb = c.sitio;
        EXPECT_EQ(web->EjecutaPHP(Local(QStringLiteral("sentencias.sql")), QStringLiteral("P")),
                  ResultadoRemoto::NoEjecutado);
        // Later batches build on this one: none of them is sent.
        EXPECT_EQ(web->EjecutaPHP(Local(QStringLiteral("sentencias.sql")), QStringLiteral("Q")),
                  ResultadoRemoto::NoEjecutado);
        // Nor is the cache asked for: the stop is the one failure.
        const int errores = registro.LineasError();
        BorraCachePrestashop(*web, registro);
        EXPECT_EQ(registro.LineasError(), errores);
        const QStringList lineas = LineasLog();
        ASSERT_EQ(lineas.size(), 5) << qPrintable(Log());
        EXPECT_TRUE(lineas[2].startsWith(
            QStringLiteral("ERROR EJECUTANDO SENTENCIAS: sin respuesta de ") + c.nombrado))
            << qPrintable(lineas[2]);
        EXPECT_TRUE(lineas[3].startsWith(QStringLiteral("EJECUCIÓN DETENIDA: ")));
        EXPECT_EQ(lineas[4], QStringLiteral("LOTE NO ENVIADO (ejecución detenida): Q"))
            << "the cache is not asked for either";
        EXPECT_FALSE(Log().contains(QStringLiteral("Secreta-5521")));
    }
}

// One cause, one count: a run that cannot reach the shop (an FTP session
// refused, nothing listening at the FTP port, an FTP server that never
// greets, a server that stores no script, a day's log on a full disk) says
// so, stops, and counts that one failure, whatever the action: a
// synchronisation, the vouchers, the stock, the clean-up of unused pictures.
// After the stop line nothing more is tried: no upload, no line of a failure
// the stop caused.
struct Lineas {
    QStringList todas;
    QStringList fallos;  // the counted ones
};

// One action on a remote side of its own, its lines kept as they are logged
// (also those a log that refuses them sends to standard error).
Lineas EjecutaAccion(const QString& accion, const QString& rutaLog, const QString& carpeta) {
    RegistroVolcado registro;
    registro.RutaLog = rutaLog;
    Lineas l;
    registro.Suscribe([&](TipoLinea tipo, const QString& linea) {
        const QString texto = linea.mid(22);
        l.todas << texto;
        if (tipo == TipoLinea::Error || texto.startsWith(QLatin1String("ERROR"))) l.fallos << texto;
    });
    ServiciosWeb web(registro);
    web.SegundosEspera = 0;
    if (accion == QLatin1String("limpieza")) {
        EXPECT_FALSE(BorraImagenesObsoletas(web, registro, {}, 1));
    } else {
        ServiciosFase servicios(registro, web);
        FasesVolcado fases;
        // A run the set-up stopped reaches none of the shop's steps.
        fases.RecreaTablaArtic = [](EstadoVolcado&) {};
        fases.CompruebaIdiomas = [&l](EstadoVolcado&) {
            l.todas << QStringLiteral("<pasos de la tienda>");
            return false;
        };
        VolcadoPrestashop v(servicios, VentanaVolcado{}, fases);
        v.Estado.Carpeta = carpeta;
        ParametrosVolcado p;
        p.Tipo = accion;
        p.FamFotos = p.ArtFotos = p.Adjuntos = p.Stock = true;
        EXPECT_EQ(v.Ejecuta(p), ResultadoRemoto::NoEjecutado);
    }
    EXPECT_EQ(registro.LineasError(), l.fallos.size());
    return l;
}

TEST_P(EjecucionRemota, CadaCausaCuentaUnFalloEnCadaAccionYNadaSeIntentaTrasLaDetencion) {
    Prepara(GetParam());
    if (IsSkipped()) return;
    const auto& e = ServidoresPrueba::entorno();
    const QString log = registro.RutaLog;
    const int cerrado = PuertoCerrado();
    ASSERT_GT(cerrado, 0);
    int mudo = 0;
    const int escucha = loopback::Escucha(0, mudo);  // takes connections, never greets
    ASSERT_GE(escucha, 0);
    const auto cierra = qScopeGuard([escucha] { ::close(escucha); });
    ServidorFtpPropio sinEscritura(ServidorFtpPropio::Cuenta::SinEscritura);
    ASSERT_GT(sinEscritura.puerto(), 0) << "the test's own FTP server did not start";

    struct Causa {
        const char* porque;
        std::function<void()> prepara;
        QString fallo;    // the one counted line (its beginning)
        QString detiene;  // the stop line (its beginning)
        bool logLleno = false;
        bool silencioCorto = false;  // a one-second FTP silence limit (the server never speaks)
    };
    const std::vector<Causa> causas = {
        {"the FTP server refuses the session", [] { gClaveFtp = QStringLiteral("no-es-la-clave"); },
         "No se ha podido conectar con el servidor ftp 127.0.0.1: el servidor rechaza la "
         "conexión (530 ",
         "EJECUCIÓN DETENIDA: no se puede conectar con el servidor ftp 127.0.0.1."},
        // Named as the web server's line names an address that takes no
        // connection: its port and the system's reason.
        {"nothing listens at the FTP port", [&] { gPuertoFtp = QString::number(cerrado); },
         QStringLiteral("No se ha podido conectar con el servidor ftp 127.0.0.1 en el puerto %1 "
                        "(Connection refused)")
             .arg(cerrado),
         "EJECUCIÓN DETENIDA: no se puede conectar con el servidor ftp 127.0.0.1."},
        {"the FTP server never greets", [&] { gPuertoFtp = QString::number(mudo); },
         "ERROR: el servidor ftp 127.0.0.1 no responde (",
         "EJECUCIÓN DETENIDA: el servidor ftp 127.0.0.1 no responde", false, true},
        {"the FTP server stores no script",
         [&] { gPuertoFtp = QString::number(sinEscritura.puerto()); },
         "ERROR SUBIENDO FICHERO ejecuta.php: el servidor ftp responde 553 ",
         "EJECUCIÓN DETENIDA: la tienda no tiene el script ejecuta.php de esta versión"},
        {"the day's log is on a full disk", [] {},
         "EJECUCIÓN DETENIDA: no se puede escribir el fichero " + texto::Ruta(log),
         "EJECUCIÓN DETENIDA: no se puede escribir el fichero", true},
    };
    for (const Causa& c : causas) {
        for (const QString& accion : QStringList{"T", "V", "S", "limpieza"}) {
            SCOPED_TRACE(std::string(c.porque) + ", " + accion.toStdString());
            gPuertoFtp = QString::number(e.ftpPuerto);
            gClaveFtp = e.ftpClave;
            std::optional<VariableEntorno> limite;
            if (c.silencioCorto) limite.emplace("VEK_LIMITE_FTP", "1");
            c.prepara();
            QFile::remove(log);
            if (c.logLleno) {
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), log));
            }
            const Lineas l = EjecutaAccion(accion, log, trabajo.path());
            OlvidaFalloEscritura();
            QFile::remove(log);
            const std::string todo = l.todas.join('\n').toStdString();
            ASSERT_EQ(l.fallos.size(), 1) << todo;
            EXPECT_TRUE(l.fallos[0].startsWith(c.fallo)) << todo;
            const QStringList paradas = l.todas.filter(QStringLiteral("EJECUCIÓN DETENIDA"));
            ASSERT_EQ(paradas.size(), 1) << todo;
            EXPECT_TRUE(paradas[0].startsWith(c.detiene)) << todo;
            // Nothing is tried after the stop: no upload, no request.
            const QStringList despues = l.todas.mid(l.todas.indexOf(paradas[0]) + 1);
            for (const QString& s : despues) {
                EXPECT_FALSE(s.contains(QStringLiteral("subiendo"), Qt::CaseInsensitive) ||
                             s.contains(QStringLiteral("BORRANDO CACHÉ")) ||
                             s.contains(QStringLiteral("bloque")) ||
                             s == QStringLiteral("<pasos de la tienda>"))
                    << s.toStdString() << "\n"
                    << todo;
            }
        }
    }
}

// A session that cannot be opened stops the run at once: nothing could reach
// the shop, and each further attempt at a server that never answers would
// cost its 30 seconds again.
TEST_F(ServiciosPrueba, ConElServidorFtpCaidoLaEjecucionSeDetieneAlPrimerIntento) {
    Prepara(1);
    if (IsSkipped()) return;
    gPuertoFtp = QStringLiteral("1");
    Escribe(Local(QStringLiteral("PHPSHOP/bdlumar.ccc")), "viejo\r\nviejo\r\nviejo\r\nviejo\r\n");
    web->AbrirFTP();
    Escribe(Local(QStringLiteral("lote.sql")), "DELETE FROM ps_product||\r\n");
    EXPECT_EQ(web->EjecutaPHP(QStringLiteral("lote.sql"), QStringLiteral("P")),
              ResultadoRemoto::NoEjecutado);
    EXPECT_FALSE(SubirFicherosScripts(*web, registro));
    web->AbrirFTP();
    const QString cred = Local(QStringLiteral("PHPSHOP/bdlumar.ccc"));
    // Named with its port and the system's reason; after the stop nothing
    // more is tried (no upload of the scripts) and the one failure is the
    // connection's.
    const QStringList esperado = {
        "No se ha podido conectar con el servidor ftp 127.0.0.1 en el puerto 1 (Connection "
        "refused)",
        "EJECUCIÓN DETENIDA: no se puede conectar con el servidor ftp 127.0.0.1. No se envía "
        "nada más a la tienda",
        "LOTE NO ENVIADO (ejecución detenida): P"};
    EXPECT_EQ(LineasLog(), esperado) << qPrintable(LineasLog().join("\n"));
    EXPECT_EQ(registro.LineasError(), 1);
    EXPECT_EQ(web->Detenida(),
              QStringLiteral("no se puede conectar con el servidor ftp 127.0.0.1"));
    EXPECT_TRUE(QFile::exists(cred)) << "no credentials file is written or touched any more";
    EXPECT_FALSE(Log().contains(gClaveFtp));
}

// Each batch and list asks for a session: a live one of the same account is
// kept and starts again from the account's folder, as a new one would;
// another account gets a session of its own, in its own folder.
TEST_F(ServiciosPrueba, AbrirFTPConservaLaSesionVivaDeLaMismaCuenta) {
    Prepara(1);
    if (IsSkipped()) return;
    const auto& e = ServidoresPrueba::entorno();
    const auto cuenta = qScopeGuard([u = gUsuarioFtp, c = gClaveFtp] {
        gUsuarioFtp = u;
        gClaveFtp = c;
    });
    web->AbrirFTP();
    ASSERT_TRUE(web->mFTP->Conectado());
    Escribe(Local(QStringLiteral("a.txt")), "uno\r\n");
    ASSERT_TRUE(web->SubirFicheroWeb(Local(QStringLiteral("a.txt")), QStringLiteral("a.txt"),
                                     gCarpetaTienda));
    EXPECT_FALSE(web->mFTP->CarpetaActual().isEmpty());
    web->AbrirFTP();
    EXPECT_TRUE(web->mFTP->Conectado());
    EXPECT_TRUE(web->mFTP->CarpetaActual().isEmpty()) << "back in the account's folder";
    EXPECT_EQ(web->mFTP->GetFTPDirectory(), QStringLiteral("/"));

    gUsuarioFtp = e.ftpUsuario2;
    gClaveFtp = e.ftpClave2;
    web->AbrirFTP();
    ASSERT_TRUE(web->mFTP->Conectado());
    EXPECT_EQ(web->mFTP->GetFTPDirectory(), QStringLiteral("/") + e.ftpCarpeta2);
    EXPECT_FALSE(Log().contains(QStringLiteral("No se ha podido conectar")));
}

TEST_F(ServiciosPrueba, UnPuertoQueNoEsUnNumeroEsUnaConexionFallida) {
    Prepara(1);
    if (IsSkipped()) return;
    for (const QString& puerto :
         {QStringLiteral("veintiuno"), QStringLiteral("70000"), QStringLiteral("-5")}) {
        SCOPED_TRACE(qPrintable(puerto));
        gPuertoFtp = puerto;
        QFile::remove(registro.RutaLog);
        web = std::make_unique<ServiciosWeb>(registro);  // a fresh run
        web->AbrirFTP();
        EXPECT_EQ(LineasLog(),
                  (QStringList{"No se ha podido conectar con el servidor ftp 127.0.0.1",
                               "EJECUCIÓN DETENIDA: no se puede conectar con el servidor ftp "
                               "127.0.0.1. No se envía nada más a la tienda"}));
    }
}

// A script whose upload fails leaves the shop the copy it had: each goes up
// under a temporary name and replaces the old one only once it is whole.
TEST_F(ServiciosPrueba, LosScriptsSeSubenEnOrdenYElPrimerFalloDetieneElResto) {
    Prepara(0);
    if (IsSkipped()) return;
    for (const QString& s : kScripts) Escribe(EnTienda(s), "viejo");
    QFile::remove(Local(QStringLiteral("PHPSHOP/creapath.php")));
    web->AbrirFTP();
    EXPECT_FALSE(SubirFicherosScripts(*web, registro));
    for (const QString& s : kScripts) {
        SCOPED_TRACE(qPrintable(s));
        const QByteArray esperado = s == QLatin1String("creapath.php") ||
                                            s == QLatin1String("borracache.php") ||
                                            s == QLatin1String("borraimgobsoletas.php")
                                        ? QByteArray("viejo")
                                        : Lee(Local(QStringLiteral("PHPSHOP/") + s));
        EXPECT_EQ(Lee(EnTienda(s)), esperado);
    }
    EXPECT_TRUE(QDir(tienda->carpeta()).entryList({"*.subiendo"}, QDir::Files).isEmpty());
    EXPECT_EQ(LineasLog(), (QStringList{"Error subiendo fichero " +
                                            Local(QStringLiteral("PHPSHOP/creapath.php")),
                                        "ERROR SUBIENDO FICHERO creapath.php",
                                        "EJECUCIÓN DETENIDA: la tienda no tiene el script "
                                        "creapath.php de esta versión. No se envía nada más a "
                                        "la tienda"}));
}

// FTP accounts with fewer rights, as hosting companies hand them out. The
// shop never loses a working script: on a server that refuses to rename onto
// an existing name the script in place is moved aside (never deleted) while
// the new one takes its name; on one that renames nothing each file is
// stored under its own name, said once in the log with the server's reply.
// Two runs in a row each replace the scripts and run their batch.
class CuentasFtp : public ServiciosPrueba,
                   public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(CuentasFtp, LosScriptsSeSustituyenSinQueLaTiendaSeQuedeSinEllos) {
    const auto [nivel, cuenta] = GetParam();
    Prepara(nivel);
    if (IsSkipped()) return;
    struct Caso {
        const char* porque;
        ServidorFtpPropio::Cuenta cuenta;
        QStringList avisos;  // once per run
    };
    const std::vector<Caso> casos = {
        {"a server that renames over an existing file", ServidorFtpPropio::Cuenta::Completa, {}},
        {"a server that refuses to rename onto an existing name",
         ServidorFtpPropio::Cuenta::RenombraSinReemplazar,
         {}},
        {"a server that refuses every rename",
         ServidorFtpPropio::Cuenta::SinRenombrar,
         {"AVISO: el servidor ftp 127.0.0.1 no deja renombrar ficheros (550 Not enough "
          "privileges.): los ficheros de la tienda se suben directamente con su nombre, y una "
          "subida cortada deja el fichero a medias"}},
    };
    const Caso& c = casos[static_cast<size_t>(cuenta)];
    SCOPED_TRACE(c.porque);
    ServidorFtpPropio servidor(c.cuenta);
    ASSERT_GT(servidor.puerto(), 0) << "the test's own FTP server did not start";
    gPuertoFtp = QString::number(servidor.puerto());
    for (const QString& s : kScripts) Escribe(EnTienda(s), "viejo");
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez == 1 ? "the first run" : "the next run");
        registro.RutaLog.clear();
        QStringList lineas;
        const int oyente = registro.Suscribe([&](TipoLinea t, const QString& l) {
            if (t == TipoLinea::Aviso || t == TipoLinea::Error) lineas << l.mid(22);
        });
        web = std::make_unique<ServiciosWeb>(registro);
        web->SegundosEspera = 0;
        web->AbrirFTP();
        EXPECT_TRUE(SubirFicherosScripts(*web, registro));
        for (const QString& s : kScripts) {
            SCOPED_TRACE(qPrintable(s));
            EXPECT_EQ(Lee(EnTienda(s)), Lee(Local(QStringLiteral("PHPSHOP/") + s)));
        }
        const QString id = QString::number(900 + vez);
        Escribe(Local(QStringLiteral("lote.sql")),
                "INSERT INTO ps_manufacturer (id_manufacturer, name, date_add, date_upd, active) "
                "VALUES (" +
                    id.toLatin1() + ", 'vk', NOW(), NOW(), 1)||\r\n");
        EXPECT_EQ(web->EjecutaPHP(Local(QStringLiteral("lote.sql")), QStringLiteral("P")),
                  ResultadoRemoto::Ejecutado);
        web->CierraFTP();
        registro.Retira(oyente);
        EXPECT_EQ(lineas, c.avisos);
        EXPECT_EQ(ValorMySQL(tienda->baseDatos(),
                             "SELECT name FROM ps_manufacturer WHERE id_manufacturer = " + id)
                      .toString(),
                  QStringLiteral("vk"));
        EXPECT_EQ(
            QDir(tienda->carpeta())
                .entryList({"*.subiendo", "*.anterior", "sentencias*", "vkmarca*"}, QDir::Files),
            QStringList());
        // What the next run meets: the scripts of an earlier version.
        for (const QString& s : kScripts) Escribe(EnTienda(s), "viejo");
    }
}

std::string NombreCuenta(const ::testing::TestParamInfo<std::tuple<int, int>>& i) {
    static const char* const cuentas[] = {"RenombraSobreOtro", "RenombraSinReemplazar",
                                          "SinRenombrar"};
    return std::string(std::get<0>(i.param) == 0 ? "PrestaShop1600" : "PrestaShop1610") + "_" +
           cuentas[std::get<1>(i.param)];
}

INSTANTIATE_TEST_SUITE_P(NivelesTienda, CuentasFtp,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(0, 1, 2)),
                         NombreCuenta);

// A server that stores nothing: the first script names the server's reply and
// stops the run there; the shop keeps every script it had, and no batch is
// sent to meet them.
TEST_P(EjecucionRemota, UnScriptQueNoSePuedeColocarNombraLaRespuestaYDetieneLaEjecucion) {
    Prepara(GetParam());
    if (IsSkipped()) return;
    ServidorFtpPropio servidor(ServidorFtpPropio::Cuenta::SinEscritura);
    ASSERT_GT(servidor.puerto(), 0) << "the test's own FTP server did not start";
    gPuertoFtp = QString::number(servidor.puerto());
    for (const QString& s : kScripts) Escribe(EnTienda(s), "viejo");
    Escribe(Local(QStringLiteral("lote.sql")), "DELETE FROM ps_manufacturer||\r\n");
    web->AbrirFTP();
    EXPECT_FALSE(SubirFicherosScripts(*web, registro));
    EXPECT_EQ(web->EjecutaPHP(Local(QStringLiteral("lote.sql")), QStringLiteral("P")),
              ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(LineasLog(),
              (QStringList{"Error subiendo fichero " + Local(QStringLiteral("PHPSHOP/ejecuta.php")),
                           "ERROR SUBIENDO FICHERO ejecuta.php: el servidor ftp responde 553 Could "
                           "not create file.",
                           "EJECUCIÓN DETENIDA: la tienda no tiene el script ejecuta.php de esta "
                           "versión (553 Could not create file.). No se envía nada más a la tienda",
                           "LOTE NO ENVIADO (ejecución detenida): P"}));
    for (const QString& s : kScripts) {
        SCOPED_TRACE(qPrintable(s));
        EXPECT_EQ(Lee(EnTienda(s)), "viejo");
    }
}

// A run that has stopped sending changes nothing more on the server: the
// shop keeps its scripts, never a moment without them.
TEST_F(ServiciosPrueba, UnaEjecucionDetenidaNoDejaLaTiendaSinSusScripts) {
    Prepara(1);
    if (IsSkipped()) return;
    for (const QString& s : kScripts) Escribe(EnTienda(s), "viejo");
    Escribe(Local(QStringLiteral("a.txt")), "contenido");
    web->AbrirFTP();
    // Stopped by a folder it cannot enter; the session stays open.
    EXPECT_FALSE(web->SubirFicheroWeb(Local(QStringLiteral("a.txt")), QStringLiteral("a.txt"),
                                      QStringLiteral("/no/hay/")));
    ASSERT_FALSE(web->Detenida().isEmpty());
    ASSERT_TRUE(web->mFTP->Conectado());
    EXPECT_FALSE(SubirFicherosScripts(*web, registro));
    web->BorrarFicheroWeb(gCarpetaTienda + QStringLiteral("ejecuta.php"));
    for (const QString& s : kScripts) {
        SCOPED_TRACE(qPrintable(s));
        EXPECT_EQ(Lee(EnTienda(s)), "viejo");
    }
    // A run that goes on replaces them whole, leaving no temporary name.
    web = std::make_unique<ServiciosWeb>(registro);
    web->AbrirFTP();
    EXPECT_TRUE(SubirFicherosScripts(*web, registro));
    for (const QString& s : kScripts) {
        SCOPED_TRACE(qPrintable(s));
        EXPECT_EQ(Lee(EnTienda(s)), Lee(Local(QStringLiteral("PHPSHOP/") + s)));
    }
    EXPECT_TRUE(QDir(tienda->carpeta()).entryList({"*.subiendo"}, QDir::Files).isEmpty());
}

// A folder that cannot be entered (a wrong shop folder parameter) must not send
// the file to the folder in force, which may be the web root: the run stops
// sending anything.
TEST_F(ServiciosPrueba, UnaCarpetaRemotaInaccesibleDetieneLaEjecucionSinSubirNadaAOtraParte) {
    Prepara(1);
    if (IsSkipped()) return;
    Escribe(Local(QStringLiteral("a.txt")), "contenido");
    Escribe(Local(QStringLiteral("sentencias.sql")), "DELETE FROM ps_manufacturer||\r\n");
    web->AbrirFTP();
    ASSERT_TRUE(web->SubirFicheroWeb(Local(QStringLiteral("a.txt")), QStringLiteral("a.txt"),
                                     gCarpetaTienda));
    EXPECT_FALSE(web->SubirFicheroWeb(Local(QStringLiteral("falta.txt")), QStringLiteral("c.txt"),
                                      gCarpetaTienda));
    web->BorrarFicheroWeb(gCarpetaTienda + QStringLiteral("no-esta.txt"));
    web->BorrarFicheroWeb(gCarpetaTienda + QStringLiteral("a.txt"));
    EXPECT_FALSE(QFile::exists(EnTienda(QStringLiteral("a.txt"))));

    EXPECT_FALSE(web->SubirFicheroWeb(Local(QStringLiteral("a.txt")), QStringLiteral("b.txt"),
                                      QStringLiteral("/no/hay/")));
    EXPECT_FALSE(QFile::exists(EnTienda(QStringLiteral("b.txt"))));
    EXPECT_FALSE(web->Detenida().isEmpty());
    EXPECT_EQ(web->EjecutaPHP(Local(QStringLiteral("sentencias.sql")), QStringLiteral("P")),
              ResultadoRemoto::NoEjecutado);
    EXPECT_EQ(LineasLog(),
              (QStringList{"Error subiendo fichero " + Local(QStringLiteral("falta.txt")),
                           "EJECUCIÓN DETENIDA: no se puede entrar en la carpeta remota /no/hay/. "
                           "No se envía nada más a la tienda",
                           "Error subiendo fichero " + Local(QStringLiteral("a.txt")),
                           "LOTE NO ENVIADO (ejecución detenida): P"}));
    const QString raiz = ServidoresPrueba::entorno().raizWeb;
    for (const char* f : {"b.txt", "sentencias.sql"}) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(QFile::exists(QDir(raiz).filePath(QLatin1String(f))));
    }
}

// A database failure in an unattended run reaches the day's log through its
// box: the error line holds the server's reason, not only the number.
TEST(RegistroLog, UnErrorDeBaseDeDatosLlevaSuMotivoEnSuLinea) {
    EstadoCompartidoGuardado estado;
    QTemporaryDir dir;
    RegistroVolcado registro;
    registro.RutaLog = dir.filePath(QStringLiteral("log.txt"));
    ui::EstableceDesatendido(true);
    ui::EstableceRegistroMensajes([&](const QString& t) { registro.Registra(t); });
    testing::internal::CaptureStderr();
    MuestraError(db::DbError{db::kErrorSinRespuesta,
                             QStringLiteral("Lost connection to server during query QMYSQL: "
                                            "Unable to execute query"),
                             QStringLiteral("MySQL")});
    testing::internal::GetCapturedStderr();
    const QStringList lineas =
        texto::DeCp1252(Lee(registro.RutaLog))
            .split(QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1) << lineas.join('\n').toStdString();
    EXPECT_EQ(lineas[0].mid(22),
              QStringLiteral("[ERROR] ERROR: -2147217871 | Descripción: Lost connection to server "
                             "during query QMYSQL: Unable to execute query | Módulo: MySQL"));
}

// The statements did not reach the shop: the script is not asked at all and
// the batch is not executed, whatever a script would have answered.
TEST(EjecucionRemotaSinServidores, SinSentenciasSubidasElLoteNoSeEjecuta) {
    QTemporaryDir dir;
    const QString sentencias = dir.filePath(QStringLiteral("sentencias.sql"));
    Escribe(sentencias, "DELETE FROM ps_product||\r\n");
    gCarpetaTienda = QStringLiteral("/tienda/");
    gSitioWeb = QStringLiteral("http://tienda/");
    RegistroVolcado registro;
    RemotoGrabado remoto;
    remoto.Escucha(registro);
    remoto.sube = [](const QString&, const QString&, const QString&) { return false; };
    remoto.responde = [](const QString&) {
        return Contesta(QStringLiteral("Sentencias ejecutadas: 1 de 1"));
    };
    EXPECT_EQ(EjecutaSentenciasRemotas(remoto, registro, sentencias, QStringLiteral("PROCESO")),
              ResultadoRemoto::NoEjecutado);
    EXPECT_TRUE(remoto.pasos.contains("log ERROR SUBIENDO FICHERO sentencias.sql"));
    EXPECT_TRUE(remoto.pasos.filter(QStringLiteral("Pagina")).isEmpty());
}

// What the program counts in a statements file is what the shop's script runs:
// a file it would refuse (cut short) is never sent.
// A phase that found nothing to change: no upload, no request, no error,
// whatever the state of the FTP session (here none at all).
TEST(EjecucionRemotaSinServidores, UnLoteSinSentenciasNoSeEnviaYNoEsUnError) {
    QTemporaryDir dir;
    const std::vector<std::pair<const char*, std::optional<QByteArray>>> casos = {
        {"the phase left no file", std::nullopt},
        {"an empty file", QByteArray()},
        {"only blank lines and comments", QByteArray("\r\n  \r\n-- nada\r\n# tampoco\r\n")},
    };
    for (const auto& [porque, contenido] : casos) {
        SCOPED_TRACE(porque);
        const QString ruta = dir.filePath(QStringLiteral("sentencias.sql"));
        QFile::remove(ruta);
        if (contenido) Escribe(ruta, *contenido);
        RegistroVolcado registro;
        QStringList lineas;
        registro.Suscribe([&](TipoLinea, const QString& l) { lineas << l; });
        ServiciosWeb web(registro);
        web.SegundosEspera = 0;
        EXPECT_EQ(web.EjecutaPHP(ruta, QStringLiteral("P")), ResultadoRemoto::Ejecutado);
        EXPECT_TRUE(lineas.isEmpty()) << qPrintable(lineas.join('\n'));
        EXPECT_FALSE(web.mFTP->Conectado()) << "no session was opened for nothing";
    }
}

TEST(CuentaSentencias, ComoLasCuentaElScriptDeLaTienda) {
    struct Caso {
        const char* porque;
        QByteArray fichero;
        int sentencias;
    };
    const std::vector<Caso> casos = {
        {"one per line", "A||\r\nB||\r\n", 2},
        {"a statement over several lines", "INSERT\r\nINTO x||\r\n", 1},
        {"|| inside a quoted value is data, even at a line end", "INSERT 'a||\r\nb'||\r\n", 1},
        {"an escaped quote does not close the value", "INSERT 'a\\'||\r\n'||\r\n", 1},
        {"blanks after the terminator", "A||  \t\r\n", 1},
        {"the last one without a line end", "A||", 1},
        {"cut after the last terminator", "A||\r\nDELETE FROM x WHERE id=", -1},
        {"cut inside a value", "A||\r\nINSERT 'ab", -1},
        {"comments and empty statements do not count", "-- it's\r\n||\r\n/* '' */A||\r\n# x\r\n",
         1},
        {"an empty file", "", 0},
        {"an unclosed comment", "A||\r\n/* x", -1},
        {"article end lines are no statements",
         "A||\r\n" + LineaFinArticulo() + "B||\r\n" + LineaFinArticulo(), 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(CuentaSentencias(c.fichero), c.sentencias);
    }
}

// Work files travel under the run's token; only the shop's scripts get it.
TEST(TokenEjecucion, NombresYDireccionesDelaEjecucion) {
    gSitioWeb = QStringLiteral("http://tienda/");
    const QString t = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Named by the token's SHA-256: a listing of the shop folder shows no token.
    const QString h =
        QStringLiteral("3eb1bd439947eb762998e566ccc2e099c791118b2f40579cc4f7da2b5061b7f9");
    EXPECT_EQ(HuellaToken(t), h);
    EXPECT_EQ(NombreTrabajoRemoto("imgborra.txt", t), "imgborra_" + h + ".txt");
    EXPECT_EQ(NombreTrabajoRemoto("/tienda/sentencias.sql", t), "/tienda/sentencias_" + h + ".sql");
    EXPECT_EQ(NombreTrabajoRemoto("ejecuta.php", t), "ejecuta.php");
    EXPECT_EQ(NombreTrabajoRemoto("123.jpg", t), "123.jpg");
    // The parts of a picture list, each under its own name.
    EXPECT_EQ(NombreTrabajoRemoto("imgart_3.txt", t), "imgart_" + h + "_3.txt");
    EXPECT_EQ(NombreTrabajoRemoto("/tienda/imgfam_12.txt", t), "/tienda/imgfam_" + h + "_12.txt");
    EXPECT_EQ(NombreTrabajoRemoto("imgart_0.txt", t), "imgart_0.txt");
    EXPECT_EQ(NombreTrabajoRemoto("imgart_x.txt", t), "imgart_x.txt");
    EXPECT_EQ(UrlConToken("http://tienda/ejecuta.php", t), "http://tienda/ejecuta.php?token=" + t);
    EXPECT_EQ(UrlConToken("http://tienda/dimensiona.php?fichero=imgart.txt", t),
              "http://tienda/dimensiona.php?fichero=imgart.txt&token=" + t);
    EXPECT_EQ(UrlConToken("http://otra/ejecuta.php", t), "http://otra/ejecuta.php");
    EXPECT_EQ(UrlConToken("http://tienda/index.php?buscar=1", t),
              "http://tienda/index.php?buscar=1");
    RegistroVolcado registro;
    ServiciosWeb a(registro), b(registro);
    EXPECT_EQ(a.Token().size(), 32);
    EXPECT_NE(a.Token(), b.Token());
}

}  // namespace
