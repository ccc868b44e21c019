#include "platform/engine/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"

namespace vorra::engine {

void Button::OnPointerClick(PointerEventData&) {
    if (interactable) {
        onClick.Invoke();
    }
}

float Slider::Clamped(float value) const {
    float v = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) {
        v = std::round(v);
    }
    return v;
}

void Slider::SetValue(float value) {
    const float clamped = Clamped(value);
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
    return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!interactable) {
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
    if (width <= 0) {
        return;
    }
    const float t = std::clamp((data.worldPosition.x - left) / width, 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEventData& data) {
    SetFromPointer(data);
}
void Slider::OnDrag(PointerEventData& data) {
    SetFromPointer(data);
}

void Slider::PlaceHandle() {
    Transform* knob = handle.get();
    if (knob == nullptr || !transform().hasRect()) {
        return;
    }
    const Rect r = transform().rect();
    const Vector3 local = transform().InverseTransformPoint(knob->position());
    const Vector3 target(r.xMin() + normalizedValue() * r.width, local.y, local.z);
    knob->SetPosition(transform().TransformPoint(target));
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable) {
        SetIsOn(!isOn_);
    }
}

void Toggle::ShowGraphic() {
    if (GameObject* shown = graphic.get()) {
        shown->SetActive(isOn_);
    }
}

}  // namespace vorra::engine
