#pragma once

#include "platform/engine/component.h"
#include "table/look/table_look_style.h"

namespace vorra::engine {
class Animator;
class SpriteRenderer;
}  // namespace vorra::engine

namespace vorra::table::look {

// Drives a seat plate from the seat animator's "on": the gold edge and glow fade in over a
// quarter second, the glow swells once to greet the turn, and then the plate rests unchanged
// until "on" changes.
class SeatPlateLook final : public vorra::engine::Component {
  public:
    static constexpr float SWELL_SECONDS = 0.9f;

    vorra::engine::SpriteRenderer* plate = nullptr;
    vorra::engine::SpriteRenderer* glow = nullptr;
    TableLookStyle style;
    float level = 0;
    float clock = SWELL_SECONDS;
    bool wasOn = false;
    bool drawn = false;

    void Animate(vorra::engine::Animator& animator, float dt);
};

}  // namespace vorra::table::look
