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
    if (goal != nullptr) {
        summary = goal->SummarizeCandidates(hand, profile);
        byColor_ = goal->GroupsByColor();
    }
}

int32_t HandScores::GoalScores::Without(const HandProfile& profile, const Card& card) const {
    if (goal == nullptr) {
        return 0;
    }
    if (!known_) {
        without_.fill(UNKNOWN);
        known_ = true;
    }
    const size_t slot = card.IsWildCard() ? JOKER_SLOT
                        : card.IsSkipCard()
                            ? SKIP_SLOT
                            : static_cast<size_t>(byColor_ ? card.color : card.Value);
    int32_t& known = without_[slot];
    if (known == UNKNOWN) {
        known = goal->ScoreWithout(profile, summary.score, card);
    }
    return known;
}

HandScores::HandScores(const Phase& phase, const CardList& hand)
    : phase_(phase),
      hand_(hand),
      profile_(HandProfile::Of(hand)),
      first_(ScoredGoal(phase, phase.FirstGoal, hand), hand, profile_),
      second_(ScoredGoal(phase, phase.SecondGoal, hand), hand, profile_) {}

int32_t HandScores::ScoreWith(const CardPtr& card) const {
    if (!phase_.FirstGoal) {
        return 0;
    }
    HandProfile more = profile_;
    more.Add(*card, 1);
    if (!more.IsUsual()) {
        CardList cards = hand_;
        cards.push_back(card);
        return phase_.ScoreCards(cards);
    }
    if (hand_.empty()) {
        return phase_.ScoreProfile(more);
    }
    int32_t score = first_.goal->ScoreWith(profile_, first_.summary.score, *card);
    if (second_.goal != nullptr) {
        score += second_.goal->ScoreWith(profile_, second_.summary.score, *card);
    }
    return score;
}

int32_t HandScores::ScoreWithout(size_t position) const {
    if (!phase_.FirstGoal) {
        return 0;
    }
    if (!profile_.IsUsual()) {
        CardList rest = hand_;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(position));
        return phase_.ScoreCards(rest);
    }
    const Card& card = *hand_[position];
    return first_.Without(profile_, card) + second_.Without(profile_, card);
}

}  // namespace Marlix
