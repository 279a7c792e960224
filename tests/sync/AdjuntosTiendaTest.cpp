// The attachment phase finding the shop's rows of a document again, on both
// shop schemas: by the name it is stored under, or, for a row of a version
// that stored documents under their own names, by a path in `mime` shorter
// than the column. A path cut by the column never finds another document.

#include <QCryptographicHash>
#include <QDir>

#include "EntornoFase.h"
#include "sync/EstadoVolcado.h"

namespace {

class AdjuntosTienda : public EntornoFase {
  protected:
    void SetUp() override {
        EntornoFase::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        gCarpetaTienda = QStringLiteral("/tienda/");
    }
    void TearDown() override {
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        gCarpetaTienda.clear();
        EntornoFase::TearDown();
    }

    QString Documento(const QString& relativa) {
        const QString ruta = dir.filePath(relativa);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(ruta).path()));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 " + relativa.toUtf8());
        return ruta;
    }
    static QString Sha(const QString& ruta) {
        return QString::fromLatin1(
            QCryptographicHash::hash(ruta.toUtf8(), QCryptographicHash::Sha1).toHex());
    }

    // One run of the phase over the documents asked for, each product's
    // links removed first as the update step does.
    ResultadoRemoto Corre(const QList<QPair<QString, qint32>>& pedidos) {
        gAdjuntos = QVector<AdjuntoPendiente>(1);
        for (const auto& [ruta, producto] : pedidos) {
            gConexionTienda->Execute(
                QStringLiteral("DELETE FROM ps_product_attachment WHERE id_product=%1")
                    .arg(producto));
            gAdjuntos.append(
                {QStringLiteral("A%1").arg(producto), producto, ruta, QStringLiteral("Ficha")});
        }
        EstadoVolcado v(*servicios);
        v.RutaSentencias = volcado->RutaSentencias;
        return SubeAdjuntos(v);
    }

    // Each product's document as the shop serves it: the stored name.
    QStringList Servidos() {
        return FilasTienda(QStringLiteral(
            "SELECT p.id_product,a.id_attachment,a.file FROM ps_product_attachment p LEFT JOIN "
            "ps_attachment a ON a.id_attachment=p.id_attachment ORDER BY 1"));
    }
};

// A path of exactly the column's length, and a longer one that begins with
// it: each product keeps its own document, with the same id, run after run.
TEST_P(AdjuntosTienda, UnaRutaCortadaNoEncuentraOtroDocumento) {
    const int resto = 128 - int(dir.path().size()) - 2 - int(qstrlen("ficha.pdf"));
    ASSERT_GT(resto, 0);
    const QString a = Documento(QString(resto, 'c') + QStringLiteral("/ficha.pdf"));
    ASSERT_EQ(a.size(), 128);
    const QString b = Documento(QString(resto, 'c') + QStringLiteral("/ficha.pdf.anterior.pdf"));
    ASSERT_TRUE(b.startsWith(a));
    // Either document may come first in a run.
    for (int vez = 1; vez <= 4; ++vez) {
        SCOPED_TRACE(vez);
        const QList<QPair<QString, qint32>> pedidos =
            vez % 2 ? QList<QPair<QString, qint32>>{{b, 2}, {a, 1}}
                    : QList<QPair<QString, qint32>>{{a, 1}, {b, 2}};
        EXPECT_EQ(Corre(pedidos), ResultadoRemoto::Ejecutado);
        EXPECT_EQ(Servidos(), (QStringList{"1|2|" + Sha(a), "2|1|" + Sha(b)}));
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT COUNT(*) FROM ps_attachment")),
                  QStringList{"2"});
    }
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
}

// Two paths that differ only in an accent: the shop compares `mime` without
// accents, so a row stored by its name is never looked for by its path, or
// the second run would give both products one row and one file. Each product
// keeps its own document, with the same id, run after run.
TEST_P(AdjuntosTienda, UnaRutaQueSoloDifiereEnUnAcentoEsOtroDocumento) {
    const QString acento = Documento(QStringLiteral("docs/caf\u00e9.pdf"));
    const QString llana = Documento(QStringLiteral("docs/cafe.pdf"));
    ASSERT_NE(Sha(acento), Sha(llana));
    ASSERT_EQ(FilasTienda(QStringLiteral("SELECT '%1'='%2'").arg(acento, llana)), QStringList{"1"})
        << "the shop tells the two paths apart: this test proves nothing here";
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        remoto.pasos.clear();
        EXPECT_EQ(Corre({{acento, 1}, {llana, 2}}), ResultadoRemoto::Ejecutado);
        EXPECT_EQ(Servidos(), (QStringList{"1|1|" + Sha(acento), "2|2|" + Sha(llana)}));
        // Each document's own file goes up under its own name.
        for (const QString& ruta : {acento, llana})
            EXPECT_EQ(remoto.pasos.filter(QStringLiteral("Subir ") + Sha(ruta)).size(), 1)
                << remoto.pasos.join('\n').toStdString();
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_attachment,mime FROM ps_attachment "
                                             "ORDER BY 1")),
                  (QStringList{"1|" + acento, "2|" + llana}));
    }
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
}

