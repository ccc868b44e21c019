/*
 * Pointer callbacks, keys and enable or disable calls feed a few flags; RefreshState turns those
 * into one SelectionState, which becomes a tint on the target graphic and, when it changes, an
 * onStateChanged event. Button, Slider and Toggle add their own click or value handling on top.
 * The notifying setters store the new value, update the visuals and only then fire the event, so
 * handlers find the widget already consistent. The pointer paths check IsInteractable themselves,
 * while the OnFocusedKey overrides do not and rely on the caller to send keys only to an
 * interactable widget.
 */
#include "platform/engine/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/text.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_rect.h"

namespace vorra::engine {
namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Walks from the given transform itself up to the root. An enabled group that is not interactable
// ends the walk with false; one with ignoreParentGroups ends it with true, so a panel switched off
// higher up no longer counts. Disabled groups are passed over.
bool GroupsAllow(const Transform& from) {
    for (const Transform* t = &from; t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (group == nullptr || !group->enabled()) {
                continue;
            }
            // Tested before ignoreParentGroups, so a group with both settings still blocks what is
            // inside it.
            if (!group->interactable) {
                return false;
            }
            if (group->ignoreParentGroups) {
                return true;
            }
        }
    }
    return true;
}

}  // namespace

Color ColorBlock::For(SelectionState state) const {
    switch (state) {
        case SelectionState::Highlighted:
            return highlighted;
        case SelectionState::Pressed:
            return pressed;
        case SelectionState::Selected:
            return selected;
        case SelectionState::Disabled:
            return disabled;
        case SelectionState::Normal:
            break;
    }
    return normal;
}

// Selectable ----------------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
    return interactable && GroupsAllow(transform());
}

bool Selectable::focused() const {
    return engine().input().focused() == this;
}

void Selectable::Focus() {
    engine().input().SetFocus(this, true);
}

bool Selectable::OnFocusedKey(KeyCode) {
    return false;
}

void Selectable::RefreshState() {
    RefreshState(GroupsAllow(transform()));
}

// The order of the tests is the priority of the states. A press whose pointer has slid off the
// widget (pressed_ set, hovered_ not) falls through to Selected or Normal, and shows as Pressed
// again if the pointer comes back before the release.
void Selectable::RefreshState(bool groupsInteractable) {
    const InputState& input = engine().input();
    SelectionState next = SelectionState::Normal;
    if (!interactable || !groupsInteractable) {
        next = SelectionState::Disabled;
    } else if (pressed_ && hovered_) {
        next = SelectionState::Pressed;
    } else if (hovered_) {
        next = SelectionState::Highlighted;
    } else if (input.focused() == this && input.focusVisible()) {
        next = SelectionState::Selected;
    }
    // The first call applies the tint but fires no event, as there is no earlier state to differ
    // from. After that an image is written only on a change, while a sprite or text (tinted_ set)
    // is tinted again on each call, so that a colour set from outside in the meantime gets the
    // tint too.
    const bool changed = applied_ && next != state_;
    if (!applied_ || changed || tinted_ != nullptr) {
        state_ = next;
        applied_ = true;
        if (tintGraphic) {
            ApplyTint(colors.For(next));
        }
    }
    if (changed) {
        onStateChanged.Invoke(next);
    }
}

// An explicit targetGraphic wins and is looked up on each call. The fallback is searched for once,
// UIImage before SpriteRenderer, and even a fruitless search is not repeated, so a graphic added
// later has to be given as targetGraphic.
Component* Selectable::Target() {
    if (Component* chosen = targetGraphic.get()) {
        return chosen;
    }
    if (!targetResolved_) {
        targetResolved_ = true;
        if (auto* image = gameObject().GetComponent<UIImage>()) {
            defaultTarget_ = image;
        } else if (auto* sprite = gameObject().GetComponent<SpriteRenderer>()) {
            defaultTarget_ = sprite;
        }
    }
    return defaultTarget_.get();
}

void Selectable::ApplyTint(Color tint) {
    Component* target = Target();
    // An image takes the tint in a field of its own, so there is no base colour to remember;
    // clearing tinted_ records that.
    if (auto* image = dynamic_cast<UIImage*>(target)) {
        image->tint = tint;
        tinted_ = nullptr;
        return;
    }
    Color* color = nullptr;
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(target)) {
        color = &sprite->color;
    } else if (auto* text = dynamic_cast<Text*>(target)) {
        color = &text->color;
    }
    if (color == nullptr) {
        tinted_ = nullptr;
        return;
    }
    // A colour the screen set since the last tint is the new base.
    if (tinted_ != target || !(*color == written_)) {
        baseColor_ = *color;
        tinted_ = target;
    }
    *color = Multiply(baseColor_, tint);
    // Lets the next call tell its own output from a colour set elsewhere. With a base red of 0.8
    // and a tint of 0.74, 0.592 is written; finding 0.592 again, the next call multiplies 0.8 and
    // not 0.592, so tints do not pile up.
    written_ = *color;
}

