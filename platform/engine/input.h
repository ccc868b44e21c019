#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "platform/engine/input_event.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/object.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/ui/ui_rect.h"

namespace vorra::engine {

class Engine;
class GameObject;
class Selectable;
struct KeyEvent;
struct UIHit;

// The input of the current frame, handed down the layer stack: the canvases from the highest
// sort order down (each from its last-drawn control back), then the world.
//
// Pointer: each event goes to the controls under the pointer, topmost first (a control is hit
// through its UI rectangle, cut to its masks), to the receiver of that kind of event on the
// control or its nearest ancestor. A control whose mouse filter is Pass lets the event go on to
// what lies below it, one whose filter is Stop ends it there (with or without a receiver), and
// a handler that calls PointerEventData::Use ends it too; a modal canvas or CanvasGroup ends
// it at its layer. Only what nobody took reaches the world: the nearest object whose collider
// contains the pointer. A press picks the gesture's receivers: down and click go down the
// stack as described, up and the drag to the first receiver of their kind; the drag begins
// once the pointer has moved past the drag threshold, and a release without a drag over a
// receiver of the press clicks it. Hover (enter and exit) follows the topmost hit control or
// world object and its ancestors; the wheel goes to the topmost scroll receiver.
//
// Keys: a key press goes, layer by layer from the top, to that layer's IKeyHandlers (nearest
// first: later in the canvas's draw order), then for the back key (Escape) to its
// IBackKeyHandlers the same way, then to the focused widget if it is in that layer (Return,
// Space and the arrows), then, in the layer that holds the keyboard navigation, to the
// navigation itself (Tab moves the focus to the next focusable widget in draw order, wrapping
// round; an arrow to the nearest one in that direction on screen). A modal layer takes every
// key that nobody above or in it took. The world's handlers come last. A key that a handler,
// the focus or the navigation took, or that a modal layer held back, is not reported to the
// pollers: GetKeyDown, GetKey and GetKeyUp read false for it until it is released, so a
// component that polls GetKeyDown(KeyCode::Escape) sees only back presses that no dialog
// took.
//
// Focus: one widget holds the keyboard focus. Pressing a focusable widget focuses it quietly
// (no ring); moving the focus with the keyboard shows the ring, and scrolls it into view
// inside a scroll view. The focus is dropped when its widget goes away or can no longer be
// used.
class InputState {
  public:
    explicit InputState(Engine& engine);
    ~InputState();

    // Starts a frame: forgets the previous frame's edges and applies the new events.
    void BeginFrame(const std::vector<InputEvent>& events);

    bool GetKeyDown(KeyCode key) const { return keyDown_[Index(key)]; }
    bool GetKey(KeyCode key) const { return keyHeld_[Index(key)] && !keyTaken_[Index(key)]; }
    bool GetKeyUp(KeyCode key) const { return keyUp_[Index(key)]; }
    bool GetMouseButtonDown() const { return pointerWentDown_; }
    bool GetMouseButton() const { return pointerHeld_; }
    bool AnyKeyHeld() const {
        return std::find(keyHeld_.begin(), keyHeld_.end(), true) != keyHeld_.end();
    }
    bool GetMouseButtonUp() const { return pointerWentUp_; }
    Vector2 mousePosition() const { return pointer_; }
    // The wheel's movement in this frame.
    Vector2 scrollDelta() const { return scroll_; }

    // Pixels the pointer must move while pressed before a drag begins.
    float dragThreshold = 8;

    // Keyboard focus --------------------------------------------------------------------------
    Selectable* focused() const;
    // Whether the focus ring shows (the focus came from the keyboard).
    bool focusVisible() const { return focusVisible_ && focused() != nullptr; }
    void SetFocus(Selectable* selectable, bool visible = true);
    void ClearFocus() { SetFocus(nullptr, false); }
    // Drops a focus whose widget went away or can no longer be used, and brings the states of
    // the world's widgets up to date (each frame, after the UI pass has done its own).
    void ValidateFocus();
    void RefreshWorldStates();

    // Widgets register themselves while enabled, for navigation among the world's widgets.
    void Register(Selectable& selectable);
    void Unregister(Selectable& selectable);

  private:
    struct Receiver {
        GameObject* object;
        MouseFilter filter;
        bool ui;
    };
    // A receiver chosen at the press, and whether it is under a canvas.
    struct Target {
        Ref<GameObject> object;
        bool ui = false;
    };
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }

    void PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    void PointerUp(Vector2 position);
    void Scroll(Vector2 position, Vector2 amount);
    void Key(KeyCode key, bool down);
    bool RouteKey(const KeyEvent& event);
    bool Navigate(KeyCode key, int layer);
    int NavigationLayer();
    void CollectFocusable(int layer);

    void BuildChain(Vector2 screen);
    GameObject* WorldHit(Vector2 screen);
    void UpdateHover(Vector2 position);
    PointerEventData MakeData(Vector2 position) const;
    void Aim(PointerEventData& data, const Receiver& receiver) const;
    void RefreshIfDirty();
    template <class Handler, class Call>
    void Deliver(PointerEventData& data, Call call);
    template <class Handler>
    Target First() const;
    template <class Handler, class Call>
    void SendTo(const Target& target, PointerEventData& data, Call call);

    static constexpr size_t KEY_COUNT = static_cast<size_t>(KeyCode::F12) + 1;
    Engine& engine_;
    std::array<bool, KEY_COUNT> keyDown_{};
    std::array<bool, KEY_COUNT> keyHeld_{};
    std::array<bool, KEY_COUNT> keyUp_{};
    std::array<bool, KEY_COUNT> keyTaken_{};  // the press went to a handler
    bool pointerWentDown_ = false;
    bool pointerHeld_ = false;
    bool pointerWentUp_ = false;
    Vector2 pointer_;
    Vector2 lastPointer_;
    Vector2 pressPosition_;
    Vector2 scroll_;
    bool dragging_ = false;
    bool dirty_ = true;  // a handler ran since the layer stack was last refreshed
    Ref<GameObject> pressed_;
    Target dragTarget_;
    Target upTarget_;
    std::vector<Target> clickTargets_;
    std::vector<Ref<GameObject>> hover_;
    std::vector<Ref<GameObject>> nextHover_;

    // Scratch, kept between frames.
    std::vector<Receiver> chain_;
    std::vector<UIHit> hits_;
    std::vector<GameObject*> delivered_;
    struct KeyTarget;
    std::vector<KeyTarget> keyTargets_;
    struct Candidate;
    std::vector<Candidate> candidates_;

    Ref<Selectable> focus_;
    bool focusVisible_ = false;
    std::vector<Selectable*> selectables_;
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
    static Vector2 mouseScrollDelta();
};

}  // namespace vorra::engine
