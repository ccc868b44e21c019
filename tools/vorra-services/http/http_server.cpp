/*
 * Runs a small HTTP server as one epoll loop with handlers on a pool of workers. Bind gives the
 * loop its listening socket; Serve then accepts connections, feeds received bytes to a
 * RequestReader per connection and posts complete requests to the pool. A worker serialises the
 * handler's answer and queues it as a Completion, and an eventfd wakes the loop, which alone
 * touches the connections and sends the reply. The connection then reads again, or lingers and
 * closes. Deadlines are checked on a tick in the same loop, and Stop only sets a flag and wakes
 * it.
 */
#include "tools/vorra-services/http/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "tools/vorra-services/http/listening_socket.h"
#include "tools/vorra-services/http/worker_pool.h"

namespace vorra::services::http {

namespace {

using Clock = std::chrono::steady_clock;

// Epoll events carry these keys instead of descriptors. Connection keys count up from 2 and are
// not reused, so an event or completion for a closed connection finds nothing, whereas its
// descriptor number may already belong to a newer client.
constexpr std::uint64_t kListenKey = 0;
constexpr std::uint64_t kWakeKey = 1;
constexpr std::uint64_t kFirstConnectionKey = 2;
// How often deadlines are looked at, and the longest a stop waits to be seen.
constexpr std::chrono::milliseconds kTick{50};
// After a refusal the server stops sending, then reads a little more of what the client is
// still sending, so that its answer is not lost to a reset; it holds none of it.
constexpr std::chrono::milliseconds kLinger{1000};
constexpr std::size_t kMaxLingerBytes = 64 * 1024;
constexpr std::size_t kReadChunk = 16 * 1024;

std::size_t ChooseWorkers(std::size_t asked) {
    if (asked > 0) {
        return asked;
    }
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into 2
    // workers; 4 cores give 4 and 64 give 16.
    const std::size_t cores = std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(cores, 2, 16);
}

HttpResponse TextResponse(int status, const std::string& message) {
    HttpResponse response;
    response.status = status;
    response.SetContent(message + "\n", "text/plain; charset=utf-8");
    return response;
}

std::string PeerAddress(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    // A peer that is already gone makes this fail; the connection is still kept, with "?" as its
    // address.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return "?";
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        address.ss_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&address)->sin_addr);
    return inet_ntop(address.ss_family, raw, text, sizeof(text)) != nullptr ? text : "?";
}

// HTTP/1.1 keeps a connection unless told to close it; HTTP/1.0 closes it unless asked not to.
bool WantsKeepAlive(const HttpRequest& request) {
    const std::optional<std::string_view> connection = request.Header("Connection");
    if (request.minorVersion == 0) {
        return connection && SameHeaderName(*connection, "keep-alive");
    }
    return !connection || !SameHeaderName(*connection, "close");
}

}  // namespace

struct HttpServer::Loop {
    enum class State {
        Reading,   // waiting for (more of) a request
        Working,   // a complete request is with a worker
        Writing,   // sending a reply
        Lingering  // reply sent on a closing connection; reading what is left, for a moment
    };

    // Lives in the connections map. It has no destructor that closes fd, so it must leave the map
    // through CloseConnection or the descriptor leaks.
    struct Connection {
        Connection(int socket, std::string peer, RequestLimits limits)
            : fd(socket), remote(std::move(peer)), reader(limits) {}
        int fd;
        std::string remote;
        RequestReader reader;
        // Bytes received but not yet taken by the reader; during Working and Writing it can hold
        // the start of the next request.
        std::string input;
        State state = State::Reading;
        // Its meaning follows the state: idle or request time in Reading, none in Working, time to
        // send in Writing, the linger time in Lingering.
        Clock::time_point deadline;
        std::string output;
        std::size_t written = 0;
        bool closeAfterWrite = false;
        std::size_t answered = 0;
        std::size_t lingered = 0;
        // False once the descriptor has been taken out of epoll because the client hung up during
        // Working; fd itself stays open until CloseConnection.
        bool watched = true;
    };

    struct Completion {
        std::uint64_t key;
        std::string bytes;
        bool close;
    };

