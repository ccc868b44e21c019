#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/headless/headless_backend.h"
#include "platform/engine/script/gestures.h"

namespace vorra::engine::testing {

// Drives an engine on the headless backend the way a player would, for tests of whole screens:
// load a scene by name, let frames or seconds pass on the virtual clock, tap and drag at world
// or screen positions, press the back key, find objects by name and read the texts on screen.
// Every step runs the real main loop, so frame pacing, routines and input behave as in the game.
class Harness {
  public:
    explicit Harness(int width = 1280, int height = 720);
    ~Harness();

    Engine& engine() { return *engine_; }
    HeadlessBackend& backend() { return *backend_; }
    VirtualClock& clock() { return backend_->virtualClock(); }

    void Register(std::string name, SceneBuilder builder);
    // Replaces the scene at once and runs one frame, so that its components have started.
    void LoadScene(std::string_view name);

    // Runs `count` frames at the target frame rate.
    void Frames(int count = 1);
    // Runs frames until `seconds` of (unscaled) time have passed.
    void Seconds(double seconds);
    // Runs frames until `condition` holds, at most `maxFrames`; returns whether it held.
    bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 600);

    // Pointer gestures, each followed by a frame per event (the gestures of scripted play).
    // Positions in world units go through the main camera.
    void Tap(Vector2 world);
    void TapScreen(Vector2 screen);
    void Drag(Vector2 fromWorld, Vector2 toWorld, int steps = 4);
    void DragScreen(Vector2 fromScreen, Vector2 toScreen, int steps = 4);
    void PointerDown(Vector2 world);
    void PointerMove(Vector2 world);
    void PointerUp(Vector2 world);
    void PressBack();
    void PressKey(KeyCode key);

    GameObject* Find(std::string_view path, bool includeInactive = false) const;
    // Like Find, but a missing object is a test failure (thrown).
    GameObject& Get(std::string_view path, bool includeInactive = false) const;
    template <class T>
    T& Get(std::string_view path, bool includeInactive = false) const {
        T* component = Get(path, includeInactive).GetComponent<T>();
        if (component == nullptr) {
            throw std::runtime_error("no such component on " + std::string(path));
        }
        return *component;
    }

    // The texts the last frame drew, far to near.
    std::vector<std::string> ShownTexts() const;
    bool IsShown(std::string_view text) const;
    // Clip names of the most recent plays (SilentAudio::PLAYED_HISTORY at most), in order.
    std::vector<std::string> PlayedSounds() const;
    // Links the game asked to open (none is opened for real).
    const std::vector<std::string>& OpenedLinks() const { return openedLinks_; }

    Vector2 WorldToScreen(Vector2 world) const;

  private:
    HeadlessBackend* backend_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Gestures> gestures_;
    std::vector<std::string> openedLinks_;
};

}  // namespace vorra::engine::testing
