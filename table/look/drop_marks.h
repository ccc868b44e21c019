#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/geometry.h"

namespace vorra::engine {
class Engine;
class SpriteRenderer;
class Transform;
}  // namespace vorra::engine

namespace vorra::table {

// While a card is dragged, the places that would take it glow softly in the accent colour,
// behind the cards. One rounded patch per place, kept for the next drag.
class DropMarks final : public vorra::engine::Component {
  public:
    // Lights these areas (world rectangles) and no others.
    void Mark(const std::vector<vorra::engine::Rect>& areas);
    void Clear();
    // The areas lit now.
    const std::vector<vorra::engine::Rect>& Marked() const { return marked_; }

  private:
    std::vector<vorra::engine::SpriteRenderer*> patches_;
    std::vector<vorra::engine::Rect> marked_;
};

// The marks, "DropMarks" under `parent`.
DropMarks& BuildDropMarks(vorra::engine::Engine& engine, vorra::engine::Transform& parent);

}  // namespace vorra::table
