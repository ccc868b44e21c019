#pragma once

#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/color.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {
class Animator;
class SpriteRenderer;
class Text;
}  // namespace vorra::engine

namespace vorra::table::look {

// Shows and hides the panel from "hidden": it grows from 92 % and fades in, and shrinks and
// fades out, then its parts are deactivated so that they neither draw nor take the pointer.
// The button is coloured here (not by the widget's tint) so that the fade and the pressed look
// combine.
class ConfirmPanelLook final : public vorra::engine::Component {
  public:
    std::vector<std::pair<vorra::engine::SpriteRenderer*, vorra::engine::Color>> sprites;
    std::vector<std::pair<vorra::engine::Text*, vorra::engine::Color>> texts;
    vorra::engine::SpriteRenderer* button = nullptr;
    vorra::engine::Color buttonColor;
    vorra::engine::SelectionState buttonState = vorra::engine::SelectionState::Normal;
    float level = 0;

    void Animate(vorra::engine::Animator& animator, float dt);

  private:
    void SetPartsActive(bool active);
};

}  // namespace vorra::table::look
