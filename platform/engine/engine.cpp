#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/engine/camera.h"
#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {
namespace {
Engine* current = nullptr;
}

Engine::Engine(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)),
      routines_(time_),
      input_(*this),
      activeScene_(std::make_unique<Scene>("", true)),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", true)) {
    audio_.Attach(&backend_->audio());
    current = this;
}

Engine::~Engine() {
    shuttingDown_ = true;
    routines_.Clear();
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    for (PendingLoad& load : pendingLoads_) {
        if (load.scene) {
            UnloadScene(*load.scene);
        }
    }
    routines_.Clear();
    objects_.clear();
    if (current == this) {
        current = nullptr;
    }
}

Engine& Engine::Current() {
    if (current == nullptr) {
        throw std::logic_error("no engine is running");
    }
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

void Engine::LogFailure(const char* what, const GameObject* object, std::exception_ptr error) {
    std::string where = what;
    if (object != nullptr) {
        where += " of " + object->name();
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        vorra::Log::Exception(where + ": " + e.what());
    } catch (...) {
        vorra::Log::Exception(where + ": unknown error");
    }
}

// Objects -------------------------------------------------------------------------------------

Scene& Engine::TargetScene() {
    return buildTarget_ != nullptr ? *buildTarget_ : *activeScene_;
}

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent != nullptr) {
        object.scene_ = parent->gameObject().scene_;
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
    } else {
        object.scene_ = &TargetScene();
        object.scene_->roots_.push_back(&object.transform_);
    }
    return object;
}

GameObject& Engine::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.valid()) {
        throw std::logic_error("instantiate of an empty template");
    }
    ++deferDepth_;
    GameObject* built = nullptr;
    try {
        built = &prefab.Build(*this, parent);
    } catch (...) {
        --deferDepth_;
        throw;
    }
    built->prefab_ = prefab;
    if (--deferDepth_ == 0) {
        std::vector<Component*> waking;
        waking.swap(deferred_);
        Awaken(waking);
    }
    return *built;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    if (!original.prefab_.valid()) {
        vorra::Log::Error("cannot copy " + original.name() + ": it was not built from a template");
        return nullptr;
    }
    return &Instantiate(original.prefab_, parent);
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyRequested_ || !object.IsAlive()) {
        return;
    }
    const auto mark = [](auto& self, GameObject& target) -> void {
        target.destroyRequested_ = true;
        for (const auto& component : target.components_) {
            component->destroyRequested_ = true;
        }
        for (Transform* child : target.transform_.children_) {
            self(self, child->gameObject());
        }
    };
    mark(mark, object);
    destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyRequested_ || !component.IsAlive()) {
        return;
    }
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(&component);
}

void Engine::SetSceneRecursive(Transform& transform, Scene* scene) {
    transform.owner_->scene_ = scene;
    for (Transform* child : transform.children_) {
        SetSceneRecursive(*child, scene);
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    Transform* root = &object.transform();
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    if (root->owner_->scene_ == persistentScene_.get()) {
        return;
    }
    const bool wasActive = root->owner_->activeInHierarchy();
    root->Detach();
    persistentScene_->roots_.push_back(root);
    SetSceneRecursive(*root, persistentScene_.get());
    OnActiveChanged(*root->owner_, wasActive);
}

std::vector<Transform*> Engine::LiveRoots() const {
    std::vector<Transform*> roots;
    ForEachLiveRoot([&](Transform& root) { roots.push_back(&root); });
    return roots;
}

GameObject* Engine::Find(std::string_view path, bool includeInactive) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* found = nullptr;
    const auto search = [&](auto& self, Transform& transform) -> void {
        if (found != nullptr) {
            return;
        }
        GameObject& object = transform.gameObject();
        if (object.destroyRequested_ || (!includeInactive && !object.activeInHierarchy())) {
            return;
        }
        if (object.name() == rootName) {
            Transform* target = rest.empty() ? &transform : transform.Find(rest);
            if (target != nullptr &&
                (includeInactive || target->gameObject().activeInHierarchy())) {
                found = &target->gameObject();
                return;
            }
        }
        // A plain name (no path) is searched in the whole tree.
        if (slash == std::string_view::npos) {
            for (Transform* child : transform.children_) {
                self(self, *child);
            }
        }
    };
    ForEachLiveRoot([&](Transform& root) { search(search, root); });
    return found;
}

// Lifecycle -----------------------------------------------------------------------------------

void Engine::OnComponentAttached(Component& component) {
    if (deferDepth_ > 0) {
        deferred_.push_back(&component);
        return;
    }
    if (component.gameObject().activeInHierarchy()) {
        Activate(component);
    }
}

void Engine::Activate(Component& component) {
    GameObject& object = component.gameObject();
    if (!component.awoken_) {
        component.awoken_ = true;
        Guard("Awake", &object, [&] { component.Awake(); });
    }
    UpdateEnabled(component);
}

