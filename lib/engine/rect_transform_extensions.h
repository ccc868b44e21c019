#pragma once

#include "platform/engine/camera.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/transform.h"

namespace kiv::engine {

class RectTransformExtensions {
  public:
    // The rectangle's corners, read as screen pixels (z = distance from the camera) and mapped
    // to the world: from the mapped bottom-left to the mapped top-right corner.
    static ::vorra::engine::Rect RectInWorldCoordinates(
        const ::vorra::engine::Transform& rectTransform, const ::vorra::engine::Camera& camera);
};

}  // namespace kiv::engine
