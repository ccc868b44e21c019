/*
 * Runs the life of the object tree: it creates, parents, wakes, updates and destroys objects and
 * swaps scenes. An attached component goes through Awake, OnEnable and a queued Start, and while
 * enabled it sits in the registries that the frame calls walk. Changes that would disturb a walk
 * are queued and applied when the outermost guard closes or at FixedPoint. Destroy only marks and
 * queues; the queue is worked off later, and dead objects are freed after that. Scenes are built
 * with waking deferred, then take the place of the active one in ActivatePending.
 */
#include "platform/engine/object_tree.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/prefab.h"
#include "platform/engine/routine_scheduler.h"

namespace vorra::engine {

namespace {
// The enum value doubles as the index into a component's slots_.
size_t Index(Capability capability) {
    return static_cast<size_t>(capability);
}
// The mask for one capability in capabilities_: value 3 gives 8. The mask has 16 bits, so enum
// values must stay below 16.
uint16_t Bit(Capability capability) {
    return static_cast<uint16_t>(1u << Index(capability));
}
}  // namespace

// Marks a walk that calls game code; tree changes asked for meanwhile are queued.
class ObjectTree::WalkGuard {
  public:
    // A counter rather than a flag, because handlers called in one walk can start another.
    explicit WalkGuard(ObjectTree& tree) : tree_(tree) { ++tree_.guardDepth_; }
    ~WalkGuard() {
        // Only the outermost guard applies the queue. During a frame that is left to FixedPoint,
        // and during shutdown the changes are no longer wanted. The depth drops first, so the
        // changes are applied as outside a walk.
        if (--tree_.guardDepth_ == 0 && !tree_.inFrame_ && !tree_.shuttingDown_) {
            tree_.ApplyQueuedChanges();
        }
    }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

