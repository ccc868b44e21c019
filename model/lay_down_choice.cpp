#include "model/lay_down_choice.h"

#include <bit>
#include <cstddef>

#include "model/card_list.h"
#include "model/hand_positions.h"

namespace Marlix {

namespace {

// How the chosen pair is made up.
enum class PairKind {
    // The two candidate groups as they are.
    Apart,
    // The first goal's full group in the hand without the second group, with that group.
    FirstSearchedAgain,
    // The first group, with the second goal's full group in the hand without it.
    SecondSearchedAgain,
};

struct Pair {
    size_t first;
    size_t second;
    PairKind kind;
};

// The first qualifying pair, over candidate groups in either form: lists of cards, or positions
// of the hand. `groups` tells of a group of either goal how many jokers it holds, whether two
// groups share a number card and whether a goal has a full group in the hand without a group.
template <typename Groups>
std::optional<Pair> FirstPair(const Phase& phase, int32_t jokers, const Groups& groups) {
    for (size_t a = 0; a < groups.FirstCount(); a++) {
        for (size_t b = 0; b < groups.SecondCount(); b++) {
            const auto& first = groups.First(a);
            const auto& second = groups.Second(b);
            if (jokers < groups.Jokers(first) + groups.Jokers(second)) {
                continue;
            }
            if (!groups.ShareNumberCard(first, second)) {
                return Pair{a, b, PairKind::Apart};
            }
            if (groups.HasFullGroupWithout(*phase.FirstGoal, second)) {
                return Pair{a, b, PairKind::FirstSearchedAgain};
            }
            if (groups.HasFullGroupWithout(*phase.SecondGoal, first)) {
                return Pair{a, b, PairKind::SecondSearchedAgain};
            }
        }
    }
    return std::nullopt;
}

// Whether the goal has a full group among the cards that are not in `excluded`. Where the rest
// of the hand is usual its profile tells so without building its candidate groups.
bool HasFullGroupWithout(const PhaseGoal& goal, const CardList& cards, const CardList& excluded) {
    HandProfile profile;
    for (const CardPtr& card : cards) {
        if (!ListContains(excluded, card)) {
            profile.Add(*card, 1);
        }
    }
    if (profile.IsUsual()) {
        return goal.SummarizeProfile(profile).hasFullGroup;
    }
    return goal.FindFullGroup(Phase::ExtractElements(cards, excluded)).has_value();
}

// The candidate groups as lists, as the goals' searches give them: the general form.
class GroupLists {
  public:
    GroupLists(const Phase& phase, const CardList& cards)
        : cards_(cards),
          first_(phase.FirstGoal->FindCandidateGroups(cards, phase.FirstGoal->neededLenght)),
          second_(phase.SecondGoal->FindCandidateGroups(cards, phase.SecondGoal->neededLenght)) {}

    size_t FirstCount() const { return first_.size(); }
    size_t SecondCount() const { return second_.size(); }
    const CardList& First(size_t index) const { return first_[index]; }
    const CardList& Second(size_t index) const { return second_[index]; }
    static int32_t Jokers(const CardList& group) { return Phase::CountJockers(group); }
    static bool ShareNumberCard(const CardList& a, const CardList& b) {
        for (const CardPtr& card : a) {
            if (card->IsValueCard() && ListContains(b, card)) {
                return true;
            }
        }
        return false;
    }
    bool HasFullGroupWithout(const PhaseGoal& goal, const CardList& excluded) const {
        return Marlix::HasFullGroupWithout(goal, cards_, excluded);
    }

  private:
    const CardList& cards_;
    CardGroups first_;
    CardGroups second_;
};

// The candidate groups as positions of a hand that has them: no list is built.
class GroupPositionLists {
  public:
    GroupPositionLists(const Phase& phase, const CardList& cards, const HandProfile& profile,
                       const HandPositions& hand)
        : cards_(cards), profile_(profile) {
        phase.FirstGoal->FindFullGroupPositions(cards, hand, first_);
        phase.SecondGoal->FindFullGroupPositions(cards, hand, second_);
    }

    size_t FirstCount() const { return first_.size; }
    size_t SecondCount() const { return second_.size; }
    const GroupPositions& First(size_t index) const { return first_.groups[index]; }
    const GroupPositions& Second(size_t index) const { return second_.groups[index]; }
    static int32_t Jokers(const GroupPositions& group) { return group.jokers; }
    // The hand's cards have different ids, so a number card of one group lies in the other
    // exactly when its position does.
    static bool ShareNumberCard(const GroupPositions& a, const GroupPositions& b) {
        return (a.numbers & b.numbers) != 0;
    }
    // The profile of the rest is the hand's without the group's cards.
    bool HasFullGroupWithout(const PhaseGoal& goal, const GroupPositions& excluded) const {
        HandProfile rest = profile_;
        for (PositionSet cards = excluded.numbers; cards != 0; cards &= cards - 1) {
            rest.Add(*cards_[static_cast<size_t>(std::countr_zero(cards))], -1);
        }
        rest.jokers -= excluded.jokers;
        return goal.SummarizeProfile(rest).hasFullGroup;
    }

