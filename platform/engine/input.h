#pragma once

#include <array>
#include <vector>

#include "platform/engine/input_event.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"

namespace vorra::engine {

class Engine;
class GameObject;

// The input of the current frame: which keys and pointer buttons went down, are held or went
// up, and where the pointer is. It also turns pointer events into the handler calls of
// pointer_events.h: down, then (once the pointer has moved past the drag threshold) begin drag,
// drag and end drag to the object pressed, and a click when it is released without a drag over
// the object that was pressed.
class InputState {
  public:
    explicit InputState(Engine& engine) : engine_(engine) {}

    // Starts a frame: forgets the previous frame's edges and applies the new events.
    void BeginFrame(const std::vector<InputEvent>& events);

    bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
    bool GetKey(KeyCode key) const { return keyHeld_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }
    bool GetMouseButtonDown() const { return pointerWentDown_; }
    bool GetMouseButton() const { return pointerHeld_; }
    bool GetMouseButtonUp() const { return pointerWentUp_; }
    Vector2 mousePosition() const { return pointer_; }

    // Pixels the pointer must move while pressed before a drag begins.
    float dragThreshold = 8;

  private:
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    void PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);
    GameObject* HitObject(Vector2 screen) const;
    PointerEventData MakeData(Vector2 position) const;

    static constexpr size_t KEY_COUNT = static_cast<size_t>(KeyCode::F12) + 1;
    Engine& engine_;
    std::array<bool, KEY_COUNT> keyDown_{};
    std::array<bool, KEY_COUNT> keyHeld_{};
    std::array<bool, KEY_COUNT> keyUp_{};
    bool pointerWentDown_ = false;
    bool pointerHeld_ = false;
    bool pointerWentUp_ = false;
    Vector2 pointer_;
    Vector2 lastPointer_;
    Vector2 pressPosition_;
    bool dragging_ = false;
    Ref<GameObject> pressed_;
    Ref<GameObject> dragTarget_;
    Ref<GameObject> clickTarget_;
};

// Static access to the input of the current engine.
class Input {
  public:
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
};

}  // namespace vorra::engine
