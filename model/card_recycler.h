#pragma once

#include <cstdint>

#include "model/card.h"

namespace Marlix {

// A new card, like std::make_shared<Card>, whose block (the card and its shared count together)
// comes from the blocks of cards released earlier on this thread. The stock makes a card for
// every draw and a round lets go of all of them at its end, so a game, or a run of games, asks
// the free store for card blocks only while it holds more cards than ever before.
CardPtr MakeCard(int32_t id, int32_t value, int32_t color);

}  // namespace Marlix
