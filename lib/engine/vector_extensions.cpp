/*
 * Compares, rounds and measures vectors one axis at a time, and rebuilds them from float arrays
 * after a length check. The tolerance tests differ at the limit: IsInRange accepts a difference
 * equal to it, Approximately does not.
 */
#include "lib/engine/vector_extensions.h"

#include <cmath>
#include <stdexcept>

#include "lib/engine/float_extensions.h"

namespace kiv::engine {

float VectorExtensions::Round(float value) {
    // The default rounding mode sends halves to the even neighbour.
    return std::nearbyint(value);
}

bool VectorExtensions::IsInRange(Vector2 a, Vector2 b, float range) {
    // The range is a square, not a circle: an offset of (1, 1) is within range 1 although its
    // length is about 1.41.
    return FloatExtensions::Approx(a.x, b.x, range) && FloatExtensions::Approx(a.y, b.y, range);
}

bool VectorExtensions::Approximately(Vector2 a, Vector2 b, float error) {
    return std::fabs(a.x - b.x) < error && std::fabs(a.y - b.y) < error;
}

VectorExtensions::Vector2 VectorExtensions::RoundToLongestAxe(Vector2 vec) {
    // The sign survives, as only the comparison uses magnitudes: (3, -5) becomes (0, -5).
    return std::fabs(vec.x) >= std::fabs(vec.y) ? Vector2(vec.x, 0) : Vector2(0, vec.y);
}

VectorExtensions::Vector2 VectorExtensions::ApproxToZero(Vector2 vec, float minValue) {
    // Each axis is judged alone, and a magnitude equal to minValue is kept: (0.05, -0.2) with 0.1
    // gives (0, -0.2).
    return {std::fabs(vec.x) < minValue ? 0.0f : vec.x, std::fabs(vec.y) < minValue ? 0.0f : vec.y};
}

bool VectorExtensions::EqualsRoundToInt(Vector2 v, Vector2 otherVec) {
    // Compares rounded values, not closeness: 1.5 and 2.5 both round to 2 and match, while 0.5 and
    // 1.5 give 0 and 2 and do not.
    return Round(v.x) == Round(otherVec.x) && Round(v.y) == Round(otherVec.y);
}

float VectorExtensions::ManhattenDistance(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

float VectorExtensions::ManhattenDistance(Vector3 a, Vector3 b) {
    return ManhattenDistance(a.xy(), b.xy());
}

VectorExtensions::Vector3 VectorExtensions::DeserializeVector3(std::span<const float> data) {
    if (data.size() < 3) {
        throw std::out_of_range("a 3D vector needs 3 values");
    }
    return {data[0], data[1], data[2]};
}

VectorExtensions::Vector2 VectorExtensions::DeserializeVector2(std::span<const float> data) {
    if (data.size() < 2) {
        throw std::out_of_range("a 2D vector needs 2 values");
    }
    return {data[0], data[1]};
}

}  // namespace kiv::engine
