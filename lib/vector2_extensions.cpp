/*
 * Supplies the comparison, rounding and neighbour operations that the header does not define
 * inline. Rounding goes through the alias to the engine's vector class, so halves go to the even
 * neighbour here too: 2.5 gives 2 and 3.5 gives 4.
 */
#include "lib/vector2_extensions.h"

#include <cmath>

using Round = kiv::engine::VectorExtensions;

bool Vector2Extensions::EqualsWithPrecision(Vector3 a, Vector3 b, float precision) {
    return std::fabs(a.x - b.x) < precision && std::fabs(a.y - b.y) < precision &&
           std::fabs(a.z - b.z) < precision;
}

Vector2Extensions::Vector3 Vector2Extensions::RoundToInt(Vector3 v) {
    return {Round::Round(v.x), Round::Round(v.y), Round::Round(v.z)};
}

Vector2Extensions::Vector2 Vector2Extensions::RoundToInt(Vector2 v) {
    return {Round::Round(v.x), Round::Round(v.y)};
}

std::array<Vector2Extensions::Vector2, 4> Vector2Extensions::Neighbours(Vector2 v) {
    return {Vector2(v.x - 1, v.y), Vector2(v.x + 1, v.y), Vector2(v.x, v.y - 1),
            Vector2(v.x, v.y + 1)};
}
