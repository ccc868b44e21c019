#include "platform/engine/input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine/camera.h"
#include "platform/engine/capabilities.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {

struct InputState::KeyTarget {
    int layer;  // -1: the world
    int order;  // nearer the top first: larger first
    IKeyHandler* key;
    IBackKeyHandler* back;
    Component* component;
};

struct InputState::Candidate {
    Selectable* selectable;
    Rect bounds;
};

namespace {

// The object on the way from `object` to its root that has an active handler of this kind.
template <class Handler>
GameObject* HandlerObject(GameObject* object) {
    for (Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            if (dynamic_cast<Handler*>(component.get()) != nullptr &&
                component->isActiveAndEnabled() && !component->gameObject().IsDestroyRequested()) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

// The first handler of this kind on the object, or with `all` every one (hover is for all
// that watch it).
template <class Handler, class Call>
void Deliver(Engine& engine, GameObject* object, bool all, Call call) {
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    for (const auto& component : object->components()) {
        if (auto* handler = dynamic_cast<Handler*>(component.get());
            handler != nullptr && component->isActiveAndEnabled()) {
            engine.Guard("pointer event", object, [&] { call(*handler); });
            if (!all) {
                return;
            }
        }
    }
}

template <class Handler, class Call>
void Send(Engine& engine, GameObject* object, Call call) {
    Deliver<Handler>(engine, object, false, call);
}

template <class Handler, class Call>
void SendAll(Engine& engine, GameObject* object, Call call) {
    Deliver<Handler>(engine, object, true, call);
}

bool IsPointerEvent(InputEvent::Type type) {
    return type == InputEvent::Type::PointerDown || type == InputEvent::Type::PointerMove ||
           type == InputEvent::Type::PointerUp || type == InputEvent::Type::Scroll ||
           type == InputEvent::Type::KeyDown || type == InputEvent::Type::KeyUp;
}

}  // namespace

InputState::InputState(Engine& engine) : engine_(engine) {}
InputState::~InputState() = default;

void InputState::BeginFrame(const std::vector<InputEvent>& events) {
    keyDown_.fill(false);
    keyUp_.fill(false);
    pointerWentDown_ = false;
    pointerWentUp_ = false;
    scroll_ = {};
    // The frame's components may have changed the screen since it was drawn.
    dirty_ = true;
    for (const InputEvent& event : events) {
        if (!IsPointerEvent(event.type)) {
            continue;
        }
        switch (event.type) {
            case InputEvent::Type::KeyDown:
                Key(event.key, true);
                break;
            case InputEvent::Type::KeyUp:
                Key(event.key, false);
                break;
            case InputEvent::Type::PointerDown:
                PointerDown(event.position);
                break;
            case InputEvent::Type::PointerMove:
                PointerMove(event.position);
                break;
            case InputEvent::Type::PointerUp:
                PointerUp(event.position);
                break;
            case InputEvent::Type::Scroll:
                scroll_ += event.scroll;
                Scroll(event.position, event.scroll);
                break;
            default:
                break;
        }
    }
}

void InputState::RefreshIfDirty() {
    if (dirty_) {
        engine_.renderPass().ui().Refresh(engine_);
        dirty_ = false;
    }
}

// Pointer -------------------------------------------------------------------------------------

GameObject* InputState::WorldHit(Vector2 screen) {
    const Camera* camera = engine_.mainCamera();
    if (camera == nullptr) {
        return nullptr;
    }
    const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    std::array<Collider2D*, 8> found{};
    const int count =
        engine_.physics().OverlapPointNonAlloc(world.xy(), found, engine_.pointerLayerMask);
    const UISystem& ui = engine_.renderPass().ui();
    for (int i = 0; i < count; ++i) {
        GameObject& object = found[static_cast<size_t>(i)]->gameObject();
        // Colliders under a canvas live in screen space; widgets there are hit by rectangle.
        if (ui.empty() || ui.Locate(object).layer < 0) {
            return &object;
        }
    }
    return nullptr;
}

void InputState::BuildChain(Vector2 screen) {
    chain_.clear();
    hits_.clear();
    const bool blocked = engine_.renderPass().ui().HitTest(screen, hits_);
    for (const UIHit& hit : hits_) {
        chain_.push_back({hit.object, hit.filter, true});
    }
    if (!blocked) {
        if (GameObject* world = WorldHit(screen)) {
            chain_.push_back({world, MouseFilter::Stop, false});
        }
    }
}

PointerEventData InputState::MakeData(Vector2 position) const {
    PointerEventData data;
    data.position = position;
    data.delta = position - lastPointer_;
    data.pressPosition = pressPosition_;
    data.pointerPress = pressed_.get();
    data.dragging = dragging_;
    return data;
}

void InputState::Aim(PointerEventData& data, const Receiver& receiver) const {
    data.overUI = receiver.ui;
    if (receiver.ui) {
        data.worldPosition = {data.position.x, data.position.y, 0};
    } else if (const Camera* camera = engine_.mainCamera()) {
        data.worldPosition = camera->ScreenToWorldPoint({data.position.x, data.position.y, 0});
    }
}

template <class Handler, class Call>
void InputState::Deliver(PointerEventData& data, Call call) {
    delivered_.clear();
    for (const Receiver& receiver : chain_) {
        GameObject* target = HandlerObject<Handler>(receiver.object);
        if (target == nullptr ||
            std::find(delivered_.begin(), delivered_.end(), target) != delivered_.end()) {
            continue;
        }
        delivered_.push_back(target);
        Aim(data, receiver);
        Send<Handler>(engine_, target, call);
        dirty_ = true;
        if (data.used) {
            return;
        }
    }
}

template <class Handler>
InputState::Target InputState::First() const {
    for (const Receiver& receiver : chain_) {
        if (GameObject* target = HandlerObject<Handler>(receiver.object)) {
            return {target, receiver.ui};
        }
    }
    return {};
}

template <class Handler, class Call>
void InputState::SendTo(const Target& target, PointerEventData& data, Call call) {
    GameObject* object = target.object.get();
    if (object == nullptr) {
        return;
    }
    Aim(data, {object, MouseFilter::Stop, target.ui});
    Send<Handler>(engine_, object, call);
    dirty_ = true;
}

void InputState::UpdateHover(Vector2 position) {
    nextHover_.clear();
    if (!chain_.empty()) {
        for (Transform* t = &chain_.front().object->transform(); t != nullptr; t = t->parent()) {
            nextHover_.emplace_back(&t->gameObject());
        }
    }
    const auto contains = [](const std::vector<Ref<GameObject>>& list, const GameObject* object) {
        return std::any_of(list.begin(), list.end(),
                           [&](const Ref<GameObject>& entry) { return entry.get() == object; });
    };
    PointerEventData data = MakeData(position);
    if (!chain_.empty()) {
        Aim(data, chain_.front());
    }
    for (const Ref<GameObject>& old : hover_) {
        if (GameObject* object = old.get(); object != nullptr && !contains(nextHover_, object)) {
            SendAll<IPointerExitHandler>(engine_, object, [&](auto& h) { h.OnPointerExit(data); });
            dirty_ = true;
        }
    }
    for (auto entered = nextHover_.rbegin(); entered != nextHover_.rend(); ++entered) {
        if (GameObject* object = entered->get(); object != nullptr && !contains(hover_, object)) {
            SendAll<IPointerEnterHandler>(engine_, object,
                                          [&](auto& h) { h.OnPointerEnter(data); });
            dirty_ = true;
        }
    }
    hover_.swap(nextHover_);
}

void InputState::PointerDown(Vector2 position) {
    pointerWentDown_ = true;
    pointerHeld_ = true;
    pointer_ = position;
    lastPointer_ = position;
    pressPosition_ = position;
    dragging_ = false;
    RefreshIfDirty();
    BuildChain(position);
    UpdateHover(position);
    pressed_ = chain_.empty() ? nullptr : chain_.front().object;

    // Pressing a widget focuses it, quietly; pressing anything else lets the focus go.
    Selectable* widget = nullptr;
    if (GameObject* object = HandlerObject<Selectable>(pressed_.get())) {
        widget = object->GetComponent<Selectable>();
    }
    if (widget != nullptr && widget->focusable && widget->IsInteractable()) {
        SetFocus(widget, false);
    } else if (focused() != nullptr) {
        ClearFocus();
    }

    dragTarget_ = First<IBeginDragHandler>();
    if (!dragTarget_.object) {
        dragTarget_ = First<IDragHandler>();
    }
    upTarget_ = First<IPointerUpHandler>();
    clickTargets_.clear();
    for (const Receiver& receiver : chain_) {
        GameObject* target = HandlerObject<IPointerClickHandler>(receiver.object);
        const bool known = std::any_of(clickTargets_.begin(), clickTargets_.end(),
                                       [&](const Target& t) { return t.object.get() == target; });
        if (target != nullptr && !known) {
            clickTargets_.push_back({target, receiver.ui});
        }
    }
    PointerEventData data = MakeData(position);
    Deliver<IPointerDownHandler>(data, [&](auto& h) { h.OnPointerDown(data); });
}

void InputState::PointerMove(Vector2 position) {
    pointer_ = position;
    RefreshIfDirty();
    BuildChain(position);
    UpdateHover(position);
    if (!pointerHeld_) {
        lastPointer_ = position;
        return;
    }
    if (dragging_ && position == lastPointer_) {
        return;
    }
    if (!dragging_) {
        if ((position - pressPosition_).magnitude() < dragThreshold) {
            return;
        }
        dragging_ = true;
        // A control pressed inside what is dragged (a button in a scroll view) is let go
        // now, so it does not look pressed while the view moves; with nothing to drag the
        // press holds, and sliding back onto the control shows it pressed again.
        if (dragTarget_.object && upTarget_.ui && upTarget_.object != dragTarget_.object) {
            PointerEventData release = MakeData(position);
            SendTo<IPointerUpHandler>(upTarget_, release, [&](auto& h) { h.OnPointerUp(release); });
            upTarget_ = {};
        }
        // The drag starts where the press was, so the dragged object follows the whole way.
        lastPointer_ = pressPosition_;
        PointerEventData begin = MakeData(position);
        SendTo<IBeginDragHandler>(dragTarget_, begin, [&](auto& h) { h.OnBeginDrag(begin); });
    }
    PointerEventData data = MakeData(position);
    SendTo<IDragHandler>(dragTarget_, data, [&](auto& h) { h.OnDrag(data); });
    lastPointer_ = position;
}

void InputState::PointerUp(Vector2 position) {
    if (!pointerHeld_) {
        return;
    }
    PointerMove(position);
    pointerHeld_ = false;
    pointerWentUp_ = true;
    PointerEventData data = MakeData(position);
    SendTo<IPointerUpHandler>(upTarget_, data, [&](auto& h) { h.OnPointerUp(data); });
    if (dragging_) {
        SendTo<IEndDragHandler>(dragTarget_, data, [&](auto& h) { h.OnEndDrag(data); });
    } else {
        // A click for each receiver of the press that is still under the pointer.
        RefreshIfDirty();
        BuildChain(position);
        for (const Target& target : clickTargets_) {
            GameObject* object = target.object.get();
            const bool under = object != nullptr &&
                               std::any_of(chain_.begin(), chain_.end(), [&](const Receiver& r) {
                                   return HandlerObject<IPointerClickHandler>(r.object) == object;
                               });
            if (!under) {
                continue;
            }
            SendTo<IPointerClickHandler>(target, data, [&](auto& h) { h.OnPointerClick(data); });
            if (data.used) {
                break;
            }
        }
    }
    dragging_ = false;
    pressed_ = nullptr;
    dragTarget_ = {};
    upTarget_ = {};
    clickTargets_.clear();
}

void InputState::Scroll(Vector2 position, Vector2 amount) {
    RefreshIfDirty();
    BuildChain(position);
    const Target target = First<IScrollHandler>();
    PointerEventData data = MakeData(position);
    data.scrollDelta = amount;
    SendTo<IScrollHandler>(target, data, [&](auto& h) { h.OnScroll(data); });
}

// Keys --------------------------------------------------------------------------------------

void InputState::Key(KeyCode key, bool down) {
    const size_t k = Index(key);
    if (down) {
        if (keyHeld_[k]) {
            return;  // still held: no new press
        }
        keyHeld_[k] = true;
        keyTaken_[k] = RouteKey({key, true});
        keyDown_[k] = !keyTaken_[k];
        return;
    }
    keyHeld_[k] = false;
    // Handlers see the release of a press they took as well as of any other.
    const bool taken = RouteKey({key, false}) || keyTaken_[k];
    keyUp_[k] = !taken;
    keyTaken_[k] = false;
}

bool InputState::RouteKey(const KeyEvent& event) {
    RefreshIfDirty();
    UISystem& ui = engine_.renderPass().ui();
    ObjectTree& tree = engine_.tree();
    keyTargets_.clear();
    const auto add = [&](Component* component, IKeyHandler* key, IBackKeyHandler* back) {
        if (component == nullptr || !component->isActiveAndEnabled()) {
            return;
        }
        const UISystem::Placement place = ui.Locate(component->gameObject());
        if (!ui.Reachable(place)) {
            return;
        }
        const int order = place.layer >= 0 ? place.node : tree.TreeIndex(component->gameObject());
        keyTargets_.push_back({place.layer, order, key, back, component});
    };
    for (IKeyHandler* handler : engine_.Active<IKeyHandler>()) {
        if (handler != nullptr) {
            add(dynamic_cast<Component*>(handler), handler, nullptr);
        }
    }
    if (event.key == KeyCode::Escape && event.down) {
        for (IBackKeyHandler* handler : engine_.Active<IBackKeyHandler>()) {
            if (handler != nullptr) {
                add(dynamic_cast<Component*>(handler), nullptr, handler);
            }
        }
    }
    // Layer by layer from the top; in a layer key handlers before back-key handlers, each
    // nearest first.
    std::sort(keyTargets_.begin(), keyTargets_.end(), [](const KeyTarget& a, const KeyTarget& b) {
        if (a.layer != b.layer) {
            return a.layer > b.layer;
        }
        if ((a.key != nullptr) != (b.key != nullptr)) {
            return a.key != nullptr;
        }
        return a.order > b.order;
    });

    const int blocking = ui.blockingLayer();
    const int navigation = event.down ? NavigationLayer() : -2;
    Selectable* widget = focused();
    const UISystem::Placement focusPlace =
        widget != nullptr ? ui.Locate(widget->gameObject()) : UISystem::Placement{};
    const bool focusUsable =
        widget != nullptr && widget->IsInteractable() && ui.Reachable(focusPlace);

    size_t next = 0;
    for (int layer = static_cast<int>(ui.layers().size()) - 1; layer >= -1; --layer) {
        for (; next < keyTargets_.size() && keyTargets_[next].layer == layer; ++next) {
            const KeyTarget& target = keyTargets_[next];
            if (!target.component->isActiveAndEnabled()) {
                continue;  // an earlier handler switched it off
            }
            bool taken = false;
            engine_.Guard(target.key != nullptr ? "key handler" : "back key handler",
                          &target.component->gameObject(), [&] {
                              taken = target.key != nullptr ? target.key->OnKey(event)
                                                            : target.back->OnBackKey();
                          });
            dirty_ = true;
            if (taken) {
                return true;
            }
        }
        if (event.down && focusUsable && focusPlace.layer == layer &&
            widget->isActiveAndEnabled()) {
            bool taken = false;
            engine_.Guard("focused key", &widget->gameObject(),
                          [&] { taken = widget->OnFocusedKey(event.key); });
            dirty_ = true;
            if (taken) {
                return true;
            }
        }
        if (layer == navigation && Navigate(event.key, layer)) {
            return true;
        }
        if (blocking >= 0 && layer == blocking) {
            return true;  // a modal layer lets nothing through
        }
    }
    return false;
}

void InputState::CollectFocusable(int layer) {
    candidates_.clear();
    const UISystem& ui = engine_.renderPass().ui();
    if (layer >= 0) {
        const UISystem::Layer& entry = ui.layers()[static_cast<size_t>(layer)];
        int from = entry.begin;
        if (ui.blockingLayer() == layer && !entry.canvas->modal) {
            from = std::max(from, entry.modalNode);
        }
        for (int i = from; i < entry.end; ++i) {
            const UISystem::Node& node = ui.nodes()[static_cast<size_t>(i)];
            Selectable* widget = node.selectable;
            if (widget == nullptr || !widget->focusable || !widget->interactable ||
                !node.interactable || !node.visible || !node.hasBox ||
                !widget->isActiveAndEnabled()) {
                continue;
            }
            const Rect shown = node.clipped ? Intersection(node.bounds, node.clip) : node.bounds;
            if (shown.width > 0 && shown.height > 0) {
                candidates_.push_back({widget, shown});
            }
        }
        return;
    }
    for (Selectable* widget : selectables_) {
        if (!widget->isActiveAndEnabled() || !widget->focusable || !widget->IsInteractable() ||
            ui.Locate(widget->gameObject()).layer >= 0) {
            continue;
        }
        if (const std::optional<Rect> bounds = ScreenBoundsOf(widget->gameObject())) {
            candidates_.push_back({widget, *bounds});
        }
    }
    ObjectTree& tree = engine_.tree();
    std::sort(candidates_.begin(), candidates_.end(), [&](const Candidate& a, const Candidate& b) {
        return tree.TreeIndex(a.selectable->gameObject()) <
               tree.TreeIndex(b.selectable->gameObject());
    });
}

int InputState::NavigationLayer() {
    const UISystem& ui = engine_.renderPass().ui();
    const int blocking = ui.blockingLayer();
    for (int layer = static_cast<int>(ui.layers().size()) - 1; layer >= -1; --layer) {
        if (layer < blocking) {
            break;
        }
        CollectFocusable(layer);
        if (!candidates_.empty()) {
            return layer;
        }
    }
    return -2;
}

bool InputState::Navigate(KeyCode key, int layer) {
    Vector2 direction;
    switch (key) {
        case KeyCode::Left:
            direction = {-1, 0};
            break;
        case KeyCode::Right:
            direction = {1, 0};
            break;
        case KeyCode::Up:
            direction = {0, 1};
            break;
        case KeyCode::Down:
            direction = {0, -1};
            break;
        case KeyCode::Tab:
            break;
        default:
            return false;
    }
    CollectFocusable(layer);
    if (candidates_.empty()) {
        return false;
    }
    const Selectable* current = focused();
    const auto at = std::find_if(candidates_.begin(), candidates_.end(),
                                 [&](const Candidate& c) { return c.selectable == current; });
    if (at == candidates_.end()) {
        SetFocus(candidates_.front().selectable, true);
        return true;
    }
    const auto index = static_cast<size_t>(at - candidates_.begin());
    if (key == KeyCode::Tab) {
        SetFocus(candidates_[(index + 1) % candidates_.size()].selectable, true);
        return true;
    }
    // The nearest widget in that direction; one that overlaps the current one across the
    // direction (the next in a row or column) counts as straight ahead.
    const Rect from = at->bounds;
    const bool sideways = direction.x != 0;
    const Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Candidate& candidate : candidates_) {
        if (candidate.selectable == current) {
            continue;
        }
        const Rect& to = candidate.bounds;
        const Vector2 offset = to.center() - from.center();
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (along <= 0.5f) {
            continue;
        }
        const bool overlaps = sideways ? to.yMin() < from.yMax() && from.yMin() < to.yMax()
                                       : to.xMin() < from.xMax() && from.xMin() < to.xMax();
        const float across = overlaps ? 0.0f : std::fabs(sideways ? offset.y : offset.x);
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = candidate.selectable;
        }
    }
    if (best == nullptr) {
        return false;
    }
    SetFocus(const_cast<Selectable*>(best), true);
    return true;
}

