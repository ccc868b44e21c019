#pragma once

#include <array>

#include "lib/engine/vector_extensions.h"

// The vector operations the table and its layouts use. Those that also exist in
// kiv::engine::VectorExtensions follow the same rule and are taken from there.
class Vector2Extensions {
  public:
    using Vector2 = ::vorra::engine::Vector2;
    using Vector3 = ::vorra::engine::Vector3;
    using Shared = ::kiv::engine::VectorExtensions;

    static Vector2 SetX(Vector2 v, float x) { return Shared::SetX(v, x); }
    static Vector2 SetY(Vector2 v, float y) { return Shared::SetY(v, y); }
    static Vector3 SetX(Vector3 v, float x) { return Shared::SetX(v, x); }
    static Vector3 SetY(Vector3 v, float y) { return Shared::SetY(v, y); }
    static Vector3 SetZ(Vector3 v, float z) { return Shared::SetZ(v, z); }
    static Vector3 addX(Vector3 v, float deltaX) { return Shared::addX(v, deltaX); }
    static Vector3 addY(Vector3 v, float deltaY) { return Shared::addY(v, deltaY); }
    static Vector3 TakeXYOnly(Vector3 v, Vector3 otherVec) {
        return Shared::TakeXYOnly(v, otherVec);
    }
    static Vector2 Left(Vector2 v) { return Shared::Left(v); }
    static Vector2 Right(Vector2 v) { return Shared::Right(v); }
    static Vector2 Up(Vector2 v) { return Shared::Up(v); }
    static Vector2 Down(Vector2 v) { return Shared::Down(v); }
    static Vector2 NegateY(Vector2 v) { return Shared::NegateY(v); }

    // Strict on every axis.
    static bool EqualsWithPrecision(Vector3 a, Vector3 b, float precision);
    static Vector3 RoundToInt(Vector3 v);
    static Vector2 RoundToInt(Vector2 v);
    // Left, right, down, up.
    static std::array<Vector2, 4> Neighbours(Vector2 v);
};
