// A script on the real main menu: the privacy notice, once accepted, shrinks to nothing over
// the menu's buttons; a script finds it hidden and cannot tap through it onto the menu beneath.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/script/script_runner.h"
#include "platform/engine/testing/harness.h"
#include "tests/screens/game_screens.h"
#include "tests/support/data_folder_environment.h"

namespace {

using vorra::PreferencesStore;
using vorra::engine::ScriptOptions;
using vorra::engine::ScriptRunner;
using vorra::engine::testing::Harness;

const auto* const environment = ::testing::AddGlobalTestEnvironment(
    new vorra::test::DataFolderEnvironment("vorra-notice-script"));

constexpr const char* CONSENT_KEY = "kiv.user_consent";

class PrivacyNoticeScript : public ::testing::Test {
  protected:
    PrivacyNoticeScript() {
        PreferencesStore::Shared().DeleteAll();
        PreferencesStore::Shared().TakeKeptAside();
        vorra::test::RegisterGameScreens(harness, session);
        harness.LoadScene("main-menu");
    }

    int Run(const std::string& script) {
        std::istringstream input(script);
        err.str("");
        ScriptOptions options;
        options.output = &out;
        options.errors = &err;
        return ScriptRunner(harness.engine(), options).Run(input);
    }
    std::string Scene() { return harness.engine().activeScene().name(); }

    vorra::ScopedLanguage language{vorra::SystemLanguage::English};
    vorra::app::Session session{vorra::test::NO_SERVICES_URL};
    Harness harness;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PrivacyNoticeScript, OnceAcceptedTheNoticeIsHiddenAndTakesNoTap) {
    // The notice grows from nothing when the menu opens.
    ASSERT_EQ(Run("wait 0.5\nexpect-visible Accept\ntap Accept\nwait 1\nexpect-hidden Accept\n"
                  "expect-visible Stats\n"),
              ScriptRunner::FINISHED)
        << err.str();
    EXPECT_EQ(PreferencesStore::Shared().GetInt(CONSENT_KEY, 0), 1);

    const std::vector<std::string> refused = {"expect-visible Accept\n", "tap Accept\n",
                                              "drag Accept Stats\n"};
    for (const std::string& script : refused) {
        SCOPED_TRACE(script);
        EXPECT_EQ(Run(script), ScriptRunner::FAILED);
        EXPECT_EQ(err.str(),
                  "script line 1: Accept is hidden: ConsentPanel is scaled to nothing\n");
    }
    // The Stats button lies beneath the shrunk notice; none of the taps reached it.
    harness.Seconds(1);
    EXPECT_EQ(Scene(), "main-menu");
    EXPECT_EQ(out.str(), "");
}

}  // namespace
