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

class Programacion : public EntornoShell {};

// The line as documented, its folders and program replaced by this test's:
// cron's environment has no display, a bare PATH and the home folder as the
// current one. Another run holds the company here, so the run ends at once
// with its own status: the line reached the program with the company, and
// the day's log in the work folder ends with the closing line.
TEST_F(Programacion, LaLineaDeCronDeLaDocumentacionEjecutaElPrograma) {
    const QStringList bloques = Bloques(Documento(), QStringLiteral("crontab"));
    ASSERT_EQ(bloques.size(), 1);
    const QString linea = bloques[0].trimmed();
    const QStringList campos = linea.split(u' ', Qt::SkipEmptyParts);
    ASSERT_GT(campos.size(), 6) << linea.toStdString();
    QString orden = linea;
    for (int i = 0; i < 5; ++i) orden = orden.mid(orden.indexOf(u' ') + 1).trimmed();
    orden.replace(QStringLiteral("/srv/veklumar/trabajo"), Trabajo())
        .replace(QStringLiteral("/srv/veklumar/datos"), Datos())
        .replace(QStringLiteral("/usr/local/bin/veklumar"), Programa());
    ASSERT_TRUE(orden.contains(Programa())) << orden.toStdString();

    CreaListaEmpresas(Datos(), {{"000001", "EMPRESA UNO, S.L."}});
    const QMap<QString, QVariant> p = ParametrosValidos();
    CreaEmpresa(Datos(), QStringLiteral("000001"), &p);
    BloqueoEmpresa enCurso;
    ASSERT_TRUE(enCurso.Toma(Datos(), QStringLiteral("000001")));

    QTemporaryDir casa;
    QProcess sh;
    QProcessEnvironment cron;
    cron.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    cron.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    cron.insert(QStringLiteral("HOME"), casa.path());
    sh.setProcessEnvironment(cron);
    sh.setWorkingDirectory(casa.path());
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), orden});
    ASSERT_TRUE(sh.waitForFinished(60000)) << "the program waited for somebody";
    EXPECT_EQ(sh.exitCode(), kSalidaEmpresaOcupada) << sh.readAllStandardError().toStdString();
    const QStringList log = LineasLogDelDia(Trabajo());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("empresa 000001, /PRESTASHOP, estado 5")))
        << log.join(u'\n').toStdString();
    QFile errores(Trabajo() + QStringLiteral("/veklumar-cron.txt"));
    ASSERT_TRUE(errores.open(QIODevice::ReadOnly)) << "standard error went elsewhere";
    EXPECT_TRUE(errores.readAll().contains("ya se está sincronizando"));
}

TEST_F(Programacion, LasUnidadesDeSystemdDeLaDocumentacionSonValidas) {
    const QString analiza = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analiza.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed here: the units are not checked";
    const QStringList bloques = Bloques(Documento(), QStringLiteral("ini"));
    ASSERT_EQ(bloques.size(), 2);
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
    EXPECT_EQ(sufijos, (QStringList{"service", "timer"}));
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

}  // namespace
