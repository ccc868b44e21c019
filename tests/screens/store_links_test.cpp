// The main menu's ways to the stores: the update notice against the reference services on a
// free loopback port (debug mode, Android, iOS, the desktop, exitApp, refused identifiers, bad
// documents, a redirect), the reminder's two-day rule on a clock the test sets, the rate and
// ad-free buttons, and the rating prompt's answers.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lib/core/local_time.h"
#include "lib/engine/delayed_action.h"
#include "lib/engine/dispatcher.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/transform.h"
#include "platform/engine/widgets.h"
#include "platform/services/rating/rating_prompt_state.h"
#include "platform/services/rating/store_links.h"
#include "screens/dialogs/rating_prompt.h"
#include "screens/menu_store_links.h"
#include "screens/new_app_informer.h"
#include "screens/reminder.h"
#include "screens/screen_builders.h"
#include "screens/shell/game_services.h"
#include "screens/store_buttons.h"
#include "tests/prefs/temp_folder.h"
#include "tests/support/data_folder_environment.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"

namespace {

namespace fs = std::filesystem;
using kiv::core::LocalTime;
using vorra::PlatformKind;
using vorra::PreferencesStore;
using vorra::engine::testing::Harness;
using vorra::services::RatingPromptState;

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new vorra::test::DataFolderEnvironment("vorra-store-links"));

std::int64_t At(int year, int month, int day, int hour, int minute, int second) {
    return LocalTime::FromCivil(year, month, day, hour, minute, second).value();
}

