#pragma once
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "support/Loopback.h"

// A loopback relay in front of the test FTP server's control connections that
// closes a session left idle for `inactivaMs`, as a real server's idle timeout
// does: with a "421 Timeout." line and the close at once, with the close and
// no word, or only when the next command comes (the "421" is then its reply);
// or that closes, once, the session whose next command holds `corte` after
// Arma() (a connection that broke under that command). Data connections go
// straight to the server (active mode).
class RelevoFtp {
  public:
    // Rechaza: every session is refused at once with the line `corte` (a
    // server with too many connections), the FTP server never reached.
    enum class Modo { AvisaYCierra, CierraSinAviso, RespondeAlSiguiente, CortaUnaVez, Rechaza };

    RelevoFtp(int destino, Modo modo, int inactivaMs, QByteArray corte = {})
        : destino_(destino), modo_(modo), inactivaMs_(inactivaMs), corte_(std::move(corte)) {
        escucha_ = loopback::Escucha(0, puerto_);
        hilo_ = std::thread([this] { Atiende(); });
    }
    ~RelevoFtp() {
        fin_ = true;
        hilo_.join();
        for (std::thread& t : sesiones_) t.join();
        if (escucha_ >= 0) ::close(escucha_);
    }
    RelevoFtp(const RelevoFtp&) = delete;
    RelevoFtp& operator=(const RelevoFtp&) = delete;
    int puerto() const { return puerto_; }
    void Arma() { armada_ = true; }
    int cerradas() const { return cerradas_; }
    int sesiones() const { return abiertas_; }

  private:
    void Atiende() {
        while (!fin_) {
            pollfd p{escucha_, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const int c = ::accept(escucha_, nullptr, nullptr);
            if (c < 0) continue;
            ++abiertas_;
            sesiones_.emplace_back([this, c] { Relaya(c); });
        }
    }

    void Relaya(int cliente) {
        if (modo_ == Modo::Rechaza) {
            const QByteArray linea = corte_ + "\r\n";
            ::send(cliente, linea.constData(), static_cast<size_t>(linea.size()), MSG_NOSIGNAL);
            ++cerradas_;
            ::close(cliente);
            return;
        }
        const int servidor = loopback::Conecta(destino_);
        QElapsedTimer inactiva;
        inactiva.start();
        bool vencida = false;
        pollfd p[2] = {{cliente, POLLIN, 0}, {servidor, POLLIN, 0}};
        char b[16384];
        bool sigue = servidor >= 0;
        while (sigue && !fin_) {
            if (modo_ != Modo::CortaUnaVez && !vencida && inactiva.elapsed() >= inactivaMs_) {
                vencida = true;
                if (modo_ != Modo::RespondeAlSiguiente) {
                    if (modo_ == Modo::AvisaYCierra) ::send(cliente, "421 Timeout.\r\n", 14, 0);
                    ++cerradas_;
                    break;
                }
            }
            if (::poll(p, 2, 10) <= 0) continue;
            for (int i = 0; i < 2 && sigue; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::recv(p[i].fd, b, sizeof b, 0);
                if (n <= 0) {
                    sigue = false;
                    break;
                }
                if (i == 0 && modo_ == Modo::CortaUnaVez && armada_ &&
                    QByteArray::fromRawData(b, n).contains(corte_) && !cortada_.exchange(true)) {
                    ++cerradas_;
                    sigue = false;
                    break;
                }
                if (i == 0 && vencida) {
                    ::send(cliente, "421 Timeout.\r\n", 14, 0);
                    ++cerradas_;
                    sigue = false;
                    break;
                }
                if (i == 0) inactiva.start();
                sigue = ::send(p[1 - i].fd, b, static_cast<size_t>(n), MSG_NOSIGNAL) == n;
            }
        }
        ::shutdown(cliente, SHUT_RDWR);
        ::close(cliente);
        if (servidor >= 0) ::close(servidor);
    }

    int destino_;
    Modo modo_;
    int inactivaMs_;
    QByteArray corte_;
    std::atomic<bool> cortada_{false}, armada_{false};
    int escucha_ = -1, puerto_ = 0;
    std::atomic<bool> fin_{false};
    std::atomic<int> cerradas_{0}, abiertas_{0};
    std::thread hilo_;
    std::vector<std::thread> sesiones_;  // only the accepting thread adds to it
};
