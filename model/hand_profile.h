#pragma once

#include <array>
#include <cstdint>

#include "model/card.h"

namespace Marlix {

// The number of set bits, counted inline: without a target that has the instruction, the
// library's std::popcount is a call, and the computer counts bits at every decision.
inline int32_t CountBits(uint64_t bits) {
    bits -= (bits >> 1U) & 0x5555555555555555U;
    bits = (bits & 0x3333333333333333U) + ((bits >> 2U) & 0x3333333333333333U);
    bits = (bits + (bits >> 4U)) & 0x0f0f0f0f0f0f0f0fU;
    return static_cast<int32_t>((bits * 0x0101010101010101U) >> 56U);
}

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
    // Bit v is set while some card of value v is counted, bit c while some card of colour c.
    uint32_t presentValues = 0;
    uint32_t presentColors = 0;
    // How many values have cards.
    int32_t distinctValues = 0;
    int32_t jokers = 0;
    int32_t numbers = 0;
    int32_t unusualCards = 0;

    static HandProfile Of(const CardList& cards) {
        // The figures that every card changes are kept in locals, so that they stay in
        // registers; the number of values is read from their bits at the end.
        HandProfile profile;
        uint32_t values = 0;
        uint32_t colors = 0;
        int32_t jokers = 0;
        int32_t numbers = 0;
        int32_t unusual = 0;
        for (const CardPtr& card : cards) {
            const int32_t value = card->Value;
            // Number cards, the most of a hand, are told by one comparison (unsigned, a value
            // below 1 wraps round to a large number); jokers and skip cards are asked after.
            if (static_cast<uint32_t>(value) - 1U >= static_cast<uint32_t>(MAX_VALUE)) {
                if (value == Card::JOCKER_VALUE) {
                    jokers++;
                } else if (value != Card::SKIP_VALUE) {
                    unusual++;
                }
                continue;
            }
            const auto color = static_cast<uint32_t>(card->color);
            if (color >= static_cast<uint32_t>(COLOR_LIMIT)) {
                unusual++;
                continue;
            }
            profile.valueCounts[static_cast<uint32_t>(value)]++;
            profile.colorCounts[color]++;
            values |= 1U << static_cast<uint32_t>(value);
            colors |= 1U << color;
            numbers++;
        }
        profile.presentValues = values;
        profile.presentColors = colors;
        profile.distinctValues = CountBits(values);
        profile.jokers = jokers;
        profile.numbers = numbers;
        profile.unusualCards = unusual;
        return profile;
    }

    bool IsUsual() const { return unusualCards == 0; }

    // Whether the card is a number card in the counted ranges (a joker or a skip card is not).
    static bool IsUsualNumber(const Card& card) {
        // Unsigned, a value below 1 or a colour below 0 wraps round to a large number.
        return static_cast<uint32_t>(card.Value) - 1U < static_cast<uint32_t>(MAX_VALUE) &&
               static_cast<uint32_t>(card.color) < static_cast<uint32_t>(COLOR_LIMIT);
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
            const int32_t valueCount = Count(valueCounts, presentValues, card.Value, delta);
            // A value comes with its first card and goes with its last.
            distinctValues += delta > 0 ? (valueCount == 1 ? 1 : 0) : (valueCount == 0 ? -1 : 0);
            Count(colorCounts, presentColors, card.color, delta);
            numbers += delta;
        }
    }

  private:
    // Counts one card in the entry and keeps the entry's bit; answers the new count.
    template <size_t N>
    static int32_t Count(std::array<int32_t, N>& counts, uint32_t& present, int32_t index,
                         int32_t delta) {
        int32_t& count = counts[static_cast<size_t>(index)];
        count += delta;
        const uint32_t bit = 1U << static_cast<uint32_t>(index);
        present = count != 0 ? present | bit : present & ~bit;
        return count;
    }
};

}  // namespace Marlix
