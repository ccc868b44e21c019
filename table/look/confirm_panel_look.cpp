/*
 * Eases one level between 0 and 1 after the animator's "hidden" and derives the panel's scale and
 * the alpha of its sprites, texts and button from it. The resting colours are stored apart from
 * the renderers, so repeated fades never compound. Deactivation reaches the children only, at the
 * end of the fade out.
 */
#include "table/look/confirm_panel_look.h"

#include <algorithm>

#include "platform/engine/animator.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "table/look/look_helpers.h"

namespace vorra::table::look {

using vorra::engine::Animator;
using vorra::engine::SelectionState;
using vorra::engine::Transform;

void ConfirmPanelLook::Animate(Animator& animator, float dt) {
    const bool hidden = animator.GetBool("hidden");
    // The parts must be active before the fade in starts, or its first steps would not show.
    if (!hidden)
        SetPartsActive(true);
    level = Approach(level, hidden ? 0.0f : 1.0f, dt, 0.07f);
    if (hidden && level < 0.01f) {
        level = 0;
        SetPartsActive(false);
    }
    // Smoothstep softens both ends: level 0.5 gives eased 0.5 and scale 0.96.
    const float eased = level * level * (3 - 2 * level);
    const float scale = 0.92f + 0.08f * eased;
    transform().SetLocalScale({scale, scale, 1});
    for (auto& [sprite, colour] : sprites)
        sprite->color = WithAlpha(colour, eased);
    for (auto& [text, colour] : texts)
        text->color = WithAlpha(colour, eased);
    if (button != nullptr) {
        float shade = 1;
        if (buttonState == SelectionState::Highlighted || buttonState == SelectionState::Selected) {
            shade = 1.08f;
        } else if (buttonState == SelectionState::Pressed) {
            shade = 0.82f;
        }
        // Written after the sprite loop, so this colour wins if the button is listed there too.
        button->color =
            WithAlpha({std::min(1.0f, buttonColor.r * shade), std::min(1.0f, buttonColor.g * shade),
                       std::min(1.0f, buttonColor.b * shade), buttonColor.a},
                      eased);
    }
}

void ConfirmPanelLook::SetPartsActive(bool active) {
    for (Transform* child : transform().children()) {
        if (child->gameObject().activeSelf() != active)
            child->gameObject().SetActive(active);
    }
}

}  // namespace vorra::table::look
