#pragma once

#include <optional>

#include "platform/engine/math/geometry.h"

namespace vorra::engine {

class Camera;
class Component;
class GameObject;

// Where an object appears on screen, in pixels with the origin at the bottom left: under a
// canvas its UI rectangle (as laid out in the last frame; its text's drawn box when it has no
// rectangle); in the world its collider's bounds, else its sprite's drawn area, else its text's
// drawn box, through the main camera. Absent when the object has none of these (or, in the
// world, when there is no camera). Rotated objects give the axis-aligned box around them.
std::optional<Rect> ScreenBoundsOf(const GameObject& object);

// The screen rectangle a world component draws in through `camera`: a sprite's area, a text's
// measured box; a point at the object's position for anything else.
Rect WorldScreenRect(const Component& component, const Camera& camera);

}  // namespace vorra::engine
