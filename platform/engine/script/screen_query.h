#pragma once

#include <optional>
#include <string_view>

#include "platform/engine/math/geometry.h"

namespace vorra::engine {

class Engine;
class GameObject;

// What scripted play asks about the last drawn frame: which object shows a text on top, what
// an object drew and where an object is on screen (pixels, origin bottom-left).
struct DrawnText {
    const GameObject* object = nullptr;
    Rect rect;
};

// The topmost (last drawn) text that reads exactly `words`.
std::optional<DrawnText> TopmostDrawnText(const Engine& engine, std::string_view words);
// Whether the object or one of its descendants drew anything in the last frame.
bool DrewInLastFrame(const Engine& engine, const GameObject& object);
// The object's rectangle on screen, when it has one.
std::optional<Rect> ScreenRectOf(const GameObject& object);

}  // namespace vorra::engine
