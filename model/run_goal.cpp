#include "model/run_goal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "model/card_list.h"
#include "model/game_random.h"
#include "model/goal_language.h"

namespace Marlix {

std::shared_ptr<RunGoal> RunGoal::CreateRunGoal(int32_t cardAmount) {
    return std::shared_ptr<RunGoal>(new RunGoal(cardAmount));
}

namespace {

// What one pass over a group tells: whether it is a run of at least `needed` cards (number
// cards at consecutive values within 1 to 12, jokers standing for the values of their places,
// no skip card, at least one number card), and then its first value and its jokers.
struct RunShape {
    bool valid = false;
    int64_t start = 0;
    int32_t jokers = 0;
};

template <typename Group>
RunShape WalkRun(const Group& group, int32_t needed) {
    RunShape walk;
    const auto count = static_cast<int64_t>(group.size());
    if (count < needed) {
        return walk;
    }
    bool started = false;
    int64_t start = 0;
    int32_t jokers = 0;
    for (int64_t i = 0; i < count; i++) {
        const Card& card = CardAt(group, static_cast<size_t>(i));
        if (card.IsSkipCard()) {
            return walk;
        }
        if (card.IsWildCard()) {
            jokers++;
            continue;
        }
        if (!started) {
            start = static_cast<int64_t>(card.Value) - i;
            started = true;
        } else if (card.Value != start + i) {
            return walk;
        }
    }
    if (!started || start < 1 || start + count - 1 > 12) {
        return walk;
    }
    return RunShape{true, start, jokers};
}

}  // namespace

bool RunGoal::IsValid(const GroupView& group) const {
    return WalkRun(group, neededLenght).valid;
}

GroupFit RunGoal::FitOf(const CardList& group) const {
    const RunShape walk = WalkRun(group, neededLenght);
    GroupFit fit;
    fit.valid = walk.valid;
    fit.count = static_cast<int32_t>(group.size());
    if (!walk.valid) {
        return fit;
    }
    // The first value of a valid run lies between 1 and 12.
    fit.key = static_cast<int32_t>(walk.start);
    fit.jokers = walk.jokers;
    fit.takes = RunMasks(walk.start, fit.count);
    return fit;
}

EndMasks RunGoal::MayFit(const CardList& group) const {
    // With the card the run still starts where the first number card puts its start.
    for (size_t i = 0; i < group.size(); i++) {
        if (group[i]->IsValueCard()) {
            return RunMasks(static_cast<int64_t>(group[i]->Value) - static_cast<int64_t>(i),
                            static_cast<int32_t>(group.size()));
        }
    }
    return EndMasks::All();
}

EndMasks RunGoal::RunMasks(int64_t start, int32_t count) {
    // A joker, or the number card of the value next to that end, where the run has room.
    const int64_t back = start + count;
    const int64_t front = start - 1;
    EndMasks masks;
    masks.values[static_cast<size_t>(GroupEnd::Back)] =
        back >= 1 && back <= 12 ? 1U | 1U << static_cast<uint32_t>(back) : 0U;
    masks.values[static_cast<size_t>(GroupEnd::Front)] =
        front >= 1 && front <= 12 ? 1U | 1U << static_cast<uint32_t>(front) : 0U;
    return masks;
}

bool RunGoal::FitsValidGroup(const GroupFit& fit, const Card& card, GroupEnd end) const {
    if (card.IsSkipCard()) {
        return false;
    }
    // The value the card stands for at that end.
    const int32_t value = end == GroupEnd::Back ? fit.key + fit.count : fit.key - 1;
    return value >= 1 && value <= 12 && (card.IsWildCard() || card.Value == value);
}

void RunGoal::FillGroupToMinLength(CardList& group, int32_t availableJockers,
                                   const CardList& wildCards) const {
    const int32_t length = static_cast<int32_t>(group.size());
    if (length >= neededLenght || length + availableJockers < neededLenght) {
        return;
    }
    int64_t first = group.front()->Value;
    int64_t last = group.back()->Value;
    while (availableJockers > 0) {
        availableJockers--;
        const CardPtr& joker = wildCards[static_cast<size_t>(availableJockers)];
        if (12 - last > first - 1) {
            group.push_back(joker);
            last++;
        } else {
            group.insert(group.begin(), joker);
            first--;
        }
    }
}

CardGroups RunGoal::FindCandidateGroups(const CardList& cards, int32_t minLength) const {
    CardList jokers;
    // The number cards are sorted by reference; only the groups hold cards of their own.
    std::vector<const CardPtr*> numbers;
    numbers.reserve(cards.size());
    for (const CardPtr& card : cards) {
        if (card->IsWildCard()) {
            jokers.push_back(card);
        } else if (card->IsValueCard()) {
            numbers.push_back(&card);
        }
    }
    CardGroups result;
    if (numbers.empty()) {
        return result;
    }
    // Stable, so that of two equal cards the earlier one in the hand joins the run.
    StableSortByValue(numbers, [](const CardPtr* card) -> const Card& { return **card; });

    const int32_t jokerCount = static_cast<int32_t>(jokers.size());
    int32_t available = jokerCount;
    if (minLength <= 1) {
        result.reserve(numbers.size());
    }
    CardList current;
    current.reserve(cards.size());
    const auto closeCurrent = [&] {
        FillGroupToMinLength(current, available, jokers);
        if (static_cast<int32_t>(current.size()) >= minLength) {
            result.push_back(std::move(current));
            current = CardList();
        } else {
            current.clear();
        }
    };
    int64_t expected = (*numbers.front())->Value;
    for (const CardPtr* number : numbers) {
        const CardPtr& card = *number;
        const int64_t value = card->Value;
        if (value == expected) {
            current.push_back(card);
            expected++;
        } else if (value < expected) {
            if (minLength <= 1) {
                result.push_back(CardList{card});
            }
        } else {
            const int64_t gap = value - expected;
            if (gap <= available) {
                for (int64_t g = 0; g < gap; g++) {
                    available--;
                    current.push_back(jokers[static_cast<size_t>(available)]);
                }
                current.push_back(card);
                expected = value + 1;
            } else {
                closeCurrent();
                available = jokerCount;
                current.reserve(cards.size());
                current.push_back(card);
                expected = value + 1;
            }
        }
    }
    closeCurrent();
    return result;
}

void RunGoal::FindFullGroupPositions(const CardList& /*cards*/, const HandPositions& hand,
                                     GroupPositionList& groups) const {
    groups.size = 0;
    const int32_t jokers = hand.jokers;
    // The walk of FindCandidateGroups over the values in ascending order. A run takes the first
    // card of each of its values in hand order (the sort is stable), the jokers its gaps need
    // and, topped up to the goal's length, all the others.
    int32_t available = jokers;
    PositionSet numbers = 0;
    int32_t length = 0;
    int32_t expected = -1;
    const auto closeRun = [&] {
        if (length < neededLenght && length + available >= neededLenght) {
            length += available;
            available = 0;
        }
        if (length >= neededLenght) {
            groups.Add({numbers, jokers - available});
        }
    };
    for (int32_t value = 1; value <= HandProfile::MAX_VALUE; value++) {
        const PositionSet cards = hand.byValue[static_cast<size_t>(value)];
        if (cards == 0) {
            continue;
        }
        const PositionSet first = cards & (~cards + 1);
        if (expected < 0) {
            expected = value;
        }
        const int32_t gap = value - expected;
        if (gap <= available) {
            available -= gap;
            length += gap + 1;
            numbers |= first;
        } else {
            closeRun();
            available = jokers;
            length = 1;
            numbers = first;
        }
        expected = value + 1;
    }
    if (expected >= 0) {
        closeRun();
    }
}

void RunGoal::ListGroup(const CardList& cards, const HandPositions& hand,
                        const GroupPositions& group, GroupSlots& slots) const {
    // The search takes the hand's jokers from the last one backwards: first for the gaps, in
    // ascending order, then for topping the run up (FillGroupToMinLength), each at the end
    // with more room. The run grows at both ends, so it is laid out in the middle of a buffer
    // twice the size of a hand.
    std::array<int32_t, HandProfile::MAX_VALUE + 1> positionOf{};
    positionOf.fill(-1);
    for (PositionSet numbers = group.numbers; numbers != 0; numbers &= numbers - 1) {
        const int32_t position = std::countr_zero(numbers);
        positionOf[static_cast<size_t>(cards[static_cast<size_t>(position)]->Value)] = position;
    }
    int32_t taken = 0;
    const auto nextJoker = [&] { return NthJoker(hand, hand.jokers - 1 - taken++); };
    std::array<int32_t, 2 * HandPositions::MAX_CARDS> run{};
    size_t begin = HandPositions::MAX_CARDS;
    size_t end = begin;
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t value = 1; value <= HandProfile::MAX_VALUE; value++) {
        const int32_t position = positionOf[static_cast<size_t>(value)];
        if (position < 0) {
            continue;
        }
        for (int32_t gap = last < 0 ? value : last + 1; gap < value; gap++) {
            run[end++] = nextJoker();
        }
        run[end++] = position;
        first = first < 0 ? value : first;
        last = value;
    }
    while (taken < group.jokers) {
        const int32_t joker = nextJoker();
        if (12 - last > first - 1) {
            run[end++] = joker;
            last++;
        } else {
            run[--begin] = joker;
            first--;
        }
    }
    slots.size = 0;
    for (size_t i = begin; i < end; i++) {
        slots.Add(run[i]);
    }
}

