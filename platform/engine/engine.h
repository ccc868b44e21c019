#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/input_event.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace vorra::engine {

class AudioSystem;
class Backend;
class Camera;
class Component;
class InputState;
class LinkOpener;
class ObjectTree;
class Physics2DWorld;
class Prefab;
class RenderPass;
class RoutineScheduler;

// What the app is told besides the per-frame work; components get the same through their
// OnApplicationFocus, OnApplicationPause and OnApplicationQuit hooks.
enum class ApplicationEvent { FocusLost, FocusGained, Pause, Resume, Quit };

// The frame driver: it steps the frames and holds the subsystems (the object tree, time,
// routines, input, 2D overlap, sound, links, drawing). One frame is, in this order: input
// (pointer and key handlers, application events), Start of new components, Update, routines,
// LateUpdate, then at a fixed point the destruction of what was destroyed during the frame, the
// tree changes queued meanwhile and any scene change, and finally drawing. The main loop (Run)
// honours the target frame rate by sleeping and never runs extra frames to catch up after a
// lag. The engine that was created last is the current one, which the static facades (Time,
// Input, SceneManager, Application, ...) use.
class Engine {
  public:
    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Objects (the tree's, for convenience) -------------------------------------------------
    // A new object, a root of the scene being built (or the active scene), or a child of
    // `parent` with its local placement at the origin.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of a template anew; its components wake once the factory has wired them.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Builds a copy of an object that was itself made from a template.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Destruction happens at the end of the frame; until then the object still exists.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // At once when no frame is running (start-up, tests); during a frame as Destroy.
    void DestroyImmediate(GameObject& object);
    // The object survives scene changes (roots only; a child's root is moved instead).
    void DontDestroyOnLoad(GameObject& object);
    // An active object by name or by a path "Root/Child/Grandchild", in every live scene.
    GameObject* Find(std::string_view path, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // Every live root in order: the active scene's, then the surviving objects'.
    std::vector<Transform*> LiveRoots() const;
    Scene& persistentScene();
    ObjectTree& tree() { return *tree_; }
    // The active and enabled components implementing Interface (Drawable, IKeyHandler,
    // IBackKeyHandler); see ObjectTree::Active.
    template <class Interface>
    const std::vector<Interface*>& Active();
    bool TreeOrderLess(const GameObject& a, const GameObject& b);

    // Scenes ------------------------------------------------------------------------------
    SceneRegistry& scenes();
    Scene& activeScene();
    void LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Replaces the active scene at once; asked for during a frame (from a component), the
    // change comes at the frame's fixed point instead. False for an unknown scene.
    bool LoadSceneNow(std::string_view name);

    // Subsystems ----------------------------------------------------------------------------
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    InputState& input() { return *input_; }
    Physics2DWorld& physics() { return *physics_; }
    AudioSystem& audio() { return *audio_; }
    LinkOpener& links() { return *links_; }
    Backend& backend() { return *backend_; }
    RoutineScheduler& routines() { return *routines_; }
    Camera* mainCamera() const;
    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);
    // Pointer events go to colliders on these layers.
    uint32_t pointerLayerMask = ~(1u << 2);  // all but the ignore-raycast layer

    // Frames ------------------------------------------------------------------------------
    // Runs before the first frame (and before the first scene loads), once each.
    void AddStartupHook(std::function<void(Engine&)> hook);
    // Runs on every application event after the components have been told (the app writes
    // its preferences at pause and quit this way).
    void AddApplicationEventHook(std::function<void(ApplicationEvent)> hook);
    // One frame, `realDelta` seconds after the previous one.
    void Step(double realDelta);
    // The main loop: frames at the target frame rate until Quit (or `maxFrames` frames, when
    // not negative, or until `stopWhen` holds). Returns the number of frames run. A loop that
    // ends by Quit or by the window closing tells the components and hooks that the app quits;
    // one stopped otherwise (a signal, a test's wait) leaves that to the caller (NotifyQuit).
    // An endless loop rests while nothing changes: once the picture has stayed the same for
    // REST_AFTER_FRAMES frames, with no input and no animation or routine asking for frames, it
    // waits for input, for the next routine's time or for MAX_REST_SECONDS, whichever comes
    // first, instead of building frame after frame that all look the same.
    int Run(int maxFrames = -1, const std::function<bool()>& stopWhen = {});
    static constexpr int REST_AFTER_FRAMES = 15;
    static constexpr double MAX_REST_SECONDS = 0.25;
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Tells components and hooks that the app quits (once; Run does it when it ends by Quit).
    void NotifyQuit();
    int targetFrameRate() const;
    void SetTargetFrameRate(int framesPerSecond) { time_.targetFrameRate = framesPerSecond; }
    // What the last frame drew.
    const RenderPass& lastFrame() const { return *renderPass_; }
    RenderPass& renderPass() { return *renderPass_; }

    // Runs `action`; an exception it raises is written to the log and goes no further, as
    // with every component callback.
    template <class Action>
    void Guard(const char* what, const GameObject* object, Action&& action) {
        try {
            action();
        } catch (...) {
            LogFailure(what, object, std::current_exception());
        }
    }

  private:
    static void LogFailure(const char* what, const GameObject* object, std::exception_ptr error);
    void RunStartupHooks();
    void DeliverApplicationEvent(ApplicationEvent event);
    void Render();
    bool MayRest() const;

    std::unique_ptr<Backend> backend_;
    TimeState time_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<InputState> input_;
    std::unique_ptr<Physics2DWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<LinkOpener> links_;
    std::unique_ptr<RenderPass> renderPass_;
    std::unique_ptr<ObjectTree> tree_;

    std::vector<Camera*> cameras_;
    std::vector<std::function<void(Engine&)>> startupHooks_;
    std::vector<std::function<void(ApplicationEvent)>> applicationHooks_;
    bool startupDone_ = false;
    bool quitRequested_ = false;
    bool quitNotified_ = false;
    std::vector<InputEvent> events_;
    double lastFrameStart_ = 0;
    bool loopStarted_ = false;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (Transform* root : LiveRoots()) {
        if (T* found = root->gameObject().template GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace vorra::engine
