#pragma once

#include <cstddef>
#include <cstdint>

#include "model/card.h"
#include "model/hand_profile.h"
#include "model/phase.h"

namespace Marlix {

// The phase scores that the computer's draw and discard ask of one hand: the hand's own, with
// one card more, and without any one of its cards, each equal to Phase::ScoreCards of that
// list. They come from one count table of the hand, updated by the card in question instead of
// counted anew, so no list is copied; a hand outside the table's ranges (hand-made data only)
// is scored from its candidate groups instead. The hand must outlive the scores.
class HandScores {
  public:
    HandScores(const Phase& phase, const CardList& hand);

    int32_t Score() const { return first_ + second_; }
    // The score of the hand with the card appended.
    int32_t ScoreWith(const CardPtr& card) const;
    // The score of the hand without the card at the position.
    int32_t ScoreWithout(size_t position) const;

  private:
    const Phase& phase_;
    const CardList& hand_;
    HandProfile profile_;
    // The goals' shares of Score().
    int32_t first_ = 0;
    int32_t second_ = 0;
};

}  // namespace Marlix
