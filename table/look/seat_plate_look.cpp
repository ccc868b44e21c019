/*
 * Blends a plate's outline, fill and glow between their resting and lit looks, using an eased
 * level and a separate clock for the swell. The clock restarts only when "on" turns true. Work
 * stops once the level has landed and the clock has run out.
 */
#include "table/look/seat_plate_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/animator.h"
#include "platform/engine/sprite_renderer.h"
#include "table/look/look_helpers.h"

namespace vorra::table::look {

using vorra::engine::Animator;
using vorra::engine::Color;

namespace {

// 0 to 1 and back over `seconds`, once: a single swell.
float Swell(float t, float seconds) {
    // Zero outside the span; over 0.9 seconds the peak of 1 falls at 0.45.
    if (t <= 0 || t >= seconds)
        return 0;
    return std::sin(std::numbers::pi_v<float> * t / seconds);
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

void SeatPlateLook::Animate(Animator& animator, float dt) {
    const bool on = animator.GetBool("on");
    if (on && !wasOn)
        clock = 0;
    wasOn = on;
    const float target = on ? 1.0f : 0.0f;
    if (drawn && level == target && clock >= SWELL_SECONDS)
        return;
    level = Approach(level, target, dt, 0.12f);
    clock = std::min(clock + dt, SWELL_SECONDS);
    // Returning before drawn is set keeps the first paint pending until both renderers exist.
    if (plate == nullptr || glow == nullptr)
        return;
    drawn = true;
    const float swell = on ? Swell(clock, SWELL_SECONDS) : 0.0f;
    plate->outlineColor = Mix(style.plateOutline, style.accent, level);
    plate->color = Mix(style.plate, WithAlpha(style.plate, 1.25f), level);
    // At full level the swell lifts the alpha factor from 0.26 to 0.416.
    glow->color = WithAlpha(style.accent, 0.26f * level * (1 + 0.6f * swell));
}

}  // namespace vorra::table::look
