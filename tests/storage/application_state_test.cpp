/*
 * Checks how a game travels between ApplicationState and the "state" key of a preferences store.
 * SaveState stores the game as Base64 text, the store's writer thread brings it to disk, and
 * LoadState turns it back into a game. To see what a restart would find, tests wait for the writer
 * and then open a second store on the same file. The rest covers saved texts that cannot be read,
 * a write that fails, and which game CurrentGame hands out when none is in play.
 */
#include "app_state/application_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/stored_game.h"
#include "platform/core/log.h"
#include "platform/dotnet/base64.h"
#include "platform/engine/prefs/preferences_store.h"
#include "tests/prefs/temp_folder.h"
#include "tests/storage/mid_game_state.h"
#include "tests/support/fixtures.h"
#include "tools/vorra-state/game_state_dump.h"

namespace {

using Marlix::ApplicationState;
using vorra::PreferencesStore;

// Binary mode leaves line ends untouched, so a copy can be compared with the stored text byte for
// byte.
std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A loaded game is a different object from the saved one, so games are compared by the text of
// their dumps.
std::string Dump(const Marlix::GameState& state) {
    return vorra::state::FormatDump(vorra::state::DumpGameState(state));
}

class ApplicationStateTest : public ::testing::Test {
  protected:
    std::filesystem::path File() const { return folder_.Path() / "preferences.json"; }
    // Saves reach the disk on the store's writer thread.
    void WaitForTheWriter() const { ASSERT_TRUE(store_.WaitUntilIdle(std::chrono::seconds(10))); }
    // The key as a fresh start of the app would find it on disk.
    bool KeyOnDisk() const {
        // Without the wait the second store could read the file before the latest change has
        // reached it.
        WaitForTheWriter();
        return PreferencesStore(File()).HasKey("state");
    }

