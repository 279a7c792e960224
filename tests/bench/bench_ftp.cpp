// Upload speed of the FTP client (255-byte blocks, yielding to the event loop
// per block) against a plain libcurl upload of the same 20 MB file to the
// same test FTP server. Target: the client takes at most 3 times as long.
// Needs the test servers (source DIR/env.sh); without them it reports why.

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "core/cFTP.h"
#include "support/Servidores.h"

namespace {

constexpr qint64 kTamano = 20 * 1024 * 1024;
double gSegundosCFTP = 0, gSegundosCurl = 0;

struct Entorno {
    QTemporaryDir local;
    QString fichero, carpeta, raiz;
    bool listo = false;

    Entorno() {
        const auto& e = ServidoresPrueba::entorno();
        if (!e.disponibles() || !local.isValid()) return;
        fichero = local.filePath(QStringLiteral("grande.bin"));
        QFile f(fichero);
        if (!f.open(QIODevice::WriteOnly)) return;
        QByteArray bloque(1024 * 1024, '\0');
        for (int i = 0; i < bloque.size(); ++i) bloque[i] = static_cast<char>(i * 31 + 7);
        for (qint64 n = 0; n < kTamano; n += bloque.size()) f.write(bloque);
        f.close();
        carpeta = NombreUnicoPrueba(QStringLiteral("bench"));
        raiz = QDir(e.raizWeb).filePath(carpeta);
        listo = QDir().mkpath(raiz);
    }
    ~Entorno() {
        if (!raiz.isEmpty()) QDir(raiz).removeRecursively();
    }
};

Entorno& Datos() {
    static Entorno e;
    return e;
}

// The prepared files, or the benchmark skipped with the reason.
Entorno* Prepara(benchmark::State& state) {
    Entorno& d = Datos();
    if (d.listo) return &d;
    state.SkipWithError(qPrintable(ServidoresPrueba::entorno().motivo()));
    return nullptr;
}

// A binary session of the program's client to the test server, or false with
// the benchmark skipped.
bool Conecta(cFTP& ftp, benchmark::State& state) {
    const auto& e = ServidoresPrueba::entorno();
    ftp.SetModeActive();
    ftp.SetTransferBinary();
    if (ftp.OpenConnection(QStringLiteral("127.0.0.1"), e.ftpPuerto, e.ftpUsuario, e.ftpClave))
        return true;
    state.SkipWithError("cannot connect to the test FTP server");
    return false;
}

// Seconds `trabajo` takes, given to the benchmark as the iteration's time.
template <class F>
double Mide(benchmark::State& state, F&& trabajo) {
    const auto t0 = std::chrono::steady_clock::now();
    trabajo();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    return s;
}

size_t Lee(char* buf, size_t tam, size_t n, void* ud) {
    return std::fread(buf, tam, n, static_cast<FILE*>(ud));
}

// One plain libcurl upload of `f` (`tam` bytes) to `nombre` in the folder.
bool SubeConCurl(CURL* c, const Entorno& d, const QString& nombre, FILE* f, qint64 tam) {
    const auto& e = ServidoresPrueba::entorno();
    const QByteArray url = QStringLiteral("ftp://127.0.0.1:%1/%2/%3")
                               .arg(e.ftpPuerto)
                               .arg(d.carpeta, nombre)
                               .toUtf8(),
                     usuario = e.ftpUsuario.toUtf8(), clave = e.ftpClave.toUtf8();
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
    curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Lee);
    curl_easy_setopt(c, CURLOPT_READDATA, f);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(tam));
    return curl_easy_perform(c) == CURLE_OK;
}

void SubidaCFTP(benchmark::State& state) {
    Entorno* d = Prepara(state);
    cFTP ftp;
    if (!d || !Conecta(ftp, state)) return;
    double total = 0;
    for (auto _ : state) {
        QString local = d->fichero,
                remoto = QStringLiteral("/") + d->carpeta + QStringLiteral("/cftp.bin");
        total += Mide(state, [&] {
            if (!ftp.FTPUploadFile(local, remoto)) state.SkipWithError("upload failed");
        });
    }
    gSegundosCFTP = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * kTamano);
}

void SubidaCurl(benchmark::State& state) {
    Entorno* d = Prepara(state);
    if (!d) return;
    CURL* c = curl_easy_init();
    double total = 0;
    for (auto _ : state) {
        FILE* f = std::fopen(qPrintable(d->fichero), "rb");
        total += Mide(state, [&] {
            if (!SubeConCurl(c, *d, QStringLiteral("curl.bin"), f, kTamano))
                state.SkipWithError("plain upload failed");
        });
        std::fclose(f);
    }
    curl_easy_cleanup(c);
    gSegundosCurl = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * kTamano);
}

// Many small files, as the picture phase sends them: each costs a data
// connection of its own. The client enters the folder and uploads, file after
// file, as a run does; libcurl sends the same files on one reused handle.
constexpr int kFotos = 500;

QByteArray FotoPequena() {
    QByteArray b(3000, '\0');
    for (int i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 13 + 1);
    return b;
}

void FotosCFTP(benchmark::State& state) {
    Entorno* d = Prepara(state);
    cFTP ftp;
    if (!d || !Conecta(ftp, state)) return;
    const QString foto = d->local.filePath(QStringLiteral("foto.jpg"));
    QFile f(foto);
    if (!f.open(QIODevice::WriteOnly) || f.write(FotoPequena()) != 3000) {
        state.SkipWithError("cannot write the local picture");
        return;
    }
    f.close();
    const QString carpeta = QStringLiteral("/") + d->carpeta + QStringLiteral("/");
    for (auto _ : state)
        Mide(state, [&] {
            for (int i = 0; i < kFotos; ++i) {
                QString local = foto, remoto = QString::number(i) + QStringLiteral(".jpg");
                if (!ftp.SetFTPDirectory(carpeta) || !ftp.FTPUploadFile(local, remoto))
                    state.SkipWithError("upload failed");
            }
        });
}

void FotosCurl(benchmark::State& state) {
    Entorno* d = Prepara(state);
    if (!d) return;
    QByteArray foto = FotoPequena();
    CURL* c = curl_easy_init();
    for (auto _ : state)
        Mide(state, [&] {
            for (int i = 0; i < kFotos; ++i) {
                FILE* f = fmemopen(foto.data(), static_cast<size_t>(foto.size()), "rb");
                if (!SubeConCurl(c, *d, QStringLiteral("c%1.jpg").arg(i), f, foto.size()))
                    state.SkipWithError("plain upload failed");
                std::fclose(f);
            }
        });
    curl_easy_cleanup(c);
}

BENCHMARK(SubidaCurl)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FotosCurl)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FotosCFTP)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SubidaCFTP)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the client yields to this event loop per block
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSegundosCurl > 0 && gSegundosCFTP > 0)
        std::printf("cFTP / plain libcurl upload time: %.2f (target: at most 3)\n",
                    gSegundosCFTP / gSegundosCurl);
    return 0;
}
