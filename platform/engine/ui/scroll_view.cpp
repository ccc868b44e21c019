/*
 * Keeps a clamped scroll position and the bars that show and set it. Drags, glides, wheel steps,
 * arrow keys, Reveal and a moved bar all end in ScrollView::SetScrollPosition, which clamps,
 * stores and notifies. It does not touch the bars: ApplyLayout updates them at the next layout
 * through setters that raise no event, so view and bar do not call each other in a loop.
 * ApplyLayout also supplies the limits and the canvas scale; pointer positions are pixels, scroll
 * positions canvas units.
 */
#include "platform/engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/ui_rect.h"

namespace vorra::engine {
namespace {

// A handle never gets too small to grab.
constexpr float MIN_HANDLE = 0.08f;
// Canvas units per second below which a released drag stops at once.
constexpr float MIN_GLIDE_SPEED = 20;

struct Span {
    float low;
    float high;
};

Span Extent(const Transform& transform, bool vertical) {
    const auto corners = transform.GetWorldCorners();
    float low = vertical ? corners[0].y : corners[0].x;
    float high = low;
    for (const Vector3& c : corners) {
        const float v = vertical ? c.y : c.x;
        low = std::min(low, v);
        high = std::max(high, v);
    }
    return {low, high};
}

}  // namespace

// Scrollbar -----------------------------------------------------------------------------------

void Scrollbar::SetValue(float value) {
    // Clamped before the comparison, so pushing a bar that is already at 1 to 1.1 raises no event.
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    PlaceHandle();
    onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    PlaceHandle();
}

void Scrollbar::SetSize(float size) {
    size_ = std::clamp(size, 0.0f, 1.0f);
    PlaceHandle();
}

void Scrollbar::PlaceHandle() {
    UIRect* rect = handle.get();
    if (rect == nullptr) {
        return;
    }
    // The value spreads over the part of the track the handle leaves free. With value 0.2 and size
    // 0.25 the lead is 0.2 * 0.75 = 0.15, and a vertical handle spans y 0.6 to 0.85, since anchors
    // count from the bottom.
    const float shown = std::max(size_, MIN_HANDLE);
    const float lead = value_ * (1 - shown);
    if (vertical) {
        rect->anchorMin = {0, 1 - lead - shown};
        rect->anchorMax = {1, 1 - lead};
    } else {
        rect->anchorMin = {lead, 0};
        rect->anchorMax = {lead + shown, 1};
    }
    rect->offsetMin = {};
    rect->offsetMax = {};
}

// Distances along the track run from its top (or left) end, in pixels.
float Scrollbar::Lead(float pointer) const {
    const Span track = Extent(transform(), vertical);
    return vertical ? track.high - pointer : pointer - track.low;
}

// Inverts PlaceHandle: on a 200 pixel track with size 0.25 the travel is 150, so a lead of 75
// gives 0.5. A handle that fills the track has no travel, and the value is then 0.
float Scrollbar::ValueAt(float lead) const {
    const Span track = Extent(transform(), vertical);
    const float length = track.high - track.low;
    const float travel = length * (1 - std::max(size_, MIN_HANDLE));
    return travel > 0 ? std::clamp(lead / travel, 0.0f, 1.0f) : 0.0f;
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) {
        return;
    }
    const Span track = Extent(transform(), vertical);
    const float length = track.high - track.low;
    const float shown = std::max(size_, MIN_HANDLE);
    const float handleLead = value_ * length * (1 - shown);
    const float handleLength = length * shown;
    const float at = Lead(vertical ? data.position.y : data.position.x);
    if (at >= handleLead && at <= handleLead + handleLength) {
        // Keeping this offset stops the handle from jumping when the drag starts: with the handle
        // from 75 to 125, a press at 90 stores 15.
        grab_ = at - handleLead;
    } else {
        // Beside the handle: the handle jumps to centre on the pointer and follows it.
        grab_ = handleLength / 2;
        SetValue(ValueAt(at - grab_));
    }
    data.Use();
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    OnDrag(data);
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    SetValue(ValueAt(Lead(vertical ? data.position.y : data.position.x) - grab_));
    data.Use();
}

bool Scrollbar::OnFocusedKey(KeyCode key) {
    const bool back = vertical ? key == KeyCode::Up : key == KeyCode::Left;
    const bool forward = vertical ? key == KeyCode::Down : key == KeyCode::Right;
    if (!back && !forward) {
        return false;
    }
    SetValue(value_ + (forward ? keyboardStep : -keyboardStep));
    return true;
}

