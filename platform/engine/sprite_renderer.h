#pragma once

#include <memory>
#include <string>

#include "platform/engine/backend.h"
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

// Draws a sprite at its object's world placement, tinted by `color` (alpha included). Drawing
// runs far to near by world z.
class SpriteRenderer final : public Component {
  public:
    std::shared_ptr<const Sprite> sprite;
    Color color = Color::white();

    // The drawn area in world space (axis-aligned around the rotated sprite).
    Bounds bounds() const;
};

}  // namespace vorra::engine
