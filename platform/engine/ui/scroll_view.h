#pragma once

#include "platform/engine/event.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/routine.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {

class Transform;
class UIRect;

// A bar with a handle that shows and sets how far a scroll view is scrolled: value 0 puts the
// handle at the top (or the left end), 1 at the bottom (or right end); size is the handle's
// share of the track. Dragging the handle moves it with the pointer; pressing the track beside
// the handle jumps a page towards the pointer; with the focus the arrow keys step it. The
// handle is a UIRect child whose anchors the bar sets.
class Scrollbar final : public Selectable, public IBeginDragHandler, public IDragHandler {
  public:
    Scrollbar() : Selectable(UIKind::Scrollbar) { tintGraphic = false; }

    bool vertical = true;
    Ref<UIRect> handle;
    float keyboardStep = 0.1f;
    Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float size() const { return size_; }
    void SetSize(float size);

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    bool OnFocusedKey(KeyCode key) override;

  private:
    // The handle's travel along the track in pixels and the value for a handle whose leading
    // edge (top or left) is at `lead`.
    float ValueAt(float lead) const;
    float Lead(float pointer) const;
    void PlaceHandle();

    float value_ = 0;
    float size_ = 1;
    float grab_ = 0;  // from the handle's leading edge to the pointer, in pixels
};

// Content larger than its viewport, moved by the mouse wheel, by dragging anywhere on it (a
// flick glides on and slows down, holding the high frame rate while it moves), by its scroll
// bars and, with the focus, by the arrow keys; the position is clamped at both ends. The content is
// a UIRect (usually a column with a ContentSizeFitter, anchored to the viewport's top); the
// viewport (the scroll view's own rectangle when not given) should carry a RectMask, so what is
// scrolled out is neither drawn nor hit. Positions are canvas units from the top-left: (0, 0) shows
// the top of the content. A control inside the content that takes the focus is scrolled into view.
class ScrollView final : public Selectable,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
  public:
    ScrollView() : Selectable(UIKind::ScrollView) { tintGraphic = false; }

    Ref<UIRect> viewport;
    Ref<UIRect> content;
    bool horizontal = false;
    bool vertical = true;
    // Canvas units per wheel step and per arrow key.
    float scrollSensitivity = 60;
    float keyboardStep = 60;
    Ref<Scrollbar> verticalScrollbar;
    Ref<Scrollbar> horizontalScrollbar;
    Event<Vector2> onValueChanged;
    // A released drag keeps its speed, losing all but this share of it each second.
    bool inertia = true;
    float decelerationRate = 0.135f;

    // The speed of the drag or glide, canvas units per second (as the position grows).
    Vector2 velocity() const { return velocity_; }
    bool gliding() const { return glide_.IsRunning(); }

    Vector2 scrollPosition() const { return position_; }
    void SetScrollPosition(Vector2 position);
    void ScrollBy(Vector2 delta) { SetScrollPosition(position_ + delta); }
    // The largest position, as of the last layout.
    Vector2 maxScroll() const { return max_; }
    // 0 at the top (left), 1 at the bottom (right); 0 on an axis with nothing to scroll.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    // Scrolls the least distance that shows all of `target` (inside the content), as laid
    // out in the last frame.
    void Reveal(const Transform& target);

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    bool OnFocusedKey(KeyCode key) override;

    // The UI pass: the viewport's and the content's sizes (canvas units) are known; clamps the
    // position, updates the scroll bars and returns the content's shift in the viewport's
    // space.
    Vector2 ApplyLayout(Vector2 viewportSize, Vector2 contentSize, float canvasScale);

  private:
    Vector2 Clamp(Vector2 position) const;
    void Link();
    void StopGliding();
    Routine Glide();

    Vector2 position_;
    Vector2 max_;
    bool laidOut_ = false;  // until then a position is kept as asked for
    float canvasScale_ = 1;
    Ref<Scrollbar> linkedVertical_;
    Ref<Scrollbar> linkedHorizontal_;
    int verticalListener_ = 0;
    int horizontalListener_ = 0;
    Vector2 velocity_;
    RoutineHandle glide_;
};

}  // namespace vorra::engine
