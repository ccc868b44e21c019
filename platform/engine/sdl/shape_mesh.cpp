#include "platform/engine/sdl/shape_mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vorra::engine {
namespace {

constexpr float FRINGE = 0.5f;     // half the width of the fading band around an edge
constexpr float TOLERANCE = 0.2f;  // how far a segment may stray from the true curve, pixels
constexpr int MAX_SEGMENTS = 64;   // per quarter of a curve

// The shape's frame on screen: its bottom-left corner and its two edges.
struct Frame {
    Vector2 origin;
    Vector2 axisU;  // unit vector along the bottom edge
    Vector2 axisV;  // unit vector along the left edge
    float width;
    float height;
    Vector2 At(float a, float b) const { return origin + axisU * a + axisV * b; }
};

int SegmentsPerQuarter(float radius) {
    if (radius <= TOLERANCE) {
        return 1;
    }
    const float step = 2 * std::acos(1 - TOLERANCE / radius);
    const int segments =
        static_cast<int>(std::ceil((std::numbers::pi_v<float> / 2) / std::max(step, 1e-3f)));
    return std::clamp(segments, 1, MAX_SEGMENTS);
}

// The colours a boundary's points take: the fill (or gradient) at the point's height, its
// alpha scaled by the band's alpha there.
struct Paint {
    Color top;
    Color bottom;
    float alpha = 1;
    Color At(float heightShare) const {
        const float t = std::clamp(heightShare, 0.0f, 1.0f);
        return {bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                bottom.b + (top.b - bottom.b) * t, (bottom.a + (top.a - bottom.a) * t) * alpha};
    }
};

// Points of the shape's edge moved `inset` pixels inwards (outwards when negative), each with
// its height share in the frame; every inset of one shape gives the same number of points, so
// neighbouring boundaries can be joined point by point.
class Outline {
  public:
    Outline(const ScreenQuad& quad, const Frame& frame) : shape_(quad.shape), frame_(frame) {
        const float half = std::min(frame.width, frame.height) / 2;
        radius_ =
            shape_ == SpriteShape::RoundedRectangle ? std::clamp(quad.cornerRadius, 0.0f, half) : 0;
        if (shape_ == SpriteShape::RoundedRectangle && radius_ <= 0) {
            shape_ = SpriteShape::Rectangle;
        }
        const float curve =
            shape_ == SpriteShape::Ellipse ? std::max(frame.width, frame.height) / 2 : radius_;
        segments_ = SegmentsPerQuarter(curve + FRINGE);
    }

    void Append(float inset, const Paint& paint, ShapeMesh& mesh) const {
        const float w = frame_.width;
        const float h = frame_.height;
        const float limit = std::min(w, h) / 2;
        const float d = std::min(inset, limit);
        const auto add = [&](float a, float b) {
            mesh.vertices.push_back({frame_.At(a, b), paint.At(h > 0 ? b / h : 0)});
        };
        const float quarter = std::numbers::pi_v<float> / 2;
        if (shape_ == SpriteShape::Rectangle) {
            add(d, d);
            add(d, h - d);
            add(w - d, h - d);
            add(w - d, d);
        } else if (shape_ == SpriteShape::Ellipse) {
            const float ra = std::max(0.0f, w / 2 - d);
            const float rb = std::max(0.0f, h / 2 - d);
            const int count = segments_ * 4;
            for (int i = 0; i < count; ++i) {
                // Clockwise from the left, like the rectangles.
                const float angle = std::numbers::pi_v<float> -
                                    quarter * static_cast<float>(i) / static_cast<float>(segments_);
                add(w / 2 + ra * std::cos(angle), h / 2 + rb * std::sin(angle));
            }
        } else {
            const float centre = std::min(std::max(radius_, d), limit);
            const float r = std::max(0.0f, radius_ - d);
            const Vector2 centres[4] = {{centre, centre},
                                        {centre, h - centre},
                                        {w - centre, h - centre},
                                        {w - centre, centre}};
            // Each corner sweeps a quarter clockwise: bottom-left from the bottom edge round to
            // the left edge, and so on.
            const float starts[4] = {3 * quarter, 2 * quarter, quarter, 0};
            for (int corner = 0; corner < 4; ++corner) {
                for (int i = 0; i <= segments_; ++i) {
                    const float angle = starts[corner] - quarter * static_cast<float>(i) /
                                                             static_cast<float>(segments_);
                    add(centres[corner].x + r * std::cos(angle),
                        centres[corner].y + r * std::sin(angle));
                }
            }
        }
    }

