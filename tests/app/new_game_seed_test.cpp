#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app_state/application_state.h"
#include "app_state/new_game_seed.h"
#include "model/game.h"
#include "model/game_random.h"
#include "platform/engine/prefs/preferences_store.h"

namespace {

using namespace Marlix;

// Every seat's hand as (value, colour) pairs: the deal of a game.
std::vector<std::pair<int32_t, int32_t>> Deal(const GameState& state) {
    std::vector<std::pair<int32_t, int32_t>> cards;
    for (const PlayerStatePtr& player : state.PlayerStates) {
        for (const CardPtr& card : player->HandCards) {
            cards.emplace_back(card->Value, card->color);
        }
    }
    return cards;
}

// vorra --seed fixes the first new game of the run and only that one.
TEST(NewGameSeed, OnlyTheFirstNewGameDealsFromTheSeededStock) {
    vorra::PreferencesStore store(std::filesystem::temp_directory_path() /
                                  "vorra-seed-test-unused.json");
    ApplicationState app(store);
    const auto settings = std::make_shared<GameSettings>();

    NewGameSeed seed;
    Game::RND = System::Random(17);
    seed.Set(17 + 1000003);
    app.StartNewGame(settings, seed.Take());
    const auto first = Deal(*app.gameState);
    EXPECT_FALSE(seed.Take().has_value());

    Game::RND = System::Random(17);
    EXPECT_EQ(first, Deal(*Game::StartNewGame(settings, 17 + 1000003)));

    // The next game draws from a fresh stock; forty equal cards by chance will not happen.
    app.StartNewGame(settings, seed.Take());
    EXPECT_NE(Deal(*app.gameState), first);
}

}  // namespace