  private:
    ObjectTree& tree_;
};

// Both scenes exist from the start, so TargetScene and LiveRoots need no null checks before the
// first load.
ObjectTree::ObjectTree(Engine& engine, RoutineScheduler& routines)
    : engine_(engine),
      routines_(routines),
      activeScene_(std::make_unique<Scene>("", true)),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad", true)) {}

ObjectTree::~ObjectTree() {
    Clear();
}

void ObjectTree::Clear() {
    // Set before the first unload, so that guards closing while handlers run do not start moving
    // objects about in a dying tree.
    shuttingDown_ = true;
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    for (PendingLoad& load : pendingLoads_) {
        // A load whose turn has not come yet has no scene, only its operation.
        if (load.scene) {
            UnloadScene(*load.scene);
        }
    }
    pendingLoads_.clear();
    objects_.clear();
}

// Registries ------------------------------------------------------------------------------

template <>
ComponentRegistry<Drawable>& ObjectTree::RegistryFor<Drawable>() {
    return drawables_;
}
template <>
ComponentRegistry<IKeyHandler>& ObjectTree::RegistryFor<IKeyHandler>() {
    return keyHandlers_;
}
template <>
ComponentRegistry<IBackKeyHandler>& ObjectTree::RegistryFor<IBackKeyHandler>() {
    return backHandlers_;
}

// The callback hands the registry a reference to the owner's slot, so that the index stored in a
// component can follow its entry when the gaps close.
template <class Interface>
void ObjectTree::CompactRegistry(ComponentRegistry<Interface>& registry, Capability capability) {
    registry.Compact([&](Component& owner) -> int32_t& { return owner.slots_[Index(capability)]; });
}

// Outside a walk the gaps are closed first. During a walk compaction would shift entries under a
// running index loop, so the list is returned as it is and may hold null entries that the caller
// must skip. The reference is to the registry's own vector, which later registrations can change.
template <class Interface>
const std::vector<Interface*>& ObjectTree::Active() {
    auto& registry = RegistryFor<Interface>();
    if (guardDepth_ == 0 && dispatchDepth_ == 0) {
        CompactRegistry(registry, CapabilityOf<Interface>::value);
    }
    return registry.items();
}

template <class Interface>
const std::vector<Component*>& ObjectTree::ActiveOwners() {
    Active<Interface>();  // the same compaction, so the two lists stay index for index
    return RegistryFor<Interface>().owners();
}

// The template bodies live in this source file, so other files can link only against the
// instantiations named here. A new interface needs its lines here as well as a RegistryFor
// specialisation.
template const std::vector<Drawable*>& ObjectTree::Active<Drawable>();
template const std::vector<Component*>& ObjectTree::ActiveOwners<Drawable>();
template const std::vector<Component*>& ObjectTree::ActiveOwners<IKeyHandler>();
template const std::vector<Component*>& ObjectTree::ActiveOwners<IBackKeyHandler>();
template const std::vector<IKeyHandler*>& ObjectTree::Active<IKeyHandler>();
template const std::vector<IBackKeyHandler*>& ObjectTree::Active<IBackKeyHandler>();

// Moves entries to new indices, so it must not run while a Dispatch loop is stepping through a
// registry.
void ObjectTree::CompactAll() {
    CompactRegistry(updates_, Capability::Update);
    CompactRegistry(lateUpdates_, Capability::LateUpdate);
    CompactRegistry(focusHandlers_, Capability::ApplicationFocus);
    CompactRegistry(pauseHandlers_, Capability::ApplicationPause);
    CompactRegistry(quitHandlers_, Capability::ApplicationQuit);
    CompactRegistry(drawables_, Capability::Drawable);
    CompactRegistry(keyHandlers_, Capability::KeyHandler);
    CompactRegistry(backHandlers_, Capability::BackKeyHandler);
}

// Counts only non-null items, so gaps left by removals before the next compaction do not inflate
// the result.
size_t ObjectTree::RegisteredCount(Capability capability) const {
    const auto count = [](const auto& registry) {
        return static_cast<size_t>(std::count_if(registry.items().begin(), registry.items().end(),
                                                 [](const auto* item) { return item != nullptr; }));
    };
    switch (capability) {
        case Capability::Update:
            return count(updates_);
        case Capability::LateUpdate:
            return count(lateUpdates_);
        case Capability::ApplicationFocus:
            return count(focusHandlers_);
        case Capability::ApplicationPause:
            return count(pauseHandlers_);
        case Capability::ApplicationQuit:
            return count(quitHandlers_);
        case Capability::Drawable:
            return count(drawables_);
        case Capability::KeyHandler:
            return count(keyHandlers_);
        case Capability::BackKeyHandler:
            return count(backHandlers_);
    }
    // Reached only for a value outside the enum's cases.
    return 0;
}

void ObjectTree::Register(Component& component) {
    const auto add = [&](auto& registry, Capability capability, auto* item) {
        int32_t& slot = component.slots_[Index(capability)];
        // A negative slot means not registered. Together with the capability bit and the null
        // check it keeps a component from being added twice or to a list it does not belong in.
        if ((component.capabilities_ & Bit(capability)) != 0 && slot < 0 && item != nullptr) {
            registry.Add(component, item, slot);
        }
    };
    add(updates_, Capability::Update, &component);
    add(lateUpdates_, Capability::LateUpdate, &component);
    add(focusHandlers_, Capability::ApplicationFocus, &component);
    add(pauseHandlers_, Capability::ApplicationPause, &component);
    add(quitHandlers_, Capability::ApplicationQuit, &component);
    // The cast gives null when the component does not implement the interface, and add then skips
    // it even if its capability bit is set.
    add(drawables_, Capability::Drawable, dynamic_cast<Drawable*>(&component));
    add(keyHandlers_, Capability::KeyHandler, dynamic_cast<IKeyHandler*>(&component));
    add(backHandlers_, Capability::BackKeyHandler, dynamic_cast<IBackKeyHandler*>(&component));
}

void ObjectTree::Unregister(Component& component) {
    const auto remove = [&](auto& registry, Capability capability) {
        int32_t& slot = component.slots_[Index(capability)];
        // Passes over capabilities the component is not registered for, so callers need not know
        // which lists it is in.
        if (slot >= 0) {
            registry.Remove(slot);
        }
    };
    remove(updates_, Capability::Update);
    remove(lateUpdates_, Capability::LateUpdate);
    remove(focusHandlers_, Capability::ApplicationFocus);
    remove(pauseHandlers_, Capability::ApplicationPause);
    remove(quitHandlers_, Capability::ApplicationQuit);
    remove(drawables_, Capability::Drawable);
    remove(keyHandlers_, Capability::KeyHandler);
    remove(backHandlers_, Capability::BackKeyHandler);
}

void ObjectTree::OptOut(Component& component, Capability capability) {
    // With the bit cleared, a later Register passes over this capability, so the choice survives
    // disabling and enabling the component again.
    component.capabilities_ = static_cast<uint16_t>(component.capabilities_ & ~Bit(capability));
    int32_t& slot = component.slots_[Index(capability)];
    // Not registered at present, for example because it is disabled; clearing the bit was enough.
    if (slot < 0) {
        return;
    }
    switch (capability) {
        case Capability::Update:
            updates_.Remove(slot);
            break;
        case Capability::LateUpdate:
            lateUpdates_.Remove(slot);
            break;
        case Capability::ApplicationFocus:
            focusHandlers_.Remove(slot);
            break;
        case Capability::ApplicationPause:
            pauseHandlers_.Remove(slot);
            break;
        case Capability::ApplicationQuit:
            quitHandlers_.Remove(slot);
            break;
        default:
            break;
    }
}

// Objects ---------------------------------------------------------------------------------

Scene& ObjectTree::TargetScene() {
    // While Build runs, new root objects go to the scene under construction; otherwise they go to
    // the active one.
    return buildTarget_ != nullptr ? *buildTarget_ : *activeScene_;
}

GameObject& ObjectTree::CreateObject(std::string name, Transform* parent) {
    // The tree owns the object through a unique_ptr, so the returned reference stays valid when
    // the vector grows.
    objects_.push_back(std::make_unique<GameObject>(engine_, std::move(name)));
    GameObject& object = *objects_.back();
    // Makes the cached tree indices stale; EnsureTreeIndices numbers the tree again on its next
    // call.
    ++structureVersion_;
    if (parent != nullptr) {
        // A child takes its parent's scene even while Build has a different target, so a subtree
        // never spans two scenes.
        object.scene_ = parent->gameObject().scene_;
        object.transform_.parent_ = parent;
        parent->children_.push_back(&object.transform_);
        // A child of an object on its way out goes with it.
        if (parent->gameObject().destroyRequested_) {
            Destroy(object);
        }
    } else {
        object.scene_ = &TargetScene();
        object.scene_->roots_.push_back(&object.transform_);
    }
    return object;
}

// Builds an object from a template and wakes its components only once the whole of it stands, so
// an Awake can already find its siblings and children. An empty template is a caller's error and
// throws.
GameObject& ObjectTree::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.valid()) {
        throw std::logic_error("instantiate of an empty template");
    }
    // While the depth is above zero, OnComponentAttached collects components in deferred_ instead
    // of waking them.
    ++deferDepth_;
    GameObject* built = nullptr;
    try {
        built = &prefab.Build(engine_, parent);
    } catch (...) {
        // Without this, components attached after a failed build would go on being deferred.
        --deferDepth_;
        throw;
    }
    // Remembered so that the overload taking an object can build another from the same template.
    built->prefab_ = prefab;
    // A template built inside another build or a scene builder leaves its components to the
    // outermost level, which wakes them together.
    if (--deferDepth_ == 0) {
        std::vector<Component*> waking;
        // Emptied before waking, since an Awake may instantiate further objects and fill deferred_
        // again.
        waking.swap(deferred_);
        Awaken(waking);
    }
    return *built;
}

