#pragma once

#include <memory>
#include <string>

#include <optional>

#include "platform/engine/backend.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/geometry.h"

namespace vorra::engine {

// A picture drawn from a shape: its size in world units at scale 1 and its outline. The game
// has no image files; cards, panels and buttons are drawn from these shapes.
struct Sprite {
    std::string name;
    Vector2 size{1, 1};
    SpriteShape shape = SpriteShape::Rectangle;
    float cornerRadius = 0;  // world units at scale 1, for rounded rectangles

    static std::shared_ptr<const Sprite> Create(std::string name, Vector2 size,
                                                SpriteShape shape = SpriteShape::Rectangle,
                                                float cornerRadius = 0);
};

// Draws a sprite at its object's world placement, tinted by `color`, optionally with a
// vertical gradient and an outline inside its edge. The alpha of `color` is the opacity of the
// whole sprite: it scales the gradient's and the outline's alpha too, so fading `color` fades
// everything. Drawing runs far to near by world z.
class SpriteRenderer final : public Component, public Drawable {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();
    // The colour at the bottom edge, `color` being the top; absent for a flat fill.
    std::optional<Color> gradientBottom;
    Color outlineColor = Color::clear();
    float outlineWidth = 0;  // world units at scale 1; 0 draws no outline

    // The drawn area in world space (axis-aligned around the rotated sprite).
    Bounds bounds() const;

    float DrawDepth() const override;
    bool IsVisible() const override;
    void AppendDrawItems(DrawList& list, const Camera& camera) const override;
};

}  // namespace vorra::engine
