// The nightly job as a scheduler runs it: scripts/vek_noche, beside the
// program built here as `cmake --install` puts them, on the catalogue of a
// company with a marketplace feed, against a fresh shop at both schema
// levels. The catalogue leaves FECHAMODIFICACION empty, so every night sends
// every article again, with new addresses for its pictures.

#include <QRegularExpression>

#include "EntornoFeed.h"
#include "ProgramaCatalogo.h"
#include "sync/PublicaFeed.h"

namespace {

class NochePrograma : public ProgramaCatalogo {
  protected:
    void SetUp() override {
        ProgramaCatalogo::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(bin_.isValid());
        noche_ = bin_.filePath(QStringLiteral("vek_noche"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/scripts/vek_noche"), noche_));
        ASSERT_TRUE(QFile::link(programa_, bin_.filePath(QStringLiteral("veklumar"))));
        ASSERT_TRUE(
            feedprueba::EscribeConfig(trabajo_->filePath(QStringLiteral("PHPSHOP/") + kEmpresa +
                                                         QStringLiteral("solostocks_config.txt")),
                                      feedprueba::LineasConfig(false)));
    }

    struct Noche {
        bool termino = false;
        int estado = -1;
        QString correo;  // what it wrote: what cron mails
    };
    Noche EjecutaNoche() {
        QProcess proceso;
        PreparaProceso(proceso);
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        proceso.start(noche_, {kEmpresa});
        Noche n;
        n.termino = proceso.waitForFinished(300000);
        if (!n.termino) proceso.kill(), proceso.waitForFinished();
        n.estado = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
        n.correo = QString::fromUtf8(proceso.readAll());
        return n;
    }

    // The pictures the feed on the server links, as paths below img/p.
    QStringList FotosDelFeed() const {
        const QString feed =
            QString::fromUtf8(feedprueba::LeeBytes(tienda_->carpeta() + u'/' + kNombreFeedRemoto));
        static const QRegularExpression foto(
            QStringLiteral("<PHOTO><!\\[CDATA\\[[^\\]]*/(img/p/[^\\]]+)\\]\\]></PHOTO>"));
        QStringList fotos;
        for (auto it = foto.globalMatch(feed); it.hasNext();) fotos << it.next().captured(1);
        return fotos;
    }

    // Each link of the feed names a file the shop holds.
    void CompruebaFotosDelFeed() const {
        const QStringList fotos = FotosDelFeed();
        EXPECT_FALSE(fotos.isEmpty()) << "the feed links no picture";
        for (const QString& f : fotos)
            EXPECT_TRUE(QFile::exists(tienda_->carpeta() + u'/' + f))
                << "the feed links a picture the shop no longer has: " << f.toStdString();
    }

    QTemporaryDir bin_;
    QString noche_;
};

// A clean night writes nothing and leaves a feed whose pictures are there.
// The next night sends every article again, replacing their pictures, and
// leaves one out (a code the shop cannot hold): it ends with 3, the feed
// still follows the synchronisation, so its links name the new pictures, and
// what cron mails names the day's log and holds the line of the article left
// out.
TEST_P(NochePrograma, LaNocheTerminaConElFeedDeLasFotosNuevasYDiceQueMirar) {
    const Noche primera = EjecutaNoche();
    ASSERT_TRUE(primera.termino) << "the night waited for somebody";
    EXPECT_EQ(primera.estado, kSalidaCorrecta) << primera.correo.toStdString();
    EXPECT_EQ(primera.correo, QString()) << "a mail for a clean night";
    const QStringList fotosAntes = FotosDelFeed();
    CompruebaFotosDelFeed();
    if (HasFailure()) return;

    Erp(QStringLiteral(
        "INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, CODIVA, PVP1, PVP2, PVP3, "
        "PVP4, PVP5, KILOS) VALUES ('010101ŁÓDŹ', 'LLAVE DE ŁÓDŹ', 'S', 1, 3, 3, 3, 3, 3, 1)"));
    const Noche segunda = EjecutaNoche();
    ASSERT_TRUE(segunda.termino) << "the night waited for somebody";
    EXPECT_EQ(segunda.estado, kSalidaConErrores) << segunda.correo.toStdString();
    const QStringList cierres = Log().filter(QStringLiteral("FIN DE LA EJECUCIÓN"));
    ASSERT_EQ(cierres.size(), 4) << Log().join(u'\n').toStdString();
    EXPECT_TRUE(cierres[2].contains(QStringLiteral("/PRESTASHOP, estado 3")))
        << cierres[2].toStdString();
    EXPECT_TRUE(cierres[3].contains(QStringLiteral("/SOLOSTOCKS, estado 0")))
        << cierres[3].toStdString();
    EXPECT_NE(FotosDelFeed(), fotosAntes) << "the night replaced no picture: nothing was shown";
    CompruebaFotosDelFeed();
    const QString log = QDir(trabajo_->path())
                            .filePath(QStringLiteral("HISTORICOWEB/") +
                                      QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                      QStringLiteral("VUELCOPRESTASHOP.TXT"));
    for (const QString& texto :
         {QStringLiteral("veklumar 000001: the night ended with status 3"),
          QStringLiteral("veklumar /PRESTASHOP:000001 ended with status 3"),
          QStringLiteral("veklumar /SOLOSTOCKS:000001 ended with status 0"),
          QStringLiteral("Day's log: ") + log,
          QStringLiteral("Its failure lines of this night (1):"),
          QStringLiteral("ERROR: EL ARTÍCULO 010101?ÓD? NO SE HA SINCRONIZADO: SU CÓDIGO LLEVA LOS "
                         "CARACTERES U+0141 U+0179")})
        EXPECT_TRUE(segunda.correo.contains(texto)) << texto.toStdString() << "\n"
                                                    << segunda.correo.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Niveles, NochePrograma, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
