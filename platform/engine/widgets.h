#pragma once

#include "platform/engine/event.h"
#include "platform/engine/input_event.h"
#include "platform/engine/math/color.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

class GameObject;
class Transform;

// The look a widget is in, most important first when several hold: not interactable, pressed
// (held down with the pointer over it), hovered, focused (by the keyboard), none of these.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Tints per state, multiplied into the widget's target graphic.
struct ColorBlock {
    Color normal = Color::white();
    Color highlighted = Color(0.9f, 0.9f, 0.9f);
    Color pressed = Color(0.74f, 0.74f, 0.74f);
    Color selected = Color(0.9f, 0.9f, 0.9f);
    Color disabled = Color(0.7f, 0.7f, 0.7f, 0.5f);

    Color For(SelectionState state) const;
};

// The base of every widget (Button, Toggle, Slider, Scrollbar, ScrollView): it follows the
// pointer over it and pressed on it, and the keyboard focus, and shows the resulting state by
// tinting its target graphic (a UIImage, SpriteRenderer or Text; by default the UIImage or
// SpriteRenderer on its own object) and through onStateChanged, so a screen can style it
// further. A widget works under a canvas, where its UI rectangle is its hit area, and in the
// world, where its collider is. It is interactable while its own flag is set and every
// CanvasGroup above it is interactable; a widget that is not shows the disabled tint and
// ignores the pointer and the keys, while still blocking the pointer from what lies beneath.
// Focusable widgets take part in keyboard navigation; the focused one gets Return, Space and
// the arrow keys first (OnFocusedKey).
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    bool interactable = true;
    bool focusable = true;
    // Whether the state tints the target graphic (onStateChanged fires either way).
    bool tintGraphic = true;
    ColorBlock colors;
    Ref<Component> targetGraphic;
    Event<SelectionState> onStateChanged;

    SelectionState state() const { return state_; }
    bool IsInteractable() const;
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    // Holds the keyboard focus.
    bool focused() const;
    // Takes the keyboard focus, with the focus ring shown.
    void Focus();
    // A key while the widget is focused and interactable; returns whether the widget took it.
    virtual bool OnFocusedKey(KeyCode key);
    // Works out the state again and applies it if it changed; the render pass calls it every
    // frame, so a change of interactable (or of a group above) shows at once. The UI pass
    // passes what the groups above allow, which it already knows.
    void RefreshState();
    void RefreshState(bool groupsInteractable);

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Selectable(UIKind kind = UIKind::Selectable) : UIBehaviour(kind) {}

  private:
    Component* Target();
    void ApplyTint(Color tint);

    bool hovered_ = false;
    bool pressed_ = false;
    SelectionState state_ = SelectionState::Normal;
    bool applied_ = false;
    // The target's own colour, for targets whose colour the tint replaces (sprites and texts);
    // a colour set by the screen since the last tint becomes the new base.
    Color baseColor_;
    Color written_;
    const Component* tinted_ = nullptr;
    Ref<Component> defaultTarget_;
    bool targetResolved_ = false;
};

// A button: a click on it (or Return or Space while it has the focus) runs the onClick
// handlers in the order they were added, while the button is interactable.
class Button final : public Selectable, public IPointerClickHandler {
  public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    bool OnFocusedKey(KeyCode key) override;
};

// A horizontal slider over its object's rectangle (or collider): pressing or dragging sets the
// value from the pointer's x, and with the focus the left and right keys step it. Setting a
// different value fires onValueChanged. The handle, when given, is moved along the rectangle
// (under a canvas by its anchors), and the fill, when given, is stretched from the left end to
// the handle.
class Slider final : public Selectable, public IDragHandler {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // The step of the arrow keys; 0 means one for whole numbers, else a tenth of the range.
    float keyboardStep = 0;
    Event<float> onValueChanged;
    Ref<Transform> handle;
    Ref<Transform> fill;

    float value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    bool OnFocusedKey(KeyCode key) override;
    void Start() override { PlaceHandle(); }

  private:
    float Clamped(float value) const;
    void SetFromPointer(const PointerEventData& data);
    void PlaceHandle();
    float value_ = 0;
};

// A two-state switch: a click (or Return or Space with the focus) flips it. Setting a
// different state fires onValueChanged; the graphic, when given, is shown exactly while the
// switch is on.
class Toggle final : public Selectable, public IPointerClickHandler {
  public:
    Event<bool> onValueChanged;
    Ref<GameObject> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(PointerEventData& data) override;
    bool OnFocusedKey(KeyCode key) override;
    void Start() override { ShowGraphic(); }

  private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace vorra::engine
