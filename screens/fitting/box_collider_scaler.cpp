/*
 * Copies the rectangle's world size into the box collider each frame and clears its offset; an
 * object lacking either one is left alone.
 */
#include "screens/fitting/box_collider_scaler.h"

#include "lib/rect_transform_extensions.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"

void BoxColliderScaler::Update() {
    auto* collider = gameObject().GetComponent<vorra::engine::BoxCollider2D>();
    if (collider == nullptr || !transform().hasRect()) {
        return;
    }
    collider->size = RectTransformExtensions::WorldSize(transform());
    collider->offset = {0, 0};
}