// Builds afresh from the original's template rather than from its present state. An object made
// without a template cannot be copied; that is logged and gives null, which callers must check.
GameObject* ObjectTree::Instantiate(const GameObject& original, Transform* parent) {
    if (!original.prefab_.valid()) {
        vorra::Log::Error("cannot copy " + original.name() + ": it was not built from a template");
        return nullptr;
    }
    return &Instantiate(original.prefab_, parent);
}

// Marks the object and its whole subtree at once, but leaves them allocated and alive until the
// queue is processed. Repeated requests and requests for a dead object do nothing.
void ObjectTree::Destroy(GameObject& object) {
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
    // Only the top object is queued, because DestroyNow collects the children itself.
    destroyQueue_.push_back(&object);
}

// The same two steps for a single component: marked now, taken off its object when the queue is
// processed.
void ObjectTree::Destroy(Component& component) {
    if (component.destroyRequested_ || !component.IsAlive()) {
        return;
    }
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(&component);
}

// Destroys at once only when no frame, guard or dispatch is under way, since freeing objects then
// would pull them from under a loop that still holds them.
void ObjectTree::DestroyImmediate(GameObject& object) {
    if (!object.IsAlive()) {
        return;
    }
    if (inFrame_ || guardDepth_ > 0 || dispatchDepth_ > 0) {
        vorra::Log::Warning("DestroyImmediate of " + object.name() +
                            " during a frame: destroyed at the end of the frame instead");
        Destroy(object);
        return;
    }
    Destroy(object);
    // Works through the whole queue, so other destructions already requested are carried out here
    // too.
    ProcessDestroyQueue();
}

// Every object keeps its own scene pointer, so moving a subtree means rewriting each of them.
void ObjectTree::SetSceneRecursive(Transform& transform, Scene* scene) {
    transform.owner_->scene_ = scene;
    for (Transform* child : transform.children_) {
        SetSceneRecursive(*child, scene);
    }
}

void ObjectTree::DontDestroyOnLoad(GameObject& object) {
    if (guardDepth_ > 0 || inFrame_) {
        // Kept as a Ref, so an object destroyed before the queue is applied is simply skipped.
        queuedSurvivors_.emplace_back(object);
        if (inFrame_ && guardDepth_ == 0) {
            // Outside a walk the move is safe now; the queue keeps the order of requests.
            ApplyQueuedChanges();
        }
        return;
    }
    ApplyDontDestroyOnLoad(object);
}

