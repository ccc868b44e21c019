// The statistics screen against a ranking service on the loopback interface: the counts, the
// form it sends, the replies that show a rank and those that change nothing, the network
// failures it survives, and a request that outlives its screen. Also the services address as a
// setting.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/engine/dispatcher.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/services/web/service_address.h"
#include "screens/screen_builders.h"
#include "screens/shell/game_services.h"
#include "screens/shell/scene_names.h"
#include "screens/statistics_view.h"
#include "stats/player_statistics_controller.h"
#include "tests/support/data_folder_environment.h"

namespace {

namespace fs = std::filesystem;
using vorra::PreferencesStore;
using vorra::engine::testing::Harness;

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new vorra::test::DataFolderEnvironment("vorra-stats-screen"));

// What the service saw of one request.
struct Received {
    std::string contentType;
    std::string body;
    std::string cid;
    std::string score;
};

// A ranking service on 127.0.0.1 and a free port, in a thread of its own. It answers each
// POST /rank with the status and body it is given; while held, it keeps each request waiting
// until it is let go.
class RankService {
  public:
    RankService() {
        server_.Post("/rank", [this](const httplib::Request& request, httplib::Response& reply) {
            std::unique_lock lock(mutex_);
            received_.push_back({request.get_header_value("Content-Type"), request.body,
                                 request.get_param_value("cid"), request.get_param_value("score")});
            changed_.notify_all();
            // Bounded, so that a test that fails early never hangs the server's shutdown.
            changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !held_; });
            reply.status = status_;
            reply.set_content(body_, "text/plain");
            ++answered_;
            changed_.notify_all();
        });
        // Sends every request back to itself, a redirect loop the client must give up on.
        server_.Post("/loop/rank", [](const httplib::Request&, httplib::Response& reply) {
            reply.status = 307;
            reply.set_header("Location", "/loop/rank");
        });
        // One request a connection: no idle connection holds up the server's shutdown.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Bound and listening already: a request made now waits in the backlog.
    }
    ~RankService() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Answer(int status, std::string body) {
        const std::lock_guard lock(mutex_);
        status_ = status;
        body_ = std::move(body);
    }
    void Hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        const std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    std::vector<Received> received() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    size_t answered() const {
        const std::lock_guard lock(mutex_);
        return answered_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> received_;
    size_t answered_ = 0;
    int status_ = 200;
    std::string body_ = "1";
    bool held_ = false;
};

