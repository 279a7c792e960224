// The text and statement writers: one shared slot, Windows-1252 lines ended
// by CRLF, translation by mode and the table prefix in statements.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "support/EstadoCompartido.h"

namespace {

class FicherosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ruta_ = dir_.filePath(QStringLiteral("salida.txt"));
    }
    void TearDown() override { CierraRanuraFichero(); }
    QByteArray Contenido() const {
        QFile f(ruta_);
        if (!f.open(QIODevice::ReadOnly)) return "<no existe>";
        return f.readAll();
    }

    EstadoCompartidoGuardado estado_;
    QTemporaryDir dir_;
    QString ruta_;
};

TEST_F(FicherosTest, DosLineasTConCRLF) {
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("a"));
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("b"));
    EXPECT_EQ(Contenido(), QByteArray("a\r\nb\r\n"));
}

TEST_F(FicherosTest, BytesWindows1252) {
    EscribeFichero(ruta_, QStringLiteral("TC"), QStringLiteral("Cañas 5€ ´x´"));
    EXPECT_EQ(Contenido(), QByteArray("Ca\xF1"
                                      "as 5\x80 \xB4x\xB4\r\n"));
}

TEST_F(FicherosTest, ModosDeEscribeFichero) {
    struct Caso {
        const char* porQue;
        QString tipo;
        std::vector<std::pair<QString, QString>> llamadas;  // modo, texto
        QByteArray esperado;
    };
    const std::vector<Caso> casos = {
        {"T traduce bajo MYSQL",
         "MYSQL",
         {{"T", "SELECT TOP 2 a FROM t"}},
         "SELECT a FROM t LIMIT  2\r\n"},
        {"TC escribe sin traducir",
         "MYSQL",
         {{"TC", "SELECT TOP 2 a FROM t"}},
         "SELECT TOP 2 a FROM t\r\n"},
        {"T con & traducido",
         "MYSQL",
         {{"T", "SELECT ('A' & B) FROM t"}},
         "SELECT  CONCAT('A' , B) FROM t\r\n"},
        {"T bajo ACCESS tal cual",
         "ACCESS",
         {{"T", "SELECT TOP 2 a FROM t"}},
         "SELECT TOP 2 a FROM t\r\n"},
        {"A, I, I, C: varias líneas sin traducir",
         "MYSQL",
         {{"A", ""}, {"I", "uno TOP 1 x"}, {"I", "dos"}, {"C", ""}},
         "uno TOP 1 x\r\ndos\r\n"},
        {"I sin nada abierto se pierde", "ACCESS", {{"I", "perdida"}, {"T", "queda"}}, "queda\r\n"},
        {"modo desconocido no hace nada", "ACCESS", {{"t", "x"}, {"X", "y"}, {"T", "z"}}, "z\r\n"},
        {"T cierra lo que había abierto",
         "ACCESS",
         {{"A", ""}, {"T", "uno"}, {"I", "perdida"}},
         "uno\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        QFile::remove(ruta_);
        gTipoBD = c.tipo;
        for (const auto& [modo, texto] : c.llamadas) EscribeFichero(ruta_, modo, texto);
        CierraRanuraFichero();
        EXPECT_EQ(Contenido(), c.esperado);
    }
}

TEST_F(FicherosTest, SinTextoEscribeLineaVaciaYAnadeAlFinal) {
    EscribeFichero(ruta_, QStringLiteral("TC"), QStringLiteral("primera"));
    EscribeFichero(ruta_, QStringLiteral("TC"));
    EXPECT_EQ(Contenido(), QByteArray("primera\r\n\r\n"));
}

TEST_F(FicherosTest, CarpetaInexistenteNoEscribeNiFalla) {
    const QString ruta = dir_.filePath(QStringLiteral("no/existe/log.txt"));
    EscribeFichero(ruta, QStringLiteral("T"), QStringLiteral("x"));
    EscribeFichero(ruta, QStringLiteral("A"));
    EscribeFichero(ruta, QStringLiteral("I"), QStringLiteral("x"));
    EscribeSQL(ruta, QStringLiteral("T"), QStringLiteral("DELETE FROM ps_x||"));
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("no"))));
}

