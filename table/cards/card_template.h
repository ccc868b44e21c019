#pragma once

#include "platform/engine/math/vector.h"
#include "platform/engine/prefab.h"
#include "table/cards/card_size.h"

namespace vorra::table {

// The template of every card object: the face (white card, coloured centre panel, the value
// large in the centre and small in two corners, the colour's mark), the patterned back, a
// CardController2 wired to them, an animator whose bool "pulsate" makes the card glow (it
// breathes a few times, then rests), an audio source with the synthesised drop sound, a box
// collider for the pointer, and the sprite renderer on the root whose sprite gives the card's size.
// Built face up with dragging disabled and no card.
engine::Prefab CardTemplate();

}  // namespace vorra::table
