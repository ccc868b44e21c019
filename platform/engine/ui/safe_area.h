#pragma once

#include "platform/engine/ui/ui_behaviour.h"

namespace vorra::engine {

// The part of the screen that a notch, rounded corners or the system's bars leave free, as
// insets in pixels from each edge. The platform layer sets it (and tests do); it is one value
// for the whole process.
struct SafeAreaInsets {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    static SafeAreaInsets Current();
    static void Set(const SafeAreaInsets& insets);
    bool operator==(const SafeAreaInsets&) const = default;
};

// Keeps its object's UI rectangle inside the safe area: the rectangle its anchors and offsets
// give is cut to the screen less the insets. Meant for a full-screen control (stretched over
// the canvas) that holds a screen's content, directly under an unrotated, unscaled chain of
// controls.
class SafeArea final : public UIBehaviour {
  public:
    SafeArea() : UIBehaviour(UIKind::SafeArea) {}
};

}  // namespace vorra::engine
