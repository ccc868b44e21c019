/*
 * Builds, multiplies and inverts 4x4 transforms that keep the translation in the last column.
 * Points are column vectors, so in a * b the transform b acts first. MultiplyPoint and
 * InverseAffine ignore the bottom row and take it to be 0, 0, 0, 1.
 */
#include "platform/engine/math/matrix.h"

#include <cmath>

namespace vorra::engine {

// Scales, then rotates, then translates: with scale 2, no rotation and translation 5, x = 1
// becomes 7.
Matrix4x4 Matrix4x4::TRS(Vector3 translation, const Quaternion& rotation, Vector3 scale) {
    const Vector3 axisX = rotation * Vector3(scale.x, 0, 0);
    const Vector3 axisY = rotation * Vector3(0, scale.y, 0);
    const Vector3 axisZ = rotation * Vector3(0, 0, scale.z);
    Matrix4x4 r;
    r.m = {axisX.x, axisY.x, axisZ.x, translation.x, axisX.y, axisY.y, axisZ.y, translation.y,
           axisX.z, axisY.z, axisZ.z, translation.z, 0,       0,       0,       1};
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * o.at(k, column);
            }
            r.at(row, column) = sum;
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Matrix4x4 Matrix4x4::InverseAffine() const {
    // 3x3 inverse by cofactors, then the translation.
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix4x4 r;
    // A flattened transform has no inverse; the result here sends every point to the origin.
    // Uniform scale 0.00005 gives a determinant of 1.25e-13 and lands here.
    if (std::fabs(det) < 1e-12f) {
        r.m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        return r;
    }
    const float inv = 1.0f / det;
    r.m = {(e * i - f * h) * inv,
           (c * h - b * i) * inv,
           (b * f - c * e) * inv,
           0,
           (f * g - d * i) * inv,
           (a * i - c * g) * inv,
           (c * d - a * f) * inv,
           0,
           (d * h - e * g) * inv,
           (b * g - a * h) * inv,
           (a * e - b * d) * inv,
           0,
           0,
           0,
           0,
           1};
    // The translation of r is still zero, so this applies the inverse 3x3 alone. For scale 2 and
    // translation 6, t is 3 and -3 is stored: 10 maps back to 10 / 2 - 3 = 2.
    const Vector3 t = r.MultiplyPoint(Vector3(at(0, 3), at(1, 3), at(2, 3)));
    r.at(0, 3) = -t.x;
    r.at(1, 3) = -t.y;
    r.at(2, 3) = -t.z;
    return r;
}

}  // namespace vorra::engine