    Loop(RequestHandler givenHandler, ServerLimits givenLimits)
        : handler(std::move(givenHandler)), limits(givenLimits) {
        // Non-blocking, so that reading an empty counter or writing to a full one cannot stall a
        // thread. If the call fails, wakeFd stays negative and Bind refuses.
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    ~Loop() {
        if (listenFd >= 0) {
            close(listenFd);
        }
        if (wakeFd >= 0) {
            close(wakeFd);
        }
    }

    void Wake() const {
        const std::uint64_t one = 1;
        // A full counter already wakes the loop; nothing to do about a failed write.
        [[maybe_unused]] const ssize_t n = write(wakeFd, &one, sizeof(one));
    }

    // No caller passes EPOLLET, so events are level-triggered: input left unread after one event
    // is reported again by the next epoll_wait.
    void Watch(int fd, std::uint64_t key, std::uint32_t events, int operation) const {
        epoll_event event{};
        event.events = events;
        event.data.u64 = key;
        epoll_ctl(epollFd, operation, fd, &event);
    }

    void SetInterest(std::uint64_t key, Connection& connection, std::uint32_t events) const {
        if (connection.watched) {
            Watch(connection.fd, key, events, EPOLL_CTL_MOD);
        }
    }

    void Log(const HttpRequest& request, const HttpResponse& response) const {
        if (answerLog) {
            answerLog(request, response);
        }
    }

    // Erases the connection, so the iterator and any reference to it are dead on return. The
    // descriptor leaves epoll before it is closed.
    void CloseConnection(std::map<std::uint64_t, Connection>::iterator at) {
        if (at->second.watched) {
            epoll_ctl(epollFd, EPOLL_CTL_DEL, at->second.fd, nullptr);
        }
        close(at->second.fd);
        connections.erase(at);
    }

    void Accept() {
        for (;;) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // EAGAIN: all taken. Anything else (a connection reset before it was taken,
                // no descriptors left) ends this round; the next event tries again.
                return;
            }
            // The connection has to be accepted before it can be told of the limit. The answer
            // gets one non-blocking try, so a client over the limit cannot hold up the loop.
            if (connections.size() >= limits.maxConnections) {
                const std::string busy =
                    SerialiseResponse(TextResponse(503, "too many connections"), true, false);
                [[maybe_unused]] const ssize_t n =
                    send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                close(fd);
                continue;
            }
            const int on = 1;
            // Header and body go out in one write, but a reply must never wait for the
            // client's delayed acknowledgement.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
            const std::uint64_t key = nextKey++;
            auto [at, inserted] = connections.try_emplace(key, fd, PeerAddress(fd), limits.request);
            at->second.deadline = Clock::now() + limits.idleTimeout;
            Watch(fd, key, EPOLLIN, EPOLL_CTL_ADD);
        }
    }

    // Sends what is left of the reply; the connection may be gone when this returns.
    void Flush(std::map<std::uint64_t, Connection>::iterator at) {
        Connection& connection = at->second;
        while (connection.written < connection.output.size()) {
            // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
            // SIGPIPE, which by default ends the process.
            const ssize_t n =
                send(connection.fd, connection.output.data() + connection.written,
                     connection.output.size() - connection.written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The socket buffer is full, so EPOLLOUT will bring Flush back to where it
                // stopped: with 40000 bytes to send and 30000 taken, it resumes at 30000. The
                // deadline from Reply is not extended and so covers the whole reply. An unwatched
                // connection gets no event and is closed at that deadline.
                SetInterest(at->first, connection, EPOLLOUT);
                return;
            }
            if (n <= 0) {
                CloseConnection(at);
                return;
            }
            connection.written += static_cast<std::size_t>(n);
        }
        connection.output.clear();
        connection.written = 0;
        if (!connection.watched) {
            CloseConnection(at);  // the client went away while its request was handled
            return;
        }
        if (connection.closeAfterWrite) {
            // Only the sending side is shut, so the client can get the whole reply and then end of
            // stream while OnEvent goes on draining its input.
            shutdown(connection.fd, SHUT_WR);
            connection.state = State::Lingering;
            connection.deadline = Clock::now() + kLinger;
            SetInterest(at->first, connection, EPOLLIN);
            return;
        }
        ++connection.answered;
        connection.state = State::Reading;
        connection.deadline = Clock::now() + limits.idleTimeout;
        SetInterest(at->first, connection, EPOLLIN);
        // These bytes have already left the socket, so epoll would not report them, and a
        // pipelined request would sit here until more data or the idle deadline came. Process may
        // erase the connection, so nothing may use it afterwards.
        if (!connection.input.empty()) {
            Process(at);  // a request sent right behind the last one
        }
    }

    // Tries to send at once, on the loop thread, so EPOLLOUT is needed only when the socket cannot
    // take everything. As with Flush, the iterator may be invalid afterwards.
    void Reply(std::map<std::uint64_t, Connection>::iterator at, std::string bytes, bool close) {
        Connection& connection = at->second;
        connection.state = State::Writing;
        connection.output = std::move(bytes);
        connection.written = 0;
        connection.closeAfterWrite = close;
        connection.deadline = Clock::now() + limits.writeDeadline;
        Flush(at);
    }

    // The reply closes the connection, because after a refusal there is no telling where a next
    // request would begin. The log gets the reader's partial request, completed with the peer's
    // address.
    void Refuse(std::map<std::uint64_t, Connection>::iterator at, const Refusal& refusal) {
        const HttpResponse response = TextResponse(refusal.status, refusal.message);
        HttpRequest partial = at->second.reader.partial();
        partial.remoteAddress = at->second.remote;
        Log(partial, response);
        Reply(at, SerialiseResponse(response, true, false), true);
    }

    void Dispatch(std::map<std::uint64_t, Connection>::iterator at, HttpRequest request) {
        Connection& connection = at->second;
        request.remoteAddress = connection.remote;
        // answered counts the earlier replies, so the one in hand is added: with a limit of 100,
        // the hundredth request finds 99 and closes the connection.
        const bool close =
            !WantsKeepAlive(request) || connection.answered + 1 >= limits.maxRequestsPerConnection;
        const bool headOnly = request.method == "HEAD";
        connection.state = State::Working;
        // No deadline runs while a worker has the request. With an interest of 0 epoll still
        // reports errors and hang-ups but no input, so a client cannot pile up further requests in
        // memory meanwhile.
        connection.deadline = Clock::time_point::max();
        SetInterest(at->first, connection, 0);
        // The worker gets the key and not the iterator, since the map belongs to the loop thread
        // and has no lock.
        const std::uint64_t key = at->first;
        // Shared because the request is still needed below, for the log, when the pool does not
        // take the task.
        auto shared = std::make_shared<HttpRequest>(std::move(request));
        const bool posted = pool->TryPost([this, key, shared, close, headOnly] {
            HttpResponse response;
            try {
                response = handler(*shared);
            } catch (...) {
                response = TextResponse(500, "server error");
            }
            Log(*shared, response);
            Complete({key, SerialiseResponse(response, close, headOnly), close});
        });
        // This is the loop thread, so a full queue is answered at once instead of stalling the
        // other connections. Log can thus run here and on several workers at the same time, and
        // the log function has to cope with that.
        if (!posted) {
            HttpResponse busy = TextResponse(503, "the server is busy; try again shortly");
            busy.SetHeader("Retry-After", "1");
            Log(*shared, busy);
            Reply(at, SerialiseResponse(busy, true, headOnly), true);
        }
    }

    // Runs on a worker thread. The completion is queued before the wake-up; in the other order the
    // loop could wake, find nothing and leave the reply until a later wake-up.
    void Complete(Completion completion) {
        {
            const std::lock_guard<std::mutex> lock(completionMutex);
            completions.push_back(std::move(completion));
        }
        Wake();
    }

    void TakeCompletions() {
        std::uint64_t count = 0;
        // Reading resets the counter, and this must come before the swap. A completion queued
        // between the two then costs only a spare wake-up; with the swap first, its wake-up could
        // be swallowed and its reply left waiting. One read may stand for many completions.
        [[maybe_unused]] const ssize_t n = read(wakeFd, &count, sizeof(count));
        std::vector<Completion> done;
        {
            const std::lock_guard<std::mutex> lock(completionMutex);
            // Taking the whole list at once keeps the lock short: workers are not held up while
            // replies are being sent.
            done.swap(completions);
        }
        for (Completion& completion : done) {
            const auto at = connections.find(completion.key);
            if (at != connections.end()) {
                Reply(at, std::move(completion.bytes), completion.close);
            }
        }
    }

    // Feeds what has arrived to the request reader and acts on what it found.
    void Process(std::map<std::uint64_t, Connection>::iterator at) {
        Connection& connection = at->second;
        // Started is compared before and after the read, so the deadline is set once, when a
        // request begins, and later bytes do not move it.
        const bool started = connection.reader.Started();
        const RequestReader::Step step = connection.reader.Read(connection.input);
        if (!started && connection.reader.Started()) {
            connection.deadline = Clock::now() + limits.requestDeadline;
        }
        switch (step) {
            case RequestReader::Step::NeedMore:
                // A client that asked for this may hold its body back until it comes. When the
                // whole body arrived along with the head, the step is Complete and no interim
                // answer is sent.
                if (connection.reader.TakeContinueRequest()) {
                    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                    // The socket has sent everything before this, so the few bytes fit.
                    if (send(connection.fd, kContinue.data(), kContinue.size(),
                             MSG_NOSIGNAL | MSG_DONTWAIT) !=
                        static_cast<ssize_t>(kContinue.size())) {
                        CloseConnection(at);
                    }
                }
                return;
            case RequestReader::Step::Refused:
                connection.input.clear();
                Refuse(at, connection.reader.refusal());
                return;
            case RequestReader::Step::Complete:
                Dispatch(at, connection.reader.TakeRequest());
                return;
        }
    }

    void OnEvent(std::uint64_t key, std::uint32_t events) {
        const auto at = connections.find(key);
        if (at == connections.end()) {
            return;
        }
        Connection& connection = at->second;
        switch (connection.state) {
            case State::Working:
                // Only an error or a hang-up comes now; the reply has nowhere to go.
                epoll_ctl(epollFd, EPOLL_CTL_DEL, connection.fd, nullptr);
                // Epoll reports a hang-up whatever the interest, so a registered descriptor would
                // wake the loop over and over. It stays open until the worker's completion
                // arrives, and Flush then closes it. A client that only shut its sending side does
                // not come here and still gets its reply.
                connection.watched = false;
                return;
            case State::Writing:
                if ((events & (EPOLLERR | EPOLLHUP)) != 0) {
                    CloseConnection(at);
                    return;
                }
                Flush(at);
                return;
            case State::Reading:
            case State::Lingering:
                break;
        }
        std::array<char, kReadChunk> chunk{};
        // One read per event, of at most 16384 bytes, lets the other connections have their turn
        // while one client sends a lot.
        const ssize_t n = recv(connection.fd, chunk.data(), chunk.size(), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return;
        }
        if (n <= 0) {
            CloseConnection(at);  // the client closed, mid-request or between requests
            return;
        }
        if (connection.state == State::Lingering) {
            connection.lingered += static_cast<std::size_t>(n);
            // Four full reads make exactly 65536 and are still let through; one byte more closes
            // the connection. The linger deadline ends it even when less arrives.
            if (connection.lingered > kMaxLingerBytes) {
                CloseConnection(at);
            }
            return;
        }
        connection.input.append(chunk.data(), static_cast<std::size_t>(n));
        Process(at);
    }

    void CheckDeadlines() {
        const Clock::time_point now = Clock::now();
        for (auto at = connections.begin(); at != connections.end();) {
            // Taken first because Refuse and CloseConnection may erase the current entry; erasing
            // from a map leaves the other iterators valid.
            const auto next = std::next(at);
            Connection& connection = at->second;
            if (now >= connection.deadline) {
                // Only a request that has begun is answered with 408. Idle, lingering and stuck
                // writing connections are just closed.
                if (connection.state == State::Reading && connection.reader.Started()) {
                    Refuse(at, {408, "the request took too long to arrive"});
                } else {
                    CloseConnection(at);
                }
            }
            at = next;
        }
    }

    bool Run() {
        epollFd = epoll_create1(EPOLL_CLOEXEC);
        if (epollFd < 0) {
            return false;
        }
        pool = std::make_unique<WorkerPool>(ChooseWorkers(limits.workerThreads),
                                            limits.maxQueuedRequests);
        Watch(listenFd, kListenKey, EPOLLIN, EPOLL_CTL_ADD);
        Watch(wakeFd, kWakeKey, EPOLLIN, EPOLL_CTL_ADD);
        std::array<epoll_event, 64> events{};
        Clock::time_point nextCheck = Clock::now() + kTick;
        while (!stopRequested) {
            // The timeout lets deadlines be looked at even when nothing happens. A signal makes
            // the call return -1, and the loop over events is then skipped.
            const int count = epoll_wait(epollFd, events.data(), static_cast<int>(events.size()),
                                         static_cast<int>(kTick.count()));
            for (int i = 0; i < count && !stopRequested; ++i) {
                const std::uint64_t key = events[static_cast<std::size_t>(i)].data.u64;
                if (key == kListenKey) {
                    Accept();
                } else if (key == kWakeKey) {
                    TakeCompletions();
                } else {
                    OnEvent(key, events[static_cast<std::size_t>(i)].events);
                }
            }
            // Walking all connections after each batch would cost too much under load, so it is
            // done at most once a tick. A deadline may therefore be noticed about two ticks, or
            // 100 ms, late.
            if (Clock::now() >= nextCheck) {
                CheckDeadlines();
                nextCheck = Clock::now() + kTick;
            }
        }
        // Workers still running finish their request; their replies are not sent.
        pool->Stop();
        // CloseConnection still uses epollFd, so the connections have to go before it is closed.
        while (!connections.empty()) {
            CloseConnection(connections.begin());
        }
        close(epollFd);
        epollFd = -1;
        return true;
    }

    RequestHandler handler;
    ServerLimits limits;
    AnswerLog answerLog;
    int listenFd = -1;
    int wakeFd = -1;
    int epollFd = -1;
    std::atomic<bool> stopRequested{false};
    std::unique_ptr<WorkerPool> pool;
    std::map<std::uint64_t, Connection> connections;
    std::uint64_t nextKey = kFirstConnectionKey;
    // Guards completions only, the one container that the workers and the loop share.
    std::mutex completionMutex;
    std::vector<Completion> completions;
};

