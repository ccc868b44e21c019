#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace vorra::test {

// A client socket that sends exactly the bytes a test writes, however malformed, and reads
// what comes back. Every read gives up after 20 seconds, so a server that never answers fails
// the test instead of hanging it.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval limit{20, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<in_port_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~RawConnection() { close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the server has closed its side.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Whether something (bytes or the end) can be read now, or comes within `waitMs`.
    bool Readable(int waitMs) {
        if (!received_.empty()) {
            return true;
        }
        pollfd entry{fd_, POLLIN, 0};
        return poll(&entry, 1, waitMs) > 0;
    }

    // Reads until the head of a reply is complete; its status, or 0 when none came.
    int ReadStatus() {
        while (received_.find("\r\n\r\n") == std::string::npos) {
            if (!ReadSome()) {
                break;
            }
        }
        const std::size_t end = received_.find("\r\n\r\n");
        if (received_.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) {
            return 0;
        }
        head_ = received_.substr(0, end + 4);
        received_.erase(0, end + 4);
        return std::stoi(head_.substr(9, 3));
    }
    // The head of the reply ReadStatus() read last.
    const std::string& head() const { return head_; }
    // Takes `length` bytes of body after ReadStatus().
    std::string ReadBody(std::size_t length) {
        while (received_.size() < length && ReadSome()) {
        }
        std::string body = received_.substr(0, length);
        received_.erase(0, body.size());
        return body;
    }
    // Whether the server closes the connection (end of stream or reset) before the read
    // time-out, discarding whatever else comes.
    bool ClosedByServer() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
            if (n == 0 || (n < 0 && errno == ECONNRESET)) {
                return true;
            }
            if (n < 0) {
                return false;
            }
        }
    }

  private:
    bool ReadSome() {
        char buffer[4096];
        const ssize_t n = recv(fd_, buffer, sizeof(buffer), 0);
        if (n <= 0) {
            return false;
        }
        received_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
    std::string head_;
};

}  // namespace vorra::test
