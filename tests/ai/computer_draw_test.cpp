/*
 * Checks whether a computer player takes the top discard or a stock card. Before its phase is laid
 * down, the discard must raise the hand's score by more than 4; afterwards it must fit a laid-down
 * group. TakeBestCard covers both situations and puts the card at the back of the hand, where its
 * id tells the source: 50 for the discard, FIRST_STOCK_ID for the stock.
 */
#include <gtest/gtest.h>

#include "ai/computer_turn.h"
#include "tests/ai/table.h"

namespace {

using Marlix::CardPtr;
using Marlix::Game::SelectBestCardToDrawnToCompletePhase;
using Marlix::Game::TakeBestCard;
using vorra::test::Cards;
using vorra::test::FIRST_STOCK_ID;
using vorra::test::LayDown;
using vorra::test::MakeTable;
using vorra::test::OneCard;
using vorra::test::Seat;

// The first two rows sit on either side of the limit: a gain of 1 + 3 = 4 leaves the discard,
// while 9 - 4 = 5 takes it.
TEST(DrawToCompletePhase, KeepsTheTopDiscardOnlyForAGainAboveFour) {
    struct Row {
        const char* name;
        int phase;
        std::vector<int> hand;
        int discard;
        bool kept;
    };
    const Row rows[] = {
        // Set 3 + run 4: a new single for the set (+1), a pair for the run (+3).
        {"gain 4", vorra::test::SET_OF_3_RUN_OF_4, {3, 10, 12}, 4, false},
        // Run of 7: a run of 2 becomes 3 (9 - 4).
        {"gain 5", vorra::test::RUN_OF_7, {3, 4, 10}, 5, true},
        {"gain 2", vorra::test::TWO_SETS_OF_3, {1, 4, 7}, 9, false},
        {"gain 10", vorra::test::TWO_SETS_OF_3, {1, 4, 4}, 4, true},
        {"a skip adds nothing", vorra::test::TWO_SETS_OF_3, {1, 4, 4}, vorra::test::S, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = MakeTable(2, row.phase);
        Seat(*state, 1).HandCards = Cards(row.hand, 1);
        const CardPtr top = OneCard(row.discard, 50);
        state->discardPile.Push(top);

        TakeBestCard(*state);

        const Marlix::CardList& hand = Seat(*state, 1).HandCards;
        ASSERT_EQ(hand.size(), row.hand.size() + 1);
        if (row.kept) {
            EXPECT_EQ(hand.back()->Id, 50);
            EXPECT_EQ(state->discardPile.Count(), 0);
        } else {
            EXPECT_EQ(hand.back()->Id, FIRST_STOCK_ID);
            // Judging the discard must not remove it from the pile.
            EXPECT_EQ(state->discardPile.Peek(), top);
            EXPECT_EQ(state->discardPile.Count(), 1);
        }
    }
}

TEST(DrawToCompletePhase, AnEmptyDiscardPileMeansTheStock) {
    auto state = MakeTable(2);
    Seat(*state, 1).HandCards = Cards({4, 4});

    // With no top discard to judge, the draw must fall through to the stock.
    SelectBestCardToDrawnToCompletePhase(*state);

    ASSERT_EQ(Seat(*state, 1).HandCards.size(), 3u);
    EXPECT_EQ(Seat(*state, 1).HandCards.back()->Id, FIRST_STOCK_ID);
}

// The computer's stock draws are the tuned ones: at difficulty 200 every one is a joker.
TEST(DrawToCompletePhase, StockCardsAreDrawnAsTheComputers) {
    auto state = MakeTable(2);
    state->gameSettings->Difficulty = 200.0f;
    Seat(*state, 1).HandCards = Cards({4, 4});

    TakeBestCard(*state);

    const CardPtr drawn = Seat(*state, 1).HandCards.back();
    EXPECT_TRUE(drawn->IsWildCard());
    EXPECT_EQ(drawn->color, 0);
}

TEST(DrawToHit, TakesTheTopDiscardWhenItFitsALaidDownGroup) {
    struct Row {
        const char* name;
        int discard;
        int layingSeat;
        bool taken;
    };
    const Row rows[] = {
        {"fits another player's run", 9, 2, true},
        {"fits the drawing player's own run", 9, 1, true},
        {"fits no group", 11, 2, false},
        {"a skip card is never taken", vorra::test::S, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = MakeTable(3, vorra::test::TWO_RUNS_OF_4);
        // Having laid down, seat 1 now draws for a hit. Its runs of 1 to 4 take a 5 but neither 9
        // nor 11, so only the groups set below can accept the discard.
        LayDown(*state, 1, Cards({1, 2, 3, 4}, 1), Cards({1, 2, 3, 4}, 5));
        Seat(*state, 1).HandCards = Cards({12}, 9);
        if (row.layingSeat != 1) {
            // The run 5 to 8 takes a 9 at its end, but neither run has a place for an 11.
            LayDown(*state, row.layingSeat, Cards({5, 6, 7, 8}, 20), Cards({2, 3, 4, 5}, 30));
            // A laid-down seat without cards would have gone out.
            Seat(*state, row.layingSeat).HandCards = Cards({11}, 40);
        } else {
            // Giving the 5 to 8 run to seat 1 itself shows that the drawing player's own groups
            // are searched too.
            Seat(*state, 1).FirstGroup = Cards({5, 6, 7, 8}, 20);
        }
        state->discardPile.Push(OneCard(row.discard, 50));

        TakeBestCard(*state);

        const Marlix::CardList& hand = Seat(*state, 1).HandCards;
        ASSERT_EQ(hand.size(), 2u);
        EXPECT_EQ(hand.back()->Id, row.taken ? 50 : FIRST_STOCK_ID);
        EXPECT_EQ(state->discardPile.Count(), row.taken ? 0 : 1);
        // A dry run: the groups are as they were.
        EXPECT_EQ(Seat(*state, 1).FirstGroup.size(), 4u);
        EXPECT_EQ(Seat(*state, row.layingSeat).FirstGroup.size(), 4u);
    }
}

}  // namespace