void Selectable::OnPointerDown(PointerEventData&) {
    // Decided at the moment of the press: one that began while the widget was not interactable
    // does not turn into Pressed if it becomes interactable under the held pointer.
    pressed_ = IsInteractable();
    RefreshState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    RefreshState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    RefreshState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    RefreshState();
}

void Selectable::OnEnable() {
    engine().input().Register(*this);
    RefreshState();
}

void Selectable::OnDisable() {
    // Without clearing both flags, a widget disabled under the pointer would come back with a
    // stale hover or press.
    hovered_ = false;
    pressed_ = false;
    engine().input().Unregister(*this);
    RefreshState();
}

// Button --------------------------------------------------------------------------------------

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

bool Button::OnFocusedKey(KeyCode key) {
    if (key != KeyCode::Return && key != KeyCode::Space) {
        return false;
    }
    onClick.Invoke();
    return true;
}

// Slider --------------------------------------------------------------------------------------

float Slider::Clamped(float value) const {
    // std::clamp needs its low bound first, so the bounds are ordered here; minValue may be the
    // larger one for a slider that runs backwards.
    float v = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) {
        v = std::round(v);
    }
    return v;
}

void Slider::SetValue(float value) {
    const float clamped = Clamped(value);
    // Comparing after clamping keeps a drag beyond the end, or one that rounds to the same whole
    // number, from firing the event again.
    if (clamped == value_) {
        return;
    }
    value_ = clamped;
    PlaceHandle();
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clamped(value);
    PlaceHandle();
}

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of a division by zero. A reversed one works as it is: from 10
    // to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!IsInteractable()) {
        return;
    }
    float left = 0;
    float width = 0;
    if (transform().hasRect()) {
        const auto corners = transform().GetWorldCorners();
        left = corners[0].x;
        width = corners[2].x - corners[0].x;
    } else if (const auto* collider = gameObject().GetComponent<Collider2D>()) {
        const Bounds b = collider->bounds();
        left = b.min().x;
        width = b.size().x;
    }
    // The width is still 0 when the object has neither a rectangle nor a collider, and the
    // division below needs a positive one.
    if (width <= 0) {
        return;
    }
    // With the left edge at 100, a width of 200 and the pointer at 150, t is 0.25, which sets a
    // slider from 0 to 8 to 2. A pointer outside the edges gives the nearer end.
    const float t = std::clamp((data.worldPosition.x - left) / width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEventData& data) {
    // The base goes first, so the pressed state is in place before a value handler runs.
    Selectable::OnPointerDown(data);
    SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    SetFromPointer(data);
}

bool Slider::OnFocusedKey(KeyCode key) {
    if (key != KeyCode::Left && key != KeyCode::Right) {
        return false;
    }
    const float step = keyboardStep > 0 ? keyboardStep
                       : wholeNumbers   ? 1.0f
                                        : std::fabs(maxValue - minValue) / 10;
    // Right moves towards maxValue even on a reversed range: from 10 to 0 it subtracts the step,
    // so the handle still travels to the right.
    const float direction = (key == KeyCode::Right) == (maxValue >= minValue) ? 1.0f : -1.0f;
    SetValue(value_ + step * direction);
    return true;
}

void Slider::PlaceHandle() {
    const float t = normalizedValue();
    if (Transform* knob = handle.get()) {
        if (auto* rect = knob->gameObject().GetComponent<UIRect>()) {
            // Under a canvas the layout places the handle; its anchors follow the value.
            rect->anchorMin.x = t;
            rect->anchorMax.x = t;
        } else if (transform().hasRect()) {
            const Rect r = transform().rect();
            // The knob goes through the slider's local space so that only its x there changes; its
            // own y and z offsets survive when the slider is rotated or scaled.
            const Vector3 local = transform().InverseTransformPoint(knob->position());
            const Vector3 target(r.xMin() + t * r.width, local.y, local.z);
            knob->SetPosition(transform().TransformPoint(target));
        }
    }
    if (Transform* bar = fill.get()) {
        if (auto* rect = bar->gameObject().GetComponent<UIRect>()) {
            rect->anchorMin.x = 0;
            rect->anchorMax.x = t;
        }
    }
}

// Toggle --------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    // Stored before the event fires, so a handler that sets the same state again ends at the check
    // above.
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    // Runs even when the state is unchanged, which brings a newly assigned graphic in line with
    // the switch.
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

bool Toggle::OnFocusedKey(KeyCode key) {
    if (key != KeyCode::Return && key != KeyCode::Space) {
        return false;
    }
    SetIsOn(!isOn_);
    return true;
}

void Toggle::ShowGraphic() {
    if (GameObject* shown = graphic.get()) {
        shown->SetActive(isOn_);
    }
}

}  // namespace vorra::engine
