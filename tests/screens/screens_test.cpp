// The screens end to end on the headless engine: the flows between them by buttons and the back
// key, the one transition per loader, the choices and settings kept in the preferences, the
// resume button, the platform answers, and the layout at several window shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_state/application_state.h"
#include "model/game_settings.h"
#include "model/game_state.h"
#include "model/player_state.h"
#include "platform/core/device.h"
#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/prefs/data_folder.h"
#include "platform/engine/prefs/preferences_store.h"
#include "platform/engine/scene.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/testing/harness.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/widgets.h"
#include "screens/dialogs/ok_dialog_controlller.h"
#include "screens/main_menu_controller.h"
#include "screens/screen_builders.h"
#include "screens/screen_components.h"
#include "screens/shell/app_settings_controller.h"
#include "screens/shell/game_services.h"
#include "screens/shell/localisation.h"
#include "screens/shell/scene_loader.h"
#include "screens/shell/scene_names.h"
#include "screens/texts/i18n_text.h"
#include "screens/texts/privacy_policy.h"
#include "tests/screens/game_screens.h"
#include "tests/support/data_folder_environment.h"

namespace {

namespace fs = std::filesystem;
using vorra::PreferencesStore;
using vorra::engine::Button;
using vorra::engine::GameObject;
using vorra::engine::Rect;
using vorra::engine::Slider;
using vorra::engine::Toggle;
using vorra::engine::testing::Harness;

// Each test plays one or more screens on a headless engine: a rig resets what outlives a test,
// loads a scene, taps objects at their place on screen, lets virtual time pass and then checks the
// scene, the widgets and the stored preferences. The preferences store, the application state, the
// game speed and the device overrides are shared by the whole process, so a test sets its own
// starting values after the rig is built and before it opens a screen. The later tests check
// platform answers with a bare harness, and the layout by comparing control rectangles at several
// window sizes.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new vorra::test::DataFolderEnvironment("vorra-screens"));

// Kept apart from the gtest fixture so that a test can also build a rig as a local variable, once
// for each table row or window shape. What it resets is process-wide, so building a second rig
// also wipes the preferences the first one was using.
class ScreenRig {
  public:
    ScreenRig() : ScreenRig(1280, 720) {}
    ScreenRig(int width, int height) : language_(vorra::SystemLanguage::English) {
        // The wipe has to come before the two values set below, or it would take them away again.
        // For the same reason a test that needs a saved game or an open privacy notice arranges it
        // after the rig is built.
        PreferencesStore::Shared().DeleteAll();
        // Nothing an earlier test left unreadable is told on this test's menu.
        PreferencesStore::Shared().TakeKeptAside();
        // The privacy notice has been answered, unless a test wants it.
        PreferencesStore::Shared().SetInt("kiv.user_consent", 1);
        // The table's first-visit hints would take the first tap or back key.
        PreferencesStore::Shared().SetInt("tutorial_enabled", 0);
        // The game in memory and the speed are statics that clearing the preferences does not
        // touch. A speed of 0 also lets a test see that opening the menu sets it.
        Marlix::ApplicationState::Instance.gameState.reset();
        AppSettingsController::gameSpeed = 0;
        harness_ = std::make_unique<Harness>(width, height);
        vorra::test::RegisterGameScreens(*harness_, session_);
    }
    ~ScreenRig() {
        // The engine goes first, while the session and the language are still there and before the
        // device overrides are lifted, so that its teardown runs under the conditions the test ran
        // under.
        harness_.reset();
        vorra::Device::OverridePlatform(std::nullopt);
        vorra::Device::OverrideManufacturer(std::nullopt);
    }

    Harness& h() { return *harness_; }
    std::string Scene() { return h().engine().activeScene().name(); }

    // Opens a screen and lets its curtain uncover it.
    void Open(std::string_view scene) {
        // Half a second of virtual time is enough to tap the new screen. A tap sent straight after
        // the load could still be swallowed by the curtain.
        h().LoadScene(scene);
        h().Seconds(0.5);
    }
    // The tap goes to a point on the screen and not to the object itself, so whatever lies on top
    // receives it. The tests of blocked input rely on this: tapping a covered button is a valid
    // call that must have no effect. A failed assertion here ends this helper only; the test goes
    // on.
    void Tap(std::string_view name) {
        const std::optional<Rect> bounds = vorra::engine::ScreenBoundsOf(h().Get(name));
        ASSERT_TRUE(bounds) << name;
        h().TapScreen(bounds->center());
    }
    // Waits for a screen change to finish, curtain included.
    void Settle() { h().Seconds(1.0); }

