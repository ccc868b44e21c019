#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/math/geometry.h"
#include "platform/engine/math/matrix.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"

namespace vorra::engine {

class GameObject;

// The placement of one scene object: local position, rotation and scale relative to its parent,
// the ordered list of its children, and optionally a rectangle (size and pivot) for objects that
// span an area (layouts, panels, widgets). World values are derived through the parent chain
// and kept until the object or one of its ancestors moves: drawing a still scene asks for the
// same world placements every frame.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }
    const std::shared_ptr<Lifetime>& lifetime() const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& rotation);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);

    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& rotation);
    // The world scale as the product of the scales up the chain (rotation ignored).
    Vector3 lossyScale() const;

    const Matrix4x4& localToWorldMatrix() const;
    Vector3 TransformPoint(Vector3 local) const {
        return localToWorldMatrix().MultiplyPoint(local);
    }
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* parent() const { return parent_; }
    // With worldPositionStays the object keeps its world position, rotation and scale; without,
    // it keeps its local values and so moves with its new parent. The object becomes the last
    // child. A parent inside the object's own subtree is refused. Asked for while the tree is
    // being walked (inside OnEnable, OnDisable or OnDestroy), the change waits for the end of
    // the frame.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    // Moves the object to `index` among its siblings (clamped), keeping the others in order.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;

    // Rectangle: size in local units around the pivot (0..1 on each axis, 0.5 = centre).
    bool hasRect() const { return rectSize_.has_value(); }
    void SetRect(Vector2 size, Vector2 pivot = {0.5f, 0.5f});
    Vector2 rectSize() const { return rectSize_.value_or(Vector2()); }
    Vector2 pivot() const { return pivot_; }
    // The local rectangle relative to the object's position.
    Rect rect() const;
    // The rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;

  private:
    friend class ObjectTree;
    std::vector<Transform*>& SiblingList();
    void Detach();
    // After a change of parent: the local values that keep these world values.
    void KeepWorldPlacement(Vector3 position, const Quaternion& rotation, Vector3 scale);
    // Forgets the world values of this object and its subtree. A forgotten object's
    // descendants are forgotten too, so the walk stops there.
    void InvalidateWorld();
    void UpdateWorld() const;
    void UpdateWorldIfNeeded() const {
        if (!worldValid_) {
            UpdateWorld();
        }
    }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    std::optional<Vector2> rectSize_;
    Vector2 pivot_{0.5f, 0.5f};
    // The world values, valid while worldValid_.
    mutable Matrix4x4 worldMatrix_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    mutable bool worldValid_ = false;
};

}  // namespace vorra::engine
