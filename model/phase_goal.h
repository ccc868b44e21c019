#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/card.h"
#include "model/group_end.h"
#include "model/hand_positions.h"
#include "model/hand_profile.h"

namespace Marlix {

enum class GoalKind { Set, Run, SameColor };

using CardGroups = std::vector<CardList>;

// A group's cards in order, optionally with one more card before or after them: what the group
// would be once the card is added, read without changing the group.
class GroupView {
  public:
    explicit GroupView(const CardList& cards, const Card* front = nullptr,
                       const Card* back = nullptr)
        : cards_(cards), front_(front), back_(back) {}

    size_t size() const {
        return cards_.size() + (front_ != nullptr ? 1 : 0) + (back_ != nullptr ? 1 : 0);
    }
    const Card& operator[](size_t index) const {
        if (front_ != nullptr) {
            if (index == 0) {
                return *front_;
            }
            index--;
        }
        return index < cards_.size() ? *cards_[index] : *back_;
    }

  private:
    const CardList& cards_;
    const Card* front_;
    const Card* back_;
};

// The card at a position of a group, read alike from a list and from a view.
inline const Card& CardAt(const CardList& group, size_t index) {
    return *group[index];
}
inline const Card& CardAt(const GroupView& group, size_t index) {
    return group[index];
}

// Cards that a group takes at its ends, for the cards the stock deals (jokers and
// HandProfile::IsUsualNumber cards): bit v of values[end] for a card of value v (0: a joker)
// whatever its colour, bit c of `colors` for a number card of colour c at both ends.
struct EndMasks {
    std::array<uint32_t, 2> values{};
    uint32_t colors = 0;

    // Whether the masks take the card, which must be masked, at that end.
    bool Takes(const Card& card, GroupEnd end) const {
        const uint32_t byValue =
            values[static_cast<size_t>(end)] >> static_cast<uint32_t>(card.Value);
        const uint32_t byColor =
            card.IsWildCard() ? 0U : colors >> static_cast<uint32_t>(card.color);
        return ((byValue | byColor) & 1U) != 0;
    }
    // Whether the card is one of those the masks answer.
    static bool IsMasked(const Card& card) {
        return card.IsWildCard() || HandProfile::IsUsualNumber(card);
    }
    // Every masked card at both ends.
    static EndMasks All() {
        constexpr uint32_t VALUES = (1U << (HandProfile::MAX_VALUE + 1)) - 1;
        return EndMasks{{VALUES, VALUES}, (1U << HandProfile::COLOR_LIMIT) - 1};
    }
};

// What a group takes at its ends (PhaseGoal::FitOf). When the group satisfies its goal on its
// own, a card fits exactly when it agrees with a few figures of the group: the key of its number
// cards, or the first value and the length of a run; for the masked cards those figures are
// kept as masks, so that a card is answered by one test. Other cards are checked with the group.
struct GroupFit {
    bool valid = false;
    // A set or a same-colour group: the key of its number cards; a run: its first value.
    int32_t key = 0;
    int32_t count = 0;
    // The jokers in the group; a laid-down group has none once it is frozen.
    int32_t jokers = 0;
    // For a valid group: the masked cards that fit at each end.
    EndMasks takes;
};

// What the candidate groups of a hand add up to, without the groups themselves.
// A score for each key of a number card, indexed by its value or, for a goal that groups by
// colour, by its colour.
using KeyScores = std::array<int32_t, HandProfile::COLOR_LIMIT>;

struct CandidateSummary {
    // Sum over the groups of min(neededLenght, length) squared.
    int32_t score = 0;
    // Number of candidate groups.
    int32_t groups = 0;
    // Some group has at least neededLenght cards.
    bool hasFullGroup = false;
};

// One group that a phase asks for: a kind and a card count. A goal holds no cards; it answers
// which candidate groups a hand contains, whether a group satisfies it, whether a card may be
// added to a laid-down group, how hard it is, and fixes the jokers of a laid-down group
// (freezing). Goals are immutable after creation and shared between a phase and its players.
class PhaseGoal {
  public:
    PhaseGoal() = default;
    explicit PhaseGoal(int32_t cardsAmount) : neededLenght(cardsAmount) {}
    virtual ~PhaseGoal() = default;

    int32_t neededLenght = 0;

    virtual GoalKind Kind() const = 0;
    // Same kind and same card count.
    virtual bool Equals(const PhaseGoal* other) const;
    // The display name in the device language.
    virtual std::string ToString() const = 0;
    virtual CardList SortCards(const CardList& cards) const;
    CardGroups FindCompliantGroups(const CardList& cards) const {
        return FindCandidateGroups(cards, 0);
    }
    // The candidate groups of at least minLength cards, in the order FindCompliantGroups gives
    // them; shorter groups are never built.
    virtual CardGroups FindCandidateGroups(const CardList& cards, int32_t minLength) const = 0;
    // The same groups for minLength neededLenght, as positions of a hand that has them; for a
    // goal of at least 2 cards.
    virtual void FindFullGroupPositions(const CardList& cards, const HandPositions& hand,
                                        GroupPositionList& groups) const = 0;
    // The cards of one of those groups in the order FindCandidateGroups lists them, jokers
    // included: the ones its search takes.
    virtual void ListGroup(const CardList& cards, const HandPositions& hand,
                           const GroupPositions& group, GroupSlots& slots) const = 0;
    virtual void FreezeGroup(CardList& group) const = 0;
    bool IsGroupValide(const CardList& group) const { return IsValid(GroupView(group)); }
    // Whether the cards form a group that satisfies the goal.
    virtual bool IsValid(const GroupView& group) const = 0;
    // Whether the card may be hit onto this laid-down group: exactly one candidate group is
    // found once it is added. The group is restored before returning.
    virtual bool CanAddCardToGroup(CardList& group, const CardPtr& additionalCard) const;
    // The same for a group whose profile (HandProfile::Of(group)) is known: many cards are
    // checked against one group without counting it again.
    bool CanAddCardToGroup(CardList& group, const HandProfile& groupProfile,
                           const CardPtr& additionalCard) const;
    // The same for a group whose fit (FitOf(group)) is known. A valid group without jokers
    // makes exactly one candidate group with a skip card (which the search passes over), a
    // joker (which joins it), or a number card that fits at one of its ends; with any other
    // number card there are two. Other groups and cards are searched.
    bool CanAddCardToGroup(CardList& group, const GroupFit& fit,
                           const CardPtr& additionalCard) const {
        const Card& card = *additionalCard;
        if (fit.valid && fit.jokers == 0 && (card.IsSkipCard() || EndMasks::IsMasked(card))) {
            return card.IsSkipCard() || card.IsWildCard() ||
                   fit.takes.Takes(card, GroupEnd::Back) || fit.takes.Takes(card, GroupEnd::Front);
        }
        return CanAddCardToGroup(group, additionalCard);
    }

