/*
 * Turns a sprite component into one quad for the draw list and tells its depth, visibility and
 * world bounds. The sprite may be null: it then counts as invisible and its bounds shrink to a
 * point at the object's position.
 */
#include "platform/engine/sprite_renderer.h"

#include <algorithm>

#include "platform/engine/draw_items.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {

std::shared_ptr<const Sprite> Sprite::Create(std::string name, Vector2 size, SpriteShape shape,
                                             float cornerRadius) {
    return std::make_shared<const Sprite>(Sprite{std::move(name), size, shape, cornerRadius});
}

Bounds SpriteRenderer::bounds() const {
    const Transform& t = transform();
    if (!sprite) {
        return Bounds(t.position(), Vector3::zero());
    }
    const Vector2 half = sprite->size * 0.5f;
    const Matrix4x4 world = t.localToWorldMatrix();
    // The transformed corners are folded into a running minimum and maximum, starting from the
    // first corner: a 2 by 1 sprite turned by 90 degrees gives bounds of 1 by 2.
    Vector3 low = world.MultiplyPoint({-half.x, -half.y});
    Vector3 high = low;
    for (const Vector3 corner :
         {Vector3(-half.x, half.y), Vector3(half.x, half.y), Vector3(half.x, -half.y)}) {
        const Vector3 p = world.MultiplyPoint(corner);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    return Bounds((low + high) * 0.5f, high - low);
}

float SpriteRenderer::DrawDepth() const {
    return transform().position().z;
}

bool SpriteRenderer::IsVisible() const {
    return sprite != nullptr && color.a > 0;
}

void SpriteRenderer::AppendDrawItems(DrawList& list, const Camera& camera) const {
    list.AddQuad(SpriteQuad(*this, camera));
}

}  // namespace vorra::engine
