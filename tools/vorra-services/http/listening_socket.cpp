/*
 * Turns a host and port into a bound, listening, non-blocking socket. Listen resolves the host,
 * tries the addresses in the order given until one both binds and listens, then asks the socket
 * for its port. A failure after a socket was opened closes it again, so the caller owns a
 * descriptor only when it gets a result.
 */
#include "tools/vorra-services/http/listening_socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vorra::services::http {

std::optional<ListeningSocket> Listen(const std::string& host, int port, int backlog) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
        return std::nullopt;
    }
    int fd = -1;
    for (const addrinfo* candidate = found; candidate != nullptr && fd < 0;
         candidate = candidate->ai_next) {
        fd = socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                    candidate->ai_protocol);
        if (fd < 0) {
            continue;
        }
        // SO_REUSEADDR alone: a restart binds while old connections linger, but a second
        // server on a taken port fails instead of quietly sharing it.
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        if (bind(fd, candidate->ai_addr, candidate->ai_addrlen) != 0 || listen(fd, backlog) != 0) {
            close(fd);
            // Back to -1, so that the loop goes on to the next address.
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        return std::nullopt;
    }
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // With port 0 the kernel picks the port, so it is read back from the socket; it comes in
    // network byte order, hence ntohs.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return std::nullopt;
    }
    const in_port_t bound = address.ss_family == AF_INET6
                                ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                : reinterpret_cast<sockaddr_in*>(&address)->sin_port;
    return ListeningSocket{fd, ntohs(bound)};
}

}  // namespace vorra::services::http
