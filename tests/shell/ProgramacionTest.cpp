// The scheduling examples of docs/unattended.md, as written there: the cron
// line runs the nightly job (scripts/vek_noche, as installed) in cron's bare
// environment, and the systemd service and timer pass systemd's own check.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ApoyoShell.h"
#include "shell/BloqueoEmpresa.h"
#include "shell/Ventanas.h"
#include "sync/RegistroVolcado.h"

#ifndef VEK_SOURCE_DIR
#define VEK_SOURCE_DIR "."
#endif

namespace {

QString Documento() {
    QFile f(QStringLiteral(VEK_SOURCE_DIR "/docs/unattended.md"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The fenced blocks of a kind ("crontab", "ini"), in order.
QStringList Bloques(const QString& documento, const QString& clase) {
    QStringList bloques;
    const QRegularExpression re(QStringLiteral("```") + clase + QStringLiteral("\\n(.*?)```"),
                                QRegularExpression::DotMatchesEverythingOption);
    for (auto it = re.globalMatch(documento); it.hasNext();) bloques << it.next().captured(1);
    return bloques;
}

QString Programa() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../veklumar"));
}

const QString kNoche = QStringLiteral(VEK_SOURCE_DIR "/scripts/vek_noche");

// A folder of programs as `cmake --install` makes one: the nightly job as the
// project ships it, beside a `veklumar` that is the program built here
// (`sustituto` empty) or a script with that body (none when `sustituto` is
// "-"). Returns the nightly job's path there.
QString CarpetaBin(const QString& carpeta, const QByteArray& sustituto) {
    const QString bin = carpeta + QStringLiteral("/bin");
    const QString noche = bin + QStringLiteral("/vek_noche");
    const QString programa = bin + QStringLiteral("/veklumar");
    if (!QDir().mkpath(bin) || !QFile::copy(kNoche, noche)) return QString();
    if (sustituto.isEmpty()) return QFile::link(Programa(), programa) ? noche : QString();
    if (sustituto == "-") return noche;
    QFile f(programa);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\n" + sustituto) <= 0 ||
        !f.setPermissions(QFile::ReadOwner | QFile::ExeOwner))
        return QString();
    return noche;
}

// The crontab block as documented: its variable lines (MAILTO=...) and the
// command of its one job line (the five time fields taken off), the work and
// data folders replaced by these, the nightly job by `noche`.
struct LineaCron {
    QStringList variables;
    QString orden;
};
LineaCron LeeLineaCron(const QString& trabajo, const QString& datos, const QString& noche) {
    LineaCron l;
    const QStringList bloques = Bloques(Documento(), QStringLiteral("crontab"));
    if (bloques.size() != 1) return l;
    static const QRegularExpression variable(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*="));
    for (const QString& linea : bloques[0].split(u'\n', Qt::SkipEmptyParts)) {
        if (variable.match(linea).hasMatch()) {
            l.variables << linea.trimmed();
            continue;
        }
        QString orden = linea.trimmed();
        for (int i = 0; i < 5; ++i) orden = orden.mid(orden.indexOf(u' ') + 1).trimmed();
        l.orden = orden.replace(QStringLiteral("/srv/veklumar/trabajo"), trabajo)
                      .replace(QStringLiteral("/srv/veklumar/datos"), datos)
                      .replace(QStringLiteral("/usr/local/bin/vek_noche"), noche);
    }
    return l;
}

// What cron makes of a job: its command run by /bin/sh in cron's bare
// environment (no display, a bare PATH, the home folder as the current one),
// with the crontab's variables; what it writes is what cron mails.
struct Cron {
    bool termino = false;
    int estado = -1;
    QString correo;
};
Cron EjecutaComoCron(const LineaCron& linea) {
    QTemporaryDir casa;
    QProcess sh;
    QProcessEnvironment cron;
    cron.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    cron.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    cron.insert(QStringLiteral("HOME"), casa.path());
    for (const QString& v : linea.variables) cron.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
    sh.setProcessEnvironment(cron);
    sh.setWorkingDirectory(casa.path());
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), linea.orden});
    Cron c;
    c.termino = sh.waitForFinished(60000);
    c.estado = sh.exitCode();
    c.correo = QString::fromUtf8(sh.readAll());
    return c;
}

// The day's log of the work folder, as the nightly job names it.
QString LogDelDia(const QString& trabajo) {
    return QDir::cleanPath(RutaLogDelDia(trabajo, QDate::currentDate()));
}

