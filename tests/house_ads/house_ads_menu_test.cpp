// Scripts against the real main menu with a house advertisement over it: the ad lies above the
// menu and its privacy notice, takes their taps and the back key, and closes by its name.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/engine/dispatcher.h"
#include "platform/core/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/testing/harness.h"
#include "platform/services/ads/house_ads.h"
#include "tests/house_ads/ad_test_support.h"
#include "tests/screens/game_screens.h"
#include "tests/support/data_folder_environment.h"

namespace {

using vorra::PreferencesStore;
using vorra::engine::ScriptOptions;
using vorra::engine::ScriptRunner;
using vorra::engine::testing::Harness;
using namespace vorra::services::ads;

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new vorra::test::DataFolderEnvironment("vorra-house-ads-menu"));

constexpr const char* CONSENT_KEY = "kiv.user_consent";

class HouseAdOverTheMenu : public ::testing::Test {
  protected:
    HouseAdOverTheMenu() {
        PreferencesStore::Shared().DeleteAll();
        harness.engine().AddStartupHook(
            [](vorra::engine::Engine&) { kiv::engine::Dispatcher::Initialize(); });
        vorra::test::RegisterGameScreens(harness, session);
        harness.LoadScene("main-menu");
        server.Put("menu", 200, vorra::test::CreativeJson());
        HouseAdsOptions options;
        options.servicesUrl = server.BaseUrl();
        options.postToMainThread = [](std::function<void()> action) {
            kiv::engine::Dispatcher::RunOnMainThread(std::move(action));
        };
        ads = std::make_unique<HouseAds>(std::move(options));
        interstitial = ads->CreateInterstitial("menu");
        interstitial->SetEvents({log.On("loaded"), log.OnMessage("failed"), log.On("closed")});
    }

    // Loads the ad and shows it once the notice has grown in beneath it.
    void ShowAd() {
        log.Clear();
        interstitial->LoadAd({});
        ASSERT_TRUE(vorra::test::FramesUntil(harness, [&] { return log.Count("loaded") == 1; }));
        harness.Seconds(0.5);
        interstitial->Show();
        harness.Frames(1);
    }

    int Run(const std::string& script) {
        std::istringstream input(script);
        err.str("");
        ScriptOptions scriptOptions;
        scriptOptions.errors = &err;
        return ScriptRunner(harness.engine(), scriptOptions).Run(input);
    }

    vorra::ScopedLanguage language{vorra::SystemLanguage::English};
    vorra::test::AdServer server;
    vorra::app::Session session{vorra::test::NO_SERVICES_URL};
    Harness harness;
    vorra::test::EventLog log;
    std::unique_ptr<HouseAds> ads;
    std::shared_ptr<InterstitialAd> interstitial;
    std::ostringstream err;
};

TEST_F(HouseAdOverTheMenu, TheAdTakesTheMenusInputUntilItIsClosed) {
    ShowAd();
    // The notice's button lies beneath the ad, and the menu's back key (which would ask to
    // leave the game) is the ad's.
    ASSERT_EQ(Run("expect-visible AdOverlay/Close\ntap Accept\nkey back\nwait 0.5\n"), 0)
        << err.str();
    EXPECT_EQ(PreferencesStore::Shared().GetInt(CONSENT_KEY, 0), 0);
    EXPECT_EQ(harness.engine().activeScene().name(), "main-menu");
    EXPECT_FALSE(harness.engine().quitRequested());
    ASSERT_TRUE(vorra::test::FramesUntil(harness, [&] { return log.Count("closed") == 1; }));

    ShowAd();
    ASSERT_EQ(Run("tap AdOverlay/Close\nwait 0.5\ntap Accept\nwait 1\n"), 0) << err.str();
    EXPECT_TRUE(vorra::test::FramesUntil(harness, [&] { return log.Count("closed") == 1; }));
    EXPECT_EQ(PreferencesStore::Shared().GetInt(CONSENT_KEY, 0), 1);
    EXPECT_EQ(log.OnMainThread(), 0u);
}

}  // namespace
