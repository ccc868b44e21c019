#pragma once

// The private parts of InputState that more than one of its source files needs: input.cpp
// (which builds and destroys the state), keyboard_focus.cpp (key routing, navigation and the
// focus) and pointer_routing.cpp (pointer events). Not for use outside platform/engine.

#include "platform/engine/input.h"
#include "platform/engine/math/geometry.h"

namespace vorra::engine {

class Component;
class IBackKeyHandler;
class IKeyHandler;
class Selectable;

struct InputState::KeyTarget {
    int layer;  // -1: the world
    int order;  // nearer the top first: larger first
    IKeyHandler* key;
    IBackKeyHandler* back;
    Component* component;
};

struct InputState::Candidate {
    Selectable* selectable;
    Rect bounds;
};

}  // namespace vorra::engine
