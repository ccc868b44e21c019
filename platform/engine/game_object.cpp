/*
 * Keeps an object's own state and tells the engine's object tree when its active flag switches or
 * a component is added. Whether it is active in the hierarchy is worked out on each call rather
 * than stored.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/scene.h"

namespace vorra::engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    if (!activeSelf_) {
        return false;
    }
    // Only the topmost ancestor gets past this branch, so it is the root's scene that decides for
    // the whole chain.
    if (const Transform* parent = transform_.parent()) {
        return parent->gameObject().activeInHierarchy();
    }
    return scene_ != nullptr && scene_->isLoaded();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    // Taken before the flag changes, since the old state cannot be worked out afterwards.
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    engine_->tree().OnActiveChanged(*this, wasActive);
}

void GameObject::SetLayer(int layer) {
    // Clamps instead of rejecting: -3 becomes 0 and 40 becomes 31.
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->gameObject_ = this;
    // Taken before the move, which leaves the pointer null.
    Component& attached = *component;
    components_.push_back(std::move(component));
    engine_->tree().OnComponentAttached(attached);
}

}  // namespace vorra::engine
