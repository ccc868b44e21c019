/*
 * Measures a rectangle from its world corners and fits a sprite object onto it.
 * PositionAndScaleToMatch moves the object first, then uses WorldSize to choose the scale.
 */
#include "lib/rect_transform_extensions.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"

vorra::engine::Vector2 RectTransformExtensions::WorldSize(
    const vorra::engine::Transform& transform) {
    const auto corners = transform.GetWorldCorners();
    return {corners[2].x - corners[0].x, std::fabs(corners[0].y - corners[1].y)};
}

void RectTransformExtensions::PositionAndScaleToMatch(const vorra::engine::Transform& rectTransform,
                                                      vorra::engine::Transform& tr) {
    const vorra::engine::Vector3 position = rectTransform.position();
    tr.SetPosition({position.x, position.y, position.z - 1});
    // Without a sprite of positive size there is nothing to divide by, so the object keeps its
    // scale but has already been moved.
    const auto* renderer = tr.gameObject().GetComponent<vorra::engine::SpriteRenderer>();
    if (renderer == nullptr || !renderer->sprite || renderer->sprite->size.x <= 0 ||
        renderer->sprite->size.y <= 0) {
        return;
    }
    const vorra::engine::Vector2 size = WorldSize(rectTransform);
    // The smaller ratio keeps the whole sprite inside: a 4 by 3 rectangle and a 2 by 1 sprite give
    // ratios 2 and 3, so the scale is 2.
    const float s = std::min(size.x / renderer->sprite->size.x, size.y / renderer->sprite->size.y);
    tr.SetLocalScale({s, s, 1});
}
