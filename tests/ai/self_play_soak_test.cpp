/*
 * Plays whole games with the computer's own moves, and then with seat 0 on the local player's
 * policy, to find rule breaches that only show over many positions. Each shard draws its settings
 * and seeds from a generator with a fixed start value, so a failing game can be repeated. An
 * observer handed to the game loop watches while the game runs and records failures itself; the
 * test reads its count once the game is over. After that the outcome is compared with the scored
 * final state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/self_play.h"
#include "platform/dotnet/random.h"
#include "tests/ai/game_result.h"
#include "tests/ai/table_rules.h"

namespace {

using Marlix::CardList;
using Marlix::GameState;
namespace SelfPlay = Marlix::SelfPlay;

constexpr int SHARDS = 8;
// The division drops the remainder: 100 games would give 12 a shard, 96 in all. Below 8 games a
// shard plays nothing and the closing check fails, as 0 is not greater than 0.
constexpr int GAMES_PER_SHARD = VORRA_SOAK_GAMES / SHARDS;
// Enough for every normal game; the games that the rules let run on forever stop here.
constexpr int64_t MAX_STEPS = 4000;

// Fails the test when a card id is in two places at once: hands, groups, the discard pile and
// the skips players hold.
class DuplicateCardCheck : public SelfPlay::Observer {
  public:
    void StepDone(const GameState& state, int64_t step,
                  const Marlix::Game::StepReport& report) override {
        (void)report;
        // One duplicate usually stays for the rest of the game, so the check goes quiet after the
        // first report instead of failing again at every later step.
        if (duplicates_ > 0) {
            return;
        }
        ids_.clear();
        auto collect = [this](const CardList& cards) {
            for (const auto& card : cards) {
                ids_.push_back(card->Id);
            }
        };
        // Goal rows count even before the phase is laid down, because cards collected there have
        // already left the hand. A held skip is a single pointer that may be null.
        for (const auto& player : state.PlayerStates) {
            collect(player->HandCards);
            collect(player->FirstGroup);
            collect(player->SecondGroup);
            if (player->ActionCard) {
                ids_.push_back(player->ActionCard->Id);
            }
        }
        collect(state.discardPile.pile);
        // Sorting brings equal ids next to each other, so one pass over neighbours finds a repeat:
        // 4 9 4 becomes 4 4 9 and the 4 is reported.
        std::sort(ids_.begin(), ids_.end());
        const auto repeated = std::adjacent_find(ids_.begin(), ids_.end());
        if (repeated != ids_.end()) {
            duplicates_++;
            ADD_FAILURE() << "card " << *repeated << " twice after step " << step;
        }
    }
    int duplicates() const { return duplicates_; }

  private:
    std::vector<int32_t> ids_;
    int duplicates_ = 0;
};

class SelfPlaySoak : public testing::TestWithParam<int> {};

TEST_P(SelfPlaySoak, NoStepIsStuckNoCardIsInTwoPlacesAndTheScoredStateNamesTheWinner) {
    const int shard = GetParam();
    // The start value differs for each shard and from the 7000 range of the local seat suite, so
    // no two of these tests begin from the same one.
    System::Random settingsSource(9000 + shard);
    int won = 0;
    for (int game = 0; game < GAMES_PER_SHARD; game++) {
        auto settings = std::make_shared<Marlix::GameSettings>();
        // The upper bound is exclusive: 2 to 4 players here, 0 or 1 for the switches and 0 to 100
        // for the difficulty. All games of a shard share this one sequence, so adding, removing or
        // reordering a draw changes every game after it.
        settings->Players = settingsSource.Next(2, 5);
        settings->RandomPhases = settingsSource.Next(0, 2) == 1;
        settings->QuickPlay = settingsSource.Next(0, 2) == 1;
        settings->Difficulty = static_cast<float>(settingsSource.Next(0, 101));
        const int32_t seed = settingsSource.Next();
        SCOPED_TRACE(settings->ToString() + " quick " + std::to_string(settings->QuickPlay) +
                     " seed " + std::to_string(seed));

        const Marlix::GameStatePtr state =
            SelfPlay::StartGame(settings, SelfPlay::SeedsOf(seed, 0));
        DuplicateCardCheck check;
        const SelfPlay::Result result = SelfPlay::PlayGame(*state, MAX_STEPS, &check);

        // A fatal check: the first stuck game ends its shard, and the trace above names the
        // settings and seed that lead to it.
        ASSERT_NE(result.outcome, SelfPlay::Outcome::Stuck) << "after step " << result.steps;
        ASSERT_EQ(check.duplicates(), 0);
        if (result.outcome == SelfPlay::Outcome::Won) {
            won++;
            // The last round counts: the winner is the one of the scored state.
            EXPECT_TRUE(vorra::test::EveryRoundScored(*state));
            EXPECT_GE(result.winner, 0);
            EXPECT_EQ(result.winner, vorra::test::WinnerOfScoredState(*state));
        } else {
            // The step that crosses the limit is counted too, so a stalled game reports 4001.
            EXPECT_EQ(result.steps, MAX_STEPS + 1);
        }
    }
    // Stalls come mostly from two-player games; a shard where most games stall points at a
    // fault in the turn.
    EXPECT_GT(won, GAMES_PER_SHARD / 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, SelfPlaySoak, testing::Range(0, SHARDS));

// The same with seat 0 played as the local player: every one of its moves is one the table
// accepts as well.
class LocalMoveCheck : public DuplicateCardCheck {
  public:
    // The state has to be the one before the move is carried out, since the table's rules look for
    // the card in the hand. The duplicate check of the base class keeps running beside this one.
    void LocalMoveChosen(const GameState& state, int64_t step,
                         const Marlix::LocalMove& move) override {
        // A stall is no move, and the table's rules would refuse it as such. After the first
        // refusal the rest of the game is not judged.
        if (move.kind == Marlix::LocalMove::Kind::Stalled || refused_ > 0) {
            return;
        }
        const std::string refusal = vorra::test::TableRefusal(state, move);
        if (!refusal.empty()) {
            refused_++;
            ADD_FAILURE() << Marlix::LocalMoveName(move.kind) << " at step " << step << ": "
                          << refusal;
        }
    }

  private:
    int refused_ = 0;
};

class LocalSeatSoak : public testing::TestWithParam<int> {};

TEST_P(LocalSeatSoak, NoStepIsStuckNoCardIsInTwoPlacesAndTheTableAcceptsEveryLocalMove) {
    const int shard = GetParam();
    System::Random settingsSource(7000 + shard);
    int won = 0;
    // A quarter of the games: the computer's own soak covers the other seats.
    const int games = GAMES_PER_SHARD / 4;
    for (int game = 0; game < games; game++) {
        auto settings = std::make_shared<Marlix::GameSettings>();
        settings->Players = settingsSource.Next(2, 5);
        settings->RandomPhases = settingsSource.Next(0, 2) == 1;
        settings->QuickPlay = settingsSource.Next(0, 2) == 1;
        settings->Difficulty = static_cast<float>(settingsSource.Next(0, 101));
        const int32_t seed = settingsSource.Next();
        SCOPED_TRACE(settings->ToString() + " quick " + std::to_string(settings->QuickPlay) +
                     " seed " + std::to_string(seed));

        const Marlix::GameStatePtr state =
            SelfPlay::StartGame(settings, SelfPlay::SeedsOf(seed, 0));
        LocalMoveCheck check;
        const SelfPlay::Result result = SelfPlay::PlayLocalSeatGame(
            *state, SelfPlay::LocalSeatLimits{MAX_STEPS, MAX_STEPS}, &check);

        ASSERT_NE(result.outcome, SelfPlay::Outcome::Stuck) << "after step " << result.steps;
        ASSERT_EQ(check.duplicates(), 0);
        // Refusals are recorded only as test failures, with no count to read, so this is what
        // stops the shard after one. A failed expectation from an earlier game also ends the loop
        // here.
        ASSERT_FALSE(HasFailure());
        if (result.outcome == SelfPlay::Outcome::Won) {
            won++;
            EXPECT_TRUE(vorra::test::EveryRoundScored(*state));
            EXPECT_EQ(result.winner, vorra::test::WinnerOfScoredState(*state));
        } else {
            EXPECT_EQ(result.winner, -1);
        }
    }
    // At least 32 soak games in all are needed for one game a shard; with none, this check fails.
    EXPECT_GT(won, games / 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, LocalSeatSoak, testing::Range(0, SHARDS));

}  // namespace
