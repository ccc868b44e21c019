#pragma once

#include <optional>

#include "platform/engine/backend.h"
#include "platform/engine/math/color.h"
#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

// A panel, a card face, a button's body: a shape that fills its object's UI rectangle, with a
// colour (alpha included), rounded corners, an outline inside its edge and an optional
// vertical gradient from `color` at the top to `gradientBottom` at the bottom. Sizes are
// canvas units. `tint` multiplies the colours and belongs to the widget that styles the image
// by its state (hover, pressed, disabled), so a screen's own colour choice stays untouched.
class UIImage final : public UIBehaviour {
  public:
    UIImage() : UIBehaviour(UIKind::Image) {}
    explicit UIImage(Color fill, float radius = 0)
        : UIBehaviour(UIKind::Image), color(fill), cornerRadius(radius) {}

    Color color = Color::white();
    SpriteShape shape = SpriteShape::RoundedRectangle;
    float cornerRadius = 0;
    Color outlineColor = Color::clear();
    float outlineWidth = 0;
    std::optional<Color> gradientBottom;
    Color tint = Color::white();
};

// Cuts the drawing of its object's descendants to its rectangle (on screen, axis-aligned), and
// keeps the pointer from reaching the parts that are cut away: a control scrolled out of a
// viewport is neither drawn nor hit. Masks inside masks cut to the overlap of both.
class RectMask final : public UIBehaviour {
  public:
    RectMask() : UIBehaviour(UIKind::Mask) {}
};

}  // namespace vorra::engine