void Engine::Deactivate(Component& component) {
    if (component.enableCalled_) {
        component.enableCalled_ = false;
        Guard("OnDisable", &component.gameObject(), [&] { component.OnDisable(); });
    }
}

void Engine::UpdateEnabled(Component& component) {
    GameObject& object = component.gameObject();
    const bool shouldRun = component.enabled_ && component.awoken_ &&
                           !component.destroyRequested_ && object.activeInHierarchy();
    if (shouldRun && !component.enableCalled_) {
        component.enableCalled_ = true;
        Guard("OnEnable", &object, [&] { component.OnEnable(); });
    } else if (!shouldRun) {
        Deactivate(component);
    }
}

void Engine::Awaken(const std::vector<Component*>& components) {
    // Pointers may have gone stale only through destruction, which waits for the frame's end;
    // so every entry still exists here.
    for (Component* component : components) {
        if (!component->destroyRequested_ && component->gameObject().activeInHierarchy()) {
            Activate(*component);
        }
    }
}

void Engine::CollectComponents(Transform& root, std::vector<Component*>& out,
                               bool evenIfInactive) const {
    GameObject& object = root.gameObject();
    if ((!object.activeSelf_ && !evenIfInactive) || object.destroyRequested_) {
        return;
    }
    for (const auto& component : object.components_) {
        out.push_back(component.get());
    }
    for (Transform* child : root.children_) {
        CollectComponents(*child, out);
    }
}

void Engine::OnActiveChanged(GameObject& object, bool wasActive) {
    const bool nowActive = object.activeInHierarchy();
    if (nowActive == wasActive || deferDepth_ > 0) {
        return;
    }
    // The object itself may just have been switched off; its subtree counts all the same.
    std::vector<Component*> affected;
    CollectComponents(object.transform_, affected, true);
    for (Component* component : affected) {
        if (nowActive) {
            Activate(*component);
        } else {
            Deactivate(*component);
            routines_.StopAll(*component);
        }
    }
}

void Engine::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    const auto collect = [&](auto& self, GameObject& target) -> void {
        subtree.push_back(&target);
        for (Transform* child : target.transform_.children_) {
            self(self, child->gameObject());
        }
    };
    collect(collect, object);
    for (GameObject* target : subtree) {
        target->destroyRequested_ = true;
        for (const auto& component : target->components_) {
            component->destroyRequested_ = true;
            Deactivate(*component);
            if (component->awoken_) {
                Guard("OnDestroy", target, [&] { component->OnDestroy(); });
            }
            routines_.StopAll(*component);
        }
    }
    object.transform_.Detach();
    for (GameObject* target : subtree) {
        for (const auto& component : target->components_) {
            component->MarkDestroyed();
        }
        target->MarkDestroyed();
    }
}

void Engine::DestroyComponentNow(Component& component) {
    Deactivate(component);
    if (component.awoken_) {
        Guard("OnDestroy", &component.gameObject(), [&] { component.OnDestroy(); });
    }
    routines_.StopAll(component);
    auto& list = component.gameObject().components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void Engine::ProcessDestroyQueue() {
    bool any = false;
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        any = true;
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        for (Component* component : components) {
            if (component->IsAlive() && !component->gameObject().destroyRequested_) {
                DestroyComponentNow(*component);
            }
        }
        std::vector<GameObject*> objects;
        objects.swap(destroyQueue_);
        for (GameObject* object : objects) {
            if (object->IsAlive()) {
                DestroyNow(*object);
            }
        }
    }
    if (any) {
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
    }
}

// Scenes --------------------------------------------------------------------------------------

std::unique_ptr<Scene> Engine::Build(const std::string& name, const SceneBuilder& builder) {
    auto scene = std::make_unique<Scene>(name, false);
    Scene* previousTarget = buildTarget_;
    buildTarget_ = scene.get();
    ++deferDepth_;
    Guard("building scene", nullptr, [&] { builder(*this); });
    --deferDepth_;
    buildTarget_ = previousTarget;
    if (deferDepth_ == 0) {
        // The new scene's components wake when it becomes live; the list only served waking
        // objects of live scenes that the builder touched.
        std::vector<Component*> waking;
        waking.swap(deferred_);
        Awaken(waking);
    }
    return scene;
}

