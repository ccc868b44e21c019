/*
 * Runs a WebClient against a real HTTP server on the loopback interface and checks what reaches
 * the caller. A request travels from the client to a LoopbackServer route, and its completion is
 * posted to MainThread, where it waits until the test pumps the queue. Tests steer the timing by
 * holding "/slow" replies, waiting for hits or posts, and choosing when to pump. This makes the
 * moments around cancelling, delivery and client shutdown reproducible. The last tests also follow
 * how long the curl library stays loaded.
 */
#include "platform/services/web/web_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/device.h"
#include "platform/services/web/curl_library.h"

namespace vorra::services {
namespace {

// 10485760 bytes, which has to stay above the default reply limit for the tests that expect a
// refusal.
constexpr size_t TEN_MEGABYTES = 10 * 1024 * 1024;

// The game's main thread as the tests see it: posted actions queue up until Pump() runs them.
class MainThread {
  public:
    // The returned function keeps a pointer to this object, so the MainThread must outlive the
    // client that posts through it. The lock lets posts come from another thread while the test
    // pumps.
    WebClient::Post Poster() {
        return [this](std::function<void()> action) {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(action));
        };
    }

    size_t Pending() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }

    // Takes the whole queue under the lock and runs it after unlocking, so an action may post
    // again without a deadlock. Whatever is posted meanwhile waits for the next call.
    void Pump() {
        std::deque<std::function<void()>> actions;
        {
            std::lock_guard lock(mutex_);
            actions.swap(queue_);
        }
        for (auto& action : actions) {
            action();
        }
    }

