/*
 * Turns the animator's "on" and "pulsate" into the colour, scale and visibility of a ring and its
 * optional glow. One value eases the whole look in and out, while the phase counts the seconds of
 * pulsing and stops at the end of the last pulse. Once both stand still, nothing is written any
 * more.
 */
#include "table/look/highlighter_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/animator.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "table/look/look_helpers.h"

namespace vorra::table::look {

using vorra::engine::Animator;
using vorra::engine::SpriteRenderer;

void HighlighterLook::Animate(Animator& animator, float dt) {
    const bool pulsate = animator.GetBool("pulsate");
    const bool on = animator.GetBool("on");
    const float target = pulsate || on ? 1.0f : 0.0f;
    constexpr float LAST = PULSE_SECONDS * PULSES;
    // The pulse starts from its bright end, so the ring never flickers in dim.
    const float nextPhase = pulsate ? std::min(phase + dt, LAST) : 0;
    // The drawn flag forces a first pass even when level and phase already match.
    if (drawn && level == target && nextPhase == phase)
        return;
    phase = nextPhase;
    level = Approach(level, target, dt, 0.1f);
    drawn = true;
    const float wave =
        0.5f + 0.5f * std::cos(phase * 2 * std::numbers::pi_v<float> / PULSE_SECONDS);
    // Full pulses, then the last one fades into the steady ring.
    const float settle = std::clamp(phase / PULSE_SECONDS - (PULSES - 1), 0.0f, 1.0f);
    // Depth is 1 up to 2.4 seconds, 0.5 at 3.0 and 0 at 3.6, so the ring meets its steady look
    // without a jump.
    const float depth = pulsate && phase < LAST ? 1 - settle * settle * (3 - 2 * settle) : 0;
    // At full depth the strength swings between 1 and 0.45.
    const float strength = 1.0f - depth * 0.55f * (1 - wave);
    const float scale = 1.0f + depth * 0.04f * wave;
    transform().SetLocalScale({scale, scale, 1});
    const bool visible = level > 0.004f;
    for (SpriteRenderer* bar : ring) {
        bar->color = WithAlpha(style.accent, level * strength);
        bar->SetEnabled(visible);
    }
    if (glow != nullptr) {
        glow->color = WithAlpha(style.accent, 0.22f * level * strength);
        glow->SetEnabled(visible);
    }
}

}  // namespace vorra::table::look
