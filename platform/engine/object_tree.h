#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/capabilities.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace vorra::engine {

class Component;
class Engine;
class GameObject;
class Prefab;
class RoutineScheduler;
class Transform;

// The components of one capability that are active and enabled, in the order they became so.
// Removal leaves a hole so that a walk over the list survives callbacks that enable or disable
// components; holes are closed between walks.
template <class Interface>
class ComponentRegistry {
  public:
    void Add(Component& owner, Interface* item, int32_t& slot) {
        slot = static_cast<int32_t>(items_.size());
        items_.push_back(item);
        owners_.push_back(&owner);
    }
    void Remove(int32_t& slot) {
        const auto index = static_cast<size_t>(slot);
        items_[index] = nullptr;
        owners_[index] = nullptr;
        ++holes_;
        slot = -1;
    }
    // Closes the holes; `slotOf` finds the slot field of an owner so that it can be renumbered.
    template <class SlotOf>
    void Compact(SlotOf&& slotOf) {
        if (holes_ == 0) {
            return;
        }
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i] != nullptr) {
                items_[kept] = items_[i];
                owners_[kept] = owners_[i];
                slotOf(*owners_[kept]) = static_cast<int32_t>(kept);
                ++kept;
            }
        }
        items_.resize(kept);
        owners_.resize(kept);
        holes_ = 0;
    }
    const std::vector<Interface*>& items() const { return items_; }
    const std::vector<Component*>& owners() const { return owners_; }
    bool hasHoles() const { return holes_ > 0; }

  private:
    std::vector<Interface*> items_;
    std::vector<Component*> owners_;
    size_t holes_ = 0;
};

template <class Interface>
struct CapabilityOf;
template <>
struct CapabilityOf<Drawable> {
    static constexpr Capability value = Capability::Drawable;
};
template <>
struct CapabilityOf<IKeyHandler> {
    static constexpr Capability value = Capability::KeyHandler;
};
template <>
struct CapabilityOf<IBackKeyHandler> {
    static constexpr Capability value = Capability::BackKeyHandler;
};

// The object tree: it owns every scene object, the parent, child and scene links, the
// propagation of the active state, and the lifecycle calls of the components (Awake, OnEnable,
// Start, OnDisable, OnDestroy). It keeps the registries of what takes part in each frame, so
// that a frame's cost follows what is active and asked for work, not what exists.
//
// Walks that call game code (activation, scene activation, destruction) hold a guard; tree
// changes asked for while a guard is held (re-parenting, moving a root to the surviving scene,
// changing scenes at once) are queued and applied at the frame's fixed point, or, outside a
// frame, when the outermost walk ends. Destruction is always queued to the fixed point.
class ObjectTree {
  public:
    ObjectTree(Engine& engine, RoutineScheduler& routines);
    ~ObjectTree();
    ObjectTree(const ObjectTree&) = delete;
    ObjectTree& operator=(const ObjectTree&) = delete;

    // Objects -----------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent);
    GameObject& Instantiate(const Prefab& prefab, Transform* parent);
    GameObject* Instantiate(const GameObject& original, Transform* parent);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Destroys at once when no walk or frame is running; otherwise as Destroy, with a warning.
    void DestroyImmediate(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);
    GameObject* Find(std::string_view path, bool includeInactive) const;
    std::vector<Transform*> LiveRoots() const;
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    size_t objectCount() const { return objects_.size(); }

    // Called by the objects themselves -------------------------------------------------------
    void OnComponentAttached(Component& component);
    void OnActiveChanged(GameObject& object, bool wasActive);
    void OnEnabledChanged(Component& component);
    void SetParent(Transform& transform, Transform* parent, bool worldPositionStays);
    void OnSiblingOrderChanged() { ++structureVersion_; }
    // A component whose base hook ran has nothing to do for that capability.
    void OptOut(Component& component, Capability capability);

