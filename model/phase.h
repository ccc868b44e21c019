#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/phase_goal.h"

namespace Marlix {

class HandScores;

// One of the ten stages of a game: one goal, or two goals met by two separate groups at once.
// Besides its goals it carries the evaluation the computer players rely on: how close a hand is
// to completing the phase (a sum of squared partial group lengths), and which two groups, with
// distinct jokers, to lay down when it can.
class Phase {
  public:
    Phase() = default;
    Phase(PhaseGoalPtr firstGoal, PhaseGoalPtr secondGoal)
        : FirstGoal(std::move(firstGoal)), SecondGoal(std::move(secondGoal)) {}

    PhaseGoalPtr FirstGoal;
    PhaseGoalPtr SecondGoal;

    float Difficulty() const;
    std::string ToString() const;
    bool IsGoalReached(const CardList& firstGroup, const CardList& secondGroup) const;

    // Scores the cards against the phase; when they complete it, group1 and group2 receive the
    // groups to lay down (group2 empty for a one-goal phase), otherwise both are left empty
    // (nullopt).
    int32_t EvaluateCards(const CardList& cards, std::optional<CardList>& group1,
                          std::optional<CardList>& group2) const;
    // The same for the hand that the scores of this phase were worked out for.
    int32_t EvaluateCards(const HandScores& hand, std::optional<CardList>& group1,
                          std::optional<CardList>& group2) const;
    // The choice of groups of EvaluateCards(hand, ...) as positions of the hand, without lists:
    // true with the groups when the hand completes the phase, false when it does not; nothing
    // for a hand whose groups only the lists tell (hand-made data).
    std::optional<bool> ChooseLayDown(const HandScores& hand, LayDownPositions& groups) const;
    // The score of EvaluateCards alone, without choosing groups.
    int32_t ScoreCards(const CardList& cards) const;
    // scores[i] = ScoreCards(cards without the card at position i), for every position.
    void ScoreWithoutEach(const CardList& cards, std::vector<int32_t>& scores) const;

    bool Equals(const Phase* other) const;

    int32_t ScoreCards(const CardList& cards, const HandProfile& profile) const;
    // ScoreCards(cards with the card appended) - ScoreCards(cards), given the profile of the
    // cards: where the goals' scores change locally, without summarising the cards.
    int32_t ScoreGainWith(const CardList& cards, const HandProfile& profile,
                          const CardPtr& card) const;
    // The score of the cards counted in a usual profile; the phase must have a first goal.
    int32_t ScoreProfile(const HandProfile& profile) const;

    static void DistributeJockers(const CardList& cards, CardList& group1, CardList& group2);
    static int32_t ComputeGroupsScore(const CardGroups& groups, int32_t groupLength);
    static int32_t CountJockers(const CardList& cards);
    static CardList FilterNotValueCards(const CardList& cards);
    static CardList ExtractElements(const CardList& extractFrom, const CardList& toExtract);
    static CardList CommonElements(const CardList& l1, const CardList& l2);
};

using PhasePtr = std::shared_ptr<Phase>;

}  // namespace Marlix