// ScrollView ---------------------------------------------------------------------------------

Vector2 ScrollView::Clamp(Vector2 position) const {
    // Before the first layout the upper limit is unknown, so only negative values are cut here;
    // ApplyLayout clamps again once max_ is set.
    if (!laidOut_) {
        return {horizontal ? std::max(0.0f, position.x) : 0.0f,
                vertical ? std::max(0.0f, position.y) : 0.0f};
    }
    return {horizontal ? std::clamp(position.x, 0.0f, max_.x) : 0.0f,
            vertical ? std::clamp(position.y, 0.0f, max_.y) : 0.0f};
}

void ScrollView::SetScrollPosition(Vector2 position) {
    const Vector2 next = Clamp(position);
    if (next == position_) {
        return;
    }
    position_ = next;
    onValueChanged.Invoke(position_);
}

Vector2 ScrollView::normalizedPosition() const {
    return {max_.x > 0 ? position_.x / max_.x : 0.0f, max_.y > 0 ? position_.y / max_.y : 0.0f};
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    SetScrollPosition({position.x * max_.x, position.y * max_.y});
}

void ScrollView::Reveal(const Transform& target) {
    const UIRect* view = viewport.get();
    const Transform& port = view != nullptr ? view->transform() : transform();
    if (!target.hasRect() || canvasScale_ <= 0) {
        return;
    }
    Vector2 delta;
    for (const bool along : {false, true}) {
        if (!(along ? vertical : horizontal)) {
            continue;
        }
        const Span window = Extent(port, along);
        const Span item = Extent(target, along);
        float shift = 0;  // pixels the content must move back (towards its start)
        if (along) {
            // Scrolling down moves the content up: an item below the window needs more.
            if (item.high > window.high) {
                shift = -(item.high - window.high);
            } else if (item.low < window.low) {
                // Enough to show the bottom edge, but never so much that the top edge leaves the
                // window. For a window of 100 to 400 and an item of 40 to 90 this is min(60, 310)
                // = 60 pixels, or 30 canvas units at scale 2. An item taller than the window ends
                // with its top aligned.
                shift = std::min(window.low - item.low, window.high - item.high);
            }
            delta.y = shift / canvasScale_;
        } else {
            if (item.low < window.low) {
                shift = -(window.low - item.low);
            } else if (item.high > window.high) {
                shift = std::min(item.high - window.high, item.low - window.low);
            }
            delta.x = shift / canvasScale_;
        }
    }
    ScrollBy(delta);
}

void ScrollView::StopGliding() {
    glide_.Stop();
    glide_ = {};
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    StopGliding();
    velocity_ = {};
    data.Use();
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!IsInteractable() || canvasScale_ <= 0) {
        return;
    }
    const Vector2 delta = data.delta / canvasScale_;
    // The content follows the pointer: moving it left or up raises the position, hence the sign
    // change on x alone.
    const Vector2 step(horizontal ? -delta.x : 0.0f, vertical ? delta.y : 0.0f);
    ScrollBy(step);
    // The speed of the last moves, smoothed so that one uneven frame does not decide a flick.
    const float seconds = engine().time().unscaledDeltaTime;
    if (seconds > 0) {
        // Half the old velocity plus half the new speed: steps of 20 units in 0.02 seconds each
        // give 500, then 750, closing in on 1000.
        velocity_ = velocity_ * 0.5f + step * (0.5f / seconds);
    }
    data.Use();
}

void ScrollView::OnEndDrag(PointerEventData& data) {
    if (inertia && velocity_.magnitude() > MIN_GLIDE_SPEED && isActiveAndEnabled()) {
        glide_ = StartCoroutine(Glide());
    }
    data.Use();
}

Routine ScrollView::Glide() {
    // A local of the coroutine, so it lives across the waits until the routine ends.
    const HighFrameRateRequest fast;
    co_await NextFrame();
    while (velocity_.magnitude() > MIN_GLIDE_SPEED) {
        const float seconds = engine().time().unscaledDeltaTime;
        const Vector2 before = position_;
        ScrollBy(velocity_ * seconds);
        // Against an end there is nothing left to glide on that axis.
        if (position_.x == before.x) {
            velocity_.x = 0;
        }
        if (position_.y == before.y) {
            velocity_.y = 0;
        }
        // The exponent makes the slowdown independent of the frame rate: at 0.135 a speed of 1000
        // falls to about 367 after half a second and to 135 after a full one, however many frames
        // that takes.
        velocity_ = velocity_ * std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), seconds);
        co_await NextFrame();
    }
    velocity_ = {};
}