    // Pumps until `condition` holds; gives up after a bounded number of rounds.
    bool PumpUntil(const std::function<bool()>& condition) {
        // 30000 rounds with a sleep of 1 ms make a limit of at least 30 seconds, enough for a
        // loaded machine while a hung request still fails the test.
        for (int round = 0; round < 30000; ++round) {
            Pump();
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Waits, without running anything, until something has been posted.
    bool WaitForPost() {
        for (int round = 0; round < 30000; ++round) {
            // Looks at the count alone, so the action stays queued and the test can act between
            // the post and the delivery.
            if (Pending() > 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

  private:
    std::mutex mutex_;
    // Guarded by mutex_; actions run in the order they were posted.
    std::deque<std::function<void()>> queue_;
};

// A server on a free loopback port with one route per behaviour the client must survive.
// "/slow" holds its reply until Release() (or the server's end).
class LoopbackServer {
  public:
    // Routes are set up before the listening thread starts, and the constructor then waits up to
    // about 10 seconds for the server to run. Handlers run on the server's own threads, so those
    // that touch shared members do so under mutex_.
    LoopbackServer() {
        server_.Get("/hello", [this](const httplib::Request& request, httplib::Response& reply) {
            Record("/hello", request);
            reply.set_content("hi", "text/plain");
        });
        server_.Post("/form", [this](const httplib::Request& request, httplib::Response& reply) {
            Record("/form", request);
            reply.set_content("17\n", "text/plain");
        });
        server_.Get("/redirect", [this](const httplib::Request& request, httplib::Response& reply) {
            Record("/redirect", request);
            reply.set_redirect("/hello");
        });
        // Redirects to itself without end, so the client's redirect limit is what ends the
        // exchange.
        server_.Get("/loop", [this](const httplib::Request& request, httplib::Response& reply) {
            Record("/loop", request);
            reply.set_redirect("/loop");
        });
        server_.Get("/to-file", [this](const httplib::Request& request, httplib::Response& reply) {
            Record("/to-file", request);
            reply.set_redirect("file:///etc/passwd");
        });
        // This route and the next few do not call Record, so Hits() stays 0 for them.
        server_.Get("/error", [](const httplib::Request&, httplib::Response& reply) {
            reply.status = 500;
            reply.set_content("boom", "text/plain");
        });
        server_.Get("/empty", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content("", "text/plain");
        });
        server_.Get("/garbage", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_content(Garbage(), "application/octet-stream");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& reply) {
            // The length is known up front and announced in the header, unlike in the chunked
            // route below, where the client learns the size only as data arrives.
            reply.set_content(std::string(TEN_MEGABYTES, 'x'), "text/plain");
        });
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& reply) {
            reply.set_chunked_content_provider("text/plain",
                                               [](size_t offset, httplib::DataSink& sink) {
                                                   // The offset counts the bytes sent so far. With
                                                   // pieces of 65536 bytes the end comes after 160 of
                                                   // them, exactly at 10485760.
                                                   if (offset >= TEN_MEGABYTES) {
                                                       sink.done();
                                                       return true;
                                                   }
                                                   const std::string piece(64 * 1024, 'y');
                                                   return sink.write(piece.data(), piece.size());
                                               });
        });
        server_.Get("/slow", [this](const httplib::Request& request, httplib::Response& reply) {
            Record("/slow", request);
            std::unique_lock lock(mutex_);
            // Waiting gives up mutex_, so other handlers can still record their requests. The time
            // limit keeps a forgotten Release() from holding a worker for good, and once released_
            // is set later requests are answered at once.
            changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            reply.set_content("late", "text/plain");
        });
        // One request per connection: idle kept-alive connections would hold the server's few
        // worker threads and queue the next requests behind them.
        server_.set_keep_alive_max_count(1);
        // Binding happens before the thread starts, so the port is known by the time a test asks
        // for a Url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int round = 0; round < 10000 && !server_.is_running(); ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ~LoopbackServer() {
        // Comes first because the server's thread cannot finish while handlers are still holding
        // "/slow" replies; without it the join could take up to 30 seconds.
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    void Release() {
        std::lock_guard lock(mutex_);
        // Stays set for the rest of the server's life; there is no way to hold replies again.
        released_ = true;
        changed_.notify_all();
    }

    int Hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        // Indexing adds a zero entry for a path not yet asked for, which is why this method is not
        // const.
        return hits_[path];
    }

    // Waits until `path` has been asked for `count` times; bounded.
    bool WaitForHits(const std::string& path, int count) {
        std::unique_lock lock(mutex_);
        // The condition variable is shared with the "/slow" handlers, so a wake-up may concern
        // something else; the predicate is checked again under the lock each time.
        return changed_.wait_for(lock, std::chrono::seconds(30),
                                 [&] { return hits_[path] >= count; });
    }

    std::optional<httplib::Request> Last(const std::string& path) {
        std::lock_guard lock(mutex_);
        auto found = last_.find(path);
        if (found == last_.end()) {
            return std::nullopt;
        }
        // Hands out a copy, so the test can read it after the lock is gone while new requests
        // overwrite the entry.
        return found->second;
    }

    // Gives the same bytes on each call, so a test can compare the reply with them. The sequence
    // starts 7, 158, 53; as 151 is odd, 512 steps pass through each byte value twice.
    static std::string Garbage() {
        std::string bytes;
        for (int i = 0; i < 512; ++i) {
            bytes += static_cast<char>((i * 151 + 7) % 256);
        }
        // The explicit length keeps the leading zero byte, which would otherwise end the literal
        // and leave an empty string.
        bytes += std::string("\0\xff\xfe\x80{\"", 6);
        return bytes;
    }

  private:
    void Record(const std::string& path, const httplib::Request& request) {
        // Runs before the handler fills in or holds its reply, so a test woken by WaitForHits()
        // knows that the request has arrived but not that it was answered.
        std::lock_guard lock(mutex_);
        ++hits_[path];
        last_[path] = request;
        changed_.notify_all();
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::map<std::string, int> hits_;
    std::map<std::string, httplib::Request> last_;
};

// A loopback port with nothing listening on it.
int ClosedPort() {
    const int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back. Closing the
    // socket leaves the number with no listener behind it.
    address.sin_port = 0;
    ::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketId);
    return ntohs(address.sin_port);
}

// Gives each test its own server, main thread and client. Members are destroyed in reverse order,
// so the client goes first, while the queue it posts to and the server it talks to still exist.
// Moving client_ above main_ would break both its construction and its shutdown.
class WebClientTest : public ::testing::Test {
  protected:
    // Sends a GET and pumps the main thread until it is delivered.
    WebResponse Fetch(const std::string& url, std::optional<WebOptions> options = {}) {
        auto request = client_.Get(url, options);
        // A timeout is recorded as a failure but does not stop the test, and the caller then gets
        // whatever response the request holds.
        EXPECT_TRUE(main_.PumpUntil([&] { return request->isDone(); })) << url;
        return request->response();
    }

