#pragma once

#include <optional>
#include <string>

namespace vorra::services::http {

struct ListeningSocket {
    int fd = -1;  // non-blocking, close-on-exec; the caller closes it
    int port = 0;
};

// A socket listening on host:port (port 0: any free one) with the given backlog; nullopt when
// the host resolves to no address of this machine or the port is taken.
std::optional<ListeningSocket> Listen(const std::string& host, int port, int backlog);

}  // namespace vorra::services::http
