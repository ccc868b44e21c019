/*
 * Tests the goal of equal values: validity, collecting groups from a hand, picking a full group,
 * adding cards, and freezing. Most hands are plain lists of values, and ids count from 1 in hand
 * order, so a test can tell which of several equal cards was chosen. Freezing draws from the
 * shared game generator, which its test seeds first. The last test compares goals with each other
 * and with a run goal.
 */
#include <gtest/gtest.h>

#include "model/game_random.h"
#include "model/run_goal.h"
#include "model/set_goal.h"
#include "tests/model/cards.h"

namespace {

using Marlix::SetGoal;
using vorra::test::Cards;
using vorra::test::GroupIds;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::S;
using vorra::test::Values;

TEST(SetGoal, Validity) {
    const auto goal = SetGoal::CreateSetGoal(3);
    struct Row {
        std::vector<int> cards;
        bool valid;
    };
    const std::vector<Row> rows = {
        {{4, J, 4}, true}, {{4, J, 5}, false},      {{J, J, J}, false}, {{4, 4, S}, false},
        {{4, 4}, false},   {{4, 4, 4, 4, J}, true}, {{J, J, 9}, true},  {{S, 9, 9, 9}, false},
    };
    for (const Row& row : rows) {
        const auto cards = Cards(row.cards);
        SCOPED_TRACE(::testing::PrintToString(Values(cards)));
        EXPECT_EQ(goal->IsGroupValide(cards), row.valid);
    }
}

TEST(SetGoal, GroupsInOrderOfFirstValueWithJokerTopUps) {
    // With a goal of 3, the 7s (ids 1 and 4) lack one card and take the joker, id 3. The 2s are
    // already three and take none. The 9 lacks two, more than the single joker covers, so it stays
    // alone.
    const auto goal = SetGoal::CreateSetGoal(3);
    // [7, 2, J, 7, 9, 2, 2]: ids 1..7, the joker is id 3.
    EXPECT_EQ(GroupIds(goal->FindCompliantGroups(Cards({7, 2, J, 7, 9, 2, 2}))),
              (std::vector<std::vector<int>>{{1, 4, 3}, {2, 6, 7}, {5}}));
    // Both groups draw from the whole joker list.
    EXPECT_EQ(GroupIds(goal->FindCompliantGroups(Cards({5, 9, J, J}))),
              (std::vector<std::vector<int>>{{1, 3, 4}, {2, 3, 4}}));
    // Skip cards are ignored; no number cards give no groups.
    EXPECT_EQ(GroupIds(goal->FindCompliantGroups(Cards({S, 6, S}))),
              (std::vector<std::vector<int>>{{2}}));
    EXPECT_TRUE(goal->FindCompliantGroups(Cards({J, J, S})).empty());
}

TEST(SetGoal, FindFullGroupTakesTheFirstLongest) {
    const auto goal = SetGoal::CreateSetGoal(3);
    EXPECT_EQ(Values(*goal->FindFullGroup(Cards({2, 2, 2, 6, 6, 6, 6}))),
              (std::vector<int>{6, 6, 6, 6}));
    // Both values have three cards here. The ids show that the tie goes to the value that came
    // first, which the values alone would show less directly than positions 1 to 3.
    EXPECT_EQ(Ids(*goal->FindFullGroup(Cards({2, 2, 2, 6, 6, 6}))), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(goal->FindFullGroup(Cards({2, 2, 6})).has_value());
}

TEST(SetGoal, CanAddCardToFrozenGroupAndRestoresIt) {
    const auto goal = SetGoal::CreateSetGoal(3);
    auto group = Cards({8, 8, 8});
    struct Row {
        int value;
        bool fits;
    };
    for (const Row row : {Row{8, true}, Row{J, true}, Row{S, true}, Row{9, false}}) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(goal->CanAddCardToGroup(group, Cards({row.value}, 50)[0]), row.fits);
        EXPECT_EQ(Ids(group), (std::vector<int>{1, 2, 3}));
    }
}

TEST(SetGoal, AppendAndPrependTestTheGroupWithTheCard) {
    const auto goal = SetGoal::CreateSetGoal(3);
    // Two cards are below the goal of 3, so the answer can be true only if the new card is counted
    // in: 8, 8 and 8 pass, 8, 8 and 7 do not.
    auto group = Cards({8, 8});
    EXPECT_TRUE(goal->CanAppendToGroup(group, Cards({8}, 9)[0]));
    EXPECT_TRUE(goal->CanPrependToGroup(group, Cards({J}, 9)[0]));
    EXPECT_FALSE(goal->CanAppendToGroup(group, Cards({7}, 9)[0]));
    EXPECT_EQ(Ids(group), (std::vector<int>{1, 2}));
}

TEST(SetGoal, FreezingGivesEveryCardTheValueAndJokersRandomColours) {
    const auto goal = SetGoal::CreateSetGoal(3);
    Marlix::Game::RND = System::Random(99);
    // This twin generator repeats the draws of the game's one. The colours are checked in the
    // order of the jokers, and the equal end states show that the two 6s used up no draw.
    System::Random expected(99);
    auto group = Cards({J, 6, J, 6});
    goal->FreezeGroup(group);
    EXPECT_EQ(Values(group), (std::vector<int>{6, 6, 6, 6}));
    EXPECT_EQ(group[0]->color, expected.Next(1, 5));
    EXPECT_EQ(group[2]->color, expected.Next(1, 5));
    EXPECT_EQ(group[1]->color, 1);
    EXPECT_EQ(Marlix::Game::RND.GetState(), expected.GetState()) << "one draw per joker";

    // Without a number card there is no value to hand out, so the jokers keep both their value and
    // their colour 5.
    auto jokers = Cards({J, J, J});
    goal->FreezeGroup(jokers);
    EXPECT_EQ(Values(jokers), (std::vector<int>{J, J, J}));
    EXPECT_EQ(jokers[0]->color, 5);
}

TEST(PhaseGoal, EqualityByKindAndCountAndDifficulty) {
    const auto set3 = SetGoal::CreateSetGoal(3);
    EXPECT_TRUE(set3->Equals(SetGoal::CreateSetGoal(3).get()));
    EXPECT_FALSE(set3->Equals(SetGoal::CreateSetGoal(4).get()));
    EXPECT_FALSE(set3->Equals(Marlix::RunGoal::CreateRunGoal(3).get()));
    EXPECT_FALSE(set3->Equals(nullptr));
    EXPECT_FLOAT_EQ(set3->ComputeDifficulty(), 5.832f);
}

}  // namespace
