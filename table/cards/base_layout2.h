#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/routine.h"
#include "table/cards/flight_registry.h"

namespace vorra::engine {
class SpriteRenderer;
class Transform;
}  // namespace vorra::engine

class CardController2;

// A card layout: places the card objects that are its children on its object's rectangle.
class ILayout2 {
  public:
    virtual ~ILayout2() = default;
    // Places every child card, by animation over the game speed or at once.
    virtual void LayoutChildren(bool animate) = 0;
    // Takes in a child (in practice a drag placeholder) at a world position.
    virtual void InsertChild(vorra::engine::Transform& child, vorra::engine::Vector3 pos) = 0;
};

// The shared part of the card layouts: the object's rectangle is the layout's area and its
// children, in child order, are the card objects it holds. It moves and scales one card to its
// target, animated over the game-speed time by a routine that runs on this layout (so that
// SetCards can stop it), holding one high-rate request of the FrameRateManager while it runs
// and the card's dragging while the card flies. A card gets one animation at a time: a new one
// takes over from the one still moving it, from wherever the card is, so a stale target never
// wins at the end.
class BaseLayout2 : public vorra::engine::Component, public ILayout2 {
  public:
    // How far nearer the camera a flying card passes, above every resting card.
    static constexpr float FLIGHT_Z_OFFSET = 200.0f;
    // A card this close to its target (x and y, in world units) is there: the table is about
    // ten units high, so this is under a pixel. Depths are slots one unit apart.
    static constexpr float POSITION_PRECISION = 0.01f;
    static constexpr float DEPTH_PRECISION = 1.0f;
    static constexpr float SCALE_PRECISION = 0.01f;

    ~BaseLayout2() override;

    void Start() override;

    // Stops this layout's animations, lets go of the current children (they keep their world
    // placement) and adopts the given card objects as children in this order.
    void SetCards(const std::vector<CardController2*>& cards);

    // Scales the card to fit maxWidth x maxHight and sends it to `pos`, unless it is there
    // already; animated over the game speed, or at once.
    void TranslateTransform(vorra::engine::Transform& transform, vorra::engine::Vector3 pos,
                            float maxWidth, float maxHight, bool animate);
    // Starts the animation routine on this layout.
    vorra::engine::RoutineHandle AnimateTransform(vorra::engine::Transform& transform,
                                                  vorra::engine::Vector3 pos,
                                                  vorra::engine::Vector3 scale, float animDuration);

    // The width the sprite renderer's world bounds would have at `height`, keeping their
    // proportion.
    static float ScaledWidth(const vorra::engine::SpriteRenderer& sprite, float height);

    // The animations this layout runs now.
    int RunningAnimations() const;

    // The table's registry of flights, shared by its layouts; without one the layout makes its
    // own at its first animation.
    std::shared_ptr<FlightRegistry> flightRegistry;

    // One running animation's bookkeeping (base_layout2.cpp).
    using Flight = CardFlight;

  protected:
    // The card's sprite renderer that gives its size: on the object itself, else the first one
    // among its children.
    static vorra::engine::SpriteRenderer* SizingSprite(const vorra::engine::Transform& card);

  private:
    vorra::engine::Routine Fly(vorra::engine::Transform& transform, vorra::engine::Vector3 pos,
                               vorra::engine::Vector3 scale, float animDuration,
                               std::shared_ptr<Flight> flight);

    std::vector<std::shared_ptr<Flight>> flights_;
};
