#pragma once

#include <cstdint>

#include "ai/local_player_policy.h"
#include "ai/step_report.h"
#include "model/game_settings.h"
#include "model/game_state.h"

namespace Marlix::SelfPlay {

// The seeds of game g of a run with seed S: the shared random source gets S + g, the stock
// S + g + 1000003, both in 32-bit arithmetic that wraps around.
struct GameSeeds {
    int32_t shared = 0;
    int32_t stock = 0;
};
GameSeeds SeedsOf(int32_t runSeed, int32_t gameIndex);

// Seeds Game::RND, then starts the game with its stock seeded (random phases draw from RND).
GameStatePtr StartGame(const GameSettingsPtr& settings, const GameSeeds& seeds);

// Hears of each step of a self-play game.
class Observer {
  public:
    virtual ~Observer() = default;
    // After the step and the freezing of the laid-down groups, before the round is scored.
    virtual void StepDone(const GameState& state, int64_t step, const Game::StepReport& report) {
        (void)state, (void)step, (void)report;
    }
    // After a round (or the game) has been scored, before the next round is dealt.
    virtual void RoundScored(const GameState& state) { (void)state; }
    // In a game with seat 0 played as the local player: each of its moves, as chosen, before it
    // is applied (StepDone hears of the same step afterwards).
    virtual void LocalMoveChosen(const GameState& state, int64_t step, const LocalMove& move) {
        (void)state, (void)step, (void)move;
    }
};

enum class Outcome {
    Won,
    // The step or turn limit was passed without a game winner: the rules allow endless games.
    // With seat 0 played as the local player also a turn it cannot end (LocalMove::Stalled).
    Stalled,
    // A step answered that it had nothing to do, yet nobody had gone out: a fault.
    Stuck,
};

struct Result {
    Outcome outcome = Outcome::Stuck;
    // The seat of the game winner of the scored final state; -1 unless the game was won.
    int32_t winner = -1;
    int64_t steps = 0;
    // Turns passed from one seat to the next (counted in games with a local seat 0).
    int64_t turns = 0;
};

// Plays a game to its end with every seat, seat 0 included, played by the computer: one step,
// the freezing of laid-down groups, and when someone has gone out (or has won the game) the
// scoring and the next round. Stops after maxSteps + 1 steps without a game winner.
Result PlayGame(GameState& state, int64_t maxSteps, Observer* observer = nullptr);

struct LocalSeatLimits {
    int64_t maxSteps = 200000;
    // A turn is one seat's turn.
    int64_t maxTurns = 20000;
};

// Plays a game to its end with seat 0 played as the local player the table knows: each step
// is one move of the policy (NextLocalMove, then ApplyLocalMove) while seat 0 plays; a discard
// or a skip given away ends its turn, and the next step passes the turn as the table's
// computer routine does. The other seats, and a pending skip of seat 0, step through
// ComputeNextStep as in PlayGame. Every step is followed by the freezing of laid-down groups
// and, when someone has gone out, the scoring and the next round. Stops as Stalled past either
// limit or at a turn seat 0 cannot end; the observer hears every step, the local moves as the
// step report of the same action.
Result PlayLocalSeatGame(GameState& state, const LocalSeatLimits& limits,
                         Observer* observer = nullptr);

}  // namespace Marlix::SelfPlay
