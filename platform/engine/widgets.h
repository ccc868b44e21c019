#pragma once

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"

namespace vorra::engine {

class GameObject;
class Transform;

// A button: a click on its object (which needs a collider) runs the onClick handlers in the
// order they were added, while the button is interactable.
class Button final : public Component, public IPointerClickHandler {
  public:
    Event<> onClick;
    bool interactable = true;

    void OnPointerClick(PointerEventData& data) override;
};

// A horizontal slider over its object's rectangle (or collider): pressing or dragging sets the
// value from the pointer's x. Setting a different value fires onValueChanged; the handle, when
// given, is moved along the rectangle.
class Slider final : public Component, public IPointerDownHandler, public IDragHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;
    Ref<Transform> handle;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void Start() override { PlaceHandle(); }

  private:
    float Clamped(float value) const;
    void SetFromPointer(const PointerEventData& data);
    void PlaceHandle();
    float value_ = 0;
};

// A two-state switch: a click flips it. Setting a different state fires onValueChanged; the
// graphic, when given, is shown exactly while the switch is on.
class Toggle final : public Component, public IPointerClickHandler {
  public:
    bool interactable = true;
    Event<bool> onValueChanged;
    Ref<GameObject> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    void Start() override { ShowGraphic(); }

  private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace vorra::engine
