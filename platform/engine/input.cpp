/*
 * Applies a frame's input events in the order they arrived and answers the static queries from the
 * current engine's state. BeginFrame first clears what lasts a single frame, then passes each
 * event to the handler for its kind. The routing relies on an up-to-date layer stack, which is
 * rebuilt on demand behind a dirty flag.
 */
#include "platform/engine/input.h"

#include "platform/engine/engine.h"
#include "platform/engine/input_internal.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/ui/ui_system.h"

namespace vorra::engine {

// What the pointer and the keys share: the frame's events, the refresh of the layer stack
// and the static access. Pointer routing is in pointer_routing.cpp, key routing, keyboard
// navigation and the focus in keyboard_focus.cpp.

namespace {

// Covers the key events as well as the pointer ones; any type not listed here is skipped by
// BeginFrame.
bool IsPointerEvent(InputEvent::Type type) {
    return type == InputEvent::Type::PointerDown || type == InputEvent::Type::PointerMove ||
           type == InputEvent::Type::PointerUp || type == InputEvent::Type::Scroll ||
           type == InputEvent::Type::KeyDown || type == InputEvent::Type::KeyUp;
}

}  // namespace

InputState::InputState(Engine& engine) : engine_(engine) {}
InputState::~InputState() = default;

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
    // Only the edges and the wheel are reset. The held states stay, because a press can last over
    // many frames.
    keyDown_.fill(false);
    keyUp_.fill(false);
    pointerWentDown_ = false;
    pointerWentUp_ = false;
    scroll_ = {};
    // The frame's components may have changed the screen since it was drawn.
    dirty_ = true;
    for (const InputEvent& event : events) {
        if (!IsPointerEvent(event.type)) {
            continue;
        }
        switch (event.type) {
            case InputEvent::Type::KeyDown:
                Key(event.key, true);
                break;
            case InputEvent::Type::KeyUp:
                Key(event.key, false);
                break;
            case InputEvent::Type::PointerDown:
                PointerDown(event.position);
                break;
            case InputEvent::Type::PointerMove:
                PointerMove(event.position);
                break;
            case InputEvent::Type::PointerUp:
                PointerUp(event.position);
                break;
            case InputEvent::Type::Scroll:
                // Several wheel events in one frame add up for pollers, so steps of 1 and 2 read
                // as 3, while each is still routed separately with its own amount and position.
                scroll_ += event.scroll;
                Scroll(event.position, event.scroll);
                break;
            default:
                break;
        }
    }
}

void InputState::RefreshIfDirty() {
    // Repeated calls cost nothing until something marks the stack dirty again, so a frame with
    // many events need not rebuild it for each one.
    if (dirty_) {
        engine_.renderPass().ui().Refresh(engine_);
        dirty_ = false;
    }
}

// Static access -------------------------------------------------------------------------------

bool Input::GetKeyDown(KeyCode key) {
    return Engine::Current().input().GetKeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return Engine::Current().input().GetKey(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Engine::Current().input().GetKeyUp(key);
}
bool Input::GetMouseButtonDown(int button) {
    // Only button 0 is tracked. Any other number reads as false, and the engine is not even asked.
    return button == 0 && Engine::Current().input().GetMouseButtonDown();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Current().input().GetMouseButton();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Engine::Current().input().GetMouseButtonUp();
}
Vector2 Input::mousePosition() {
    return Engine::Current().input().mousePosition();
}
Vector2 Input::mouseScrollDelta() {
    return Engine::Current().input().scrollDelta();
}

}  // namespace vorra::engine
