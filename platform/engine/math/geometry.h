#pragma once

#include <algorithm>

#include "platform/engine/math/vector.h"

namespace vorra::engine {

// An axis-aligned box given by its centre and half-extents.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(Vector3 centre, Vector3 size) : center(centre), extents(size * 0.5f) {}

    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr bool Contains2D(Vector2 p) const {
        return p.x >= center.x - extents.x && p.x <= center.x + extents.x &&
               p.y >= center.y - extents.y && p.y <= center.y + extents.y;
    }
};

// A 2D rectangle given by its minimum corner and its size.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr Rect() = default;
    constexpr Rect(float xMin, float yMin, float w, float h)
        : x(xMin), y(yMin), width(w), height(h) {}
    static constexpr Rect MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// The overlap of two rectangles; where they do not overlap, an empty rectangle at the corner
// nearest both.
constexpr Rect Intersection(const Rect& a, const Rect& b) {
    const float xMin = std::max(a.xMin(), b.xMin());
    const float yMin = std::max(a.yMin(), b.yMin());
    const float xMax = std::max(xMin, std::min(a.xMax(), b.xMax()));
    const float yMax = std::max(yMin, std::min(a.yMax(), b.yMax()));
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

// The rectangle moved out by `by` on every side (in, for a negative `by`).
constexpr Rect Grown(const Rect& r, float by) {
    return Rect::MinMaxRect(r.xMin() - by, r.yMin() - by, r.xMax() + by, r.yMax() + by);
}

// The smallest rectangle holding both.
constexpr Rect Around(const Rect& a, const Rect& b) {
    return Rect::MinMaxRect(std::min(a.xMin(), b.xMin()), std::min(a.yMin(), b.yMin()),
                            std::max(a.xMax(), b.xMax()), std::max(a.yMax(), b.yMax()));
}

// Whether `inner` lies wholly within `outer`, edges included.
constexpr bool Encloses(const Rect& outer, const Rect& inner) {
    return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() &&
           inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

// The box's extent in x and y.
constexpr Rect RectXY(const Bounds& bounds) {
    return Rect::MinMaxRect(bounds.min().x, bounds.min().y, bounds.max().x, bounds.max().y);
}

// The smallest rectangle holding every point of a non-empty sequence of 2D points.
template <class Points>
constexpr Rect RectAround(const Points& points) {
    float xMin = points[0].x;
    float yMin = points[0].y;
    float xMax = xMin;
    float yMax = yMin;
    for (const auto& p : points) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace vorra::engine
