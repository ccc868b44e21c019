#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::engine {

// Undo is the platform's undo chord (Ctrl+Z); S is the letter key, without modifiers.
enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    S,
    J,
    Undo,
    F1,
    F12
};

// One piece of input as a backend reports it; pointer positions are screen pixels with the
// origin at the bottom left.
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        // The mouse wheel or a two-finger scroll: `scroll` holds the amount (y up = away).
        Scroll,
        // The window lost or got the keyboard focus.
        FocusLost,
        FocusGained,
        // The app went to the background (minimised) or came back.
        Pause,
        Resume,
        // The window's size changed; `position` holds the new size in pixels.
        Resize,
        Quit
    };
    Type type = Type::PointerMove;
    Vector2 position;
    KeyCode key = KeyCode::None;
    Vector2 scroll;
};

}  // namespace vorra::engine