namespace {

// How many consecutive values a value has present right below and right above it.
struct BlockAround {
    int32_t below = 0;
    int32_t above = 0;

    // `present` has bit v for value v (1 to 12); the value's own bit is not read.
    static BlockAround Of(uint32_t present, int32_t value) {
        const auto shift = static_cast<uint32_t>(value);
        return BlockAround{std::countl_one(present << (32U - shift)),
                           std::countr_one(present >> (shift + 1U))};
    }
};

}  // namespace

CandidateSummary RunGoal::SummarizeProfile(const HandProfile& profile) const {
    return SummarizeValues(profile.presentValues, profile.numbers - profile.distinctValues,
                           profile.jokers);
}

CandidateSummary RunGoal::SummarizeValues(uint32_t present, int32_t repeats, int32_t jokers) const {
    const RunWalk walk = KnownWalk(present, jokers);
    // Beyond its first card a value only gives one-card groups, one for each repeat.
    const int32_t groups = repeats + walk.runs;
    const int32_t longest = repeats > 0 && walk.longest < 1 ? 1 : walk.longest;
    return CandidateSummary{repeats * GroupScore(1) + walk.score, groups,
                            longest >= neededLenght && groups > 0};
}

RunWalk RunGoal::KnownWalk(uint32_t present, int32_t jokers) const {
    return RunWalkMemo::Find(neededLenght, present, jokers,
                             [&] { return WalkValues(present, jokers); });
}

