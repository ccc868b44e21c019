#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/engine/input_event.h"

namespace vorra::engine {

class Camera;
class DrawList;

// What a component takes part in beyond its lifecycle; each has a registry in the tree.
enum class Capability : uint8_t {
    Update,
    LateUpdate,
    ApplicationFocus,
    ApplicationPause,
    ApplicationQuit,
    Drawable,
    KeyHandler,
    BackKeyHandler,
};
inline constexpr size_t CAPABILITY_COUNT = 8;

// What a component can take part in besides its lifecycle. A component class that derives
// from one of these interfaces is registered with the engine while it is active and enabled,
// so per-frame work and event delivery cost what takes part, not what exists; the engine reads
// the interfaces once, when the component is added (Engine::Active<Interface>() lists them).

// Something the world pass draws through the main camera, far to near by DrawDepth (world z;
// ties keep the object-tree order).
class Drawable {
  public:
    virtual ~Drawable() = default;
    virtual float DrawDepth() const = 0;
    // Whether the component draws anything this frame (a sprite set, a colour not fully clear).
    virtual bool IsVisible() const = 0;
    virtual void AppendDrawItems(DrawList& list, const Camera& camera) const = 0;
};

// A key as the input layers hand it on: down or up, with the key code.
struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true;
};

// Takes key presses before the rest of its layer and the layers below; returns whether it took
// the key (nothing further sees a key that was taken).
class IKeyHandler {
  public:
    virtual ~IKeyHandler() = default;
    virtual bool OnKey(const KeyEvent& event) = 0;
};

// The back key (Escape, the phone's back button) goes to the topmost handler that wants it:
// an open dialog closes before the screen beneath asks whether to leave.
class IBackKeyHandler {
  public:
    virtual ~IBackKeyHandler() = default;
    virtual bool OnBackKey() = 0;
};

}  // namespace vorra::engine
