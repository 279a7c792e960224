#include "core/DescargaFicheroWeb.h"

#include <curl/curl.h>

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

#include "platform/db/LimitesEspera.h"
#include "platform/text/Texto.h"

namespace {

struct IniciaCurl {
    IniciaCurl() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t Acumula(char* datos, size_t tam, size_t n, void* ud) {
    static_cast<QByteArray*>(ud)->append(datos, static_cast<qsizetype>(tam * n));
    return tam * n;
}

// One handle per thread for every request: it keeps the connection to the
// shop's server (and its TLS session) open from one request to the next, so a
// run of many batches does not connect again for each.
struct Manejador {
    CURL* c = curl_easy_init();
    ~Manejador() {
        if (c) curl_easy_cleanup(c);
    }
};

// The options of one GET with no cached copy; the body is kept in memory, so
// no temporary file is needed at all. `cabeceras` and `errbuf` must live until
// the request ends.
void PreparaPeticion(CURL* c, const QByteArray& url, int limite, QByteArray& cuerpo,
                     curl_slist*& cabeceras, char* errbuf) {
    cabeceras = curl_slist_append(cabeceras, "Cache-Control: no-cache");
    cabeceras = curl_slist_append(cabeceras, "Pragma: no-cache");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // An address that does not answer gives up soon; a server that answers
    // slowly keeps the whole request's limit.
    const int maximo = limites::SegundosPeticion();
    const long segundos = limite > 0 && limite < maximo ? limite : maximo;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min(30L, segundos));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, segundos);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Acumula);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &cuerpo);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
}

// How a request that ended with `rc` went.
RespuestaWeb Desenlace(CURL* c, CURLcode rc, const char* errbuf) {
    RespuestaWeb r;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.Estado);
    if (rc != CURLE_OK) {
        r.Error = errbuf[0] ? QString::fromUtf8(errbuf).trimmed()
                            : QString::fromUtf8(curl_easy_strerror(rc));
        r.Estado = r.Estado >= 100 ? r.Estado : 0;
        r.Agotada = rc == CURLE_OPERATION_TIMEDOUT;
        return r;
    }
    if (r.Estado >= 400) {
        r.Error = QStringLiteral("HTTP status %1").arg(r.Estado);
        return r;
    }
    r.Correcta = true;
    return r;
}

RespuestaWeb Pide(const QString& URL, int limite, QByteArray& cuerpo) {
    static IniciaCurl inicio;
    thread_local Manejador manejador;
    CURL* c = manejador.c;
    if (!c) {
        RespuestaWeb r;
        r.Error = QStringLiteral("cannot start an HTTP session");
        return r;
    }
    curl_easy_reset(c);  // the options of the last request go, its connection stays
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray url = URL.trimmed().toUtf8();
    curl_slist* cabeceras = nullptr;
    PreparaPeticion(c, url, limite, cuerpo, cabeceras, errbuf);
    const CURLcode rc = curl_easy_perform(c);
    RespuestaWeb r = Desenlace(c, rc, errbuf);
    curl_slist_free_all(cabeceras);
    return r;
}

}  // namespace

QString TextoPagina(const QByteArray& cuerpo) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texto = utf8.decode(cuerpo);
    if (!utf8.hasError()) {
        if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
        return texto;
    }
    return texto::DeCp1252(cuerpo);
}

RespuestaWeb PideLeePaginaWeb(const QString& URL, int LimiteSegundos) {
    QByteArray cuerpo;
    RespuestaWeb r = Pide(URL, LimiteSegundos, cuerpo);
    if (r.Correcta) r.Texto = TextoPagina(cuerpo);
    return r;
}

QString LeePaginaWeb(const QString& URL) { return PideLeePaginaWeb(URL).Texto; }

bool DescargaFichero(const QString& URL, const QString& Ruta) {
    QByteArray cuerpo;
    const RespuestaWeb r = Pide(URL, 0, cuerpo);
    if (!r.Correcta) return false;
    QFile f(Ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (f.write(cuerpo) != cuerpo.size()) {
        f.close();
        f.remove();
        return false;
    }
    return true;
}

// One request of a PeticionesWeb: its handle and what it needs until it ends.
struct PeticionesWeb::Peticion {
    int numero = 0;
    CURL* c = nullptr;
    QByteArray url, cuerpo;
    curl_slist* cabeceras = nullptr;
    char errbuf[CURL_ERROR_SIZE] = {0};
    ~Peticion() {
        if (c) curl_easy_cleanup(c);
        curl_slist_free_all(cabeceras);
    }
};

PeticionesWeb::PeticionesWeb() {
    static IniciaCurl inicio;
    multi_ = curl_multi_init();
}

PeticionesWeb::~PeticionesWeb() {
    for (auto& p : enCurso_) curl_multi_remove_handle(multi_, p->c);
    enCurso_.clear();
    if (multi_) curl_multi_cleanup(multi_);
}

int PeticionesWeb::Empieza(const QString& URL, int LimiteSegundos) {
    auto p = std::make_unique<Peticion>();
    p->numero = ++ultimo_;
    p->url = URL.trimmed().toUtf8();
    p->c = multi_ ? curl_easy_init() : nullptr;
    if (!p->c) {
        RespuestaWeb r;
        r.Error = QStringLiteral("cannot start an HTTP session");
        hechas_.push_back({p->numero, r});
        return p->numero;
    }
    PreparaPeticion(p->c, p->url, LimiteSegundos, p->cuerpo, p->cabeceras, p->errbuf);
    curl_easy_setopt(p->c, CURLOPT_PRIVATE, p.get());
    curl_multi_add_handle(multi_, p->c);
    const int numero = p->numero;
    enCurso_.push_back(std::move(p));
    // The request leaves now: the shop starts on it while the caller goes on.
    Mueve(0);
    return numero;
}

void PeticionesWeb::Mueve(int esperaMs) {
    if (enCurso_.empty()) return;
    int activas = 0;
    curl_multi_perform(multi_, &activas);
    if (esperaMs > 0 && activas == static_cast<int>(enCurso_.size())) {
        curl_multi_poll(multi_, nullptr, 0, esperaMs, nullptr);
        curl_multi_perform(multi_, &activas);
    }
    int quedan = 0;
    while (CURLMsg* m = curl_multi_info_read(multi_, &quedan)) {
        if (m->msg != CURLMSG_DONE) continue;
        Peticion* p = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &p);
        RespuestaWeb r = Desenlace(p->c, m->data.result, p->errbuf);
        if (r.Correcta) r.Texto = TextoPagina(p->cuerpo);
        hechas_.push_back({p->numero, r});
        curl_multi_remove_handle(multi_, p->c);
        std::erase_if(enCurso_, [p](const auto& e) { return e.get() == p; });
    }
}

std::vector<PeticionesWeb::Terminada> PeticionesWeb::Terminadas(int esperaMs) {
    if (hechas_.empty()) Mueve(esperaMs);
    std::vector<Terminada> r;
    r.swap(hechas_);
    return r;
}
