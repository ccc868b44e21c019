#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/geometry.h"
#include "table/look/table_look_style.h"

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
    // The patches' colour: the accent, light enough that the cards and the plate stay
    // readable through it.
    static vorra::engine::Color AccentGlow() {
        vorra::engine::Color glow = TableLookStyle{}.accent;
        glow.a = 0.22f;
        return glow;
    }
    vorra::engine::Color color = AccentGlow();
    // Above 0, each area is drawn as a frame of this width around it instead of a patch.
    float frameWidth = 0;
    // The patches' depth: behind the cards, unless set nearer.
    float depth = HIGHLIGHT_Z - 1;

    // Lights these areas (world rectangles) and no others.
    void Mark(const std::vector<vorra::engine::Rect>& areas);
    void Clear();
    // The areas lit now.
    const std::vector<vorra::engine::Rect>& Marked() const { return marked_; }

  private:
    std::vector<vorra::engine::SpriteRenderer*> patches_;
    std::vector<vorra::engine::Rect> marked_;
};

// The marks, named `name` ("DropMarks") under `parent`.
DropMarks& BuildDropMarks(vorra::engine::Engine& engine, vorra::engine::Transform& parent,
                          const std::string& name = "DropMarks");

}  // namespace vorra::table
