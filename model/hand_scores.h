#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/card.h"
#include "model/hand.h"
#include "model/hand_profile.h"
#include "model/phase.h"

namespace Marlix {

// The phase scores that the computer's draw and discard ask of one hand: the hand's own, with
// one card more, and without any one of its cards, each equal to Phase::ScoreCards of that
// list. They come from one count table of the hand, updated by the card in question instead of
// counted anew, so no list is copied; a hand outside the table's ranges (hand-made data only)
// is scored from its candidate groups instead. The hand must outlive the scores and stay as it
// is while they are read.
class HandScores {
  public:
    HandScores(const Phase& phase, const CardList& hand);
    // The same for a player's hand, from the count table the hand keeps.
    HandScores(const Phase& phase, const Hand& hand);
    // The scores may read the count table of the hand they were made of.
    HandScores(const HandScores&) = delete;
    HandScores& operator=(const HandScores&) = delete;

    const Phase& PhaseScored() const { return phase_; }
    const CardList& Cards() const { return hand_; }
    const HandProfile& Profile() const { return profile_; }
    // What the goals' candidate groups add up to (empty for a missing goal or an empty hand).
    const CandidateSummary& FirstSummary() const { return first_.summary; }
    const CandidateSummary& SecondSummary() const { return second_.summary; }

    int32_t Score() const { return first_.summary.score + second_.summary.score; }
    // The score of the hand with the card appended.
    int32_t ScoreWith(const CardPtr& card) const;
    // The score of the hand without the card at the position.
    int32_t ScoreWithout(size_t position) const {
        if (!profile_.IsUsual() || !phase_.FirstGoal) {
            return ScoreWithoutSlowly(position);
        }
        if (!keysScored_) {
            ScoreEachKey();
        }
        const Card& card = *hand_[position];
        return first_.Without(profile_, card) + second_.Without(profile_, card);
    }
    // ScoreWithout of every card but the jokers, as visit(position, score) in hand order: the
    // discard asks it of every card it may give up, so what holds for the whole hand is asked
    // once.
    template <typename Visit>
    void ForEachScoreWithout(Visit visit) const {
        const bool byKey = profile_.IsUsual() && phase_.FirstGoal;
        if (byKey && !keysScored_) {
            ScoreEachKey();
        }
        for (size_t i = 0; i < hand_.size(); i++) {
            const Card& card = *hand_[i];
            if (card.IsWildCard()) {
                continue;
            }
            if (!byKey) {
                visit(i, ScoreWithoutSlowly(i));
            } else if (card.IsSkipCard()) {
                visit(i, first_.Without(profile_, card) + second_.Without(profile_, card));
            } else {
                visit(i, first_.WithoutNumber(card) + second_.WithoutNumber(card));
            }
        }
    }

  private:
    // One goal's share of the score. Taking out any card of one value (or of one colour, for a
    // goal that groups by colour) leaves the same score: the goal tells it for every key of the
    // hand at once, when the first card is asked for.
    class GoalScores {
      public:
        GoalScores(const PhaseGoal* goal, const CardList& hand, const HandProfile& profile);

        const PhaseGoal* goal = nullptr;
        CandidateSummary summary;

        void ScoreEachKey(const HandProfile& profile) const {
            if (goal != nullptr) {
                goal->ScoreWithoutEachKey(profile, summary.score, byKey_);
            }
        }
        // The score without a number card of the hand, once ScoreEachKey has been done.
        int32_t WithoutNumber(const Card& card) const {
            return byKey_[static_cast<size_t>(byColor_ ? card.color : card.Value)];
        }
        // The score without the card, once ScoreEachKey has been done; the hand's profile must
        // be usual.
        int32_t Without(const HandProfile& profile, const Card& card) const {
            // In a usual hand a card is a number card of the counted ranges, a joker or a skip
            // card.
            if (card.IsValueCard()) {
                return WithoutNumber(card);
            }
            int32_t& known = card.IsWildCard() ? withoutJoker_ : withoutSkip_;
            if (known == UNKNOWN) {
                known = goal->ScoreWithout(profile, summary.score, card);
            }
            return known;
        }

      private:
        static constexpr int32_t UNKNOWN = -1;

        bool byColor_ = false;
        // A missing goal scores 0 without any card.
        mutable KeyScores byKey_{};
        mutable int32_t withoutJoker_ = 0;
        mutable int32_t withoutSkip_ = 0;
    };

    void ScoreEachKey() const {
        first_.ScoreEachKey(profile_);
        second_.ScoreEachKey(profile_);
        keysScored_ = true;
    }
    int32_t ScoreWithoutSlowly(size_t position) const;

    const Phase& phase_;
    const CardList& hand_;
    // The count table of a list, which the scores make themselves; a hand keeps its own.
    std::optional<HandProfile> counted_;
    const HandProfile& profile_;
    GoalScores first_;
    GoalScores second_;
    mutable bool keysScored_ = false;
};

}  // namespace Marlix
