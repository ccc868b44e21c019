#include "platform/engine/render_pass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/backend.h"
#include "platform/engine/camera.h"
#include "platform/engine/draw_items.h"
#include "platform/engine/game_object.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"

namespace vorra::engine {
namespace {

bool Shown(const Component& component) {
    return component.enabled() && !component.gameObject().IsDestroyRequested();
}

}  // namespace

void RenderPass::Collect(Transform& transform) {
    const GameObject& object = transform.gameObject();
    if (!object.activeSelf() || object.IsDestroyRequested()) {
        return;
    }
    for (const auto& component : object.components()) {
        const Component* drawable = component.get();
        const auto* sprite = dynamic_cast<const SpriteRenderer*>(drawable);
        const auto* text = sprite == nullptr ? dynamic_cast<const Text*>(drawable) : nullptr;
        if ((sprite != nullptr && sprite->sprite && Shown(*sprite) && sprite->color.a > 0) ||
            (text != nullptr && Shown(*text) && !text->text.empty() && text->color.a > 0)) {
            items_.push_back({transform.position().z, static_cast<int>(items_.size()), drawable});
        }
    }
    for (Transform* child : transform.children()) {
        Collect(*child);
    }
}

void RenderPass::Draw(const std::vector<Transform*>& sceneRoots,
                      const std::vector<Transform*>& persistentRoots, const Camera* camera,
                      Renderer& renderer) {
    items_.clear();
    frame_.Clear(camera != nullptr ? camera->backgroundColor : Color::black());
    if (camera != nullptr) {
        for (Transform* root : sceneRoots) {
            Collect(*root);
        }
        for (Transform* root : persistentRoots) {
            Collect(*root);
        }
        // Far to near: larger z first; equal z keeps the tree order, later on top.
        std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.z != b.z ? a.z > b.z : a.order < b.order;
        });
        for (const Item& item : items_) {
            if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(item.drawable)) {
                frame_.AddQuad(SpriteQuad(*sprite, *camera));
            } else {
                frame_.AddText(TextItem(*static_cast<const Text*>(item.drawable), *camera));
            }
        }
    }
    spriteCount_ = frame_.quadCount();
    textCount_ = frame_.textCount();
    const bool invalidated = renderer.TakeInvalidation();
    if (!invalidated && frame_ == shown_) {
        return;
    }
    frame_.DrawTo(renderer);
    std::swap(frame_, shown_);
}

}  // namespace vorra::engine