// Moves the whole tree the object belongs to, not just the object, because a scene lists only
// roots. If A holds B, asking for B moves A and everything below it.
void ObjectTree::ApplyDontDestroyOnLoad(GameObject& object) {
    Transform* root = &object.transform();
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    if (root->owner_->scene_ == persistentScene_.get()) {
        return;
    }
    // Read before the move, so that OnActiveChanged can tell whether changing scenes altered the
    // active state.
    const bool wasActive = root->owner_->activeInHierarchy();
    std::erase(root->owner_->scene_->roots_, root);
    persistentScene_->roots_.push_back(root);
    SetSceneRecursive(*root, persistentScene_.get());
    ++structureVersion_;
    OnActiveChanged(*root->owner_, wasActive);
}

// Waits only while a WalkGuard is open. Dispatch does not raise guardDepth_, so a call from an
// Update normally takes effect at once.
void ObjectTree::SetParent(Transform& transform, Transform* parent, bool worldPositionStays) {
    if (guardDepth_ > 0) {
        // The move to the root is stored as its own flag. By the time the queue is applied, an
        // empty parent Ref could otherwise mean either a requested root or a parent that has since
        // died.
        queuedParents_.push_back({Ref<GameObject>(transform.owner_),
                                  parent != nullptr ? Ref<GameObject>(parent->owner_) : nullptr,
                                  parent == nullptr, worldPositionStays});
        return;
    }
    ApplySetParent(transform, parent, worldPositionStays);
}

void ObjectTree::ApplySetParent(Transform& transform, Transform* parent, bool worldPositionStays) {
    // Also covers a root asked to become a root, so its place among its siblings does not change.
    if (parent == transform.parent_) {
        return;
    }
    // Such a link would close a loop, and the recursive walks over children would never end.
    if (parent != nullptr && parent->IsChildOf(transform)) {
        vorra::Log::Warning("cannot make " + transform.owner_->name() +
                            " a child of its own descendant " + parent->gameObject().name());
        return;
    }
    // World placement depends on the old ancestors, so it is read before the link is cut and
    // restored once the new parent is in place.
    const Vector3 worldPosition = transform.position();
    const Quaternion worldRotation = transform.rotation();
    const Vector3 worldScale = transform.lossyScale();
    GameObject& object = *transform.owner_;
    const bool wasActive = object.activeInHierarchy();
    // Detached while parent_ still names the old parent; the new link is written only afterwards.
    transform.Detach();
    transform.parent_ = parent;
    transform.InvalidateWorld();
    if (parent != nullptr) {
        parent->children_.push_back(&transform);
        // The subtree joins its new parent's scene, which may be a different one, such as the
        // persistent scene.
        SetSceneRecursive(transform, parent->owner_->scene_);
        // A parent on its way out takes the newcomer with it, just as in CreateObject.
        if (parent->owner_->destroyRequested_ && !object.destroyRequested_) {
            Destroy(object);
        }
    } else {
        // An object moved to the root stays in the scene it was in.
        object.scene_->roots_.push_back(&transform);
    }
    if (worldPositionStays) {
        transform.KeepWorldPlacement(worldPosition, worldRotation, worldScale);
    }
    ++structureVersion_;
    // Comes last because it can call game code, which must find the links, scene and version
    // already settled.
    OnActiveChanged(object, wasActive);
}

// Applies parent changes before survivors in each round, so that a DontDestroyOnLoad request finds
// the root of the tree as it stands after the moves.
void ObjectTree::ApplyQueuedChanges() {
    // Applying a change may call game code that asks for more; keep going until none is left.
    while (!queuedParents_.empty() || !queuedSurvivors_.empty()) {
        std::vector<QueuedParent> parents;
        // Taking the list out first lets requests made while applying land in an empty queue, for
        // the next round, without disturbing this loop.
        parents.swap(queuedParents_);
        for (const QueuedParent& change : parents) {
            GameObject* object = change.object.get();
            GameObject* parent = change.parent.get();
            if (object == nullptr || object->destroyRequested_ ||
                (!change.toRoot && parent == nullptr)) {
                continue;  // gone meanwhile
            }
            ApplySetParent(object->transform_, change.toRoot ? nullptr : &parent->transform_,
                           change.worldPositionStays);
        }
        std::vector<Ref<GameObject>> survivors;
        survivors.swap(queuedSurvivors_);
        for (const Ref<GameObject>& survivor : survivors) {
            if (GameObject* object = survivor.get(); object != nullptr) {
                ApplyDontDestroyOnLoad(*object);
            }
        }
    }
}

// Returns a copy, the active scene's roots before the persistent ones. Scenes still waiting to be
// activated are not included, so Find does not see their objects.
std::vector<Transform*> ObjectTree::LiveRoots() const {
    std::vector<Transform*> roots = activeScene_->roots_;
    roots.insert(roots.end(), persistentScene_->roots_.begin(), persistentScene_->roots_.end());
    return roots;
}

