// How many times the shop's execution script tries an article the server
// undoes: the batch's transaction, then the article in one of its own, then
// exactly one more, before the article is left out whole. Each try is counted
// by a trigger writing to a table without transactions, which keeps its rows
// when the try is undone.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <memory>

#include "core/DescargaFicheroWeb.h"
#include "platform/db/Database.h"
#include "support/RecursoExclusivo.h"
#include "support/Servidores.h"
#include "sync/ServiciosWeb.h"

namespace {

class EjecutaIntentos : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        tienda = std::make_unique<TiendaPrueba>(1);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEK_SOURCE_DIR "/PHPSHOP/ejecuta.php"),
                                Ruta(QStringLiteral("ejecuta.php"))));
        for (int i = 0; i < 4; ++i)
            token += QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                              QLatin1Char('0'));
        Escribe(QStringLiteral("vkmarca_%1.txt").arg(Huella()), "");
        bd = tienda->baseDatos();
        EjecutaMySQL(bd, QStringLiteral("DELETE FROM ps_manufacturer"));
        EjecutaMySQL(bd, QStringLiteral("CREATE TABLE ps_vk_intentos (id INT AUTO_INCREMENT "
                                        "PRIMARY KEY, fabricante INT) ENGINE=MyISAM"));
        EjecutaMySQL(bd, QStringLiteral("CREATE TRIGGER ps_vk_cuenta BEFORE INSERT ON "
                                        "ps_manufacturer FOR EACH ROW INSERT INTO ps_vk_intentos "
                                        "(fabricante) VALUES (NEW.id_manufacturer)"));
        EjecutaMySQL(bd, QString::fromUtf8(Fabricante(950, "a")));
    }
    void TearDown() override { tienda.reset(); }

    QString Huella() const {
        return QString::fromLatin1(
            QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256).toHex());
    }
    QString Ruta(const QString& relativa) const {
        return QDir(tienda->carpeta()).filePath(relativa);
    }
    void Escribe(const QString& relativa, const QByteArray& bytes) const {
        QFile f(Ruta(relativa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray Fabricante(int id, const QByteArray& nombre = "m") {
        return "INSERT INTO ps_manufacturer (id_manufacturer,name,date_add,date_upd,active) "
               "VALUES (" +
               QByteArray::number(id) + ",'" + nombre + "','2020-01-01','2020-01-01',1)";
    }
    // Runs a batch of articles, each followed by its end line, while another
    // session holds manufacturer 950 (a lock wait lasts 1 s meanwhile).
    QString Ejecuta(const std::vector<QByteArrayList>& articulos) {
        QByteArray fichero;
        for (const QByteArrayList& sentencias : articulos) {
            for (const QByteArray& s : sentencias) fichero += s + "||\r\n";
            fichero += LineaFinArticulo();
        }
        Escribe(QStringLiteral("sentencias_%1.sql").arg(Huella()), fichero);
        // The wait is the server's, for every session: one test at a time
        // changes it and puts it back.
        const RecursoExclusivo global("innodb_lock_wait_timeout",
                                      RecursoExclusivo::Alcance::Servidores);
        const qlonglong espera =
            ValorMySQL(bd, QStringLiteral("SELECT @@GLOBAL.innodb_lock_wait_timeout")).toLongLong();
        EjecutaMySQL(bd, QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = 1"));
        db::Connection otra;
        otra.Open(tienda->cadenaConexion());
        otra.Execute(QStringLiteral("START TRANSACTION"));
        otra.Execute(
            QStringLiteral("UPDATE ps_manufacturer SET name='b' WHERE id_manufacturer=950"));
        const RespuestaWeb r =
            PideLeePaginaWeb(tienda->direccionWeb() + QStringLiteral("ejecuta.php?token=") + token);
        otra.Execute(QStringLiteral("ROLLBACK"));
        otra.Close();
        EjecutaMySQL(bd, QStringLiteral("SET GLOBAL innodb_lock_wait_timeout = %1").arg(espera));
        EXPECT_TRUE(r.Correcta) << qPrintable(r.Error);
        return r.Texto;
    }
    // Tries the script made of each manufacturer's insert, "id:tries".
    QStringList Intentos() {
        return FilasMySQL(bd, QStringLiteral("SELECT fabricante, COUNT(*) FROM ps_vk_intentos "
                                             "WHERE fabricante<>950 GROUP BY fabricante ORDER "
                                             "BY fabricante"));
    }

    std::unique_ptr<TiendaPrueba> tienda;
    QString token, bd;
};

const QByteArray kBloqueada = "UPDATE ps_manufacturer SET name='c' WHERE id_manufacturer=950";

TEST_F(EjecutaIntentos, UnArticuloSoloSeIntentaDosVeces) {
    const QString r = Ejecuta({{Fabricante(953), kBloqueada, Fabricante(954)}});
    EXPECT_TRUE(r.contains(QStringLiteral("Articulo deshecho entero: 3 sentencias no ejecutadas")))
        << qPrintable(r);
    EXPECT_EQ(Intentos(), QStringList({"953|2"}));
    EXPECT_EQ(FilasMySQL(bd, QStringLiteral("SELECT id_manufacturer FROM ps_manufacturer")),
              QStringList({"950"}));
}

TEST_F(EjecutaIntentos, EnUnLoteElArticuloDeshechoTieneSuTransaccionYUnaMas) {
    const QString r = Ejecuta(
        {{Fabricante(951)}, {Fabricante(953), kBloqueada, Fabricante(954)}, {Fabricante(955)}});
    EXPECT_EQ(r.count(QStringLiteral("Articulo deshecho entero")), 1) << qPrintable(r);
    // The batch's try (which stops at the undone statement, before 955),
    // each article's own, and one more for the undone one.
    EXPECT_EQ(Intentos(), QStringList({"951|2", "953|3", "955|1"}));
    EXPECT_EQ(
        FilasMySQL(bd, QStringLiteral("SELECT id_manufacturer FROM ps_manufacturer ORDER BY 1")),
        QStringList({"950", "951", "955"}));
}

}  // namespace
