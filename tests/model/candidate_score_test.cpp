#include <gtest/gtest.h>

#include "model/phase.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "platform/dotnet/random.h"

namespace {

using Marlix::Card;
using Marlix::CardList;
using Marlix::PhaseGoalPtr;

// The allocation-free summary (score, number of groups, a full group) must agree with scoring the
// candidate groups, for every kind and count, on hands rich in jokers, skips and repeats.
TEST(CandidateSummary, AgreesWithTheCandidateGroups) {
    System::Random random(2024);
    for (int needed = 1; needed <= 9; needed++) {
        const std::vector<PhaseGoalPtr> goals = {
            Marlix::SetGoal::CreateSetGoal(needed), Marlix::RunGoal::CreateRunGoal(needed),
            Marlix::SameColorGoal::CreateSameColorGoal(needed)};
        for (int hand = 0; hand < 400; hand++) {
            CardList cards;
            const int size = random.Next(0, 25);
            for (int i = 0; i < size; i++) {
                const int kind = random.Next(0, 10);
                const int value = kind == 0   ? Card::JOCKER_VALUE
                                  : kind == 1 ? Card::SKIP_VALUE
                                              : random.Next(1, 13);
                cards.push_back(std::make_shared<Card>(i, value, random.Next(0, 6)));
            }
            for (const PhaseGoalPtr& goal : goals) {
                const int expected = Marlix::Phase::ComputeGroupsScore(
                    goal->FindCompliantGroups(cards), goal->neededLenght);
                ASSERT_EQ(goal->CandidateGroupsScore(cards), expected)
                    << "kind " << static_cast<int>(goal->Kind()) << " need " << needed << " hand "
                    << hand;
            }
        }
    }
}

TEST(CandidateSummary, UnusualValuesAndColoursTakeTheGeneralPath) {
    CardList cards;
    for (int i = 0; i < 20; i++) {
        cards.push_back(std::make_shared<Card>(i, i % 3 == 0 ? 40 + i : 1 + i % 12, 100 + i));
    }
    cards.push_back(std::make_shared<Card>(99, Card::JOCKER_VALUE, 5));
    for (const PhaseGoalPtr& goal : {PhaseGoalPtr(Marlix::RunGoal::CreateRunGoal(4)),
                                     PhaseGoalPtr(Marlix::SameColorGoal::CreateSameColorGoal(2))}) {
        const auto groups = goal->FindCompliantGroups(cards);
        const auto summary = goal->SummarizeCandidates(cards);
        EXPECT_EQ(summary.score, Marlix::Phase::ComputeGroupsScore(groups, goal->neededLenght));
        EXPECT_EQ(summary.groups, static_cast<int>(groups.size()));
    }
}

}  // namespace
