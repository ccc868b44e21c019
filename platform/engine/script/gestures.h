#pragma once

#include "platform/engine/input_event.h"
#include "platform/engine/math/vector.h"

namespace vorra::engine {

class Engine;

// Plays a player's hand into an engine: pointer presses, moves and releases and key presses,
// each injected through the backend and followed by one frame of the real main loop, so that
// the input reaches the screen the way a player's would. Scripted play and the test harness
// both go through here. Positions are screen pixels, origin bottom-left.
class Gestures {
  public:
    explicit Gestures(Engine& engine) : engine_(engine) {}

    void Press(Vector2 screen);
    void Move(Vector2 screen);
    void Release(Vector2 screen);
    void Tap(Vector2 screen);
    // Press on `from`, `steps` evenly spaced moves ending on `to`, release on `to`.
    void Drag(Vector2 from, Vector2 to, int steps);
    // The fewest moves from `from` to `to` of which none is longer than `maxStep` pixels.
    static int StepsFor(Vector2 from, Vector2 to, float maxStep);
    // Key down in one frame, key up in the next.
    void PressKey(KeyCode key);
    // The halves of a press, each in a frame of its own.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);

  private:
    void Pointer(InputEvent::Type type, Vector2 screen);
    void Send(const InputEvent& event);

    Engine& engine_;
};

}  // namespace vorra::engine
