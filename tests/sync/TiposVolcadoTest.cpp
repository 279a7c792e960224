// The unattended kinds of run through the real program, on a shop that a
// full run has filled: what each writes of the articles and of their stock.
// "/STOCK" is the stock run (kind "S", as the window's stock command): only
// stock rows change. "/SOLOARTIC" writes the changed articles and their stock;
// "/SOLOARTIC_SIN_STOCK" writes the articles and not one stock row.

#include "ProgramaCatalogo.h"

namespace {

const QString kMartillo = QStringLiteral("100100001");
const QString kNuevo = QStringLiteral("100100009");

class TiposVolcado : public ProgramaCatalogo {
  protected:
    QString Id(const QString& codigo) const {
        return Valor(
            QStringLiteral("SELECT id_product FROM ps_product WHERE reference='%1'").arg(codigo));
    }
    QString Nombre(const QString& codigo) const {
        return Valor(QStringLiteral("SELECT name FROM ps_product_lang WHERE id_lang=1 AND "
                                    "id_product=%1")
                         .arg(Id(codigo)));
    }
    int Stock(const QString& codigo) const {
        return Valor(QStringLiteral("SELECT quantity FROM ps_stock_available WHERE "
                                    "id_product_attribute=0 AND id_product=%1")
                         .arg(Id(codigo)))
            .toInt();
    }
};

TEST_P(TiposVolcado, CadaTipoEscribeSoloLoSuyo) {
    struct Caso {
        const char* porque;
        QString modo;
        bool articulos, stock;
        bool nuevo;  // an article published after the full run
    };
    const std::vector<Caso> casos = {
        // A stock run would create a missing product in full, so none is added.
        {"the stock run touches nothing but stock rows", QStringLiteral("/STOCK"), false, true,
         false},
        {"articles with their stock", QStringLiteral("/SOLOARTIC"), true, true, true},
        {"articles without a single stock row", QStringLiteral("/SOLOARTIC_SIN_STOCK"), true, false,
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // Each case starts from a fresh shop and catalogue.
        if (&c != &casos.front()) Prepara();
        if (HasFatalFailure()) return;
        EsperaEjecucionLimpia(Ejecuta());
        ASSERT_EQ(Nombre(kMartillo), QStringLiteral("MARTILLO D'ACERO & MANGO 5€ ÑANDÚ"));
        ASSERT_EQ(Stock(kMartillo), 12);
        const QMap<QString, QString> antes = Sumas();

        Erp(QStringLiteral("UPDATE M_ARTIC SET DESCRIPCION='MARTILLO CAMBIADO', PVP1=99 "
                           "WHERE CODARTICULO='%1'")
                .arg(kMartillo));
        Erp(QStringLiteral("UPDATE m_Exist SET EXISTENCIAS=9 WHERE CODARTICULO='%1' AND "
                           "CODALMACEN='01' AND ANIO=%2")
                .arg(kMartillo)
                .arg(QDate::currentDate().year()));
        if (c.nuevo) {
            Erp(QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, "
                               "CODIVA, PVP1, PVP2, PVP3, PVP4, PVP5, KILOS) VALUES ('%1', "
                               "'MARTILLO NUEVO', 'S', 1, 3, 3, 3, 3, 3, 1)")
                    .arg(kNuevo));
            Erp(QStringLiteral("INSERT INTO m_Exist (CODARTICULO, ANIO, CODALMACEN, EXISTENCIAS) "
                               "VALUES ('%1', %2, '01', 4)")
                    .arg(kNuevo)
                    .arg(QDate::currentDate().year()));
        }
        EsperaEjecucionLimpia(Ejecuta(c.modo));
        const QMap<QString, QString> despues = Sumas();

        EXPECT_EQ(Nombre(kMartillo), c.articulos ? QStringLiteral("MARTILLO CAMBIADO")
                                                 : QStringLiteral("MARTILLO D'ACERO & MANGO 5€ "
                                                                  "ÑANDÚ"));
        EXPECT_EQ(Stock(kMartillo), c.stock ? 16 : 12);
        if (c.nuevo) {
            ASSERT_EQ(Cuenta(QStringLiteral("ps_product WHERE reference='%1'").arg(kNuevo)), 1);
            EXPECT_EQ(Nombre(kNuevo), QStringLiteral("MARTILLO NUEVO"));
            EXPECT_EQ(Cuenta(QStringLiteral("ps_stock_available WHERE id_product=") + Id(kNuevo)),
                      c.stock ? 1 : 0);
        }
        if (!c.stock) {
            EXPECT_EQ(despues.value(QStringLiteral("ps_stock_available")),
                      antes.value(QStringLiteral("ps_stock_available")))
                << "stock rows were written";
        }
        for (auto it = antes.cbegin(); !c.articulos && it != antes.cend(); ++it) {
            if (it.key() != QLatin1String("ps_stock_available")) {
                EXPECT_EQ(despues.value(it.key()), it.value())
                    << it.key().toStdString() << " changed";
            }
        }
        // No kind of run but the full one rebuilds the category tree.
        for (const char* t : {"ps_category", "ps_category_lang", "ps_category_shop"})
            EXPECT_EQ(despues.value(QLatin1String(t)), antes.value(QLatin1String(t))) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Niveles, TiposVolcado, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
