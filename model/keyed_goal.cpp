#include "model/keyed_goal.h"

#include <algorithm>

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

bool KeyedGoal::IsValid(const GroupView& group) const {
    if (static_cast<int32_t>(group.size()) < neededLenght) {
        return false;
    }
    const Card* first = nullptr;
    for (size_t i = 0; i < group.size(); i++) {
        const Card& card = group[i];
        if (card.IsSkipCard()) {
            return false;
        }
        if (card.IsWildCard()) {
            continue;
        }
        if (first == nullptr) {
            first = &card;
        } else if (KeyOf(card) != KeyOf(*first)) {
            return false;
        }
    }
    return first != nullptr;
}

CardGroups KeyedGoal::FindCandidateGroups(const CardList& cards, int32_t minLength) const {
    // The keys in the order they first appear, with their card counts; a group is only built
    // once its length is known to be enough.
    struct KeyCount {
        int32_t key;
        int32_t count;
    };
    constexpr size_t USUAL_KEYS = 12;
    std::vector<KeyCount> keys;
    keys.reserve(USUAL_KEYS);
    int32_t jokers = 0;
    for (const CardPtr& card : cards) {
        if (card->IsWildCard()) {
            jokers++;
        } else if (card->IsValueCard()) {
            const int32_t key = KeyOf(*card);
            const auto found = std::find_if(keys.begin(), keys.end(), [key](const KeyCount& entry) {
                return entry.key == key;
            });
            if (found == keys.end()) {
                keys.push_back({key, 1});
            } else {
                found->count++;
            }
        }
    }
    CardGroups groups;
    groups.reserve(keys.size());
    for (const KeyCount& entry : keys) {
        // A short group is topped up with the hand's first jokers when they cover the shortfall.
        const int32_t length = ToppedUpLength(entry.count, jokers);
        if (length < minLength) {
            continue;
        }
        CardList& group = groups.emplace_back();
        group.reserve(static_cast<size_t>(length));
        for (const CardPtr& card : cards) {
            if (card->IsValueCard() && KeyOf(*card) == entry.key) {
                group.push_back(card);
            }
        }
        for (auto card = cards.begin(); static_cast<int32_t>(group.size()) < length; ++card) {
            if ((*card)->IsWildCard()) {
                group.push_back(*card);
            }
        }
    }
    return groups;
}

CandidateSummary KeyedGoal::SummarizeProfile(const HandProfile& profile) const {
    CandidateSummary summary;
    auto addGroups = [&](const auto& counts) {
        for (int32_t count : counts) {
            if (count != 0) {
                AddCandidate(summary, ToppedUpLength(count, profile.jokers));
            }
        }
    };
    if (key_ == Key::Value) {
        addGroups(profile.valueCounts);
    } else {
        addGroups(profile.colorCounts);
    }
    return summary;
}

const int32_t* KeyedGoal::ProfileCount(const HandProfile& profile, const Card& card) const {
    if (!card.IsValueCard() || !HandProfile::IsUsualNumber(card)) {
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
    const auto termOf = [&](int32_t n) {
        return n == 0 ? 0 : GroupScore(ToppedUpLength(n, profile.jokers));
    };
    return score - termOf(*count) + termOf(*count - 1);
}

}  // namespace Marlix