bool Escribe(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size();
}

// A company's feed settings: the nightly job runs the feed for it.
bool PonFeed(const QString& trabajo) {
    return QDir(trabajo).mkpath(QStringLiteral("PHPSHOP")) &&
           Escribe(trabajo + QStringLiteral("/PHPSHOP/000001solostocks_config.txt"),
                   "COMPANY:  EMPRESA UNO, S.L.\r\n");
}

// A stand-in for the program: notes its switch in llamadas.txt, writes to
// the day's log (Windows-1252, CR LF) a failure line naming its switch when
// it fails and its closing line, writes a line to standard error and ends
// with @S@ for the synchronisation, @F@ for the feed.
const QByteArray kSustituto = R"(dia="HISTORICOWEB/$(date +%Y%m%d)VUELCOPRESTASHOP.TXT"
sello="[$(date '+%d/%m/%Y %H:%M:%S')]"
case "$1" in /PRESTASHOP:*) s=@S@ ;; *) s=@F@ ;; esac
echo "$1" >>llamadas.txt
mkdir -p HISTORICOWEB
[ "$s" -eq 0 ] || printf '%s ERROR: EL ART\315CULO A1 DE %s NO SE HA ENVIADO\r\n' "$sello" "$1" >>"$dia"
[ "$s" -eq 0 ] || printf '%s No se ha podido conectar con el servidor ftp 127.0.0.1 en el puerto 2121 (%s)\r\n' "$sello" "$1" >>"$dia"
[ "$s" -eq 0 ] || printf '%s LOTE NO ENVIADO (ejecuci\363n detenida): %s\r\n' "$sello" "$1" >>"$dia"
printf '%s FIN DE LA EJECUCI\323N: empresa 000001, %s, estado %s\r\n' "$sello" "$1" "$s" >>"$dia"
echo "motivo de $1" >&2
exit "$s"
)";

QByteArray Sustituto(int sincronizacion, int feed) {
    return QByteArray(kSustituto)
        .replace("@S@", QByteArray::number(sincronizacion))
        .replace("@F@", QByteArray::number(feed));
}

// The value of a unit's setting ("ExecStart"), as written.
QString ValorUnidad(const QString& unidad, const QString& clave) {
    const QRegularExpression re(QStringLiteral("^") + clave + QStringLiteral("=(.*)$"),
                                QRegularExpression::MultilineOption);
    return re.match(unidad).captured(1).trimmed();
}

class Programacion : public EntornoShell {};

