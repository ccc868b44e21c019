#include "model/keyed_goal.h"

#include <algorithm>
#include <array>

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

bool KeyedGoal::IsGroupValide(const CardList& group) const {
    if (static_cast<int32_t>(group.size()) < neededLenght) {
        return false;
    }
    const Card* first = nullptr;
    for (const CardPtr& card : group) {
        if (card->IsSkipCard()) {
            return false;
        }
        if (card->IsWildCard()) {
            continue;
        }
        if (first == nullptr) {
            first = card.get();
        } else if (KeyOf(*card) != KeyOf(*first)) {
            return false;
        }
    }
    return first != nullptr;
}

CardGroups KeyedGoal::FindCompliantGroups(const CardList& cards) const {
    CardGroups groups;
    std::vector<int32_t> keys;
    CardList jokers;
    for (const CardPtr& card : cards) {
        if (card->IsSkipCard()) {
            continue;
        }
        if (card->IsWildCard()) {
            jokers.push_back(card);
            continue;
        }
        const int32_t key = KeyOf(*card);
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) {
            keys.push_back(key);
            groups.emplace_back().push_back(card);
        } else {
            groups[static_cast<size_t>(found - keys.begin())].push_back(card);
        }
    }
    if (!jokers.empty()) {
        for (CardList& group : groups) {
            const int32_t length = static_cast<int32_t>(group.size());
            const int32_t shortfall = neededLenght - length;
            if (length < neededLenght && static_cast<size_t>(shortfall) <= jokers.size()) {
                group.insert(group.end(), jokers.begin(), jokers.begin() + shortfall);
            }
        }
    }
    return groups;
}

int32_t KeyedGoal::CandidateGroupsScore(const CardList& cards) const {
    // Counts per key in a small local table; an unusual hand with very many distinct keys (only
    // possible with hand-made data) takes the general path.
    constexpr size_t MAX_KEYS = 16;
    std::array<int32_t, MAX_KEYS> keys{};
    std::array<int32_t, MAX_KEYS> counts{};
    size_t keyCount = 0;
    int32_t jokers = 0;
    for (const CardPtr& card : cards) {
        if (card->IsSkipCard()) {
            continue;
        }
        if (card->IsWildCard()) {
            jokers++;
            continue;
        }
        const int32_t key = KeyOf(*card);
        size_t slot = 0;
        while (slot < keyCount && keys[slot] != key) {
            slot++;
        }
        if (slot == keyCount) {
            if (keyCount == MAX_KEYS) {
                return PhaseGoal::CandidateGroupsScore(cards);
            }
            keys[keyCount] = key;
            counts[keyCount] = 0;
            keyCount++;
        }
        counts[slot]++;
    }
    int32_t score = 0;
    for (size_t slot = 0; slot < keyCount; slot++) {
        int32_t length = counts[slot];
        if (jokers > 0 && length < neededLenght && neededLenght - length <= jokers) {
            length = neededLenght;
        }
        length = std::min(length, neededLenght);
        score += length * length;
    }
    return score;
}

}  // namespace Marlix
