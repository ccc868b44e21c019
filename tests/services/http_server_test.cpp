/*
 * Drives a real HttpServer over loopback sockets and checks keep-alive, pipelining, refusal under
 * load and a throwing handler. Running binds a free port and serves on a second thread, with its
 * handler passing each request to a Gate. While the gate is closed, handlers block inside it, so a
 * test can occupy the workers for as long as it needs and then let them finish. Requests are sent
 * as raw bytes through RawConnection, and replies are read back in the order they arrive on the
 * socket.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <string>

#include "tests/services/raw_connection.h"
#include "tools/vorra-services/http/http_server.h"

namespace {

using vorra::services::http::HttpRequest;
using vorra::services::http::HttpResponse;
using vorra::services::http::HttpServer;
using vorra::services::http::ServerLimits;
using vorra::test::RawConnection;

// A handler that answers the request's path, and can be told to hold every request until
// released, to fill the workers.
class Gate {
  public:
    // The request is counted before the wait, so WaitForEntered() sees handlers that are still
    // held. The wait releases the mutex, which lets Open() and further requests in.
    HttpResponse Answer(const HttpRequest& request) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        HttpResponse response;
        response.SetContent(request.method + " " + request.path, "text/plain");
        return response;
    }
    void Close() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    void Open() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // The count runs over the gate's whole life and is not reset by Close(), so `count` includes
    // requests answered earlier.
    void WaitForEntered(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this, count] { return entered_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int entered_ = 0;
};

class Running {
  public:
    explicit Running(ServerLimits limits)
        : server_([this](const HttpRequest& request) { return gate.Answer(request); }, limits) {
        // Port 0 lets the system pick a free port. A failed bind leaves -1, and connections to it
        // then fail.
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        serving_ = std::async(std::launch::async, [this] { return server_.Serve(); });
    }
    ~Running() {
        // The gate opens first because a handler held in Answer() cannot return its worker until
        // then. Serve() must have ended before the members it uses are destroyed.
        gate.Open();
        server_.Stop();
        serving_.wait();
    }
    int port() const { return port_; }
    // Declared before server_, whose handler uses it, so it is built earlier and destroyed later.
    Gate gate;

  private:
    HttpServer server_;
    int port_ = -1;
    std::future<bool> serving_;
};

TEST(HttpServer, KeepsConnectionsAliveAndAnswersPipelinedRequestsInOrder) {
    ServerLimits limits;
    limits.maxRequestsPerConnection = 3;
    Running running(limits);
    RawConnection connection(running.port());
    // Three at once, the last of which uses up the connection's allowance.
    connection.Send("GET /a HTTP/1.1\r\n\r\nHEAD /b HTTP/1.1\r\n\r\nGET /c HTTP/1.1\r\n\r\n");
    EXPECT_EQ(connection.ReadStatus(), 200);
    EXPECT_EQ(connection.ReadBody(6), "GET /a");
    EXPECT_EQ(connection.ReadStatus(), 200);
    // The length is that of "HEAD /b", 7 bytes. Had those bytes been sent too, the next
    // ReadStatus() would find them in front of the status line and return 0.
    EXPECT_NE(connection.head().find("Content-Length: 7"), std::string::npos);  // no body
    EXPECT_EQ(connection.ReadStatus(), 200);
    EXPECT_NE(connection.head().find("Connection: close"), std::string::npos);
    EXPECT_EQ(connection.ReadBody(6), "GET /c");
    EXPECT_TRUE(connection.ClosedByServer());

    RawConnection old(running.port());
    old.Send("GET /d HTTP/1.0\r\n\r\n");
    EXPECT_EQ(old.ReadStatus(), 200);
    EXPECT_NE(old.head().find("Connection: close"), std::string::npos);
}

// When every worker is busy and the queue is full, a request is told so at once instead of
// waiting behind the others; so is a connection beyond the limit.
TEST(HttpServer, AnswersBusyWhenTheWorkersOrConnectionsAreTakenUp) {
    ServerLimits limits;
    limits.workerThreads = 1;
    limits.maxQueuedRequests = 1;
    Running running(limits);
    running.gate.Close();
    RawConnection working(running.port());
    working.Send("GET /1 HTTP/1.1\r\n\r\n");
    running.gate.WaitForEntered(1);
    // Of two more, one waits in the queue and the other finds no room: it is told at once.
    RawConnection second(running.port());
    RawConnection third(running.port());
    second.Send("GET /2 HTTP/1.1\r\n\r\n");
    third.Send("GET /3 HTTP/1.1\r\n\r\n");
    // Which of the two is refused depends on the order the server reads them in, so both are
    // polled, for at most 2000 rounds of 20 ms.
    for (int wait = 0; wait < 2000 && !second.Readable(10) && !third.Readable(10); ++wait) {
    }
    // With the gate closed, a queued request cannot have an answer yet, so the readable connection
    // is the refused one.
    RawConnection& refused = second.Readable(0) ? second : third;
    RawConnection& queued = second.Readable(0) ? third : second;
    EXPECT_EQ(refused.ReadStatus(), 503);
    EXPECT_NE(refused.head().find("Retry-After"), std::string::npos);
    running.gate.Open();
    EXPECT_EQ(working.ReadStatus(), 200);
    EXPECT_EQ(queued.ReadStatus(), 200);

    ServerLimits few;
    few.maxConnections = 2;
    // Long enough that the two silent connections still hold their places when the third arrives.
    few.idleTimeout = std::chrono::minutes(1);
    Running small(few);
    RawConnection first(small.port());
    RawConnection other(small.port());
    RawConnection beyond(small.port());
    EXPECT_EQ(beyond.ReadStatus(), 503);
    first.Send("GET /x HTTP/1.1\r\n\r\n");
    EXPECT_EQ(first.ReadStatus(), 200);
}

TEST(HttpServer, AHandlerThatThrowsIsAnsweredWithAServerError) {
    // An int is not a std::exception, so a catch of that type alone would miss it.
    HttpServer server([](const HttpRequest&) -> HttpResponse { throw 42; }, ServerLimits{});
    const std::optional<int> port = server.Bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    EXPECT_FALSE(server.Bind("127.0.0.1", 0));
    std::future<bool> serving =
        std::async(std::launch::async, [&server] { return server.Serve(); });
    RawConnection connection(*port);
    connection.Send("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(connection.ReadStatus(), 500);
    server.Stop();
    EXPECT_TRUE(serving.get());
}

}  // namespace
