/*
 * Checks what a player's state derives from its cards and flags: points for a round, totals, the
 * phase name, access to groups, hits and sorting. The PhaseCompleted flag steers two of these: it
 * takes the player's own groups out of the round points and opens them for hits.
 */
#include <gtest/gtest.h>

#include "model/game_error.h"
#include "model/player_state.h"
#include "model/set_goal.h"
#include "tests/model/cards.h"

namespace {

using Marlix::PlayerState;
using vorra::test::Cards;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::S;

// The same hand costs 55 once the phase is laid down. Before that the cards set aside in both
// groups count too and add 20, which makes 75. An empty hand still appends an entry of 0.
TEST(PlayerState, RoundPointsCountGroupsOnlyBeforeLayingDown) {
    PlayerState laidDown("1", "Nelka");
    laidDown.HandCards = Cards({1, 10, 11, J, S});
    laidDown.FirstGroup = Cards({7, 7}, 10);
    laidDown.PhaseCompleted = true;
    laidDown.AddPointsFromHandcards();
    EXPECT_EQ(laidDown.roundPoints, std::vector<int32_t>{55});

    PlayerState collecting("2", "Orvina");
    collecting.HandCards = Cards({1, 10, 11, J, S});
    collecting.FirstGroup = Cards({7, 7}, 10);
    collecting.SecondGroup = Cards({12}, 20);
    collecting.AddPointsFromHandcards();
    EXPECT_EQ(collecting.roundPoints, std::vector<int32_t>{75});

    PlayerState wentOut("0", "");
    wentOut.PhaseCompleted = true;
    wentOut.FirstGroup = Cards({4, 4, 4});
    wentOut.AddPointsFromHandcards();
    EXPECT_EQ(wentOut.roundPoints, std::vector<int32_t>{0});
    EXPECT_TRUE(wentOut.HasWonPhase());
}

TEST(PlayerState, TotalsAndPhaseName) {
    PlayerState player;
    EXPECT_EQ(player.OverallPoints(), 0);
    player.roundPoints = {10, 0, 55};
    EXPECT_EQ(player.OverallPoints(), 65);
    // The stored number counts from 0 and the name from 1, so 9 reads as phase 10.
    player.currentPhaseNumber = 9;
    EXPECT_EQ(player.CurrentPhaseName(), "Phase 10");
}

TEST(PlayerState, GroupsByIndex) {
    PlayerState player;
    // Comparing addresses shows that the caller gets the group itself and not a copy; indices
    // start at 1.
    EXPECT_EQ(&player.GetGroup(1), &player.FirstGroup);
    EXPECT_EQ(&player.GetGroup(2), &player.SecondGroup);
    try {
        player.GetGroup(3);
        FAIL() << "no error";
    } catch (const Marlix::GameError& error) {
        EXPECT_STREQ(error.what(), "Illegal group index 3");
    }
    EXPECT_THROW(player.GetGroup(0), Marlix::GameError);
}

TEST(PlayerState, HitsOnlyOnLaidDownGroups) {
    PlayerState player;
    player.CurrentPhase = std::make_shared<Marlix::Phase>(Marlix::SetGoal::CreateSetGoal(3),
                                                          Marlix::SetGoal::CreateSetGoal(3));
    player.FirstGroup = Cards({8, 8, 8});
    player.SecondGroup = Cards({4, 4, 4}, 10);
    const auto eight = Cards({8}, 30)[0];
    const auto four = Cards({4}, 31)[0];
    const auto nine = Cards({9}, 32)[0];
    // The eight would fit the first group, but nothing may be added before the phase is laid down.
    EXPECT_FALSE(player.CanHitCardHere(eight));
    player.PhaseCompleted = true;
    EXPECT_TRUE(player.CanHitCardHere(eight));
    EXPECT_TRUE(player.CanHitCardHere(four));
    EXPECT_FALSE(player.CanHitCardHere(nine));
    // Asking whether a card fits must leave both groups as they were.
    EXPECT_EQ(player.FirstGroup.size(), 3u);
    EXPECT_EQ(player.SecondGroup.size(), 3u);
}

TEST(PlayerState, SortIsStableByValue) {
    PlayerState player;
    player.HandCards = Cards({7, J, 3, S, 7});
    player.SortCards();
    // The skip card comes first and the joker second, ahead of the numbers; the sevens, 1 and 5,
    // keep their order.
    EXPECT_EQ(Ids(player.HandCards), (std::vector<int>{4, 2, 3, 1, 5}));
}

}  // namespace
