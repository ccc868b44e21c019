#include "model/hand_scores.h"

namespace Marlix {

HandScores::HandScores(const Phase& phase, const CardList& hand)
    : phase_(phase), hand_(hand), profile_(HandProfile::Of(hand)) {
    // A phase without a first goal only comes from hand-made data; it scores nothing.
    if (!phase.FirstGoal || hand.empty()) {
        return;
    }
    first_ = phase.FirstGoal->SummarizeCandidates(hand, profile_).score;
    if (phase.SecondGoal) {
        second_ = phase.SecondGoal->SummarizeCandidates(hand, profile_).score;
    }
}

int32_t HandScores::ScoreWith(const CardPtr& card) const {
    HandProfile more = profile_;
    more.Add(*card, 1);
    if (!more.IsUsual()) {
        CardList cards = hand_;
        cards.push_back(card);
        return phase_.ScoreCards(cards);
    }
    return phase_.FirstGoal ? phase_.ScoreProfile(more) : 0;
}

int32_t HandScores::ScoreWithout(size_t position) const {
    if (!phase_.FirstGoal) {
        return 0;
    }
    const Card& card = *hand_[position];
    if (!profile_.IsUsual()) {
        CardList rest = hand_;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(position));
        return phase_.ScoreCards(rest);
    }
    int32_t score = phase_.FirstGoal->ScoreWithout(profile_, first_, card);
    if (phase_.SecondGoal) {
        score += phase_.SecondGoal->ScoreWithout(profile_, second_, card);
    }
    return score;
}

}  // namespace Marlix