    vorra::ScopedLanguage language_;
    vorra::app::Session session_{vorra::test::NO_SERVICES_URL};
    std::unique_ptr<Harness> harness_;
};

// Each TEST_F gets a newly reset rig through the base class and can call its helpers directly.
class Screens : public ::testing::Test, public ScreenRig {};

// A saved game of `players`, won by seat 0 when asked.
void SaveGame(int players, bool won) {
    // The settings are filled in before the game starts, because the number of seats is taken from
    // them: 3 players give 3 player states.
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = players;
    Marlix::ApplicationState::Instance.StartNewGame(settings);
    if (won) {
        auto& game = *Marlix::ApplicationState::Instance.gameState;
        // A winner needs both the last phase and its completion. The phase number counts from 0,
        // so with ten phases seat 0 would be put on number 9. The check below makes sure that the
        // rules agree before the game is saved as a won one.
        game.PlayerStates[0]->currentPhaseNumber = static_cast<int>(game.Phases.size()) - 1;
        game.PlayerStates[0]->PhaseCompleted = true;
        ASSERT_NE(game.GameWinner(), nullptr);
    }
    // Saved first, then dropped from memory, so that just the stored copy remains. A caller that
    // needs the game in memory as well has to call LoadState.
    Marlix::ApplicationState::Instance.SaveState();
    Marlix::ApplicationState::Instance.gameState.reset();
}

// One row is one journey: open a screen, do one action, answer a question if there is one, and
// compare where the app ends up.
TEST_F(Screens, EveryFlowGoesWhereTheFlowTableSays) {
    struct Flow {
        const char* from;
        const char* action;  // an object to tap, or "back"
        const char* to;      // empty: the app ends
        bool savedGame = false;
        const char* confirm = nullptr;  // a button of the question the action raises
    };
    // The table asks before it leaves, the menu before a new game replaces an unfinished one.
    const char* yes = "OkDialogCanvas/OkDialog/Panel/Buttons/Ok";
    // The full path is needed because the menu holds more than one dialog with an Ok button;
    // DamageNotice has one under the same canvas.
    const char* replace = "OkDialogCanvas/NewGameQuestion/Panel/Buttons/Ok";
    const char* keep = "OkDialogCanvas/NewGameQuestion/Panel/Buttons/Cancel";
    const std::vector<Flow> flows = {
        {"main-menu", "NewGame", "game-config"},
        {"main-menu", "NewGame", "game-config", true, replace},
        {"main-menu", "NewGame", "main-menu", true, keep},
        {"main-menu", "ResumeGame", "game-scene-v2", true},
        {"main-menu", "Stats", "PlayerStatistics"},
        {"main-menu", "back", ""},
        {"main-menu", "Exit", ""},
        {"game-config", "back", "main-menu"},
        {"game-config", "Back", "main-menu"},
        {"game-config", "Play", "game-scene-v2"},
        {"PlayerStatistics", "back", "main-menu"},
        {"PlayerStatistics", "Back", "main-menu"},
        {"game-scene-v2", "back", "main-menu", false, yes},
        {"game-scene-v2", "Menu", "main-menu", false, yes},
        {"game-summary", "Play", "game-scene-v2", true},
        {"game-summary", "back", "main-menu"},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(std::string(flow.from) + " " + flow.action);
        // The fixture's own engine is given up so that a single engine is alive at a time. From
        // here on the fixture's h() and Scene() must not be used, since they would dereference an
        // empty pointer; the row works through `fresh`.
        harness_.reset();
        ScreenRig fresh;
        // This follows the building of the rig, which would have wiped the save. LoadState then
        // brings the game back into memory as well, for the screens that are opened directly and
        // not reached through the menu.
        if (flow.savedGame) {
            SaveGame(2, false);
            Marlix::ApplicationState::Instance.LoadState();
        }
        fresh.Open(flow.from);
        if (std::string(flow.action) == "back") {
            fresh.h().PressBack();
        } else {
            fresh.Tap(flow.action);
        }
        fresh.Settle();
        // The first action may only raise the question, so the scene must still be the starting
        // one after a full settle. For the row that keeps the old game the scene is main-menu both
        // before and after the answer.
        if (flow.confirm != nullptr) {
            EXPECT_EQ(fresh.Scene(), flow.from) << "asks first";
            fresh.Tap(flow.confirm);
            fresh.Settle();
        }
        // Leaving the app changes no scene; it shows as a quit request on the engine. The other
        // rows check that no such request was made, so a back key that both leaves the screen and
        // quits would fail.
        if (*flow.to == '\0') {
            EXPECT_TRUE(fresh.h().engine().quitRequested());
        } else {
            EXPECT_FALSE(fresh.h().engine().quitRequested());
            EXPECT_EQ(fresh.Scene(), flow.to);
        }
    }
}

// No time passes between the two taps, so the second arrives while the change asked for by the
// first is still under way.
TEST_F(Screens, ScreenChangesWaitForTheCurtainAndBlockInputMeanwhile) {
    Open("main-menu");
    Tap("NewGame");
    // Still covering: the menu is there, and a second tap on it reaches nothing.
    EXPECT_EQ(Scene(), "main-menu");
    SceneLoader* found = h().engine().FindObjectOfType<SceneLoader>();
    ASSERT_NE(found, nullptr);
    SceneLoader& loader = *found;
    // Kept to tell this pending operation from a later one. If the tap on Stats started its own
    // load, the pointer would differ, and the final scene would not be game-config.
    const auto first = loader.asyncOp;
    ASSERT_NE(first, nullptr);
    Tap("Stats");
    EXPECT_EQ(loader.asyncOp, first);
    Settle();
    EXPECT_EQ(Scene(), "game-config");
}

TEST_F(Screens, ALoaderServesOneTransitionAndDoLoadWithoutALoadDoesNothing) {
    Open("game-config");
    SceneLoader& loader = *h().engine().FindObjectOfType<SceneLoader>();
    // With no load pending this must be harmless: the scene stays and the loader does not count as
    // loading, so it can still serve the real request below.
    loader.doLoad();
    Settle();
    EXPECT_EQ(Scene(), "game-config");
    EXPECT_FALSE(loader.isLoading());

    // Three requests in a row, and the first wins. The later ones change neither the pending
    // operation nor its flag: allowInterstitial stays true although the second call passes false.
    loader.LoadGameSummaryScene(true);
    const auto first = loader.asyncOp;
    loader.LoadMainMenuScene(false);
    loader.LoadStatsScene();
    EXPECT_EQ(loader.asyncOp, first);
    EXPECT_TRUE(loader.allowInterstitial);
    Settle();
    EXPECT_EQ(Scene(), "game-summary");
    // The transition's sounds played: closing over the old screen, opening over the new one.
    const auto sounds = h().PlayedSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "transition-close"), sounds.end());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "transition-open"), sounds.end());
}