void ScrollView::OnScroll(PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    StopGliding();
    Vector2 step = data.scrollDelta * scrollSensitivity;
    if (!vertical && horizontal && step.x == 0) {
        step.x = -step.y;  // a plain wheel scrolls a row sideways
    }
    // A positive wheel y scrolls towards the top while the position grows downwards, so a step of
    // 1 at sensitivity 60 lowers y by 60.
    ScrollBy({horizontal ? step.x : 0.0f, vertical ? -step.y : 0.0f});
    data.Use();
}

bool ScrollView::OnFocusedKey(KeyCode key) {
    Vector2 step;
    if (vertical && key == KeyCode::Up) {
        step.y = -keyboardStep;
    } else if (vertical && key == KeyCode::Down) {
        step.y = keyboardStep;
    } else if (horizontal && key == KeyCode::Left) {
        step.x = -keyboardStep;
    } else if (horizontal && key == KeyCode::Right) {
        step.x = keyboardStep;
    } else {
        return false;
    }
    // At the end the arrow moves the focus on instead.
    const Vector2 before = position_;
    ScrollBy(step);
    return !(position_ == before);
}

// Runs on every layout and compares the bars listened to with the public fields, so a bar assigned
// later is picked up then. A replaced bar loses its listener first, or it would go on moving this
// view.
void ScrollView::Link() {
    const auto relink = [&](Ref<Scrollbar>& linked, const Ref<Scrollbar>& wanted, int& listener,
                            bool alongY) {
        if (linked.get() == wanted.get()) {
            return;
        }
        if (Scrollbar* old = linked.get()) {
            old->onValueChanged.RemoveListener(listener);
        }
        linked = wanted;
        listener = 0;
        if (Scrollbar* bar = linked.get()) {
            Ref<ScrollView> self(this);
            listener = bar->onValueChanged.AddListener([self, alongY](float value) {
                // The view may be gone by the time the bar changes, so it is looked up on each
                // call. The limits are read then too, because a layout can change them.
                if (ScrollView* view = self.get()) {
                    const Vector2 max = view->maxScroll();
                    Vector2 next = view->scrollPosition();
                    (alongY ? next.y : next.x) = value * (alongY ? max.y : max.x);
                    view->SetScrollPosition(next);
                }
            });
        }
    };
    relink(linkedVertical_, verticalScrollbar, verticalListener_, true);
    relink(linkedHorizontal_, horizontalScrollbar, horizontalListener_, false);
}

// With a viewport height of 400 and a content height of 1000, max_.y is 600, the bar's size 0.4,
// and position 300 shows as value 0.5. If the content shrinks to 500, the position drops to 100.
// The returned x is negative because scrolled content moves left, while y moves it up.
Vector2 ScrollView::ApplyLayout(Vector2 viewportSize, Vector2 contentSize, float canvasScale) {
    canvasScale_ = canvasScale;
    Link();
    max_ = {horizontal ? std::max(0.0f, contentSize.x - viewportSize.x) : 0.0f,
            vertical ? std::max(0.0f, contentSize.y - viewportSize.y) : 0.0f};
    // Must come before the Clamp below, which would otherwise skip the upper limit on the first
    // layout.
    laidOut_ = true;
    // Content that shrank pulls the position back without telling anyone: nothing scrolled.
    position_ = Clamp(position_);
    const Vector2 normalized = normalizedPosition();
    if (Scrollbar* bar = verticalScrollbar.get()) {
        bar->SetSize(contentSize.y > 0 ? std::min(1.0f, viewportSize.y / contentSize.y) : 1.0f);
        bar->SetValueWithoutNotify(normalized.y);
    }
    if (Scrollbar* bar = horizontalScrollbar.get()) {
        bar->SetSize(contentSize.x > 0 ? std::min(1.0f, viewportSize.x / contentSize.x) : 1.0f);
        bar->SetValueWithoutNotify(normalized.x);
    }
    return {-position_.x, position_.y};
}

}  // namespace vorra::engine