// "Table/Card" looks for a root named "Table" and then for "Card" below it; a plain "Card" is
// looked for at any depth, parents before children. The first match in tree order wins, and null
// means there was none.
GameObject* ObjectTree::Find(std::string_view path, bool includeInactive) const {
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
        // Leaving here skips the children too, which are going away or inactive along with this
        // object.
        if (object.destroyRequested_ || (!includeInactive && !object.activeInHierarchy())) {
            return;
        }
        if (object.name() == rootName) {
            // If the rest of the path is missing below this root, the search goes on, so a later
            // root of the same name can still match.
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
    for (Transform* root : LiveRoots()) {
        search(search, *root);
    }
    return found;
}

// Tree order ------------------------------------------------------------------------------

void ObjectTree::EnsureTreeIndices() {
    // Renumbering is put off until an order is asked for, so many changes in a row cost one walk.
    // Code that changes the shape of the tree must raise structureVersion_, or stale numbers are
    // used here.
    if (indexedVersion_ == structureVersion_) {
        return;
    }
    int next = 0;
    // Numbers parents before their children: a root A with children B and C, followed by a root D,
    // gives 0, 1, 2 and 3.
    const auto number = [&](auto& self, Transform& transform) -> void {
        transform.owner_->treeIndex_ = next++;
        for (Transform* child : transform.children_) {
            self(self, *child);
        }
    };
    for (Transform* root : activeScene_->roots_) {
        number(number, *root);
    }
    // Persistent objects are numbered after the active scene, so they come later in tree order.
    for (Transform* root : persistentScene_->roots_) {
        number(number, *root);
    }
    indexedVersion_ = structureVersion_;
}

int ObjectTree::TreeIndex(const GameObject& object) {
    EnsureTreeIndices();
    return object.treeIndex_;
}

bool ObjectTree::TreeOrderLess(const GameObject& a, const GameObject& b) {
    EnsureTreeIndices();
    return a.treeIndex_ < b.treeIndex_;
}

// Lifecycle -------------------------------------------------------------------------------

void ObjectTree::OnComponentAttached(Component& component) {
    ++structureVersion_;
    // Instantiate or Build is under way; the outermost of them sees to the waking.
    if (deferDepth_ > 0) {
        deferred_.push_back(&component);
        return;
    }
    // On an inactive object nothing is called yet. The component gets its Awake when
    // OnActiveChanged finds the object active.
    if (component.gameObject().activeInHierarchy()) {
        WalkGuard guard(*this);
        Activate(component);
    }
}

// Used for the first activation and for later ones alike: Awake runs once in a component's life,
// while UpdateEnabled decides about OnEnable each time.
void ObjectTree::Activate(Component& component) {
    GameObject& object = component.gameObject();
    if (!component.awoken_) {
        // Set before the call, so that an Awake which leads back here does not run a second time.
        component.awoken_ = true;
        engine_.Guard("Awake", &object, [&] { component.Awake(); });
    }
    // Evaluated after Awake, which may have disabled the component, switched off its object or
    // asked for its destruction.
    UpdateEnabled(component);
}

void ObjectTree::Deactivate(Component& component) {
    // enableCalled_ pairs the calls: OnDisable runs only after a matching OnEnable, and repeated
    // deactivation does nothing.
    if (component.enableCalled_) {
        component.enableCalled_ = false;
        Unregister(component);
        engine_.Guard("OnDisable", &component.gameObject(), [&] { component.OnDisable(); });
    }
}

// Compares what the component's state calls for with what it was last told, and acts only on a
// difference, so it can be called after any change of state.
void ObjectTree::UpdateEnabled(Component& component) {
    GameObject& object = component.gameObject();
    const bool shouldRun = component.enabled_ && component.awoken_ &&
                           !component.destroyRequested_ && object.activeInHierarchy();
    if (shouldRun && !component.enableCalled_) {
        component.enableCalled_ = true;
        Register(component);
        // Start is only queued; RunStarts calls it later. Switching a component off and on before
        // then can queue it twice, and started_ keeps the second entry from running.
        if (!component.started_) {
            startQueue_.emplace_back(component);
        }
        // Called after registering and queueing, so that a component which disables itself in
        // OnEnable is taken out of the registries again by Deactivate.
        engine_.Guard("OnEnable", &object, [&] { component.OnEnable(); });
    } else if (!shouldRun) {
        Deactivate(component);
    }
}

void ObjectTree::OnEnabledChanged(Component& component) {
    // Parent changes requested by OnEnable or OnDisable wait until this guard closes.
    WalkGuard guard(*this);
    UpdateEnabled(component);
}

void ObjectTree::Awaken(const std::vector<Component*>& components) {
    WalkGuard guard(*this);
    // Entries may only have been destroyed at a fixed point, which cannot come during this
    // walk; so every entry still exists here.
    for (Component* component : components) {
        // Checked entry by entry, because an earlier Awake may have destroyed or switched off a
        // later one. Components left asleep here wake through OnActiveChanged.
        if (!component->destroyRequested_ && component->gameObject().activeInHierarchy()) {
            Activate(*component);
        }
    }
}

// Gathers components parent first. evenIfInactive applies to the root alone: a child that is
// itself switched off is left out with its subtree, since it stays inactive whatever happens above
// it.
void ObjectTree::CollectComponents(Transform& root, std::vector<Component*>& out,
                                   bool evenIfInactive) const {
    GameObject& object = root.gameObject();
    if ((!object.activeSelf_ && !evenIfInactive) || object.destroyRequested_) {
        return;
    }
    for (const auto& component : object.components_) {
        out.push_back(component.get());
    }
    for (Transform* child : root.children_) {
        CollectComponents(*child, out, false);
    }
}

// The caller passes the state from before its change. Switching on an object under an inactive
// parent compares false with false, so nothing is called.
void ObjectTree::OnActiveChanged(GameObject& object, bool wasActive) {
    const bool nowActive = object.activeInHierarchy();
    // During a deferred build the waking is left to Awaken, which reads the active state at that
    // point.
    if (nowActive == wasActive || deferDepth_ > 0) {
        return;
    }
    WalkGuard guard(*this);
    // The object itself may just have been switched off; its subtree counts all the same.
    std::vector<Component*> affected;
    CollectComponents(object.transform_, affected, true);
    // Held as Refs because the handlers called below run game code, which may end the life of a
    // component further down the list.
    std::vector<Ref<Component>> alive(affected.begin(), affected.end());
    for (const Ref<Component>& entry : alive) {
        Component* component = entry.get();
        if (component == nullptr) {
            continue;
        }
        if (nowActive) {
            Activate(*component);
        } else {
            Deactivate(*component);
            // Routines stop when the object goes inactive; disabling just the component goes
            // through UpdateEnabled, which leaves them running.
            routines_.StopAll(*component);
        }
    }
}

// Works in two passes: first the whole subtree is deactivated and told through OnDestroy, then it
// is detached and marked dead. The memory stays until RemoveDeadObjects, so raw pointers in the
// destroy queues can still be read.
void ObjectTree::DestroyNow(GameObject& object) {
    WalkGuard guard(*this);
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> fresh;
    // Walks the whole subtree each time but puts only objects not seen before into fresh, so
    // repeated calls pick up just the newcomers.
    const auto collect = [&](auto& self, GameObject& target) -> void {
        if (std::find(subtree.begin(), subtree.end(), &target) == subtree.end()) {
            subtree.push_back(&target);
            fresh.push_back(&target);
        }
        for (Transform* child : target.transform_.children_) {
            self(self, child->gameObject());
        }
    };
    collect(collect, object);
    // OnDestroy may add children to the dying subtree; they go with it.
    while (!fresh.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(fresh);
        for (GameObject* target : batch) {
            target->destroyRequested_ = true;
            // Goes by index because OnDestroy may attach another component, which could move the
            // vector's storage; the newcomer is then handled in the same loop.
            for (size_t i = 0; i < target->components_.size(); ++i) {
                Component& component = *target->components_[i];
                component.destroyRequested_ = true;
                Deactivate(component);
                // OnDestroy answers Awake: a component that never woke is not told. The flag is
                // set before the call so that it runs once.
                if (component.awoken_ && !component.destroyCalled_) {
                    component.destroyCalled_ = true;
                    engine_.Guard("OnDestroy", target, [&] { component.OnDestroy(); });
                }
                routines_.StopAll(component);
            }
        }
        collect(collect, object);
    }
    // Only the top is cut from the tree; links inside the dying subtree stay as they are.
    object.transform_.Detach();
    // Marked dead only after the last OnDestroy, so that Refs between objects of the subtree still
    // resolve while those handlers run.
    for (GameObject* target : subtree) {
        for (const auto& component : target->components_) {
            Unregister(*component);
            component->MarkDestroyed();
        }
        target->MarkDestroyed();
    }
    ++structureVersion_;
}

void ObjectTree::DestroyComponentNow(Component& component) {
    WalkGuard guard(*this);
    Deactivate(component);
    if (component.awoken_ && !component.destroyCalled_) {
        component.destroyCalled_ = true;
        engine_.Guard("OnDestroy", &component.gameObject(), [&] { component.OnDestroy(); });
    }
    routines_.StopAll(component);
    // Must come before the erase below, which frees the component; a registry entry left behind
    // would point at freed memory.
    Unregister(component);
    auto& list = component.gameObject().components_;
    // Frees the component at once, unlike a whole object. Its destructor clears the lifetime flag,
    // so Refs to it read as absent.
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    ++structureVersion_;
}

void ObjectTree::ProcessDestroyQueue() {
    bool any = false;
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        any = true;
        std::vector<Component*> components;
        // Swapped out, so destructions requested by OnDestroy form the next round instead of
        // growing the list being walked.
        components.swap(componentDestroyQueue_);
        for (Component* component : components) {
            // A component whose object is going too is left to DestroyNow, which deals with the
            // object's components together.
            if (component->IsAlive() && !component->gameObject().destroyRequested_) {
                DestroyComponentNow(*component);
            }
        }
        std::vector<GameObject*> objects;
        objects.swap(destroyQueue_);
        for (GameObject* object : objects) {
            // An entry may have died already as part of another queued subtree, such as a child
            // created under a dying parent.
            if (object->IsAlive()) {
                DestroyNow(*object);
            }
        }
    }
    // Freeing waits until both queues are empty, because they hold raw pointers to objects that
    // may already be dead.
    if (any) {
        RemoveDeadObjects();
    }
}