// Follows one set of choices all the way round: defaults from an empty store, changed widgets,
// stored values, the game built from them, and the same values shown again on the next visit.
TEST_F(Screens, TheConfigurationShowsTheDefaultsAndThenTheLastChoices) {
    Open("game-config");
    EXPECT_EQ(h().Get<Slider>("Players").value(), 4);
    EXPECT_EQ(h().Get<Slider>("Difficulty").value(), 0);
    EXPECT_FALSE(h().Get<Toggle>("RandomPhases").isOn());
    EXPECT_FALSE(h().Get<Toggle>("QuickPlay").isOn());
    EXPECT_EQ(h().Get<vorra::engine::Text>("PlayersText").text, "Number of players: 4");

    h().Get<Slider>("Players").SetValue(3);
    h().Get<Slider>("Difficulty").SetValue(60);
    Tap("QuickPlay");
    // Gives the tap and the changed slider time to reach the label before it is read.
    h().Frames(2);
    EXPECT_EQ(h().Get<vorra::engine::Text>("PlayersText").text, "Number of players: 3");
    Tap("Play");
    Settle();
    ASSERT_EQ(Scene(), "game-scene-v2");

    const PreferencesStore& store = PreferencesStore::Shared();
    // A fallback of -1 tells a missing key from a stored zero: random_phases must read 0, which
    // proves that the unchanged choice was written too.
    EXPECT_EQ(store.GetInt("players", -1), 3);
    EXPECT_EQ(store.GetFloat("difficulty", -1), 60);
    EXPECT_EQ(store.GetInt("random_phases", -1), 0);
    EXPECT_EQ(store.GetInt("quick_play", -1), 1);
    EXPECT_EQ(store.GetInt("games_started", 0), 1);
    const auto& game = Marlix::ApplicationState::Instance.gameState;
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->PlayerStates.size(), 3u);
    EXPECT_TRUE(game->gameSettings->QuickPlay);
    // The new game is saved before anyone has moved.
    Marlix::ApplicationState stored(PreferencesStore::Shared());
    // A second state object over the same store sees what was saved and not what is in memory, so
    // it stands in for the next start of the app.
    stored.LoadState();
    ASSERT_NE(stored.gameState, nullptr);
    EXPECT_EQ(stored.gameState->PlayerStates.size(), 3u);
    EXPECT_EQ(stored.gameState->currentPlayerIndex, 0);

    Open("game-config");
    EXPECT_EQ(h().Get<Slider>("Players").value(), 3);
    EXPECT_EQ(h().Get<Slider>("Difficulty").value(), 60);
    EXPECT_TRUE(h().Get<Toggle>("QuickPlay").isOn());
}

TEST_F(Screens, TheBackKeyOnTheConfigurationStoresNothing) {
    Open("game-config");
    h().Get<Slider>("Players").SetValue(2);
    Tap("RandomPhases");
    h().PressBack();
    Settle();
    EXPECT_EQ(Scene(), "main-menu");
    // Asks for the keys and not for their values, because a default written on the way out would
    // look the same as nothing stored.
    for (const char* key : {"players", "difficulty", "random_phases", "quick_play"}) {
        EXPECT_FALSE(PreferencesStore::Shared().HasKey(key)) << key;
    }
    EXPECT_EQ(Marlix::ApplicationState::Instance.gameState, nullptr);
}

