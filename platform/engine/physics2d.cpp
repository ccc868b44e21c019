/*
 * Answers which colliders lie under a point. Colliders enter the world's list when enabled and
 * leave it when disabled; each query filters that list by layer and containment, sorts the hits by
 * z and copies them out. Physics2D forwards to the current engine's world.
 */
#include "platform/engine/physics2d.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {

void Collider2D::OnEnable() {
    engine().physics().Add(*this);
}
void Collider2D::OnDisable() {
    engine().physics().Remove(*this);
}

// The offset keeps the sign of the scale while the size drops it: at x scale -3, an offset of 1
// moves the centre 3 left and a size of 2 gives a width of 6.
Bounds BoxCollider2D::bounds() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const Vector3 centre = t.position() + Vector3(offset.x * scale.x, offset.y * scale.y, 0);
    return Bounds(centre, {std::fabs(size.x * scale.x), std::fabs(size.y * scale.y), 0});
}

void Physics2DWorld::Add(Collider2D& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) {
        colliders_.push_back(&collider);
    }
}

void Physics2DWorld::Remove(Collider2D& collider) {
    std::erase(colliders_, &collider);
}

// The hits_ buffer is scratch shared by all queries: each call overwrites the previous hits, so
// callers get copies.
void Physics2DWorld::Collect(Vector2 point, uint32_t layerMask) const {
    hits_.clear();
    for (Collider2D* collider : colliders_) {
        const GameObject& object = collider->gameObject();
        if ((LayerMask::Of(object.layer()) & layerMask) != 0 && !object.IsDestroyRequested() &&
            collider->OverlapPoint(point)) {
            hits_.push_back(collider);
        }
    }
    std::stable_sort(hits_.begin(), hits_.end(), [](const Collider2D* a, const Collider2D* b) {
        return a->transform().position().z < b->transform().position().z;
    });
}

int Physics2DWorld::OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results,
                                         uint32_t layerMask) const {
    Collect(point, layerMask);
    // A result equal to the capacity can mean that further hits were dropped.
    const size_t count = std::min(results.size(), hits_.size());
    std::copy_n(hits_.begin(), count, results.begin());
    return static_cast<int>(count);
}

std::vector<Collider2D*> Physics2DWorld::OverlapPointAll(Vector2 point, uint32_t layerMask) const {
    Collect(point, layerMask);
    return hits_;
}

int Physics2D::OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results,
                                    uint32_t layerMask) {
    return Engine::Current().physics().OverlapPointNonAlloc(point, results, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) {
    // With no hit nothing is written, so this null is the result.
    Collider2D* nearest = nullptr;
    Engine::Current().physics().OverlapPointNonAlloc(point, {&nearest, 1}, layerMask);
    return nearest;
}

}  // namespace vorra::engine
