/*
 * Tests the whole services server over loopback: score reports posted to /rank and JSON documents
 * served from configured places. RunningServer joins an SQLite store, the server and a serving
 * thread, and collects the problem lines the server logs. Ordinary exchanges go through httplib,
 * while malformed, unfinished or slow requests are written byte for byte with RawConnection. Most
 * tests check the reply and then the store's client count, so that a refusal is also shown to have
 * stored nothing. Tests of stopping and of failing stores build the server by hand, to control
 * when Serve() runs and what it returns.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/prefs/temp_folder.h"
#include "tests/services/raw_connection.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"

namespace {

namespace fs = std::filesystem;
using vorra::services::ServedContent;
using vorra::services::ServicesLimits;
using vorra::services::ServicesServer;
using vorra::services::SqliteRankStore;

constexpr const char* kForm = "application/x-www-form-urlencoded";

// The server on a free loopback port, answering on its own thread for the test's lifetime.
class RunningServer {
  public:
    // The store is built before the server that refers to it. The log callback is set before the
    // serving thread starts, so no problem can be reported without it.
    RunningServer(const fs::path& database, ServedContent content, ServicesLimits limits = {})
        : store_(database), server_(store_, std::move(content), limits) {
        // The callback can run on the server's threads while a test reads the lines, hence the
        // lock here and in problems().
        server_.SetProblemLog([this](const std::string& line) {
            const std::lock_guard<std::mutex> lock(mutex_);
            problems_.push_back(line);
        });
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~RunningServer() {
        // Serve() runs until it is stopped, so joining first would wait forever.
        server_.Stop();
        thread_.join();
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    int port() const { return port_; }
    SqliteRankStore& store() { return store_; }
    // Returns a copy taken under the lock, so a test can look through it while the server goes on
    // logging.
    std::vector<std::string> problems() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return problems_;
    }

    // Each call makes a client of its own, so several threads can send through one RunningServer
    // without sharing a connection.
    httplib::Client Client() const {
        httplib::Client client("127.0.0.1", port_);
        // Paths are sent exactly as the test writes them, escapes included.
        client.set_url_encode(false);
        client.set_read_timeout(30, 0);
        return client;
    }
    httplib::Result Report(const std::string& body, const std::string& type = kForm) const {
        return Client().Post("/rank", body, type);
    }
    // The rank the server answers for a report, or -1 when it refused or did not answer.
    long Rank(const std::string& clientId, const std::string& score) const {
        const httplib::Result result =
            Client().Post("/rank", httplib::Params{{"cid", clientId}, {"score", score}});
        // Ranks start at 1, so -1 cannot be mistaken for one.
        if (!result || result->status != 200) {
            return -1;
        }
        return std::stol(result->body);
    }

  private:
    SqliteRankStore store_;
    ServicesServer server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> problems_;
};

// What a client that reads every reply as a rank would take for one.
bool ReadsAsInteger(std::string body) {
    body.erase(std::remove_if(body.begin(), body.end(), [](char c) { return std::isspace(c); }),
               body.end());
    // all_of is true for an empty range, so an empty body has to be ruled out separately. Blanks
    // are dropped first: "4 2" counts as a number, "4.2" does not.
    return !body.empty() && std::all_of(body.begin(), body.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// The stream is a temporary that closes at the end of the statement, so the content is in the file
// before the next request is sent. An existing file is replaced.
void WriteFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

ServedContent NoticesIn(const fs::path& folder) {
    ServedContent content;
    content.notices = folder;
    return content;
}

// The folder comes first because both paths are built from it. Neither path is created here: a
// test that needs the notices folder makes it itself.
class ServicesServerTest : public ::testing::Test {
  protected:
    vorra::test::TempFolder folder_;
    fs::path database_ = folder_.Path() / "ranks.db";
    fs::path notices_ = folder_.Path() / "notices";
};

TEST_F(ServicesServerTest, RanksCountTheClientsWithMoreGamesWon) {
    RunningServer server(database_, {});
    ASSERT_GT(server.port(), 0);
    struct Step {
        const char* cid;
        const char* score;
        long rank;
    };
    // The steps build on each other. By the fourth, the scores are 5, 1 and 5, so the client with
    // 1 has two above it and comes third; a new client with 0 then has three above it and comes
    // fourth.
    const Step steps[] = {
        {"0,123456789012345", "5", 1},
        {"0.98765", "7", 1},
        {"1.5E-05", "5", 2},               // a tie with the first: both behind 7 only
        {"0.98765", "1", 3},               // the latest report wins, also when it is lower
        {"0,123456789012345", "0005", 1},  // leading zeros are the same number
        {"c", "0", 4},
        {"c", "2147483647", 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.cid) + " " + step.score);
        EXPECT_EQ(server.Rank(step.cid, step.score), step.rank);
    }
    // Seven reports came from four different ids, and a repeated id replaces its row.
    EXPECT_EQ(server.store().CountClients(), 4);

    // The reply is the bare number: 5, 5 and 1 remain, so 3 comes third.
    const httplib::Result result = server.Report("cid=c&score=3");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "3");
    // Only the start is compared, so a charset after the type is allowed.
    EXPECT_EQ(result->get_header_value("Content-Type").rfind("text/plain", 0), 0U);
}

TEST_F(ServicesServerTest, BadReportsAreRefusedWithAMessageAndStoreNothing) {
    RunningServer server(database_, {});
    struct Case {
        const char* body;
        const char* type = kForm;
    };
    const std::string longId(65, '1');
    const std::string longestId(64, '1');
    // Kept in a variable because a case stores just a pointer, which must stay valid through the
    // loop.
    const std::string tooLong = "cid=" + longId + "&score=1";
    const Case cases[] = {
        {"cid=a&score=-1"},
        {"cid=a&score=+1"},
        {"cid=a&score=1.5"},
        {"cid=a&score=1e3"},
        {"cid=a&score=%201"},
        {"cid=a&score= 5"},
        {"cid=a&score=5 "},
        {"cid=a&score=1%20"},
        {"cid=a&score=2147483648"},
        {"cid=a&score=99999999999999999999"},
        {"cid=a&score=000000000000000000000000000000001"},  // 33 characters
        {"cid=a&score="},
        {"cid=a&score=0x10"},
        {"cid=a&score=%EF%BC%91"},  // a full-width digit one
        {"cid=a"},
        {"score=1"},
        {""},
        {"cid=&score=1"},
        {"cid=a%20b&score=1"},
        {"cid=a+b&score=1"},
        {"cid=a/b&score=1"},
        {"cid=a%00&score=1"},
        {"cid=%C3%A9&score=1"},
        {"cid='%3B--&score=1"},
        {tooLong.c_str()},
        {"cid=a&cid=b&score=1"},
        {"cid=a&score=1&score=2"},
        {"cid=a&score=1", "text/plain"},
        {"cid=a&score=1", "application/json"},
        {"cid=a&score=1", "multipart/form-data; boundary=x"},
        {"cid=a&score=1", "application/x-www-form-urlencodedx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " as " + c.type);
        const httplib::Result result = server.Report(c.body, c.type);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        // The loop checks the status, that there is some message, and that the message holds more
        // than digits. A client that parses replies without looking at the status would otherwise
        // show an error as a rank.
        EXPECT_EQ(result->status, 400);
        EXPECT_FALSE(result->body.empty());
        EXPECT_FALSE(ReadsAsInteger(result->body)) << result->body;
    }
    EXPECT_EQ(server.store().CountClients(), 0);

    // The edges of what is accepted, for contrast.
    EXPECT_EQ(server.Rank(longestId, "0"), 1);
    // Letters, digits and these four punctuation marks are accepted in an id. Score 1 beats the 0
    // stored just before, so the rank is 1 again.
    EXPECT_EQ(server.Rank("aZ09.,-_", "1"), 1);
    // The media type is matched whatever its case and with its parameters ignored, but as a whole:
    // the same type with an extra "x" is among the refused cases.
    const httplib::Result withCharset =
        server.Report("cid=b&score=1", "Application/X-WWW-Form-Urlencoded; charset=UTF-8");
    ASSERT_TRUE(withCharset);
    EXPECT_EQ(withCharset->status, 200);
}

TEST_F(ServicesServerTest, BodiesOverTheLimitOrWithoutALengthAreRefusedUnread) {
    RunningServer server(database_, {});
    // A valid report, padded past 4 KiB with a field the server would ignore.
    const std::string padded = "cid=a&score=1&pad=" + std::string(10 * 1024, 'x');
    // The body is 10258 bytes, 18 of fields and 10240 of padding. Its first two fields alone would
    // be a valid report, so reading just the beginning of it would store a client.
    const httplib::Result large = server.Report(padded);
    ASSERT_TRUE(large) << httplib::to_string(large.error());
    EXPECT_EQ(large->status, 413);
    EXPECT_FALSE(ReadsAsInteger(large->body));

    // Chunked: its size would be known only once it is in memory.
    const httplib::Result chunked = server.Client().Post(
        "/rank",
        [](size_t offset, httplib::DataSink& sink) {
            // The size is not given to httplib, so it sends the body chunked. The first call
            // writes all of it and done() ends it.
            if (offset == 0) {
                const std::string part = "cid=b&score=1";
                sink.write(part.data(), part.size());
            }
            sink.done();
            return true;
        },
        kForm);
    // The server answers at once and closes without reading the body, so a client still
    // sending it may see the connection go before the answer.
    if (chunked) {
        EXPECT_EQ(chunked->status, 411);
    } else {
        EXPECT_EQ(chunked.error(), httplib::Error::Write) << httplib::to_string(chunked.error());
    }
    EXPECT_EQ(server.store().CountClients(), 0);

    // A limit of the caller's own applies as well.
    const vorra::test::TempFolder other;
    ServicesLimits tight;
    tight.maxRequestBytes = 16;
    RunningServer small(other.Path() / "ranks.db", {}, tight);
    EXPECT_EQ(small.Rank("abc", "12"), 1);  // "cid=abc&score=12" is 16 bytes
    // One letter more makes the body 17 bytes, a single byte over the limit.
    EXPECT_EQ(small.Rank("abcd", "12"), -1);
}

// Requests built to make the server hold or expand what they send. Each is answered from its
// head alone: the test sends nothing after it, so a server that waited for more, or read a
// body to decode it, would not answer within the read time-out.
TEST_F(ServicesServerTest, HostileRequestsAreAnsweredFromTheirHeadAndStoreNothing) {
    RunningServer server(database_, NoticesIn(notices_));
    const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
    // Adds the blank line that ends the head and nothing more, so the body that a length announces
    // never arrives.
    const auto report = [&form](const std::string& headers) {
        return "POST /rank HTTP/1.1\r\nHost: a\r\n" + form + headers + "\r\n";
    };
    std::string manyFields = "GET /debug.json HTTP/1.1\r\n";
    // One field more than the 64 allowed. The names differ, so it is the number of fields that
    // counts and not a repeated name.
    for (int i = 0; i < 65; ++i) {
        manyFields += "X-" + std::to_string(i) + ": b\r\n";
    }
    // Neither this field nor the request line below is ever ended, so the server has to count the
    // bytes while the line is still incomplete.
    const std::string longField = "GET /debug.json HTTP/1.1\r\nX-Long: " + std::string(9000, 'a');
    const std::string longLine = "GET /" + std::string(9000, 'a');
    struct Case {
        const char* what;
        std::string request;
        int status;
        // The one case that sets this to false announces an empty body. That request is read to
        // its end, so the server knows where the next would begin and can keep the connection.
        bool endsConnection = true;  // refused unread; nothing after it on the wire is trusted
    };
    const Case cases[] = {
        // An 841-byte brotli body that decodes to 1 GiB, and its gzip kin: never decoded.
        {"brotli body", report("Content-Encoding: br\r\nContent-Length: 841\r\n"), 415},
        {"gzip body", report("Content-Encoding: gzip\r\nContent-Length: 100\r\n"), 415},
        {"chunked with a length", report("Content-Length: 13\r\nTransfer-Encoding: chunked\r\n"),
         400},
        {"chunked", report("Transfer-Encoding: chunked\r\n"), 411},
        {"no length", report(""), 411},
        {"length over the limit", report("Content-Length: 4097\r\n"), 413},
        {"negative length", report("Content-Length: -1\r\n"), 400},
        {"list of lengths", report("Content-Length: 13, 13\r\n"), 400},
        {"two lengths", report("Content-Length: 13\r\nContent-Length: 14\r\n"), 400},
        {"endless length", report("Content-Length: 99999999999999999999999\r\n"), 400},
        {"unknown expectation", report("Content-Length: 13\r\nExpect: 200-ok\r\n"), 417},
        {"folded field", report("Content-Length: 13\r\nX-A: b\r\n c\r\n"), 400},
        {"blank before the colon", report("Content-Length : 13\r\n"), 400},
        {"control character", report(std::string("X-A: b\x01\r\nContent-Length: 13\r\n")), 400},
        {"fields from the query",
         "POST /rank?cid=a&score=1 HTTP/1.1\r\n" + form + "Content-Length: 0\r\n\r\n", 400, false},
        {"other version", "GET /debug.json HTTP/2.0\r\n\r\n", 505},
        {"no version", "GET /debug.json\r\n\r\n", 400},
        {"absolute target", "GET http://a/debug.json HTTP/1.1\r\n\r\n", 400},
        // Never finished: the limits apply to what has come so far.
        {"65 fields", manyFields, 431},
        {"a field over 8 KiB", longField, 431},
        {"a request line over 8 KiB", longLine, 414},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case, since most of them end with the server closing it.
        vorra::test::RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        connection.Send(c.request);
        EXPECT_EQ(connection.ReadStatus(), c.status) << connection.head();
        EXPECT_EQ(connection.head().find("Connection: close") != std::string::npos,
                  c.endsConnection);
    }
    EXPECT_EQ(server.store().CountClients(), 0);
}

// Clients that trickle a request a byte at a time, or open a connection and send nothing,
// cost a connection each and never a worker: others are answered meanwhile, and each slow
// request ends at its deadline however steadily it comes.
TEST_F(ServicesServerTest, SlowAndIdleClientsNeitherHoldTheServerNorStayForever) {
    ServicesLimits limits;
    // The slow clients send a byte about every 50 ms, well within the 300 ms idle time-out, so
    // idleness never ends them and the deadline has to. In 1.5 seconds each sends some 30 bytes,
    // far below the limits on the head, so the answer is 408 and not 431.
    limits.requestDeadline = std::chrono::milliseconds(1500);
    limits.idleTimeout = std::chrono::milliseconds(300);
    // Far fewer than the 40 slow connections: if an unfinished request held a worker, no fast
    // report would get through.
    limits.workerThreads = 2;
    RunningServer server(database_, {}, limits);
    constexpr int kSlow = 40;
    // RawConnection can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<vorra::test::RawConnection>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<vorra::test::RawConnection>(server.port()));
        slow.back()->Send("POST /rank HTTP/1.1\r\n");
    }
    std::atomic<bool> dripping{true};
    // Sends on the sockets while the main thread reads from them. Send() touches just the
    // descriptor and not the receive buffer, so the two do not meet. Once the server has closed a
    // connection, sending fails and the failure is ignored.
    std::thread drip([&slow, &dripping] {
        while (dripping) {
            for (auto& connection : slow) {
                connection->Send("X");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    for (int i = 0; i < 20; ++i) {
        // They all report the same score, and ties share a rank, so each is first.
        EXPECT_EQ(server.Rank("fast" + std::to_string(i), "1"), 1);
    }
    vorra::test::RawConnection idle(server.port());
    // ClosedByServer() gives up after the 20 second read time-out, so this fails if the idle
    // time-out is not applied.
    EXPECT_TRUE(idle.ClosedByServer());
    for (auto& connection : slow) {
        EXPECT_EQ(connection->ReadStatus(), 408);
    }
    // The dripping goes on until each 408 has been read, so no request ends because its client
    // fell silent.
    dripping = false;
    drip.join();
    EXPECT_EQ(server.store().CountClients(), 20);
}

TEST_F(ServicesServerTest, StopEndsServingWhateverTheClientsDo) {
    SqliteRankStore store(database_);
    ServicesServer server(store, {});
    const std::optional<int> port = server.Bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    // A future, unlike a plain thread, can be waited for with a limit, so a Stop() that does not
    // work shows up as a failed check.
    std::future<bool> serving =
        std::async(std::launch::async, [&server] { return server.Serve(); });
    std::vector<std::unique_ptr<vorra::test::RawConnection>> clients;
    for (int i = 0; i < 40; ++i) {
        clients.push_back(std::make_unique<vorra::test::RawConnection>(*port));
        // Half of them mid-request, half kept alive after an answer.
        clients.back()->Send(i % 2 == 0 ? "POST /rank HTTP/1.1\r\nX-A: b"
                                        : "GET /debug.json HTTP/1.1\r\n\r\n");
    }
    // Reading the answers makes sure these clients are past their first request and idle on a kept
    // connection when Stop() is called. With no documents configured the answer is 404.
    for (std::size_t i = 1; i < clients.size(); i += 2) {
        EXPECT_EQ(clients[i]->ReadStatus(), 404);
    }
    server.Stop();
    // The clients stay connected throughout, so Serve() has to end without waiting for them to
    // leave.
    ASSERT_EQ(serving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(serving.get());
    for (auto& client : clients) {
        // Whatever the server still sends before closing is discarded; just the close itself is
        // checked.
        EXPECT_TRUE(client->ClosedByServer());
    }
}

TEST_F(ServicesServerTest, OtherMethodsAndPathsAreRefused) {
    RunningServer server(database_, NoticesIn(notices_));
    const httplib::Result get = server.Client().Get("/rank");
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    // A known path with the wrong method names the method it takes, while unknown paths get a
    // plain 404.
    EXPECT_EQ(get->get_header_value("Allow"), "POST");
    // Near misses of the one report path: it must match exactly, without a trailing slash, a
    // suffix or a folder in front.
    for (const char* path : {"/", "/rank/", "/ranks", "/rank.json", "/x/rank"}) {
        SCOPED_TRACE(path);
        const httplib::Result result = server.Client().Post(path, "cid=a&score=1", kForm);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 404);
        EXPECT_FALSE(ReadsAsInteger(result->body));
    }
    EXPECT_EQ(server.store().CountClients(), 0);
}

TEST_F(ServicesServerTest, RowsSurviveARestartOnTheSameDatabase) {
    {
        RunningServer server(database_, {});
        EXPECT_EQ(server.Rank("a", "5"), 1);
        EXPECT_EQ(server.Rank("b", "3"), 2);
    }
    // The first server and its store are gone by now, so these ranks come from the file. Stored
    // are 5 and 3: c with 4 is second, and b, repeating its 3, falls to third.
    RunningServer server(database_, {});
    EXPECT_EQ(server.Rank("c", "4"), 2);
    EXPECT_EQ(server.Rank("b", "3"), 3);
    EXPECT_EQ(server.store().CountClients(), 3);
}

TEST_F(ServicesServerTest, ReportsFromManyClientsAtOnceAllCount) {
    RunningServer server(database_, {});
    constexpr int kThreads = 8;
    constexpr int kEach = 20;
    // Counted atomically because eight threads add to it.
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&server, &answered, t] {
            for (int i = 0; i < kEach; ++i) {
                // Thread and round together make the id unique, such as "3_7", so no report
                // replaces another.
                const std::string id = std::to_string(t) + "_" + std::to_string(i);
                // The rank depends on how the threads interleave, so here it is enough that there
                // is one.
                if (server.Rank(id, std::to_string(i)) > 0) {
                    ++answered;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(answered, kThreads * kEach);
    EXPECT_EQ(server.store().CountClients(), kThreads * kEach);
    // Every thread reported 0 to 19 once: 8 clients have each score.
    EXPECT_EQ(server.Rank("last", "18"), 1 + kThreads);
}

// The folders of documents, which share their rules: the notices and the ad creatives.
struct DocumentFolder {
    const char* name;    // of the folder, below the test's
    const char* prefix;  // of the request paths
    // A pointer to the member that holds this folder's path, which lets one test body configure
    // either kind.
    std::optional<fs::path> ServedContent::*place;
};
const DocumentFolder kFolders[] = {
    {"notices", "/", &ServedContent::notices},
    {"ads", "/ads/", &ServedContent::ads},
};

ServedContent Serving(const DocumentFolder& folder, const fs::path& path) {
    ServedContent content;
    // Sets just the one place and leaves the others empty, so a document that is served can have
    // come from nowhere else.
    content.*folder.place = path;
    return content;
}

TEST_F(ServicesServerTest, DocumentsAreServedAsJsonAndReadAnewEachTime) {
    for (const DocumentFolder& kind : kFolders) {
        SCOPED_TRACE(kind.name);
        const fs::path folder = folder_.Path() / kind.name;
        fs::create_directory(folder);
        const std::string notice = R"({"androidIdentifier":"torvane.other","exitApp":false})";
        WriteFile(folder / "torvane.vorra.free.json", notice);
        WriteFile(folder / "debug.json", "{}");
        // The longest name served: 64 characters before ".json". One of 65 is refused in the test
        // of what lies outside the folder.
        const std::string longest(64, 'n');
        WriteFile(folder / (longest + ".json"), "[1]");
        // The target is relative to the link, so it stays within the folder.
        fs::create_symlink("debug.json", folder / "alias.json");
        RunningServer server(database_, Serving(kind, folder));
        const auto get = [&server, &kind](const std::string& name) {
            return server.Client().Get(kind.prefix + name);
        };

        struct Case {
            std::string name;
            std::string body;
        };
        const Case cases[] = {
            {"torvane.vorra.free.json", notice},
            {"debug.json", "{}"},
            {"alias.json", "{}"},  // a link inside the folder is followed
            {longest + ".json", "[1]"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const httplib::Result result = get(c.name);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 200);
            EXPECT_EQ(result->body, c.body);
            EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        }

        // The server has already served the old content, so a copy kept in memory would show up
        // here, and again after the removal below.
        WriteFile(folder / "debug.json", R"({"exitApp":true})");
        const httplib::Result edited = get("debug.json");
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->body, R"({"exitApp":true})");
        fs::remove(folder / "debug.json");
        const httplib::Result removed = get("debug.json");
        ASSERT_TRUE(removed);
        EXPECT_EQ(removed->status, 404);
        // A document that is not there is an ordinary 404 and not a problem to log.
        EXPECT_TRUE(server.problems().empty());
    }
}

TEST_F(ServicesServerTest, EachDocumentComesFromItsOwnPlace) {
    const fs::path ads = folder_.Path() / "ads";
    const fs::path remoteConfig = folder_.Path() / "config.json";
    fs::create_directory(notices_);
    fs::create_directory(ads);
    WriteFile(notices_ / "debug.json", R"({"from":"notices"})");
    // A decoy: were /remote-config.json looked up among the notices, this would be the answer.
    WriteFile(notices_ / "remote-config.json", R"({"from":"notices"})");
    WriteFile(ads / "house.json", R"({"from":"ads"})");
    WriteFile(remoteConfig, R"({"from":"file"})");
    RunningServer server(database_,
                         {.notices = notices_, .remoteConfig = remoteConfig, .ads = ads});
    struct Case {
        const char* path;
        const char* body;  // nullptr: 404
    };
    const Case cases[] = {
        {"/debug.json", R"({"from":"notices"})"},
        {"/ads/house.json", R"({"from":"ads"})"},
        {"/remote-config.json", R"({"from":"file"})"},  // never the notice of that name
        {"/house.json", nullptr},
        {"/ads/debug.json", nullptr},
        {"/ads/remote-config.json", nullptr},
        {"/ads", nullptr},
        {"/ads/", nullptr},
        {"/ads/ads/house.json", nullptr},
        {"/config.json", nullptr},
    };
    // The refused paths show that places do not fall back on each other, that the prefix is
    // removed once only, as in "/ads/ads/house.json", and that the configuration is reached by its
    // fixed path and not by its file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result result = server.Client().Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.body != nullptr ? 200 : 404);
        if (c.body != nullptr) {
            EXPECT_EQ(result->body, c.body);
            EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
        }
    }
}

TEST_F(ServicesServerTest, NothingOutsideADocumentFolderIsEverServed) {
    // Valid JSON, so a file that gets past the checks of its name and place is not withheld for
    // its content instead.
    const std::string secret = R"({"secret":true})";
    WriteFile(folder_.Path() / "secret.json", secret);
    for (const DocumentFolder& kind : kFolders) {
        SCOPED_TRACE(kind.name);
        const fs::path folder = folder_.Path() / kind.name;
        fs::create_directory(folder);
        fs::create_directory(folder / "sub");
        WriteFile(folder / "sub" / "secret.json", secret);
        WriteFile(folder / ".hidden.json", secret);
        WriteFile(folder / "a..b.json", secret);
        WriteFile(folder / (std::string(65, 'n') + ".json"), secret);
        WriteFile(folder / "secret.txt", secret);
        // Both links have acceptable names but lead out of the folder, one by a relative and one
        // by an absolute target. The name alone cannot reveal this, so the place the link leads to
        // has to be checked.
        fs::create_symlink("../secret.json", folder / "out.json");
        fs::create_symlink(folder_.Path() / "secret.json", folder / "absolute.json");
        // A link to a folder within the folder, used to try to reach a file below it.
        fs::create_symlink("sub", folder / "inner");
        // A link to itself, which cannot be resolved and must end in a 404 like a missing file.
        fs::create_symlink("loop.json", folder / "loop.json");
        fs::create_directory(folder / "folder.json");
        // Opening a pipe for reading normally blocks until someone writes to it, and nobody does
        // here. The server has to turn it down without hanging.
        ASSERT_EQ(mkfifo((folder / "fifo.json").c_str(), 0600), 0);
        RunningServer server(database_, Serving(kind, folder));

        std::string overlongName(1, '/');  // appended: GCC 12 misreads "..." + string at -O3
        overlongName.append(65, 'n').append(".json");
        // Gives "/notices/../secret.json" or "/ads/../secret.json", which would lead back to the
        // file next to the folder.
        std::string throughFolder(1, '/');
        throughFolder.append(kind.name).append("/../secret.json");
        const std::string paths[] = {
            "/secret.json",
            "/..%2Fsecret.json",
            "/%2E%2E%2Fsecret.json",
            "/%2e%2e/secret.json",
            "/../secret.json",
            "/sub/secret.json",
            "/sub%2Fsecret.json",
            "/inner/secret.json",
            throughFolder,
            overlongName,
            "/.hidden.json",
            "/a..b.json",
            "/secret.txt",
            "/secret.txt%00.json",
            "/out.json",
            "/absolute.json",
            "/loop.json",
            "/folder.json",
            "/fifo.json",
            "/.json",
            "/%2Fetc%2Fpasswd",
            "//etc/passwd",
        };
        // The paths below the folder's prefix, whose last "/" each of them starts with.
        const std::string prefix = std::string(kind.prefix).substr(0, strlen(kind.prefix) - 1);
        for (const std::string& path : paths) {
            SCOPED_TRACE(prefix + path);
            // The client does not encode paths, so dots and escapes reach the server as they are
            // written in the list.
            const httplib::Result result = server.Client().Get(prefix + path);
            ASSERT_TRUE(result) << httplib::to_string(result.error());
            EXPECT_EQ(result->status, 404);
            // Many of the paths contain the word themselves, so this also fails if the error
            // message repeats the requested path.
            EXPECT_EQ(result->body.find("secret"), std::string::npos);
        }
    }
}

TEST_F(ServicesServerTest, ADocumentTooLargeOrNotJsonIsWithheldAndReported) {
    ServicesLimits limits;
    limits.maxDocumentBytes = 1024;
    // A JSON string of n letters, built by appending (GCC 12 misreads the "..." + string form).
    const auto quoted = [](size_t letters) {
        // The two quotes count towards the size: 1022 letters make 1024 bytes, exactly the limit,
        // and 1023 make one too many.
        std::string text(1, '"');
        text.append(letters, 'x');
        text.push_back('"');
        return text;
    };
    const fs::path ads = folder_.Path() / "ads";
    const fs::path remoteConfig = folder_.Path() / "config.json";
    fs::create_directory(notices_);
    fs::create_directory(ads);
    RunningServer server(database_, {.notices = notices_, .remoteConfig = remoteConfig, .ads = ads},
                         limits);
    struct Place {
        fs::path file;
        std::string path;
    };
    const Place places[] = {
        {notices_ / "doc.json", "/doc.json"},
        {ads / "doc.json", "/ads/doc.json"},
        {remoteConfig, "/remote-config.json"},
    };
    struct Case {
        const char* what;
        std::string content;
        int status;
    };
    const Case cases[] = {
        {"at the limit", quoted(1022), 200},
        {"a byte over", quoted(1023), 500},
        {"not JSON", R"({"androidIdentifier":)", 500},
    };
    // The number of problem lines expected so far. It grows by one with each withheld document,
    // two for each place and six in the end.
    std::size_t problems = 0;
    for (const Place& place : places) {
        for (const Case& c : cases) {
            SCOPED_TRACE(place.path + " " + c.what);
            // The same file is rewritten for each case while the server runs, so the status must
            // follow the content of the moment.
            WriteFile(place.file, c.content);
            const httplib::Result result = server.Client().Get(place.path);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, c.status);
            // The content is returned exactly when the status is 200; an error reply must not be
            // the document itself.
            EXPECT_EQ(result->body == c.content, c.status == 200);
            if (c.status == 200) {
                continue;
            }
            // A run of the padding would mean that part of the oversized document leaked into the
            // error message.
            EXPECT_EQ(result->body.find("xxx"), std::string::npos);
            const std::vector<std::string> lines = server.problems();
            // The counter is raised inside the check, so a document logged twice or not at all
            // fails at once. A served document adds no line.
            ASSERT_EQ(lines.size(), ++problems);
            EXPECT_NE(lines.back().find(place.file.filename().string()), std::string::npos)
                << lines.back();
        }
    }
}

TEST_F(ServicesServerTest, WithoutTheirPlaceEveryDocumentIsAbsent) {
    const fs::path ads = folder_.Path() / "ads";
    const fs::path remoteConfig = folder_.Path() / "config.json";
    // One server has no places configured and the other has places that do not exist yet; both
    // must answer alike. They use separate databases.
    RunningServer server(database_, {});
    // Configured, not created.
    RunningServer missing(folder_.Path() / "other.db",
                          {.notices = notices_, .remoteConfig = remoteConfig, .ads = ads});
    const char* paths[] = {"/debug.json", "/ads/debug.json", "/remote-config.json"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        for (const RunningServer* s : {&server, &missing}) {
            const httplib::Result result = s->Client().Get(path);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, 404);
        }
    }
    // Created later, they are served from then on.
    fs::create_directory(notices_);
    fs::create_directory(ads);
    WriteFile(notices_ / "debug.json", "{}");
    WriteFile(ads / "debug.json", "{}");
    WriteFile(remoteConfig, "{}");
    // Only the server with configured places is asked again. It was not restarted, so it must look
    // for its folders and its file at each request and not just at the start.
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        const httplib::Result result = missing.Client().Get(path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 200);
    }
}

// A store that fails as a full disk or a long-held lock would, then with an error of no known
// kind, then recovers.
class FailingStore final : public vorra::services::RankStore {
  public:
    std::int64_t Report(std::string_view, std::int32_t score) override {
        // The atomic increment gives each call its own number, even if reports come on different
        // threads: 0 and 1 fail, and from 2 on they succeed.
        const int call = calls_++;
        if (call == 0) {
            throw vorra::services::RankStoreError("database or disk is full");
        }
        if (call == 1) {
            throw std::logic_error("unexpected");
        }
        return CountAbove(score);
    }
    // A fixed count is enough, since the test looks at whether the reply is a number and not at
    // which one.
    std::int64_t CountAbove(std::int32_t) override { return 41; }
    std::int64_t CountClients() override { return 0; }

  private:
    std::atomic<int> calls_{0};
};

TEST_F(ServicesServerTest, AFailingStoreIsReportedAndTheServerGoesOn) {
    FailingStore store;
    ServicesServer server(store, {});
    std::mutex mutex;
    std::vector<std::string> problems;
    server.SetProblemLog([&](const std::string& line) {
        const std::lock_guard<std::mutex> lock(mutex);
        problems.push_back(line);
    });
    const std::optional<int> port = server.Bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    std::thread serving([&server] { server.Serve(); });
    httplib::Client client("127.0.0.1", *port);
    // The store's own error gives 503, an error of another kind 500, and the third report
    // succeeds. The same server answers all three, so neither exception ended it.
    const int expected[] = {503, 500, 200};
    for (const int status : expected) {
        SCOPED_TRACE(status);
        const httplib::Result result = client.Post("/rank", "cid=a&score=1", kForm);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, status);
        EXPECT_EQ(ReadsAsInteger(result->body), status == 200) << result->body;
    }
    // The lines are read without the lock below, which is possible because Serve() has returned by
    // then.
    server.Stop();
    serving.join();
    // One line for each failure and none for the success. The lines carry the text of the
    // exceptions, so the cause can be found in the log.
    ASSERT_EQ(problems.size(), 2U);
    EXPECT_NE(problems[0].find("disk is full"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("unexpected"), std::string::npos) << problems[1];
}

TEST_F(ServicesServerTest, StopBeforeServeAndServeUnboundReturnAtOnce) {
    SqliteRankStore store(database_);
    {
        ServicesServer server(store, {});
        EXPECT_FALSE(server.Serve());  // never bound
    }
    ServicesServer server(store, {});
    ASSERT_TRUE(server.Bind("127.0.0.1", 0));
    EXPECT_FALSE(server.Bind("127.0.0.1", 0));  // once only
    // The stop has to be remembered until Serve() is called. Otherwise the call below would block,
    // as no other thread is there to stop it.
    server.Stop();
    EXPECT_FALSE(server.Serve());
}

}  // namespace