TEST_F(Screens, TheSettingsPanelKeepsVolumeAndSpeedAndTheSoundSwitchApart) {
    Open("main-menu");
    // Set by opening the menu, with the panel still closed: the rig had left the speed at 0 and no
    // speed is stored, so the default of 0.25 applies.
    EXPECT_FLOAT_EQ(AppSettingsController::gameSpeed, 0.25f);
    EXPECT_FALSE(h().Find("Close"));
    Tap("SettingsButton");
    h().Seconds(0.5);
    EXPECT_FLOAT_EQ(h().Get<Slider>("Volume").value(), 0.5f);
    EXPECT_FLOAT_EQ(h().Get<Slider>("Speed").value(), 0.25f);
    EXPECT_TRUE(h().Get<Toggle>("Sound").isOn());
    EXPECT_FLOAT_EQ(vorra::engine::AudioListener::volume(), 0.5f);

    h().Get<Slider>("Speed").SetValue(1);
    h().Get<Slider>("Volume").SetValue(0.8f);
    EXPECT_FLOAT_EQ(AppSettingsController::gameSpeed, 1);
    Tap("Sound");
    h().Frames(2);
    const PreferencesStore& store = PreferencesStore::Shared();
    // The store keeps integers and floats under the same name apart. "sound" as an integer is the
    // switch, here 0, and as a float it is the volume, here 0.8. Turning the sound off therefore
    // does not lose the volume, and turning it on again below brings back 0.8.
    EXPECT_EQ(store.GetInt("sound", -1), 0);
    EXPECT_FLOAT_EQ(store.GetFloat("sound", -1), 0.8f);
    EXPECT_FLOAT_EQ(store.GetFloat("speed", -1), 1);
    EXPECT_FLOAT_EQ(vorra::engine::AudioListener::volume(), 0);
    Tap("Sound");
    h().Frames(2);
    EXPECT_FLOAT_EQ(vorra::engine::AudioListener::volume(), 0.8f);

    // The back key closes the panel first; the menu stays.
    h().PressBack();
    h().Seconds(0.5);
    EXPECT_FALSE(h().Find("Close"));
    EXPECT_FALSE(h().engine().quitRequested());

    // Cleared by hand so that the 1 expected below can come from the stored speed alone, not from
    // what the slider left in memory.
    AppSettingsController::gameSpeed = 0;
    Open("main-menu");
    EXPECT_FLOAT_EQ(AppSettingsController::gameSpeed, 1);

    // A screen without the panel still plays at the stored volume, or not at all when off.
    Open("game-config");
    EXPECT_FLOAT_EQ(vorra::engine::AudioListener::volume(), 0.8f);
    // Changes just the integer switch. The float 0.8 under the same key stays, yet the next screen
    // must open silent.
    PreferencesStore::Shared().SetInt("sound", 0);
    Open("PlayerStatistics");
    EXPECT_FLOAT_EQ(vorra::engine::AudioListener::volume(), 0);
}

TEST_F(Screens, ThePrivacyNoticeHoldsTheFirstMenuUntilItIsAccepted) {
    // The rig marks the notice as accepted, so the key has to go before the menu is opened.
    PreferencesStore::Shared().DeleteKey("kiv.user_consent");
    Open("main-menu");
    ASSERT_NE(h().Find("Accept"), nullptr);
    EXPECT_NE(h().Find("ConsentDim"), nullptr);
    // The button is there and has a place on screen, but the notice lies over it and takes the
    // tap. The same tap works further down, once Accept has been pressed.
    Tap("NewGame");
    Settle();
    EXPECT_EQ(Scene(), "main-menu");
    Tap("Accept");
    Settle();
    EXPECT_EQ(PreferencesStore::Shared().GetInt("kiv.user_consent", 0), 1);
    EXPECT_EQ(h().Find("ConsentDim"), nullptr);
    Tap("NewGame");
    Settle();
    EXPECT_EQ(Scene(), "game-config");

    // Once accepted, the next menu leaves the app on the back key at once.
    Open("main-menu");
    h().PressBack();
    // Checked without letting time pass: the press itself must ask to quit, with no leftover
    // notice taking the key first.
    EXPECT_TRUE(h().engine().quitRequested());
}

TEST_F(Screens, TheBackKeyLeavesTheAppWhileThePrivacyNoticeIsUp) {
    PreferencesStore::Shared().DeleteKey("kiv.user_consent");
    Open("main-menu");
    h().PressBack();
    EXPECT_TRUE(h().engine().quitRequested());
    // Leaving is not agreeing. The consent stays unset, so the next start would ask again.
    EXPECT_EQ(PreferencesStore::Shared().GetInt("kiv.user_consent", 0), 0);
}

// The notice's policy button shows the policy that ships with the game, in the device's
// language, over the notice; OK or the back key close it, and the notice still waits.
TEST_F(Screens, ThePrivacyNoticeShowsThePolicyPageInEveryLanguage) {
    using vorra::SystemLanguage;
    for (const SystemLanguage language : {SystemLanguage::English, SystemLanguage::German,
                                          SystemLanguage::French, SystemLanguage::Russian}) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(language)));
        const vorra::ScopedLanguage scoped(language);
        PreferencesStore::Shared().DeleteKey("kiv.user_consent");
        Open("main-menu");
        const privacy_policy::Page policy = privacy_policy::ForLanguage(language);
        EXPECT_FALSE(h().Find("PrivacyText"));
        EXPECT_TRUE(h().IsShown(policy.title));  // the notice's button
        // Both ways of closing run on the same open menu, so the second round also proves that the
        // page can be opened again after it was closed.
        for (const bool byBackKey : {false, true}) {
            Tap("Details");
            h().Frames(2);
            ASSERT_TRUE(h().Find("PrivacyText"));
            EXPECT_EQ(h().Get<vorra::engine::Text>("PrivacyText").text, policy.text);
            EXPECT_TRUE(h().IsShown(policy.title));
            // The policy is shown inside the game; no link may be handed to the system for it.
            EXPECT_TRUE(h().OpenedLinks().empty());
            if (byBackKey) {
                h().PressBack();
            } else {
                Tap("ClosePrivacy");
            }
            h().Frames(2);
            EXPECT_FALSE(h().Find("PrivacyText"));
            // With the notice alone the back key quits the app. With the page above it the same
            // key must close the page and go no further.
            EXPECT_FALSE(h().engine().quitRequested());
            EXPECT_TRUE(h().Find("Accept"));
        }
        // Reading the policy twice and closing it must not count as accepting the notice.
        EXPECT_EQ(PreferencesStore::Shared().GetInt("kiv.user_consent", 0), 0);
    }
}