// A loopback port on which nothing listens: bound, never listened on, then closed.
int RefusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    sockaddr* raw = reinterpret_cast<sockaddr*>(&address);
    int port = 0;
    if (::bind(fd, raw, length) == 0 && ::getsockname(fd, raw, &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// The captured lines that contain `text`.
size_t LinesWith(const vorra::LogCapture& log, const std::string& text) {
    size_t count = 0;
    for (const std::string& line : log.Texts()) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

class StatisticsScreen : public ::testing::Test {
  protected:
    StatisticsScreen() {
        PreferencesStore::Shared().DeleteAll();
        PreferencesStore::Shared().SetInt("kiv.user_consent", 1);
        harness_.Register(std::string(vorra::screens::STATS_SCENE),
                          [this](vorra::engine::Engine& engine) {
                              vorra::screens::BuildPlayerStatistics(engine, *services_);
                          });
        harness_.Register(std::string(vorra::screens::MAIN_MENU_SCENE),
                          vorra::screens::BuildMainMenu);
        harness_.engine().AddStartupHook(
            [](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
        harness_.Frames(1);
    }
    // The client goes before the engine, as in the game.
    ~StatisticsScreen() override { services_->Shutdown(); }

    void Open(const std::string& services) {
        const std::optional<std::string> address =
            vorra::services::NormalizeServiceAddress(services);
        ASSERT_TRUE(address) << services;
        services_ = std::make_unique<GameServices>(*address);
        harness_.LoadScene(vorra::screens::STATS_SCENE);
    }
    StatisticsView& View() { return *harness_.Get("Panel").GetComponent<StatisticsView>(); }
    std::string Shown(const std::string& name) {
        return harness_.Get<vorra::engine::Text>(name).text;
    }
    // Runs frames, with a little real time between them for the network, until `condition`
    // holds or ten seconds have passed.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            harness_.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool RequestsEnded() {
        return RunUntil([this] { return View().runningRankRequests() == 0; });
    }
    void TapRetry() {
        const auto bounds = vorra::engine::ScreenBoundsOf(harness_.Get("RetryRank"));
        ASSERT_TRUE(bounds);
        harness_.TapScreen(bounds->center());
    }

    Harness harness_;
    // Declared after the harness, so that its client goes first even if a test ends early.
    std::unique_ptr<GameServices> services_ = std::make_unique<GameServices>();
};

TEST_F(StatisticsScreen, ShowsTheCountsAndSendsTheClientIdAndTheGamesWon) {
    RankService service;
    auto& store = PreferencesStore::Shared();
    store.SetInt("games_started", 3);
    store.SetInt("games_won", 2);
    store.SetInt("games_lost", 1);
    ASSERT_EQ(store.GetString("client_id"), "");
    service.Answer(200, "7");
    Open(service.base());
    EXPECT_EQ(Shown("GamesStartedValue"), "3");
    EXPECT_EQ(Shown("GamesWonValue"), "2");
    EXPECT_EQ(Shown("GamesLostValue"), "1");
    ASSERT_TRUE(RequestsEnded());
    EXPECT_EQ(Shown("WorldRankValue"), "7");

    // The retry button asks again with the id made on the first request, not a new one.
    service.Answer(200, "5");
    TapRetry();
    ASSERT_TRUE(RunUntil([&] { return service.answered() == 2; }));
    ASSERT_TRUE(RequestsEnded());
    EXPECT_EQ(Shown("WorldRankValue"), "5");

    const std::vector<Received> received = service.received();
    ASSERT_EQ(received.size(), 2u);
    const std::string id = store.GetString("client_id");
    ASSERT_FALSE(id.empty());
    for (const Received& request : received) {
        EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(request.cid, id);
        EXPECT_EQ(request.score, "2");
        // The fields in their order: the id first, then the score.
        EXPECT_EQ(request.body.rfind("cid=", 0), 0u) << request.body;
        EXPECT_NE(request.body.find("&score=2"), std::string::npos) << request.body;
    }
}

TEST_F(StatisticsScreen, ShowsARankWhateverTheStatusAndLogsWhatIsAmiss) {
    struct Case {
        int status;
        const char* body;
        const char* shown;
        const char* logged;  // the one warning the reply gives, or none
    };
    const std::vector<Case> cases = {
        {200, "0042", "42", nullptr},
        {200, "17\n", "17", nullptr},
        {200, "n/a", "–", nullptr},
        {200, "", "–", nullptr},
        {200, "12 13", "–", nullptr},
        {200, "2147483648", "–", nullptr},
        {200, " \t-3\r\n", "–", "the world rank reply is no rank: -3"},
        {200, "-17", "–", "the world rank reply is no rank: -17"},
        {200, "0", "–", "the world rank reply is no rank: 0"},
        {500, "42", "42", "the world rank request failed: HTTP 500"},
        {404, "<html>gone</html>", "–", "the world rank request failed: HTTP 404"},
        {503, "Service unavailable", "–", "the world rank request failed: HTTP 503"},
        {500, "-1", "–", "the world rank request failed: HTTP 500"},
    };
    RankService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " \"" + c.body + "\"");
        vorra::LogCapture log;
        const size_t before = service.answered();
        service.Answer(c.status, c.body);
        Open(service.base());
        ASSERT_TRUE(RunUntil([&] { return service.answered() > before; }));
        ASSERT_TRUE(RequestsEnded());
        EXPECT_EQ(Shown("WorldRankValue"), c.shown);
        // A reply that is no number is no failure: only a wrong status or number is told.
        EXPECT_EQ(LinesWith(log, "world rank"), c.logged != nullptr ? 1u : 0u);
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(vorra::LogLevel::Warning, c.logged));
        }
    }
}

TEST_F(StatisticsScreen, WithoutANetworkShowsTheCountsAndLogsOneLine) {
    PreferencesStore::Shared().SetInt("games_started", 4);
    PreferencesStore::Shared().SetInt("games_won", 1);
    const int port = RefusedPort();
    ASSERT_NE(port, 0);
    vorra::LogCapture log;
    Open("http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(RequestsEnded());
    EXPECT_EQ(Shown("GamesStartedValue"), "4");
    EXPECT_EQ(Shown("GamesWonValue"), "1");
    EXPECT_EQ(Shown("GamesLostValue"), "0");
    EXPECT_EQ(Shown("WorldRankValue"), "–");
    ASSERT_EQ(LinesWith(log, "world rank"), 1u);
    // The line carries the network's own words after the prefix.
    const std::string prefix = "the world rank request failed: ";
    const std::vector<vorra::LogCapture::Line> lines = log.Lines();
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const auto& l) { return l.text.rfind(prefix, 0) == 0; });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->level, vorra::LogLevel::Warning);
    EXPECT_GT(line->text.size(), prefix.size());
    // The screen stays usable: the retry fails the same way, once more.
    TapRetry();
    ASSERT_TRUE(RequestsEnded());
    EXPECT_EQ(LinesWith(log, "world rank"), 2u);
    EXPECT_EQ(Shown("WorldRankValue"), "–");
}

