/*
 * Checks the bookkeeping of PublicacionArticulos through its public calls. Articles are recorded
 * with Escrito and grouped into batches that CierraLote closes as run or not run. Failures of
 * pictures or products are then reported, and Confirmados must give only articles of batches
 * closed true with none of their pictures or products failed. Sentencias must hold update
 * statements that touch only rows still at the 1970 date, two per date and per slice of ids.
 */
#include <gtest/gtest.h>

#include "sync/PublicacionArticulos.h"

// Three articles in two batches: 10 with pictures 1-2, 11 with none, 12 with
// picture 3 in the second batch.
struct CasoPublicacion {
    const char* nombre;
    bool primerLote, segundoLote;
    // 0 skips the FallaProducto call, as for fotoFallida.
    int fotoFallida;  // 0: none
    qint32 productoFallido;
    QList<qint32> confirmados;
};

class PublicacionArticulosTabla : public ::testing::TestWithParam<CasoPublicacion> {};

TEST_P(PublicacionArticulosTabla, SoloLoQueLlegoEnteroRecibeLaFecha) {
    const CasoPublicacion& c = GetParam();
    PublicacionArticulos p;
    // The third and fourth arguments are the first and last picture: 11 gets (3, 2), an empty
    // range.
    p.Escrito(10, QStringLiteral("'2026-03-01'"), 1, 2);
    p.Escrito(11, QStringLiteral("'2026-03-01'"), 3, 2);
    p.CierraLote(c.primerLote);
    p.Escrito(12, QStringLiteral("'2026-03-02'"), 3, 3);
    p.CierraLote(c.segundoLote);
    if (c.fotoFallida) p.FallaFoto(c.fotoFallida);
    if (c.productoFallido) p.FallaProducto(c.productoFallido);
    EXPECT_EQ(p.Confirmados(), c.confirmados);
    int sentencias = 0;
    for (const QString& s : p.Sentencias()) {
        ++sentencias;
        // Each statement may only touch products not yet confirmed, so a newer run's date is never
        // overwritten.
        EXPECT_TRUE(s.contains(QStringLiteral("WHERE date_upd='1970-01-01 00:00:00'")))
            << s.toStdString();
    }
    // One pair (product and shop rows) per date that has products.
    QSet<QString> fechas;
    for (qint32 id : c.confirmados)
        fechas.insert(id == 12 ? QStringLiteral("b") : QStringLiteral("a"));
    EXPECT_EQ(sentencias, 2 * fechas.size());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PublicacionArticulosTabla,
    ::testing::Values(CasoPublicacion{"Todo", true, true, 0, 0, {10, 11, 12}},
                      CasoPublicacion{"LotePerdido", false, true, 0, 0, {12}},
                      CasoPublicacion{"FotoDeUnaParteFallida", true, true, 2, 0, {11, 12}},
                      CasoPublicacion{"FotoDelSegundoLote", true, true, 3, 0, {10, 11}},
                      CasoPublicacion{"AdjuntoFallido", true, true, 0, 11, {10, 12}},
                      CasoPublicacion{"NadaConfirmado", false, false, 0, 0, {}}),
    [](const ::testing::TestParamInfo<CasoPublicacion>& i) { return std::string(i.param.nombre); });

TEST(PublicacionArticulos, LasSentenciasDanLaFechaDelArticuloPorTandas) {
    PublicacionArticulos p;
    // One id more than a statement holds, all with one date: two pairs of statements. The second
    // pair names only the last id.
    for (qint32 id = 1; id <= PublicacionArticulos::kProductosPorSentencia + 1; ++id)
        p.Escrito(id, QStringLiteral("'2026-03-01'"), 1, 0);
    p.CierraLote(true);
    const QStringList s = p.Sentencias();
    ASSERT_EQ(s.size(), 4);
    EXPECT_TRUE(
        s.at(0).startsWith(QStringLiteral("UPDATE ps_product SET date_upd='2026-03-01' WHERE ")));
    EXPECT_TRUE(s.at(1).startsWith(QStringLiteral("UPDATE ps_product_shop SET ")));
    EXPECT_TRUE(s.at(2).endsWith(QStringLiteral(" IN (") +
                                 QString::number(PublicacionArticulos::kProductosPorSentencia + 1) +
                                 QStringLiteral(")||")));
}

// A batch the shop ran with errors is never confirmed, but its rows may be in
// the shop and its pictures are uploaded: a picture of it the shop deletes
// takes its image rows away, and its failures name the article.
TEST(PublicacionArticulos, UnLoteConErroresConservaSusArticulosParaSusFotos) {
    PublicacionArticulos p;
    p.Escrito(10, QStringLiteral("'2026-03-01'"), 1, 2, QStringLiteral("A10"));
    p.CierraLote(false);
    p.Escrito(11, QStringLiteral("'2026-03-01'"), 3, 3, QStringLiteral("A11"));
    // A lost batch still maps its pictures to its article, as picture 3 shows below.
    p.PierdeLote();
    EXPECT_EQ(p.ArticuloDeFoto(2), QStringLiteral("A10"));
    EXPECT_EQ(p.ArticuloDeFoto(3), QStringLiteral("A11"));
    // No written article covers picture 4.
    EXPECT_EQ(p.ArticuloDeFoto(4), QString());
    EXPECT_FALSE(p.FotoSinLote(2)) << "its pictures go to the shop";
    p.RetiraImagen(2, 77);
    const QStringList s = p.Sentencias();
    EXPECT_TRUE(s.contains(QStringLiteral("DELETE FROM ps_image WHERE id_image=77||")))
        << s.join('\n').toStdString();
    // Removing image 77 of article 10 makes exactly one statement that sets a new cover for that
    // product.
    EXPECT_TRUE(s.filter(QStringLiteral("SET cover=1 WHERE id_product=10 ")).size() == 1)
        << s.join('\n').toStdString();
    EXPECT_EQ(p.Confirmados(), QList<qint32>());
}