HttpServer::HttpServer(RequestHandler handler, ServerLimits limits)
    : loop_(std::make_unique<Loop>(std::move(handler), limits)) {}

// Defined here because unique_ptr needs the complete Loop to delete it, and the header only
// declares that type.
HttpServer::~HttpServer() = default;

std::optional<int> HttpServer::Bind(const std::string& host, int port) {
    Loop& loop = *loop_;
    // Without the eventfd neither Stop nor a worker could wake the loop, so a server lacking it is
    // refused here.
    if (loop.listenFd >= 0 || loop.wakeFd < 0) {
        return std::nullopt;
    }
    const std::optional<ListeningSocket> socket = Listen(host, port, loop.limits.listenBacklog);
    if (!socket) {
        return std::nullopt;
    }
    loop.listenFd = socket->fd;
    return socket->port;
}

bool HttpServer::Serve() {
    Loop& loop = *loop_;
    // stopRequested is never cleared, so once stopped a server cannot serve again.
    if (loop.listenFd < 0 || loop.stopRequested) {
        return false;
    }
    return loop.Run();
}

void HttpServer::Stop() {
    // The flag is set before the wake-up so that the woken loop sees it; in the other order the
    // loop could go back to waiting for another tick.
    loop_->stopRequested = true;
    loop_->Wake();
}

void HttpServer::SetAnswerLog(AnswerLog log) {
    // The loop and the workers read answerLog without a lock, so replacing it while Serve runs
    // would be a data race.
    loop_->answerLog = std::move(log);
}

}  // namespace vorra::services::http