TEST_F(StatisticsScreen, ServiceFaultsLeaveTheCountsAndTheRankTextAsTheyWere) {
    struct Fault {
        const char* name;
        int status;
        std::string body;
        const char* path;  // under the service's address
        size_t logLines;   // a failure or error status says so once; a wrong body says nothing
    };
    const std::vector<Fault> faults = {
        {"a reply of 10 MB", 200, std::string(10u << 20, '7'), "", 1},
        {"a redirect loop", 0, "", "/loop", 1},
        {"garbage bytes", 200,
         std::string("\x00\xff\xfe"
                     "12\x80",
                     6),
         "", 0},
        {"an empty body", 200, "", "", 0},
        {"an error page", 500, "<html><body>Internal error</body></html>", "", 1},
    };
    RankService service;
    PreferencesStore::Shared().SetInt("games_started", 6);
    PreferencesStore::Shared().SetInt("games_won", 5);
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        service.Answer(fault.status, fault.body);
        vorra::LogCapture log;
        Open(service.base() + fault.path);
        ASSERT_TRUE(RequestsEnded());
        EXPECT_EQ(Shown("GamesStartedValue"), "6");
        EXPECT_EQ(Shown("GamesWonValue"), "5");
        EXPECT_EQ(Shown("GamesLostValue"), "0");
        EXPECT_EQ(Shown("WorldRankValue"), "–");
        EXPECT_EQ(LinesWith(log, "world rank"), fault.logLines);
    }
    // The counts are the store's, untouched by any of it.
    EXPECT_EQ(PlayerStatisticsController::GamesWon(), 5);
}

TEST_F(StatisticsScreen, ARequestThatOutlivesItsScreenDeliversNothing) {
    RankService service;
    service.Hold();
    service.Answer(200, "3");
    vorra::LogCapture log;
    Open(service.base());
    ASSERT_TRUE(RunUntil([&] { return service.received().size() == 1; }));

    harness_.PressBack();
    ASSERT_TRUE(RunUntil(
        [&] { return harness_.engine().activeScene().name() == vorra::screens::MAIN_MENU_SCENE; }));
    EXPECT_EQ(harness_.Find("WorldRankValue"), nullptr);
    service.Release();
    ASSERT_TRUE(RunUntil([&] { return service.answered() == 1; }));
    // Whatever was on its way has had frames to arrive; it reached nothing and said nothing.
    harness_.Frames(30);
    EXPECT_EQ(harness_.engine().activeScene().name(), vorra::screens::MAIN_MENU_SCENE);
    EXPECT_EQ(LinesWith(log, "world rank"), 0u);
}

TEST_F(StatisticsScreen, ARetryReplacesTheRequestStillRunning) {
    RankService service;
    service.Hold();
    service.Answer(200, "9");
    vorra::LogCapture log;
    Open(service.base());
    ASSERT_TRUE(RunUntil([&] { return service.received().size() == 1; }));
    // Against a service that does not answer, each retry cancels the request before it.
    for (int tap = 0; tap < 300; ++tap) {
        TapRetry();
        harness_.Frames(1);
        ASSERT_EQ(View().runningRankRequests(), 1) << "after tap " << tap;
    }
    service.Release();
    ASSERT_TRUE(RequestsEnded());
    EXPECT_EQ(Shown("WorldRankValue"), "9");
    // The cancelled ones said nothing, not even that they failed.
    EXPECT_EQ(LinesWith(log, "world rank"), 0u);
}

