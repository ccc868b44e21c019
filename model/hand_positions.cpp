#include "model/hand_positions.h"

#include <bit>

#include "model/game_error.h"

namespace Marlix {

namespace {

// Whether two cards share an id. A bit for each id's low bits first: cards dealt in a row have
// ids in a row, so the bits seldom collide, and only a card whose bit is taken is compared with
// the cards before it.
bool HasRepeatedId(const CardList& cards) {
    std::array<uint64_t, 4> seen{};
    for (size_t i = 0; i < cards.size(); i++) {
        const auto id = static_cast<uint32_t>(cards[i]->Id);
        uint64_t& word = seen[(id >> 6U) & 3U];
        const uint64_t bit = uint64_t{1} << (id & 63U);
        if ((word & bit) != 0) {
            for (size_t j = 0; j < i; j++) {
                if (cards[j]->Id == cards[i]->Id) {
                    return true;
                }
            }
        }
        word |= bit;
    }
    return false;
}

}  // namespace

std::optional<HandPositions> HandPositions::Of(const CardList& cards) {
    if (cards.size() > MAX_CARDS || HasRepeatedId(cards)) {
        return std::nullopt;
    }
    HandPositions hand;
    for (size_t i = 0; i < cards.size(); i++) {
        const Card& card = *cards[i];
        const PositionSet position = PositionSet{1} << i;
        if (card.IsWildCard()) {
            hand.wild |= position;
            hand.jokers++;
        } else if (card.IsValueCard()) {
            if (!HandProfile::IsUsualNumber(card)) {
                return std::nullopt;
            }
            hand.byValue[static_cast<size_t>(card.Value)] |= position;
            hand.byColor[static_cast<size_t>(card.color)] |= position;
            hand.numbers |= position;
        }
    }
    return hand;
}

HandPositions HandPositions::Without(const GroupPositions& group) const {
    HandPositions rest = *this;
    const PositionSet kept = ~group.numbers;
    for (PositionSet& cards : rest.byValue) {
        cards &= kept;
    }
    for (PositionSet& cards : rest.byColor) {
        cards &= kept;
    }
    rest.numbers &= kept;
    for (int32_t i = 0; i < group.jokers && rest.wild != 0; i++) {
        rest.wild &= rest.wild - 1;
    }
    rest.jokers -= group.jokers;
    return rest;
}

int32_t NthJoker(const HandPositions& hand, int32_t index) {
    PositionSet wild = hand.wild;
    for (int32_t i = 0; i < index && wild != 0; i++) {
        wild &= wild - 1;
    }
    if (wild == 0) {
        throw GameError("No more jockers");
    }
    return std::countr_zero(wild);
}

}  // namespace Marlix
