#pragma once

#include <optional>

#include "model/move.h"

class CardController2;

namespace vorra::table {

// A place on the table that a card can be dropped on, as the turn's rules see it: the move a
// drop of the card there would make. The table asks it to mark the places a dragged card may
// go and to say why a drop was refused.
class MoveTarget {
  public:
    virtual ~MoveTarget() = default;
    // The move the card would make if dropped here now; nothing where a drop here is no move
    // at all (a row that only reorders the local player's own hand takes no other seat's card).
    virtual std::optional<Marlix::Move> MoveFor(CardController2& card) const = 0;
};

}  // namespace vorra::table
