/*
 * Checks how a phase scores a hand and chooses the groups to lay down, then the list helpers
 * behind that choice, the test for a reached goal, and equality and difficulty. Most hands go
 * through one local helper, which also requires the score-only call to give the same score. Cards
 * are numbered from 1 in the order listed unless a start id is given, and the expected groups are
 * written as those ids. The expected scores match a sum of squared group lengths, each capped at
 * the goal's needed length, added up over the goals.
 */
#include <gtest/gtest.h>

#include "model/game_error.h"
#include "model/phase.h"
#include "model/run_goal.h"
#include "model/same_color_goal.h"
#include "model/set_goal.h"
#include "tests/model/cards.h"

namespace {

using Marlix::CardList;
using Marlix::Phase;
using Marlix::RunGoal;
using Marlix::SetGoal;
using vorra::test::Cards;
using vorra::test::Ids;
using vorra::test::J;
using vorra::test::Values;

Phase TwoSets() {
    return Phase(SetGoal::CreateSetGoal(3), SetGoal::CreateSetGoal(3));
}

// Both groups are empty optionals when the hand cannot complete the phase; a group that is present
// but has no cards means something else, namely that the phase has no second goal.
struct Evaluation {
    int score;
    std::optional<CardList> group1;
    std::optional<CardList> group2;
};

Evaluation Evaluate(const Phase& phase, const CardList& cards) {
    Evaluation result{};
    result.score = phase.EvaluateCards(cards, result.group1, result.group2);
    EXPECT_EQ(phase.ScoreCards(cards), result.score) << "score alone agrees";
    return result;
}

// Both goals propose the fives first. As those overlap, the first goal searches the hand again
// without them and gets the eights, while the second keeps the fives. Each goal scores 9 + 9 + 1,
// which makes 38.
TEST(PhaseEvaluation, TwoSetsPicksTheSecondGroupFromTheRestOfTheHand) {
    // [5, 5, 5, 8, 8, 8, 2] ids 1..7.
    const auto result = Evaluate(TwoSets(), Cards({5, 5, 5, 8, 8, 8, 2}));
    EXPECT_EQ(result.score, 38);
    ASSERT_TRUE(result.group1 && result.group2);
    EXPECT_EQ(Ids(*result.group1), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(Ids(*result.group2), (std::vector<int>{1, 2, 3}));
}

// Without the three fives just two eights are left, too few for a second set. The score still
// counts short groups: 9 + 4 + 1 for each goal makes 28.
TEST(PhaseEvaluation, NoPairQualifies) {
    const auto result = Evaluate(TwoSets(), Cards({5, 5, 5, 8, 8, 2}));
    EXPECT_EQ(result.score, 28);
    EXPECT_FALSE(result.group1.has_value());
    EXPECT_FALSE(result.group2.has_value());
}

// Both goals draw on the same two jokers, so these are dealt out afterwards: 5 to the first group,
// 6 to the second.
TEST(PhaseEvaluation, SharedJokersAreDistributed) {
    // [5, 5, 8, 8, J1, J2]: ids 1..6, J1 = 5, J2 = 6.
    const auto result = Evaluate(TwoSets(), Cards({5, 5, 8, 8, J, J}));
    EXPECT_EQ(result.score, 36);
    ASSERT_TRUE(result.group1 && result.group2);
    EXPECT_EQ(Ids(*result.group1), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(Ids(*result.group2), (std::vector<int>{1, 2, 6}));
}

TEST(PhaseEvaluation, OneGoalPhaseGivesAnEmptySecondGroup) {
    const Phase phase(RunGoal::CreateRunGoal(7), nullptr);
    const auto result = Evaluate(phase, Cards({3, 4, 5, 6, 7, 8, 9, 11}));
    // The run of seven gives 49 and the lone 11 gives 1.
    EXPECT_EQ(result.score, 50);
    ASSERT_TRUE(result.group1 && result.group2);
    EXPECT_EQ(Values(*result.group1), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(result.group2->empty());
}

TEST(PhaseEvaluation, EmptyHandAndTooFewJokers) {
    const auto empty = Evaluate(TwoSets(), {});
    EXPECT_EQ(empty.score, 0);
    EXPECT_FALSE(empty.group1 || empty.group2);

    // Set of 3 and run of 4 with one joker: [7, 7, J] and [2, 3, J, 5] both need it, so the
    // only pair needs two jokers and is passed over.
    const Phase phase(SetGoal::CreateSetGoal(3), RunGoal::CreateRunGoal(4));
    const auto result = Evaluate(phase, Cards({7, 7, 2, 3, 5, J}));
    EXPECT_FALSE(result.group1.has_value());
}

TEST(PhaseEvaluation, SetAndRunShareNoCardsAndKeepDistinctJokers) {
    const Phase phase(SetGoal::CreateSetGoal(3), RunGoal::CreateRunGoal(4));
    // ids: 9→1, 9→2, 2→3, 3→4, 5→5, J→6, J→7
    const auto result = Evaluate(phase, Cards({9, 9, 2, 3, 5, J, J}));
    ASSERT_TRUE(result.group1 && result.group2);
    EXPECT_EQ(Ids(*result.group1), (std::vector<int>{1, 2, 6}));
    // The run filled its gap from the back of the joker list; each group keeps its own joker.
    EXPECT_EQ(Ids(*result.group2), (std::vector<int>{3, 4, 7, 5}));
}

// The nine cards count as seven, so the result is 49 + 1 = 50.
TEST(PhaseEvaluation, ComputeGroupsScoreCapsAtTheNeededLength) {
    const Marlix::CardGroups groups = {Cards({1, 2, 3, 4, 5, 6, 7, 8, 9}), Cards({4})};
    EXPECT_EQ(Phase::ComputeGroupsScore(groups, 7), 50);
}

TEST(PhaseEvaluation, DistributeJockersRunsOutLoudly) {
    CardList group1 = Cards({J, 4}, 1);
    CardList group2 = Cards({J}, 3);
    // The hand holds one joker for two joker places; the first group uses it up and the second
    // must raise the error.
    const CardList hand = {group1[0], group1[1]};
    EXPECT_THROW(Phase::DistributeJockers(hand, group1, group2), Marlix::GameError);
}

TEST(PhaseHelpers, ListOperationsUseCardIds) {
    const CardList hand = Cards({1, J, 3, J, 5});
    // The second card shares just its id 5 with the hand, not its value, so a match shows that ids
    // decide.
    const CardList some = {hand[1], std::make_shared<Marlix::Card>(5, 99, 1)};
    EXPECT_EQ(Phase::CountJockers(hand), 2);
    // The filter keeps the number cards and drops the jokers.
    EXPECT_EQ(Ids(Phase::FilterNotValueCards(hand)), (std::vector<int>{1, 3, 5}));
    // The result is the hand without the given cards, not the cards taken out.
    EXPECT_EQ(Ids(Phase::ExtractElements(hand, some)), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(Ids(Phase::CommonElements(hand, some)), (std::vector<int>{2, 5}));
}

TEST(Phase, GoalReachedIgnoresTheSecondGroupOfOneGoalPhases) {
    const Phase oneGoal(RunGoal::CreateRunGoal(4), nullptr);
    EXPECT_TRUE(oneGoal.IsGoalReached(Cards({3, 4, 5, 6}), {}));
    EXPECT_FALSE(oneGoal.IsGoalReached(Cards({3, 4, 5, 7}), {}));
    const Phase twoGoals = TwoSets();
    EXPECT_FALSE(twoGoals.IsGoalReached(Cards({3, 3, 3}), Cards({4, 4})));
    EXPECT_TRUE(twoGoals.IsGoalReached(Cards({3, 3, 3}), Cards({4, J, 4})));
}

// Goals may be swapped without changing equality, but their counts matter. A second goal missing
// on one side is tried in both directions, so that the comparison has to look at both phases.
TEST(Phase, EqualityAndDifficulty) {
    auto set = [](int n) { return SetGoal::CreateSetGoal(n); };
    auto run = [](int n) { return RunGoal::CreateRunGoal(n); };
    const Phase setRun(set(3), run(4));
    const Phase runSet(run(4), set(3));
    const Phase setRun5(set(3), run(5));
    const Phase run7(run(7), nullptr);
    const Phase run7b(run(7), nullptr);
    const Phase run7set2(run(7), set(2));
    EXPECT_TRUE(setRun.Equals(&runSet));
    EXPECT_FALSE(setRun.Equals(&setRun5));
    EXPECT_TRUE(run7.Equals(&run7b));
    EXPECT_FALSE(run7.Equals(&run7set2));
    EXPECT_FALSE(run7set2.Equals(&run7));
    EXPECT_FALSE(run7.Equals(nullptr));
    EXPECT_NEAR(setRun.Difficulty(), 9.6736f, 1e-4f);
    EXPECT_FLOAT_EQ(run7.Difficulty(), run(7)->ComputeDifficulty());
}

}  // namespace
