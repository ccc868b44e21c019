#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio_system.h"
#include "platform/engine/backend.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/link_opener.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/prefab.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace vorra::engine {

class Camera;
class Component;
class GameObject;

// The component engine: it owns the scene objects and their components, runs their lifecycle,
// and steps the frames. One frame is, in this order: input (pointer handlers), Start of new
// components, Update, routines, LateUpdate, then at a fixed point the destruction of what was
// destroyed during the frame and any scene change, and finally drawing. The main loop (Run)
// honours the target frame rate by sleeping and never runs extra frames to catch up after a lag.
// The engine that was created last is the current one, which the static facades (Time, Input,
// SceneManager, Application, ...) use.
class Engine {
  public:
    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // Objects -----------------------------------------------------------------------------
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
    // The object survives scene changes (roots only; a child's root is moved instead).
    void DontDestroyOnLoad(GameObject& object);
    // An active object by name or by a path "Root/Child/Grandchild", in every live scene.
    GameObject* Find(std::string_view path, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // Every live root in order: the active scene's, then the surviving objects'.
    std::vector<Transform*> LiveRoots() const;
    Scene& persistentScene() { return *persistentScene_; }

    // Scenes ------------------------------------------------------------------------------
    SceneRegistry& scenes() { return sceneRegistry_; }
    Scene& activeScene() { return *activeScene_; }
    void LoadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Replaces the active scene at once (start-up and tests, never inside a frame).
    bool LoadSceneNow(std::string_view name);

    // Subsystems ----------------------------------------------------------------------------
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    InputState& input() { return input_; }
    Physics2DWorld& physics() { return physics_; }
    AudioSystem& audio() { return audio_; }
    LinkOpener& links() { return links_; }
    Backend& backend() { return *backend_; }
    RoutineScheduler& routines() { return routines_; }
    Camera* mainCamera() const;
    void RegisterCamera(Camera& camera);
    void UnregisterCamera(Camera& camera);
    // Pointer events go to colliders on these layers.
    uint32_t pointerLayerMask = ~LayerMask::Of(LayerMask::IGNORE_RAYCAST_LAYER);

    // Frames ------------------------------------------------------------------------------
    // Runs before the first frame (and before the first scene loads), once each.
    void AddStartupHook(std::function<void(Engine&)> hook);
    // One frame, `realDelta` seconds after the previous one.
    void Step(double realDelta);
    // The main loop: frames at the target frame rate until Quit (or `maxFrames` frames, when
    // not negative). Returns the number of frames run.
    int Run(int maxFrames = -1, const std::function<bool()>& stopWhen = {});
    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int targetFrameRate() const;
    void SetTargetFrameRate(int framesPerSecond) { time_.targetFrameRate = framesPerSecond; }
    // What the last frame drew.
    const RenderPass& lastFrame() const { return renderPass_; }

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
    friend class GameObject;
    friend class Component;
    friend class Transform;

    static void LogFailure(const char* what, const GameObject* object, std::exception_ptr error);
    void RunStartupHooks();
    void SetSceneRecursive(Transform& transform, Scene* scene);
    template <class Visit>
    void ForEachLiveRoot(Visit&& visit) const {
        for (Transform* root : activeScene_->roots()) {
            visit(*root);
        }
        for (Transform* root : persistentScene_->roots()) {
            visit(*root);
        }
    }
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void Awaken(const std::vector<Component*>& components);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void UpdateEnabled(Component& component);
    void CollectComponents(Transform& root, std::vector<Component*>& out,
                           bool evenIfInactive = false) const;
    void ProcessDestroyQueue();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessSceneLoads();
    void ActivatePending();
    std::unique_ptr<Scene> Build(const std::string& name, const SceneBuilder& builder);
    void UnloadScene(Scene& scene);
    Scene& TargetScene();
    void Render();

    std::unique_ptr<Backend> backend_;
    TimeState time_;
    RoutineScheduler routines_;
    InputState input_;
    Physics2DWorld physics_;
    AudioSystem audio_;
    LinkOpener links_;
    RenderPass renderPass_;
    SceneRegistry sceneRegistry_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* buildTarget_ = nullptr;  // the scene a builder is filling
    int deferDepth_ = 0;            // inside a builder or factory: waking waits
    std::vector<Component*> deferred_;

    struct PendingLoad {
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> scene;  // built, not yet live
    };
    std::deque<PendingLoad> pendingLoads_;

    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Camera*> cameras_;
    std::vector<std::function<void(Engine&)>> startupHooks_;
    bool startupDone_ = false;
    bool quitRequested_ = false;
    std::vector<InputEvent> events_;
    std::vector<Component*> frameComponents_;
    bool shuttingDown_ = false;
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
