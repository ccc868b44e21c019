#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/card_list.h"
#include "model/phase.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "platform/dotnet/random.h"
#include "tests/model/cards.h"

namespace {

using Marlix::Card;
using Marlix::CardList;
using Marlix::Phase;
using Marlix::PhaseGoalPtr;
using vorra::test::Ids;

// The evaluation of a hand against a phase of two goals, step by step as the rules describe it,
// on the goals' candidate groups and plain list operations.
struct Reference {
    int32_t score = 0;
    std::optional<CardList> group1;
    std::optional<CardList> group2;
};

Marlix::CardGroups FullGroups(const Marlix::PhaseGoal& goal, const CardList& cards,
                              int32_t& score) {
    Marlix::CardGroups groups = goal.FindCompliantGroups(cards);
    score += Phase::ComputeGroupsScore(groups, goal.neededLenght);
    std::erase_if(groups, [&](const CardList& group) {
        return static_cast<int32_t>(group.size()) < goal.neededLenght;
    });
    return groups;
}

Reference Evaluate(const Phase& phase, const CardList& cards) {
    Reference result;
    if (cards.empty()) {
        return result;
    }
    const Marlix::CardGroups g1 = FullGroups(*phase.FirstGoal, cards, result.score);
    const Marlix::CardGroups g2 = FullGroups(*phase.SecondGoal, cards, result.score);
    const int32_t jokers = Phase::CountJockers(cards);
    for (const CardList& a : g1) {
        for (const CardList& b : g2) {
            if (jokers < Phase::CountJockers(a) + Phase::CountJockers(b)) {
                continue;
            }
            std::optional<CardList> first;
            std::optional<CardList> second;
            if (Phase::FilterNotValueCards(Phase::CommonElements(a, b)).empty()) {
                first = a;
                second = b;
            } else if (auto f = phase.FirstGoal->FindFullGroup(Phase::ExtractElements(cards, b))) {
                first = f;
                second = b;
            } else if (auto s = phase.SecondGoal->FindFullGroup(Phase::ExtractElements(cards, a))) {
                first = a;
                second = s;
            } else {
                continue;
            }
            Phase::DistributeJockers(cards, *first, *second);
            result.group1 = first;
            result.group2 = second;
            return result;
        }
    }
    return result;
}

// The same for a phase of one goal: its first full group, with the jokers its search takes.
Reference EvaluateOneGoal(const Marlix::PhaseGoal& goal, const CardList& cards) {
    Reference result;
    if (cards.empty()) {
        return result;
    }
    const Marlix::CardGroups groups = FullGroups(goal, cards, result.score);
    if (!groups.empty()) {
        result.group1 = groups.front();
        result.group2 = CardList{};
    }
    return result;
}

// Hands as the stock deals them (now and then a card repeated under the same id, or one out of
// the generated ranges), with many jokers and repeats so that groups overlap.
CardList RandomHand(System::Random& random) {
    CardList cards;
    const int size = random.Next(0, 26);
    for (int i = 0; i < size; i++) {
        const int kind = random.Next(0, 12);
        const int value = kind < 2    ? Card::JOCKER_VALUE
                          : kind == 2 ? Card::SKIP_VALUE
                                      : random.Next(1, 13);
        cards.push_back(std::make_shared<Card>(i, value, random.Next(1, 5)));
    }
    if (!cards.empty() && random.Next(0, 20) == 0) {
        cards.push_back(cards[static_cast<size_t>(random.Next(0, size))]);
    }
    if (random.Next(0, 30) == 0) {
        cards.push_back(std::make_shared<Card>(99, 13 + random.Next(0, 3), 1));
    }
    return cards;
}

PhaseGoalPtr RandomGoal(System::Random& random) {
    const int needed = random.Next(2, 8);
    switch (random.Next(0, 3)) {
        case 0:
            return Marlix::SetGoal::CreateSetGoal(needed);
        case 1:
            return Marlix::RunGoal::CreateRunGoal(needed);
        default:
            return Marlix::SameColorGoal::CreateSameColorGoal(needed);
    }
}

// The lay-down choice works on positions of the hand instead of lists; it must choose what the
// rules' steps choose, jokers included, for every pair of goal kinds and counts.
TEST(LayDownChoice, ChoosesAsTheRulesDescribe) {
    System::Random random(31337);
    int chosen = 0;
    for (int round = 0; round < 20000; round++) {
        const Phase phase(RandomGoal(random), RandomGoal(random));
        const CardList cards = RandomHand(random);
        SCOPED_TRACE("round " + std::to_string(round));
        const Reference expected = Evaluate(phase, cards);
        std::optional<CardList> group1;
        std::optional<CardList> group2;
        ASSERT_EQ(phase.EvaluateCards(cards, group1, group2), expected.score);
        ASSERT_EQ(group1.has_value(), expected.group1.has_value());
        if (group1) {
            chosen++;
            ASSERT_EQ(Ids(*group1), Ids(*expected.group1));
            ASSERT_EQ(Ids(*group2), Ids(*expected.group2));
        }
    }
    // Enough hands complete their phase for the choice to be tried in earnest.
    EXPECT_GT(chosen, 2000);
}

// A phase of one goal lays down the first full group as the goal's search lists it; the choice
// on positions must give that list, its jokers and their order included.
TEST(LayDownChoice, OneGoalLaysDownTheSearchsFirstFullGroup) {
    System::Random random(4711);
    int chosen = 0;
    for (int round = 0; round < 20000; round++) {
        const Phase phase(RandomGoal(random), nullptr);
        const CardList cards = RandomHand(random);
        SCOPED_TRACE("round " + std::to_string(round));
        const Reference expected = EvaluateOneGoal(*phase.FirstGoal, cards);
        std::optional<CardList> group1;
        std::optional<CardList> group2;
        ASSERT_EQ(phase.EvaluateCards(cards, group1, group2), expected.score);
        ASSERT_EQ(group1.has_value(), expected.group1.has_value());
        if (group1) {
            chosen++;
            ASSERT_EQ(Ids(*group1), Ids(*expected.group1));
            ASSERT_TRUE(group2.has_value());
            ASSERT_TRUE(group2->empty());
        }
    }
    EXPECT_GT(chosen, 2000);
}

}  // namespace
