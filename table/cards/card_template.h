#pragma once

#include "platform/engine/math/vector.h"
#include "platform/engine/prefab.h"

namespace vorra::table {

// A card's size in world units at scale 1 (the layouts scale it to their rows and stacks).
inline constexpr engine::Vector2 CARD_SIZE{2.0f, 3.0f};

// The template of every card object: the face (white card, coloured centre panel, the value
// large in the centre and small in two corners, the colour's mark), the patterned back, a
// CardController2 wired to them, an animator whose bool "pulsate" makes the card breathe and
// glow, an audio source with the synthesised drop sound, a box collider for the pointer, and
// the sprite renderer on the root whose sprite gives the card's size. Built face up with
// dragging disabled and no card.
engine::Prefab CardTemplate();

}  // namespace vorra::table
