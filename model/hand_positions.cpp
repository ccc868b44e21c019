#include "model/hand_positions.h"

namespace Marlix {

std::optional<HandPositions> HandPositions::Of(const CardList& cards) {
    if (cards.size() > MAX_CARDS) {
        return std::nullopt;
    }
    HandPositions hand;
    std::array<int32_t, MAX_CARDS> ids{};
    for (size_t i = 0; i < cards.size(); i++) {
        const Card& card = *cards[i];
        const PositionSet position = PositionSet{1} << i;
        if (card.IsWildCard()) {
            hand.jokers++;
        } else if (card.IsValueCard()) {
            if (!HandProfile::IsUsualNumber(card)) {
                return std::nullopt;
            }
            hand.byValue[static_cast<size_t>(card.Value)] |= position;
            hand.byColor[static_cast<size_t>(card.color)] |= position;
            hand.numbers |= position;
        }
        ids[i] = card.Id;
        for (size_t j = 0; j < i; j++) {
            if (ids[j] == card.Id) {
                return std::nullopt;
            }
        }
    }
    return hand;
}

}  // namespace Marlix
