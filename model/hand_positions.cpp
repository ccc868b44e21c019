#include "model/hand_positions.h"

#include <bit>

#include "model/game_error.h"

namespace Marlix {

namespace {

// Whether the card at `index` has the id of a card before it. `seen` holds a bit for each id's
// low bits: cards dealt in a row have ids in a row, so the bits seldom collide, and only a card
// whose bit is taken is compared with the cards before it.
bool RepeatsAnId(const CardList& cards, size_t index, std::array<uint64_t, 4>& seen) {
    const int32_t id = cards[index]->Id;
    const auto low = static_cast<uint32_t>(id);
    uint64_t& word = seen[(low >> 6U) & 3U];
    const uint64_t bit = uint64_t{1} << (low & 63U);
    const bool taken = (word & bit) != 0;
    word |= bit;
    if (taken) {
        for (size_t j = 0; j < index; j++) {
            if (cards[j]->Id == id) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<HandPositions> HandPositions::Of(const CardList& cards) {
    std::optional<HandPositions> positions;
    if (cards.size() > MAX_CARDS) {
        return positions;
    }
    // Built in place, in one pass with the check of the ids.
    HandPositions& hand = positions.emplace();
    std::array<uint64_t, 4> seen{};
    PositionSet numbers = 0;
    PositionSet wild = 0;
    for (size_t i = 0; i < cards.size(); i++) {
        if (RepeatsAnId(cards, i, seen)) {
            positions.reset();
            return positions;
        }
        const Card& card = *cards[i];
        const PositionSet position = PositionSet{1} << i;
        if (HandProfile::IsUsualNumber(card)) {
            hand.byValue[static_cast<size_t>(card.Value)] |= position;
            hand.byColor[static_cast<size_t>(card.color)] |= position;
            numbers |= position;
        } else if (card.IsWildCard()) {
            wild |= position;
        } else if (!card.IsSkipCard()) {
            // A number card outside the generated ranges.
            positions.reset();
            return positions;
        }
    }
    hand.numbers = numbers;
    hand.wild = wild;
    hand.jokers = CountBits(wild);
    return positions;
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
