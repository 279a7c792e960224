// The text and statement writers: one shared slot, Windows-1252 lines ended
// by CRLF, translation by mode and the table prefix in statements.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/text/Texto.h"
#include "support/CorpusImagenes.h"
#include "support/EstadoCompartido.h"

namespace {

// Each test gets a new temporary folder and a target path inside it. estado_ puts back the shared
// variables that tests change, such as gTipoBD and gPrefijoTablas. TearDown closes the shared
// slot, so a slot a test leaves open cannot take the lines of the next test.
class FicherosTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the temporary folder could not be made, the test stops here, before any path is built
        // from it.
        ASSERT_TRUE(dir_.isValid());
        ruta_ = dir_.filePath(QStringLiteral("salida.txt"));
    }
    // Closing the slot after every test means no test starts with a slot that an earlier "A" left
    // open.
    void TearDown() override { CierraRanuraFichero(); }
    // Reads the file as raw bytes, so the encoding and CRLF checks see exactly what was written. A
    // missing file yields a marker text that none of the expected contents equals.
    QByteArray Contenido() const {
        QFile f(ruta_);
        if (!f.open(QIODevice::ReadOnly)) return "<no existe>";
        return f.readAll();
    }

    // Members are destroyed in reverse order, so the temporary folder is removed before the guard
    // restores the shared state, including the current folder.
    EstadoCompartidoGuardado estado_;
    QTemporaryDir dir_;
    QString ruta_;
};

// Each call in mode "T" adds one line ended by CRLF after what the file already holds, so two
// calls leave two lines.
TEST_F(FicherosTest, DosLineasTConCRLF) {
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("a"));
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("b"));
    EXPECT_EQ(Contenido(), QByteArray("a\r\nb\r\n"));
}

// Mode "TC" writes the text without translating it. Each non-ASCII character becomes its single
// Windows-1252 byte, and the line still ends in CRLF.
TEST_F(FicherosTest, BytesWindows1252) {
    EscribeFichero(ruta_, QStringLiteral("TC"), QStringLiteral("Cañas 5€ ´x´"));
    EXPECT_EQ(Contenido(), QByteArray("Ca\xF1"
                                      "as 5\x80 \xB4x\xB4\r\n"));
}

// Each case is a sequence of calls under one database type. Under MYSQL, mode "T" moves TOP n to a
// trailing LIMIT and turns & into CONCAT; "TC" and ACCESS write the text as given. "A" opens the
// slot, "I" adds lines and "C" closes it. An "I" with no open slot and any unknown mode (case
// counts: "t" is unknown) write nothing. A "T" while a slot is open closes the slot, so a later
// "I" is lost.
TEST_F(FicherosTest, ModosDeEscribeFichero) {
    struct Caso {
        const char* porQue;
        QString tipo;
        // Each pair is one EscribeFichero call, mode first. Modes "A" and "C" pass an empty text.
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
        // Writes append, so each case removes the file first and starts from nothing.
        QFile::remove(ruta_);
        // gTipoBD decides whether mode "T" translates. The fixture's guard restores it after the
        // test.
        gTipoBD = c.tipo;
        for (const auto& [modo, texto] : c.llamadas) EscribeFichero(ruta_, modo, texto);
        // Closing here makes any lines still held by an open slot reach the file before it is
        // read. It also keeps an open slot from carrying over into the next case.
        CierraRanuraFichero();
        EXPECT_EQ(Contenido(), c.esperado);
    }
}

// A call with no text writes an empty line, just CRLF, and still appends after the existing line.
TEST_F(FicherosTest, SinTextoEscribeLineaVaciaYAnadeAlFinal) {
    EscribeFichero(ruta_, QStringLiteral("TC"), QStringLiteral("primera"));
    EscribeFichero(ruta_, QStringLiteral("TC"));
    EXPECT_EQ(Contenido(), QByteArray("primera\r\n\r\n"));
}

// The path's folders do not exist. Every writer and mode must return false, and none may create
// the missing folders.
TEST_F(FicherosTest, CarpetaInexistenteNoEscribeYLoDice) {
    const QString ruta = dir_.filePath(QStringLiteral("no/existe/log.txt"));
    EXPECT_FALSE(EscribeFichero(ruta, QStringLiteral("T"), QStringLiteral("x")));
    EXPECT_FALSE(EscribeFichero(ruta, QStringLiteral("A")));
    EXPECT_FALSE(EscribeFichero(ruta, QStringLiteral("I"), QStringLiteral("x")));
    // EscribeSQL fails on the same path just as EscribeFichero does.
    EXPECT_FALSE(EscribeSQL(ruta, QStringLiteral("T"), QStringLiteral("DELETE FROM ps_x||")));
    EXPECT_FALSE(QFile::exists(ruta));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("no"))));
    // The first failure is the one kept.
    const auto fallo = PrimerFalloEscritura();
    ASSERT_TRUE(fallo.has_value());
    EXPECT_EQ(fallo->ruta, ruta);
    EXPECT_FALSE(fallo->motivo.isEmpty());
}

