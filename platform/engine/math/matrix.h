#pragma once

#include <array>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector.h"

namespace vorra::engine {

// An affine 4x4 transform (column vectors), enough for translation, rotation and scale.
struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row-major

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 translation, const Quaternion& rotation, Vector3 scale);

    float at(int row, int column) const { return m[static_cast<size_t>(row * 4 + column)]; }
    float& at(int row, int column) { return m[static_cast<size_t>(row * 4 + column)]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    // The inverse of an affine transform; an axis scaled to zero maps back to zero rather than
    // to infinity, so a panel shrunk to nothing stays harmless.
    Matrix4x4 InverseAffine() const;
};

}  // namespace vorra::engine