    LoopbackServer server_;
    MainThread main_;
    WebClient client_{main_.Poster()};
};

TEST_F(WebClientTest, GetDeliversStatusBodyAndIdentifiesTheGame) {
    const WebResponse response = Fetch(server_.Url("/hello"));
    EXPECT_TRUE(response.networkOk()) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hi");
    const auto request = server_.Last("/hello");
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->get_header_value("User-Agent"),
              "Vorra/" + std::string(Device::AppVersion()));
}

TEST_F(WebClientTest, PostFormSendsTheFieldsEncodedInTheirOrder) {
    // The third value contains the characters that separate fields and names, so leaving them
    // unescaped would split it into extra fields.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"cid", "0,123 45"}, {"score", "2"}, {"odd", "a&b=c+d/%\xc3\xa9"}};
    auto request = client_.PostForm(server_.Url("/form"), fields);
    ASSERT_TRUE(main_.PumpUntil([&] { return request->isDone(); }));
    EXPECT_TRUE(request->response().networkOk()) << request->response().error;
    EXPECT_EQ(request->response().body, "17\n");

    const auto received = server_.Last("/form");
    ASSERT_TRUE(received.has_value());
    // A space becomes %20 and not a plus sign, and the two UTF-8 bytes of the accented letter are
    // escaped one by one as %C3%A9.
    EXPECT_EQ(received->body, "cid=0%2C123%2045&score=2&odd=a%26b%3Dc%2Bd%2F%25%C3%A9");
    EXPECT_EQ(received->get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    // The server reads back exactly what was given.
    for (const auto& [name, value] : fields) {
        SCOPED_TRACE(name);
        EXPECT_EQ(received->get_param_value(name.c_str()), value);
    }
}

TEST(WebFormEncoding, EscapesEverythingButUnreservedCharacters) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> fields;
        std::string expected;
    };
    // Covers the edges of the encoding: no fields give an empty body, an empty name still gets its
    // equals sign, and a zero byte inside a value becomes %00 instead of ending it.
    const std::vector<Case> cases = {
        {{}, ""},
        {{{"a", ""}}, "a="},
        {{{"", ""}, {"b", "1"}}, "=&b=1"},
        {{{"keep", "AZaz09-._~"}}, "keep=AZaz09-._~"},
        {{{"line", "x\ny\r"}, {"tab", "\t"}}, "line=x%0Ay%0D&tab=%09"},
        {{{"name with space", "\xd0\x96"}}, "name%20with%20space=%D0%96"},
        {{{"nul", std::string("a\0b", 3)}}, "nul=a%00b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(WebClient::EncodeForm(c.fields), c.expected);
    }
}

