// An interstitial after a round, end to end in one process: the real screens, the game's own ad
// clients over the reference services (with their shipped content) on a free loopback port, and
// a script that sees the advertisement between the result and the summary and closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ads/ad_mediator.h"
#include "lib/engine/dispatcher.h"
#include "model/move.h"
#include "model/saved_game_text.h"
#include "platform/core/log.h"
#include "platform/engine/script/script_runner.h"
#include "platform/services/ads/house_ads.h"
#include "platform/services/remote_config/service_remote_config.h"
#include "tests/prefs/temp_folder.h"
#include "tests/screens/game_screens.h"
#include "tests/support/data_folder_environment.h"
#include "tests/table/table_rig.h"
#include "tools/vorra-services/rank_store.h"
#include "tools/vorra-services/services_server.h"

namespace {

namespace fs = std::filesystem;

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-ads-script"));

// The reference services on a free port, serving the content the repository ships.
class RunningServices {
  public:
    explicit RunningServices(const fs::path& folder)
        : store_(folder / "ranks.db"),
          server_(store_, vorra::services::ServedContent{
                              std::nullopt, fs::path(VORRA_CONTENT_DIR) / "remote-config.json",
                              fs::path(VORRA_CONTENT_DIR) / "ads"}) {
        port_ = server_.Bind("127.0.0.1", 0).value_or(-1);
        thread_ = std::thread([this] { server_.Serve(); });
    }
    ~RunningServices() {
        server_.Stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    vorra::services::SqliteRankStore store_;
    vorra::services::ServicesServer server_;
    int port_ = -1;
    std::thread thread_;
};

class AdsScript : public ::testing::Test {
  protected:
    AdsScript() {
        vorra::services::RemoteConfig::SetInstance(
            std::make_shared<vorra::services::ServiceRemoteConfig>(services.Url(), std::nullopt));
        vorra::services::ads::HouseAdsOptions options;
        options.servicesUrl = services.Url();
        options.postToMainThread = [](std::function<void()> action) {
            kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
        };
        vorra::services::ads::MobileAds::SetInstance(
            std::make_shared<vorra::services::ads::HouseAds>(std::move(options)));
    }
    ~AdsScript() override {
        harness.reset();
        kiv::AdMediator::AdMediator::Reset();
        vorra::services::ads::MobileAds::SetInstance(nullptr);
        vorra::services::RemoteConfig::SetInstance(nullptr);
        Marlix::ApplicationState::Instance.gameState.reset();
    }

    int Run(const std::string& script) {
        std::istringstream input(script);
        errors.str("");
        vorra::engine::ScriptOptions options;
        options.errors = &errors;
        return vorra::engine::ScriptRunner(harness->engine(), options).Run(input);
    }

    vorra::test::TempFolder folder;
    RunningServices services{folder.Path()};
    vorra::app::Session session{services.Url()};
    std::unique_ptr<vorra::engine::testing::Harness> harness =
        std::make_unique<vorra::engine::testing::Harness>();
    std::ostringstream errors;
    vorra::LogCapture log;
};

TEST_F(AdsScript, AScriptSeesAnInterstitialAfterTheRoundAndClosesIt) {
    // A saved game in which seat 0 goes out with its last card, and a player who knows the
    // table already.
    vorra::PreferencesStore& prefs = vorra::PreferencesStore::Shared();
    prefs.DeleteAll();
    prefs.SetInt("kiv.user_consent", 1);
    prefs.SetInt("tutorial_enabled", 0);
    const Marlix::GameStatePtr saved = vorra::table::test::ReadyToGoOut(3).Build();
    prefs.SetString("state", Marlix::ToSavedText(*saved));

    harness->engine().AddStartupHook(
        [](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
    vorra::test::RegisterGameScreens(*harness, session);
    harness->LoadScene("main-menu");
    // The network answers in real time while the virtual clock races: frames run until the
    // log says what arrived, for at most half a minute of real time.
    const auto logged = [this](const std::string& start) {
        const std::vector<std::string> lines = log.Texts();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    const auto arrived = [&](const std::string& start) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!logged(start) && std::chrono::steady_clock::now() < until) {
            harness->Frames(10);
        }
        return logged(start);
    };
    ASSERT_TRUE(arrived("Init mediator for interstitial: interstitial_round"));
    ASSERT_EQ(Run("tap ResumeGame\n"
                  "expect-scene game-scene-v2 10\n"),
              0)
        << errors.str();
    ASSERT_TRUE(arrived("AdMob interstitial loaded: "));
    GameController2* table = GameController2::Instance;
    ASSERT_NE(table, nullptr);
    const Marlix::CardPtr last = table->GameState()->PlayerStates[0]->HandCards[0];
    ASSERT_EQ(table->PlayLocalMove(Marlix::Move::Discard(last)), Marlix::MoveRefusal::None);
    EXPECT_EQ(harness->Find("AdOverlay"), nullptr);
    EXPECT_EQ(Run("wait 5\n"
                  "tap OkDialogCanvas/OkDialog/Panel/Buttons/Ok\n"
                  "wait 1\n"
                  "expect-visible AdOverlay\n"
                  "expect-scene game-scene-v2\n"
                  "tap AdOverlay/Close\n"
                  "expect-scene game-summary 10\n"),
              0)
        << errors.str();
}

}  // namespace
