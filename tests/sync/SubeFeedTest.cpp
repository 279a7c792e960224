// The feed's upload on the FTP accounts hosting companies hand out: the feed
// the marketplace reads is replaced, never deleted before its replacement is
// in place, and stays as it was when the new one cannot be stored.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include "core/cFTP.h"
#include "support/ServidorFtpPropio.h"
#include "support/Servidores.h"
#include "sync/PublicaFeed.h"

namespace {

QByteArray Lee(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no está>");
}

void Escribe(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
}

TEST(SubeFeed, ElFeedEnUsoSoloSeSustituyeCuandoElNuevoPuedeOcuparSuSitio) {
    REQUIERE_SERVIDORES();
    using Cuenta = ServidorFtpPropio::Cuenta;
    struct Caso {
        const char* porque;
        Cuenta cuenta;
        bool subido;
        QByteArray queda;  // the feed the marketplace then reads
    };
    const std::vector<Caso> casos = {
        {"renames over the feed: the new one takes its place", Cuenta::Completa, true, "nuevo"},
        {"refuses to rename over an existing file: the old one goes aside first",
         Cuenta::RenombraSinReemplazar, true, "nuevo"},
        {"renames nothing: the feed is stored under its name", Cuenta::SinRenombrar, true, "nuevo"},
        {"stores nothing: the old feed stays", Cuenta::SinEscritura, false, "viejo"},
    };
    const ServidoresPrueba& e = ServidoresPrueba::entorno();
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString nuevo = local.filePath(QStringLiteral("feed.xml"));
    Escribe(nuevo, "nuevo");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        ServidorFtpPropio servidor(c.cuenta);
        ASSERT_GT(servidor.puerto(), 0);
        // A folder of this case's own inside the shared web root.
        const QString carpeta =
            QStringLiteral("feed_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        const QString remota = e.raizWeb + QLatin1Char('/') + carpeta;
        ASSERT_TRUE(QDir().mkpath(remota));
        Escribe(remota + QStringLiteral("/VekLumar.xml"), "viejo");

        cFTP ftp;
        ASSERT_TRUE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), servidor.puerto(), e.ftpUsuario,
                                       e.ftpClave));
        ASSERT_TRUE(ftp.SetFTPDirectory(QLatin1Char('/') + carpeta));
        QString error;
        EXPECT_EQ(SubeFeed(ftp, nuevo, error), c.subido) << qPrintable(error);
        ftp.CloseConnection();

        EXPECT_EQ(Lee(remota + QStringLiteral("/VekLumar.xml")), c.queda);
        // Nothing of the upload is left beside it.
        EXPECT_EQ(QDir(remota).entryList(QDir::Files), QStringList{QStringLiteral("VekLumar.xml")});
        EXPECT_EQ(error.isEmpty(), c.subido);
        QDir(remota).removeRecursively();
    }
}

}  // namespace
