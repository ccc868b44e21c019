/*
 * Starts a small scene with the privacy notice and checks when it is shown, what it blocks, what
 * its policy button opens and which language it speaks. A Start registers and loads the scene and
 * runs half a second of it; the tests then read the panel's scale, 1 for shown and 0 for hidden.
 * The stored consent outlives a Start because it sits in the program-wide preferences store, so
 * the fixture deletes it before each test. That store is pointed at a temporary folder before the
 * first test runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/engine/ui/ui_rect.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/consent_dialog_controller.h"
#include "screens/dialogs/transform_scaler.h"
#include "tests/prefs/temp_folder.h"

namespace {

using namespace vorra::engine;
using kiv::ConsentDialogController;
using vorra::engine::testing::Harness;

// The shared preferences store lives in a temporary folder for the whole test program.
class DataFolderEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        folder_ = std::make_unique<vorra::test::TempFolder>();
        ASSERT_TRUE(vorra::SetDataFolder(folder_->Path()));
    }
    void TearDown() override {
        // The flush comes before the reset, while the temporary folder's object still exists.
        vorra::PreferencesStore::Shared().Flush();
        folder_.reset();
    }

  private:
    std::unique_ptr<vorra::test::TempFolder> folder_;
};
// Registered while globals are initialised, so it is in place before the tests run. GoogleTest
// takes ownership of the environment and deletes it, and the variable exists only to make the call
// at namespace scope.
[[maybe_unused]] ::testing::Environment* const dataFolder =
    ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment);

struct Options {
    bool debugMode = false;
    bool showOnStart = true;
};

// One start of the game with the privacy notice on its screen.
struct Start {
    explicit Start(Options options) {
        // The options are copied into the callback because the harness keeps it after this
        // constructor's parameter is gone.
        harness.Register("menu", [options](Engine& engine) {
            ConsentDialogController& consent = kiv::BuildConsentDialog(engine);
            consent.debugMode = options.debugMode;
            consent.showOnStart = options.showOnStart;
        });
        harness.LoadScene("menu");
        harness.Seconds(0.5);
    }
    ConsentDialogController& consent() {
        return harness.Get<ConsentDialogController>("ConsentPanel");
    }
    float scale() { return consent().transform().localScale().x; }
    void Tap(const std::string& path) {
        const auto bounds = ScreenBoundsOf(harness.Get(path));
        // A failed ASSERT leaves only this helper: the calling test goes on without the tap,
        // though it is already marked as failed.
        ASSERT_TRUE(bounds.has_value());
        harness.TapScreen(bounds->center());
    }
    Harness harness;
};

class ConsentDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without this, an acceptance stored by one test would keep the notice hidden in the next.
        vorra::PreferencesStore::Shared().DeleteKey(ConsentDialogController::USER_CONSENT_KEY);
    }
};

TEST_F(ConsentDialogTest, ShowsUntilAcceptedAndNeverAgain) {
    {
        // The inner braces destroy the first Start before the second is made, so only the stored
        // preference links the two.
        Start first(Options{});
        EXPECT_FLOAT_EQ(first.scale(), 1);
        first.Tap("Accept");
        first.harness.Seconds(0.5);
        EXPECT_FLOAT_EQ(first.scale(), 0);
        // Read by its literal name and not through USER_CONSENT_KEY, so the test also pins the
        // name under which the answer is stored.
        EXPECT_EQ(vorra::PreferencesStore::Shared().GetInt("kiv.user_consent"), 1);
    }
    Start second(Options{});
    EXPECT_FLOAT_EQ(second.scale(), 0);
}

TEST_F(ConsentDialogTest, ShowingAtStartFollowsTheSettings) {
    struct Case {
        std::string name;
        Options options;
        bool accepted;
        bool shown;
    };
    // Debug mode overrides both other inputs: {true, false} with consent given still shows the
    // notice. Without it, the notice needs showOnStart and a missing acceptance.
    const Case cases[] = {
        {"first start", {}, false, true},
        {"accepted", {}, true, false},
        {"debug mode, accepted", {true, true}, true, true},
        {"debug mode without show on start", {true, false}, true, true},
        {"show on start off, not accepted", {false, false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stored 0 must count as not accepted, just as a deleted key does in the other tests.
        vorra::PreferencesStore::Shared().SetInt("kiv.user_consent", c.accepted ? 1 : 0);
        Start start(c.options);
        EXPECT_FLOAT_EQ(start.scale(), c.shown ? 1.0f : 0.0f);
        EXPECT_EQ(ConsentDialogController::IsAccepted(), c.accepted);
    }
}

TEST_F(ConsentDialogTest, TheNoticeKeepsTheScreenWaitingUntilAccepted) {
    Start start(Options{});
    int below = 0;
    UIBuilder ui(start.harness.engine());
    Canvas& canvas = ui.CreateCanvas("Screen");
    Button& button = ui.CreateButton("Below", canvas.transform(), "Below", [&below] { ++below; });
    UIBuilder::Rect(button.gameObject()).Stretch();
    start.harness.Frames(1);
    // The same point is tapped before and after accepting. The count going from 0 to 1 shows that
    // the button does lie there, so the first 0 comes from the notice and not from a missed tap.
    start.harness.TapScreen({20, 20});
    EXPECT_EQ(below, 0);

    start.Tap("Accept");
    start.harness.Seconds(0.5);
    start.harness.TapScreen({20, 20});
    EXPECT_EQ(below, 1);
}

// The policy button shows the page that ships with the game, unless a web address is set.
TEST_F(ConsentDialogTest, ThePolicyButtonShowsThePageOrTheAddressSet) {
    struct Case {
        std::string name;
        std::string link;
        bool page;
        int pagesShown;
        std::vector<std::string> links;
    };
    // An address wins over the page: with both set, the link is opened and the page counter stays
    // at 0.
    const Case cases[] = {
        {"as built, with its page", "", true, 1, {}},
        {"an address set",
         "https://example.invalid/privacy",
         true,
         0,
         {"https://example.invalid/privacy"}},
        {"neither", "", false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start start(Options{});
        int shown = 0;
        start.consent().detailsLink = c.link;
        if (c.page) {
            start.consent().showPolicyPage = [&shown] { ++shown; };
        }
        start.Tap("Details");
        EXPECT_EQ(shown, c.pagesShown);
        EXPECT_EQ(start.harness.OpenedLinks(), c.links);
        EXPECT_FLOAT_EQ(start.scale(), 1);  // the notice waits for its answer
    }
}

TEST_F(ConsentDialogTest, SpeaksTheDevicesLanguage) {
    struct Case {
        vorra::SystemLanguage language;
        std::string title;
        std::string details;
    };
    const Case cases[] = {
        {vorra::SystemLanguage::German, "Datenschutz", "Datenschutzerklärung"},
        {vorra::SystemLanguage::French, "Confidentialité", "Politique de confidentialité"},
        {vorra::SystemLanguage::Russian, "Конфиденциальность", "Политика конфиденциальности"},
        {vorra::SystemLanguage::English, "Privacy", "Privacy policy"},
        {vorra::SystemLanguage::Japanese, "Privacy", "Privacy policy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Set before Start, because the scene and its texts are built under this language, and
        // undone at the end of each round. Japanese expects the English texts, and the accept
        // button reads "Ok" in all five cases.
        const vorra::ScopedLanguage language(c.language);
        Start start(Options{});
        EXPECT_TRUE(start.harness.IsShown(c.title));
        EXPECT_EQ(start.harness.Get("Details").GetComponentInChildren<Text>()->text, c.details);
        EXPECT_EQ(start.harness.Get("Accept").GetComponentInChildren<Text>()->text, "Ok");
    }
}

}  // namespace
