#pragma once

#include <span>
#include <vector>

#include "platform/engine/math/quaternion.h"

namespace kiv::engine {

class QuaternionExtension {
  public:
    // [x, y, z, w]
    static std::vector<float> Serialize(const ::vorra::engine::Quaternion& q);
    // Needs at least 4 values; fewer is an error (std::out_of_range).
    static ::vorra::engine::Quaternion Deserialize(std::span<const float> array);
};

}  // namespace kiv::engine
