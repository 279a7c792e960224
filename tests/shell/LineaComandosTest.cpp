// The command line of a scheduled run: which switch wins and which company.

#include <gtest/gtest.h>

#include "shell/LineaComandos.h"

namespace {

TEST(LineaComandos, EncuentraElModificadorEnCualquierSitioSinMirarMayusculasYElPrimeroDeLaTabla) {
    struct Caso {
        const char* porque;
        const char* linea;
        bool hay;
        Ventana destino;
        const char* modo;
    };
    const std::vector<Caso> casos = {
        {"full synchronisation", "/PRESTASHOP:000001", true, Ventana::Sincronizar, "AUTO"},
        {"articles without stock, not the shorter switch it contains",
         "/SOLOARTIC_SIN_STOCK:000001", true, Ventana::Sincronizar, "SOLOARTIC_SIN_STOCK"},
        {"articles with stock", "/SOLOARTIC:000001", true, Ventana::Sincronizar, "SOLOARTIC"},
        {"marketplace feed goes to the feed window", "/SOLOSTOCKS:000001", true,
         Ventana::GenerarXML, "AUTO"},
        {"stock only", "/STOCK:000001", true, Ventana::Sincronizar, "STOCK"},
        {"lower case is recognised", "/stock:000001", true, Ventana::Sincronizar, "STOCK"},
        {"mixed case", "/SoloArtic_Sin_Stock:000001", true, Ventana::Sincronizar,
         "SOLOARTIC_SIN_STOCK"},
        {"two switches: the earlier in the table wins, not the earlier in the line",
         "/STOCK /PRESTASHOP:000001", true, Ventana::Sincronizar, "AUTO"},
        {"/SOLOSTOCKS does not hold /STOCK, and wins over it by order", "/STOCK /SOLOSTOCKS:000001",
         true, Ventana::GenerarXML, "AUTO"},
        {"the switch may stand after other words", "-x /PRESTASHOP:000001", true,
         Ventana::Sincronizar, "AUTO"},
        {"without the slash it is no switch", "PRESTASHOP:000001", false, Ventana::Sincronizar, ""},
        {"a code alone", "000001", false, Ventana::Sincronizar, ""},
        {"an unknown switch", "/NADA:000001", false, Ventana::Sincronizar, ""},
        {"empty line", "", false, Ventana::Sincronizar, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.linea);
        const std::optional<ModoLinea> modo = BuscaModo(QString::fromUtf8(c.linea));
        ASSERT_EQ(modo.has_value(), c.hay);
        if (!c.hay) continue;
        EXPECT_EQ(modo->Destino, c.destino);
        EXPECT_EQ(modo->Modo, QString::fromUtf8(c.modo));
    }
}

TEST(LineaComandos, LaEmpresaSonLosSeisUltimosCaracteresDeLaLinea) {
    struct Caso {
        const char* porque;
        const char* linea;
        const char* empresa;
    };
    const std::vector<Caso> casos = {
        {"switch, colon and code", "/PRESTASHOP:000001", "000001"},
        {"the code alone", "000123", "000123"},
        {"a one-character code takes part of the switch", "/PRESTASHOP:1", "SHOP:1"},
        {"fewer than six characters: all of them", "0042", "0042"},
        {"anything after the code is taken instead", "/STOCK:000001 x", "0001 x"},
        {"lower case is kept", "/stock:abc123", "abc123"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(EmpresaDeArgumentos(QString::fromUtf8(c.linea)), QString::fromUtf8(c.empresa));
    }
}

TEST(LineaComandos, LaAyudaSonSeisLineasUnidasPorCrLfSinSaltoFinal) {
    const QString ayuda = TextoAyudaLinea();
    const QStringList lineas = ayuda.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.size(), 6);
    EXPECT_FALSE(ayuda.endsWith(u'\n'));
    EXPECT_EQ(
        lineas[0],
        QStringLiteral("Llamar al programa Vek Lumar.exe + parámetros para programar tarea:"));
    EXPECT_EQ(
        lineas[2],
        QStringLiteral("/SOLOARTIC_SIN_STOCK:[CODEMPRESA] -> Sincronización Sólo Artículos con "
                       "cambios (SIN ACTUALIZAR STOCK)"));
    EXPECT_EQ(lineas[5],
              QStringLiteral(
                  "/STOCK:[CODEMPRESA] -> Actulización de existencias en la tienda prestashop"));
    // Every switch the help names is one the dispatch knows.
    for (int i = 1; i < 6; ++i) EXPECT_TRUE(BuscaModo(lineas[i])) << lineas[i].toStdString();
}

}  // namespace
