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

void SubidaCFTP(benchmark::State& state) {
    Entorno& d = Datos();
    if (!d.listo) {
        state.SkipWithError(qPrintable(ServidoresPrueba::entorno().motivo()));
        return;
    }
    const auto& e = ServidoresPrueba::entorno();
    cFTP ftp;
    ftp.SetTransferBinary();
    if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), e.ftpPuerto, e.ftpUsuario, e.ftpClave)) {
        state.SkipWithError("cannot connect to the test FTP server");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        QString local = d.fichero,
                remoto = QStringLiteral("/") + d.carpeta + QStringLiteral("/cftp.bin");
        const auto t0 = std::chrono::steady_clock::now();
        if (!ftp.FTPUploadFile(local, remoto)) state.SkipWithError("upload failed");
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    gSegundosCFTP = total / static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * kTamano);
}

size_t Lee(char* buf, size_t tam, size_t n, void* ud) {
    return std::fread(buf, tam, n, static_cast<FILE*>(ud));
}

void SubidaCurl(benchmark::State& state) {
    Entorno& d = Datos();
    if (!d.listo) {
        state.SkipWithError(qPrintable(ServidoresPrueba::entorno().motivo()));
        return;
    }
    const auto& e = ServidoresPrueba::entorno();
    const QByteArray url =
        QStringLiteral("ftp://127.0.0.1:%1/%2/curl.bin").arg(e.ftpPuerto).arg(d.carpeta).toUtf8();
    const QByteArray usuario = e.ftpUsuario.toUtf8(), clave = e.ftpClave.toUtf8();
    CURL* c = curl_easy_init();
    double total = 0;
    for (auto _ : state) {
        FILE* f = std::fopen(qPrintable(d.fichero), "rb");
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &Lee);
        curl_easy_setopt(c, CURLOPT_READDATA, f);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(kTamano));
        const auto t0 = std::chrono::steady_clock::now();
        if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("plain upload failed");
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::fclose(f);
        state.SetIterationTime(s);
        total += s;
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
    Entorno& d = Datos();
    if (!d.listo) {
        state.SkipWithError(qPrintable(ServidoresPrueba::entorno().motivo()));
        return;
    }
    const auto& e = ServidoresPrueba::entorno();
    const QString foto = d.local.filePath(QStringLiteral("foto.jpg"));
    QFile f(foto);
    if (!f.open(QIODevice::WriteOnly) || f.write(FotoPequena()) != 3000) return;
    f.close();
    cFTP ftp;
    ftp.SetModeActive();
    ftp.SetTransferBinary();
    if (!ftp.OpenConnection(QStringLiteral("127.0.0.1"), e.ftpPuerto, e.ftpUsuario, e.ftpClave)) {
        state.SkipWithError("cannot connect to the test FTP server");
        return;
    }
    const QString carpeta = QStringLiteral("/") + d.carpeta + QStringLiteral("/");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFotos; ++i) {
            QString local = foto, remoto = QString::number(i) + QStringLiteral(".jpg");
            if (!ftp.SetFTPDirectory(carpeta) || !ftp.FTPUploadFile(local, remoto))
                state.SkipWithError("upload failed");
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void FotosCurl(benchmark::State& state) {
    Entorno& d = Datos();
    if (!d.listo) {
        state.SkipWithError(qPrintable(ServidoresPrueba::entorno().motivo()));
        return;
    }
    const auto& e = ServidoresPrueba::entorno();
    const QByteArray usuario = e.ftpUsuario.toUtf8(), clave = e.ftpClave.toUtf8();
    const QByteArray foto = FotoPequena();
    CURL* c = curl_easy_init();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kFotos; ++i) {
            const QByteArray url = QStringLiteral("ftp://127.0.0.1:%1/%2/c%3.jpg")
                                       .arg(e.ftpPuerto)
                                       .arg(d.carpeta)
                                       .arg(i)
                                       .toUtf8();
            FILE* f = fmemopen(const_cast<char*>(foto.constData()), foto.size(), "rb");
            curl_easy_reset(c);
            curl_easy_setopt(c, CURLOPT_URL, url.constData());
            curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, &Lee);
            curl_easy_setopt(c, CURLOPT_READDATA, f);
            curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(foto.size()));
            if (curl_easy_perform(c) != CURLE_OK) state.SkipWithError("plain upload failed");
            std::fclose(f);
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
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
