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

CardGroups KeyedGoal::FindCandidateGroups(const CardList& cards, int32_t minLength) const {
    // Room for the usual number of keys and group lengths up front: this runs for every hand
    // the computer considers laying down.
    constexpr size_t USUAL_KEYS = 12;
    CardGroups groups;
    groups.reserve(USUAL_KEYS);
    std::vector<int32_t> keys;
    keys.reserve(USUAL_KEYS);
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
            CardList& group = groups.emplace_back();
            group.reserve(static_cast<size_t>(std::max(neededLenght, 1)));
            group.push_back(card);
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
    // A group's length is only known once every card is seen.
    if (minLength > 1) {
        std::erase_if(groups, [minLength](const CardList& group) {
            return static_cast<int32_t>(group.size()) < minLength;
        });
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