// Tab walks the controls in their order on screen, the arrows move a focused slider, Return
// presses: a game can be configured and started without the pointer.
TEST_F(Screens, TheKeyboardAloneConfiguresAndStartsAGame) {
    using vorra::engine::KeyCode;
    Open("main-menu");
    // Nothing has the focus at first, so one Tab lands on the first control, which is NewGame.
    h().PressKey(KeyCode::Tab);
    h().PressKey(KeyCode::Return);
    Settle();
    ASSERT_EQ(Scene(), "game-config");
    h().PressKey(KeyCode::Tab);
    // One Left moves the focused Players slider by a whole step, from the default 4 to 3.
    h().PressKey(KeyCode::Left);
    EXPECT_EQ(h().Get<vorra::engine::Text>("PlayersText").text, "Number of players: 3");
    // Five more steps lead from the Players slider to the Play button. The count depends on the
    // controls in between, so adding or removing one on this screen means changing it here.
    for (int i = 0; i < 5; ++i) {
        h().PressKey(KeyCode::Tab);
    }
    h().PressKey(KeyCode::Return);
    Settle();
    EXPECT_EQ(Scene(), "game-scene-v2");
    EXPECT_EQ(PreferencesStore::Shared().GetInt("players", -1), 3);
}

TEST_F(Screens, TheSettingsPanelByKeyboard) {
    using vorra::engine::KeyCode;
    Open("main-menu");
    // Four steps reach the settings button on a menu without a saved game. A saved one adds
    // ResumeGame to the screen and could shift the count.
    for (int i = 0; i < 4; ++i) {
        h().PressKey(KeyCode::Tab);
    }
    h().PressKey(KeyCode::Return);
    h().Seconds(0.5);
    ASSERT_NE(h().Find("Close"), nullptr);
    // The focus goes into the open panel, and stays there.
    h().PressKey(KeyCode::Tab);
    // One step is a tenth, so the default volume of 0.5 becomes 0.6. That the value moves at all
    // shows that Tab landed on the panel's first slider and not on a menu button behind it.
    h().PressKey(KeyCode::Right);
    EXPECT_FLOAT_EQ(h().Get<Slider>("Volume").value(), 0.6f);
    h().PressBack();
    h().Seconds(0.5);
    EXPECT_EQ(h().Find("Close"), nullptr);
    EXPECT_EQ(Scene(), "main-menu");
}

TEST_F(Screens, TheRulesPageOpensAndTheBackKeyClosesIt) {
    Open("main-menu");
    Tap("Rules");
    h().Frames(2);
    const std::string rules = h().Get<vorra::engine::Text>("RulesText").text;
    // A text that was not found would show its bare key. The length check then rules out a stub or
    // a heading in place of the full rules.
    EXPECT_NE(rules, "game_rules");
    EXPECT_GT(rules.size(), 1000u);
    h().PressBack();
    h().Frames(2);
    EXPECT_FALSE(h().Find("RulesText"));
    EXPECT_FALSE(h().engine().quitRequested());
}

TEST_F(Screens, ResumeIsOfferedOnlyForASavedGameWithoutWinner) {
    struct Case {
        const char* what;
        bool saved;
        bool won;
        bool offered;
    };
    for (const Case& c :
         {Case{"no saved game", false, false, false}, Case{"a won game", true, true, false},
          Case{"a game under way", true, false, true}}) {
        SCOPED_TRACE(c.what);
        harness_.reset();
        ScreenRig fresh;
        // Unlike the flow test, nothing is loaded back into memory here: the menu has to find the
        // saved game in the store and judge for itself whether it has a winner.
        if (c.saved) {
            SaveGame(3, c.won);
        }
        fresh.Open("main-menu");
        EXPECT_EQ(fresh.h().Find("ResumeGame") != nullptr, c.offered);
        EXPECT_NE(fresh.h().Find("NewGame"), nullptr);
    }
}

