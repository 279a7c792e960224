// A scheduled run killed at a moment nobody chose, then the next night's clean
// run: the shop must be the shop a clean run alone leaves. The articles changed
// yesterday, so the clean run sends again only what the shop does not count as
// published. Rows killed at a seeded delay and rows killed at the first log
// line of each late phase (documents, pictures). Each row of the
// table kills the real program after a delay drawn from a fixed seed (a
// fraction of a clean run's length, so the moments fall in every phase), runs
// it again to its end and compares both shops product by product, by
// reference (ids may differ): rows, prices, categories, specific prices,
// combinations, stock, images with the file of every size, attachments with
// their files.

#include <QCryptographicHash>
#include <QThread>
#include <random>

#include "ProgramaCatalogo.h"

namespace {

QString Huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(sin fichero)");
    return QString::fromLatin1(
        QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
}

}  // namespace

class RecuperacionTrasCorte : public ProgramaCatalogo {
  protected:
    // A fresh shop and company whose articles all changed yesterday: a
    // product the shop holds from today is up to date, and only what the
    // shop does not count as published is sent again.
    void PreparaCambiadosAyer() {
        Prepara();
        Erp(QStringLiteral("UPDATE M_ARTIC SET FECHAMODIFICACION=#%1#")
                .arg(QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"))));
    }

    // Starts "/PRESTASHOP" and kills it (SIGKILL) after `ms` milliseconds,
    // unless it ended before.
    bool EjecutaYMata(int ms) {
        QProcess proceso;
        Arranca(proceso, QStringLiteral("/PRESTASHOP"));
        if (!proceso.waitForStarted()) return false;
        const bool termino = proceso.waitForFinished(ms);
        if (!termino) {
            proceso.kill();
            proceso.waitForFinished();
        }
        return !termino;
    }

    // Starts "/PRESTASHOP" and kills it as soon as its log holds a line
    // beginning with `linea`.
    bool EjecutaYMataEn(const QString& linea) {
        QProcess proceso;
        Arranca(proceso, QStringLiteral("/PRESTASHOP"));
        if (!proceso.waitForStarted()) return false;
        while (!proceso.waitForFinished(5)) {
            for (const QString& l : Log())
                if (l.startsWith(linea)) {
                    proceso.kill();
                    proceso.waitForFinished();
                    return true;
                }
        }
        return false;
    }

    // The next run and the shop it leaves against the shop of a clean run.
    void CompruebaSiguienteEjecucion(const QMap<QString, QString>& esperada) {
        const EjecucionPrograma siguiente = Ejecuta();
        ASSERT_TRUE(siguiente.termino);
        EXPECT_EQ(siguiente.estado, 0) << siguiente.error.toStdString();
        const QMap<QString, QString> tienda = Tienda();
        EXPECT_EQ(tienda.keys(), esperada.keys());
        for (auto it = esperada.cbegin(); it != esperada.cend(); ++it)
            EXPECT_EQ(tienda.value(it.key()).toStdString(), it.value().toStdString())
                << "product " << it.key().toStdString();
        EXPECT_EQ(SinConfirmar(), 0);
    }

    QStringList Lista(const QString& sql) const {
        QStringList l = Filas(sql);
        l.sort();
        return l;
    }

    // The files of an image: the picture itself and every size, by content.
    QString FicherosImagen(const QString& n) const {
        QStringList digitos;
        for (QChar c : n) digitos << QString(c);
        const QString base =
            tienda_->carpeta() + QStringLiteral("/img/p/") + digitos.join('/') + '/' + n;
        QStringList partes{Huella(base + QStringLiteral(".jpg"))};
        for (const QString& tipo :
             Filas(QStringLiteral("SELECT name FROM ps_image_type WHERE products=1 ORDER BY name")))
            partes << tipo + '=' +
                          (QFile::exists(base + '-' + tipo + QStringLiteral(".jpg"))
                               ? QStringLiteral("si")
                               : QStringLiteral("no"));
        return partes.join(',');
    }

    // What the shop shows of each product, by reference.
    QMap<QString, QString> Tienda() const {
        QMap<QString, QString> tienda;
        for (const QString& fila : Filas(QStringLiteral(
                 "SELECT id_product, reference, price, weight, minimal_quantity, active, "
                 "id_manufacturer, id_tax_rules_group, supplier_reference, "
                 "(SELECT vek_familia FROM ps_category c WHERE "
                 "c.id_category=p.id_category_default) FROM ps_product p"))) {
            const QString id = fila.section('|', 0, 0);
            QStringList d{fila.section('|', 1)};
            auto de = [&](const char* sql) { d << Lista(QString::fromUtf8(sql).arg(id)); };
            de("SELECT CONCAT_WS('|', price, id_category_default, minimal_quantity, active) "
               "FROM ps_product_shop WHERE id_product=%1");
            // A new product's description keeps a blank at its end that an
            // update does not write: the same text to a customer.
            de("SELECT CONCAT_WS('|', id_lang, name, link_rewrite, TRIM(description), "
               "description_short, meta_title, meta_keywords) FROM ps_product_lang "
               "WHERE id_product=%1");
            de("SELECT CONCAT_WS('|', IFNULL(c.vek_familia, c.id_category), cp.position) "
               "FROM ps_category_product cp JOIN ps_category c USING (id_category) "
               "WHERE cp.id_product=%1");
            de("SELECT CONCAT_WS('|', t.name, t.id_lang) FROM ps_product_tag pt "
               "JOIN ps_tag t USING (id_tag) WHERE pt.id_product=%1");
            de("SELECT CONCAT_WS('|', id_product_attribute MOD 100000, id_group, price, "
               "from_quantity, reduction, reduction_type, `from`, `to`) FROM ps_specific_price "
               "WHERE id_product=%1");
            de("SELECT CONCAT_WS('|', pa.id_product_attribute MOD 100000, pa.reference, "
               "pa.price, pa.default_on, GROUP_CONCAT(pac.id_attribute ORDER BY "
               "pac.id_attribute)) FROM ps_product_attribute pa LEFT JOIN "
               "ps_product_attribute_combination pac USING (id_product_attribute) "
               "WHERE pa.id_product=%1 GROUP BY pa.id_product_attribute");
            de("SELECT CONCAT_WS('|', id_product_attribute MOD 100000, quantity, "
               "out_of_stock) FROM ps_stock_available WHERE id_product=%1");
            // The stored name comes from the document's path on the machine
            // that ran, which differs between the two companies: compared by
            // its real name and its content.
            de("SELECT CONCAT_WS('|', a.file_name, l.id_lang, l.name) FROM "
               "ps_product_attachment pa JOIN ps_attachment a USING (id_attachment) "
               "JOIN ps_attachment_lang l USING (id_attachment) WHERE pa.id_product=%1");
            for (const QString& f : Filas(QStringLiteral("SELECT a.file FROM "
                                                         "ps_product_attachment pa JOIN "
                                                         "ps_attachment a USING (id_attachment) "
                                                         "WHERE pa.id_product=%1")
                                              .arg(id)))
                d << QStringLiteral("documento=") +
                         Huella(tienda_->carpeta() + QStringLiteral("/download/") + f);
            for (const QString& img :
                 Filas(QStringLiteral("SELECT CONCAT_WS('|', id_image, position, "
                                      "IFNULL(cover, 0)) FROM ps_image WHERE id_product=%1 "
                                      "ORDER BY position")
                           .arg(id))) {
                const QString n = img.section('|', 0, 0);
                d << img.section('|', 1) + '|' + FicherosImagen(n);
                d << Lista(QStringLiteral("SELECT CONCAT_WS('|', id_lang, legend) FROM "
                                          "ps_image_lang WHERE id_image=%1")
                               .arg(n));
            }
            tienda[fila.section('|', 1, 1)] = d.join('\n');
        }
        return tienda;
    }

    // Products whose run has not confirmed them.
    int SinConfirmar() const {
        return Cuenta(QStringLiteral("ps_product WHERE date_upd < '2000-01-01'"));
    }
};

TEST_P(RecuperacionTrasCorte, TrasMatarElProgramaLaSiguienteEjecucionDejaLaTiendaDeUnaLimpia) {
    PreparaCambiadosAyer();
    QElapsedTimer reloj;
    reloj.start();
    const EjecucionPrograma limpia = Ejecuta();
    const qint64 duracion = reloj.elapsed();
    EsperaEjecucionLimpia(limpia);
    const QMap<QString, QString> esperada = Tienda();
    ASSERT_GE(esperada.size(), 5);
    EXPECT_EQ(SinConfirmar(), 0);

    // The moments are drawn once per level: the same table on every machine.
    std::mt19937 azar(21u + static_cast<unsigned>(GetParam()));
    std::uniform_real_distribution<double> fraccion(0.05, 0.95);
    int cortadas = 0;
    for (int fila = 0; fila < 8; ++fila) {
        const int ms = static_cast<int>(fraccion(azar) * static_cast<double>(duracion));
        SCOPED_TRACE("killed after " + std::to_string(ms) + " ms of " + std::to_string(duracion));
        PreparaCambiadosAyer();
        if (EjecutaYMata(ms)) ++cortadas;
        CompruebaSiguienteEjecucion(esperada);
    }
    // Most moments fall inside the run; a table of runs that all ended first
    // would test nothing.
    EXPECT_GE(cortadas, 4);

    // And at the start of each phase after the article rows went: the
    // documents and pictures come last, when every product row is in.
    for (const char* linea :
         {"ELIMINANDO FOTOS ANTIGUAS", "SUBIENDO FICHEROS ADJUNTOS", "Subiendo adjunto",
          "SUBIENDO FOTOS ARTICULOS", "Subiendo imagen", "Dimensionando rango de art"}) {
        SCOPED_TRACE(std::string("killed at ") + linea);
        PreparaCambiadosAyer();
        ASSERT_TRUE(EjecutaYMataEn(QString::fromUtf8(linea)));
        EXPECT_GT(SinConfirmar(), 0);
        CompruebaSiguienteEjecucion(esperada);
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, RecuperacionTrasCorte, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 0 ? std::string("Tienda1600")
                                                 : std::string("Tienda1610");
                         });
