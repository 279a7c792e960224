// The scheduling examples of docs/unattended.md, as written there: the cron
// line runs the program in cron's bare environment, and the systemd service
// and timer pass systemd's own check.

#include <QCoreApplication>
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

// The crontab block as documented: its variable lines (MAILTO=...) and the
// command of its one job line (the five time fields taken off), the work and
// data folders replaced by these, the program by `programa`.
struct LineaCron {
    QStringList variables;
    QString orden;
};
LineaCron LeeLineaCron(const QString& trabajo, const QString& datos, const QString& programa) {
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
                      .replace(QStringLiteral("/usr/local/bin/veklumar"), programa);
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

class Programacion : public EntornoShell {};

// The line as documented, its folders and program replaced by this test's.
// Another run holds the company here, so the run ends at once with its own
// status: the line reached the program with the company, the day's log in
// the work folder ends with the closing line, and cron's mail names the
// status with what the program wrote to standard error.
TEST_F(Programacion, LaLineaDeCronDeLaDocumentacionEjecutaElPrograma) {
    const LineaCron linea = LeeLineaCron(Trabajo(), Datos(), Programa());
    ASSERT_TRUE(linea.orden.contains(Programa())) << linea.orden.toStdString();
    EXPECT_TRUE(linea.variables.filter(QRegularExpression(QStringLiteral("^MAILTO="))).size() == 1)
        << "nobody is mailed: " << linea.variables.join(u' ').toStdString();

    CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}});
    const QMap<QString, QVariant> p = ParametrosValidos();
    CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    BloqueoEmpresa enCurso;
    ASSERT_TRUE(enCurso.Toma(Datos(), QStringLiteral("000001")));

    const Cron c = EjecutaComoCron(linea);
    ASSERT_TRUE(c.termino) << "the program waited for somebody";
    const QStringList log = LineasLogDelDia(Trabajo());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("empresa 000001, /PRESTASHOP, estado 5")))
        << log.join(u'\n').toStdString();
    QFile errores(Trabajo() + QStringLiteral("/veklumar-cron.txt"));
    ASSERT_TRUE(errores.open(QIODevice::ReadOnly)) << "standard error went elsewhere";
    EXPECT_TRUE(errores.readAll().contains("ya se está sincronizando"));
    EXPECT_TRUE(
        c.correo.contains(QStringLiteral("ended with status %1").arg(kSalidaEmpresaOcupada)))
        << c.correo.toStdString();
    EXPECT_TRUE(c.correo.contains(QStringLiteral("ya se está sincronizando")))
        << c.correo.toStdString();
}

// Each exit status through the documented line, the program replaced by one
// that writes a line to standard error and ends with that status: cron
// mails (the job writes something) for every status but 0, naming it and
// carrying the line.
TEST_F(Programacion, LaLineaDeCronAvisaDeCadaEstadoSalvoCero) {
    const struct {
        int estado;
        const char* porque;
    } casos[] = {
        {kSalidaCorrecta, "everything was applied: no mail"},
        {kSalidaFallo, "a start-up failure needs a person"},
        {kSalidaLineaIncorrecta, "a command line that names nothing to run"},
        {kSalidaConErrores, "rows left out for a person to mend"},
        {kSalidaNoEjecutado, "the shop was not reached: the person may try again"},
        {kSalidaEmpresaOcupada, "another run was going on"},
    };
    const QString programa = Trabajo() + QStringLiteral("/programa-falso");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.porque);
        QFile::remove(programa);
        QFile::remove(Trabajo() + QStringLiteral("/veklumar-cron.txt"));
        {
            QFile f(programa);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("#!/bin/sh\necho \"motivo de $1\" >&2\nexit %1\n")
                        .arg(caso.estado)
                        .toUtf8());
        }
        ASSERT_TRUE(QFile::setPermissions(programa, QFile::ReadOwner | QFile::ExeOwner));
        const Cron c = EjecutaComoCron(LeeLineaCron(Trabajo(), Datos(), programa));
        ASSERT_TRUE(c.termino);
        if (caso.estado == kSalidaCorrecta) {
            EXPECT_EQ(c.correo, QString()) << "a mail for a run that went well";
            continue;
        }
        EXPECT_TRUE(c.correo.contains(QStringLiteral("ended with status %1").arg(caso.estado)))
            << c.correo.toStdString();
        EXPECT_TRUE(c.correo.contains(QStringLiteral("motivo de /PRESTASHOP:000001")))
            << c.correo.toStdString();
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
        unidad.replace(QStringLiteral("/usr/local/bin/veklumar"), Programa());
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
    auto valor = [](const QString& unidad, const QString& clave) {
        const QRegularExpression re(QStringLiteral("^") + clave + QStringLiteral("=(.*)$"),
                                    QRegularExpression::MultilineOption);
        return re.match(unidad).captured(1).trimmed();
    };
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

}  // namespace
