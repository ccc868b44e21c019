#pragma once

#include <cstdint>
#include <numeric>

#include "model/game_state.h"

namespace vorra::test {

// The winner of a finished game worked out from its final, scored state alone, without the
// model's GameWinner: the lowest total among the players who completed the last phase, ties
// to the earliest seat; -1 when nobody completed it.
inline int32_t WinnerOfScoredState(const Marlix::GameState& state) {
    const auto lastPhase = static_cast<int64_t>(state.Phases.size()) - 1;
    int32_t winner = -1;
    int64_t lowest = 0;
    for (size_t seat = 0; seat < state.PlayerStates.size(); seat++) {
        const Marlix::PlayerState& player = *state.PlayerStates[seat];
        if (player.currentPhaseNumber != lastPhase || !player.PhaseCompleted) {
            continue;
        }
        const int64_t total =
            std::accumulate(player.roundPoints.begin(), player.roundPoints.end(), int64_t{0});
        if (winner < 0 || total < lowest) {
            winner = static_cast<int32_t>(seat);
            lowest = total;
        }
    }
    return winner;
}

// Whether every player's points of the current round have been added.
inline bool EveryRoundScored(const Marlix::GameState& state) {
    for (const Marlix::PlayerStatePtr& player : state.PlayerStates) {
        if (static_cast<int64_t>(player->roundPoints.size()) != state.currentRound + 1) {
            return false;
        }
    }
    return true;
}

}  // namespace vorra::test
