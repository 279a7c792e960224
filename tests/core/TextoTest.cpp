// Windows-1252 bytes and the path helper.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/Texto.h"

namespace {

TEST(TextoTest, Cp1252BytesDeCaracteresHabituales) {
    struct Caso {
        const char* porQue;
        QString texto;
        QByteArray bytes;
    };
    // A character outside Windows-1252 becomes "?", and a character beyond the basic plane, stored
    // as a surrogate pair, becomes one "?" rather than two.
    const std::vector<Caso> casos = {
        {"ASCII", "SELECT 1", "SELECT 1"},
        {"eñe", QStringLiteral("ñÑ"), "\xF1\xD1"},
        {"euro en 0x80", QStringLiteral("€"), "\x80"},
        {"acento agudo suelto", QStringLiteral("´"), "\xB4"},
        {"vocales acentuadas", QStringLiteral("áéíóúü"), "\xE1\xE9\xED\xF3\xFA\xFC"},
        {"comillas tipográficas y guion largo", QStringLiteral("“x”—"), "\x93x\x94\x97"},
        {"fuera del juego de caracteres", QStringLiteral("Ω"), "?"},
        {"par sustituto es un solo ?", QString::fromUcs4(U"a\U0001F600b"), "a?b"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(texto::ACp1252(c.texto), c.bytes);
    }
}

TEST(TextoTest, FueraDeCp1252NombraLoQueSeraInterrogacion) {
    struct Caso {
        const char* porQue;
        QString texto;
        QString fuera;
    };
    // FueraDeCp1252 names each character that cannot be encoded once, in order of first
    // appearance; a "?" in the text is not counted, and the result is empty when everything fits.
    const std::vector<Caso> casos = {
        {"everything fits, the euro and typographic quotes included",
         QStringLiteral("Ñandú 5€ “x”"), QString()},
        {"a question mark of its own is no loss", QStringLiteral("¿Qué?"), QString()},
        {"each lost character once, in order", QStringLiteral("ΩaΣbΩ"), QStringLiteral("ΩΣ")},
        {"a character beyond the basic plane is one character", QString::fromUcs4(U"a\U0001F600b"),
         QString::fromUcs4(U"\U0001F600")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        EXPECT_EQ(texto::FueraDeCp1252(c.texto), c.fuera);
    }
}

TEST(TextoTest, Cp1252IdaYVueltaDeTodosLosBytes) {
    QByteArray todos;
    // All 256 byte values must decode to one character each and encode back to the same bytes,
    // including 0x80–0x9F, where 0x80 is the euro and 0x9F is Ÿ.
    for (int i = 0; i < 256; ++i) todos.append(static_cast<char>(i));
    const QString texto = texto::DeCp1252(todos);
    EXPECT_EQ(texto.size(), 256);
    EXPECT_EQ(texto[0x80], QChar(0x20AC));
    EXPECT_EQ(texto[0x9F], QChar(0x0178));
    EXPECT_EQ(texto[0xE9], QChar(0x00E9));
    EXPECT_EQ(texto::ACp1252(texto), todos);
}

TEST(TextoTest, RutaConCualquierSeparador) {
    struct Caso {
        QString base, resto, esperado;
    };
    // Ruta joins with a single "/", turns every backslash into "/" even in the base, leaves the
    // base alone when the rest is empty, and starts with "/" when the base is empty.
    const std::vector<Caso> casos = {
        {"/data", "\\BD000001.mdb", "/data/BD000001.mdb"},
        {"/data/", "BDLOCAL.mdb", "/data/BDLOCAL.mdb"},
        {"/work", "\\PHPSHOP\\ejecuta.php", "/work/PHPSHOP/ejecuta.php"},
        {"C:\\datos\\", "\\FOTOS\\a.jpg", "C:/datos/FOTOS/a.jpg"},
        {"/", "x", "/x"},
        {"sin\\resto", "", "sin/resto"},
        {"", "\\solo\\resto", "/solo/resto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toStdString() + " + " + c.resto.toStdString());
        EXPECT_EQ(texto::Ruta(c.base, c.resto), c.esperado);
    }
}

TEST(TextoTest, BuscaSinMayusculasEncuentraElNombreDelDisco) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("BD000001.MDB")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Closed at once, the file exists on disk and is empty; only its name matters here.
    f.close();
    // When a name matching without regard to case exists, the path comes back with the name as
    // spelled on disk.
    EXPECT_EQ(texto::BuscaSinMayusculas(dir.filePath(QStringLiteral("BD000001.mdb"))),
              dir.filePath(QStringLiteral("BD000001.MDB")));
    EXPECT_EQ(texto::BuscaSinMayusculas(dir.filePath(QStringLiteral("BD000001.MDB"))),
              dir.filePath(QStringLiteral("BD000001.MDB")));
    const QString falta = dir.filePath(QStringLiteral("BD000002.mdb"));
    // With no match, and likewise when the folder does not exist, the path is returned unchanged.
    EXPECT_EQ(texto::BuscaSinMayusculas(falta), falta);
    const QString sinCarpeta = dir.filePath(QStringLiteral("no/BD000001.mdb"));
    EXPECT_EQ(texto::BuscaSinMayusculas(sinCarpeta), sinCarpeta);
}

}  // namespace
