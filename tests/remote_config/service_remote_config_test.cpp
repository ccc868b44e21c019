/*
 * Drives a remote config client over real HTTP on the loopback interface and checks what it
 * stores, serves and reports. A test writes a document for the reference server, or gives the stub
 * server a reply, and then fetches through a future that the continuation fulfils. Fetched values
 * stay invisible until they are activated, so most checks come in the order fetch, activate, read.
 * The cache file links one client to the next: a second client on the same path stands for a
 * restart. Server-side request counts show whether a fetch went out at all.
 */
#include "platform/services/remote_config/service_remote_config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "tests/prefs/temp_folder.h"
#include "tests/remote_config/config_servers.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using vorra::services::FetchOutcome;
using vorra::services::MAX_REMOTE_CONFIG_BYTES;
using vorra::services::ServiceRemoteConfig;
using vorra::test::ReferenceServer;
using vorra::test::StubServer;

constexpr seconds kNow{0};  // an expiration that every fetch has passed
constexpr seconds kHour{3600};

// The temporary stream closes at the end of the statement, so the whole content is written before
// the caller goes on. Existing content is replaced.
void WriteFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

// A file that cannot be opened reads as empty text, so a caller comparing two reads must first
// check that the earlier one found something.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What one fetch's continuation saw.
struct Fetched {
    // Stays false only in the default value that Wait returns after a timeout, which tells a
    // missing continuation from one that reported a failure.
    bool ran = false;
    FetchOutcome outcome;
    std::thread::id thread;
};

// The continuation shares ownership of the promise, which therefore outlives this function however
// late the fetch ends. A promise takes one value only, so the continuation must run no more than
// once.
std::future<Fetched> StartFetch(ServiceRemoteConfig& config, seconds expiration) {
    auto promise = std::make_shared<std::promise<Fetched>>();
    std::future<Fetched> future = promise->get_future();
    config.FetchAsync(expiration, [promise](const FetchOutcome& outcome) {
        promise->set_value({true, outcome, std::this_thread::get_id()});
    });
    return future;
}

// Waits for the continuation (bounded); it must not have run on the thread that asked.
Fetched Wait(std::future<Fetched>& future) {
    // A timeout gives a result with `ran` false instead of blocking the test run for good; callers
    // have to check it, directly or through CompletedCleanly.
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        return {};
    }
    Fetched fetched = future.get();
    // Compares with the current thread, so Wait has to be called on the thread that started the
    // fetch.
    EXPECT_NE(fetched.thread, std::this_thread::get_id());
    return fetched;
}

Fetched Fetch(ServiceRemoteConfig& config, seconds expiration) {
    std::future<Fetched> future = StartFetch(config, expiration);
    return Wait(future);
}

// The warnings written while `log` was alive.
std::vector<std::string> Warnings(const vorra::LogCapture& log) {
    std::vector<std::string> warnings;
    for (const vorra::LogCapture::Line& line : log.Lines()) {
        if (line.level == vorra::LogLevel::Warning) {
            warnings.push_back(line.text);
        }
    }
    return warnings;
}

// All three flags count, because a faulted fetch is also reported as completed. A fetch that timed
// out fails here too, through `ran`.
bool CompletedCleanly(const Fetched& fetched) {
    return fetched.ran && fetched.outcome.completed && !fetched.outcome.faulted &&
           !fetched.outcome.cancelled;
}

class ServiceRemoteConfigTest : public ::testing::Test {
  protected:
    // Must stay the first member: the paths below are built from it, and members are initialized
    // in the order of their declaration.
    vorra::test::TempFolder folder_;
    fs::path database_ = folder_.Path() / "ranks.db";
    fs::path document_ = folder_.Path() / "remote-config.json";
    // The "data" folder is not created here, so a client has to make it when it stores its first
    // values; only the damaged cache test creates it beforehand.
    fs::path cache_ = folder_.Path() / "data" / "remote-config.json";
};

TEST_F(ServiceRemoteConfigTest, FetchedValuesAreReadOnceActivated) {
    const std::string settings = R"({"adMobAppId": "house-app-vorra"})";
    // dump() quotes and escapes the settings, so the document holds them as one text that happens
    // to contain JSON, not as a nested object, which a fetch would refuse.
    WriteFile(document_, R"({"AdMediator_settings": )" + nlohmann::json(settings).dump() +
                             R"(, "greeting": "hello"})");
    ReferenceServer server(database_, document_);
    ServiceRemoteConfig config(server.Url(), cache_);
    EXPECT_FALSE(config.ActivateFetched());  // nothing fetched or cached yet

    const Fetched fetched = Fetch(config, kNow);
    ASSERT_TRUE(CompletedCleanly(fetched)) << fetched.outcome.exception;
    EXPECT_EQ(config.GetValue("greeting"), "");  // fetched, not yet active
    EXPECT_TRUE(config.ActivateFetched());
    EXPECT_EQ(config.GetValue("greeting"), "hello");
    EXPECT_EQ(config.GetValue("AdMediator_settings"), settings);
    EXPECT_EQ(config.GetValue("absent"), "");
    // Activation reports true only when it brings in newly fetched values; these are active
    // already.
    EXPECT_FALSE(config.ActivateFetched());
    EXPECT_EQ(server.Requests(), 1);
}

