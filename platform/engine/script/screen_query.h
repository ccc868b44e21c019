#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/math/geometry.h"

namespace vorra::engine {

class Engine;
class GameObject;

// What scripted play asks of the record of the last drawn frame: which object shows a text on
// top, and whether an object drew anything. Only what showed the player something counts
// (ShowedAnything): a control faded out or an object scaled to nothing drew nothing.
struct DrawnText {
    const GameObject* object = nullptr;
    Rect rect;  // where the text was drawn (pixels, origin bottom-left)
};

// The topmost (last drawn) text that reads exactly `words`.
std::optional<DrawnText> TopmostDrawnText(const Engine& engine, std::string_view words);
// Whether the object or one of its descendants drew anything in the last frame.
bool DrewInLastFrame(const Engine& engine, const GameObject& object);

}  // namespace vorra::engine
