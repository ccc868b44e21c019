#pragma once

#include "model/phase_goal.h"
#include "model/run_walk_memo.h"

namespace Marlix {

// A run: cards of consecutive values between 1 and 12 (no wrap), colours free. Jokers stand for
// missing values; the order of a run's cards matters: position i holds the value start + i.
class RunGoal : public PhaseGoal {
  public:
    RunGoal() = default;
    static std::shared_ptr<RunGoal> CreateRunGoal(int32_t cardAmount);

    GoalKind Kind() const override { return GoalKind::Run; }
    std::string ToString() const override;
    bool IsValid(const GroupView& group) const override;
    GroupFit FitOf(const CardList& group) const override;
    EndMasks MayFit(const CardList& group) const override;
    CardGroups FindCandidateGroups(const CardList& cards, int32_t minLength) const override;
    void FindFullGroupPositions(const CardList& cards, const HandPositions& hand,
                                GroupPositionList& groups) const override;
    void ListGroup(const CardList& cards, const HandPositions& hand, const GroupPositions& group,
                   GroupSlots& slots) const override;
    // Every card takes its positional value; jokers get a random colour 1 to 4.
    void FreezeGroup(CardList& group) const override;
    // The cards in run order with the jokers placed in the gaps; a new list.
    CardList SortCards(const CardList& cards) const override;
    CandidateSummary SummarizeProfile(const HandProfile& profile) const override;
    // A repeated value only adds one-card groups, so taking out one of its cards drops one,
    // and another card of a value in hand adds one.
    int32_t ScoreWithout(const HandProfile& profile, int32_t score,
                         const Card& removed) const override;
    int32_t GainWith(const HandProfile& profile, const Card& added) const override;
    void ScoreWithoutEachKey(const HandProfile& profile, int32_t score,
                             KeyScores& scores) const override;

    // Places all remaining jokers around a short group, towards the side with more room.
    void FillGroupToMinLength(CardList& group, int32_t availableJockers,
                              const CardList& wildCards) const;

  protected:
    float BaseDifficulty() const override { return 1.4f; }
    // A valid run takes, where it has room below 1 or above 12, a joker or the number card of
    // the value next to its end.
    bool FitsValidGroup(const GroupFit& fit, const Card& card, GroupEnd end) const override;

  private:
    explicit RunGoal(int32_t cardAmount) : PhaseGoal(cardAmount) {}
    // What a run of `count` cards from `start` takes at its ends.
    static EndMasks RunMasks(int64_t start, int32_t count);
    // The length of a closed run once FillGroupToMinLength has placed the jokers left.
    int32_t ToppedUpLength(int32_t length, int32_t available) const {
        return length < neededLenght && length + available >= neededLenght ? length + available
                                                                           : length;
    }
    // The summary of number cards whose values are the set bits of `present` (bit v for value
    // v) and `repeats` more cards of those values, with the given jokers.
    CandidateSummary SummarizeValues(uint32_t present, int32_t repeats, int32_t jokers) const;
    // The runs of those values alone (no repeats): from RunWalkMemo, or walked anew.
    RunWalk KnownWalk(uint32_t present, int32_t jokers) const;
    RunWalk WalkValues(uint32_t present, int32_t jokers) const;
    // ScoreWithout for a number card of a value in the usual profile; `walks` is the memo's row
    // for the goal's length and the profile's jokers.
    int32_t ScoreWithoutValue(const HandProfile& profile, int32_t score, int32_t value,
                              const RunWalkMemo::Row& walks) const;
};

}  // namespace Marlix