// A saved game that cannot be read: the menu offers no resume and tells once, above the privacy
// notice, where the copy of the saved text is kept.
TEST_F(Screens, TheMenuTellsOnceWhereTheUnreadableSavedGameIsKept) {
    const std::string damaged = "this is not a saved game";
    // Written under the key that the saved game is read from, after the rig's wipe and before the
    // menu opens, since opening the menu is what reads it.
    PreferencesStore::Shared().SetString("state", damaged);
    PreferencesStore::Shared().DeleteKey("kiv.user_consent");
    Open("main-menu");
    EXPECT_EQ(h().Find("ResumeGame"), nullptr);
    const auto& notice = h().Get<OkDialogControlller>("DamageNotice");
    ASSERT_TRUE(notice.IsShown());
    const std::string message = notice.Text();
    EXPECT_EQ(message.rfind("Your saved game could not be read", 0), 0u) << message;
    // The path is the last line of the message. For "Sorry\n/data/x" this gives "/data/x". Without
    // a line break rfind returns npos, adding 1 wraps to 0, and the whole message is taken, which
    // then fails the folder check.
    const fs::path copy = message.substr(message.rfind('\n') + 1);
    EXPECT_EQ(copy.parent_path(), vorra::DataFolder()) << message;
    EXPECT_EQ(copy.filename().string().rfind("state.damaged-", 0), 0u) << message;
    // Opened as binary so that the copy is compared byte for byte with the damaged text. What
    // follows "state.damaged-" in the file name is left open.
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
    EXPECT_TRUE(h().IsShown("Ok"));

    // The privacy notice beneath waits for the message to be answered.
    Tap("Accept");
    Settle();
    // The tap on Accept was caught by the message above it. The same tap is repeated once the
    // message is gone, and only then stores the consent.
    EXPECT_EQ(PreferencesStore::Shared().GetInt("kiv.user_consent", 0), 0);
    Tap("OkDialogCanvas/DamageNotice/Panel/Buttons/Ok");
    Settle();
    EXPECT_FALSE(notice.IsShown());
    Tap("Accept");
    Settle();
    EXPECT_EQ(PreferencesStore::Shared().GetInt("kiv.user_consent", 0), 1);

    // Told once: the next menu, as the next start, has nothing to say.
    Tap("NewGame");
    Settle();
    ASSERT_EQ(Scene(), "game-config");
    Open("main-menu");
    // The dialog is still part of the menu but stays hidden, and the damaged game is not offered
    // for resuming either.
    EXPECT_FALSE(h().Get<OkDialogControlller>("DamageNotice", true).IsShown());
    EXPECT_EQ(h().Find("ResumeGame"), nullptr);
}

TEST_F(Screens, TheMenuShowsVersionsAndTheStatisticsTheCounts) {
    Open("main-menu");
    EXPECT_EQ(h().Get<vorra::engine::Text>("Version").text, vorra::screens::VersionText());
    EXPECT_NE(vorra::screens::VersionText().find(" ["), std::string::npos);
    EXPECT_EQ(h().engine().targetFrameRate(), MainMenuController::FRAME_RATE);
    for (const char* label : {"New Game", "Game stats"}) {
        EXPECT_TRUE(h().IsShown(label)) << label;
    }

    // Three different numbers, so that a value shown under the wrong label is noticed. They need
    // not add up: a game that was started may be neither won nor lost.
    PreferencesStore::Shared().SetInt("games_started", 7);
    PreferencesStore::Shared().SetInt("games_won", 3);
    PreferencesStore::Shared().SetInt("games_lost", 2);
    Open("PlayerStatistics");
    EXPECT_EQ(h().Get<vorra::engine::Text>("GamesStartedValue").text, "7");
    EXPECT_EQ(h().Get<vorra::engine::Text>("GamesWonValue").text, "3");
    EXPECT_EQ(h().Get<vorra::engine::Text>("GamesLostValue").text, "2");
    // The session has no services address, so no rank can arrive and the dash stays.
    EXPECT_EQ(h().Get<vorra::engine::Text>("WorldRankValue").text, "–");
}