    float ComputeDifficulty() const;
    // The first longest candidate group of at least neededLenght cards, or nothing.
    std::optional<CardList> FindFullGroup(const CardList& cards) const;
    // Whether the group satisfies the goal with the card added at its end or at its front.
    bool CanAppendToGroup(CardList& group, const CardPtr& card) const;
    bool CanPrependToGroup(CardList& group, const CardPtr& card) const;
    // The same for many cards: what the group takes at its ends is worked out once, and each
    // card is then answered from it.
    virtual GroupFit FitOf(const CardList& group) const = 0;
    // Whether the group satisfies the goal with the card added at that end; `fit` is
    // FitOf(group).
    // Inline: the computer asks it for every hand card against every laid-down group.
    bool Fits(const GroupFit& fit, const CardList& group, const Card& card, GroupEnd end) const {
        if (!fit.valid) {
            return end == GroupEnd::Back ? IsValid(GroupView(group, nullptr, &card))
                                         : IsValid(GroupView(group, &card, nullptr));
        }
        return EndMasks::IsMasked(card) ? fit.takes.Takes(card, end)
                                        : FitsValidGroup(fit, card, end);
    }
    // The masked cards that may fit at the ends of the group, told from its first number card
    // alone (all of them when it has none): every masked card that Fits is among them, and for
    // a group that satisfies its goal they are those of FitOf. Many cards are sorted out by
    // them without walking the group.
    virtual EndMasks MayFit(const CardList& group) const = 0;

    // The same figures as FindCompliantGroups(cards) gives, computed without building the
    // groups: the computer players score many hands per turn.
    CandidateSummary SummarizeCandidates(const CardList& cards) const;
    // The same, given the profile of those cards.
    CandidateSummary SummarizeCandidates(const CardList& cards, const HandProfile& profile) const {
        return profile.IsUsual() ? SummarizeProfile(profile) : SummarizeGroups(cards);
    }
    // The same from the profile of the cards, which must be usual.
    virtual CandidateSummary SummarizeProfile(const HandProfile& profile) const = 0;
    // The same from the candidate groups themselves (any cards).
    CandidateSummary SummarizeGroups(const CardList& cards) const;
    // The candidate score of a usual hand without one of its cards, given the hand's profile
    // and its score. Goals whose score changes locally override this to skip the full summary.
    virtual int32_t ScoreWithout(const HandProfile& profile, int32_t score,
                                 const Card& removed) const;
    // How much one card more raises the candidate score of a usual hand (that stays usual with
    // it), given the hand's profile. Goals whose score changes locally override this to tell it
    // without summarising the hand.
    virtual int32_t GainWith(const HandProfile& profile, const Card& added) const;
    // ScoreWithout for one number card of each key the usual profile holds (by value, or by
    // colour when GroupsByColor), into its key's entry; the other entries are left as they are.
    // One call answers what the discard asks of every card.
    virtual void ScoreWithoutEachKey(const HandProfile& profile, int32_t score,
                                     KeyScores& scores) const = 0;
    // Whether the candidate groups tell number cards apart by colour rather than by value:
    // taking out or adding a number card changes the score alike for every card of its value,
    // or of its colour when this is true.
    virtual bool GroupsByColor() const { return false; }
    int32_t CandidateGroupsScore(const CardList& cards) const {
        return SummarizeCandidates(cards).score;
    }
    // What one group of the given length adds to the score.
    int32_t GroupScore(int32_t length) const {
        const int32_t counted = length < neededLenght ? length : neededLenght;
        return counted * counted;
    }
    // Adds `count` groups of the given length to a summary.
    void AddCandidate(CandidateSummary& summary, int32_t length, int32_t count = 1) const {
        summary.score += count * GroupScore(length);
        summary.groups += count;
        summary.hasFullGroup = summary.hasFullGroup || (count > 0 && length >= neededLenght);
    }

  protected:
    virtual float BaseDifficulty() const = 0;
    // Fits for a group that satisfies the goal on its own, card by card: for the cards that
    // GroupFit's masks do not answer (skip cards, values and colours outside the stock's).
    virtual bool FitsValidGroup(const GroupFit& fit, const Card& card, GroupEnd end) const = 0;
};

using PhaseGoalPtr = std::shared_ptr<PhaseGoal>;

}  // namespace Marlix