// The line as documented, its folders replaced by this test's, the nightly
// job by the one the project ships beside the program built here. Another
// run holds the company here, so each run ends at once with its own status:
// the line reached the program with the company, the synchronisation first,
// then the feed (the company has one); the day's log in the work folder ends
// with their closing lines, and cron's mail names the night's status, the
// day's log and what the program wrote to standard error.
TEST_F(Programacion, LaLineaDeCronDeLaDocumentacionEjecutaElPrograma) {
    QTemporaryDir instalacion;
    const QString noche = CarpetaBin(instalacion.path(), {});
    ASSERT_FALSE(noche.isEmpty());
    const LineaCron linea = LeeLineaCron(Trabajo(), Datos(), noche);
    ASSERT_TRUE(linea.orden.contains(noche)) << linea.orden.toStdString();
    EXPECT_TRUE(linea.variables.filter(QRegularExpression(QStringLiteral("^MAILTO="))).size() == 1)
        << "nobody is mailed: " << linea.variables.join(u' ').toStdString();

    CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}});
    const QMap<QString, QVariant> p = ParametrosValidos();
    CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    ASSERT_TRUE(PonFeed(Trabajo()));
    BloqueoEmpresa enCurso;
    ASSERT_TRUE(enCurso.Toma(Datos(), QStringLiteral("000001")));

    const Cron c = EjecutaComoCron(linea);
    ASSERT_TRUE(c.termino) << "the program waited for somebody";
    const QStringList log = LineasLogDelDia(Trabajo());
    const QStringList cierres = log.filter(QStringLiteral("FIN DE LA EJECUCIÓN"));
    ASSERT_EQ(cierres.size(), 2) << log.join(u'\n').toStdString();
    EXPECT_TRUE(cierres[0].contains(QStringLiteral("empresa 000001, /PRESTASHOP, estado 5")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(cierres[1].contains(QStringLiteral("empresa 000001, /SOLOSTOCKS, estado 5")))
        << log.join(u'\n').toStdString();
    EXPECT_EQ(log.last(), cierres[1]);
    QFile errores(Trabajo() + QStringLiteral("/veklumar-noche.txt"));
    ASSERT_TRUE(errores.open(QIODevice::ReadOnly)) << "standard error went elsewhere";
    EXPECT_TRUE(errores.readAll().contains("ya se está sincronizando"));
    EXPECT_EQ(c.estado, kSalidaEmpresaOcupada) << c.correo.toStdString();
    for (const QString& texto : {QStringLiteral("the night ended with status 5"),
                                 QStringLiteral("veklumar /PRESTASHOP:000001 ended with status 5"),
                                 QStringLiteral("veklumar /SOLOSTOCKS:000001 ended with status 5"),
                                 QStringLiteral("Day's log: ") + LogDelDia(Trabajo()),
                                 QStringLiteral("ya se está sincronizando")})
        EXPECT_TRUE(c.correo.contains(texto)) << texto.toStdString() << "\n"
                                              << c.correo.toStdString();
}

// Each pair of statuses of the night's two runs through the documented line,
// the program replaced by a stand-in that ends with them: the feed runs after
// the synchronisation whatever that one ended with, and only when the company
// has one; the night's status is the first that needs a person (neither 0
// nor 5), else 5, else 0; cron mails (the job writes something) for every
// night but a clean one, naming each run's status, the day's log, the
// night's failure lines of that log (in UTF-8, none of an earlier run of the
// day, no closing line) and what the runs wrote to standard error.
TEST_F(Programacion, LaLineaDeCronAvisaDeCadaNocheSalvoLaLimpia) {
    const struct {
        int sincronizacion;
        int feed;  // -1: the company has no feed
        int noche;
        const char* porque;
    } casos[] = {
        {kSalidaCorrecta, kSalidaCorrecta, kSalidaCorrecta, "a clean night: no mail"},
        {kSalidaCorrecta, -1, kSalidaCorrecta, "no feed: the synchronisation alone, no mail"},
        {kSalidaFallo, kSalidaCorrecta, kSalidaFallo, "a start-up failure needs a person"},
        {kSalidaLineaIncorrecta, -1, kSalidaLineaIncorrecta, "a command line naming nothing"},
        {kSalidaConErrores, kSalidaCorrecta, kSalidaConErrores,
         "rows left out: the feed runs after them all the same"},
        {kSalidaNoEjecutado, kSalidaNoEjecutado, kSalidaNoEjecutado, "the shop was not reached"},
        {kSalidaEmpresaOcupada, kSalidaEmpresaOcupada, kSalidaEmpresaOcupada,
         "another run was going on"},
        {kSalidaEmpresaOcupada, kSalidaConErrores, kSalidaConErrores,
         "the feed's rows left out need a person, whatever the synchronisation found"},
        {kSalidaCorrecta, kSalidaNoEjecutado, kSalidaNoEjecutado, "the feed was not uploaded"},
        {kSalidaConErrores, kSalidaNoEjecutado, kSalidaConErrores,
         "the first status that needs a person is the night's"},
    };
    const QString log = LogDelDia(Trabajo());
    ASSERT_TRUE(QDir(Trabajo()).mkpath(QStringLiteral("HISTORICOWEB")));
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.porque);
        QTemporaryDir instalacion;
        const QString noche =
            CarpetaBin(instalacion.path(), Sustituto(caso.sincronizacion, qMax(caso.feed, 0)));
        ASSERT_FALSE(noche.isEmpty());
        for (const char* f :
             {"/llamadas.txt", "/veklumar-noche.txt", "/PHPSHOP/000001solostocks_config.txt"})
            QFile::remove(Trabajo() + QLatin1String(f));
        if (caso.feed >= 0) {
            ASSERT_TRUE(PonFeed(Trabajo()));
        }
        // An earlier run of the day, with a failure of its own.
        ASSERT_TRUE(Escribe(log, "[15/12/2026 01:00:00] ERROR: DE OTRA EJECUCI\xD3N\r\n"));

        const Cron c = EjecutaComoCron(LeeLineaCron(Trabajo(), Datos(), noche));
        ASSERT_TRUE(c.termino);
        EXPECT_EQ(c.estado, caso.noche) << c.correo.toStdString();
        QFile llamadas(Trabajo() + QStringLiteral("/llamadas.txt"));
        ASSERT_TRUE(llamadas.open(QIODevice::ReadOnly));
        EXPECT_EQ(llamadas.readAll(), caso.feed >= 0
                                          ? QByteArray("/PRESTASHOP:000001\n/SOLOSTOCKS:000001\n")
                                          : QByteArray("/PRESTASHOP:000001\n"));
        if (caso.noche == kSalidaCorrecta) {
            EXPECT_EQ(c.correo, QString()) << "a mail for a night that went well";
            continue;
        }
        QStringList textos = {
            QStringLiteral("the night ended with status %1").arg(caso.noche),
            QStringLiteral("veklumar /PRESTASHOP:000001 ended with status %1")
                .arg(caso.sincronizacion),
            QStringLiteral("Day's log: ") + log,
            QStringLiteral("motivo de /PRESTASHOP:000001"),
        };
        // A failure line need not say ERROR (the FTP connection's); a status
        // line the stop leaves (a batch not sent) is no failure of its own.
        if (caso.sincronizacion != kSalidaCorrecta)
            textos << QStringLiteral("ERROR: EL ARTÍCULO A1 DE /PRESTASHOP:000001 NO SE HA ENVIADO")
                   << QStringLiteral(
                          "No se ha podido conectar con el servidor ftp 127.0.0.1 en "
                          "el puerto 2121 (/PRESTASHOP:000001)");
        if (caso.feed >= 0)
            textos
                << QStringLiteral("veklumar /SOLOSTOCKS:000001 ended with status %1").arg(caso.feed)
                << QStringLiteral("motivo de /SOLOSTOCKS:000001");
        if (caso.feed > 0)
            textos << QStringLiteral(
                "ERROR: EL ARTÍCULO A1 DE /SOLOSTOCKS:000001 NO SE HA ENVIADO");
        for (const QString& texto : textos)
            EXPECT_TRUE(c.correo.contains(texto)) << texto.toStdString() << "\n"
                                                  << c.correo.toStdString();
        EXPECT_FALSE(c.correo.contains(QStringLiteral("DE OTRA EJECUCIÓN")))
            << c.correo.toStdString();
        EXPECT_FALSE(c.correo.contains(QStringLiteral("FIN DE LA EJECUCIÓN")))
            << c.correo.toStdString();
        EXPECT_FALSE(c.correo.contains(QStringLiteral("LOTE NO ENVIADO")))
            << c.correo.toStdString();
    }
}