// Three ways a line can fail to reach its file. Each pass clears the kept failure with
// OlvidaFalloEscritura first, so its checks see only its own failure.
TEST_F(FicherosTest, UnaLineaQueNoLlegaAlFicheroEsUnFallo) {
    // The process may run as root, for whom no folder is read-only: a path
    // below a file stands for a folder nobody can write in.
    QFile bloqueo(dir_.filePath(QStringLiteral("fichero")));
    // "fichero" is an ordinary file. Using it as a folder in the third case makes the open fail
    // whatever rights the process has.
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    struct Caso {
        const char* porque;
        QString ruta;
        const char* modo;
    };
    // /dev/full accepts the open and fails the write. The failure must therefore be caught when
    // the line is flushed, not when the file is opened.
    const std::vector<Caso> casos = {
        {"a full disk: the open works, the flush does not", QStringLiteral("/dev/full"), "T"},
        {"a full disk through the feed's mode", QStringLiteral("/dev/full"), "TC"},
        {"a folder nobody can write in", dir_.filePath(QStringLiteral("fichero/log.txt")), "T"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        OlvidaFalloEscritura();
        EXPECT_FALSE(EscribeFichero(c.ruta, QLatin1String(c.modo), QStringLiteral("linea")));
        ASSERT_TRUE(PrimerFalloEscritura().has_value());
        EXPECT_EQ(PrimerFalloEscritura()->ruta, c.ruta);
        // Statements too, and the slot modes: every writer says so.
        OlvidaFalloEscritura();
        // On /dev/full, mode "A" only opens the slot and returns true; the first "I", whose line
        // cannot be flushed, returns false. The slot is then closed so it does not carry into the
        // next case. In the folder that cannot be written, mode "T" fails at once.
        if (c.ruta == QLatin1String("/dev/full")) {
            EXPECT_TRUE(EscribeSQL(c.ruta, QStringLiteral("A"), QStringLiteral("x")));
            EXPECT_FALSE(EscribeSQL(c.ruta, QStringLiteral("I"), QStringLiteral("DELETE x||")));
            EXPECT_TRUE(PrimerFalloEscritura().has_value());
            CierraRanuraFichero();
        } else {
            EXPECT_FALSE(EscribeSQL(c.ruta, QStringLiteral("T"), QStringLiteral("DELETE x||")));
            EXPECT_TRUE(PrimerFalloEscritura().has_value());
        }
    }
    // A line that was written leaves nothing to report.
    OlvidaFalloEscritura();
    // Once the kept failure is cleared, a write that works returns true and records nothing.
    EXPECT_TRUE(EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("bien")));
    EXPECT_FALSE(PrimerFalloEscritura().has_value());
}

// Files judged as GD reads them (the corpus says why each gets its class;
// tests/core/ImagenesGdTest.cpp puts the same files through GD itself).
TEST_F(FicherosTest, ClaseDeImagenComoLaLeeGD) {
    // Every corpus entry is written over the same path with Truncate, so no bytes of an earlier,
    // longer entry remain at the end.
    for (const CasoImagen& c : CorpusImagenes()) {
        SCOPED_TRACE(c.porque);
        QFile f(ruta_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QByteArray leidos;
        // Given a pointer, ClaseDeImagen also hands back the bytes it read, which must be the
        // file's whole content. Without the pointer it must return the same class.
        EXPECT_EQ(ClaseDeImagen(ruta_, &leidos), c.clase);
        EXPECT_EQ(leidos, c.bytes) << "the bytes judged are the file's";
        EXPECT_EQ(ClaseDeImagen(ruta_), c.clase) << "the same without the bytes";
    }
    // A path that does not exist gives NoExiste rather than any image class.
    EXPECT_EQ(ClaseDeImagen(dir_.filePath(QStringLiteral("no.jpg"))), ClaseImagen::NoExiste);
}

// A path with backslashes as separators must reach the same file as the fixture's path written
// with slashes.
TEST_F(FicherosTest, RutaConBarrasInvertidas) {
    EscribeFichero(dir_.path() + QStringLiteral("\\salida.txt"), QStringLiteral("TC"),
                   QStringLiteral("x"));
    EXPECT_EQ(Contenido(), QByteArray("x\r\n"));
}

// EscribeSQL replaces the lowercase "ps_" prefix with gPrefijoTablas, both in the caller's
// variable and in the file. Uppercase PS_ is left alone. A ps_ inside a word, as in xps_y, is
// replaced too. A ps_ inside a quoted value stays.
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
        // sentencia is a local copy because EscribeSQL rewrites the variable it is given, and the
        // next line checks that rewrite.
        EscribeSQL(ruta_, QStringLiteral("T"), sentencia);
        EXPECT_EQ(sentencia, c.enVariable);
        // The file gets the rewritten text in Windows-1252 with CRLF. These statements hold
        // nothing the MYSQL translation changes outside quotes, so the prefix is the only
        // difference.
        EXPECT_EQ(Contenido(), texto::ACp1252(c.enVariable) + "\r\n");
    }
}

