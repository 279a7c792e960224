// The feed's settings file: fixed ten-character keys, values as written.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/text/Texto.h"
#include "sync/ConfigFeed.h"

namespace {

// Puts every field on one line, so one EXPECT_EQ compares a whole configuration and a failure
// prints both sides. The brackets make blanks at the ends of the text values visible.
std::string Describe(const ConfigFeed& c) {
    return QStringLiteral(
               "empresa=[%1] sufijo=[%2] sector=[%3] precio=[%4] keywords=[%5] "
               "codalt=%6 comb=%7")
        .arg(c.NombreEmpresa, c.SufijoNotas, c.CampoSector, c.CampoPrecio, c.CampoKeywords)
        .arg(c.UsaCodAlternativo)
        .arg(c.UsaCombinaciones)
        .toStdString();
}

// A default configuration with one lambda's edits applied, so each expected value reads as the
// defaults plus these changes.
ConfigFeed Con(std::function<void(ConfigFeed&)> cambia) {
    ConfigFeed c;
    cambia(c);
    return c;
}

}  // namespace

// The key is the line's first ten characters, colon and padding included, matched in exact case,
// and the value is everything after them. CODALT is on only when the value is exactly "S". COMB is
// off only when it is exactly "N", so an empty value or "n" switches it on. A line shorter than
// ten characters, such as "COMB:", is ignored, while "COMB:" padded to ten with nothing after it
// switches combinations on.
TEST(ConfigFeed, CadaLineaSeInterpretaPorSuClaveDeDiezCaracteres) {
    struct Caso {
        const char* porque;
        QStringList lineas;
        ConfigFeed esperada;
    };
    const std::vector<Caso> casos = {
        {"no lines: every default (no combinations, no alternative code)", {}, ConfigFeed()},
        {"a COMPANY line only", {"COMPANY:  Ferretería López"}, Con([](ConfigFeed& c) {
             c.NombreEmpresa = "Ferretería López";
         })},
        {"every key, padded to ten characters",
         {"COMPANY:  Uno", "SUFNOTAS: Dos", "SECTOR:   SECTOR", "PRECIO:   PVP2",
          "KEYWORDS: PALABRASCLAVE", "CODALT:   S", "COMB:     S"},
         Con([](ConfigFeed& c) {
             c.NombreEmpresa = "Uno";
             c.SufijoNotas = "Dos";
             c.CampoSector = "SECTOR";
             c.CampoPrecio = "PVP2";
             c.CampoKeywords = "PALABRASCLAVE";
             c.UsaCodAlternativo = true;
             c.UsaCombinaciones = true;
         })},
        {"COMB with nothing after it switches combinations on",
         {"COMB:     "},
         Con([](ConfigFeed& c) { c.UsaCombinaciones = true; })},
        {"COMB followed by N switches them off", {"COMB:     N"}, ConfigFeed()},
        {"COMB followed by a lower-case n is not N: on", {"COMB:     n"}, Con([](ConfigFeed& c) {
             c.UsaCombinaciones = true;
         })},
        {"CODALT with S and a trailing blank is not exactly S", {"CODALT:   S "}, ConfigFeed()},
        {"CODALT with a longer text is not S", {"CODALT:   SI"}, ConfigFeed()},
        {"a key in lower case is ignored", {"company:  Uno", "codalt:   S"}, ConfigFeed()},
        {"a value right after the colon, without the padding, is ignored",
         {"COMPANY:Uno", "PRECIO:PVP1"},
         ConfigFeed()},
        {"lines shorter than a key and empty lines are ignored",
         {"", "COMB:", "COMPANY:"},
         ConfigFeed()},
        {"a value keeps its blanks", {"SUFNOTAS:  con blancos  "}, Con([](ConfigFeed& c) {
             c.SufijoNotas = " con blancos  ";
         })},
        {"the last line of a key wins",
         {"COMPANY:  Primera", "COMB:     S", "COMPANY:  Última", "COMB:     N"},
         Con([](ConfigFeed& c) { c.NombreEmpresa = "Última"; })},
        {"an unknown key is ignored", {"SUFIJO:   x", "OTRA CLAVE: y"}, ConfigFeed()},
    };
    // Each case is parsed from its own list of lines, already split, with no file involved.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(Describe(InterpretaConfigFeed(c.lineas)), Describe(c.esperada));
    }
}

