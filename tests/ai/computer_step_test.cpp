/*
 * Drives computer turns one step at a time through ComputeNextStep and checks the report and the
 * table. The flags cardDrawn and cardDisposed carry the turn's progress between calls: a draw,
 * then laying down, hitting or discarding, then the pass, which clears both. A pending skip or a
 * player who has gone out overrides this path. Seat 0 is the local player's, and the LocalSeat
 * argument decides whether the computer plays it.
 */
#include <gtest/gtest.h>

#include "ai/computer_turn.h"
#include "tests/ai/table.h"

namespace {

using Marlix::GameState;
using Marlix::Game::ComputeNextStep;
using Marlix::Game::GroupEnd;
using Marlix::Game::LocalSeat;
using Marlix::Game::StepAction;
using Marlix::Game::StepReport;
using vorra::test::Cards;
using vorra::test::Ids;
using vorra::test::LayDown;
using vorra::test::MakeTable;
using vorra::test::OneCard;
using vorra::test::Seat;

// The return value tells the caller whether to go on, so it must be false exactly when the report
// says Stopped.
StepReport Step(GameState& state, LocalSeat localSeat = LocalSeat::Human) {
    StepReport report;
    const bool more = ComputeNextStep(state, localSeat, &report);
    EXPECT_EQ(more, report.action != StepAction::Stopped);
    return report;
}

// Neither flag means draw, both mean pass. Drawn alone leads to a discard here because the hand
// forms no phase. Seat 1's five cards become 6 after the draw and 4 after the discard.
TEST(ComputeNextStep, TurnFlagsChooseTheAction) {
    struct Row {
        bool drawn;
        bool disposed;
        StepAction action;
        bool drawnAfter;
        bool disposedAfter;
        int seatAfter;
        size_t handAfter;
    };
    const Row rows[] = {
        {false, false, StepAction::DrawFromStock, true, false, 1, 6},
        {true, false, StepAction::Discard, true, true, 1, 4},
        {true, true, StepAction::PassTurn, false, false, 2, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.drawn) + "/" + std::to_string(row.disposed));
        auto state = MakeTable(4);
        Seat(*state, 1).HandCards = Cards({1, 4, 7, 10, 12});
        state->discardPile.Push(OneCard(9, 50));
        state->cardDrawn = row.drawn;
        state->cardDisposed = row.disposed;

        EXPECT_EQ(Step(*state).action, row.action);
        EXPECT_EQ(state->cardDrawn, row.drawnAfter);
        EXPECT_EQ(state->cardDisposed, row.disposedAfter);
        EXPECT_EQ(state->currentPlayerIndex, row.seatAfter);
        EXPECT_EQ(Seat(*state, 1).HandCards.size(), row.handAfter);
    }
}

TEST(ComputeNextStep, StopsOnceSomeoneHasGoneOut) {
    auto state = MakeTable(3);
    // Laid down with no cards left, seat 2 has gone out, so seat 1's turn must not advance.
    LayDown(*state, 2, Cards({5, 5, 5}, 1), Cards({8, 8, 8}, 4));
    Seat(*state, 1).HandCards = Cards({1, 2}, 10);

    EXPECT_FALSE(ComputeNextStep(*state));
    EXPECT_FALSE(state->cardDrawn);
    EXPECT_EQ(state->currentPlayerIndex, 1);
    EXPECT_EQ(Seat(*state, 1).HandCards.size(), 2u);
}

// A skip takes two steps: the first clears ActionCard and sets both flags, so nothing is drawn or
// discarded; the second sees the flags and passes. Seat 0 is included because this happens even
// under LocalSeat::Human.
TEST(ComputeNextStep, ServesAPendingSkipForEverySeat) {
    for (const int seat : {0, 1}) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        auto state = MakeTable(3);
        state->currentPlayerIndex = seat;
        Seat(*state, seat).HandCards = Cards({3, 6, 9});
        Seat(*state, seat).ActionCard = OneCard(vorra::test::S, 40);

        const StepReport served = Step(*state);
        EXPECT_EQ(served.action, StepAction::ServeSkip);
        EXPECT_EQ(served.cardId, 40);
        EXPECT_EQ(Seat(*state, seat).ActionCard, nullptr);
        EXPECT_TRUE(state->cardDrawn && state->cardDisposed);
        EXPECT_EQ(Seat(*state, seat).HandCards.size(), 3u);

        const StepReport passed = Step(*state);
        EXPECT_EQ(passed.action, StepAction::PassTurn);
        EXPECT_EQ(passed.targetSeat, seat + 1);
        EXPECT_EQ(state->currentPlayerIndex, seat + 1);
    }
}

