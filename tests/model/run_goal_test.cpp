#include <gtest/gtest.h>

#include "model/game_random.h"
#include "model/run_goal.h"
#include "tests/model/cards.h"

namespace {

using Marlix::RunGoal;
using vorra::test::Cards;
using vorra::test::GroupIds;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::S;
using vorra::test::Values;

TEST(RunGoal, ValidityReadsTheGivenOrder) {
    const auto goal = RunGoal::CreateRunGoal(4);
    struct Row {
        std::vector<int> cards;
        bool valid;
    };
    const std::vector<Row> rows = {
        {{3, J, 5, 6}, true},     {{J, 2, 3, 4}, true},   {{J, 1, 2, 3}, false},
        {{10, 11, 12, J}, false}, {{3, 5, 4, 6}, false},  {{3, 4, 5, S}, false},
        {{J, J, J, J}, false},    {{3, 4, 5}, false},     {{9, 10, 11, 12}, true},
        {{1, 2, 3, 4, 5}, true},  {{J, J, 11, 12}, true}, {{J, J, J, 12}, true},
    };
    for (const Row& row : rows) {
        const auto cards = Cards(row.cards);
        SCOPED_TRACE(::testing::PrintToString(Values(cards)));
        EXPECT_EQ(goal->IsGroupValide(cards), row.valid);
    }
}

TEST(RunGoal, CandidateGroups) {
    struct Row {
        int needed;
        std::vector<int> cards;
        std::vector<std::vector<int>> groupIds;
    };
    // Ids count from 1 in the order of the cards.
    const std::vector<Row> rows = {
        // A gap filled from the joker list, a far card starts a new group.
        {4, {3, 5, 6, 9, J}, {{1, 5, 2, 3}, {4}}},
        // Room below never smaller than above: both jokers go in front (J2 first, then J1).
        {4, {7, 8, J, J}, {{3, 4, 1, 2}}},
        // All remaining jokers are placed, although one would do.
        {3, {10, 11, J, J}, {{3, 4, 1, 2}}},
        {4, {1, 2, 3, J}, {{1, 2, 3, 4}}},
        // A repeat is a one-card group where it is met; the first 4 stays in the run.
        {3, {4, 4, 5, 6}, {{2}, {1, 3, 4}}},
        {4, {J, S, J}, {}},
        // Jokers are taken from the back of the joker list for gaps.
        {5, {2, J, 4, J, 6}, {{1, 4, 3, 2, 5}}},
        // Both run groups draw on all jokers; the first is topped up when closed.
        {4, {1, 2, 9, 10, J, J}, {{1, 2, 6, 5}, {5, 6, 3, 4}}},
    };
    for (const Row& row : rows) {
        const auto cards = Cards(row.cards);
        SCOPED_TRACE(::testing::PrintToString(Values(cards)) + " need " +
                     std::to_string(row.needed));
        EXPECT_EQ(GroupIds(RunGoal::CreateRunGoal(row.needed)->FindCompliantGroups(cards)),
                  row.groupIds);
    }
}

TEST(RunGoal, EqualValuesKeepTheirHandOrder) {
    // Of two 5s the earlier one in the hand joins the run; the later one is the repeat.
    const auto cards = Cards({6, 5, 4, 5});
    EXPECT_EQ(GroupIds(RunGoal::CreateRunGoal(3)->FindCompliantGroups(cards)),
              (std::vector<std::vector<int>>{{4}, {3, 2, 1}}));
}

TEST(RunGoal, CanAddCardToFrozenRun) {
    const auto goal = RunGoal::CreateRunGoal(4);
    auto group = Cards({5, 6, 7, 8});
    struct Row {
        int value;
        bool fits;
    };
    for (const Row row :
         {Row{4, true}, Row{9, true}, Row{J, true}, Row{S, true}, Row{6, false}, Row{11, false}}) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(goal->CanAddCardToGroup(group, Cards({row.value}, 50)[0]), row.fits);
        EXPECT_EQ(Ids(group), (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST(RunGoal, FreezingGivesPositionalValues) {
    const auto goal = RunGoal::CreateRunGoal(3);
    Marlix::Game::RND = System::Random(5);
    System::Random expected(5);
    auto group = Cards({J, 2, 3, 4});
    goal->FreezeGroup(group);
    EXPECT_EQ(Values(group), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(group[0]->color, expected.Next(1, 5));

    auto jokers = Cards({J, J, J});
    goal->FreezeGroup(jokers);
    EXPECT_EQ(Values(jokers), (std::vector<int>{1, 2, 3}));
    for (const auto& card : jokers) {
        EXPECT_EQ(card->color, expected.Next(1, 5));
    }
    // A start below 1 is raised to 1.
    auto low = Cards({J, J, 1});
    goal->FreezeGroup(low);
    EXPECT_EQ(Values(low), (std::vector<int>{1, 2, 3}));
}

TEST(RunGoal, SortPlacesJokersInTheGaps) {
    const auto goal = RunGoal::CreateRunGoal(4);
    struct Row {
        std::vector<int> cards;
        std::vector<int> ids;
    };
    const std::vector<Row> rows = {
        // [S, 7, J1, 4, J2]: J1 and J2 fill 5 and 6.
        {{S, 7, J, 4, J}, {1, 4, 3, 5, 2}},
        // [11, J1, J2]: J1 becomes 12, J2 goes to the front.
        {{11, J, J}, {3, 1, 2}},
        // Skip cards after the first number are left out; jokers only: the leading cards alone.
        {{J, 3, S, 4}, {1, 2, 4}},
        {{J, S, J}, {1, 2, 3}},
        {{9}, {1}},
        // Equal values keep their order.
        {{5, 3, 5}, {2, 1, 3}},
    };
    for (const Row& row : rows) {
        const auto cards = Cards(row.cards);
        SCOPED_TRACE(::testing::PrintToString(Values(cards)));
        const auto sorted = goal->SortCards(cards);
        EXPECT_EQ(Ids(sorted), row.ids);
    }
}

}  // namespace
