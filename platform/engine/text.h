#pragma once

#include <string>

#include "platform/engine/backend.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/component.h"
#include "platform/engine/math/color.h"

namespace vorra::engine {

// A text drawn at its object's world position: widget labels and the values on cards alike.
// fontSize is the line height in world units before the object's scale; the text is centred
// vertically on the position and aligned horizontally as `alignment` says. When the object has
// a rectangle, it is the text's box: lines wrap at its width, and `overflow` says what happens
// when they do not fit its height.
class Text final : public Component, public Drawable {
  public:
    Text() = default;
    explicit Text(std::string value, float size = 0.5f, Color tint = Color::white())
        : text(std::move(value)), fontSize(size), color(tint) {}

    std::string text;
    float fontSize = 0.5f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;
    TextOverflow overflow = TextOverflow::Wrap;

    float DrawDepth() const override;
    bool IsVisible() const override;
    void AppendDrawItems(DrawList& list, const Camera& camera) const override;
};

}  // namespace vorra::engine
