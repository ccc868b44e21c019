#pragma once

#include <array>
#include <cstdint>

#include "model/card.h"

namespace Marlix {

// A hand reduced to what the goals' candidate summaries depend on: how many number cards of
// each value and of each colour, and how many jokers. The order of the cards does not change
// any summary, so the computer can score a hand, take a card out and score it again without
// walking the cards each time. Cards outside the generated ranges (only in hand-made data) mark
// the profile unusual; such hands are summarised from their groups instead.
struct HandProfile {
    static constexpr int32_t MAX_VALUE = 12;
    static constexpr int32_t COLOR_LIMIT = 16;

    std::array<int32_t, MAX_VALUE + 1> valueCounts{};
    std::array<int32_t, COLOR_LIMIT> colorCounts{};
    // Bit v is set while some card of value v is counted.
    uint32_t presentValues = 0;
    int32_t jokers = 0;
    int32_t numbers = 0;
    int32_t unusualCards = 0;

    static HandProfile Of(const CardList& cards) {
        HandProfile profile;
        for (const CardPtr& card : cards) {
            profile.Add(*card, 1);
        }
        return profile;
    }

    bool IsUsual() const { return unusualCards == 0; }

    // Whether a number card falls in the counted ranges.
    static bool IsUsualNumber(const Card& card) {
        return card.Value >= 1 && card.Value <= MAX_VALUE && card.color >= 0 &&
               card.color < COLOR_LIMIT;
    }

    // Adds (delta 1) or removes (delta -1) one card.
    void Add(const Card& card, int32_t delta) {
        if (card.Value == Card::JOCKER_VALUE) {
            jokers += delta;
        } else if (card.Value != Card::SKIP_VALUE) {
            if (!IsUsualNumber(card)) {
                unusualCards += delta;
                return;
            }
            int32_t& count = valueCounts[static_cast<size_t>(card.Value)];
            count += delta;
            const uint32_t bit = 1U << static_cast<uint32_t>(card.Value);
            presentValues = count != 0 ? presentValues | bit : presentValues & ~bit;
            colorCounts[static_cast<size_t>(card.color)] += delta;
            numbers += delta;
        }
    }
};

}  // namespace Marlix
