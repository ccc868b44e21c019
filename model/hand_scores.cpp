/*
 * Scores a hand for a phase as the sum of two goal shares, both summarised from one count table
 * when the object is built. The later questions start from these sums, and only the slow path
 * scores a changed list anew.
 */
#include "model/hand_scores.h"

namespace Marlix {

namespace {

// A phase without a first goal only comes from hand-made data; it scores nothing, and an empty
// hand scores nothing either.
const PhaseGoal* ScoredGoal(const Phase& phase, const PhaseGoalPtr& goal, const CardList& hand) {
    return phase.FirstGoal && !hand.empty() ? goal.get() : nullptr;
}

}  // namespace

HandScores::GoalScores::GoalScores(const PhaseGoal* scoredGoal, const CardList& hand,
                                   const HandProfile& profile)
    : goal(scoredGoal) {
    // Without a goal the joker and skip figures stay 0 rather than UNKNOWN, so Without answers 0
    // and never reaches through the null goal.
    if (goal != nullptr) {
        summary = goal->SummarizeCandidates(hand, profile);
        byColor_ = goal->GroupsByColor();
        withoutJoker_ = UNKNOWN;
        withoutSkip_ = UNKNOWN;
    }
}

// Members are initialised in the order they are declared: counted_ must precede profile_, which
// refers into it, and both goal shares read profile_.
HandScores::HandScores(const Phase& phase, const CardList& hand)
    : phase_(phase),
      hand_(hand),
      counted_(HandProfile::Of(hand)),
      profile_(*counted_),
      first_(ScoredGoal(phase, phase.FirstGoal, hand), hand, profile_),
      second_(ScoredGoal(phase, phase.SecondGoal, hand), hand, profile_) {}

HandScores::HandScores(const Phase& phase, const Hand& hand)
    : phase_(phase),
      hand_(hand.Cards()),
      profile_(hand.Profile()),
      first_(ScoredGoal(phase, phase.FirstGoal, hand_), hand_, profile_),
      second_(ScoredGoal(phase, phase.SecondGoal, hand_), hand_, profile_) {}

int32_t HandScores::ScoreWith(const CardPtr& card) const {
    return Score() + phase_.ScoreGainWith(hand_, profile_, card);
}

int32_t HandScores::ScoreWithoutSlowly(size_t position) const {
    if (!phase_.FirstGoal) {
        return 0;
    }
    CardList rest = hand_;
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(position));
    return phase_.ScoreCards(rest);
}

}  // namespace Marlix
