#pragma once

#include <string>

#include "platform/engine/backend.h"
#include "platform/engine/component.h"
#include "platform/engine/math/color.h"

namespace vorra::engine {

// A text drawn at its object's world position: widget labels and the values on cards alike.
// fontSize is the line height in world units before the object's scale; the text is centred
// vertically on the position and aligned horizontally as `alignment` says. When the object has
// a rectangle, lines wrap at its width.
class Text final : public Component {
  public:
    Text() = default;
    explicit Text(std::string value, float size = 0.5f, Color tint = Color::white())
        : text(std::move(value)), fontSize(size), color(tint) {}

    std::string text;
    float fontSize = 0.5f;
    Color color = Color::white();
    TextAlignment alignment = TextAlignment::Center;
};

}  // namespace vorra::engine