// Rows the shop already holds for a document, and which of them it finds.
TEST_P(AdjuntosTienda, FilasAnterioresQueSeEncuentran) {
    const QString corta = Documento(QStringLiteral("manual.pdf"));
    const int resto = 128 - int(dir.path().size()) - 2 - int(qstrlen("larga.pdf"));
    const QString larga = Documento(QString(resto, 'l') + QStringLiteral("/larga.pdf"));
    ASSERT_EQ(larga.size(), 128);
    struct Caso {
        const char* porque;
        QString fila;       // the row already in ps_attachment (id 5)
        QString ruta;       // the document the run sends
        QString servido;    // product 30's link afterwards
        QString restantes;  // number of ps_attachment rows afterwards
    };
    auto fila = [](const QString& file, const QString& mime) {
        return QStringLiteral("(5,'%1','x.pdf',1,'%2')").arg(file, mime);
    };
    const std::vector<Caso> casos = {
        {"an earlier version's row, found by its path", fila("manual.pdf", corta), corta,
         "30|5|" + Sha(corta), "1"},
        {"a row stored by its name", fila(Sha(corta), corta), corta, "30|5|" + Sha(corta), "1"},
        {"a row of another document whose cut path reads the same is not this one",
         fila(Sha(larga + "x"), larga), larga, "30|6|" + Sha(larga), "2"},
        {"an earlier version's row with a path as long as the column may have been cut",
         fila("larga.pdf", larga), larga, "30|6|" + Sha(larga), "2"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        for (const char* t : {"ps_attachment", "ps_attachment_lang", "ps_product_attachment"})
            gConexionTienda->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        gConexionTienda->Execute(
            QStringLiteral(
                "INSERT INTO ps_attachment (id_attachment,file,file_name,file_size,mime) VALUES ") +
            c.fila);
        EXPECT_EQ(Corre({{c.ruta, 30}}), ResultadoRemoto::Ejecutado);
        EXPECT_EQ(Servidos(), QStringList{c.servido});
        EXPECT_EQ(FilasTienda(QStringLiteral("SELECT COUNT(*) FROM ps_attachment")),
                  QStringList{c.restantes});
    }
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
}

// Two shop rows of one document: the second goes with its rows in every
// language and the product links that name it; the first keeps its id.
TEST_P(AdjuntosTienda, LaSegundaFilaDelMismoDocumentoSeLlevaSusEnlaces) {
    const QString doc = Documento(QStringLiteral("montaje.pdf"));
    gConexionTienda->Execute(
        QStringLiteral("INSERT INTO ps_attachment (id_attachment,file,file_name,file_size,mime) "
                       "VALUES (5,'%1','montaje.pdf',1,'%2'),(6,'%1','montaje.pdf',1,'%2')")
            .arg(Sha(doc), doc));
    gConexionTienda->Execute(QStringLiteral(
        "INSERT INTO ps_attachment_lang (id_attachment,id_lang,name,description) VALUES "
        "(5,1,'m','d'),(6,1,'m','d'),(6,2,'m','d')"));
    gConexionTienda->Execute(QStringLiteral(
        "INSERT INTO ps_product_attachment (id_product,id_attachment) VALUES (31,6),(32,6)"));
    EXPECT_EQ(Corre({{doc, 30}}), ResultadoRemoto::Ejecutado);
    EXPECT_EQ(Servidos(), QStringList{"30|5|" + Sha(doc)});
    EXPECT_EQ(FilasTienda(QStringLiteral("SELECT id_attachment FROM ps_attachment")),
              QStringList{"5"});
    EXPECT_EQ(FilasTienda(QStringLiteral(
                  "SELECT id_attachment,id_lang FROM ps_attachment_lang ORDER BY 1,2")),
              (QStringList{"5|1", "5|2"}));
    EXPECT_TRUE(ErroresDeLotes().isEmpty()) << qPrintable(ErroresDeLotes().join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Niveles, AdjuntosTienda, ::testing::Values(0, 1), NivelTienda);

}  // namespace
