#pragma once
// The lock file (QLockFile) that a process killed while it held it leaves
// behind: written as a lock of a process that is gone, on this host.

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QString>

inline bool BloqueoDeProcesoMuerto(const QString& ruta) {
    QProcess breve;
    breve.start(QStringLiteral("true"), {});
    if (!breve.waitForStarted()) return false;
    const qint64 muerto = breve.processId();
    breve.waitForFinished();
    QByteArray contenido;
    {
        QLockFile propio(ruta);
        if (!propio.tryLock(0)) return false;
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly)) return false;
        contenido = f.readAll();
    }  // unlocked: the file goes
    const qsizetype fin = contenido.indexOf('\n');
    QFile f(ruta);
    return fin > 0 && f.open(QIODevice::WriteOnly) &&
           f.write(QByteArray::number(muerto) + contenido.mid(fin)) > 0;
}
