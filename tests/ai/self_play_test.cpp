/*
 * Checks the loop that plays a whole game: how it derives its seeds, when it gives up and in which
 * order it scores and deals rounds. The stuck case uses a bare state without seats, while the
 * round case plays a real game from a fixed seed and follows it through an observer.
 */
#include "ai/self_play.h"

#include <gtest/gtest.h>

#include <limits>

#include "model/game.h"

namespace {

namespace SelfPlay = Marlix::SelfPlay;

TEST(SelfPlay, SeedsOfGameGAreSPlusGAndThatPlus1000003Wrapping) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    struct Row {
        int32_t seed;
        int32_t game;
        int32_t shared;
        int32_t stock;
    };
    // The third row wraps in the first sum: the largest value plus 1 is the smallest. The last
    // wraps only in the second, where 1000003 is added to a value 1000000 below the maximum, which
    // lands 3 past it, at the minimum plus 2.
    for (const Row row :
         {Row{5, 0, 5, 1000008}, Row{5, 3, 8, 1000011}, Row{MAX, 1, MIN, MIN + 1000003},
          Row{MAX - 1000000, 0, MAX - 1000000, MIN + 2}}) {
        SCOPED_TRACE(std::to_string(row.seed) + " " + std::to_string(row.game));
        const SelfPlay::GameSeeds seeds = SelfPlay::SeedsOf(row.seed, row.game);
        EXPECT_EQ(seeds.shared, row.shared);
        EXPECT_EQ(seeds.stock, row.stock);
    }
}

// A step that has nothing to do while nobody has gone out ends the game as stuck at once.
TEST(SelfPlay, AStepWithNothingToDoIsStuck) {
    Marlix::GameState state(3);
    state.gameSettings = std::make_shared<Marlix::GameSettings>();
    state.Phases = Marlix::Game::GetClassicPhases();

    const SelfPlay::Result result = SelfPlay::PlayGame(state, 100);

    EXPECT_EQ(result.outcome, SelfPlay::Outcome::Stuck);
    // The step that found nothing to do is counted as well.
    EXPECT_EQ(result.steps, 1);
}

// Every round is scored once before the next is dealt, and the game ends at a game winner.
TEST(SelfPlay, RoundsAreScoredThenDealtAnew) {
    class RoundCounter : public SelfPlay::Observer {
      public:
        void RoundScored(const Marlix::GameState& state) override {
            // Rounds count from 0 and the index moves on only with the next deal. At the first
            // call it is still 0 while each player already has one entry of points.
            EXPECT_EQ(state.currentRound, rounds);
            for (const auto& player : state.PlayerStates) {
                EXPECT_EQ(player->roundPoints.size(), static_cast<size_t>(rounds) + 1);
            }
            rounds++;
        }
        int32_t rounds = 0;
    } counter;
    const Marlix::GameStatePtr state =
        SelfPlay::StartGame(std::make_shared<Marlix::GameSettings>(), SelfPlay::SeedsOf(21, 0));

    const SelfPlay::Result result = SelfPlay::PlayGame(*state, 200000, &counter);

    ASSERT_EQ(result.outcome, SelfPlay::Outcome::Won);
    // No round is dealt after the winning one, so five scored rounds leave the index at 4.
    EXPECT_EQ(counter.rounds, state->currentRound + 1);
    // The seat number is used as an index, which is valid because the fatal check above has ruled
    // out a game without a winner. Comparing pointers shows it is the same player object and not
    // just an equal score.
    EXPECT_EQ(state->GameWinner().get(),
              state->PlayerStates[static_cast<size_t>(result.winner)].get());
}

}  // namespace
