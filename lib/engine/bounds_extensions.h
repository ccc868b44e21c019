#pragma once

#include <array>

#include "platform/engine/math/geometry.h"

namespace kiv::engine {

class BoundsExtensions {
  public:
    // The closed, counter-clockwise outline of the box's face at its minimum z: the minimum
    // corner, then +x, +x+y, +y, and the minimum corner again.
    static std::array<::vorra::engine::Vector3, 5> GetVertices(const ::vorra::engine::Bounds& b);
};

}  // namespace kiv::engine