// The start queue and the registries are tidied before the objects are freed, since compaction
// writes to slots inside the components.
void ObjectTree::RemoveDeadObjects() {
    std::erase_if(startQueue_, [](const Ref<Component>& entry) { return !entry; });
    CompactAll();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
}

// Frames ----------------------------------------------------------------------------------

template <class Call>
void ObjectTree::Dispatch(ComponentRegistry<Component>& registry, bool needsStart, const char* what,
                          Call&& call) {
    // Keeps Active from compacting the registries, which would shift entries under the index loop
    // below.
    ++dispatchDepth_;
    // Components that join during the walk wait for the next frame.
    const size_t count = registry.owners().size();
    for (size_t i = 0; i < count; ++i) {
        // Read again by index each time, because a component that registers during the walk may
        // make the vector reallocate.
        Component* component = registry.owners()[i];
        // Null marks an entry removed during this walk. With needsStart, a component enabled but
        // not yet started is passed over, so its Start comes before its first Update.
        if (component == nullptr || component->destroyRequested_ ||
            (needsStart && !component->started_)) {
            continue;
        }
        engine_.Guard(what, &component->gameObject(), [&] { call(*component); });
    }
    --dispatchDepth_;
}

// Calls the queued Starts in order. A component disabled before its turn is skipped and leaves the
// queue at the end; UpdateEnabled queues it again once it is enabled.
void ObjectTree::RunStarts() {
    ++dispatchDepth_;
    // Components enabled by a Start start in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        // Indexed and measured again each round, since a Start that enables components makes the
        // queue grow.
        Component* component = startQueue_[i].get();
        if (component == nullptr || component->started_ || !component->enableCalled_ ||
            component->destroyRequested_) {
            continue;
        }
        component->started_ = true;
        engine_.Guard("Start", &component->gameObject(), [&] { component->Start(); });
    }
    // Those still waiting (disabled before their Start) stay queued for when they return.
    std::erase_if(startQueue_, [](const Ref<Component>& entry) {
        return !entry || entry->started_ || !entry->enableCalled_;
    });
    --dispatchDepth_;
}