// Keyed labels come from the shared table, the screens' own words in each of the four
// languages, and any other language reads English.
TEST_F(Screens, TheMenuSpeaksTheDevicesLanguage) {
    // Italian has no texts of its own, and its row expects the English ones.
    struct Case {
        vorra::SystemLanguage language;
        const char* newGame;
        const char* rules;
        const char* exit;
    };
    const std::vector<Case> cases = {
        {vorra::SystemLanguage::German, "Neues Spiel", "Spielregeln", "Beenden"},
        {vorra::SystemLanguage::Russian, "Новая игра", "Правила", "Выход"},
        {vorra::SystemLanguage::French, "Nouveau jeu", "Règles", "Quitter"},
        {vorra::SystemLanguage::Italian, "New Game", "Rules", "Exit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(c.language)));
        // Has to be in force before the menu is opened, so that the labels are built in this
        // language.
        vorra::ScopedLanguage language(c.language);
        Open("main-menu");
        for (const char* text : {c.newGame, c.rules, c.exit}) {
            EXPECT_TRUE(h().IsShown(text)) << text;
        }
    }
}

// The shared table lacks some keys in French and Russian; the screens' texts never show one.
TEST_F(Screens, EveryKeyReadsAsTextInEveryLanguage) {
    using vorra::SystemLanguage;
    for (const SystemLanguage language : {SystemLanguage::English, SystemLanguage::German,
                                          SystemLanguage::French, SystemLanguage::Russian}) {
        SCOPED_TRACE(std::string(vorra::Device::LanguageName(language)));
        vorra::ScopedLanguage scoped(language);
        // The English table serves as the full list of keys; a key that exists in another language
        // alone is not visited.
        for (const auto& [key, english] : I18nText::I18N().at(SystemLanguage::English)) {
            SCOPED_TRACE(key);
            const std::string text = vorra::screens::Tr(key);
            EXPECT_NE(text, key);
            EXPECT_FALSE(text.empty());
            // Where the shared table has a text for the language, that text must win. Elsewhere it
            // is enough that some text comes back and not the key.
            if (I18nText::HasText(language, key)) {
                EXPECT_EQ(text, I18nText::GetI18nString(language, key));
            }
        }
    }
    struct Case {
        SystemLanguage language;
        const char* key;
        const char* shown;
    };
    const std::vector<Case> labels = {
        {SystemLanguage::French, "undo", "Annuler"},
        {SystemLanguage::Russian, "menu", "Меню"},
        {SystemLanguage::German, "undo", "Undo"},
        {SystemLanguage::Russian, "yes", "Да"},
    };
    for (const Case& c : labels) {
        SCOPED_TRACE(c.key);
        vorra::ScopedLanguage scoped(c.language);
        // Each round adds another object named Label, so the text is read through the reference
        // and not looked up by name, which could find an earlier one.
        vorra::engine::GameObject& object = h().engine().CreateObject("Label");
        vorra::engine::Text& label = object.AddComponent<vorra::engine::Text>();
        label.text = c.key;
        vorra::screens::LabelKey(label);
        h().Frames(1);
        EXPECT_EQ(label.text, c.shown);
    }
}

TEST(Platform, RunninOnAmazonFireOnlyOnAndroidWithAnAmazonMaker) {
    struct Case {
        vorra::PlatformKind platform;
        std::optional<std::string> maker;
        bool amazon;
    };
    // Case does not matter and the name may go on after the maker, as in "AMAZON.com". An empty or
    // absent maker is a plain no, and so is the right maker on another platform.
    const std::vector<Case> cases = {
        {vorra::PlatformKind::Android, "Amazon", true},
        {vorra::PlatformKind::Android, "AMAZON.com", true},
        {vorra::PlatformKind::Android, "samsung", false},
        {vorra::PlatformKind::Android, "", false},
        {vorra::PlatformKind::Android, std::nullopt, false},
        {vorra::PlatformKind::IOS, "Amazon", false},
        {vorra::PlatformKind::Desktop, "Amazon", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker.value_or("(absent)"));
        vorra::Device::OverridePlatform(c.platform);
        vorra::Device::OverrideManufacturer(c.maker);
        EXPECT_EQ(MainMenuController::RunninOnAmazonFire(), c.amazon);
    }
    // These tests have no rig to lift the overrides. Left in place, the last row's Desktop and
    // Amazon would carry over into later tests of the same process.
    vorra::Device::OverridePlatform(std::nullopt);
    vorra::Device::OverrideManufacturer(std::nullopt);
}

TEST(Platform, PlatformDependendEnablerShowsItsObjectOnlyWhereAsked) {
    struct Case {
        vorra::PlatformKind platform;
        bool enableIOS;
        bool enableAndroid;
        bool shown;
    };
    // Desktop hides the object even with both flags set; on the two phone platforms the flag of
    // that platform decides and the other one is ignored.
    const std::vector<Case> cases = {
        {vorra::PlatformKind::Desktop, true, true, false},
        {vorra::PlatformKind::Android, true, true, true},
        {vorra::PlatformKind::Android, true, false, false},
        {vorra::PlatformKind::IOS, true, false, true},
        {vorra::PlatformKind::IOS, false, true, false},
    };
    for (const Case& c : cases) {
        vorra::Device::OverridePlatform(c.platform);
        Harness harness;
        // Capturing the row by reference is fine because the builder runs inside LoadScene, in the
        // same round of the loop.
        harness.Register("scene", [&c](vorra::engine::Engine& engine) {
            auto& enabler =
                engine.CreateObject("Store").AddComponent<kiv::engine::PlatformDependendEnabler>();
            enabler.enableIOS = c.enableIOS;
            enabler.enableAndroid = c.enableAndroid;
        });
        harness.LoadScene("scene");
        EXPECT_EQ(harness.Find("Store") != nullptr, c.shown);
    }
    vorra::Device::OverridePlatform(std::nullopt);
}

TEST(Platform, TheVersionLabelAndTheBackKeyEventOfAnyScreen) {
    Harness harness;
    int escapes = 0;
    harness.Register("scene", [&escapes](vorra::engine::Engine& engine) {
        GameObject& label = engine.CreateObject("Version");
        // The "0" is a placeholder that the version component must replace. With app version 1.2
        // and engine version 3.4 the label would read "1.2 [3.4]".
        label.AddComponent<vorra::engine::Text>("0");
        label.AddComponent<kiv::engine::VersionLabelController>();
        auto& keys = label.AddComponent<kiv::engine::GlobalKeyInputHandler>();
        keys.onEscape.AddListener([&escapes] { ++escapes; });
    });
    harness.LoadScene("scene");
    EXPECT_EQ(harness.Get<vorra::engine::Text>("Version").text,
              std::string(vorra::Device::AppVersion()) + " [" +
                  vorra::engine::Application::engineVersion() + "]");
    // Frames without a key must not raise the event, and one press must raise it exactly once.
    harness.Frames(3);
    EXPECT_EQ(escapes, 0);
    harness.PressBack();
    EXPECT_EQ(escapes, 1);
}

// The usable controls under `root` (all live ones without it) lie on a screen of this size, and
// no two of them overlap.
void ExpectControlsFit(Harness& harness, int width, int height, GameObject* root) {
    // With a page open the menu's own buttons still lie behind it and would count as overlaps, so
    // the caller passes the page as the root and its controls alone are compared.
    std::vector<GameObject*> tops;
    if (root != nullptr) {
        tops.push_back(root);
    } else {
        for (vorra::engine::Transform* live : harness.engine().LiveRoots()) {
            tops.push_back(&live->gameObject());
        }
    }
    std::vector<std::pair<std::string, Rect>> controls;
    for (GameObject* top : tops) {
        for (auto* widget : top->GetComponentsInChildren<vorra::engine::Selectable>()) {
            // Controls that cannot be used, and scroll bars, are left out of both checks, so they
            // may lie partly off screen or across another control.
            if (!widget->IsInteractable() || dynamic_cast<vorra::engine::Scrollbar*>(widget)) {
                continue;
            }
            const std::optional<Rect> bounds = vorra::engine::ScreenBoundsOf(widget->gameObject());
            ASSERT_TRUE(bounds) << widget->gameObject().name();
            controls.emplace_back(widget->gameObject().name(), *bounds);
        }
    }
    // Without this, a screen on which no control was found would pass both loops with nothing
    // checked.
    ASSERT_FALSE(controls.empty());
    for (const auto& [name, bounds] : controls) {
        EXPECT_GE(bounds.xMin(), 0) << name;
        EXPECT_GE(bounds.yMin(), 0) << name;
        EXPECT_LE(bounds.xMax(), static_cast<float>(width)) << name;
        EXPECT_LE(bounds.yMax(), static_cast<float>(height)) << name;
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a control with itself: 4 controls
        // give 6 pairs.
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect both = vorra::engine::Intersection(controls[i].second, controls[j].second);
            // Touching edges and rounding are allowed for: an overlap counts when it is more than
            // half a pixel both ways. Buttons spanning 0 to 100 and 99.6 to 200 share 0.4 and
            // pass; from 99 they share 1 and fail if they also share more than half a pixel of
            // height.
            EXPECT_FALSE(both.width > 0.5f && both.height > 0.5f)
                << controls[i].first << " and " << controls[j].first;
        }
    }
}

