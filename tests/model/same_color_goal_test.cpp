/*
 * Builds small hands from pairs of value and colour and asks a goal of a given size which groups
 * it accepts, which it finds, and which cards fit a group already laid down. Cards are told apart
 * by ids that count from 1 in hand order, so an expected group is a list of positions. The
 * freezing test also replaces the shared game generator with a seeded one.
 */
#include <gtest/gtest.h>

#include "model/game_random.h"
#include "model/same_color_goal.h"
#include "tests/model/cards.h"

namespace {

using Marlix::SameColorGoal;
using vorra::test::ColoredCards;
using vorra::test::GroupIds;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::S;

constexpr int A = 1;
constexpr int B = 2;

TEST(SameColorGoal, Validity) {
    const auto goal = SameColorGoal::CreateSameColorGoal(7);
    const auto valid = ColoredCards({{1, A}, {5, A}, {J, 5}, {9, A}, {12, A}, {3, A}, {7, A}});
    const auto otherColour =
        ColoredCards({{1, A}, {5, A}, {J, 5}, {9, A}, {12, A}, {3, A}, {7, B}});
    // Seven jokers reach the count, but no card among them gives the group a colour, so the goal
    // refuses them.
    const auto jokers = ColoredCards({{J, 5}, {J, 5}, {J, 5}, {J, 5}, {J, 5}, {J, 5}, {J, 5}});
    const auto withSkip = ColoredCards({{1, A}, {5, A}, {S, 5}, {9, A}, {12, A}, {3, A}, {7, A}});
    const auto six = ColoredCards({{1, A}, {5, A}, {J, 5}, {9, A}, {12, A}, {3, A}});
    EXPECT_TRUE(goal->IsGroupValide(valid));
    EXPECT_FALSE(goal->IsGroupValide(otherColour));
    EXPECT_FALSE(goal->IsGroupValide(jokers));
    EXPECT_FALSE(goal->IsGroupValide(withSkip));
    EXPECT_FALSE(goal->IsGroupValide(six));
}

TEST(SameColorGoal, GroupsByColourWithJokerTopUps) {
    // In the first hand the A cards are ids 1, 4 and 5, one short of 4, so the joker, id 3, is
    // added behind them although it was dealt earlier.
    const auto goal = SameColorGoal::CreateSameColorGoal(4);
    // [2a, 3b, J, 9a, 4a]: the b-group's shortfall of 3 exceeds the single joker.
    EXPECT_EQ(
        GroupIds(goal->FindCompliantGroups(ColoredCards({{2, A}, {3, B}, {J, 5}, {9, A}, {4, A}}))),
        (std::vector<std::vector<int>>{{1, 4, 5, 3}, {2}}));
    // [2a, 3b, J1, J2, J3]: both groups receive the same jokers.
    EXPECT_EQ(
        GroupIds(goal->FindCompliantGroups(ColoredCards({{2, A}, {3, B}, {J, 5}, {J, 5}, {J, 5}}))),
        (std::vector<std::vector<int>>{{1, 3, 4, 5}, {2, 3, 4, 5}}));
}

TEST(SameColorGoal, CanAddCardToFrozenGroup) {
    const auto goal = SameColorGoal::CreateSameColorGoal(4);
    auto group = ColoredCards({{2, A}, {7, A}, {11, A}, {5, A}});
    EXPECT_TRUE(goal->CanAddCardToGroup(group, ColoredCards({{9, A}}, 20)[0]));
    EXPECT_TRUE(goal->CanAddCardToGroup(group, ColoredCards({{J, 5}}, 20)[0]));
    EXPECT_TRUE(goal->CanAddCardToGroup(group, ColoredCards({{S, 5}}, 20)[0]));
    EXPECT_FALSE(goal->CanAddCardToGroup(group, ColoredCards({{9, B}}, 20)[0]));
    // Asking must leave the group as it was: after four questions it still holds the same cards in
    // the same order.
    EXPECT_EQ(Ids(group), (std::vector<int>{1, 2, 3, 4}));
}

TEST(SameColorGoal, FreezingGivesTheColourAndJokersRandomValues) {
    const auto goal = SameColorGoal::CreateSameColorGoal(3);
    Marlix::Game::RND = System::Random(17);
    // A second generator with the same seed replays the draws. The expected values must be taken
    // in group order, first joker before second, with no draw for the 6 between them.
    System::Random expected(17);
    auto group = ColoredCards({{J, 5}, {6, A}, {J, 0}});
    goal->FreezeGroup(group);
    for (const auto& card : group) {
        EXPECT_EQ(card->color, A);
    }
    EXPECT_EQ(group[0]->Value, expected.Next(1, 13));
    EXPECT_EQ(group[1]->Value, 6);
    EXPECT_EQ(group[2]->Value, expected.Next(1, 13));
}

TEST(SameColorGoal, SortKeepsTheOrder) {
    const auto goal = SameColorGoal::CreateSameColorGoal(3);
    const auto cards = ColoredCards({{9, A}, {J, 5}, {2, A}});
    EXPECT_EQ(Ids(goal->SortCards(cards)), (std::vector<int>{1, 2, 3}));
}

}  // namespace