void ObjectTree::RunUpdates() {
    Dispatch(updates_, true, "Update", [](Component& c) { c.Update(); });
}

void ObjectTree::RunLateUpdates() {
    Dispatch(lateUpdates_, true, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void ObjectTree::DeliverFocus(bool focused) {
    // Passing false lets components that are enabled but not yet started hear of focus changes;
    // pause and quit do the same.
    Dispatch(focusHandlers_, false, "OnApplicationFocus",
             [&](Component& c) { c.OnApplicationFocus(focused); });
}

void ObjectTree::DeliverPause(bool paused) {
    Dispatch(pauseHandlers_, false, "OnApplicationPause",
             [&](Component& c) { c.OnApplicationPause(paused); });
}

void ObjectTree::DeliverQuit() {
    Dispatch(quitHandlers_, false, "OnApplicationQuit",
             [](Component& c) { c.OnApplicationQuit(); });
}

// Carries out what the frame put off, and ends the frame. Destruction comes first, so queued
// parent changes skip objects that are gone, and both are settled before a scene is swapped.
void ObjectTree::FixedPoint() {
    ProcessDestroyQueue();
    ApplyQueuedChanges();
    ProcessSceneLoads();
    if (!immediateLoad_.empty()) {
        // Cleared before loading, because an Awake in the new scene may ask for yet another scene,
        // which then waits for the next fixed point.
        const std::string name = std::exchange(immediateLoad_, {});
        // LoadSceneNow would only note the name again while inFrame_ is set.
        inFrame_ = false;
        LoadSceneNow(name);
    }
    CompactAll();
    inFrame_ = false;
}

// Scenes ----------------------------------------------------------------------------------

std::unique_ptr<Scene> ObjectTree::Build(const std::string& name, const SceneBuilder& builder) {
    auto scene = std::make_unique<Scene>(name, false);
    // Saved and put back, so a build started inside another one returns to the outer target.
    Scene* previousTarget = buildTarget_;
    buildTarget_ = scene.get();
    // Keeps the new scene's components asleep while the builder runs, and collects them in
    // deferred_.
    ++deferDepth_;
    engine_.Guard("building scene", nullptr, [&] { builder(engine_); });
    --deferDepth_;
    buildTarget_ = previousTarget;
    if (deferDepth_ == 0) {
        // The new scene's components wake when it becomes live; the list only served waking
        // objects of live scenes that the builder touched.
        std::vector<Component*> waking;
        waking.swap(deferred_);
        std::erase_if(waking, [&](Component* c) { return c->gameObject().scene_ == scene.get(); });
        Awaken(waking);
    }
    return scene;
}

void ObjectTree::UnloadScene(Scene& scene) {
    // A copy, because DestroyNow detaches each root and so changes the scene's own list.
    const std::vector<Transform*> roots = scene.roots_;
    for (Transform* root : roots) {
        if (root->gameObject().IsAlive()) {
            DestroyNow(root->gameObject());
        }
    }
    // Finishes destructions that the handlers asked for, including any of objects in other scenes.
    ProcessDestroyQueue();
    // Needed even when the queue was empty: the roots were destroyed directly, and then
    // ProcessDestroyQueue frees nothing.
    RemoveDeadObjects();
}

// False means the name is unknown. True means either that the scene has been loaded or, when
// called inside a frame, walk or build, that its name was noted for FixedPoint; a later request
// replaces an earlier one.
bool ObjectTree::LoadSceneNow(std::string_view name) {
    const SceneBuilder* builder = sceneRegistry_.Find(name);
    if (builder == nullptr) {
        vorra::Log::Error("unknown scene " + std::string(name));
        return false;
    }
    if (inFrame_ || guardDepth_ > 0 || dispatchDepth_ > 0 || deferDepth_ > 0) {
        // Replacing the scene under a running walk would free what the walk still holds.
        immediateLoad_ = std::string(name);
        return true;
    }
    // Goes to the front because ActivatePending takes the first entry; asynchronous loads already
    // waiting keep their order behind it.
    pendingLoads_.push_front(
        {std::make_shared<AsyncOperation>(std::string(name)), Build(std::string(name), *builder)});
    ActivatePending();
    return true;
}

std::shared_ptr<AsyncOperation> ObjectTree::LoadSceneAsync(std::string_view name) {
    // Checked at the time of the request, so the caller gets null at once and ProcessSceneLoads
    // can rely on finding the builder.
    if (sceneRegistry_.Find(name) == nullptr) {
        vorra::Log::Error("unknown scene " + std::string(name));
        return nullptr;
    }
    auto operation = std::make_shared<AsyncOperation>(std::string(name));
    pendingLoads_.push_back({operation, nullptr});
    return operation;
}

// Takes at most one step per call, for the first load only: build it, or activate it. A load whose
// activation is held back therefore also holds back those behind it.
void ObjectTree::ProcessSceneLoads() {
    if (pendingLoads_.empty()) {
        return;
    }
    PendingLoad& load = pendingLoads_.front();
    if (!load.scene) {
        // Built in the frame after the request; shown no earlier than the frame after that.
        load.scene =
            Build(load.operation->sceneName(), *sceneRegistry_.Find(load.operation->sceneName()));
        // Stays at 0.9 while the built scene waits for activation; ActivatePending sets it to 1.
        load.operation->progress_ = 0.9f;
        return;
    }
    if (load.operation->allowSceneActivation_) {
        ActivatePending();
    }
}

// Expects the first pending load to have its scene built already, which both callers see to.
void ObjectTree::ActivatePending() {
    // Taken out of the queue before game code runs, since handlers may add loads of their own.
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();
    // The old scene is destroyed first, so its OnDestroy calls come before the first Awake of the
    // new one.
    UnloadScene(*activeScene_);
    activeScene_ = std::move(load.scene);
    // Set before waking, so that code run from Awake already sees the scene as live.
    activeScene_->live_ = true;
    ++structureVersion_;
    std::vector<Component*> waking;
    for (Transform* root : activeScene_->roots_) {
        // Objects the builder left switched off are not collected; they wake when they are first
        // activated.
        CollectComponents(*root, waking, false);
    }
    Awaken(waking);
    // Reported only after waking, so completion callbacks find the new scene's active components
    // awake.
    load.operation->progress_ = 1;
    load.operation->done_ = true;
    for (const auto& action : load.operation->completed_) {
        engine_.Guard("scene loaded", nullptr, action);
    }
}

}  // namespace vorra::engine
