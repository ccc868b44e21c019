#pragma once

#include "model/card.h"

namespace Marlix {

// A last-in first-out stack of cards (the discard pile); the last element is the top.
class Pile {
  public:
    CardList pile;

    int32_t Count() const { return static_cast<int32_t>(pile.size()); }
    void Push(CardPtr card) { pile.push_back(std::move(card)); }
    CardPtr Peek() const { return pile.empty() ? nullptr : pile.back(); }
    CardPtr Pop();
    void Clear() { pile.clear(); }
    // A new list of the cards bottom to top.
    CardList AsList() const { return pile; }
};

}  // namespace Marlix
