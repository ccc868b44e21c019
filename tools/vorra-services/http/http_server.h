#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tools/vorra-services/http/http_message.h"
#include "tools/vorra-services/http/request_reader.h"

namespace vorra::services::http {

struct ServerLimits {
    RequestLimits request;
    // A whole request, head and body, from its first byte: a client that sends it slowly is
    // answered 408 and let go when this has passed, however steadily the bytes come.
    std::chrono::milliseconds requestDeadline{5000};
    // A kept-alive connection that starts no request in this time is closed.
    std::chrono::milliseconds idleTimeout{5000};
    // A reply the client does not take in this time is dropped with its connection.
    std::chrono::milliseconds writeDeadline{5000};
    // Connections beyond this are answered 503 and closed at once.
    std::size_t maxConnections = 1024;
    std::size_t maxRequestsPerConnection = 100;
    // Threads that run the handler; 0 chooses from the machine's cores.
    std::size_t workerThreads = 0;
    // Requests waiting for a worker beyond this are answered 503.
    std::size_t maxQueuedRequests = 256;
    int listenBacklog = 1024;
};

// Runs on a worker thread; an exception becomes a 500.
using RequestHandler = std::function<HttpResponse(const HttpRequest&)>;
// Every answer, handled or refused, on whichever thread produced it.
using AnswerLog = std::function<void(const HttpRequest&, const HttpResponse&)>;

// An HTTP/1.1 server for small requests. One thread (the one in Serve) owns every connection
// and reads requests without blocking, each under its limits and deadlines, so a slow or idle
// client costs a connection slot and never a worker; only a complete request reaches the
// pool of workers that run the handler. Stop() may be called from any thread, also before
// Serve(), and ends Serve() promptly whatever the clients do.
class HttpServer {
  public:
    HttpServer(RequestHandler handler, ServerLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds to host:port and listens (port 0 picks a free one); the bound port, or nullopt
    // when the address cannot be used or the server is bound already.
    std::optional<int> Bind(const std::string& host, int port);
    // Answers until Stop(); false when it could not run (not bound, stopped before).
    bool Serve();
    void Stop();

    // Set it before Serve().
    void SetAnswerLog(AnswerLog log);

  private:
    struct Loop;
    std::unique_ptr<Loop> loop_;
};

}  // namespace vorra::services::http
