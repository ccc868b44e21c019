#pragma once

#include "platform/engine/math/vector.h"
#include "platform/engine/transform.h"

// Measures the table's rectangles and places card objects on them.
class RectTransformExtensions {
  public:
    // Width from bottom-left to top-right x; height |bottom-left y - top-left y|.
    static vorra::engine::Vector2 WorldSize(const vorra::engine::Transform& transform);
    // Puts `tr` on the rectangle's position one unit nearer the camera, scaled uniformly so that
    // its sprite (at its own size) fits the rectangle.
    static void PositionAndScaleToMatch(const vorra::engine::Transform& rectTransform,
                                        vorra::engine::Transform& tr);
};