TEST(ComputeNextStep, LocalSeatStopsUnlessTheComputerPlaysIt) {
    auto state = MakeTable(2);
    state->currentPlayerIndex = 0;
    Seat(*state, 0).HandCards = Cards({1, 4, 7});

    EXPECT_FALSE(ComputeNextStep(*state));
    EXPECT_FALSE(state->cardDrawn);
    EXPECT_EQ(Seat(*state, 0).HandCards.size(), 3u);

    EXPECT_EQ(Step(*state, LocalSeat::Computer).action, StepAction::DrawFromStock);
    EXPECT_TRUE(state->cardDrawn);
    EXPECT_EQ(Seat(*state, 0).HandCards.size(), 4u);
}

// Draw, lay down, hit the last card onto another player's run: out without a discard.
TEST(ComputeNextStep, AComputerTurnLaysDownHitsAndGoesOutWithoutDiscarding) {
    auto state = MakeTable(3, vorra::test::RUN_OF_7);
    state->gameSettings->Difficulty = 200.0f;  // every computer stock card becomes a joker
    // The run of 7 lacks one card: the drawn joker serves as the 7 after 1 to 6, and the 9, id 7,
    // is left over for the hit.
    Seat(*state, 1).HandCards = Cards({1, 2, 3, 4, 5, 6, 9}, 1);
    // Seat 2's groups are runs of 4, so it needs a different phase from the run of 7 the table was
    // made with.
    Seat(*state, 2).CurrentPhase = state->Phases[vorra::test::TWO_RUNS_OF_4];
    LayDown(*state, 2, Cards({5, 6, 7, 8}, 20), Cards({1, 2, 3, 4}, 30));
    Seat(*state, 2).HandCards = Cards({12}, 40);

    const StepReport draw = Step(*state);
    EXPECT_EQ(draw.action, StepAction::DrawFromStock);
    EXPECT_EQ(draw.cardId, vorra::test::FIRST_STOCK_ID);

    const StepReport layDown = Step(*state);
    EXPECT_EQ(layDown.action, StepAction::LayDown);
    EXPECT_EQ(layDown.firstGroupIds,
              (std::vector<int>{1, 2, 3, 4, 5, 6, vorra::test::FIRST_STOCK_ID}));
    EXPECT_TRUE(layDown.secondGroupIds.empty());
    EXPECT_TRUE(Seat(*state, 1).PhaseCompleted);

    // Seat 1's own run ends at 7 and has no place for a 9, so the card goes to the end of seat 2's
    // 5 to 8.
    const StepReport hit = Step(*state);
    EXPECT_EQ(hit.action, StepAction::Hit);
    EXPECT_EQ(hit.cardId, 7);
    EXPECT_EQ(hit.targetSeat, 2);
    EXPECT_EQ(hit.group, 1);
    EXPECT_EQ(hit.end, GroupEnd::Back);
    EXPECT_EQ(Ids(Seat(*state, 2).FirstGroup), (std::vector<int>{20, 21, 22, 23, 7}));

    EXPECT_EQ(Step(*state).action, StepAction::Stopped);
    // The hit emptied a laid-down hand, which wins without a discard.
    EXPECT_EQ(state->PhaseWinner().get(), &Seat(*state, 1));
    EXPECT_FALSE(state->cardDisposed);
    EXPECT_EQ(state->discardPile.Count(), 0);
}

TEST(ComputeNextStep, TheOneArgumentFormStopsAtTheLocalPlayer) {
    auto state = MakeTable(2);
    state->currentPlayerIndex = 1;
    // With both flags set the first call passes, and from seat 1 of 2 the turn wraps round to seat
    // 0, where the next call stops.
    state->cardDrawn = true;
    state->cardDisposed = true;
    Seat(*state, 0).HandCards = Cards({2, 3});

    EXPECT_TRUE(ComputeNextStep(*state));
    EXPECT_EQ(state->currentPlayerIndex, 0);
    EXPECT_FALSE(ComputeNextStep(*state));
    EXPECT_EQ(Seat(*state, 0).HandCards.size(), 2u);
}

}  // namespace