size_t LinesWith(const vorra::LogCapture& log, const std::string& text) {
    size_t count = 0;
    for (const std::string& line : log.Texts()) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Sets the simulated platform (and maker) for a scope.
class PlatformScope {
  public:
    explicit PlatformScope(PlatformKind platform, std::optional<std::string> maker = std::nullopt) {
        vorra::Device::OverridePlatform(platform);
        vorra::Device::OverrideManufacturer(std::move(maker));
    }
    ~PlatformScope() {
        vorra::Device::OverridePlatform(std::nullopt);
        vorra::Device::OverrideManufacturer(std::nullopt);
    }
};

// The reference services with a notice folder of the test's own, and beside them a server that
// answers every notice with a redirect to the real one.
class NoticeServers {
  public:
    explicit NoticeServers(const fs::path& folder)
        : notices_(folder / "notices"),
          store_(folder / "ranks.db"),
          server_(store_, vorra::services::ServedContent{notices_, std::nullopt, std::nullopt}) {
        fs::create_directories(notices_);
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        thread_ = std::thread([this] { server_.Serve(); });
        redirect_.Get(R"(/(.*))",
                      [this](const httplib::Request& request, httplib::Response& reply) {
                          reply.status = 302;
                          reply.set_header("Location", Url() + request.path);
                      });
        redirect_.set_keep_alive_max_count(1);
        redirectPort_ = redirect_.bind_to_any_port("127.0.0.1");
        redirectThread_ = std::thread([this] { redirect_.listen_after_bind(); });
    }
    ~NoticeServers() {
        server_.Stop();
        thread_.join();
        redirect_.stop();
        redirectThread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string RedirectUrl() const { return "http://127.0.0.1:" + std::to_string(redirectPort_); }

    // Only this one document is served.
    void Publish(const std::string& name, const std::string& content) {
        fs::remove_all(notices_);
        fs::create_directories(notices_);
        std::ofstream(notices_ / name) << content;
    }

  private:
    fs::path notices_;
    vorra::services::SqliteRankStore store_;
    vorra::services::ServicesServer server_;
    int port_ = -1;
    std::thread thread_;
    httplib::Server redirect_;
    int redirectPort_ = -1;
    std::thread redirectThread_;
};

const std::string PACKAGE_DOCUMENT = "torvane.vorra.free.json";

class UpdateNotice : public ::testing::Test {
  protected:
    UpdateNotice() {
        PreferencesStore::Shared().DeleteAll();
        // The privacy notice has its answer, so the update notice is the topmost.
        PreferencesStore::Shared().SetInt("kiv.user_consent", 1);
        harness.engine().AddStartupHook(
            [](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
        harness.Register("menu", [this](vorra::engine::Engine& engine) {
            vorra::screens::BuildMenuStoreLinks(engine, vorra::screens::BuildMainMenu(engine),
                                                *services, debugMode);
        });
        harness.Frames(1);
        NewAppInformer::randomDraw = [this] { return draw; };
    }
    ~UpdateNotice() override {
        services->Shutdown();
        NewAppInformer::randomDraw = NewAppInformer::DefaultDraw;
        NewAppInformer::alreadyChecked = false;
    }

    // One main menu of a new process; true when its check ended (the log says so).
    bool OpenMenu(const std::string& url) {
        NewAppInformer::alreadyChecked = false;
        return OpenMenuAgain(url);
    }
    bool OpenMenuAgain(const std::string& url) {
        services->Shutdown();
        services = std::make_unique<GameServices>(url);
        const size_t before = LinesWith(log, "Request completed");
        const bool checkedBefore = NewAppInformer::alreadyChecked;
        harness.LoadScene("menu");
        if (checkedBefore || !NewAppInformer::alreadyChecked) {
            return false;  // no check was started
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (LinesWith(log, "Request completed") == before) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            harness.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        harness.Frames(2);
        return true;
    }
    NewAppInformer& Informer() { return harness.Get<NewAppInformer>("NewAppNotice"); }
    // Shown as the player sees it: the install button at full size and reachable.
    bool InstallShown() {
        vorra::engine::GameObject& install = harness.Get("NewAppNotice/Install");
        return install.transform().localScale().x == 1 && Informer().IsShown();
    }
    void PressInstall() {
        harness.Get<vorra::engine::Button>("NewAppNotice/Install").onClick.Invoke();
    }

    vorra::test::TempFolder folder;
    NoticeServers servers{folder.Path()};
    vorra::LogCapture log;
    Harness harness;
    std::unique_ptr<GameServices> services = std::make_unique<GameServices>(servers.Url());
    bool debugMode = false;
    double draw = 0;
};

TEST_F(UpdateNotice, ShowsWhereTheDocumentNamesAnAppForThePlatform) {
    struct Case {
        const char* what;
        PlatformKind platform;
        bool debug;
        std::string document;
        std::string content;
        bool shown;
        std::vector<std::string> links;  // opened by the install button
    };
    const std::string both =
        R"({"androidIdentifier": "torvane.other", "appleIdentifier": "123456789"})";
    const std::vector<Case> cases = {
        {"debug mode on the desktop", PlatformKind::Desktop, true, "debug.json", both, true, {}},
        {"debug mode on Android",
         PlatformKind::Android,
         true,
         "debug.json",
         both,
         true,
         {"market://details?id=torvane.other"}},
        {"Android",
         PlatformKind::Android,
         false,
         PACKAGE_DOCUMENT,
         R"({"androidIdentifier": "torvane.other", "unknown": [1, 2]})",
         true,
         {"market://details?id=torvane.other"}},
        {"iOS",
         PlatformKind::IOS,
         false,
         PACKAGE_DOCUMENT,
         both,
         true,
         {"https://apps.apple.com/app/id123456789"}},
        {"iOS with only an Android id",
         PlatformKind::IOS,
         false,
         PACKAGE_DOCUMENT,
         R"({"androidIdentifier": "torvane.other"})",
         false,
         {}},
        {"Android with only an App Store id, even in debug mode",
         PlatformKind::Android,
         true,
         "debug.json",
         R"({"appleIdentifier": "123456789"})",
         false,
         {}},
        {"the desktop without debug mode",
         PlatformKind::Desktop,
         false,
         PACKAGE_DOCUMENT,
         both,
         false,
         {}},
        {"the shipped empty document",
         PlatformKind::Android,
         false,
         PACKAGE_DOCUMENT,
         R"({"appleIdentifier": "", "androidIdentifier": "", "exitApp": false})",
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlatformScope platform(c.platform);
        debugMode = c.debug;
        servers.Publish(c.document, c.content);
        const size_t linksBefore = harness.OpenedLinks().size();
        ASSERT_TRUE(OpenMenu(servers.Url()));
        EXPECT_EQ(Informer().DocumentUrl(), servers.Url() + "/" + c.document);
        ASSERT_EQ(InstallShown(), c.shown);
        if (!c.shown) {
            continue;
        }
        PressInstall();
        const std::vector<std::string> opened(harness.OpenedLinks().begin() + linksBefore,
                                              harness.OpenedLinks().end());
        EXPECT_EQ(opened, c.links);
        EXPECT_FALSE(InstallShown());
    }
    EXPECT_EQ(LinesWith(log, "store link not opened (no store on the desktop)"), 0u);
}

TEST_F(UpdateNotice, StaysAfterTheInstallButtonWhenTheAppIsToBeLeft) {
    const PlatformScope platform(PlatformKind::Android);
    servers.Publish(PACKAGE_DOCUMENT, R"({"androidIdentifier": "torvane.next", "exitApp": true})");
    ASSERT_TRUE(OpenMenu(servers.Url()));
    ASSERT_TRUE(InstallShown());
    PressInstall();
    EXPECT_EQ(harness.OpenedLinks().back(), "market://details?id=torvane.next");
    EXPECT_TRUE(InstallShown());
    // The other button and the back key still hide it.
    harness.PressBack();
    EXPECT_FALSE(InstallShown());
}

// As a script sees it, by the names it uses: the notice over the real main menu, its install
// button tapped.
TEST_F(UpdateNotice, AScriptTapsTheInstallButton) {
    const PlatformScope platform(PlatformKind::Android);
    servers.Publish(PACKAGE_DOCUMENT, R"({"androidIdentifier": "torvane.other"})");
    ASSERT_TRUE(OpenMenu(servers.Url()));
    std::istringstream script(
        "expect-visible NewAppNotice/Install\n"
        "tap NewAppNotice/Install\n"
        "wait 0.5\n"
        "expect-hidden NewAppNotice/Install\n");
    std::ostringstream errors;
    vorra::engine::ScriptOptions options;
    options.errors = &errors;
    EXPECT_EQ(vorra::engine::ScriptRunner(harness.engine(), options).Run(script), 0)
        << errors.str();
    EXPECT_EQ(harness.OpenedLinks(), std::vector<std::string>{"market://details?id=torvane.other"});
    EXPECT_EQ(LinesWith(log, "opening market://details?id=torvane.other"), 1u);
}

TEST_F(UpdateNotice, AsksAboutOneMenuInTenAndOncePerProcess) {
    const PlatformScope platform(PlatformKind::Android);
    servers.Publish(PACKAGE_DOCUMENT, R"({"androidIdentifier": "torvane.other"})");
    draw = 0.1;
    EXPECT_FALSE(OpenMenu(servers.Url()));
    EXPECT_FALSE(NewAppInformer::alreadyChecked);
    EXPECT_FALSE(InstallShown());
    draw = 0.0999;
    EXPECT_TRUE(OpenMenuAgain(servers.Url()));
    EXPECT_TRUE(NewAppInformer::alreadyChecked);
    EXPECT_TRUE(InstallShown());
    draw = 0;
    EXPECT_FALSE(OpenMenuAgain(servers.Url()));
    EXPECT_EQ(LinesWith(log, "Request completed"), 1u);
}

TEST_F(UpdateNotice, RefusesIdentifiersThatAreNoPackageIdOrAppStoreId) {
    const PlatformScope platform(PlatformKind::Android);
    const std::vector<std::string> documents = {
        R"({"androidIdentifier": "torvane.other&referrer=x"})",
        R"({"androidIdentifier": "torvane.other\nforged line"})",
        R"({"androidIdentifier": "../../etc"})",
        R"({"androidIdentifier": "1torvane.other"})",
        R"({"androidIdentifier": "torvane"})",
        R"({"androidIdentifier": "torvane..other"})",
        R"j({"androidIdentifier": "javascript:alert(1)"})j",
        R"({"androidIdentifier": "torvane.other", "appleIdentifier": "12a45"})",
        R"({"androidIdentifier": "torvane.other", "appleIdentifier": "id123"})",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        servers.Publish(PACKAGE_DOCUMENT, document);
        const size_t refused = LinesWith(log, "update notice refused");
        ASSERT_TRUE(OpenMenu(servers.Url()));
        EXPECT_FALSE(InstallShown());
        EXPECT_EQ(LinesWith(log, "update notice refused"), refused + 1);
    }
    EXPECT_TRUE(harness.OpenedLinks().empty());
    // The server's line break stays inside the one line that names it.
    for (const std::string& line : log.Texts()) {
        EXPECT_NE(line.rfind("forged", 0), 0u) << line;
    }
}

TEST_F(UpdateNotice, ABadDocumentOrAnswerShowsNothingAndSaysSoOnce) {
    const PlatformScope platform(PlatformKind::Android);
    struct Case {
        const char* what;
        std::optional<std::string> content;  // none: no document
        bool redirected;
    };
    const std::string huge = R"({"androidIdentifier": "torvane.other", "pad": ")" +
                             std::string(NewAppInformer::MAX_DOCUMENT_BYTES, 'x') + "\"}";
    const std::vector<Case> cases = {
        {"garbage", "{\"androidIdentifier\": ", false},
        {"an array", R"(["torvane.other"])", false},
        {"a number for the package id", R"({"androidIdentifier": 5})", false},
        {"a text for exitApp", R"({"androidIdentifier": "torvane.other", "exitApp": "yes"})",
         false},
        {"null for the App Store id",
         R"({"androidIdentifier": "torvane.other", "appleIdentifier": null})", false},
        {"a document over the bound", huge, false},
        {"no document", std::nullopt, false},
        {"a redirect", R"({"androidIdentifier": "torvane.other"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        servers.Publish(c.content ? PACKAGE_DOCUMENT : "other.json", c.content.value_or("{}"));
        const size_t before = LinesWith(log, "update notice");
        ASSERT_TRUE(OpenMenu(c.redirected ? servers.RedirectUrl() : servers.Url()));
        EXPECT_FALSE(InstallShown());
        EXPECT_EQ(LinesWith(log, "update notice"), before + 1);
    }
    EXPECT_NE(LinesWith(log, "update notice: HTTP 302"), 0u);
}

// The menu's schedule of the rating prompt, on the real clock with the kept times moved back.
TEST_F(UpdateNotice, TheRatingPromptComesBackOnItsSchedule) {
    draw = 1;  // no notice check
    PreferencesStore& prefs = PreferencesStore::Shared();
    const auto open = [this] {
        OpenMenu(servers.Url());
        return harness.Get<RatingPrompt>("RatingPrompt", true).IsShown();
    };
    const auto daysAgo = [](int days) {
        return LocalTime::Now() - days * LocalTime::TICKS_PER_DAY - LocalTime::TICKS_PER_SECOND;
    };
    prefs.SetInt("kiv.user_consent", 1);
    EXPECT_FALSE(open());  // the first start
    const std::string firstRun =
        harness.Get<kiv::engine::DelayedAction>("RatingSchedule").PreferenceKey();
    ASSERT_TRUE(prefs.HasKey(firstRun));
    prefs.SetString(firstRun, std::to_string(daysAgo(2)));
    EXPECT_FALSE(open());
    prefs.SetString(firstRun, std::to_string(daysAgo(3)));
    prefs.SetInt("kiv.user_consent", 0);
    EXPECT_FALSE(open());  // the privacy notice comes first
    prefs.SetInt("kiv.user_consent", 1);
    ASSERT_TRUE(open());
    harness.Get<vorra::engine::Button>("RatingPrompt/Panel/Buttons/Later").onClick.Invoke();
    EXPECT_FALSE(open());  // shown just now

    const std::string lastShown = "kiv.app.Reminder.lastShowTime";
    prefs.SetString(lastShown, LocalTime::Format(daysAgo(2), vorra::Device::Language()));
    EXPECT_FALSE(open());
    prefs.SetString(lastShown, LocalTime::Format(daysAgo(3), vorra::Device::Language()));
    ASSERT_TRUE(open());
    harness.Get<vorra::engine::Button>("RatingPrompt/Panel/Buttons/NoThanks").onClick.Invoke();
    prefs.SetString(lastShown, LocalTime::Format(daysAgo(30), vorra::Device::Language()));
    EXPECT_FALSE(open());  // declined for good
}

// The reminder with the default period, shown on a Monday morning, in each language's form.
TEST(Reminder, ComesBackAtTheFirstStartFromFortyEightHoursOn) {
    const vorra::test::TempFolder folder;
    PreferencesStore preferences(folder.Path() / "preferences.json");
    const std::int64_t monday = At(2026, 3, 2, 9, 0, 0);
    struct Step {
        std::int64_t now;
        bool shows;
    };
    const std::vector<Step> steps = {
        {At(2026, 3, 3, 9, 0, 0), false},    // Tuesday
        {At(2026, 3, 4, 8, 59, 59), false},  // Wednesday, before 48 hours
        {At(2026, 3, 4, 9, 0, 0), true},
        {At(2026, 3, 9, 9, 0, 0), true},
    };
    for (const vorra::SystemLanguage language :
         {vorra::SystemLanguage::English, vorra::SystemLanguage::German,
          vorra::SystemLanguage::French, vorra::SystemLanguage::Russian}) {
        SCOPED_TRACE(vorra::Device::LanguageName(language));
        const vorra::ScopedLanguage culture(language);
        preferences.DeleteAll();
        kiv::app::Reminder reminder;
        reminder.preferences = &preferences;
        std::int64_t now = monday;
        reminder.clock = [&now] { return now; };
        EXPECT_EQ(reminder.PreferenceKey(), "kiv.app.Reminder.lastShowTime");
        EXPECT_TRUE(reminder.ShouldShow());
        reminder.Show();
        EXPECT_EQ(preferences.GetString(reminder.PreferenceKey()),
                  LocalTime::Format(monday, language));
        for (const Step& step : steps) {
            SCOPED_TRACE(LocalTime::Format(step.now, language));
            now = step.now;
            EXPECT_EQ(reminder.ShouldShow(), step.shows);
        }
    }
}

TEST(Reminder, AnUnreadableOrFutureLastShowingKeepsThePanelHidden) {
    const vorra::test::TempFolder folder;
    PreferencesStore preferences(folder.Path() / "preferences.json");
    const vorra::ScopedLanguage culture(vorra::SystemLanguage::German);
    kiv::app::Reminder reminder;
    reminder.preferences = &preferences;
    const std::int64_t now = At(2026, 3, 2, 9, 0, 0);
    reminder.clock = [now] { return now; };
    vorra::LogCapture log;
    struct Case {
        const char* stored;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"", true},
        {" \t ", true},
        {"3/2/2026 9:00:00 AM", false},  // another culture's form
        {"not a date", false},
        {"02.03.2027 09:00:00", false},  // a year ahead: the clock was set back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        preferences.SetString(reminder.PreferenceKey(), c.stored);
        EXPECT_EQ(reminder.ShouldShow(), c.shows);
    }
    EXPECT_EQ(LinesWith(log, "is not a date and time"), 2u);
}

// The store buttons and the prompt on a scene of their own.
class StoreButtons : public ::testing::Test {
  protected:
    StoreButtons() {
        PreferencesStore::Shared().DeleteAll();
        harness.Register("buttons", [this](vorra::engine::Engine& engine) {
            RatingPrompt& prompt = BuildRatingPrompt(engine, 95);
            auto& rate = engine.CreateObject("Rate").AddComponent<RateButtonController>();
            rate.ratingPromptManager = &prompt;
            auto& adFree = engine.CreateObject("AdFree").AddComponent<AdFreeButtonController>();
            adFree.packageId = packageId;
        });
    }
    bool Active(const char* name) { return harness.Get(name, true).activeSelf(); }

    Harness harness;
    std::string packageId;
};

TEST_F(StoreButtons, TheRateButtonShowsOnceThePromptHasAnAnswer) {
    struct Case {
        const char* what;
        std::function<void(RatingPromptState&)> answer;
        PlatformKind platform;
        std::optional<std::string> maker;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"a fresh install", [](RatingPromptState&) {}, PlatformKind::Android, "Pixelworks", false},
        {"later", [](RatingPromptState& s) { s.RemindLater(); }, PlatformKind::Android,
         "Pixelworks", true},
        {"declined", [](RatingPromptState& s) { s.Decline(); }, PlatformKind::Desktop, std::nullopt,
         true},
        {"rated", [](RatingPromptState& s) { s.Rated(); }, PlatformKind::IOS, std::nullopt, true},
        {"rated on an Amazon Fire", [](RatingPromptState& s) { s.Rated(); }, PlatformKind::Android,
         "Amazon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreferencesStore::Shared().DeleteAll();
        RatingPromptState state;
        c.answer(state);
        const PlatformScope platform(c.platform, c.maker);
        harness.LoadScene("buttons");
        EXPECT_EQ(Active("Rate"), c.shown);
    }
}

TEST_F(StoreButtons, TheAdFreeButtonShowsOnlyInTheEditionWithAds) {
    struct Case {
        std::string packageId;
        std::optional<std::string> maker;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"torvane.vorra.free", std::nullopt, true},
        {"torvane.vorra", std::nullopt, false},
        {"torvane.vorra.free", "Amazon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packageId);
        vorra::LogCapture log;
        packageId = c.packageId;
        const PlatformScope platform(PlatformKind::Android, c.maker);
        harness.LoadScene("buttons");
        EXPECT_EQ(Active("AdFree"), c.shown);
        EXPECT_TRUE(log.Contains("package id " + c.packageId));
    }
    const PlatformScope platform(PlatformKind::Android);
    packageId = "torvane.vorra.free";
    harness.LoadScene("buttons");
    harness.Get<AdFreeButtonController>("AdFree").OpenAdFreeAppStore();
    EXPECT_EQ(harness.OpenedLinks(), std::vector<std::string>{"market://details?id=torvane.vorra"});
}

TEST_F(StoreButtons, ThePromptKeepsItsAnswersAndOpensTheStorePage) {
    for (const PlatformKind kind : {PlatformKind::Android, PlatformKind::Desktop}) {
        SCOPED_TRACE(static_cast<int>(kind));
        PreferencesStore::Shared().DeleteAll();
        const PlatformScope platform(kind);
        vorra::LogCapture log;
        harness.LoadScene("buttons");
        RatingPrompt& prompt = harness.Get<RatingPrompt>("RatingPrompt", true);
        const size_t opened = harness.OpenedLinks().size();

        prompt.gameObject().SetActive(true);
        harness.PressBack();  // "later"
        EXPECT_FALSE(prompt.IsShown());
        EXPECT_TRUE(prompt.State().IsWaitingForReminder());
        EXPECT_TRUE(Active("Rate"));  // shown at the answer, without a new start

        prompt.gameObject().SetActive(true);
        harness.Get<vorra::engine::Button>("RatingPrompt/Panel/Buttons/RateNow").onClick.Invoke();
        EXPECT_FALSE(prompt.IsShown());
        EXPECT_TRUE(prompt.State().HasRated());
        EXPECT_FALSE(prompt.State().IsWaitingForReminder());
        EXPECT_FALSE(prompt.State().MayAsk());
        const std::string link = "market://details?id=torvane.vorra.free";
        if (kind == PlatformKind::Android) {
            EXPECT_EQ(harness.OpenedLinks().size(), opened + 1);
            EXPECT_EQ(harness.OpenedLinks().back(), link);
        } else {
            EXPECT_EQ(harness.OpenedLinks().size(), opened);
            EXPECT_TRUE(log.Contains("store link not opened (no store on the desktop): " + link));
        }
        // A later "later" takes nothing back.
        prompt.State().RemindLater();
        EXPECT_FALSE(prompt.State().IsWaitingForReminder());
    }
}

TEST(LinkedAppButton, HidesWithoutAnAppAndOpensTheAppsStorePage) {
    Harness harness;
    harness.Register("links", [](vorra::engine::Engine& engine) {
        engine.CreateObject("None").AddComponent<LinkedAppButton>();
        engine.CreateObject("Blank").AddComponent<LinkedAppButton>().androidPackage = "  ";
        engine.CreateObject("Other").AddComponent<LinkedAppButton>().androidPackage =
            "torvane.other";
        engine.CreateObject("Bad").AddComponent<LinkedAppButton>().androidPackage =
            "torvane.other&x=1";
    });
    const PlatformScope platform(PlatformKind::Android);
    vorra::LogCapture log;
    harness.LoadScene("links");
    EXPECT_FALSE(harness.Get("None", true).activeSelf());
    EXPECT_FALSE(harness.Get("Blank", true).activeSelf());
    harness.Get<LinkedAppButton>("Other").OpenLink();
    harness.Get<LinkedAppButton>("Bad").OpenLink();
    EXPECT_EQ(harness.OpenedLinks(), std::vector<std::string>{"market://details?id=torvane.other"});
    EXPECT_EQ(LinesWith(log, "store link refused: no package id \"torvane.other&x=1\""), 1u);
}

// What ships in the content folder announces nothing, on any platform.
TEST(ShippedNotices, AreDocumentsThatNameNoApp) {
    for (const char* name : {"debug.json", "torvane.vorra.free.json"}) {
        SCOPED_TRACE(name);
        std::ifstream in(fs::path(VORRA_CONTENT_DIR) / "notices" / name);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        std::string error;
        const std::optional<DataEntry> entry =
            DataEntry::Read(text, error, NewAppInformer::MAX_DOCUMENT_BYTES);
        ASSERT_TRUE(entry) << error;
        EXPECT_EQ(entry->androidIdentifier, "");
        EXPECT_EQ(entry->appleIdentifier, "");
        EXPECT_FALSE(entry->exitApp);
    }
}

}  // namespace
