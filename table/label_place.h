#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::engine {
class GameObject;
}

namespace vorra::table {

// Centres the object's one line of text, `size` high, on `centre` at the labels' depth, in a
// box `width` wide; nothing without an object.
void PlaceLabel(vorra::engine::GameObject* object, vorra::engine::Vector2 centre, float width,
                float size);

}  // namespace vorra::table
