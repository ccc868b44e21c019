#pragma once

#include "model/phase_goal.h"

namespace Marlix {

// Shared rules of the goals that ask for cards agreeing in one key: the value (sets) or the
// colour (same-colour groups). Number cards are grouped by key in the order the keys first
// appear, short groups are topped up from the jokers, and a group is valid when all its number
// cards share the key.
class KeyedGoal : public PhaseGoal {
  public:
    enum class Key { Value, Color };

    CardGroups FindCandidateGroups(const CardList& cards, int32_t minLength) const override;
    void FindFullGroupPositions(const CardList& cards, const HandPositions& hand,
                                GroupPositionList& groups) const override;
    void ListGroup(const CardList& cards, const HandPositions& hand, const GroupPositions& group,
                   GroupSlots& slots) const override;
    bool IsValid(const GroupView& group) const override;
    GroupFit FitOf(const CardList& group) const override;
    EndMasks MayFit(const CardList& group) const override;
    CandidateSummary SummarizeProfile(const HandProfile& profile) const override;
    // Each key's group scores on its own, so taking a number card out or adding one changes
    // one term.
    int32_t ScoreWithout(const HandProfile& profile, int32_t score,
                         const Card& removed) const override;
    int32_t GainWith(const HandProfile& profile, const Card& added) const override;
    void ScoreWithoutEachKey(const HandProfile& profile, int32_t score,
                             KeyScores& scores) const override;
    bool GroupsByColor() const override { return key_ == Key::Color; }
    // Every card takes the key of the first number card; a group of jokers alone is left as it
    // is.
    void FreezeGroup(CardList& group) const override;

  protected:
    explicit KeyedGoal(Key key) : key_(key) {}
    KeyedGoal(Key key, int32_t cardAmount) : PhaseGoal(cardAmount), key_(key) {}

    int32_t KeyOf(const Card& card) const { return key_ == Key::Value ? card.Value : card.color; }
    // What one pass over a group tells: whether it satisfies the goal, and then its key and
    // its jokers.
    struct GroupWalk {
        bool valid = false;
        int32_t key = 0;
        int32_t jokers = 0;
    };
    template <typename Group>
    GroupWalk WalkGroup(const Group& group) const;
    // Gives one card of a laid-down group the key; a joker also gets a random value for the
    // attribute the goal leaves free (one draw from the shared random source).
    virtual void FreezeCard(Card& card, int32_t key) const = 0;
    // A valid group takes a joker, or a number card of its key, at either end.
    bool FitsValidGroup(const GroupFit& fit, const Card& card, GroupEnd end) const override;
    // What a valid group of that key takes at its ends.
    EndMasks KeyMasks(int32_t key) const;
    // The first number card of the group, or null.
    static const Card* FirstNumberCard(const CardList& group);

  private:
    // The length of a key's group of `count` cards once topped up from the jokers.
    int32_t ToppedUpLength(int32_t count, int32_t jokers) const {
        return jokers > 0 && count < neededLenght && neededLenght - count <= jokers ? neededLenght
                                                                                    : count;
    }
    const int32_t* ProfileCount(const HandProfile& profile, const Card& card) const;
    // The score without one card of a key the hand holds `count` cards of.
    int32_t ScoreWithoutKey(int32_t score, int32_t count, int32_t jokers) const {
        return score - KeyScore(count, jokers) + KeyScore(count - 1, jokers);
    }
    // What a key's group of `count` cards adds to the score.
    int32_t KeyScore(int32_t count, int32_t jokers) const {
        return count == 0 ? 0 : GroupScore(ToppedUpLength(count, jokers));
    }

    Key key_;
};

}  // namespace Marlix
