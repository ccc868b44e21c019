#pragma once

#include "platform/engine/math/vector.h"

namespace vorra::engine {

enum class KeyCode { None, Escape, Return, Space, Backspace, Tab, Left, Right, Up, Down, F1, F12 };

// One piece of input as a backend reports it; pointer positions are screen pixels with the
// origin at the bottom left.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Quit };
    Type type = Type::PointerMove;
    Vector2 position;
    KeyCode key = KeyCode::None;
};

}  // namespace vorra::engine
