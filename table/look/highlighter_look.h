#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "table/look/table_look_style.h"

namespace vorra::engine {
class Animator;
class SpriteRenderer;
}  // namespace vorra::engine

namespace vorra::table::look {

// A ring that shows steadily with "on" and pulses with "pulsate": a few pulses from its bright
// end, the last of which settles on the steady ring, which then rests unchanged.
class HighlighterLook final : public vorra::engine::Component {
  public:
    static constexpr float PULSE_SECONDS = 1.2f;
    static constexpr float PULSES = 3;

    std::vector<vorra::engine::SpriteRenderer*> ring;
    vorra::engine::SpriteRenderer* glow = nullptr;
    TableLookStyle style;
    float level = 0;
    float phase = 0;
    bool drawn = false;

    void Animate(vorra::engine::Animator& animator, float dt);
};

}  // namespace vorra::table::look
