#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::table {

// A card's size in world units at scale 1 (the layouts scale it to their rows and stacks).
inline constexpr engine::Vector2 CARD_SIZE{2.0f, 3.0f};

// The glow of "pulsate": it breathes CARD_BREATHS times and then rests at CARD_GLOW_REST of
// its brightness, until "pulsate" goes off.
inline constexpr float CARD_BREATHS = 3;
inline constexpr float CARD_BREATHS_PER_SECOND = 0.9f;
inline constexpr float CARD_GLOW_REST = 0.6f;

}  // namespace vorra::table
