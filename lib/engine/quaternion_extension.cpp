/*
 * Flattens a quaternion to four floats and rebuilds it in the same order, ignoring values past the
 * fourth.
 */
#include "lib/engine/quaternion_extension.h"

#include <stdexcept>

namespace kiv::engine {

std::vector<float> QuaternionExtension::Serialize(const ::vorra::engine::Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

::vorra::engine::Quaternion QuaternionExtension::Deserialize(std::span<const float> array) {
    // Indexing a span is not required to check bounds, so the length is tested first.
    if (array.size() < 4) {
        throw std::out_of_range("a quaternion needs 4 values");
    }
    return {array[0], array[1], array[2], array[3]};
}

}  // namespace kiv::engine
