/*
 * Derives a card's label, score and debug text from its fields alone.
 */
#include "model/card.h"

namespace Marlix {

const Card::ValueComparer Card::valueComparer{};
const Card::ColorComparer Card::colorComparer{};

std::string Card::StringValue() const {
    if (Value == SKIP_VALUE) {
        return "Ø";
    }
    if (Value == JOCKER_VALUE) {
        return "*";
    }
    return std::to_string(Value);
}

int32_t Card::Points() const {
    // Skip and joker are tested first, since their values -1 and 0 would otherwise score 5 below.
    if (Value == SKIP_VALUE) {
        return 15;
    }
    if (Value == JOCKER_VALUE) {
        return 20;
    }
    // The limit is exclusive: a 10 still scores 5, an 11 scores 10.
    return Value > 10 ? 10 : 5;
}

std::string Card::ToString() const {
    return "[Card: Id=" + std::to_string(Id) + ", Value=" + std::to_string(Value) +
           ", color=" + std::to_string(color) + "]";
}

}  // namespace Marlix