TEST_F(FicherosTest, RutaConBarrasInvertidas) {
    EscribeFichero(dir_.path() + QStringLiteral("\\salida.txt"), QStringLiteral("TC"),
                   QStringLiteral("x"));
    EXPECT_EQ(Contenido(), QByteArray("x\r\n"));
}

TEST_F(FicherosTest, EscribeSQLSustituyeElPrefijo) {
    gPrefijoTablas = QStringLiteral("tienda_");
    gTipoBD = QStringLiteral("MYSQL");
    struct Caso {
        const char* porQue;
        QString sentencia;
        QString enVariable;
    };
    const std::vector<Caso> casos = {
        {"tabla con prefijo", "DELETE FROM ps_image_lang where id_image=7||",
         "DELETE FROM tienda_image_lang where id_image=7||"},
        {"ps_version_db fuera de comillas también", "SELECT ps_version_db FROM ps_x||",
         "SELECT tienda_version_db FROM tienda_x||"},
        {"mayúsculas no", "DELETE FROM PS_X||", "DELETE FROM PS_X||"},
        {"dentro de una palabra", "SELECT xps_y FROM ps_t||", "SELECT xtienda_y FROM tienda_t||"},
        {"el valor entre comillas queda",
         "UPDATE ps_product_lang SET name='ps_ & Cía' WHERE id_product=1||",
         "UPDATE tienda_product_lang SET name='ps_ & Cía' WHERE id_product=1||"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porQue);
        QFile::remove(ruta_);
        QString sentencia = c.sentencia;
        EscribeSQL(ruta_, QStringLiteral("T"), sentencia);
        EXPECT_EQ(sentencia, c.enVariable);
        EXPECT_EQ(Contenido(), texto::ACp1252(c.enVariable) + "\r\n");
    }
}

TEST_F(FicherosTest, EscribeSQLTraduceDespuesDelPrefijo) {
    gPrefijoTablas = QStringLiteral("tienda_");
    gTipoBD = QStringLiteral("MYSQL");
    QString sentencia = QStringLiteral("SELECT TOP 1 id FROM ps_t ORDER BY id||");
    EscribeSQL(ruta_, QStringLiteral("T"), sentencia);
    // The variable keeps the untranslated text; the file gets the translation,
    // with the limit before the terminator so the statement stays whole.
    EXPECT_EQ(sentencia, QStringLiteral("SELECT TOP 1 id FROM tienda_t ORDER BY id||"));
    EXPECT_EQ(Contenido(), QByteArray("SELECT id FROM tienda_t ORDER BY id LIMIT  1||\r\n"));
}

TEST_F(FicherosTest, EscribeSQLModoTCSoloCambiaLaVariable) {
    gPrefijoTablas = QStringLiteral("tienda_");
    QString sentencia = QStringLiteral("DELETE FROM ps_image_lang where id_image=7||");
    EscribeSQL(ruta_, QStringLiteral("TC"), sentencia);
    EXPECT_EQ(sentencia, QStringLiteral("DELETE FROM tienda_image_lang where id_image=7||"));
    EXPECT_FALSE(QFile::exists(ruta_));
}

TEST_F(FicherosTest, EscribeSQLConRanuraAbierta) {
    gPrefijoTablas = QStringLiteral("ps_");
    gTipoBD = QStringLiteral("MYSQL");
    EscribeSQL(ruta_, QStringLiteral("A"), QStringLiteral(""));
    EscribeSQL(ruta_, QStringLiteral("I"), QStringLiteral("UPDATE ps_a SET n=(CODIGO & 'x')||"));
    EscribeSQL(ruta_, QStringLiteral("I"), QStringLiteral("DELETE FROM ps_b||"));
    EscribeSQL(ruta_, QStringLiteral("C"), QStringLiteral(""));
    EXPECT_EQ(Contenido(),
              QByteArray("UPDATE ps_a SET n= CONCAT(CODIGO , 'x')||\r\nDELETE FROM ps_b||\r\n"));
}

}  // namespace