// The document changes before every fetch; only the fetches that ask see the change.
TEST_F(ServiceRemoteConfigTest, AFetchWithinTheCacheExpirationAsksNothing) {
    ReferenceServer server(database_, document_);
    ServiceRemoteConfig config(server.Url(), cache_);
    struct Step {
        seconds expiration;
        bool asks;
    };
    // Step 0 asks and makes "0" active. Steps 1 and 2 accept values up to an hour old, so "0"
    // stays although the file says "1" and then "2". Step 3 asks again and gets "3", which makes
    // two requests in all.
    const Step steps[] = {{kNow, true}, {kHour, false}, {kHour, false}, {kNow, true}};
    int requests = 0;
    std::string active;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const std::string round = std::to_string(i);
        WriteFile(document_, R"({"round": ")" + round + R"("})");
        const Fetched fetched = Fetch(config, steps[i].expiration);
        ASSERT_TRUE(CompletedCleanly(fetched)) << fetched.outcome.exception;
        if (steps[i].asks) {
            ++requests;
            active = round;
        }
        EXPECT_EQ(server.Requests(), requests);
        EXPECT_EQ(config.ActivateFetched(), steps[i].asks);
        EXPECT_EQ(config.GetValue("round"), active);
    }

    // The fetch time is kept with the values: a new client finds them fresh.
    WriteFile(document_, R"({"round": "later"})");
    ServiceRemoteConfig again(server.Url(), cache_);
    ASSERT_TRUE(CompletedCleanly(Fetch(again, kHour)));
    EXPECT_EQ(server.Requests(), requests);
    // Cached values count as fetched but not yet active in a new client, so the activation
    // succeeds without a request and gives "3", not "later".
    EXPECT_TRUE(again.ActivateFetched());
    EXPECT_EQ(again.GetValue("round"), active);
}

TEST_F(ServiceRemoteConfigTest, TheLastValuesOutlastARestartWithoutNetwork) {
    WriteFile(document_, R"({"greeting": "hello"})");
    std::string url;
    {
        // The block ends both the client and the server before the second client starts. The
        // address is copied out because the port was chosen at run time.
        ReferenceServer server(database_, document_);
        url = server.Url();
        ServiceRemoteConfig config(url, cache_);
        ASSERT_TRUE(CompletedCleanly(Fetch(config, kNow)));
    }
    // The server is gone; the cached values are the fetched ones of the new client.
    ServiceRemoteConfig config(url, cache_);
    EXPECT_EQ(config.GetValue("greeting"), "");
    EXPECT_TRUE(config.ActivateFetched());
    EXPECT_EQ(config.GetValue("greeting"), "hello");

    const Fetched fetched = Fetch(config, kNow);
    ASSERT_TRUE(fetched.ran);
    EXPECT_TRUE(fetched.outcome.faulted);
    // The failed fetch leaves nothing to activate, and the values already active stay readable.
    EXPECT_FALSE(config.ActivateFetched());
    EXPECT_EQ(config.GetValue("greeting"), "hello");
}