    // Registries --------------------------------------------------------------------------
    // The active and enabled components implementing Interface (Drawable, IKeyHandler,
    // IBackKeyHandler), in the order they became active. Outside a dispatch the list has no
    // holes; code that calls into components while walking it should copy it first or skip
    // null entries.
    template <class Interface>
    const std::vector<Interface*>& Active();
    // The components behind Active<Interface>(), index for index.
    template <class Interface>
    const std::vector<Component*>& ActiveOwners();
    // Whether `a` comes before `b` in a depth-first walk of the live scenes (active scene
    // first): the order that breaks ties in drawing.
    bool TreeOrderLess(const GameObject& a, const GameObject& b);
    int TreeIndex(const GameObject& object);
    // How many components take part in a capability now (holes not counted).
    size_t RegisteredCount(Capability capability) const;

    // Frames ------------------------------------------------------------------------------
    void BeginFrame() { inFrame_ = true; }
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void DeliverFocus(bool focused);
    void DeliverPause(bool paused);
    void DeliverQuit();
    // The frame's fixed point: destruction, queued tree changes, scene changes.
    void FixedPoint();
    bool inFrame() const { return inFrame_; }
    bool walking() const { return guardDepth_ > 0; }

    // Scenes ------------------------------------------------------------------------------
    SceneRegistry& scenes() { return sceneRegistry_; }
    void LoadScene(std::string_view name) { LoadSceneAsync(name); }
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Replaces the active scene now, or at the fixed point when asked for during a frame.
    bool LoadSceneNow(std::string_view name);
    // Destroys every scene object at once (engine shutdown).
    void Clear();

  private:
    class WalkGuard;
    struct QueuedParent {
        Ref<GameObject> object;
        Ref<GameObject> parent;  // absent: becomes a root
        bool toRoot;
        bool worldPositionStays;
    };
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> operation;
        std::unique_ptr<Scene> scene;  // built, not yet live
    };

    template <class Interface>
    ComponentRegistry<Interface>& RegistryFor();
    template <class Interface>
    void CompactRegistry(ComponentRegistry<Interface>& registry, Capability capability);
    void Register(Component& component);
    void Unregister(Component& component);
    template <class Call>
    void Dispatch(ComponentRegistry<Component>& registry, bool needsStart, const char* what,
                  Call&& call);
    void CompactAll();

    Scene& TargetScene();
    void Activate(Component& component);
    void Deactivate(Component& component);
    void UpdateEnabled(Component& component);
    void Awaken(const std::vector<Component*>& components);
    void CollectComponents(Transform& root, std::vector<Component*>& out,
                           bool evenIfInactive) const;
    void SetSceneRecursive(Transform& transform, Scene* scene);
    void ApplySetParent(Transform& transform, Transform* parent, bool worldPositionStays);
    void ApplyDontDestroyOnLoad(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void ProcessDestroyQueue();
    void ApplyQueuedChanges();
    void ProcessSceneLoads();
    std::unique_ptr<Scene> Build(const std::string& name, const SceneBuilder& builder);
    void ActivatePending();
    void UnloadScene(Scene& scene);
    void RemoveDeadObjects();
    void EnsureTreeIndices();

    Engine& engine_;
    RoutineScheduler& routines_;
    SceneRegistry sceneRegistry_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* buildTarget_ = nullptr;  // the scene a builder is filling
    int deferDepth_ = 0;            // inside a builder or factory: waking waits
    std::vector<Component*> deferred_;
    std::deque<PendingLoad> pendingLoads_;
    std::string immediateLoad_;  // a LoadSceneNow asked for during a frame or walk

    ComponentRegistry<Component> updates_;
    ComponentRegistry<Component> lateUpdates_;
    ComponentRegistry<Component> focusHandlers_;
    ComponentRegistry<Component> pauseHandlers_;
    ComponentRegistry<Component> quitHandlers_;
    ComponentRegistry<Drawable> drawables_;
    ComponentRegistry<IKeyHandler> keyHandlers_;
    ComponentRegistry<IBackKeyHandler> backHandlers_;
    std::vector<Ref<Component>> startQueue_;

    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<QueuedParent> queuedParents_;
    std::vector<Ref<GameObject>> queuedSurvivors_;

    uint64_t structureVersion_ = 1;
    uint64_t indexedVersion_ = 0;
    int guardDepth_ = 0;
    int dispatchDepth_ = 0;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
};

}  // namespace vorra::engine