// A night whose program could not start says so, naming neither the
// program's status nor a run: a work folder that is not there (a share not
// mounted yet), a nightly job without the program beside it.
TEST_F(Programacion, SiElProgramaNoArrancaElCorreoLoDice) {
    const QString falta = Trabajo() + QStringLiteral("/no-montada");
    const struct {
        const char* porque;
        QString trabajo;
        QByteArray programa;
        QString dice;
    } casos[] = {
        {"a work folder that is not there", falta, Sustituto(0, 0),
         QStringLiteral("veklumar 000001 did not start: the work folder ") + falta +
             QStringLiteral(" cannot be entered (No such file or directory)")},
        {"no program beside the nightly job", Trabajo(), "-",
         QStringLiteral("/bin/veklumar is missing or cannot be run")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.porque);
        QTemporaryDir instalacion;
        const QString noche = CarpetaBin(instalacion.path(), caso.programa);
        ASSERT_FALSE(noche.isEmpty());
        const Cron c = EjecutaComoCron(LeeLineaCron(caso.trabajo, Datos(), noche));
        ASSERT_TRUE(c.termino);
        EXPECT_EQ(c.estado, kSalidaFallo) << c.correo.toStdString();
        EXPECT_TRUE(c.correo.contains(QStringLiteral("veklumar 000001 did not start: ")))
            << c.correo.toStdString();
        EXPECT_TRUE(c.correo.contains(caso.dice)) << c.correo.toStdString();
        EXPECT_FALSE(c.correo.contains(QStringLiteral("ended with status")))
            << c.correo.toStdString();
        EXPECT_FALSE(QFileInfo::exists(Trabajo() + QStringLiteral("/llamadas.txt")));
    }
}

