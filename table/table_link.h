#pragma once

#include <vector>

#include "model/card.h"
#include "model/game_state.h"
#include "model/move.h"

class CardController2;

namespace vorra::table {

// The table as its seats and piles see it, handed to each of them by the builder that wires the
// scene: the game they show, the card objects of its cards, and where the local player's
// gestures go. Gestures become moves of the turn's rules; the table refuses them or plays them
// (undo point, apply, synchronise), so no seat or pile changes the game itself.
class TableLink {
  public:
    virtual ~TableLink() = default;

    // The game on the table.
    virtual const Marlix::GameState& Game() const = 0;

    // The card objects of a pile's cards in list order, face down or up and draggable or not.
    virtual std::vector<CardController2*> GetCardObjects(const Marlix::CardList& pile,
                                                         bool backside, bool disableDrag) = 0;
    // The card object of one card, face up or down.
    virtual CardController2& GetCardObjectForCard(const Marlix::CardPtr& card, bool backside) = 0;

    // Whether the local player may act now: on turn, the turn not yet handed to the computer
    // routine, no skip of its own being served and no result showing.
    virtual bool LocalTurnOpen() const = 0;
    // Why the local player may not make the move now; None when it may.
    virtual Marlix::MoveRefusal LocalRefusal(const Marlix::Move& move) const = 0;
    // Plays the local player's move, or answers why not and changes nothing.
    virtual Marlix::MoveRefusal PlayLocalMove(const Marlix::Move& move) = 0;
};

}  // namespace vorra::table