    vorra::test::TempFolder folder_;
    // Members are initialised in the order of declaration: File() needs folder_, and app_ needs
    // store_. Destruction runs the other way, so the folder outlives the store.
    PreferencesStore store_{File()};
    ApplicationState app_{store_};
    vorra::LogCapture log_;
};

TEST_F(ApplicationStateTest, ASavedGameLoadsInANewSessionAndContinuesTheStock) {
    app_.gameState = vorra::test::MidGameState();
    app_.SaveState();
    EXPECT_TRUE(log_.Contains(vorra::LogLevel::Info, "Save state "));
    WaitForTheWriter();

    // A store of its own, read from the file, so the game loaded below can only have come from
    // disk.
    PreferencesStore reopened(File());
    ApplicationState next(reopened);
    next.LoadState();
    EXPECT_TRUE(log_.Contains(vorra::LogLevel::Info, "Load state"));
    ASSERT_NE(next.gameState, nullptr);
    EXPECT_EQ(Dump(*next.gameState), Dump(*app_.gameState));
    // Both games draw their next card and must get the same one. The draw comes after the dumps
    // are compared, so it cannot affect them.
    EXPECT_EQ(next.gameState->GetNextCardFromStock(false, true)->ToString(),
              app_.gameState->GetNextCardFromStock(false, true)->ToString());
}

TEST_F(ApplicationStateTest, SavingWithoutAGameDoesNothing) {
    // The text set beforehand shows that saving without a game neither overwrites nor clears an
    // earlier save.
    store_.SetString("state", "kept");
    app_.SaveState();
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_EQ(store_.GetString("state"), "kept");
}

TEST_F(ApplicationStateTest, AFirstStartFindsNoGameAndLeavesNoKey) {
    app_.LoadState();
    EXPECT_EQ(app_.gameState, nullptr);
    // Looking for a saved game must not create the key, neither in memory nor in the file.
    EXPECT_FALSE(store_.HasKey("state"));
    EXPECT_FALSE(KeyOnDisk());
}

// A saved game that cannot be read is kept beside the preferences, exactly as it was stored,
// before it is deleted, and the player is told once.
TEST_F(ApplicationStateTest, ADamagedSavedGameIsKeptAsideDeletedAndTheGameInMemoryKept) {
    const std::string truncated = vorra::test::ReadFixtureText("saves/truncated.b64");
    const std::string other = vorra::test::ReadFixtureText("saves/not-a-gamestate.b64");
    const std::string nullRoot = System::Convert::ToBase64String(
        std::vector<uint8_t>{0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 0, 0, 0, 0, 0, 0, 11});
    // The texts fail at different stages: '!' is not allowed in Base64, while "AAAA" decodes
    // correctly but yields only three zero bytes. Each must end in the same way.
    for (const std::string& text : {std::string("this is not Base64 text!"), truncated, other,
                                    nullRoot, std::string("AAAA")}) {
        SCOPED_TRACE(text.substr(0, 20));
        const Marlix::GameStatePtr playing = vorra::test::MidGameState();
        app_.gameState = playing;
        store_.SetString("state", text);
        // The damaged text has to be on disk before the load; otherwise the key's absence there
        // later would prove nothing about its deletion.
        store_.Save();
        // Lines from the previous round would otherwise satisfy the check for "Load state".
        log_.Clear();
        app_.LoadState();
        // The pointers are compared: a failed load leaves the very game that was being played, not
        // an equal copy or null.
        EXPECT_EQ(app_.gameState, playing);
        EXPECT_FALSE(store_.HasKey("state"));
        EXPECT_FALSE(KeyOnDisk());
        EXPECT_TRUE(log_.Contains(vorra::LogLevel::Info, "Load state"));

        // Taking the list also empties it, which is why the second call below finds nothing and
        // the player is told only once.
        const std::vector<PreferencesStore::KeptAside> kept = store_.TakeKeptAside();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].key, "state");
        EXPECT_EQ(kept[0].copy.parent_path(), folder_.Path());
        const std::string name = kept[0].copy.filename().string();
        // rfind from position 0 matches only at the start, so this tests the prefix. The part
        // between prefix and extension is left open.
        EXPECT_EQ(name.rfind("state.damaged-", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".b64") << name;
        EXPECT_EQ(ReadText(kept[0].copy), text);
        EXPECT_TRUE(store_.TakeKeptAside().empty());

        // The next start finds no saved game and nothing to tell.
        PreferencesStore next(File());
        ApplicationState nextApp(next);
        nextApp.LoadState();
        EXPECT_TRUE(next.TakeKeptAside().empty());
    }
}

TEST_F(ApplicationStateTest, AReadableOrAbsentSavedGameKeepsNothingAside) {
    app_.LoadState();
    app_.gameState = vorra::test::MidGameState();
    app_.SaveState();
    // This one shares store_ with app_, so the game is found without waiting for the file to be
    // written.
    ApplicationState next(store_);
    next.LoadState();
    ASSERT_NE(next.gameState, nullptr);
    EXPECT_TRUE(store_.TakeKeptAside().empty());
    WaitForTheWriter();
    // The exact list of names proves that no damaged copy was put beside the preferences.
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"preferences.json"});
}

TEST_F(ApplicationStateTest, DeletingKeepsTheGameInMemoryAndALaterSaveWritesItAgain) {
    app_.gameState = vorra::test::MidGameState();
    app_.SaveState();
    // Only the stored text goes. The game in memory stays, and that is what the second SaveState
    // writes.
    app_.DeleteState();
    EXPECT_TRUE(log_.Contains(vorra::LogLevel::Info, "Delete state"));
    EXPECT_NE(app_.gameState, nullptr);
    EXPECT_FALSE(KeyOnDisk());
    app_.SaveState();
    EXPECT_TRUE(KeyOnDisk());
}

