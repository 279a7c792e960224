// The command line of a scheduled run: which switch wins and which company.

#include <gtest/gtest.h>

#include "shell/LineaComandos.h"

namespace {

// BuscaModo must find a switch that starts with a slash, in any case, anywhere in the line. When
// several switches match, the one earlier in the switch table wins, not the one earlier in the
// line. For example, "/STOCK /PRESTASHOP:000001" gives Sincronizar with mode AUTO, and
// "/SOLOARTIC_SIN_STOCK" is never read as the shorter "/SOLOARTIC" it contains.
TEST(LineaComandos, EncuentraElModificadorEnCualquierSitioSinMirarMayusculasYElPrimeroDeLaTabla) {
    struct Caso {
        const char* porque;
        const char* linea;
        // When hay is false the loop skips the row after the presence check, so destino and modo
        // in those rows are never compared.
        bool hay;
        Ventana destino;
        // The expected mode text is AUTO for the full synchronisation and for the feed. Otherwise
        // it is the switch name in upper case, so "/stock" and "/STOCK" both give "STOCK".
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
        // Each failure message carries the reason and the line, so a failing row can be told from
        // the others.
        SCOPED_TRACE(std::string(c.porque) + ": " + c.linea);
        const std::optional<ModoLinea> modo = BuscaModo(QString::fromUtf8(c.linea));
        // ASSERT returns from the test at the first row whose presence is wrong, because the
        // dereferences of modo below would be undefined on an empty optional.
        ASSERT_EQ(modo.has_value(), c.hay);
        if (!c.hay) continue;
        EXPECT_EQ(modo->Destino, c.destino);
        EXPECT_EQ(modo->Modo, QString::fromUtf8(c.modo));
    }
}

// After a switch, EmpresaDeArgumentos takes exactly six characters after a single separator: a
// colon, an equals sign or blanks and tabs, with blanks allowed around the colon or equals sign.
// The code must end the line or be followed by a blank. Anything shorter, longer, glued or doubly
// separated refuses the line, so "/PRESTASHOP:9000001" gives none, not "000001". A line with no
// switch gives its last six characters, or all of them when it is shorter.
TEST(LineaComandos, LaEmpresaSonLosSeisCaracteresJustoDetrasDelModificador) {
    struct Caso {
        const char* porque;
        const char* linea;
        // A value here is the exact code expected, including its case, as "abc123" stays lower
        // case.
        std::optional<const char*> empresa;  // none: the line is refused
    };
    const std::vector<Caso> casos = {
        {"switch, colon and code", "/PRESTASHOP:000001", "000001"},
        {"lower case is kept", "/stock:abc123", "abc123"},
        {"other words after a blank", "/STOCK:000001 x", "000001"},
        {"other words before the switch", "-x /SOLOARTIC:000002", "000002"},
        {"seven digits do not run the company of the last six", "/PRESTASHOP:9000001",
         std::nullopt},
        {"a one-character code", "/PRESTASHOP:1", std::nullopt},
        {"five characters", "/STOCK:00001", std::nullopt},
        {"a blank instead of the colon", "/STOCK 000001", "000001"},
        {"a colon and a blank", "/PRESTASHOP: 000001", "000001"},
        {"an equals sign", "/PRESTASHOP=000001", "000001"},
        {"an equals sign between blanks", "/PRESTASHOP = 000001", "000001"},
        {"several blanks", "/PRESTASHOP   000001", "000001"},
        {"a tab", "/PRESTASHOP\t000001", "000001"},
        {"a blank separator and other words after", "/STOCK 000001 x", "000001"},
        {"nothing between switch and code", "/PRESTASHOP000001", std::nullopt},
        {"two colons", "/PRESTASHOP::000001", std::nullopt},
        {"a colon and an equals sign", "/PRESTASHOP:=000001", std::nullopt},
        {"seven digits after a blank", "/PRESTASHOP 9000001", std::nullopt},
        {"five characters after an equals sign", "/STOCK=00001", std::nullopt},
        {"no code at all", "/STOCK", std::nullopt},
        {"a blank inside the code", "/STOCK:000 01", std::nullopt},
        {"a path inside the code", "/STOCK:../001", std::nullopt},
        {"text glued after the code", "/STOCK:000001x", std::nullopt},
        {"without a switch: the line's last six characters", "000123", "000123"},
        {"without a switch, fewer than six: all of them", "0042", "0042"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.linea);
        const std::optional<QString> empresa = EmpresaDeArgumentos(QString::fromUtf8(c.linea));
        // Presence is compared first, and the text only when both sides hold a code.
        ASSERT_EQ(empresa.has_value(), c.empresa.has_value());
        if (empresa) {
            EXPECT_EQ(*empresa, QString::fromUtf8(*c.empresa));
        }
    }
}

TEST(LineaComandos, LaAyudaSonSeisLineasUnidasPorCrLfSinSaltoFinal) {
    const QString ayuda = TextoAyudaLinea();
    // The split is on CR LF, so a line joined by a bare LF would merge with its neighbour and
    // change the count of 6.
    const QStringList lineas = ayuda.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lineas.size(), 6);
    // The count alone would let a trailing lone LF pass inside the last line, and this check
    // catches it. A trailing CR LF already fails the count by adding an empty seventh element.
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

// QuePideLinea classifies the arguments before any company is read. Help (--help, -h, /?) wins
// even over a valid switch. --version is its own request. An argument that is no known switch is
// reported as given. Anything else runs, including a bare company code or no arguments.
TEST(LineaComandos, AyudaVersionYModificadoresDesconocidosSeRespondenAntesDeMirarLaEmpresa) {
    struct Caso {
        const char* porque;
        QStringList argumentos;
        PeticionLinea peticion;
        const char* desconocido;
    };
    const std::vector<Caso> casos = {
        {"--help is no company code", {"--help"}, PeticionLinea::Ayuda, ""},
        {"-h", {"-h"}, PeticionLinea::Ayuda, ""},
        {"/?", {"/?"}, PeticionLinea::Ayuda, ""},
        {"help wins over a switch", {"/PRESTASHOP:000001", "--help"}, PeticionLinea::Ayuda, ""},
        {"--version", {"--version"}, PeticionLinea::Version, ""},
        {"a mistyped switch",
         {"/STOK:000001"},
         PeticionLinea::InterruptorDesconocido,
         "/STOK:000001"},
        {"an unknown option",
         {"--empresa=000001"},
         PeticionLinea::InterruptorDesconocido,
         "--empresa=000001"},
        {"a known switch runs whatever else the line holds",
         {"-x", "/PRESTASHOP:000001"},
         PeticionLinea::Ejecutar,
         ""},
        {"a known switch with a blank separator",
         {"/PRESTASHOP", "000001"},
         PeticionLinea::Ejecutar,
         ""},
        {"a company code alone opens the main window", {"000001"}, PeticionLinea::Ejecutar, ""},
        {"no arguments", {}, PeticionLinea::Ejecutar, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        // desconocido starts empty in each row, so an expected "" shows the call left it empty for
        // every request other than an unknown switch.
        QString desconocido;
        EXPECT_EQ(QuePideLinea(c.argumentos, &desconocido), c.peticion);
        EXPECT_EQ(desconocido, QString::fromUtf8(c.desconocido));
    }
}

// UsoLinea keeps the help's switch lines unchanged and joins them with LF. The first line names
// the program passed in, where the help names the Windows executable. A trailing LF would split
// into a seventh empty element and fail the count.
TEST(LineaComandos, ElUsoSonLasLineasDeLaAyudaConElNombreDeEsteProgramaYLineasUnix) {
    const QStringList uso = UsoLinea(QStringLiteral("veklumar")).split(u'\n');
    const QStringList ayuda = TextoAyudaLinea().split(QStringLiteral("\r\n"));
    ASSERT_EQ(uso.size(), 6);
    EXPECT_EQ(uso[0],
              QStringLiteral("Llamar al programa veklumar + parámetros para programar tarea:"));
    EXPECT_EQ(uso.mid(1), ayuda.mid(1));
}

}  // namespace
