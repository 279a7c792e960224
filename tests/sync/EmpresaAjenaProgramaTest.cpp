// A company file made by another program (a conversion of an existing ERP,
// its tables written by plain SQLite DDL) published by the real program, run
// as a scheduler runs it: afterwards that program, or any other that uses
// SQLite alone, still writes the file, as its nightly export does before the
// next run.

#include "ProgramaCatalogo.h"

namespace {

class EmpresaAjenaPrograma : public ProgramaCatalogo {
  protected:
    EmpresaAjenaPrograma() { convertida_ = true; }
};

TEST_P(EmpresaAjenaPrograma, TrasPublicarlaSQLiteSoloSigueEscribiendoLaEmpresa) {
    EsperaEjecucionLimpia(Ejecuta());
    if (HasFatalFailure()) return;
    const int articulos =
        SqlitePlano(empresa_, QStringLiteral("SELECT COUNT(*) FROM M_ARTIC")).toInt();
    ASSERT_GT(articulos, 0);
    const QString codigo =
        SqlitePlano(empresa_, QStringLiteral("SELECT MIN(CODARTICULO) FROM M_ARTIC"));
    // The nightly export: a new article, a code changed, the count read.
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("INSERT INTO M_ARTIC (CODARTICULO, DESCRIPCION, ACTIVOWEB, CODIVA, PVP1, "
                        "PVP2, PVP3, PVP4, PVP5, KILOS) VALUES ('EXPORT1', 'NUEVO', 'S', 1, 3, 3, "
                        "3, 3, 3, 1); SELECT COUNT(*) FROM M_ARTIC"),
         QString::number(articulos + 1)},
        {QStringLiteral("UPDATE M_ARTIC SET CODARTICULO = 'EXPORT2' WHERE CODARTICULO = "
                        "'EXPORT1'; SELECT DESCRIPCION FROM M_ARTIC WHERE CODARTICULO = "
                        "'EXPORT2'"),
         QStringLiteral("NUEVO")},
        {QStringLiteral("UPDATE m_Exist SET CODARTICULO = CODARTICULO WHERE CODARTICULO = '") +
             codigo + QStringLiteral("'; SELECT COUNT(*) > 0 FROM m_Exist"),
         QStringLiteral("1")},
        {QStringLiteral("SELECT COUNT(*) FROM M_ARTIC"), QString::number(articulos + 1)},
        {QStringLiteral("PRAGMA integrity_check"), QStringLiteral("ok")},
        {QStringLiteral("VACUUM; SELECT COUNT(*) FROM M_ARTIC"), QString::number(articulos + 1)},
    };
    for (const auto& [sql, esperado] : casos) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(SqlitePlano(empresa_, sql), esperado);
    }

    // The next run publishes what the export wrote.
    EsperaEjecucionLimpia(Ejecuta());
    EXPECT_EQ(Cuenta(QStringLiteral("ps_product WHERE reference = 'EXPORT2'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Niveles, EmpresaAjenaPrograma, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(i.param == 0 ? "Tienda1600" : "Tienda1610");
                         });

}  // namespace