// Focus ---------------------------------------------------------------------------------------

Selectable* InputState::focused() const {
    return focus_.get();
}

void InputState::SetFocus(Selectable* selectable, bool visible) {
    Selectable* previous = focused();
    focus_ = selectable;
    focusVisible_ = selectable != nullptr && visible;
    dirty_ = true;
    if (previous != nullptr && previous != selectable) {
        previous->RefreshState();
    }
    if (selectable == nullptr) {
        return;
    }
    selectable->RefreshState();
    if (visible) {
        for (Transform* t = selectable->transform().parent(); t != nullptr; t = t->parent()) {
            if (auto* view = t->gameObject().GetComponent<ScrollView>()) {
                view->Reveal(selectable->transform());
                break;
            }
        }
    }
}

void InputState::ValidateFocus() {
    const Selectable* widget = focused();
    if (widget != nullptr &&
        (!widget->isActiveAndEnabled() || !widget->focusable || !widget->IsInteractable())) {
        ClearFocus();
    }
}

void InputState::RefreshWorldStates() {
    const UISystem& ui = engine_.renderPass().ui();
    for (Selectable* widget : selectables_) {
        if (!ui.HasSelectable(widget)) {
            widget->RefreshState();
        }
    }
}

void InputState::Register(Selectable& selectable) {
    if (std::find(selectables_.begin(), selectables_.end(), &selectable) == selectables_.end()) {
        selectables_.push_back(&selectable);
    }
}

void InputState::Unregister(Selectable& selectable) {
    std::erase(selectables_, &selectable);
    if (focus_.get() == &selectable) {
        focus_ = nullptr;
        focusVisible_ = false;
    }
}

// Static access -------------------------------------------------------------------------------

bool Input::GetKeyDown(KeyCode key) {
    return Engine::Current().input().GetKeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return Engine::Current().input().GetKey(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Engine::Current().input().GetKeyUp(key);
}
bool Input::GetMouseButtonDown(int button) {
    return button == 0 && Engine::Current().input().GetMouseButtonDown();
}
bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Current().input().GetMouseButton();
}
bool Input::GetMouseButtonUp(int button) {
    return button == 0 && Engine::Current().input().GetMouseButtonUp();
}
Vector2 Input::mousePosition() {
    return Engine::Current().input().mousePosition();
}
Vector2 Input::mouseScrollDelta() {
    return Engine::Current().input().scrollDelta();
}

}  // namespace vorra::engine