// The write fails on the writer thread, which logs it; the game keeps the text in memory.
TEST_F(ApplicationStateTest, AFailedSaveIsLoggedAndNeverRaised) {
    // A directory in place of the preferences file makes the write fail. The entry inside matters
    // because an empty directory could simply be removed.
    std::filesystem::create_directory(folder_.Path() / "blocked");
    std::filesystem::create_directory(folder_.Path() / "blocked" / "inside");
    PreferencesStore blocked(folder_.Path() / "blocked");
    ApplicationState app(blocked);
    app.gameState = vorra::test::MidGameState();
    EXPECT_NO_THROW(app.SaveState());
    // The failure happens on the writer thread, so the counters and the log are read only once it
    // is idle.
    EXPECT_TRUE(blocked.WaitUntilIdle(std::chrono::seconds(10)));
    EXPECT_EQ(blocked.Stats().failures, 1u);
    // The text that could not be written still counts as unsaved instead of being dropped.
    EXPECT_TRUE(blocked.Stats().unsaved);
    bool logged = false;
    for (const auto& line : log_.Lines()) {
        logged = logged || (line.level == vorra::LogLevel::Error &&
                            line.text.rfind("Cannot write the preferences file ", 0) == 0);
    }
    EXPECT_TRUE(logged);
}

TEST_F(ApplicationStateTest, TheSavedTextIsStrictBase64OfTheStoredForm) {
    app_.gameState = vorra::test::MidGameState();
    app_.SaveState();
    const std::string text = store_.GetString("state");
    EXPECT_EQ(text.find_first_of("\r\n "), std::string::npos);
    // Decoding must give exactly the bytes of WriteStoredGame, with nothing added before or after
    // them.
    EXPECT_EQ(System::Convert::FromBase64String(text), Marlix::WriteStoredGame(*app_.gameState));
}

TEST_F(ApplicationStateTest, StartNewGameAndTheDemonstrationGame) {
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = 2;
    app_.StartNewGame(settings);
    ASSERT_NE(app_.gameState, nullptr);
    // The game holds the same settings object it was given, not a copy.
    EXPECT_EQ(app_.gameState->gameSettings, settings);
    EXPECT_EQ(app_.gameState->PlayerStates.size(), 2u);

    // The demonstration replaces the game in play: two players become four.
    app_.FakeState();
    const Marlix::GameState& fake = *app_.gameState;
    ASSERT_EQ(fake.PlayerStates.size(), 4u);
    EXPECT_EQ(fake.discardPile.Count(), 3);
    for (size_t seat = 0; seat < 2; seat++) {
        const Marlix::PlayerState& player = *fake.PlayerStates[seat];
        EXPECT_FALSE(player.roundPoints.empty());
        EXPECT_EQ(player.CurrentPhase, fake.Phases[static_cast<size_t>(player.currentPhaseNumber)]);
        for (const Marlix::CardPtr& card : player.HandCards) {
            EXPECT_GE(card->Id, 1000);
        }
    }
}

// The table and the summary ask for the current game: the one in play, else the saved one,
// else a demonstration.
TEST_F(ApplicationStateTest, CurrentGameIsThePlayedOneElseTheSavedOneElseTheDemonstration) {
    // The games differ in their number of players, 2 saved, 4 in the demonstration and 3 newly
    // started, so the size alone tells which one CurrentGame returned.
    auto saved = std::make_shared<Marlix::GameSettings>();
    saved->Players = 2;
    app_.StartNewGame(saved);
    app_.SaveState();
    // With no game in memory, CurrentGame has to fall back on the saved one.
    app_.gameState.reset();
    ASSERT_NE(app_.CurrentGame(), nullptr);
    EXPECT_EQ(app_.CurrentGame()->PlayerStates.size(), 2u);

    app_.DeleteState();
    // Both sources must be gone, the saved text and the game in memory, before the demonstration
    // gets its turn.
    app_.gameState.reset();
    const Marlix::GameStatePtr demo = app_.CurrentGame();
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->PlayerStates.size(), 4u);
    // A second call returns the same object, so the demonstration is kept rather than built anew
    // each time.
    EXPECT_EQ(app_.CurrentGame(), demo);

    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = 3;
    app_.StartNewGame(settings);
    // A new game takes the place of the demonstration, which must not stay current once a real
    // game has begun.
    EXPECT_EQ(app_.CurrentGame(), app_.gameState);
    EXPECT_EQ(app_.CurrentGame()->PlayerStates.size(), 3u);
}

}  // namespace