RunWalk RunGoal::WalkValues(uint32_t present, int32_t jokers) const {
    RunWalk walk;
    const auto closeRun = [&](int32_t length, int32_t available) {
        const int32_t closed = ToppedUpLength(length, available);
        walk.score += GroupScore(closed);
        walk.runs++;
        walk.longest = closed > walk.longest ? closed : walk.longest;
    };
    // The walk of FindCompliantGroups over the values in ascending order, keeping only the
    // length of the current run. Consecutive values never open a gap, so the walk takes each
    // block of them at once: the lowest block of `present` is the bits from its lowest set bit
    // up to the first clear one, and adding the lowest set bit carries into that clear bit.
    if (present == 0) {
        return walk;
    }
    int32_t available = jokers;
    int32_t length = 0;
    int32_t expected = std::countr_zero(present);
    while (present != 0) {
        const auto start = static_cast<int32_t>(std::countr_zero(present));
        const uint32_t carried = present + (present & (~present + 1U));
        const auto end = static_cast<int32_t>(std::countr_zero(carried));
        present &= carried;
        const int32_t gap = start - expected;
        if (gap <= available) {
            available -= gap;
            length += gap + end - start;
        } else {
            closeRun(length, available);
            available = jokers;
            length = end - start;
        }
        expected = end;
    }
    closeRun(length, available);
    return walk;
}

int32_t RunGoal::ScoreWithout(const HandProfile& profile, int32_t score,
                              const Card& removed) const {
    if (!HandProfile::IsUsualNumber(removed)) {
        return PhaseGoal::ScoreWithout(profile, score, removed);
    }
    return ScoreWithoutValue(profile, score, removed.Value,
                             RunWalkMemo::RowFor(neededLenght, profile.jokers));
}

inline int32_t RunGoal::ScoreWithoutValue(const HandProfile& profile, int32_t score, int32_t value,
                                          const RunWalkMemo::Row& walks) const {
    if (profile.valueCounts[static_cast<size_t>(value)] > 1) {
        return score - GroupScore(1);
    }
    if (profile.jokers == 0) {
        // Without jokers every block of consecutive values is a run of its own: the value's
        // block splits in two.
        const BlockAround block = BlockAround::Of(profile.presentValues, value);
        return score - GroupScore(block.below + 1 + block.above) + GroupScore(block.below) +
               GroupScore(block.above);
    }
    // The value's only card leaves the walk; the repeats of other values stay.
    const uint32_t rest = profile.presentValues & ~(1U << static_cast<uint32_t>(value));
    return (profile.numbers - profile.distinctValues) * GroupScore(1) +
           walks.Find(rest, [&] { return WalkValues(rest, profile.jokers); }).score;
}

