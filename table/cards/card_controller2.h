#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/card.h"
#include "model/card_colors.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/prefab.h"
#include "table/cards/card_table.h"
#include "table/cards/table_layers.h"

namespace vorra::engine {
class Animator;
class AudioSource;
class Collider2D;
class GameObject;
class SpriteRenderer;
class Text;
}  // namespace vorra::engine

// One card on the table: draws a model card face up or face down, pulses to invite a tap, and
// lets the local player drag it. While dragged it asks the drop receivers under it
// (ICardReceiver, on the maskToHit layers) whether it may enter, nearest the camera first;
// receivers show its placeholder, a translucent copy, where it would land. Released over a
// receiver it drops there with its drop sound; released over nothing it asks the table to
// synchronise, which flies it back to its place.
class CardController2 : public vorra::engine::Component,
                        public vorra::engine::IBeginDragHandler,
                        public vorra::engine::IDragHandler,
                        public vorra::engine::IEndDragHandler,
                        public vorra::engine::IPointerClickHandler {
  public:
    // The placeholder's opacity.
    static constexpr float PLACEHOLDER_ALPHA = 0.7f;
    // Two clicks on a card at most this far apart, in real seconds, are a double click.
    static constexpr float DOUBLE_CLICK_SECONDS = 0.45f;

    // Scene wiring (set by the card template).
    uint32_t maskToHit = vorra::table::RECEIVER_MASK;
    // What the card object was made from, for a copy when the object itself cannot be copied.
    vorra::engine::Prefab source;
    // The table the card lies on, set by the table when it makes the card object; without one
    // a drag neither lifts the card above the table nor sends it back after a miss.
    ICardTable* table = nullptr;
    vorra::engine::Ref<vorra::engine::GameObject> backSide;
    vorra::engine::Ref<vorra::engine::GameObject> foreSide;
    vorra::engine::Ref<vorra::engine::Text> centerText;
    vorra::engine::Ref<vorra::engine::Text> leftEdgeText;
    vorra::engine::Ref<vorra::engine::Text> rightEdgeText;
    vorra::engine::Ref<vorra::engine::SpriteRenderer> colorFill;
    Marlix::CardColors Colors;
    // Optional parts of the look that follow the card's kind (CardStyle, card_look.h): the colour's
    // marks, the face that turns dark for jokers and skip cards, the jokers' four-colour marks.
    std::vector<vorra::engine::Ref<vorra::engine::Text>> markTexts;
    vorra::engine::Ref<vorra::engine::SpriteRenderer> face;
    vorra::engine::Ref<vorra::engine::GameObject> wildMarks;
    // Shown while the card is dragged: the card lifted off the table.
    vorra::engine::Ref<vorra::engine::GameObject> dragShadow;
    vorra::engine::Ref<vorra::engine::Animator> animator;
    vorra::engine::Ref<vorra::engine::AudioSource> dropSound;

    // Drag state.
    vorra::engine::Ref<CardController2> placeholder;
    // The receiver the card is over; it keeps its value after a drop.
    vorra::engine::Ref<vorra::engine::Collider2D> currentReceiver;
    std::array<vorra::engine::Collider2D*, 2> overlapColliders{};
    // The table's switch; a flying card is also blocked (DragBlocked) without touching it.
    bool dragDisabled = true;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    const Marlix::CardPtr& Card() const { return card_; }
    // Stores the card and redraws its value and colour.
    void SetCard(const Marlix::CardPtr& card);
    void SetShowBackside(bool showBackside);
    bool ShowBackside() const;
    void SetPulsate(bool pulsate);
    bool Pulsate() const;

    // The translucent copy, made on first use: a root object at the card's world placement,
    // with dragging disabled and its colliders off; the receiver that asked for it parents it
    // (InsertChild). DestroyPlaceholder takes it out of its parent at once.
    CardController2& Placeholder();
    bool HasPlaceholder() const { return static_cast<bool>(placeholder); }
    void DestroyPlaceholder();
    // Sets the alpha of every sprite renderer and text of the card and its children.
    void SetAlpha(float alpha);

    // A card hidden under others (the lower cards of a stack) draws none of its parts; the
    // stack's layout says when. Its collider and state stay as they are.
    void SetCovered(bool covered);
    bool Covered() const { return covered_; }
    // Whether the card hides what lies beneath it (it is not faded, as a placeholder is).
    bool IsOpaque() const;

    // The receiver test under the card's world position.
    void HandleMove();

    void OnBeginDrag(vorra::engine::PointerEventData& data) override;
    void OnDrag(vorra::engine::PointerEventData& data) override;
    void OnEndDrag(vorra::engine::PointerEventData& data) override;

    // Whether drag events reach the card: not while dragDisabled, nor while a layout flies it.
    bool DragBlocked() const { return dragDisabled || flightHolds_ > 0; }
    // A click of a card that may be dragged; the second within DOUBLE_CLICK_SECONDS tells the
    // table of a double click.
    void OnPointerClick(vorra::engine::PointerEventData& data) override;
    bool IsDragging() const { return dragging_; }
    // A layout's animation holds the card's dragging for as long as it moves the card.
    void HoldDrag() { ++flightHolds_; }
    void ReleaseDrag();

  private:
    void Redraw();
    void ShowLifted(bool lifted);
    // A drag that the table blocked midway: leave the receiver and drop the placeholder.
    void CancelDrag();

    Marlix::CardPtr card_;
    // The values' sizes and heights as the template made them (centre, left, right).
    std::array<float, 3> valueSizes_{};
    std::array<float, 3> valueHeights_{};
    int flightHolds_ = 0;
    // When the card was last clicked (real time); below zero: not yet.
    float lastClick_ = -1;
    bool dragging_ = false;
    // The parts SetCovered switched off, to switch on again.
    std::vector<vorra::engine::Ref<vorra::engine::Component>> coveredParts_;
    bool covered_ = false;
};
