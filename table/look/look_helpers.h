#pragma once

// Small helpers that the table's look behaviours and its builders (table_look.cpp) share.
// Private to table/look/.

#include <algorithm>
#include <cmath>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/sprite_renderer.h"
#include "table/look/table_geometry.h"

namespace vorra::table::look {

// Eases `value` towards `target` with a time constant of `seconds`, independent of the frame
// rate, and lands on it once the rest is too small to see: an eased look comes to a standstill,
// so a still table draws the same picture frame after frame.
inline float Approach(float value, float target, float dt, float seconds) {
    constexpr float INVISIBLE = 1.0f / 1024;
    if (seconds <= 0)
        return target;
    const float next = target + (value - target) * std::exp(-dt / seconds);
    return std::fabs(next - target) < INVISIBLE ? target : next;
}

inline vorra::engine::Color WithAlpha(vorra::engine::Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// One unit of the reference canvas in world units, read off the view's shorter side.
inline float UnitOf(vorra::engine::Vector2 view) {
    return std::min(view.x, view.y) / TABLE_VIEW_SHORT_SIDE;
}

inline void Resize(vorra::engine::SpriteRenderer& renderer, vorra::engine::Vector2 size) {
    renderer.sprite = vorra::engine::Sprite::Create(
        renderer.sprite->name, size, renderer.sprite->shape, renderer.sprite->cornerRadius);
}

}  // namespace vorra::table::look