void RunGoal::ScoreWithoutEachKey(const HandProfile& profile, int32_t score,
                                  KeyScores& scores) const {
    const RunWalkMemo::Row walks = RunWalkMemo::RowFor(neededLenght, profile.jokers);
    for (uint32_t present = profile.presentValues; present != 0; present &= present - 1) {
        const int32_t value = std::countr_zero(present);
        scores[static_cast<size_t>(value)] = ScoreWithoutValue(profile, score, value, walks);
    }
}

int32_t RunGoal::GainWith(const HandProfile& profile, const Card& added) const {
    if (!HandProfile::IsUsualNumber(added)) {
        return PhaseGoal::GainWith(profile, added);
    }
    const auto value = static_cast<size_t>(added.Value);
    if (profile.valueCounts[value] > 0) {
        return GroupScore(1);
    }
    if (profile.jokers == 0) {
        // Without jokers every block of consecutive values is a run of its own: the value joins
        // the blocks next to it into one.
        const BlockAround block = BlockAround::Of(profile.presentValues, added.Value);
        return GroupScore(block.below + 1 + block.above) - GroupScore(block.below) -
               GroupScore(block.above);
    }
    // A new value joins the walk; the repeats stay.
    return KnownWalk(profile.presentValues | (1U << value), profile.jokers).score -
           KnownWalk(profile.presentValues, profile.jokers).score;
}

void RunGoal::FreezeGroup(CardList& group) const {
    int64_t start = 0;
    for (size_t i = 0; i < group.size(); i++) {
        if (group[i]->IsValueCard()) {
            start = static_cast<int64_t>(group[i]->Value) - static_cast<int64_t>(i);
            break;
        }
    }
    if (start < 1) {
        start = 1;
    }
    for (size_t i = 0; i < group.size(); i++) {
        Card& card = *group[i];
        if (card.IsWildCard()) {
            card.color = Game::RND.Next(1, 5);
        }
        card.Value = static_cast<int32_t>(start + static_cast<int64_t>(i));
    }
}

CardList RunGoal::SortCards(const CardList& cards) const {
    if (cards.size() < 2) {
        return cards;
    }
    CardList result;
    result.reserve(cards.size());
    size_t position = 0;
    while (position < cards.size() && !cards[position]->IsValueCard()) {
        result.push_back(cards[position]);
        position++;
    }
    if (position == cards.size()) {
        return result;
    }
    CardList numbers;
    CardList spareJokers;
    for (; position < cards.size(); position++) {
        const CardPtr& card = cards[position];
        if (card->IsValueCard()) {
            numbers.push_back(card);
        } else if (card->IsWildCard()) {
            spareJokers.push_back(card);
        }
    }
    StableSortByValue(numbers);

    size_t nextJoker = 0;
    int64_t previous = numbers.front()->Value;
    result.push_back(numbers.front());
    for (size_t i = 1; i < numbers.size(); i++) {
        const int64_t value = numbers[i]->Value;
        while (value > previous + 1 && nextJoker < spareJokers.size()) {
            result.push_back(spareJokers[nextJoker++]);
            previous++;
        }
        result.push_back(numbers[i]);
        previous = value;
    }
    int64_t highest = numbers.back()->Value;
    for (; nextJoker < spareJokers.size(); nextJoker++) {
        if (highest < 12) {
            result.push_back(spareJokers[nextJoker]);
            highest++;
        } else {
            result.insert(result.begin(), spareJokers[nextJoker]);
        }
    }
    return result;
}

std::string RunGoal::ToString() const {
    static constexpr std::array<const char*, 9> GERMAN = {
        "Zweierfolge",   "Dreierfolge", "Viererfolge", "Fünferfolge", "Sechserfolge",
        "Siebenerfolge", "Achterfolge", "Neunerfolge", "Zehnerfolge"};
    const std::string n = std::to_string(neededLenght);
    switch (CurrentGoalLanguage()) {
        case GoalLanguage::Russian:
            return "Стрит из " + n + " карт";
        case GoalLanguage::French:
            return "Suite de " + n + " cartes";
        case GoalLanguage::German:
            if (neededLenght >= 2 && neededLenght <= 10) {
                return GERMAN[static_cast<size_t>(neededLenght - 2)];
            }
            return "Folge von " + n + " Karten";
        case GoalLanguage::Italian:
            return "Eseguire di " + n + " carte";
        case GoalLanguage::Spanish:
            return "Carrera de " + n + " cartas";
        case GoalLanguage::English:
            break;
    }
    return "Run of " + n;
}

}  // namespace Marlix
