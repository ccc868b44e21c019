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

CandidateSummary KeyedGoal::SummarizeCandidates(const CardList& cards) const {
    // Counts per key in a small table indexed by the key (values and colours of generated cards
    // fit); hand-made data with other keys takes the general path.
    constexpr int32_t KEY_LIMIT = 16;
    std::array<int32_t, KEY_LIMIT> counts{};
    int32_t jokers = 0;
    for (const CardPtr& card : cards) {
        const Card& c = *card;
        if (c.IsSkipCard()) {
            continue;
        }
        if (c.IsWildCard()) {
            jokers++;
            continue;
        }
        const int32_t key = KeyOf(c);
        if (key < 0 || key >= KEY_LIMIT) {
            return PhaseGoal::SummarizeCandidates(cards);
        }
        counts[static_cast<size_t>(key)]++;
    }
    CandidateSummary summary;
    for (int32_t length : counts) {
        if (length == 0) {
            continue;
        }
        if (jokers > 0 && length < neededLenght && neededLenght - length <= jokers) {
            length = neededLenght;
        }
        AddCandidate(summary, length);
    }
    return summary;
}

}  // namespace Marlix