// The prefix is applied first; the translation then goes to the file only. TOP 1 becomes LIMIT 1,
// placed before the "||" terminator.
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

// In mode "TC", EscribeSQL only rewrites the prefix in the variable and creates no file at all.
TEST_F(FicherosTest, EscribeSQLModoTCSoloCambiaLaVariable) {
    gPrefijoTablas = QStringLiteral("tienda_");
    QString sentencia = QStringLiteral("DELETE FROM ps_image_lang where id_image=7||");
    EscribeSQL(ruta_, QStringLiteral("TC"), sentencia);
    EXPECT_EQ(sentencia, QStringLiteral("DELETE FROM tienda_image_lang where id_image=7||"));
    EXPECT_FALSE(QFile::exists(ruta_));
}

// With gPrefijoTablas at "ps_", the prefix swap leaves the names unchanged. The check therefore
// sees only the MYSQL translation of lines added through the open slot: the & becomes CONCAT.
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

// The lines an in-memory file gets are the bytes the file would have got,
// whichever writer sends them; nothing touches the disk until they are taken
// and written, and another path is written as always.
TEST_F(FicherosTest, UnFicheroEnMemoriaGuardaLasLineasQueElFicheroTendria) {
    // The same writes run once to disk and once into memory. The bytes held in memory must equal
    // the disk's bytes, with prefix, translation, encoding and CRLF included.
    gPrefijoTablas = QStringLiteral("tt_");
    gTipoBD = QStringLiteral("MYSQL");
    // The lambda covers both writers and both modes "T" and "TC", with a non-ASCII character in a
    // quoted value and in plain text.
    const auto escribe = [](const QString& ruta) {
        EscribeSQL(ruta, QStringLiteral("T"),
                   QStringLiteral("DELETE FROM ps_tag WHERE name='ps_€'||"));
        EscribeFichero(ruta, QStringLiteral("T"), QStringLiteral("1/2/3;"));
        EscribeFichero(ruta, QStringLiteral("TC"), QStringLiteral("Cañas"));
    };
    const QString otra = dir_.filePath(QStringLiteral("otra.txt"));
    escribe(ruta_);
    const QByteArray enDisco = Contenido();
    // The disk copy is removed so that its absence later shows the in-memory run wrote nothing to
    // disk.
    ASSERT_TRUE(QFile::remove(ruta_));
    QByteArray enMemoria;
    {
        // While memoria lives, writes to ruta_ go into it. Writes to any other path still go to
        // disk.
        FicheroEnMemoria memoria(ruta_);
        escribe(ruta_);
        EscribeFichero(otra, QStringLiteral("T"), QStringLiteral("x"));
        EXPECT_FALSE(QFile::exists(ruta_)) << "nothing written to the disk";
        EXPECT_TRUE(QFile::exists(otra)) << "another path is a file as ever";
        // Toma hands over the held bytes and leaves the holder empty, so a second call returns
        // nothing.
        enMemoria = memoria.Toma();
        EXPECT_TRUE(memoria.Toma().isEmpty()) << "taken once";
    }
    EXPECT_EQ(enMemoria, enDisco);
    // Once the holder is destroyed, writes to ruta_ go to disk again.
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("a"));
    EXPECT_EQ(Contenido(), QByteArray("a\r\n")) << "once gone, the file is written again";
}

// A second holder of the same path hides the first until it goes.
TEST_F(FicherosTest, UnFicheroEnMemoriaDentroDeOtroDelMismoCamino) {
    // Two holders of one path, one inside the other. The inner one gets the writes while it lives.
    // The outer one gets the lines from before and after, in order, and the disk gets none.
    FicheroEnMemoria fuera(ruta_);
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("uno"));
    {
        FicheroEnMemoria dentro(ruta_);
        EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("dos"));
        EXPECT_EQ(dentro.Toma(), QByteArray("dos\r\n"));
    }
    EscribeFichero(ruta_, QStringLiteral("T"), QStringLiteral("tres"));
    EXPECT_EQ(fuera.Toma(), QByteArray("uno\r\ntres\r\n"));
    EXPECT_FALSE(QFile::exists(ruta_));
}
