#pragma once
// Plain loopback sockets for the tests' relays and fake servers.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace loopback {

inline sockaddr_in Direccion(int puerto) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    return a;
}

// A listening socket on `puerto` (0: any free one); the port taken goes to
// `tomado`. -1 when it cannot be had.
inline int Escucha(int puerto, int& tomado) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a = Direccion(puerto);
    socklen_t largo = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
        ::close(s);
        return -1;
    }
    tomado = ntohs(a.sin_port);
    return s;
}

// A socket bound to a free port (the port goes to `tomado`) that never
// listens: while it is open the system gives that port to no other socket. A
// connection to it is refused; when `reabrible`, Escucha(tomado) may still
// open and close listening sockets on it, as a server that goes away and
// comes back on its own port. -1 when none can be had.
inline int Reserva(int& tomado, bool reabrible = true) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int si = 1;
    if (reabrible) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a = Direccion(0);
    socklen_t largo = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
        ::close(s);
        return -1;
    }
    tomado = ntohs(a.sin_port);
    return s;
}

// A socket connected to `puerto`, or -1.
inline int Conecta(int puerto) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Direccion(puerto);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return s;
    ::close(s);
    return -1;
}

}  // namespace loopback