// Each case follows a good fetch; the bad one changes none of its values, nor the cache file.
TEST_F(ServiceRemoteConfigTest, AFaultedFetchKeepsTheValuesAndTheCache) {
    // The good document is exactly as large as a document may be.
    std::string good = R"({"greeting": "hello", "pad": ""})";
    // The text ends in a quote and a brace, so size() - 2 is the place inside the empty "pad"
    // value. The frame has 32 bytes and the padding fills the rest, up to exactly
    // MAX_REMOTE_CONFIG_BYTES.
    good.insert(good.size() - 2, MAX_REMOTE_CONFIG_BYTES - good.size(), 'p');
    std::string large = R"({"pad": ""})";
    // The frame alone has 11 bytes, so this document is 11 bytes over the limit.
    large.insert(large.size() - 2, MAX_REMOTE_CONFIG_BYTES, 'p');
    struct Case {
        const char* what;
        std::optional<StubServer::Reply> reply;  // none: the server is gone
        const char* reason;                      // what the fault's text names
    };
    // The 500 reply carries a valid document, so a client that looked at the body before the
    // status would take over "hi". The redirect must be reported as status 302, not followed.
    const Case cases[] = {
        {"not JSON", StubServer::Reply{200, R"({"greeting": )"}, "not valid JSON"},
        {"an array", StubServer::Reply{200, R"(["greeting", "hi"])"}, "not a JSON object"},
        {"a number", StubServer::Reply{200, R"({"greeting": 1})"}, "\"greeting\" is not a text"},
        {"an object", StubServer::Reply{200, R"({"a": {"b": "c"}})"}, "\"a\" is not a text"},
        {"null", StubServer::Reply{200, R"({"greeting": null})"}, "is not a text"},
        {"too large", StubServer::Reply{200, large}, "larger than"},
        {"not found", StubServer::Reply{404, "not found"}, "HTTP status 404"},
        {"server error", StubServer::Reply{500, R"({"greeting": "hi"})"}, "HTTP status 500"},
        {"redirect", StubServer::Reply{302, "", "/remote-config.json"}, "HTTP status 302"},
        {"no server", std::nullopt, "no document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A cache folder per case keeps a client from starting with the values of the case before.
        const fs::path cache = folder_.Path() / c.what / "remote-config.json";
        // Optional so that the "no server" case can end the server early; built in place because a
        // StubServer cannot be copied or moved.
        std::optional<StubServer> stub(std::in_place);
        stub->Answer({200, good});
        ServiceRemoteConfig config(stub->Url(), cache);
        ASSERT_TRUE(CompletedCleanly(Fetch(config, kNow)));
        ASSERT_TRUE(config.ActivateFetched());
        const std::string cached = ReadFile(cache);
        ASSERT_FALSE(cached.empty());

        if (c.reply) {
            stub->Answer(*c.reply);
        } else {
            stub.reset();
        }
        // Starts after the good fetch, so the bad one has to account for exactly one warning, with
        // the same text as its outcome.
        const vorra::LogCapture log;
        const Fetched fetched = Fetch(config, kNow);
        ASSERT_TRUE(fetched.ran);
        EXPECT_TRUE(fetched.outcome.completed);
        EXPECT_TRUE(fetched.outcome.faulted);
        EXPECT_FALSE(fetched.outcome.cancelled);
        EXPECT_NE(fetched.outcome.exception.find(c.reason), std::string::npos)
            << fetched.outcome.exception;
        EXPECT_EQ(Warnings(log), std::vector<std::string>{fetched.outcome.exception});
        EXPECT_FALSE(config.ActivateFetched());
        EXPECT_EQ(config.GetValue("greeting"), "hello");
        EXPECT_EQ(ReadFile(cache), cached);
    }
}

TEST_F(ServiceRemoteConfigTest, AnAddressThatIsNoServicesBaseFaultsEveryFetch) {
    const vorra::LogCapture log;
    ServiceRemoteConfig config("file:///etc", cache_);
    // Counted before any fetch, so the warning has to come from the constructor.
    EXPECT_EQ(Warnings(log).size(), 1U);
    const Fetched fetched = Fetch(config, kNow);
    ASSERT_TRUE(fetched.ran);
    EXPECT_TRUE(fetched.outcome.faulted);
    EXPECT_FALSE(fetched.outcome.exception.empty());
    EXPECT_FALSE(fs::exists(cache_));
}

TEST_F(ServiceRemoteConfigTest, ADamagedCacheIsIgnoredAndReplacedByTheNextFetch) {
    std::string large = R"({"fetchedAt": 1, "values": {"pad": ""}})";
    // size() - 3 steps back over the quote and two braces into the "pad" value. Size is this
    // entry's only flaw.
    large.insert(large.size() - 3, 2 * MAX_REMOTE_CONFIG_BYTES, 'p');
    // Covers broken JSON, wrong shapes, a missing time and impossible times. 1e30 fits no 64-bit
    // integer while 99999999999999 does, so a range check on the conversion alone would let the
    // latter through.
    const std::string damaged[] = {
        "",
        R"({"fetchedAt": 1, "values": )",
        R"([1, {"greeting": "old"}])",
        R"({"values": {"greeting": "old"}})",
        R"({"fetchedAt": -1, "values": {"greeting": "old"}})",
        R"({"fetchedAt": 1e30, "values": {"greeting": "old"}})",
        R"({"fetchedAt": 99999999999999, "values": {"greeting": "old"}})",
        R"({"fetchedAt": 1, "values": {"greeting": 5}})",
        R"({"fetchedAt": 1, "values": "greeting"})",
        large,
    };
    WriteFile(document_, R"({"greeting": "new"})");
    ReferenceServer server(database_, document_);
    fs::create_directories(cache_.parent_path());
    for (const std::string& content : damaged) {
        // Shortened because the last entry is far too long for a failure message.
        SCOPED_TRACE(content.substr(0, 60));
        // Overwrites the good cache that the previous round's fetch left behind.
        WriteFile(cache_, content);
        const vorra::LogCapture log;
        ServiceRemoteConfig config(server.Url(), cache_);
        const std::vector<std::string> warnings = Warnings(log);
        ASSERT_EQ(warnings.size(), 1U);
        EXPECT_NE(warnings[0].find(cache_.string() + " is ignored"), std::string::npos)
            << warnings[0];
        EXPECT_FALSE(config.ActivateFetched());
        // However fresh it claims to be, it spares no fetch.
        ASSERT_TRUE(CompletedCleanly(Fetch(config, kHour)));
        EXPECT_TRUE(config.ActivateFetched());
        EXPECT_EQ(config.GetValue("greeting"), "new");
        // Reads the file that the fetch has just written and never fetches itself, so the total
        // below stays at one request per entry, ten in all.
        ServiceRemoteConfig restarted(server.Url(), cache_);
        EXPECT_TRUE(restarted.ActivateFetched());
        EXPECT_EQ(restarted.GetValue("greeting"), "new");
    }
    EXPECT_EQ(server.Requests(), static_cast<int>(std::size(damaged)));
}

TEST_F(ServiceRemoteConfigTest, AFetchAskedWhileOneRunsGetsItsOutcome) {
    StubServer stub;
    stub.Answer({200, R"({"greeting": "hello"})"});
    stub.Hold();
    ServiceRemoteConfig config(stub.Url(), cache_);
    std::future<Fetched> first = StartFetch(config, kNow);
    // Once the request has reached the held server, the first fetch is certainly still running
    // when the second is asked for.
    ASSERT_TRUE(stub.WaitForRequests(1));
    std::future<Fetched> second = StartFetch(config, kNow);
    stub.Release();
    EXPECT_TRUE(CompletedCleanly(Wait(first)));
    EXPECT_TRUE(CompletedCleanly(Wait(second)));
    // Both continuations were served by a single request.
    EXPECT_EQ(stub.Requests(), 1);
    EXPECT_TRUE(config.ActivateFetched());
    EXPECT_EQ(config.GetValue("greeting"), "hello");
}

TEST_F(ServiceRemoteConfigTest, DestroyingTheClientCancelsTheRunningFetch) {
    StubServer stub;
    stub.Answer({200, R"({"greeting": "hello"})"});
    stub.Hold();
    // Written by the continuation and read after the block without a lock, which works only
    // because the client's destructor waits for its worker.
    int runs = 0;
    FetchOutcome seen;
    {
        ServiceRemoteConfig config(stub.Url(), cache_);
        config.FetchAsync(kNow, [&](const FetchOutcome& outcome) {
            seen = outcome;
            ++runs;
        });
        ASSERT_TRUE(stub.WaitForRequests(1));
    }
    // Run once, before the destructor returned (it waits for the worker), and as cancelled.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(seen.cancelled);
    EXPECT_FALSE(seen.faulted);
    // The reply was held back until now, so the fetch could not have finished normally before the
    // client went. Nothing may be cached even after the release.
    stub.Release();
    EXPECT_FALSE(fs::exists(cache_));
}

TEST_F(ServiceRemoteConfigTest, AContinuationMayDestroyTheClient) {
    StubServer stub;
    stub.Answer({200, R"({"greeting": "hello"})"});
    auto holder = std::make_shared<ServiceRemoteConfig>(stub.Url(), cache_);
    std::promise<std::string> done;
    std::future<std::string> result = done.get_future();
    // Both locals are captured by reference; the test thread keeps them alive while it waits on
    // the future.
    holder->FetchAsync(kNow, [&holder, &done](const FetchOutcome&) {
        holder->ActivateFetched();
        // Copied out first, since the client no longer exists after the reset.
        const std::string greeting = holder->GetValue("greeting");
        holder.reset();  // the last reference: destroyed on its own worker thread
        // Comes last because it wakes the test thread, which then expects `holder` to be null. It
        // also uses a capture after the client's end, so the running continuation must outlive the
        // client.
        done.set_value(greeting);
    });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(result.get(), "hello");
    EXPECT_EQ(holder, nullptr);
}

}  // namespace