// Every fault the game has to survive ends in a delivered response that says what happened.
TEST_F(WebClientTest, FaultsEndInADeliveredResponse) {
    WebOptions quick;
    // Far shorter than the time "/slow" holds its reply, so the deadline is what ends that
    // request.
    quick.totalTimeoutSeconds = 0.3;
    WebOptions noRedirects;
    noRedirects.maxRedirects = 0;
    // Built from the default limit, so the expected message follows when that default changes.
    const std::string tooLarge = "reply larger than " + std::to_string(WebOptions{}.maxReplyBytes);

    struct Case {
        std::string name;
        std::string url;
        std::optional<WebOptions> options;
        long status;
        bool networkOk;
        std::optional<std::string> body;  // checked when set
        std::string errorContains;        // checked when networkOk is false
    };
    // The status and networkOk are separate answers. A 500 with its body is a working exchange,
    // while a reply over the limit keeps its status 200 and still fails. Status 0 means that no
    // reply came at all, and a failed redirect keeps the 302 that was received.
    const std::vector<Case> cases = {
        {"server error with a body", server_.Url("/error"), {}, 500, true, "boom", ""},
        {"empty body", server_.Url("/empty"), {}, 200, true, "", ""},
        {"garbage bytes", server_.Url("/garbage"), {}, 200, true, LoopbackServer::Garbage(), ""},
        {"announced 10 MB", server_.Url("/big"), {}, 200, false, std::nullopt, tooLarge},
        {"streamed 10 MB", server_.Url("/big-chunked"), {}, 200, false, std::nullopt, tooLarge},
        {"answer after the deadline", server_.Url("/slow"), quick, 0, false, std::nullopt, ""},
        {"redirect followed", server_.Url("/redirect"), {}, 200, true, "hi", ""},
        {"redirect not followed", server_.Url("/redirect"), noRedirects, 302, true, std::nullopt,
         ""},
        {"redirect loop", server_.Url("/loop"), {}, 302, false, std::nullopt, "redirect"},
        {"redirect to a file", server_.Url("/to-file"), {}, 302, false, std::nullopt, ""},
        {"file address", "file:///etc/passwd", {}, 0, false, std::nullopt, ""},
        {"nothing listening",
         "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/",
         {},
         0,
         false,
         std::nullopt,
         ""},
        {"no address", "", {}, 0, false, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WebResponse response = Fetch(c.url, c.options);
        EXPECT_EQ(response.networkOk(), c.networkOk) << response.error;
        EXPECT_EQ(response.status, c.status);
        if (c.body) {
            EXPECT_EQ(response.body, *c.body);
        }
        if (!c.networkOk) {
            // An empty errorContains is found in any text, so those rows require a failure but
            // leave its wording open.
            EXPECT_NE(response.error.find(c.errorContains), std::string::npos) << response.error;
        }
        EXPECT_LE(response.body.size(), WebOptions{}.maxReplyBytes);
        // Password files normally hold a "root:" entry, so finding it would mean that one of the
        // file addresses had been read.
        EXPECT_EQ(response.body.find("root:"), std::string::npos);
    }
}

TEST_F(WebClientTest, AStreamedReplyIsCutOffAtTheLimit) {
    WebOptions small;
    // The limit falls inside the second piece the server sends (65536 + 34464 = 100000), so the
    // body must be cut within a piece and keep exactly the allowed bytes.
    small.maxReplyBytes = 100'000;
    const WebResponse response = Fetch(server_.Url("/big-chunked"), small);
    EXPECT_EQ(response.error, "reply larger than 100000 bytes");
    EXPECT_EQ(response.body, std::string(100'000, 'y'));
}

TEST_F(WebClientTest, RedirectsAreFollowedUpToTheLimitOnly) {
    struct Case {
        int maxRedirects;
        int loopHits;  // the first request and one per redirect followed
        int helloHits;
    };
    // Counts add up, because the rows share one server. "/loop" gets 1 + maxRedirects requests per
    // row: 1, then 2 more for 3, then 4 more for 7. "/hello" is reached once in each row that
    // allows at least one redirect.
    for (const Case c : {Case{0, 1, 0}, Case{1, 3, 1}, Case{3, 7, 2}}) {
        SCOPED_TRACE(c.maxRedirects);
        WebOptions options;
        options.maxRedirects = c.maxRedirects;
        Fetch(server_.Url("/loop"), options);
        Fetch(server_.Url("/redirect"), options);
        EXPECT_EQ(server_.Hits("/loop"), c.loopHits);
        EXPECT_EQ(server_.Hits("/hello"), c.helloHits);
    }
}

TEST_F(WebClientTest, ManyRequestsRunSideBySide) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    auto slow = client_.Get(server_.Url("/slow"));
    // Makes sure the slow request already occupies its connection before the others start.
    ASSERT_TRUE(server_.WaitForHits("/slow", 1));
    for (int i = 0; i < 20; ++i) {
        requests.push_back(
            i % 2 == 0 ? client_.Get(server_.Url("/hello"))
                       : client_.PostForm(server_.Url("/form"), {{"i", std::to_string(i)}}));
    }
    // All of them finish while the slow one still waits for its reply.
    ASSERT_TRUE(main_.PumpUntil([&] {
        return std::all_of(requests.begin(), requests.end(),
                           [](const auto& r) { return r->isDone(); });
    }));
    // Nothing has released the reply yet, so the twenty others cannot have waited for it.
    EXPECT_FALSE(slow->isDone());
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]->response().body, i % 2 == 0 ? "hi" : "17\n");
    }
    server_.Release();
    ASSERT_TRUE(main_.PumpUntil([&] { return slow->isDone(); }));
    EXPECT_EQ(slow->response().body, "late");
}

