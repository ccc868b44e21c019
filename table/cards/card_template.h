#pragma once

#include "platform/engine/math/vector.h"
#include "platform/engine/prefab.h"

namespace vorra::table {

// A card's size in world units at scale 1 (the layouts scale it to their rows and stacks).
inline constexpr engine::Vector2 CARD_SIZE{2.0f, 3.0f};

// The template of every card object: the face (white card, coloured centre panel, the value
// large in the centre and small in two corners, the colour's mark), the patterned back, a
// CardController2 wired to them, an animator whose bool "pulsate" makes the card glow (it
// breathes a few times, then rests), an audio source with the synthesised drop sound, a box
// collider for the pointer, and the sprite renderer on the root whose sprite gives the card's size.
// Built face up with dragging disabled and no card.
engine::Prefab CardTemplate();

// The glow of "pulsate": it breathes CARD_BREATHS times and then rests at CARD_GLOW_REST of
// its brightness, until "pulsate" goes off.
inline constexpr float CARD_BREATHS = 3;
inline constexpr float CARD_BREATHS_PER_SECOND = 0.9f;
inline constexpr float CARD_GLOW_REST = 0.6f;

}  // namespace vorra::table
