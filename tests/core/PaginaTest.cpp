// The page fetch against the test web server: body decoding, failures that
// must not pass for pages, and the no-cache request.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "core/DescargaFicheroWeb.h"
#include "support/Servidores.h"

namespace {

const char* const kPagina = R"php(<?php
$caso = isset($_GET['caso']) ? $_GET['caso'] : '';
switch ($caso) {
case 'utf8': header('Content-Type: text/plain; charset=utf-8'); echo "Cami\xC3\xB3n 5 \xE2\x82\xAC<br>l\xC3\xADnea"; break;
case 'cp1252': header('Content-Type: text/plain'); echo "Cami\xF3n 5 \x80 \x93ok\x94"; break;
case 'vacia': break;
case 'falta': http_response_code(404); echo 'no existe'; break;
case 'fallo': http_response_code(500); echo 'Error al ejecutar consulta: x'; break;
case 'cabeceras': echo 'cc=' . (isset($_SERVER['HTTP_CACHE_CONTROL']) ? $_SERVER['HTTP_CACHE_CONTROL'] : '')
    . ';pragma=' . (isset($_SERVER['HTTP_PRAGMA']) ? $_SERVER['HTTP_PRAGMA'] : ''); break;
case 'salto': header('Location: pagina.php?caso=utf8'); break;
case 'espera': $f = __DIR__ . '/suelta.txt'; for ($i = 0; $i < 400 && !is_file($f); $i++) usleep(50000);
    echo is_file($f) ? 'acompanada' : 'sola'; break;
case 'suelta': file_put_contents(__DIR__ . '/suelta.txt', '1'); echo 'suelta'; break;
case 'contador': $f = __DIR__ . '/n.txt'; $n = (int)@file_get_contents($f) + 1; file_put_contents($f, $n); echo $n; break;
}
)php";

class PaginaPrueba : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIERE_SERVIDORES();
        const auto& e = ServidoresPrueba::entorno();
        // A folder of its own per test keeps suelta.txt and n.txt apart from other runs, so the
        // counter starts at 1 and espera cannot see an old suelta.txt.
        carpeta = NombreUnicoPrueba(QStringLiteral("pagina"));
        raiz = QDir(e.raizWeb).filePath(carpeta);
        ASSERT_TRUE(QDir().mkpath(raiz));
        QFile f(QDir(raiz).filePath(QStringLiteral("pagina.php")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kPagina);
        // base ends in "/", so Url only appends the page name and the query.
        base = QStringLiteral("http://127.0.0.1:%1/%2/").arg(e.httpPuerto).arg(carpeta);
    }
    void TearDown() override {
        // raiz stays empty when SetUp stops before setting it; QDir("") names the current
        // directory, and removing it recursively would wipe the working folder.
        if (!raiz.isEmpty()) QDir(raiz).removeRecursively();
    }
    QString Url(const char* caso) const {
        return base + QStringLiteral("pagina.php?caso=") + QLatin1String(caso);
    }

    QString carpeta, raiz, base;
};

