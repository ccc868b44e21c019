/*
 * Turns sprite and text components into screen-space draw items. Positions go from local to world
 * space through the transform and then to pixels through the camera, while lengths such as radii
 * and font sizes are multiplied by the object's scale and the camera's pixels per unit. The sprite
 * must be set before SpriteQuad is called.
 */
#include "platform/engine/draw_items.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"

namespace vorra::engine {

ScreenQuad SpriteQuad(const SpriteRenderer& renderer, const Camera& camera) {
    const Transform& transform = renderer.transform();
    const Vector2 half = renderer.sprite->size * 0.5f;
    const Matrix4x4 world = transform.localToWorldMatrix();
    ScreenQuad quad;
    const Vector3 local[4] = {
        {-half.x, -half.y}, {-half.x, half.y}, {half.x, half.y}, {half.x, -half.y}};
    for (size_t i = 0; i < 4; ++i) {
        quad.corners[i] = camera.WorldToScreenPoint(world.MultiplyPoint(local[i])).xy();
    }
    quad.color = renderer.color;
    quad.shape = renderer.sprite->shape;
    const Vector3 scale = transform.lossyScale();
    // Radius and outline have one width for both axes, so the smaller scale is used, without its
    // mirroring sign. Scale (2, -0.5) at 100 pixels per unit gives 50, and a radius of 0.1 becomes
    // 5 pixels.
    const float pixels = std::min(std::fabs(scale.x), std::fabs(scale.y)) * camera.PixelsPerUnit();
    quad.cornerRadius = renderer.sprite->cornerRadius * pixels;
    // The sprite's alpha is its opacity as a whole.
    if (renderer.gradientBottom) {
        Color bottom = *renderer.gradientBottom;
        bottom.a *= renderer.color.a;
        quad.gradientBottom = bottom;
    }
    if (renderer.outlineWidth > 0 && renderer.outlineColor.a > 0) {
        quad.outlineColor = renderer.outlineColor;
        quad.outlineColor.a *= renderer.color.a;
        quad.outlineWidth = renderer.outlineWidth * pixels;
    }
    return quad;
}

ScreenText TextItem(const Text& text, const Camera& camera) {
    const Transform& transform = text.transform();
    const Vector3 scale = transform.lossyScale();
    const float pixelsPerUnit = camera.PixelsPerUnit();
    ScreenText item;
    // This is a view of the component's characters, not a copy, so the item must not outlive them
    // or be used after they change.
    item.text = text.text;
    item.anchor = camera.WorldToScreenPoint(transform.position()).xy();
    item.pixelHeight = text.fontSize * std::fabs(scale.y) * pixelsPerUnit;
    item.color = text.color;
    item.alignment = text.alignment;
    item.bold = text.bold;
    item.overflow = text.overflow;
    item.rotationDegrees = transform.rotation().ZDegrees();
    if (transform.hasRect()) {
        item.wrapWidth = transform.rectSize().x * std::fabs(scale.x) * pixelsPerUnit;
        item.boxHeight = transform.rectSize().y * std::fabs(scale.y) * pixelsPerUnit;
        // Aligned text starts or ends at the rectangle's edge rather than at its centre.
        const Rect r = transform.rect();
        const float edge = text.alignment == TextAlignment::Left    ? r.xMin()
                           : text.alignment == TextAlignment::Right ? r.xMax()
                                                                    : r.center().x;
        // The edge is in local space, so TransformPoint lets the anchor follow the object's
        // rotation and scale. For a centred rectangle 4 wide, left-aligned text starts from local
        // x = -2.
        item.anchor =
            camera.WorldToScreenPoint(transform.TransformPoint({edge, r.center().y, 0})).xy();
    }
    return item;
}

}  // namespace vorra::engine