TEST_F(Programacion, LasUnidadesDeSystemdDeLaDocumentacionSonValidas) {
    const QString analiza = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analiza.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed here: the units are not checked";
    const QStringList bloques = Bloques(Documento(), QStringLiteral("ini"));
    ASSERT_EQ(bloques.size(), 3);
    QTemporaryDir carpeta;
    QStringList ficheros;
    QStringList sufijos;
    for (QString unidad : bloques) {
        const QString primera = unidad.section(u'\n', 0, 0);
        ASSERT_TRUE(primera.startsWith(QStringLiteral("# /etc/systemd/system/")))
            << primera.toStdString();
        const QString nombre = QFileInfo(primera.mid(2)).fileName();
        sufijos << QFileInfo(nombre).suffix();
        unidad.replace(QStringLiteral("/usr/local/bin/vek_noche"), kNoche);
        QFile f(carpeta.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(unidad.toUtf8());
        ficheros << f.fileName();
    }
    EXPECT_EQ(sufijos, (QStringList{"service", "timer", "service"}));
    EXPECT_TRUE(bloques[1].contains(QStringLiteral("Persistent=true")));
    EXPECT_TRUE(bloques[0].contains(QStringLiteral("Environment=PATH_CONNECT=")));
    EXPECT_TRUE(bloques[0].contains(QStringLiteral("WorkingDirectory=")));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(analiza, QStringList{QStringLiteral("verify")} + ficheros);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString salida = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString();
    // Warnings about the units themselves count too; notes about the host's
    // own units (this machine may run no systemd at all) do not.
    for (const QString& l : salida.split(u'\n', Qt::SkipEmptyParts))
        EXPECT_FALSE(l.contains(QStringLiteral("veklumar-000001"))) << l.toStdString();
}

// The service counts only 5 (another run was going on) as a success, so any
// other status but 0 (3: rows left out for a person) fails the unit, and its
// OnFailure= starts the documented mail unit. That unit's command, run as
// systemd runs it with `systemctl` and `mail` stand-ins, mails the failed
// unit's status.
TEST_F(Programacion, ElFalloDeLaUnidadSeEnviaAUnaPersona) {
    const QStringList bloques = Bloques(Documento(), QStringLiteral("ini"));
    ASSERT_EQ(bloques.size(), 3);
    const QString servicio = bloques[0], aviso = bloques[2];
    const auto valor = ValorUnidad;
    EXPECT_EQ(valor(servicio, QStringLiteral("SuccessExitStatus")).split(u' ', Qt::SkipEmptyParts),
              QStringList{QString::number(kSalidaEmpresaOcupada)});
    const QString alFallar = valor(servicio, QStringLiteral("OnFailure"));
    const QString plantilla = QFileInfo(aviso.section(u'\n', 0, 0).mid(2)).fileName();
    ASSERT_TRUE(plantilla.endsWith(QStringLiteral("@.service"))) << plantilla.toStdString();
    ASSERT_EQ(alFallar,
              plantilla.chopped(QStringLiteral(".service").size()) + QStringLiteral("%n.service"));

    // systemd's own rewriting of the command line: %i is the instance (the
    // failed unit), $$ a plain $.
    const QString unidad = QStringLiteral("veklumar-000001.service");
    QString orden = valor(aviso, QStringLiteral("ExecStart"));
    ASSERT_FALSE(orden.isEmpty());
    orden.replace(QStringLiteral("%i"), unidad).replace(QStringLiteral("$$"), QStringLiteral("$"));
    QTemporaryDir sustitutos;
    const QString correo = sustitutos.filePath(QStringLiteral("correo.txt"));
    auto sustituto = [&](const QString& nombre, const QByteArray& cuerpo) {
        QFile f(sustitutos.filePath(nombre));
        return f.open(QIODevice::WriteOnly) && f.write("#!/bin/sh\n" + cuerpo) > 0 &&
               f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    };
    ASSERT_TRUE(sustituto(QStringLiteral("systemctl"),
                          "echo \"$@\"; echo 'Main PID: 7 (code=exited, status=3)'\n"));
    ASSERT_TRUE(sustituto(QStringLiteral("mail"),
                          "{ echo \"args: $*\"; cat; } > '" + correo.toUtf8() + "'\n"));
    QProcess sh;
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("PATH"), sustitutos.path() + QStringLiteral(":/usr/bin:/bin"));
    sh.setProcessEnvironment(entorno);
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), orden});
    ASSERT_TRUE(sh.waitForFinished(60000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAll().toStdString();
    QFile f(correo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "nothing was mailed: " << orden.toStdString();
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(
        texto.contains(QStringLiteral("veklumar: ") + unidad + QStringLiteral(" needs a person")))
        << texto.toStdString();
    // The stand-in wrote the arguments it was given: the failed unit's status.
    EXPECT_TRUE(texto.contains(QRegularExpression(
        QStringLiteral("^status .*") + QRegularExpression::escape(unidad) + QStringLiteral("$"),
        QRegularExpression::MultilineOption)))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("status=3"))) << texto.toStdString();
}