// Every screen, and the pages over the menu, at 16:9, 9:16 and 4:3.
TEST(Fitting, EveryControlIsOnScreenAndNoneOverlap) {
    struct Shape {
        int width, height;
    };
    struct View {
        const char* scene;
        const char* open;     // a button to tap first, or none
        const char* page;     // the page it opens, whose controls then count
        bool notice = false;  // the privacy notice is up (not yet accepted)
    };
    const std::vector<View> views = {
        {"main-menu", nullptr, nullptr},     {"main-menu", "SettingsButton", "Settings"},
        {"main-menu", "Rules", "RulesPage"}, {"main-menu", "Details", "PrivacyPage", true},
        {"game-config", nullptr, nullptr},   {"game-scene-v2", nullptr, nullptr},
        {"game-summary", nullptr, nullptr},  {"PlayerStatistics", nullptr, nullptr},
    };
    // Three shapes and eight views make 24 rounds, each with its own rig, so nothing opened in one
    // view is left over in the next.
    for (const Shape shape : {Shape{1280, 720}, Shape{720, 1280}, Shape{960, 720}}) {
        for (const View& view : views) {
            SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " +
                         view.scene + (view.open ? std::string(" ") + view.open : ""));
            ScreenRig screen(shape.width, shape.height);
            // An unfinished game makes the menu show ResumeGame too, so its fullest set of buttons
            // is what has to fit.
            SaveGame(2, false);
            if (view.notice) {
                PreferencesStore::Shared().DeleteKey("kiv.user_consent");
            }
            screen.Open(view.scene);
            GameObject* page = nullptr;
            if (view.open != nullptr) {
                screen.Tap(view.open);
                // The page needs time to reach its final size; measured while it is still opening,
                // its controls would have other bounds.
                screen.h().Seconds(0.5);
                page = &screen.h().Get(view.page);
            }
            ExpectControlsFit(screen.h(), shape.width, shape.height, page);
        }
    }
}

// A window turned from landscape to portrait is laid out anew in the next frame.
TEST(Fitting, AResizedWindowIsLaidOutInTheNextFrame) {
    ScreenRig screen(1280, 720);
    SaveGame(2, false);
    screen.Open("main-menu");
    screen.h().backend().Resize(720, 1280);
    // Exactly one frame, so a layout that settles a frame later fails. Turning the window back
    // below checks that nothing of the portrait layout remains.
    screen.h().Frames(1);
    ExpectControlsFit(screen.h(), 720, 1280, nullptr);
    screen.h().backend().Resize(1280, 720);
    screen.h().Frames(1);
    ExpectControlsFit(screen.h(), 1280, 720, nullptr);
}

}  // namespace
