#pragma once

#include <cstdint>

#include "platform/engine/physics2d.h"

namespace vorra::table {

// The object layer of the drop receivers' colliders (hand, seats, goal groups, discard pile):
// a dragged card looks for receivers on this layer only, so the card colliders beneath it and
// the felt never answer.
inline constexpr int RECEIVER_LAYER = 8;
inline constexpr uint32_t RECEIVER_MASK = engine::LayerMask::Of(RECEIVER_LAYER);

}  // namespace vorra::table