TEST(RankReply, ReadsA32BitDecimalIntegerWithWhiteSpaceAround) {
    struct Case {
        const char* body;
        std::optional<int32_t> rank;
    };
    const std::vector<Case> cases = {
        {"1", 1},
        {"0042", 42},
        {"17\n", 17},
        {"\t\v\f\r\n 8 \n", 8},
        {"+5", 5},
        {"-12", -12},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"n/a", std::nullopt},
        {"1 2", std::nullopt},
        {"12abc", std::nullopt},
        {"4.0", std::nullopt},
        {"1e3", std::nullopt},
        {"0x10", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"+ 1", std::nullopt},
        {"１２", std::nullopt},  // full-width digits are no decimal digits here
        {"\xc2\xa0"
         "5",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.body + "\"");
        EXPECT_EQ(StatisticsView::ParseRank(c.body), c.rank);
    }
    // A NUL inside is text after the number, not its end.
    EXPECT_EQ(StatisticsView::ParseRank(std::string("5\0", 2)), std::nullopt);
}

class ServicesAddress : public ::testing::Test {
  protected:
    ServicesAddress() { PreferencesStore::Shared().DeleteAll(); }
};

TEST_F(ServicesAddress, OnlyHttpAndHttpsBaseAddressesAreTaken) {
    struct Case {
        std::string url;
        std::optional<std::string> normal;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8787", "http://127.0.0.1:8787"},
        {"http://127.0.0.1:8787/", "http://127.0.0.1:8787"},
        {"https://games.example/vorra/", "https://games.example/vorra"},
        {"HTTPS://games.example", "https://games.example"},
        {"http://Games.EXAMPLE:8787/Vorra", "http://games.example:8787/Vorra"},
        {"http://games.ex%41mple", "http://games.example"},
        {"http://[FE80::1]:8787", "http://[fe80::1]:8787"},
        {"http://xn--exmple-cua.test", "http://xn--exmple-cua.test"},
        {"http://exämple.test", std::nullopt},
        {"http://ex%C3%A4mple.test", std::nullopt},
        {"http:///x", std::nullopt},
        {"http:///", std::nullopt},
        {"http:/games.example", std::nullopt},
        {"http://[::1]:8787", "http://[::1]:8787"},
        {"ftp://games.example", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"gopher://games.example", std::nullopt},
        {"127.0.0.1:8787", std::nullopt},
        {"games.example", std::nullopt},
        {"http://", std::nullopt},
        {"http://user:secret@games.example", std::nullopt},
        {"http://games.example/?cid=1", std::nullopt},
        {"http://games.example/#top", std::nullopt},
        {"http://games example", std::nullopt},
        {"http://games.example\n", std::nullopt},
        {"", std::nullopt},
        {"http://games.example/" + std::string(3000, 'a'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const vorra::services::ServiceAddressCheck check =
            vorra::services::CheckServiceAddress(c.url);
        EXPECT_EQ(check.normal, c.normal);
        // A refusal says why, for the message on the command line.
        EXPECT_EQ(check.problem.empty(), c.normal.has_value()) << check.problem;
        EXPECT_EQ(vorra::services::NormalizeServiceAddress(c.url), c.normal);
        // Given on the command line: the run uses it and keeps it, or refuses it for the
        // built-in one and keeps nothing.
        EXPECT_EQ(GameServices::AddressForRun(c.url, PreferencesStore::Shared()),
                  c.normal.value_or(std::string(GameServices::DEFAULT_SERVICES_URL)));
        EXPECT_EQ(PreferencesStore::Shared().GetString(GameServices::SERVICES_URL_KEY),
                  c.normal.value_or(""));
        PreferencesStore::Shared().DeleteAll();
    }
}

TEST_F(ServicesAddress, TheRankIsAskedUnderTheStoredBaseElseTheBuiltInOne) {
    PreferencesStore& preferences = PreferencesStore::Shared();
    EXPECT_EQ(
        GameServices(GameServices::AddressForRun(std::nullopt, preferences)).RankingsServiceUrl(),
        "http://127.0.0.1:8787/rank");
    EXPECT_EQ(GameServices::AddressForRun("https://games.example/vorra/", preferences),
              "https://games.example/vorra");
    // A later start without the option finds it.
    EXPECT_EQ(
        GameServices(GameServices::AddressForRun(std::nullopt, preferences)).RankingsServiceUrl(),
        "https://games.example/vorra/rank");

    // A stored address that is no longer acceptable gives way to the built-in one, with a word.
    vorra::LogCapture log;
    preferences.SetString(GameServices::SERVICES_URL_KEY, "ftp://games.example");
    EXPECT_EQ(GameServices::AddressForRun(std::nullopt, preferences),
              std::string(GameServices::DEFAULT_SERVICES_URL));
    EXPECT_EQ(LinesWith(log, "services address"), 1u);
}

}  // namespace