TEST_F(PaginaPrueba, RespuestasYFallosComoLosVeQuienLlama) {
    struct Caso {
        const char* caso;
        bool correcta;
        long estado;
        QString texto;
    };
    // Failed answers carry empty text even though the server sent a body. cp1252 has no charset
    // and is not valid UTF-8, so 0x80 becomes the euro and 0x93/0x94 become curly quotes. salto
    // follows the redirect and ends as a 200 with the utf8 body.
    const std::vector<Caso> casos = {
        {"utf8", true, 200, QStringLiteral("Cami\u00F3n 5 \u20AC<br>l\u00EDnea")},
        {"cp1252", true, 200, QStringLiteral("Cami\u00F3n 5 \u20AC \u201Cok\u201D")},
        {"vacia", true, 200, QString()},
        {"falta", false, 404, QString()},
        {"fallo", false, 500, QString()},
        {"salto", true, 200, QStringLiteral("Cami\u00F3n 5 \u20AC<br>l\u00EDnea")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const RespuestaWeb r = PideLeePaginaWeb(Url(c.caso));
        EXPECT_EQ(r.Correcta, c.correcta) << qPrintable(r.Error);
        EXPECT_EQ(r.Estado, c.estado);
        EXPECT_EQ(r.Texto, c.texto) << qPrintable(r.Texto);
        // LeePaginaWeb gives the same text as PideLeePaginaWeb's Texto, which is empty on failure.
        EXPECT_EQ(LeePaginaWeb(Url(c.caso)), c.texto);
        // Error is empty exactly when the answer counts as correct.
        EXPECT_EQ(r.Error.isEmpty(), c.correcta);
    }
}

// Requests side by side: the first waits on the server until the last one
// has run, so it is answered as "acompanada" only when both ran at once. Each
// answer comes back under its own number, failures included.
TEST_F(PaginaPrueba, PeticionesALaVezCadaUnaConSuRespuesta) {
    PeticionesWeb p;
    std::map<int, std::string> casos;
    // Empieza starts a request and returns the number its answer will carry; the size check below
    // shows that the five numbers are distinct.
    for (const char* caso : {"espera", "utf8", "falta"}) casos[p.Empieza(Url(caso))] = caso;
    // Nothing listens on port 1 of the local machine, so this request fails without any HTTP
    // status.
    casos[p.Empieza(QStringLiteral("http://127.0.0.1:1/nadie.php"))] = "nadie";
    // Started last on purpose: espera polls for suelta.txt up to 400 times at 50 ms, about 20
    // seconds, so it answers "acompanada" only when this request ran while espera was still
    // waiting.
    casos[p.Empieza(Url("suelta"))] = "suelta";
    ASSERT_EQ(casos.size(), 5u);
    std::map<std::string, RespuestaWeb> r;
    // At most 600 rounds, stopping once every number has answered; casos.at throws for a number
    // that was never started.
    for (int vueltas = 0; r.size() < casos.size() && vueltas < 600; ++vueltas)
        for (const PeticionesWeb::Terminada& t : p.Terminadas(100))
            r[casos.at(t.numero)] = t.respuesta;
    ASSERT_EQ(r.size(), casos.size());
    // Once every answer has been collected, no request is left running.
    EXPECT_EQ(p.EnCurso(), 0);
    EXPECT_EQ(r["espera"].Texto, QStringLiteral("acompanada"));
    EXPECT_EQ(r["suelta"].Texto, QStringLiteral("suelta"));
    EXPECT_EQ(r["utf8"].Texto, QStringLiteral("Cami\u00F3n 5 \u20AC<br>l\u00EDnea"));
    EXPECT_FALSE(r["falta"].Correcta);
    EXPECT_EQ(r["falta"].Estado, 404);
    EXPECT_EQ(r["falta"].Texto, QString());
    EXPECT_FALSE(r["nadie"].Correcta);
    // A connection that never opens gives status 0 together with a non-empty error text.
    EXPECT_EQ(r["nadie"].Estado, 0);
    EXPECT_FALSE(r["nadie"].Error.isEmpty());
}

TEST_F(PaginaPrueba, SinRespuestaDaTextoVacioYUnFallo) {
    const RespuestaWeb r = PideLeePaginaWeb(QStringLiteral("http://127.0.0.1:1/ejecuta.php"));
    EXPECT_FALSE(r.Correcta);
    EXPECT_EQ(r.Estado, 0);
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_TRUE(LeePaginaWeb(QStringLiteral("http://127.0.0.1:1/ejecuta.php")).isEmpty());
    // Text that is not a URL also yields empty text.
    EXPECT_TRUE(LeePaginaWeb(QStringLiteral("no es una direccion")).isEmpty());
}

TEST_F(PaginaPrueba, CadaPeticionPideUnaCopiaNueva) {
    EXPECT_EQ(LeePaginaWeb(Url("cabeceras")), QStringLiteral("cc=no-cache;pragma=no-cache"));
    // The counter rises on every call, so the second request must reach the server and cannot be
    // served a stored "1".
    EXPECT_EQ(LeePaginaWeb(Url("contador")), QStringLiteral("1"));
    EXPECT_EQ(LeePaginaWeb(Url("contador")), QStringLiteral("2"));
}

TEST_F(PaginaPrueba, LaDescargaEscribeElFicheroSoloSiSaleBien) {
    QTemporaryDir local;
    const QString destino = local.filePath(QStringLiteral("pagina.txt"));
    // A failed download leaves no file behind at the destination.
    EXPECT_FALSE(DescargaFichero(Url("falta"), destino));
    EXPECT_FALSE(QFile::exists(destino));
    ASSERT_TRUE(DescargaFichero(Url("cp1252"), destino));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the raw bytes of the body, not decoded text, so the Windows-1252 bytes come
    // back unchanged.
    EXPECT_EQ(f.readAll(), QByteArray("Cami\xF3n 5 \x80 \x93ok\x94"));
}

TEST(TextoPagina, DecodificaUtf8SiEsValidoYSiNoWindows1252) {
    struct Caso {
        const char* porque;
        QByteArray bytes;
        QString texto;
    };
    // TextoPagina uses UTF-8 when the bytes are valid UTF-8, dropping a byte-order mark, and
    // Windows-1252 otherwise. For example, "a\xC3" is a cut-short sequence, so each byte is read
    // as Windows-1252 and 0xC3 gives Ã.
    const std::vector<Caso> casos = {
        {"plain ASCII", "CONCLUIDO", QStringLiteral("CONCLUIDO")},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF\xC3\xB1", QStringLiteral("\u00F1")},
        {"Windows-1252 euro and n tilde", "\x80\xF1", QStringLiteral("\u20AC\u00F1")},
        {"a UTF-8 sequence cut short is not UTF-8", "a\xC3", QStringLiteral("a\u00C3")},
        {"empty", QByteArray(), QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porque);
        EXPECT_EQ(TextoPagina(c.bytes), c.texto);
    }
}

}  // namespace
