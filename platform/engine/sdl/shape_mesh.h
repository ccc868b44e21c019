#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/backend.h"

namespace vorra::engine {

// Triangles of one or more shapes with a colour per vertex, in screen pixels (y up).
struct ShapeMesh {
    struct Vertex {
        Vector2 position;
        Color color;
    };
    std::vector<Vertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

// Turns a screen quad into triangles that look smooth at any rotation: the shape's edge gets a
// one-pixel fringe that fades from full to no alpha across it, curves get enough segments for
// their size on screen, the outline is a ring inside the edge with fringes on both sides, and
// a gradient is a colour per vertex. Appends to `mesh`.
void AppendShape(const ScreenQuad& quad, ShapeMesh& mesh);

}  // namespace vorra::engine
