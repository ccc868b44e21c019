/*
 * Checks how a computer player lays down its phase and adds single cards to groups on the table.
 * CompletePhase moves the chosen cards from the hand into the two groups, or moves nothing if the
 * phase is incomplete. For hits, FindHitPlace names the seat, group and end, TryHit tests or makes
 * the move, and HitCard plays the first hand card that fits. Ids show which cards moved and in
 * what order.
 */
#include <gtest/gtest.h>

#include "ai/computer_turn.h"
#include "tests/ai/table.h"

namespace {

using Marlix::CardList;
using Marlix::CardPtr;
using Marlix::Game::CompletePhase;
using Marlix::Game::FindHitPlace;
using Marlix::Game::GroupEnd;
using Marlix::Game::HitCard;
using Marlix::Game::RemoveAll;
using Marlix::Game::TryHit;
using vorra::test::Cards;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::LayDown;
using vorra::test::MakeTable;
using vorra::test::OneCard;
using vorra::test::S;
using vorra::test::Seat;

TEST(CompletePhase, LaysDownTheGroupsTheEvaluationChooses) {
    struct Row {
        const char* name;
        int phase;
        std::vector<int> hand;
        bool laidDown;
        std::vector<int> first;
        std::vector<int> second;
        std::vector<int> rest;
    };
    // In the first row the 8s, ids 4 to 6, form the first group although the 5s come earlier in
    // the hand. In the incomplete row even the finished set of 5s stays in the hand.
    const Row rows[] = {
        // Ids follow the hand positions from 1.
        {"two sets, the second found in the hand without the first",
         vorra::test::TWO_SETS_OF_3,
         {5, 5, 5, 8, 8, 8, 2},
         true,
         {4, 5, 6},
         {1, 2, 3},
         {7}},
        {"one run, the second group stays empty",
         vorra::test::RUN_OF_7,
         {3, 4, 5, 6, 7, 8, 9, 11},
         true,
         {1, 2, 3, 4, 5, 6, 7},
         {},
         {8}},
        {"incomplete",
         vorra::test::TWO_SETS_OF_3,
         {5, 5, 5, 8, 8, 2},
         false,
         {},
         {},
         {1, 2, 3, 4, 5, 6}},
        {"jokers shared out",
         vorra::test::TWO_SETS_OF_3,
         {5, 5, 8, 8, J, J},
         true,
         {3, 4, 5},
         {1, 2, 6},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = MakeTable(2, row.phase);
        Seat(*state, 1).HandCards = Cards(row.hand, 1);

        EXPECT_EQ(CompletePhase(*state), row.laidDown);

        const Marlix::PlayerState& player = Seat(*state, 1);
        EXPECT_EQ(player.PhaseCompleted, row.laidDown);
        // In the joker row the first joker, id 5, completes the 8s and the second, id 6, the 5s,
        // which empties the hand.
        EXPECT_EQ(Ids(player.FirstGroup), row.first);
        EXPECT_EQ(Ids(player.SecondGroup), row.second);
        EXPECT_EQ(Ids(player.HandCards), row.rest);
    }
}

// Seat order first, then the end of the first group, its front, the end of the second group,
// its front.
TEST(TryHit, TakesTheFirstFittingPlace) {
    struct Row {
        const char* name;
        int value;
        int seat;  // -1: fits nowhere
        int group;
        GroupEnd end;
    };
    const Row rows[] = {
        {"end of the first group", 9, 1, 1, GroupEnd::Back},
        {"front of the first group", 4, 1, 1, GroupEnd::Front},
        {"end of the second group", 6, 1, 2, GroupEnd::Back},
        {"front of the second group", 1, 1, 2, GroupEnd::Front},
        {"a joker takes the first end", J, 1, 1, GroupEnd::Back},
        {"only another seat's group", 12, 2, 1, GroupEnd::Back},
        {"nowhere", 10, -1, 0, GroupEnd::Back},
        {"a skip card never fits", S, -1, 0, GroupEnd::Back},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto state = MakeTable(3, vorra::test::TWO_RUNS_OF_4);
        // The open ends are 9 and 4 for the first run, 6 and 1 for the second. A 9 would also fit
        // seat 2's second run, but seat 1 is searched first.
        LayDown(*state, 1, Cards({5, 6, 7, 8}, 1), Cards({2, 3, 4, 5}, 5));
        LayDown(*state, 2, Cards({9, 10, 11}, 10), Cards({1, 2, 3, 4, 5, 6, 7, 8}, 20));
        // With the 8 in front, this run spans 8 to 11 and takes a 7 or 12, which leaves a 10
        // without a place anywhere.
        state->PlayerStates[2]->FirstGroup.insert(state->PlayerStates[2]->FirstGroup.begin(),
                                                  OneCard(8, 13));
        // Seat 1, on turn, hits; seat 2 still holds a card, so nobody has gone out.
        const CardPtr card = OneCard(row.value, 50);
        Seat(*state, 1).HandCards = {card};
        Seat(*state, 2).HandCards = {OneCard(1, 60)};

        EXPECT_EQ(TryHit(card, *state, true), row.seat >= 0);
        EXPECT_EQ(Seat(*state, 1).HandCards.size(), 1u);  // a dry run moves nothing
        // The place must be read before the real hit, which changes the group's ends.
        const auto place = FindHitPlace(card, *state);
        ASSERT_EQ(place.has_value(), row.seat >= 0);
        if (!place) {
            EXPECT_FALSE(TryHit(card, *state, false));
            continue;
        }
        EXPECT_EQ(place->seat, row.seat);
        EXPECT_EQ(place->group, row.group);
        EXPECT_EQ(place->end, row.end);

        ASSERT_TRUE(TryHit(card, *state, false));
        EXPECT_TRUE(Seat(*state, 1).HandCards.empty());
        const Marlix::PlayerState& owner = Seat(*state, row.seat);
        const CardList& group = row.group == 1 ? owner.FirstGroup : owner.SecondGroup;
        // A front hit has to go before the group's first card and a back hit after its last, or
        // the run would lose its order.
        EXPECT_EQ((row.end == GroupEnd::Back ? group.back() : group.front())->Id, 50);
    }
}

// Seat 0 is searched before the acting seat's own groups, so the 7 joins seat 0's set although
// seat 1 has a set of 7s too.
TEST(TryHit, TheLocalPlayersGroupComesFirst) {
    auto state = MakeTable(3, vorra::test::TWO_SETS_OF_3);
    LayDown(*state, 0, Cards({7, 7, 7}, 1), Cards({2, 2, 2}, 4));
    Seat(*state, 0).HandCards = {OneCard(12, 60)};
    LayDown(*state, 1, Cards({7, 7, 7}, 10), Cards({3, 3, 3}, 13));
    const CardPtr seven = OneCard(7, 50);
    Seat(*state, 1).HandCards = {seven, OneCard(11, 51)};

    ASSERT_TRUE(HitCard(*state));

    EXPECT_EQ(Ids(Seat(*state, 0).FirstGroup), (std::vector<int>{1, 2, 3, 50}));
    EXPECT_EQ(Seat(*state, 1).FirstGroup.size(), 3u);
    EXPECT_EQ(Ids(Seat(*state, 1).HandCards), (std::vector<int>{51}));
}

// Each call makes at most one hit: the 11 is passed over and the 2 (id 21) placed, then the 7 (id
// 22), and the third call finds no place for 11 or 9.
TEST(HitCard, HitsTheFirstFittingHandCardOnly) {
    auto state = MakeTable(2, vorra::test::TWO_SETS_OF_3);
    LayDown(*state, 1, Cards({7, 7, 7}, 1), Cards({2, 2, 2}, 4));
    Seat(*state, 1).HandCards = Cards({11, 2, 7, 9}, 20);

    ASSERT_TRUE(HitCard(*state));
    EXPECT_EQ(Ids(Seat(*state, 1).HandCards), (std::vector<int>{20, 22, 23}));
    EXPECT_EQ(Ids(Seat(*state, 1).SecondGroup), (std::vector<int>{4, 5, 6, 21}));

    ASSERT_TRUE(HitCard(*state));
    EXPECT_EQ(Ids(Seat(*state, 1).HandCards), (std::vector<int>{20, 23}));
    EXPECT_FALSE(HitCard(*state));
    EXPECT_EQ(Ids(Seat(*state, 1).HandCards), (std::vector<int>{20, 23}));
}

TEST(RemoveAll, RemovesOneOccurrencePerElementByCardId) {
    CardList hand = Cards({4, 5, 6}, 1);
    hand.push_back(OneCard(5, 2));  // another instance with id 2
    // Separate objects with equal ids count as the same card, and each listed element removes only
    // the first match: ids 1, 2, 3, 2 become 1, 3, 2. Id 99 isn't in the hand and is ignored.
    RemoveAll(hand, CardList{OneCard(5, 2), OneCard(9, 99)});
    EXPECT_EQ(Ids(hand), (std::vector<int>{1, 3, 2}));

    std::vector<int> numbers{1, 2, 3, 2, 2};
    RemoveAll(numbers, std::vector<int>{2, 2});
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 2}));
}

}  // namespace
