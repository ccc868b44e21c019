#include "model/keyed_goal.h"

#include <algorithm>
#include <bit>

namespace Marlix {

const Card* KeyedGoal::FirstNumberCard(const CardList& group) {
    for (const CardPtr& card : group) {
        if (card->IsValueCard()) {
            return card.get();
        }
    }
    return nullptr;
}

void KeyedGoal::FreezeGroup(CardList& group) const {
    const Card* first = FirstNumberCard(group);
    if (first == nullptr) {
        return;
    }
    const int32_t key = KeyOf(*first);
    for (const CardPtr& card : group) {
        FreezeCard(*card, key);
    }
}

// Whether the cards form a group of the goal, in one pass: at least neededLenght cards, no skip
// card, at least one number card and all of them of one key; with the key and the jokers.
template <typename Group>
KeyedGoal::GroupWalk KeyedGoal::WalkGroup(const Group& group) const {
    GroupWalk walk;
    if (static_cast<int32_t>(group.size()) < neededLenght) {
        return walk;
    }
    bool keyed = false;
    int32_t key = 0;
    int32_t jokers = 0;
    for (size_t i = 0; i < group.size(); i++) {
        const Card& card = CardAt(group, i);
        if (card.IsSkipCard()) {
            return walk;
        }
        if (card.IsWildCard()) {
            jokers++;
            continue;
        }
        const int32_t cardKey = KeyOf(card);
        if (!keyed) {
            key = cardKey;
            keyed = true;
        } else if (cardKey != key) {
            return walk;
        }
    }
    return GroupWalk{keyed, key, jokers};
}

bool KeyedGoal::IsValid(const GroupView& group) const {
    return WalkGroup(group).valid;
}

GroupFit KeyedGoal::FitOf(const CardList& group) const {
    const GroupWalk walk = WalkGroup(group);
    GroupFit fit;
    fit.valid = walk.valid;
    fit.count = static_cast<int32_t>(group.size());
    if (!walk.valid) {
        return fit;
    }
    fit.key = walk.key;
    fit.jokers = walk.jokers;
    fit.takes = KeyMasks(walk.key);
    return fit;
}

EndMasks KeyedGoal::MayFit(const CardList& group) const {
    // With the card the group's number cards must share the key of the first.
    const Card* first = FirstNumberCard(group);
    return first == nullptr ? EndMasks::All() : KeyMasks(KeyOf(*first));
}

EndMasks KeyedGoal::KeyMasks(int32_t key) const {
    // A joker at both ends, and a number card of the key (a key outside the stock's ranges
    // takes no masked number card).
    const auto bit = static_cast<uint32_t>(key);
    EndMasks masks;
    uint32_t values = 1U;
    if (key_ == Key::Value) {
        values |= bit <= static_cast<uint32_t>(HandProfile::MAX_VALUE) ? 1U << bit : 0U;
    } else {
        masks.colors = bit < static_cast<uint32_t>(HandProfile::COLOR_LIMIT) ? 1U << bit : 0U;
    }
    masks.values = {values, values};
    return masks;
}

bool KeyedGoal::FitsValidGroup(const GroupFit& fit, const Card& card, GroupEnd /*end*/) const {
    return card.IsWildCard() || (card.IsValueCard() && KeyOf(card) == fit.key);
}

namespace {

// The keys in the order they first appear, with their card counts.
struct KeyCount {
    int32_t key;
    int32_t count;
    int32_t group;  // index in the result for a key whose group is long enough, else -1
};

KeyCount* FindKey(std::vector<KeyCount>& keys, int32_t key) {
    const auto found = std::find_if(keys.begin(), keys.end(),
                                    [key](const KeyCount& entry) { return entry.key == key; });
    return found == keys.end() ? nullptr : &*found;
}

}  // namespace

CardGroups KeyedGoal::FindCandidateGroups(const CardList& cards, int32_t minLength) const {
    // The cards are counted by key first, so that only groups long enough are built.
    constexpr size_t USUAL_KEYS = 12;
    std::vector<KeyCount> keys;
    keys.reserve(USUAL_KEYS);
    int32_t jokers = 0;
    for (const CardPtr& card : cards) {
        if (card->IsWildCard()) {
            jokers++;
        } else if (card->IsValueCard()) {
            if (KeyCount* entry = FindKey(keys, KeyOf(*card))) {
                entry->count++;
            } else {
                keys.push_back({KeyOf(*card), 1, -1});
            }
        }
    }
    CardGroups groups;
    groups.reserve(keys.size());
    for (KeyCount& entry : keys) {
        // A short group is topped up with the hand's first jokers when they cover the shortfall.
        const int32_t length = ToppedUpLength(entry.count, jokers);
        if (length >= minLength) {
            entry.group = static_cast<int32_t>(groups.size());
            groups.emplace_back().reserve(static_cast<size_t>(length));
        }
    }
    if (groups.empty()) {
        return groups;
    }
    for (const CardPtr& card : cards) {
        if (card->IsValueCard()) {
            const int32_t group = FindKey(keys, KeyOf(*card))->group;
            if (group >= 0) {
                groups[static_cast<size_t>(group)].push_back(card);
            }
        }
    }
    for (CardList& group : groups) {
        const int32_t length = ToppedUpLength(static_cast<int32_t>(group.size()), jokers);
        for (auto card = cards.begin(); static_cast<int32_t>(group.size()) < length; ++card) {
            if ((*card)->IsWildCard()) {
                group.push_back(*card);
            }
        }
    }
    return groups;
}

void KeyedGoal::FindFullGroupPositions(const CardList& cards, const HandPositions& hand,
                                       GroupPositionList& groups) const {
    groups.size = 0;
    const int32_t jokers = hand.jokers;
    // The keys in the order they first appear: the first number card not yet grouped names the
    // next one. A short group is topped up with jokers.
    for (PositionSet rest = hand.numbers; rest != 0;) {
        const Card& first = *cards[static_cast<size_t>(std::countr_zero(rest))];
        const PositionSet keyed = key_ == Key::Value
                                      ? hand.byValue[static_cast<size_t>(first.Value)]
                                      : hand.byColor[static_cast<size_t>(first.color)];
        rest &= ~keyed;
        const int32_t count = CountBits(keyed);
        const int32_t length = ToppedUpLength(count, jokers);
        if (length >= neededLenght) {
            groups.Add({keyed, length - count});
        }
    }
}

void KeyedGoal::ListGroup(const CardList& /*cards*/, const HandPositions& hand,
                          const GroupPositions& group, GroupSlots& slots) const {
    // The key's number cards in hand order, topped up with the hand's first jokers.
    slots.size = 0;
    for (PositionSet numbers = group.numbers; numbers != 0; numbers &= numbers - 1) {
        slots.Add(std::countr_zero(numbers));
    }
    for (int32_t i = 0; i < group.jokers; i++) {
        slots.Add(NthJoker(hand, i));
    }
}

CandidateSummary KeyedGoal::SummarizeProfile(const HandProfile& profile) const {
    const int32_t* counts =
        key_ == Key::Value ? profile.valueCounts.data() : profile.colorCounts.data();
    uint32_t present = key_ == Key::Value ? profile.presentValues : profile.presentColors;
    int32_t score = 0;
    int32_t groups = 0;
    int32_t longest = 0;
    for (; present != 0; present &= present - 1) {
        const int32_t length = ToppedUpLength(counts[std::countr_zero(present)], profile.jokers);
        score += GroupScore(length);
        groups++;
        longest = length > longest ? length : longest;
    }
    return CandidateSummary{score, groups, longest >= neededLenght && groups > 0};
}

const int32_t* KeyedGoal::ProfileCount(const HandProfile& profile, const Card& card) const {
    if (!HandProfile::IsUsualNumber(card)) {
        return nullptr;
    }
    return key_ == Key::Value ? &profile.valueCounts[static_cast<size_t>(card.Value)]
                              : &profile.colorCounts[static_cast<size_t>(card.color)];
}

int32_t KeyedGoal::ScoreWithout(const HandProfile& profile, int32_t score,
                                const Card& removed) const {
    const int32_t* count = ProfileCount(profile, removed);
    if (count == nullptr) {
        return PhaseGoal::ScoreWithout(profile, score, removed);
    }
    return ScoreWithoutKey(score, *count, profile.jokers);
}

void KeyedGoal::ScoreWithoutEachKey(const HandProfile& profile, int32_t score,
                                    KeyScores& scores) const {
    const bool byValue = key_ == Key::Value;
    const int32_t* const counts = byValue ? profile.valueCounts.data() : profile.colorCounts.data();
    for (uint32_t present = byValue ? profile.presentValues : profile.presentColors; present != 0;
         present &= present - 1) {
        const auto key = static_cast<size_t>(std::countr_zero(present));
        scores[key] = ScoreWithoutKey(score, counts[key], profile.jokers);
    }
}

int32_t KeyedGoal::GainWith(const HandProfile& profile, const Card& added) const {
    const int32_t* count = ProfileCount(profile, added);
    if (count == nullptr) {
        return PhaseGoal::GainWith(profile, added);
    }
    return KeyScore(*count + 1, profile.jokers) - KeyScore(*count, profile.jokers);
}

}  // namespace Marlix
