#include "ai/self_play.h"

#include <algorithm>

#include "ai/computer_turn.h"
#include "model/game.h"
#include "model/game_random.h"

namespace Marlix::SelfPlay {

namespace {

constexpr uint32_t STOCK_SEED_OFFSET = 1000003;

int32_t WrappingSum(int32_t a, uint32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + b);
}

// GameWinner needs a player on the last phase; checking that first spares its work on almost
// every step.
bool HasFinalist(const GameState& state) {
    const auto phases = static_cast<int64_t>(state.Phases.size());
    return std::any_of(state.PlayerStates.begin(), state.PlayerStates.end(),
                       [phases](const PlayerStatePtr& player) {
                           return static_cast<int64_t>(player->currentPhaseNumber) + 1 == phases;
                       });
}

}  // namespace

GameSeeds SeedsOf(int32_t runSeed, int32_t gameIndex) {
    const int32_t shared = WrappingSum(runSeed, static_cast<uint32_t>(gameIndex));
    return GameSeeds{shared, WrappingSum(shared, STOCK_SEED_OFFSET)};
}

GameStatePtr StartGame(const GameSettingsPtr& settings, const GameSeeds& seeds) {
    Game::RND = System::Random(seeds.shared);
    return Game::StartNewGame(settings, seeds.stock);
}

Result PlayGame(GameState& state, int64_t maxSteps, Observer* observer) {
    Game::StepReport report;
    Game::StepReport* const reportTo = observer != nullptr ? &report : nullptr;
    Result result;
    while (true) {
        result.steps++;
        const bool moved = Game::ComputeNextStep(state, Game::LocalSeat::Computer, reportTo);
        state.FreezeCompletedGroups();
        if (observer != nullptr) {
            observer->StepDone(state, result.steps, report);
        }
        const bool gameOver = HasFinalist(state) && state.GameWinner();
        if (gameOver || state.PhaseWinner()) {
            state.ComputeCardPoints();
            if (observer != nullptr) {
                observer->RoundScored(state);
            }
            if (gameOver) {
                // Among several finalists the lowest total wins, so the winner is the one of
                // the scored state, as the table announces and the saved game holds it.
                result.outcome = Outcome::Won;
                result.winner = state.GetPlayerIndex(state.GameWinner().get());
                return result;
            }
            state.StartNexRound();
        } else if (!moved) {
            result.outcome = Outcome::Stuck;
            return result;
        }
        if (result.steps > maxSteps) {
            result.outcome = Outcome::Stalled;
            return result;
        }
    }
}

}  // namespace Marlix::SelfPlay
