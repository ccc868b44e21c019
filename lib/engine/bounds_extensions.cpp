/*
 * Walks the face by adding the size to the minimum corner: minimum (0, 0, 0) and size (2, 3, 4)
 * give (0, 0, 0), (2, 0, 0), (2, 3, 0), (0, 3, 0), (0, 0, 0).
 */
#include "lib/engine/bounds_extensions.h"

namespace kiv::engine {

std::array<::vorra::engine::Vector3, 5> BoundsExtensions::GetVertices(
    const ::vorra::engine::Bounds& b) {
    const ::vorra::engine::Vector3 m = b.min();
    const ::vorra::engine::Vector3 s = b.size();
    return {m, {m.x + s.x, m.y, m.z}, {m.x + s.x, m.y + s.y, m.z}, {m.x, m.y + s.y, m.z}, m};
}

}  // namespace kiv::engine
