/*
 * Copies the holder's centre and scaled size to this object and its sprite, writing only what
 * differs. It does nothing until holder and shape are set and the holder has a rectangle.
 */
#include "table/look/slot_follower.h"

#include "platform/engine/sprite_renderer.h"
#include "platform/engine/transform.h"
#include "table/look/look_helpers.h"
#include "table/look/table_look_style.h"

namespace vorra::table::look {

using vorra::engine::Vector2;
using vorra::engine::Vector3;

void SlotFollower::LateUpdate() {
    Follow();
}

void SlotFollower::Follow() {
    if (holder == nullptr || shape == nullptr || !holder->hasRect())
        return;
    const Vector3 scale = holder->lossyScale();
    // The margin counts on both sides and is not scaled: width 100 at scale 0.5 with margin 4
    // gives 58.
    const Vector2 size{holder->rectSize().x * scale.x + 2 * margin,
                       holder->rectSize().y * scale.y + 2 * margin};
    const Vector3 at = holder->position();
    if (!(shape->sprite->size == size))
        Resize(*shape, size);
    const Vector3 target{at.x, at.y, SLOT_Z};
    if (!(transform().position() == target))
        transform().SetPosition(target);
}

}  // namespace vorra::table::look
