#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/game.h"
#include "model/game_state.h"
#include "tests/model/cards.h"

// A hand-made table for the computer's decisions: the classic phases, empty hands, an empty
// discard pile, seat 1 on turn. Stock cards get ids from 1000 on, so they never collide with
// the small ids of hand-made cards.
namespace vorra::test {

inline constexpr int FIRST_STOCK_ID = 1000;

// Classic phase indices used by the tests.
inline constexpr int TWO_SETS_OF_3 = 0;
inline constexpr int SET_OF_3_RUN_OF_4 = 1;
inline constexpr int TWO_RUNS_OF_4 = 2;
inline constexpr int RUN_OF_7 = 3;

inline std::unique_ptr<Marlix::GameState> MakeTable(int players, int phase = TWO_SETS_OF_3,
                                                    int stockSeed = 7) {
    auto state = std::make_unique<Marlix::GameState>(stockSeed);
    state->gameSettings = std::make_shared<Marlix::GameSettings>();
    state->gameSettings->Players = players;
    state->Phases = Marlix::Game::GetClassicPhases();
    state->cardIdSequence = FIRST_STOCK_ID;
    for (int seat = 0; seat < players; seat++) {
        auto player = std::make_shared<Marlix::PlayerState>(std::to_string(seat), "");
        player->currentPhaseNumber = phase;
        player->CurrentPhase = state->Phases[static_cast<size_t>(phase)];
        state->PlayerStates.push_back(player);
    }
    state->currentPlayerIndex = 1;
    return state;
}

inline Marlix::PlayerState& Seat(Marlix::GameState& state, int seat) {
    return *state.PlayerStates[static_cast<size_t>(seat)];
}

// Gives the seat laid-down groups (their phase completed).
inline void LayDown(Marlix::GameState& state, int seat, Marlix::CardList first,
                    Marlix::CardList second = {}) {
    Marlix::PlayerState& player = Seat(state, seat);
    player.FirstGroup = std::move(first);
    player.SecondGroup = std::move(second);
    player.PhaseCompleted = true;
}

inline Marlix::CardPtr OneCard(int value, int id, int color = 1) {
    return Cards({value}, id, color).front();
}

}  // namespace vorra::test