TEST_F(WebClientTest, ABurstQueuesBehindAFewConnectionsAndStillCompletes) {
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 10; ++i) {
        requests.push_back(client_.Get(server_.Url("/slow")));
    }
    // The connections are all held by the first few; the last waits for one and is abandoned.
    ASSERT_TRUE(server_.WaitForHits("/slow", 6));
    requests.back()->Cancel();
    server_.Release();
    ASSERT_TRUE(main_.PumpUntil([&] {
        // Leaves out the last request: it was cancelled and will not become done, so waiting for
        // it would run into the time limit.
        return std::all_of(requests.begin(), requests.end() - 1,
                           [](const auto& r) { return r->isDone(); });
    }));
    for (size_t i = 0; i + 1 < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]->response().body, "late");
    }
    EXPECT_FALSE(requests.back()->isDone());
}

TEST_F(WebClientTest, IsDoneTurnsTrueOnlyWhenTheMainThreadRunsTheDelivery) {
    auto request = client_.Get(server_.Url("/hello"));
    ASSERT_TRUE(main_.WaitForPost());
    // The transfer has been posted as complete, but its result is not visible until the queue
    // runs. Game code can therefore rely on a response not changing in the middle of a frame's
    // work.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->response().status, 0);
    main_.Pump();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->response().body, "hi");
}

TEST_F(WebClientTest, ACancelledRequestIsNeverDelivered) {
    // One cancelled mid-transfer, one by its guard going out of scope, one whose completion
    // was already posted.
    auto cancelled = client_.Get(server_.Url("/slow"));
    std::shared_ptr<WebRequest> guarded;
    {
        WebRequestGuard guard(client_.Get(server_.Url("/slow")));
        // Keeps a second reference, so the request can still be examined after the guard is gone.
        guarded = guard.get();
        ASSERT_TRUE(server_.WaitForHits("/slow", 2));
        cancelled->Cancel();
    }
    auto posted = client_.Get(server_.Url("/hello"));
    ASSERT_TRUE(main_.WaitForPost());
    // The completion already sits in the queue, so cancelling has to take effect when that action
    // runs, not just while data is being transferred.
    posted->Cancel();
    main_.Pump();

    // Had they not been cancelled, the slow ones would now be answered.
    server_.Release();
    // A fresh request serves as a marker: once it is delivered, the client has kept working after
    // the cancellations, and the extra pump runs anything left in the queue.
    auto after = client_.Get(server_.Url("/hello"));
    ASSERT_TRUE(main_.PumpUntil([&] { return after->isDone(); }));
    main_.Pump();
    for (const auto& request : {cancelled, guarded, posted}) {
        EXPECT_FALSE(request->isDone());
        EXPECT_TRUE(request->isCancelled());
        EXPECT_EQ(request->response().status, 0);
    }
    EXPECT_EQ(after->response().body, "hi");
}

