#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::engine {

// A rotation as a unit quaternion of 32-bit floats (x, y, z, w), passed by value.
struct Quaternion {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
        : x(xValue), y(yValue), z(zValue), w(wValue) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    // A rotation of `degrees` about the z axis (counter-clockwise with y up), the only rotation
    // a 2D table needs.
    static Quaternion AroundZ(float degrees);
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    // The angle about the z axis in degrees, for drawing.
    float ZDegrees() const;

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(Vector3 v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace vorra::engine
