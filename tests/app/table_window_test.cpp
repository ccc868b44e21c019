#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ai/computer_turn.h"
#include "ai/self_play.h"
#include "model/game.h"
#include "model/game_random.h"
#include "model/saved_game_text.h"
#include "platform/engine/sdl/png_image.h"
#include "table/look/table_geometry.h"
#include "tests/app/run_vorra.h"
#include "tests/support/missing_prerequisite.h"

namespace {

namespace fs = std::filesystem;
using vorra::engine::Image;
using vorra::engine::Vector2;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int PLAYERS = 2;

std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(pipe);
    return out;
}

// The new game that `vorra --seed S` deals with these settings, as the model deals it.
Marlix::GameStatePtr DealtGame(int32_t seed) {
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = PLAYERS;
    return Marlix::SelfPlay::StartGame(settings, Marlix::SelfPlay::SeedsOf(seed, 0));
}

// A seed whose first hand and first stock card hold only value cards, so that whichever hand
// card the pointer lands on, the discard pile takes it.
int32_t SeedWithValueCardsOnly() {
    for (int32_t seed = 1;; ++seed) {
        Marlix::GameStatePtr state = DealtGame(seed);
        state->TakeCardFromStock();
        const Marlix::CardList& hand = state->PlayerStates[0]->HandCards;
        if (std::all_of(hand.begin(), hand.end(),
                        [](const Marlix::CardPtr& card) { return card->IsValueCard(); })) {
            return seed;
        }
    }
}

// A point of the table's world on the window, in X's pixels (origin top left).
struct Pixel {
    int x;
    int y;
};
Pixel OnWindow(Vector2 world, Vector2 view) {
    return {static_cast<int>((world.x / view.x + 0.5f) * WIDTH),
            static_cast<int>((0.5f - world.y / view.y) * HEIGHT)};
}

void Mouse(const std::string& window, const std::string& action) {
    ASSERT_EQ(std::system(("xdotool " + action).c_str()), 0) << action << " in " << window;
}

void MoveTo(const std::string& window, Pixel p) {
    Mouse(window,
          "mousemove --window " + window + " " + std::to_string(p.x) + " " + std::to_string(p.y));
}

class TableWindowTest : public ::testing::Test {
  protected:
    TableWindowTest()
        : folder_(fs::temp_directory_path() /
                  ("vorra-table-window-" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
    }
    ~TableWindowTest() override { fs::remove_all(folder_); }

    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
        if (std::system("command -v xdotool > /dev/null") != 0) {
            VORRA_MISSING_PREREQUISITE("xdotool is not installed");
        }
    }

    fs::path folder_;
};

// Real mouse events on the window: a tap on the stock, a hand card dragged onto the discard
// pile; then the computer seat plays its turn and the game is saved with seat 0 on turn again,
// exactly as the model plays the same turn.
TEST_F(TableWindowTest, AMouseTurnAndTheComputersReply) {
    const int32_t seed = SeedWithValueCardsOnly();
    // The notice answered, the hints seen, two players chosen, the computer quick.
    std::ofstream(folder_ / "preferences.json")
        << R"({"float": {"speed": 0.05}, "int": {"kiv.user_consent": 1, "tutorial_enabled": 0,)"
        << R"( "players": 2}, "text": {}})";
    const fs::path start = folder_ / "table at start.png";
    const fs::path after = folder_ / "table after the turn.png";
    const fs::path script = folder_ / "turn.script";
    std::ofstream(script) << "expect-scene game-config\n"
                             "tap Play\n"
                             "expect-scene game-scene-v2\n"
                             "wait 1.5\n"
                             "screenshot "
                          << start.string()
                          << "\n"
                             "wait 8\n"
                             "screenshot "
                          << after.string() << "\nquit\n";
    vorra::testing::Started game = vorra::testing::StartVorra(
        {"--data-dir", folder_.string(), "--lang", "en", "--seed", std::to_string(seed), "--scene",
         "game-config", "--script", script.string()});
    ASSERT_GT(game.pid, 0);
    ASSERT_TRUE(game.WaitForError("screenshot written to " + start.string()));

    std::string window = Output("xdotool search --sync --onlyvisible --name '^Vorra$' | head -1");
    window.erase(window.find_last_not_of(" \n") + 1);
    ASSERT_FALSE(window.empty());

    const Vector2 view = vorra::table::TableViewSize(static_cast<float>(WIDTH) / HEIGHT);
    const vorra::table::TableGeometry geometry = vorra::table::ComputeTableGeometry(PLAYERS, view);
    const Pixel stock = OnWindow(geometry.stock.center(), view);
    const Pixel discard = OnWindow(geometry.discard.center(), view);
    const Pixel hand = OnWindow(geometry.seats[0].hand.center(), view);

    MoveTo(window, stock);
    Mouse(window, "click 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // A finger's drag: press, moves of a few pixels, release.
    MoveTo(window, hand);
    Mouse(window, "mousedown 1");
    constexpr int STEPS = 40;
    for (int i = 1; i <= STEPS; ++i) {
        MoveTo(window, {hand.x + (discard.x - hand.x) * i / STEPS,
                        hand.y + (discard.y - hand.y) * i / STEPS});
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    Mouse(window, "mouseup 1");

    ASSERT_TRUE(game.WaitForError("Save state")) << "the computer's turn never ended";
    ASSERT_EQ(vorra::testing::WaitForVorra(game), 0);

    std::ifstream prefs(folder_ / "preferences.json");
    const nlohmann::json stored = nlohmann::json::parse(prefs);
    const Marlix::GameStatePtr saved =
        Marlix::FromSavedText(stored.at("text").at("state").get<std::string>());
    EXPECT_EQ(saved->currentPlayerIndex, 0);
    EXPECT_FALSE(saved->cardDrawn);
    ASSERT_EQ(saved->PlayerStates[0]->HandCards.size(), 10u);

    // The same turn in the model: the draw, the discard of the card that left the hand, then
    // the computer routine's steps.
    Marlix::GameStatePtr expected = DealtGame(seed);
    expected->TakeCardFromStock();
    Marlix::CardPtr discarded;
    for (const Marlix::CardPtr& card : expected->PlayerStates[0]->HandCards) {
        const Marlix::CardList& kept = saved->PlayerStates[0]->HandCards;
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const Marlix::CardPtr& c) { return c->Id == card->Id; })) {
            discarded = card;
        }
    }
    ASSERT_NE(discarded, nullptr);
    expected->DisposeCard(discarded);
    expected->SelectNextPlayer();
    while (Marlix::Game::ComputeNextStep(*expected)) {
        expected->FreezeCompletedGroups();
    }
    expected->FreezeCompletedGroups();
    EXPECT_EQ(Marlix::ToSavedText(*saved), Marlix::ToSavedText(*expected));

    for (const fs::path& shot : {start, after}) {
        Image image;
        ASSERT_TRUE(vorra::engine::ReadPng(shot.string(), image)) << shot;
        EXPECT_EQ(image.width, WIDTH);
        EXPECT_EQ(image.height, HEIGHT);
        if (const char* keep = std::getenv("VORRA_KEEP_SHOTS")) {
            fs::copy_file(shot, fs::path(keep) / shot.filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
}

}  // namespace
