/*
 * Checks which card a computer player gives up and which seat receives a skip card. Each case
 * starts from MakeTable with seat 1 on turn, fills the seats, makes one DisposeCard or
 * DisposeSkipCard call and reads the pile, hands and ActionCard slots. Cards are told apart by id,
 * because values repeat within a hand. Random choices use the shared generator Marlix::Game::RND,
 * so the receiver cases seed it first.
 */
#include <gtest/gtest.h>

#include "ai/computer_turn.h"
#include "model/game_random.h"
#include "tests/ai/table.h"

namespace {

using Marlix::CardPtr;
using Marlix::Game::DisposeCard;
using Marlix::Game::DisposeSkipCard;
using vorra::test::Cards;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::LayDown;
using vorra::test::MakeTable;
using vorra::test::OneCard;
using vorra::test::S;
using vorra::test::Seat;

int TopId(const Marlix::GameState& state) {
    const CardPtr top = state.discardPile.Peek();
    return top ? top->Id : -1;
}

// A card is judged by what the hand is still worth without it. In the first row, losing the 2 (id
// 6) hurts neither the pair of 5s nor the three 9s, so it goes.
TEST(DisposeCard, DropsTheCardWhoseLossLeavesTheHighestScore) {
    struct Row {
        const char* name;
        std::vector<int> hand;
        bool nextHasLaidDown;
        int discarded;  // id; hand ids count from 1
    };
    const Row rows[] = {
        {"the loner goes", {5, 5, 9, 9, 9, 2}, false, 6},
        {"equal scores: the earlier card", {5, 5, 5, 9, 2}, false, 4},
        {"equal scores, other order", {5, 5, 5, 2, 9}, false, 4},
        {"jokers are kept", {J, 4, 4, 4}, false, 2},
        {"a card the next player could hit is kept", {5, 5, 9, 9, 9, 7}, true, 1},
        {"all hittable: the first number card", {J, 7, 7}, true, 2},
        {"a hand without number cards: the first card", {J, J}, false, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = MakeTable(3, vorra::test::TWO_SETS_OF_3);
        Seat(*state, 1).HandCards = Cards(row.hand, 1);
        state->cardDrawn = true;
        if (row.nextHasLaidDown) {
            // Seat 2 follows seat 1, so its set makes 7s hittable. In the fifth row the lone 7
            // would otherwise go; a 5 goes instead.
            LayDown(*state, 2, Cards({7, 7, 7}, 20), Cards({12, 12, 12}, 30));
            Seat(*state, 2).HandCards = Cards({1}, 40);
        }

        DisposeCard(*state);

        EXPECT_EQ(TopId(*state), row.discarded);
        EXPECT_EQ(Seat(*state, 1).HandCards.size(), row.hand.size() - 1);
        EXPECT_TRUE(state->cardDisposed);  // the turn's discard is made
    }
}

// The next player's laid-down groups only protect cards while that player is the next one.
TEST(DisposeCard, OnlyTheNextPlayersLayDownProtectsHittableCards) {
    auto state = MakeTable(3, vorra::test::TWO_SETS_OF_3);
    Seat(*state, 1).HandCards = Cards({5, 5, 9, 9, 9, 7}, 1);
    state->cardDrawn = true;
    // After seat 1 comes seat 2, so seat 0's set of 7s protects nothing and the lone 7, id 6,
    // goes.
    LayDown(*state, 0, Cards({7, 7, 7}, 20), Cards({12, 12, 12}, 30));
    Seat(*state, 0).HandCards = Cards({1}, 40);

    DisposeCard(*state);

    EXPECT_EQ(TopId(*state), 6);
}

TEST(DisposeCard, AfterTheLayDownTheFirstNumberCardGoes) {
    struct Row {
        const char* name;
        std::vector<int> hand;
        int discarded;
    };
    const Row rows[] = {
        {"first number card", {J, 11, 3}, 2},
        {"only jokers that fit nowhere: the first joker", {J, J}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Runs from 1 to 12 take no joker at either end.
        auto state = MakeTable(2, vorra::test::TWO_RUNS_OF_4);
        LayDown(*state, 1, Cards({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 20),
                Cards({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 40));
        Seat(*state, 1).HandCards = Cards(row.hand, 1);
        state->cardDrawn = true;

        // This is a real hit, not a dry run: if a card fitted, the hand would shrink before the
        // discard is tested.
        EXPECT_FALSE(Marlix::Game::HitCard(*state));
        DisposeCard(*state);

        EXPECT_EQ(TopId(*state), row.discarded);
    }
}

TEST(DisposeCard, GivesAwayTheFirstSkipCardAndKeepsTheSecond) {
    auto state = MakeTable(3, vorra::test::TWO_SETS_OF_3);
    Seat(*state, 1).HandCards = Cards({4, S, 9, S}, 1);
    state->cardDrawn = true;
    state->discardPile.Push(OneCard(6, 50));

    DisposeCard(*state);

    EXPECT_EQ(Ids(Seat(*state, 1).HandCards), (std::vector<int>{1, 3, 4}));
    const bool givenToSeat0 = Seat(*state, 0).ActionCard && Seat(*state, 0).ActionCard->Id == 2;
    const bool givenToSeat2 = Seat(*state, 2).ActionCard && Seat(*state, 2).ActionCard->Id == 2;
    // Either neighbour may receive the card, but exactly one of them must hold it.
    EXPECT_TRUE(givenToSeat0 != givenToSeat2);
    EXPECT_EQ(TopId(*state), 50);
}

TEST(DisposeCard, AnEmptyHandDiscardsNothing) {
    auto state = MakeTable(2);
    state->discardPile.Push(OneCard(6, 50));
    DisposeCard(*state);
    EXPECT_EQ(state->discardPile.Count(), 1);
}

// The rows fix the order of the rules: seats holding a skip drop out; the seat with the fewest
// cards receives it if laid down; otherwise the phase furthest beyond the giver's decides, and
// failing that a random draw. Ties differ: equal hand sizes favour the earlier seat, equal phases
// the later.
TEST(DisposeSkipCard, ChoosesTheReceiver) {
    struct Seating {
        int handSize;
        bool laidDown;
        int phase;
        bool holdsSkip;
    };
    struct Row {
        const char* name;
        std::vector<Seating> seats;  // seat 1 gives the card away
        int receiver;                // -1: the discard pile; -2: drawn at random
    };
    const Row rows[] = {
        {"fewest cards and laid down",
         {{5, false, 3, false}, {6, false, 0, false}, {2, true, 0, false}, {4, false, 5, false}},
         2},
        {"equal fewest: the earlier seat",
         {{2, true, 0, false}, {6, false, 0, false}, {2, true, 0, false}},
         0},
        {"fewest not laid down: the furthest phase ahead",
         {{2, false, 1, false}, {6, false, 0, false}, {5, true, 4, false}, {7, false, 2, false}},
         2},
        {"equal phases ahead: the later seat",
         {{3, false, 2, false}, {6, false, 1, false}, {5, false, 2, false}, {7, false, 0, false}},
         2},
        {"a pending skip rules a seat out",
         {{1, true, 9, true}, {6, false, 1, false}, {5, false, 2, false}},
         2},
        {"nobody ahead: at random",
         {{3, false, 0, false}, {6, false, 2, false}, {5, false, 1, false}, {7, false, 2, false}},
         -2},
        {"every other player holds a skip: the discard pile",
         {{3, true, 0, true}, {6, false, 2, false}, {5, false, 1, true}},
         -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = MakeTable(static_cast<int>(row.seats.size()));
        for (size_t seat = 0; seat < row.seats.size(); seat++) {
            Marlix::PlayerState& player = Seat(*state, static_cast<int>(seat));
            // Only the number of cards matters, so all are 3s. Steps of 20 keep the seats' ids
            // apart: seat 0 starts at 100, seat 1 at 120.
            player.HandCards =
                Cards(std::vector<int>(static_cast<size_t>(row.seats[seat].handSize), 3),
                      100 + 20 * static_cast<int>(seat));
            player.PhaseCompleted = row.seats[seat].laidDown;
            player.currentPhaseNumber = row.seats[seat].phase;
            if (row.seats[seat].holdsSkip) {
                player.ActionCard = OneCard(S, 90 + static_cast<int>(seat));
            }
        }
        // The same seed lets the mirror predict the receiver in the random row.
        Marlix::Game::RND = System::Random(42);
        System::Random mirror(42);
        const CardPtr skip = OneCard(S, 80);

        DisposeSkipCard(*state, skip);

        int receiver = row.receiver;
        if (receiver == -2) {
            // Candidates: seats 0, 2 and 3, in seat order.
            const int candidates[] = {0, 2, 3};
            // The upper bound is exclusive, so the index is 0, 1 or 2.
            receiver = candidates[mirror.Next(0, 3)];
        }
        // Equal states show that the generator was used once in the random row and not at all in
        // the others.
        EXPECT_EQ(Marlix::Game::RND.GetState(), mirror.GetState());
        for (size_t seat = 0; seat < row.seats.size(); seat++) {
            const CardPtr& held = state->PlayerStates[seat]->ActionCard;
            const bool receives = static_cast<int>(seat) == receiver;
            EXPECT_EQ(held == skip, receives) << "seat " << seat;
        }
        EXPECT_EQ(state->discardPile.Peek() == skip, receiver == -1);
    }
}

}  // namespace