  private:
    const CardList& cards_;
    const HandProfile& profile_;
    GroupPositionList first_;
    GroupPositionList second_;
};

// The chosen pair's groups from the goals' own searches, with distinct jokers.
void TakePair(const Phase& phase, const CardList& cards, const GroupLists& lists, const Pair& pair,
              std::optional<CardList>& group1, std::optional<CardList>& group2) {
    const CardList& first = lists.First(pair.first);
    const CardList& second = lists.Second(pair.second);
    std::optional<CardList> chosen1;
    std::optional<CardList> chosen2;
    switch (pair.kind) {
        case PairKind::Apart:
            chosen1 = first;
            chosen2 = second;
            break;
        case PairKind::FirstSearchedAgain:
            chosen1 = phase.FirstGoal->FindFullGroup(Phase::ExtractElements(cards, second));
            chosen2 = second;
            break;
        case PairKind::SecondSearchedAgain:
            chosen1 = first;
            chosen2 = phase.SecondGoal->FindFullGroup(Phase::ExtractElements(cards, first));
            break;
    }
    if (!chosen1 || !chosen2) {
        return;
    }
    Phase::DistributeJockers(cards, *chosen1, *chosen2);
    group1 = std::move(chosen1);
    group2 = std::move(chosen2);
}

bool HasPositions(const Phase& phase, const HandProfile& profile) {
    return profile.IsUsual() && phase.FirstGoal->neededLenght >= 2 &&
           (!phase.SecondGoal || phase.SecondGoal->neededLenght >= 2);
}

// FindFullGroup in positions: the first longest of the goal's full groups in the hand.
std::optional<GroupPositions> LongestFullGroup(const PhaseGoal& goal, const CardList& cards,
                                               const HandPositions& hand) {
    GroupPositionList groups;
    goal.FindFullGroupPositions(cards, hand, groups);
    std::optional<GroupPositions> longest;
    int32_t longestSize = 0;
    for (size_t i = 0; i < groups.size; i++) {
        const GroupPositions& group = groups.groups[i];
        const int32_t size = CountBits(group.numbers) + group.jokers;
        if (!longest || size > longestSize) {
            longest = group;
            longestSize = size;
        }
    }
    return longest;
}

// DistributeJockers in positions: the jokers of both groups become the hand's jokers in hand
// order, the first group's before the second's.
void DistributeJokers(const CardList& cards, const HandPositions& hand, GroupSlots& first,
                      GroupSlots& second) {
    int32_t next = 0;
    for (GroupSlots* group : {&first, &second}) {
        for (size_t i = 0; i < group->size; i++) {
            if (cards[group->at[i]]->IsWildCard()) {
                group->at[i] = static_cast<uint8_t>(NthJoker(hand, next++));
            }
        }
    }
}

}  // namespace

std::optional<bool> ChooseLayDown(const Phase& phase, const CardList& cards,
                                  const HandProfile& profile, LayDownPositions& groups) {
    groups.first.size = 0;
    groups.second.size = 0;
    if (!HasPositions(phase, profile)) {
        return std::nullopt;
    }
    const std::optional<HandPositions> hand = HandPositions::Of(cards);
    if (!hand) {
        return std::nullopt;
    }
    const PhaseGoal& firstGoal = *phase.FirstGoal;
    if (!phase.SecondGoal) {
        // The first of the goal's full groups, with the jokers its search takes.
        GroupPositionList full;
        firstGoal.FindFullGroupPositions(cards, *hand, full);
        if (full.size == 0) {
            return false;
        }
        firstGoal.ListGroup(cards, *hand, full.groups[0], groups.first);
        return true;
    }
    const PhaseGoal& secondGoal = *phase.SecondGoal;
    const GroupPositionLists lists(phase, cards, profile, *hand);
    const std::optional<Pair> pair = FirstPair(phase, profile.jokers, lists);
    if (!pair) {
        return false;
    }
    std::optional<GroupPositions> first = lists.First(pair->first);
    std::optional<GroupPositions> second = lists.Second(pair->second);
    if (pair->kind == PairKind::FirstSearchedAgain) {
        first = LongestFullGroup(firstGoal, cards, hand->Without(*second));
    } else if (pair->kind == PairKind::SecondSearchedAgain) {
        second = LongestFullGroup(secondGoal, cards, hand->Without(*first));
    }
    if (!first || !second) {
        return false;
    }
    firstGoal.ListGroup(cards, *hand, *first, groups.first);
    secondGoal.ListGroup(cards, *hand, *second, groups.second);
    DistributeJokers(cards, *hand, groups.first, groups.second);
    return true;
}

void AppendCards(const CardList& cards, const GroupSlots& slots, CardList& list) {
    for (size_t i = 0; i < slots.size; i++) {
        list.push_back(cards[slots.at[i]]);
    }
}

void ChooseGroupPair(const Phase& phase, const CardList& cards, const HandProfile& profile,
                     std::optional<CardList>& group1, std::optional<CardList>& group2) {
    const GroupLists lists(phase, cards);
    if (const std::optional<Pair> pair = FirstPair(phase, profile.jokers, lists)) {
        TakePair(phase, cards, lists, *pair, group1, group2);
    }
}

}  // namespace Marlix
