#pragma once

#include <span>
#include <vector>

#include "platform/engine/math/vector.h"

namespace kiv::engine {

// Vector operations on the engine's 2D and 3D vectors. Rounding goes to the nearest integer,
// a half to the even neighbour.
class VectorExtensions {
  public:
    using Vector2 = ::vorra::engine::Vector2;
    using Vector3 = ::vorra::engine::Vector3;

    static Vector2 SetX(Vector2 v, float x) { return {x, v.y}; }
    static Vector2 SetY(Vector2 v, float y) { return {v.x, y}; }
    static Vector3 SetX(Vector3 v, float x) { return {x, v.y, v.z}; }
    static Vector3 SetY(Vector3 v, float y) { return {v.x, y, v.z}; }
    static Vector3 SetZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    static Vector3 SetZ(Vector2 vec, float z) { return {vec.x, vec.y, z}; }
    static Vector3 addX(Vector3 v, float deltaX) { return {v.x + deltaX, v.y, v.z}; }
    static Vector3 addY(Vector3 v, float deltaY) { return {v.x, v.y + deltaY, v.z}; }
    static Vector3 TakeXYOnly(Vector3 v, Vector3 otherVec) { return {otherVec.x, otherVec.y, v.z}; }
    static Vector3 TakeXYOnly(Vector3 vec, Vector2 otherVec) {
        return {otherVec.x, otherVec.y, vec.z};
    }
    static Vector2 Left(Vector2 v) { return v + Vector2(-1, 0); }
    static Vector2 Right(Vector2 v) { return v + Vector2(1, 0); }
    static Vector2 Up(Vector2 v) { return v + Vector2(0, 1); }
    static Vector2 Down(Vector2 v) { return v + Vector2(0, -1); }
    static Vector3 Left(Vector3 v) { return v + Vector3(-1, 0, 0); }
    static Vector3 Right(Vector3 v) { return v + Vector3(1, 0, 0); }
    static Vector3 Up(Vector3 v) { return v + Vector3(0, 1, 0); }
    static Vector3 Down(Vector3 v) { return v + Vector3(0, -1, 0); }
    static Vector2 NegateY(Vector2 v) { return {v.x, -v.y}; }
    static Vector2 ToVector2(Vector3 vec) { return {vec.x, vec.y}; }

    static Vector3 Multiply(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Inclusive on both axes.
    static bool IsInRange(Vector2 a, Vector2 b, float range);
    // Strict on both axes.
    static bool Approximately(Vector2 a, Vector2 b, float error);
    // Keeps the longer axis (x on a tie), zeroes the other.
    static Vector2 RoundToLongestAxe(Vector2 vec);
    static Vector2 ApproxToZero(Vector2 vec, float minValue);
    static bool EqualsRoundToInt(Vector2 v, Vector2 otherVec);
    static float ManhattenDistance(Vector2 a, Vector2 b);
    // x and y only.
    static float ManhattenDistance(Vector3 a, Vector3 b);
    static float Round(float value);

    static std::vector<float> Serialize(Vector2 v) { return {v.x, v.y}; }
    static std::vector<float> Serialize(Vector3 v) { return {v.x, v.y, v.z}; }
    // Too few values are an error (std::out_of_range).
    static Vector3 DeserializeVector3(std::span<const float> data);
    static Vector2 DeserializeVector2(std::span<const float> data);

    // The neighbours of a point, walked lazily by a cursor that starts at the left neighbour and
    // goes round clockwise; the diagonal ones are yielded only when asked for. Every walk
    // starts afresh.
    template <class V>
    class NeighbourSequence {
      public:
        NeighbourSequence(V centre, bool withDiagonal)
            : centre_(centre), withDiagonal_(withDiagonal) {}
        class iterator {
          public:
            using value_type = V;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            iterator(const NeighbourSequence* owner, int step) : owner_(owner), step_(step) {
                Skip();
            }
            V operator*() const;
            iterator& operator++() {
                ++step_;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& other) const { return step_ == other.step_; }

          private:
            void Skip() {
                // Odd steps of the walk stand on diagonals.
                while (step_ < 8 && step_ % 2 == 1 && !owner_->withDiagonal_) {
                    ++step_;
                }
            }
            const NeighbourSequence* owner_ = nullptr;
            int step_ = 8;
        };
        iterator begin() const { return iterator(this, 0); }
        iterator end() const { return iterator(this, 8); }

      private:
        V centre_;
        bool withDiagonal_;
    };

    static NeighbourSequence<Vector3> Neighbours(Vector3 vec, bool withDiagonal) {
        return {vec, withDiagonal};
    }
    static NeighbourSequence<Vector2> Neighbours(Vector2 vec, bool withDiagonal) {
        return {vec, withDiagonal};
    }
};

template <class V>
V VectorExtensions::NeighbourSequence<V>::iterator::operator*() const {
    // The cursor's path from the left neighbour: up, right, right, down, down, left, left.
    static constexpr float OFFSETS[8][2] = {{-1, 0}, {-1, 1}, {0, 1},  {1, 1},
                                            {1, 0},  {1, -1}, {0, -1}, {-1, -1}};
    V result = owner_->centre_;
    result.x += OFFSETS[step_][0];
    result.y += OFFSETS[step_][1];
    return result;
}

}  // namespace kiv::engine