// The file is written as Windows-1252 bytes with CR LF, then a lone LF, and no end on its last
// line. Reading must decode the accented letter and the euro sign and strip either line end, so
// CODALT's value is exactly "S". The unterminated last line must still be read.
TEST(ConfigFeed, ElFicheroSeLeeEnWindows1252ConCualquierFinDeLinea) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("000001solostocks_config.txt");
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // CR LF as written on Windows, a lone LF as an editor here writes it; the
    // line end never becomes part of a value ("S\r" would not be "S").
    f.write(texto::ACp1252("COMPANY:  Envíos 5 €\r\nCODALT:   S\r\nCOMB:     N\nSECTOR:   S1"));
    // Closed before reading, so the bytes are in the file when LeeConfigFeed opens it.
    f.close();
    ConfigFeed c;
    QString error;
    ASSERT_TRUE(LeeConfigFeed(ruta, c, error)) << error.toStdString();
    EXPECT_EQ(c.NombreEmpresa, QStringLiteral("Envíos 5 €"));
    EXPECT_TRUE(c.UsaCodAlternativo);
    EXPECT_FALSE(c.UsaCombinaciones);
    EXPECT_EQ(c.CampoSector, QStringLiteral("S1"));
}

// An editor here saves UTF-8, with or without a byte-order mark; the file is
// read as it was saved.
TEST(ConfigFeed, ElFicheroGuardadoEnUtf8SeLeeBien) {
    // The same file path is reused for each case.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("000001solostocks_config.txt");
    const QByteArray texto =
        QStringLiteral("COMPANY:  Envíos 5 € Ñandú\r\nSECTOR:   SECTOR\r\n").toUtf8();
    // The same text three ways. With the mark, its three bytes must not stay in front of
    // "COMPANY", or the first key would not match. UTF-8 must also be told apart from
    // Windows-1252, so the euro sign and "Ñ" come out right either way.
    const std::vector<std::pair<const char*, QByteArray>> casos = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + texto},
        {"UTF-8 without a mark", texto},
        {"Windows-1252 as always",
         texto::ACp1252(QStringLiteral("COMPANY:  Envíos 5 € Ñandú\r\nSECTOR:   SECTOR"))},
    };
    for (const auto& [porque, bytes] : casos) {
        SCOPED_TRACE(porque);
        QFile f(ruta);
        // Truncate makes each case replace the previous case's bytes instead of leaving a longer
        // tail behind.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ConfigFeed c;
        QString error;
        ASSERT_TRUE(LeeConfigFeed(ruta, c, error)) << error.toStdString();
        EXPECT_EQ(c.NombreEmpresa, QStringLiteral("Envíos 5 € Ñandú"));
        EXPECT_EQ(c.CampoSector, QStringLiteral("SECTOR"));
    }
}

// RutaConfigFeed places the file under PHPSHOP in the given folder, named with the company code
// followed by "solostocks_config.txt". Reading a file that does not exist returns false, and the
// error text contains the path.
TEST(ConfigFeed, UnFicheroQueFaltaSeExplica) {
    QTemporaryDir dir;
    ConfigFeed c;
    QString error;
    const QString ruta = RutaConfigFeed(dir.path(), "000009");
    EXPECT_TRUE(ruta.endsWith("/PHPSHOP/000009solostocks_config.txt")) << ruta.toStdString();
    EXPECT_FALSE(LeeConfigFeed(ruta, c, error));
    EXPECT_TRUE(error.contains(ruta)) << error.toStdString();
}
