#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/geometry.h"
#include "platform/engine/math/vector.h"

namespace vorra::engine {

// Bit masks over the 32 object layers.
struct LayerMask {
    static constexpr uint32_t ALL = 0xffffffffu;
    static constexpr int DEFAULT_LAYER = 0;
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    static constexpr uint32_t Of(int layer) { return 1u << static_cast<uint32_t>(layer & 31); }
};

// A 2D area on its object's layer that the overlap queries and the pointer find. Colliders take
// part while they are active and enabled.
class Collider2D : public Component {
  public:
    // The area in world space (z = the object's world z).
    virtual Bounds bounds() const = 0;
    bool OverlapPoint(Vector2 point) const { return bounds().Contains2D(point); }

    void OnEnable() override;
    void OnDisable() override;
};

// An axis-aligned box of `size` around the object's position plus `offset`, both scaled by the
// object's world scale.
class BoxCollider2D final : public Collider2D {
  public:
    Vector2 size{1, 1};
    Vector2 offset;

    Bounds bounds() const override;
};

// The colliders that take part in queries, and the point-overlap query itself.
class Physics2DWorld {
  public:
    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);

    // Fills `results` with the colliders on `layerMask` that contain `point`, nearest the
    // camera (smallest z) first; returns how many were written. Ties keep the order in which
    // the colliders were enabled. More hits than slots: the nearest ones are kept.
    int OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results,
                             uint32_t layerMask = LayerMask::ALL) const;
    std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                             uint32_t layerMask = LayerMask::ALL) const;

  private:
    void Collect(Vector2 point, uint32_t layerMask) const;
    std::vector<Collider2D*> colliders_;
    mutable std::vector<Collider2D*> hits_;
};

// Static access to the overlap queries of the current engine.
class Physics2D {
  public:
    static int OverlapPointNonAlloc(Vector2 point, std::span<Collider2D*> results,
                                    uint32_t layerMask = LayerMask::ALL);
    static Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = LayerMask::ALL);
};

}  // namespace vorra::engine