// The service's command run as systemd runs it (in its WorkingDirectory,
// with its Environment), the program replaced by one whose synchronisation
// leaves 40 articles out and writes 20 lines to standard error: the unit's
// status is 3, and what the nightly job writes, which the journal keeps,
// fits with room to spare (systemd's own lines) in the journal lines the
// mail unit sends, its status line and the day's log first.
TEST_F(Programacion, LaNocheDeLaUnidadCabeEnElCorreo) {
    const QStringList bloques = Bloques(Documento(), QStringLiteral("ini"));
    ASSERT_EQ(bloques.size(), 3);
    const QString servicio = bloques[0];
    const QRegularExpression lineas(QStringLiteral("--lines=([0-9]+)"));
    const int enElCorreo =
        lineas.match(ValorUnidad(bloques[2], QStringLiteral("ExecStart"))).captured(1).toInt();
    ASSERT_GT(enElCorreo, 0);
    const QString entorno = ValorUnidad(servicio, QStringLiteral("Environment"));
    ASSERT_TRUE(entorno.startsWith(QStringLiteral("PATH_CONNECT="))) << entorno.toStdString();

    QTemporaryDir instalacion;
    const QString noche = CarpetaBin(
        instalacion.path(), QByteArray(R"(dia="HISTORICOWEB/$(date +%Y%m%d)VUELCOPRESTASHOP.TXT"
mkdir -p HISTORICOWEB
for i in $(seq 1 40); do
    printf '[01/01/2026 02:30:00] ERROR: EL ART\315CULO A%s NO SE HA ENVIADO\r\n' "$i" >>"$dia"
    [ "$i" -gt 20 ] || echo "caja $i de $1" >&2
done
exit 3
)"));
    ASSERT_FALSE(noche.isEmpty());
    QString orden = ValorUnidad(servicio, QStringLiteral("ExecStart"));
    ASSERT_TRUE(orden.startsWith(QStringLiteral("/usr/local/bin/vek_noche ")))
        << orden.toStdString();
    orden.replace(QStringLiteral("/usr/local/bin/vek_noche"), noche);
    QProcess sh;
    QProcessEnvironment sistema;
    sistema.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    sistema.insert(QStringLiteral("PATH_CONNECT"), Datos());
    sh.setProcessEnvironment(sistema);
    sh.setWorkingDirectory(Trabajo());
    sh.setProcessChannelMode(QProcess::MergedChannels);
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), orden});
    ASSERT_TRUE(sh.waitForFinished(60000));
    const QString diario = QString::fromUtf8(sh.readAll());
    EXPECT_EQ(sh.exitCode(), kSalidaConErrores) << diario.toStdString();
    const QStringList escritas = diario.split(u'\n', Qt::SkipEmptyParts);
    EXPECT_LE(escritas.size(), enElCorreo - 8) << diario.toStdString();
    ASSERT_GE(escritas.size(), 3) << diario.toStdString();
    EXPECT_EQ(
        escritas[0],
        QStringLiteral("veklumar 000001: the night ended with status 3 (README, Exit status)"));
    EXPECT_TRUE(
        escritas[1].contains(QStringLiteral("veklumar /PRESTASHOP:000001 ended with status 3")))
        << diario.toStdString();
    EXPECT_EQ(escritas[2], QStringLiteral("Day's log: ") + LogDelDia(Trabajo()));
    for (const QString& texto : {QStringLiteral("Its failure lines of this night (40):"),
                                 QStringLiteral("ERROR: EL ARTÍCULO A30 NO SE HA ENVIADO"),
                                 QStringLiteral("... and 10 more in the log"),
                                 QStringLiteral("caja 20 de /PRESTASHOP:000001")})
        EXPECT_TRUE(diario.contains(texto)) << texto.toStdString() << "\n" << diario.toStdString();
    EXPECT_FALSE(diario.contains(QStringLiteral("A31 NO SE HA ENVIADO"))) << diario.toStdString();
}

}  // namespace
