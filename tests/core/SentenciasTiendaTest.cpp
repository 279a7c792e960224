// Statements written to the statements file under "MYSQL" with a shop prefix,
// run on real shop databases of both schema levels and read back through the
// recordset helper.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/BaseDatos.h"
#include "core/Ficheros.h"
#include "core/Genericas.h"
#include "platform/mensajes/Mensajes.h"
#include "platform/text/Texto.h"
#include "support/Apoyo.h"
#include "support/EstadoCompartido.h"
#include "support/Servidores.h"

namespace {

// The statements of a file as the shop's script splits them: each ends with
// "||" at the end of a line.
QStringList SentenciasDe(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The statements file is decoded as Windows-1252.
    const QString todo = texto::DeCp1252(f.readAll());
    QStringList out;
    // Splitting on "||" + CRLF removes the terminator from each statement, and SkipEmptyParts
    // drops the empty piece after the last one. The test value below holds that very sequence, and
    // the count check requires its quoting to keep it from splitting.
    for (QString s : todo.split(QStringLiteral("||\r\n"), Qt::SkipEmptyParts)) out << s;
    return out;
}

// The parameter picks the schema level of the test shop: 0 or 1.
class SentenciasTiendaTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        ASSERT_TRUE(dir_.isValid());
        // Any message box fails the test and is answered with its default, so a stray prompt is
        // reported instead of being waited on.
        ui::InstalaManejadorMensajes([](const ui::Mensaje& m) -> ui::Respuesta {
            ADD_FAILURE() << "caja inesperada: " << m.texto.toStdString();
            return m.porDefecto;
        });
        // A request to end the program throws, so it surfaces as a test failure instead of ending
        // the process.
        ui::InstalaManejadorFin([](int) { throw std::runtime_error("fin del programa pedido"); });
    }
    EstadoCompartidoGuardado estado_;
    QTemporaryDir dir_;
};

TEST_P(SentenciasTiendaTest, EscritasConPrefijoEjecutadasYLeidas) {
    TiendaPrueba tienda(GetParam(), QStringLiteral("tienda_"));
    gConexionTienda = std::make_shared<db::Connection>();
    gConexionTienda->Open(tienda.cadenaConexion());

    // The value mixes everything the rewriting acts on, such as "&", TOP 5, ntext, the "||"
    // terminator, quotes, backslashes, percent and the euro, so that inside a literal each must
    // arrive unchanged.
    const QString valor =
        QStringLiteral("Cañas & Cía (ps_ TOP 5) ´x´ 50% € C:\\fotos\\ O'Brien ntext ||\r\nfin");
    const QString ruta = dir_.filePath(QStringLiteral("sentencias.sql"));
    gTipoBD = QStringLiteral("MYSQL");
    // EscribeSQL reads these two shared settings while it writes, so they must be set before the
    // first statement.
    gPrefijoTablas = QStringLiteral("tienda_");
    const QStringList escritas = {
        // TOP: the limit lands before the terminator.
        "INSERT INTO ps_configuration (name, value, date_add, date_upd) SELECT TOP 1 "
        "'VEK_PRUEBA_TOP', "
        "id_lang, NOW(), NOW() FROM ps_lang ORDER BY id_lang DESC||",
        // "&" between expressions becomes CONCAT.
        "INSERT INTO ps_configuration (name, value, date_add, date_upd) SELECT "
        "'VEK_PRUEBA_CONCAT', "
        "(name & '-' & iso_code), NOW(), NOW() FROM ps_lang WHERE id_lang=1||",
        // "&", accents and keywords inside a value arrive as they are.
        "INSERT INTO ps_configuration (name, value, date_add, date_upd) VALUES "
        "('VEK_PRUEBA_TEXTO', " +
            LiteralMySQL(valor) + ", NOW(), NOW())||",
    };
    for (const QString& s : escritas) EscribeSQL(ruta, QStringLiteral("T"), s);

    const QStringList sentencias = SentenciasDe(ruta);
    ASSERT_EQ(sentencias.size(), escritas.size());
    gTipoBD = QStringLiteral("ACCESS");  // the file holds MySQL already
    for (const QString& s : sentencias) {
        SCOPED_TRACE(s.toStdString());
        qint32 filas = 0;
        QString sql = s;
        EjecutaSQL(sql, gConexionTienda, &filas);
        // Each statement inserts a single row; for the first, that holds only if TOP 1 became a
        // limit.
        EXPECT_EQ(filas, 1);
    }

    gTipoBD = QStringLiteral("MYSQL");
    // The expected values are read straight from MySQL, so the test does not depend on which
    // languages the shop holds; the TOP row must carry the highest id_lang because of ORDER BY ...
    // DESC.
    const QVariant ultimoIdioma =
        ValorMySQL(tienda.baseDatos(), "SELECT MAX(id_lang) FROM tienda_lang");
    const QVariant concat = ValorMySQL(
        tienda.baseDatos(), "SELECT CONCAT(name, '-', iso_code) FROM tienda_lang WHERE id_lang=1");
    QString sql = QStringLiteral(
        "SELECT name, value FROM ps_configuration WHERE name LIKE 'VEK_PRUEBA%' ORDER BY name");
    // AbreRecordsetLectura rewrites sql in place, turning ps_ into the tienda_ prefix, as the next
    // check shows.
    auto rs = AbreRecordsetLectura(sql);
    EXPECT_EQ(sql, QStringLiteral("SELECT name, value FROM tienda_configuration WHERE name LIKE "
                                  "'VEK_PRUEBA%' ORDER BY name"));
    // Ordered by name the rows come as CONCAT, TEXTO and TOP, which is the order the three reads
    // below follow.
    ASSERT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Value(QStringLiteral("name")).toString(), QStringLiteral("VEK_PRUEBA_CONCAT"));
    EXPECT_EQ(rs->Value(QStringLiteral("value")).toString(), concat.toString());
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("value")).toString(), valor);
    rs->MoveNext();
    EXPECT_EQ(rs->Value(QStringLiteral("value")).toString(), ultimoIdioma.toString());

    QString version =
        QStringLiteral("SELECT value FROM ps_configuration WHERE name='ps_version_db'");
    auto rv = AbreRecordsetLectura(version);
    ASSERT_EQ(rv->RecordCount(), 1);
    EXPECT_EQ(rv->Value(0).toString(),
              GetParam() == 0 ? QStringLiteral("1.6.0.14") : QStringLiteral("1.6.1.24"));
    gConexionTienda->Close();
}

INSTANTIATE_TEST_SUITE_P(AmbosEsquemas, SentenciasTiendaTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // The instances are named after the schema so that a failure shows
                             // which shop it ran on.
                             return i.param == 0 ? std::string("Tienda1600")
                                                 : std::string("Tienda1610");
                         });

}  // namespace
