/*
 * Keeps local placement as the stored truth and derives world matrix, rotation and scale from it
 * on demand. The local setters mark the subtree stale, and the next world read rebuilds the stale
 * part of the parent chain from the top down. World setters convert through the parent and end in
 * the local setters, so invalidation happens in one place. Sibling order lives in the parent's
 * child list or, for a root, in the scene's root list, and reordering is reported to the object
 * tree.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/scene.h"

namespace vorra::engine {
namespace {
// An axis the parent flattens to 0 has no local scale that could restore the world value, so it
// becomes 0 instead of infinity or NaN.
float SafeDivide(float value, float by) {
    return by == 0.0f ? 0.0f : value / by;
}
}  // namespace

const std::shared_ptr<Lifetime>& Transform::lifetime() const {
    return owner_->lifetime();
}

void Transform::InvalidateWorld() {
    // Stopping here relies on UpdateWorld refreshing the parent before it marks a child valid:
    // below a stale object there is nothing valid left to clear.
    if (!worldValid_) {
        return;
    }
    worldValid_ = false;
    for (Transform* child : children_) {
        child->InvalidateWorld();
    }
}

// The same products, in the same order, as walking the chain each time.
void Transform::UpdateWorld() const {
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_ != nullptr) {
        parent_->UpdateWorldIfNeeded();
        worldMatrix_ = parent_->worldMatrix_ * local;
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        worldMatrix_ = local;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldValid_ = true;
}

void Transform::SetLocalPosition(Vector3 position) {
    if (!(position == localPosition_)) {
        localPosition_ = position;
        InvalidateWorld();
    }
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    if (!(rotation == localRotation_)) {
        localRotation_ = rotation;
        InvalidateWorld();
    }
}

void Transform::SetLocalScale(Vector3 scale) {
    if (!(scale == localScale_)) {
        localScale_ = scale;
        InvalidateWorld();
    }
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorldIfNeeded();
    return worldMatrix_;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    return localToWorldMatrix().InverseAffine().MultiplyPoint(world);
}

// Needs only the parent's matrix, so reading the position after a local change doesn't rebuild
// this object's own world values.
Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    UpdateWorldIfNeeded();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
    // World rotation is parent * local, so the parent's inverse must stand on the left to cancel
    // it.
    SetLocalRotation(parent_ != nullptr ? parent_->rotation().Inverse() * rotation : rotation);
}

Vector3 Transform::lossyScale() const {
    UpdateWorldIfNeeded();
    return worldScale_;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at the object itself, so a transform counts as its own child.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

std::vector<Transform*>& Transform::SiblingList() {
    return parent_ != nullptr ? parent_->children_ : owner_->scene_->roots_;
}

void Transform::Detach() {
    // The list is found through parent_, so this must run while parent_ still names the old
    // parent.
    std::erase(SiblingList(), this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_->engine().tree().SetParent(*this, parent, worldPositionStays);
}

void Transform::KeepWorldPlacement(Vector3 position, const Quaternion& rotation, Vector3 scale) {
    SetPosition(position);
    SetRotation(rotation);
    // Read from the parent in place now, so the new parent must already be set. A world scale of 3
    // under a parent scale of 2 gives a local 1.5.
    const Vector3 parentScale = parent_ != nullptr ? parent_->lossyScale() : Vector3::one();
    SetLocalScale({SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                   SafeDivide(scale.z, parentScale.z)});
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& siblings = const_cast<Transform*>(this)->SiblingList();
    const auto it = std::find(siblings.begin(), siblings.end(), this);
    // An object absent from the list would yield the list's size, not -1.
    return static_cast<int>(it - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& siblings = SiblingList();
    std::erase(siblings, this);
    // Clamped after the removal, so the index refers to the final order: moving A to 2 in A, B, C
    // leaves B, C and inserts at the end, giving B, C, A.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
    owner_->engine().tree().OnSiblingOrderChanged();
}

void Transform::SetAsLastSibling() {
    auto& siblings = SiblingList();
    std::erase(siblings, this);
    siblings.push_back(this);
    owner_->engine().tree().OnSiblingOrderChanged();
}

// Each name is matched against direct children only, and the first match is followed without going
// back to a later sibling of the same name. For "a/b" the first pass takes "a" and leaves "b". An
// empty path returns this object.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->owner_->name() == name) {
                next = child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::SetRect(Vector2 size, Vector2 pivot) {
    rectSize_ = size;
    pivot_ = pivot;
}

Rect Transform::rect() const {
    const Vector2 size = rectSize();
    // A size of 200 by 100 with pivot (0.5, 1) starts at (-100, -100), so the rectangle hangs
    // below the object's position. Without a rectangle the size is zero.
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> Transform::GetWorldCorners() const {
    const Rect r = rect();
    const Matrix4x4 world = localToWorldMatrix();
    return {
        world.MultiplyPoint({r.xMin(), r.yMin(), 0}), world.MultiplyPoint({r.xMin(), r.yMax(), 0}),
        world.MultiplyPoint({r.xMax(), r.yMax(), 0}), world.MultiplyPoint({r.xMax(), r.yMin(), 0})};
}

}  // namespace vorra::engine