TEST_F(WebClientTest, AGuardCancelsOnlyWhatItStillHolds) {
    std::shared_ptr<WebRequest> delivered;
    std::shared_ptr<WebRequest> replaced;
    std::shared_ptr<WebRequest> released;
    {
        WebRequestGuard guard(client_.Get(server_.Url("/slow")));
        replaced = guard.get();
        // Assigning a new guard cancels the request held before, then takes over the new one.
        guard = WebRequestGuard(client_.Get(server_.Url("/hello")));
        EXPECT_TRUE(replaced->isCancelled());
        ASSERT_TRUE(main_.PumpUntil([&] { return guard->isDone(); }));
        delivered = guard.get();

        WebRequestGuard moved(client_.Get(server_.Url("/slow")));
        WebRequestGuard target(std::move(moved));
        // Release() hands the request back without cancelling it and leaves the guard empty, so
        // the end of the scope does not touch it.
        released = target.Release();
        EXPECT_FALSE(target);
    }
    EXPECT_TRUE(delivered->isDone());
    // The guard still held this request when its scope ended, but it was already done, and a
    // finished request does not become cancelled.
    EXPECT_FALSE(delivered->isCancelled());
    EXPECT_EQ(delivered->response().body, "hi");
    EXPECT_FALSE(released->isCancelled());
    server_.Release();
    ASSERT_TRUE(main_.PumpUntil([&] { return released->isDone(); }));
    EXPECT_EQ(released->response().body, "late");
    EXPECT_FALSE(replaced->isDone());
}

TEST(WebClientLifetime, DestroyingTheClientCancelsWhatIsRunning) {
    LoopbackServer server;
    MainThread main;
    std::vector<std::shared_ptr<WebRequest>> requests;
    {
        WebClient client(main.Poster());
        for (int i = 0; i < 3; ++i) {
            requests.push_back(client.Get(server.Url("/slow")));
        }
        // Three requests are now being held by the server; the next one completes but its delivery
        // stays in the queue.
        ASSERT_TRUE(server.WaitForHits("/slow", 3));
        requests.push_back(client.Get(server.Url("/hello")));
        ASSERT_TRUE(main.WaitForPost());
        // Not yet started: queued behind nothing, but the client goes away first.
        requests.push_back(client.Get(server.Url("/hello")));
    }
    // Runs the completion posted before the client was destroyed. It must neither use the client
    // nor mark the request as done.
    main.Pump();
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(requests[i]->isDone());
        EXPECT_TRUE(requests[i]->isCancelled());
    }
}

TEST(WebClientLibrary, IsHeldOnlyWhileAClientHasWork) {
    LoopbackServer server;
    MainThread main;
    const auto fetch = [&](WebClient& client) {
        auto request = client.Get(server.Url("/hello"));
        EXPECT_TRUE(main.PumpUntil([&] { return request->isDone(); }));
        EXPECT_EQ(request->response().body, "hi") << request->response().error;
    };
    // The last argument sets how long an idle client keeps its hold on the library: 0.05 seconds
    // here, an hour for the slow client below.
    WebClient quick(main.Poster(), {}, 0.05);
    // The second round shows that the library can be loaded and used again after it has been let
    // go.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        fetch(quick);
        EXPECT_TRUE(main.PumpUntil([] { return !CurlLoaded(); }));
    }
    {
        WebClient slow(main.Poster(), {}, 3600);
        fetch(slow);
        fetch(quick);
        // The quick client's hold goes; the slow one keeps the library until it goes itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // 200 ms is four times the quick client's idle time, so its hold is due to end; pumping
        // runs whatever it posted for that.
        main.Pump();
        EXPECT_TRUE(CurlLoaded());
    }
    // No pumping comes before this check, so destroying a client has to give up its hold by the
    // time the destructor returns.
    EXPECT_FALSE(CurlLoaded());
}

}  // namespace
}  // namespace vorra::services
