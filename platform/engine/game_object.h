#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/transform.h"

namespace vorra::engine {

class Engine;
class Scene;

// One scene object: a name, an active flag, a layer, a transform in the object tree and the
// components that give it behaviour. Objects are created and destroyed through the Engine,
// which owns them; code keeps Ref<GameObject> for references that may outlive the object.
class GameObject final : public Object {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself, with every ancestor active, in a loaded scene.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // Layer 0..31 for collider masks.
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool IsDestroyRequested() const { return destroyRequested_; }
    // The template this object was built from, if any.
    const Prefab& sourcePrefab() const { return prefab_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                found.push_back(match);
            }
        }
        return found;
    }
    // This object first, then its descendants depth first in child order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive, true);
        return found.empty() ? nullptr : found.front();
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive, false);
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
            if (T* match = t->gameObject().GetComponent<T>()) {
                return match;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class ObjectTree;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        if (T* match = GetComponent<T>()) {
            found.push_back(match);
            if (firstOnly) {
                return;
            }
        }
        for (const Transform* child : transform_.children()) {
            child->gameObject().CollectInChildren(found, includeInactive, firstOnly);
            if (firstOnly && !found.empty()) {
                return;
            }
        }
    }

    Engine* engine_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    Prefab prefab_;
    bool activeSelf_ = true;
    int layer_ = 0;
    bool destroyRequested_ = false;
    int treeIndex_ = 0;  // depth-first position, kept by the tree
};

}  // namespace vorra::engine
