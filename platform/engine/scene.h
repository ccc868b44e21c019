#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorra::engine {

class Engine;
class GameObject;
class Transform;

// One loaded (or loading) scene: its name and its root objects in order. Objects of a scene
// that is still loading in the background exist but are not live: they do not wake, update,
// draw or take input until the scene is activated.
class Scene {
  public:
    explicit Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

    const std::string& name() const { return name_; }
    bool isLoaded() const { return live_; }
    const std::vector<Transform*>& roots() const { return roots_; }

  private:
    friend class ObjectTree;
    friend class Transform;
    std::string name_;
    bool live_;
    std::vector<Transform*> roots_;
};

// Builds a scene's objects in code; the engine wakes them once the builder has wired them.
using SceneBuilder = std::function<void(Engine&)>;

// The scenes the game knows, by name.
class SceneRegistry {
  public:
    void Register(std::string name, SceneBuilder builder);
    const SceneBuilder* Find(std::string_view name) const;
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, SceneBuilder, std::less<>> builders_;
};

// A background scene load. While allowSceneActivation is false the load stops at progress 0.9
// with the new scene built but not shown; once it is allowed, the new scene replaces the current
// one between two frames and the operation is done.
class AsyncOperation {
  public:
    explicit AsyncOperation(std::string sceneName) : sceneName_(std::move(sceneName)) {}

    const std::string& sceneName() const { return sceneName_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    // Runs when the scene has been activated.
    void OnCompleted(std::function<void()> action) { completed_.push_back(std::move(action)); }

  private:
    friend class ObjectTree;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    bool allowSceneActivation_ = true;
    std::vector<std::function<void()>> completed_;
};

// Static access to the scenes of the current engine.
class SceneManager {
  public:
    // Replaces the current scene between this frame and the next.
    static void LoadScene(std::string_view name);
    // Starts a background load; absent when no scene has that name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene& GetActiveScene();
};

}  // namespace vorra::engine
