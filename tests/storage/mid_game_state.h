#pragma once

#include "model/game.h"
#include "model/game_state.h"

namespace vorra::test {

// A game of four players in its second round: hands after a few turns, one player with a
// laid-down phase, a pending skip card, round points, a discard pile of several cards. Made
// from the seed alone, so every call gives the same state.
inline Marlix::GameStatePtr MidGameState(int32_t seed = 2024) {
    auto settings = std::make_shared<Marlix::GameSettings>();
    settings->Players = 4;
    settings->Difficulty = 37.5f;
    Marlix::GameStatePtr state = Marlix::Game::StartNewGame(settings, seed);
    const auto playTurns = [&](int turns) {
        for (int turn = 0; turn < turns; turn++) {
            state->TakeCardFromStock();
            const Marlix::PlayerStatePtr player = state->CurrentPlayerState();
            state->DisposeCard(player->HandCards.front());
            state->SelectNextPlayer();
        }
    };
    playTurns(4);
    state->ComputeCardPoints();
    for (const Marlix::PlayerStatePtr& player : state->PlayerStates) {
        player->PhaseCompleted = player == state->PlayerStates[1];
    }
    state->StartNexRound();
    playTurns(7);
    Marlix::PlayerState& laidDown = *state->PlayerStates[1];
    for (int i = 0; i < 3; i++) {
        laidDown.FirstGroup.push_back(laidDown.HandCards.back());
        laidDown.HandCards.pop_back();
        laidDown.SecondGroup.push_back(laidDown.HandCards.back());
        laidDown.HandCards.pop_back();
    }
    laidDown.PhaseCompleted = true;
    state->PlayerStates[2]->ActionCard =
        std::make_shared<Marlix::Card>(state->cardIdSequence++, Marlix::Card::SKIP_VALUE, 5);
    state->TakeCardFromStock();
    return state;
}

}  // namespace vorra::test