void Engine::UnloadScene(Scene& scene) {
    const std::vector<Transform*> roots = scene.roots_;
    for (Transform* root : roots) {
        if (root->gameObject().IsAlive()) {
            DestroyNow(root->gameObject());
        }
    }
    ProcessDestroyQueue();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

bool Engine::LoadSceneNow(std::string_view name) {
    RunStartupHooks();
    const SceneBuilder* builder = sceneRegistry_.Find(name);
    if (builder == nullptr) {
        vorra::Log::Error("unknown scene " + std::string(name));
        return false;
    }
    pendingLoads_.push_front(
        {std::make_shared<AsyncOperation>(std::string(name)), Build(std::string(name), *builder)});
    ActivatePending();
    return true;
}

void Engine::LoadScene(std::string_view name) {
    LoadSceneAsync(name);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
    if (sceneRegistry_.Find(name) == nullptr) {
        vorra::Log::Error("unknown scene " + std::string(name));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>(std::string(name));
    pendingLoads_.push_back({operation, nullptr});
    return operation;
}

void Engine::ProcessSceneLoads() {
    if (pendingLoads_.empty()) {
        return;
    }
    PendingLoad& load = pendingLoads_.front();
    if (!load.scene) {
        // Built in the frame after the request; shown no earlier than the frame after that.
        load.scene =
            Build(load.operation->sceneName(), *sceneRegistry_.Find(load.operation->sceneName()));
        load.operation->progress_ = 0.9f;
        return;
    }
    if (load.operation->allowSceneActivation_) {
        ActivatePending();
    }
}

void Engine::ActivatePending() {
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    UnloadScene(*activeScene_);
    activeScene_ = std::move(load.scene);
    activeScene_->live_ = true;
    std::vector<Component*> waking;
    for (Transform* root : activeScene_->roots_) {
        CollectComponents(*root, waking);
    }
    Awaken(waking);
    load.operation->progress_ = 1;
    load.operation->done_ = true;
    for (const auto& action : load.operation->completed_) {
        Guard("scene loaded", nullptr, action);
    }
}

// Cameras -------------------------------------------------------------------------------------

Camera* Engine::mainCamera() const {
    return cameras_.empty() ? nullptr : cameras_.front();
}

void Engine::RegisterCamera(Camera& camera) {
    cameras_.push_back(&camera);
}

void Engine::UnregisterCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

// Frames --------------------------------------------------------------------------------------

void Engine::AddStartupHook(std::function<void(Engine&)> hook) {
    startupHooks_.push_back(std::move(hook));
}

void Engine::RunStartupHooks() {
    if (startupDone_) {
        return;
    }
    startupDone_ = true;
    for (const auto& hook : startupHooks_) {
        Guard("start-up", nullptr, [&] { hook(*this); });
    }
}

int Engine::targetFrameRate() const {
    const int target = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
    return time_.highFrameRateRequests > 0 ? std::max(target, time_.highFrameRate) : target;
}

void Engine::Step(double realDelta) {
    RunStartupHooks();
    ++time_.frameCount;
    const float unscaled = std::clamp(static_cast<float>(realDelta), 0.0f, time_.maximumDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;

    events_.clear();
    backend_->PollEvents(events_);
    for (const InputEvent& event : events_) {
        if (event.type == InputEvent::Type::Quit) {
            quitRequested_ = true;
        }
    }
    input_.BeginFrame(events_);

    frameComponents_.clear();
    ForEachLiveRoot([&](Transform& root) { CollectComponents(root, frameComponents_); });
    const auto runs = [](const Component* c) {
        return !c->destroyRequested_ && c->enabled_ && c->awoken_ &&
               c->gameObject().activeInHierarchy();
    };
    for (Component* component : frameComponents_) {
        if (!component->started_ && runs(component)) {
            component->started_ = true;
            Guard("Start", &component->gameObject(), [&] { component->Start(); });
        }
    }
    for (Component* component : frameComponents_) {
        if (component->started_ && runs(component)) {
            Guard("Update", &component->gameObject(), [&] { component->Update(); });
        }
    }
    routines_.Tick();
    for (Component* component : frameComponents_) {
        if (component->started_ && runs(component)) {
            Guard("LateUpdate", &component->gameObject(), [&] { component->LateUpdate(); });
        }
    }
    frameComponents_.clear();

    ProcessDestroyQueue();
    ProcessSceneLoads();
    Render();
}

void Engine::Render() {
    renderPass_.Draw(activeScene_->roots_, persistentScene_->roots_, mainCamera(),
                     backend_->renderer());
}

int Engine::Run(int maxFrames, const std::function<bool()>& stopWhen) {
    Clock& clock = backend_->clock();
    const double period = 1.0 / targetFrameRate();
    if (!loopStarted_) {
        loopStarted_ = true;
        lastFrameStart_ = clock.Now() - period;
    }
    double nextFrame = clock.Now();
    int frames = 0;
    while (!quitRequested_ && (maxFrames < 0 || frames < maxFrames) && !(stopWhen && stopWhen())) {
        const double frameStart = clock.Now();
        Step(frameStart - lastFrameStart_);
        lastFrameStart_ = frameStart;
        ++frames;
        // The rate may have changed during the frame; a late frame moves the schedule instead
        // of being made up by frames without sleep.
        nextFrame += 1.0 / targetFrameRate();
        const double now = clock.Now();
        if (nextFrame < now) {
            nextFrame = now;
        }
        clock.SleepUntil(nextFrame);
    }
    return frames;
}

}  // namespace vorra::engine
