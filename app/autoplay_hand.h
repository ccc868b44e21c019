#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/input_event.h"
#include "platform/engine/math/vector.h"
#include "platform/engine/script/gestures.h"

namespace vorra::engine {
class Engine;
class GameObject;
}  // namespace vorra::engine

namespace vorra::app {

// Something the game did not do as a player would expect: a screen that never came, a button
// that cannot be reached, a move the table refused. Ends the run with one line.
class AutoplayFault : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The run was asked to stop (a signal, the window closed).
struct AutoplayStopped {};

// The player's hand for autoplay: it steps the game's own main loop a frame at a time and
// touches the screen only as a player could, pressing where the object shows and only once the
// press would reach it (no curtain, dialog or card in the way). Waits are bounded by clock time
// (virtual headless, real in a window), never shorter than a few real seconds, and end in a
// fault when the game never gets there.
class AutoplayHand {
  public:
    AutoplayHand(vorra::engine::Engine& engine, std::function<bool()> stopWhen);

    vorra::engine::Engine& engine() const { return engine_; }
    // Called after every frame (the table's turn counter listens here).
    void SetFrameObserver(std::function<void()> observer) { observer_ = std::move(observer); }

    // One frame of the main loop; throws AutoplayStopped when the run should end.
    void Frame();
    // Frames until `done` holds; a fault naming `what` after `seconds` of clock time.
    void WaitFor(const std::function<bool()>& done, const std::string& what,
                 double seconds = DEFAULT_WAIT_SECONDS);

    // An active object: a plain name anywhere in the tree, or a path whose first name may sit
    // anywhere ("Seat0/FirstGoal"). Null when there is none.
    vorra::engine::GameObject* Find(std::string_view path) const;

    // Where a press lands on the object now: the centre of a control that the screen's hit
    // test reaches, or a point of a world object whose collider is the nearest one there.
    // Absent while something else would take the press.
    std::optional<vorra::engine::Vector2> PressPoint(const vorra::engine::GameObject& object) const;
    // Waits until the object named by `path` can be pressed, then taps it.
    void Tap(std::string_view path, double seconds = DEFAULT_WAIT_SECONDS);
    void Tap(vorra::engine::Vector2 screen);
    // The parts of a drag, each in a frame of its own.
    void Press(vorra::engine::Vector2 screen);
    // Moves of at most dragStep() pixels from `from` to `to`.
    void MoveAlong(vorra::engine::Vector2 from, vorra::engine::Vector2 to);
    void Release(vorra::engine::Vector2 screen);
    void PressKey(vorra::engine::KeyCode key) { gestures_.PressKey(key); }
    // A key's press and its release, each a frame of its own that the observer hears of.
    void KeyDown(vorra::engine::KeyCode key);
    void KeyUp(vorra::engine::KeyCode key);

    // World point to screen pixels through the main camera.
    vorra::engine::Vector2 ToScreen(vorra::engine::Vector3 world) const;
    // Whether a point in screen pixels lies inside the screen.
    bool OnScreen(vorra::engine::Vector2 screen) const;

    // A drag moves the way a finger does, a few pixels a frame (for a window that shows the
    // game), or in a few long jumps (when only the outcome counts: every frame draws the table).
    void SetSmoothDrags(bool smooth) { dragStep_ = smooth ? SMOOTH_DRAG_STEP : QUICK_DRAG_STEP; }
    float dragStep() const { return dragStep_; }

    // While it waits, let each frame take longer on the virtual clock, as a slow machine's
    // would: curtains and delays pass in fewer frames. Headless only.
    void SetQuickWaits(bool quick) { quickWaits_ = quick; }

    static constexpr double DEFAULT_WAIT_SECONDS = 30;
    // The least real time a wait lasts before it fails, however fast a virtual clock runs.
    static constexpr double MIN_REAL_WAIT_SECONDS = 5;
    static constexpr double QUICK_WAIT_FRAME_SECONDS = 0.1;
    static constexpr float SMOOTH_DRAG_STEP = 12;
    static constexpr float QUICK_DRAG_STEP = 400;

  private:
    void Observe();

    vorra::engine::Engine& engine_;
    std::function<bool()> stopWhen_;
    std::function<void()> observer_;
    vorra::engine::Gestures gestures_;
    float dragStep_ = SMOOTH_DRAG_STEP;
    bool quickWaits_ = false;
};

}  // namespace vorra::app
