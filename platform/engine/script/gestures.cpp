/*
 * Turns gestures into input events and runs the engine one frame after each, so every event is
 * handled before the next is sent. Taps, drags and key presses are built from the single steps,
 * and all of them end in Send.
 */
#include "platform/engine/script/gestures.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/backend.h"
#include "platform/engine/engine.h"

namespace vorra::engine {

void Gestures::Send(const InputEvent& event) {
    engine_.backend().Inject(event);
    engine_.Run(1);
}

void Gestures::Pointer(InputEvent::Type type, Vector2 screen) {
    InputEvent event;
    event.type = type;
    event.position = screen;
    Send(event);
}

void Gestures::Press(Vector2 screen) {
    Pointer(InputEvent::Type::PointerDown, screen);
}

void Gestures::Move(Vector2 screen) {
    Pointer(InputEvent::Type::PointerMove, screen);
}

void Gestures::Release(Vector2 screen) {
    Pointer(InputEvent::Type::PointerUp, screen);
}

void Gestures::Tap(Vector2 screen) {
    Press(screen);
    Release(screen);
}

void Gestures::Drag(Vector2 from, Vector2 to, int steps) {
    Press(from);
    // Zero or negative steps still give one move, straight to `to`. With the press and the
    // release, a drag takes count + 2 frames.
    const int count = std::max(steps, 1);
    for (int i = 1; i <= count; ++i) {
        // Counting from 1 leaves out the start, which the press already covered: 4 steps from x 0
        // to x 100 move to 25, 50, 75 and 100.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        Move(from + (to - from) * t);
    }
    Release(to);
}

int Gestures::StepsFor(Vector2 from, Vector2 to, float maxStep) {
    const double dx = static_cast<double>(to.x) - static_cast<double>(from.x);
    const double dy = static_cast<double>(to.y) - static_cast<double>(from.y);
    // Rounded up so that no step exceeds maxStep: 30 across and 40 up is 50 pixels, which at a
    // maxStep of 20 gives 2.5 and so 3 moves. An empty distance is raised to 1 below.
    const double steps = std::ceil(std::hypot(dx, dy) / static_cast<double>(maxStep));
    // A screen is a few thousand pixels across; the cap only guards against absurd input.
    return static_cast<int>(std::clamp(steps, 1.0, 100000.0));
}

void Gestures::PressKey(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

void Gestures::KeyDown(KeyCode key) {
    InputEvent event;
    event.type = InputEvent::Type::KeyDown;
    event.key = key;
    Send(event);
}

void Gestures::KeyUp(KeyCode key) {
    InputEvent event;
    event.type = InputEvent::Type::KeyUp;
    event.key = key;
    Send(event);
}

}  // namespace vorra::engine