    int PointCount() const {
        if (shape_ == SpriteShape::Rectangle) {
            return 4;
        }
        return shape_ == SpriteShape::Ellipse ? segments_ * 4 : (segments_ + 1) * 4;
    }

  private:
    SpriteShape shape_;
    Frame frame_;
    float radius_ = 0;
    int segments_ = 1;
};

struct Band {
    float inset;
    float alpha;
};

// Joins consecutive boundaries into a strip; with `fill`, the innermost boundary is closed
// with a fan around the frame's centre.
void AppendBands(const Outline& outline, const Frame& frame, Paint paint, const Band* bands,
                 size_t count, bool fill, ShapeMesh& mesh) {
    const int points = outline.PointCount();
    std::vector<int> firsts;
    firsts.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        firsts.push_back(static_cast<int>(mesh.vertices.size()));
        Paint band = paint;
        band.alpha = paint.alpha * bands[k].alpha;
        outline.Append(bands[k].inset, band, mesh);
    }
    for (size_t k = 0; k + 1 < count; ++k) {
        const int a = firsts[k];
        const int b = firsts[k + 1];
        for (int i = 0; i < points; ++i) {
            const int j = (i + 1) % points;
            mesh.indices.insert(mesh.indices.end(), {a + i, a + j, b + j, a + i, b + j, b + i});
        }
    }
    if (fill && count > 0) {
        const int inner = firsts[count - 1];
        const int centre = static_cast<int>(mesh.vertices.size());
        Paint solid = paint;
        solid.alpha = paint.alpha * bands[count - 1].alpha;
        mesh.vertices.push_back({frame.At(frame.width / 2, frame.height / 2), solid.At(0.5f)});
        for (int i = 0; i < points; ++i) {
            mesh.indices.insert(mesh.indices.end(), {centre, inner + i, inner + (i + 1) % points});
        }
    }
}

}  // namespace

void AppendShape(const ScreenQuad& quad, ShapeMesh& mesh) {
    const Vector2 u = quad.corners[3] - quad.corners[0];
    const Vector2 v = quad.corners[1] - quad.corners[0];
    const float width = u.magnitude();
    const float height = v.magnitude();
    if (!(width > 0) || !(height > 0)) {
        return;
    }
    const Frame frame{quad.corners[0], u / width, v / height, width, height};
    const Outline outline(quad, frame);
    // A shape thinner than a pixel covers only part of the pixels it touches.
    const float coverage = std::min(1.0f, std::min(width, height));

    Paint fill{quad.color, quad.gradientBottom.value_or(quad.color), coverage};
    const float ring = quad.outlineWidth;
    const bool outlined = ring > 0 && quad.outlineColor.a > 0;
    if (outlined && quad.outlineColor.a >= 1 && ring >= 3 * FRINGE) {
        // An opaque ring hides the fill's edge, which may then be hard.
        const Band solid{ring - FRINGE, 1};
        AppendBands(outline, frame, fill, &solid, 1, true, mesh);
    } else if (fill.top.a > 0 || fill.bottom.a > 0) {
        const Band bands[2] = {{-FRINGE, 0}, {FRINGE, 1}};
        AppendBands(outline, frame, fill, bands, 2, true, mesh);
    }
    if (outlined) {
        const Paint paint{quad.outlineColor, quad.outlineColor, coverage};
        if (ring >= 2 * FRINGE) {
            const Band bands[4] = {
                {-FRINGE, 0}, {FRINGE, 1}, {ring - FRINGE, 1}, {ring + FRINGE, 0}};
            AppendBands(outline, frame, paint, bands, 4, false, mesh);
        } else {
            const Band bands[3] = {{-FRINGE, 0}, {ring / 2, ring}, {ring + FRINGE, 0}};
            AppendBands(outline, frame, paint, bands, 3, false, mesh);
        }
    }
}

}  // namespace vorra::engine
