/*
 * Builds and applies rotations. ZDegrees rotates the x axis with the vector operator and measures
 * where it lands.
 */
#include "platform/engine/math/quaternion.h"

#include <cmath>
#include <numbers>

namespace vorra::engine {

Quaternion Quaternion::AroundZ(float degrees) {
    // Half the angle in radians: 90 degrees gives pi/4 and so about (0, 0, 0.707, 0.707).
    const float half = degrees * std::numbers::pi_v<float> / 360.0f;
    return {0, 0, std::sin(half), std::cos(half)};
}

float Quaternion::ZDegrees() const {
    const Vector3 axisX = *this * Vector3(1, 0, 0);
    // atan2 stays within -180 to 180, so a rotation built from 270 degrees reads back as about
    // -90.
    return std::atan2(axisX.y, axisX.x) * 180.0f / std::numbers::pi_v<float>;
}

// With a * b, b is applied first and then a.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v), with q the vector part.
    const Vector3 q(x, y, z);
    const auto cross = [](Vector3 a, Vector3 b) {
        return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    };
    const Vector3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
}

}  // namespace vorra::engine
