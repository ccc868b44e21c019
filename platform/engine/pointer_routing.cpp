/*
 * Turns pointer and wheel input into calls on the handler interfaces that components implement.
 * The entry points rebuild chain_, the receivers under the pointer from the topmost down, and
 * resolve each one to its nearest ancestor with an active handler. A press stores its drag, up and
 * click targets, so the moves and the release that follow reach the objects of the press, whatever
 * lies under the pointer by then. Every delivery sets dirty_, and RefreshIfDirty runs before a
 * chain is rebuilt, because handlers may have changed the scene.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <array>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/visibility.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {
namespace {

// The object on the way from `object` to its root that has an active handler of this kind.
template <class Handler>
GameObject* HandlerObject(GameObject* object) {
    for (Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr;
         t = t->parent()) {
        // A disabled handler, or one whose object is about to be destroyed, does not end the
        // search: the walk goes on to the parent. A null object gives null.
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
    // The target may have been destroyed by a handler that ran earlier in the same event.
    if (object == nullptr || !object->IsAlive()) {
        return;
    }
    for (const auto& component : object->components()) {
        if (auto* handler = dynamic_cast<Handler*>(component.get());
            handler != nullptr && component->isActiveAndEnabled()) {
            engine.Guard("pointer event", object, [&] { call(*handler); });
            // Component order decides here: without `all`, a second handler of the same kind on
            // the object gets nothing.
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

}  // namespace

// Pointer -------------------------------------------------------------------------------------

GameObject* InputState::WorldHit(Vector2 screen) {
    const Camera* camera = engine_.mainCamera();
    if (camera == nullptr) {
        return nullptr;
    }
    const Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    // At most eight colliders are considered, in the order the query gives them, and the first
    // that passes the test below wins.
    std::array<Collider2D*, 8> found{};
    const int count =
        engine_.physics().OverlapPointNonAlloc(world.xy(), found, engine_.pointerLayerMask);
    const UISystem& ui = engine_.renderPass().ui();
    for (int i = 0; i < count; ++i) {
        GameObject& object = found[static_cast<size_t>(i)]->gameObject();
        // Colliders under a canvas live in screen space; widgets there are hit by rectangle.
        // What the player cannot see lets the pointer through to what lies beneath.
        if ((ui.empty() || ui.Locate(object).layer < 0) && CouldBeSeen(object)) {
            return &object;
        }
    }
    return nullptr;
}

void InputState::BuildChain(Vector2 screen) {
    chain_.clear();
    hits_.clear();
    // HitTest fills hits_ and answers whether the controls keep the pointer from the world. The
    // world object is appended after them, so it is the last to get an event.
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

// The delta is measured from lastPointer_, so callers must update that field after building the
// data, or set it beforehand to choose where the movement starts.
PointerEventData InputState::MakeData(Vector2 position) const {
    PointerEventData data;
    data.position = position;
    data.delta = position - lastPointer_;
    data.pressPosition = pressPosition_;
    data.pointerPress = pressed_.get();
    data.dragging = dragging_;
    return data;
}

// Runs again for each receiver, since one event can pass from a control to a world object and
// worldPosition means something different for each. Without a main camera, a world receiver finds
// worldPosition as it was.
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
    // Several hits can lead to the same handler, such as a label and an icon inside one button;
    // delivered_ makes sure that it hears the event once.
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

// Keeps the receiver's ui flag with the handler object, so that SendTo can aim later events of the
// gesture without the chain.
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
    // Covers both a target that was never found at the press and one that has gone since; the
    // event is then dropped.
    if (object == nullptr) {
        return;
    }
    Aim(data, {object, MouseFilter::Stop, target.ui});
    Send<Handler>(engine_, object, call);
    dirty_ = true;
}

void InputState::UpdateHover(Vector2 position) {
    // The hovered set is the topmost hit and all its ancestors. Moving from one button to another
    // in the same panel exits the first and enters the second, while the panel is in both lists
    // and hears nothing.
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
    // The list runs from the hit object up to the root, so walking it backwards enters parents
    // before children. The exits above go the other way, children first.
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
    // Set before any data is built, so the events of the press carry a zero delta.
    lastPointer_ = position;
    pressPosition_ = position;
    dragging_ = false;
    RefreshIfDirty();
    BuildChain(position);
    UpdateHover(position);
    // This is the hit object itself, which need not have a handler of any kind.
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

    // One object gets the whole drag. A handler of the drag's beginning is preferred, even when an
    // object nearer the top handles only the movement.
    dragTarget_ = First<IBeginDragHandler>();
    if (!dragTarget_.object) {
        dragTarget_ = First<IDragHandler>();
    }
    upTarget_ = First<IPointerUpHandler>();
    clickTargets_.clear();
    for (const Receiver& receiver : chain_) {
        GameObject* target = HandlerObject<IPointerClickHandler>(receiver.object);
        // Receivers that share a click handler give one entry, so a release cannot click it twice.
        const bool known = std::any_of(clickTargets_.begin(), clickTargets_.end(),
                                       [&](const Target& t) { return t.object.get() == target; });
        if (target != nullptr && !known) {
            clickTargets_.push_back({target, receiver.ui});
        }
    }
    // Delivered last, when the targets of the gesture are already stored, so a handler that moves
    // or hides things cannot change who gets the release.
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
    // Nothing moved since the last drag event; this is also the usual case when PointerUp calls in
    // with the final position.
    if (dragging_ && position == lastPointer_) {
        return;
    }
    if (!dragging_) {
        // Measured from the press, so slow small steps add up. With a dragThreshold of 10, a press
        // at (100, 100) and a move to (105, 105) is about 7.1 and waits; (106, 108) is exactly 10
        // and starts the drag.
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
            // Cleared so that PointerUp does not send the same control a second release.
            upTarget_ = {};
        }
        // The drag starts where the press was, so the dragged object follows the whole way.
        lastPointer_ = pressPosition_;
        PointerEventData begin = MakeData(position);
        SendTo<IBeginDragHandler>(dragTarget_, begin, [&](auto& h) { h.OnBeginDrag(begin); });
    }
    // On the move that starts the drag, this has the same delta as the begin event, in the example
    // (6, 8), because lastPointer_ advances only afterwards. A handler that applies the movement
    // in both would count it twice.
    PointerEventData data = MakeData(position);
    SendTo<IDragHandler>(dragTarget_, data, [&](auto& h) { h.OnDrag(data); });
    lastPointer_ = position;
}

void InputState::PointerUp(Vector2 position) {
    if (!pointerHeld_) {
        return;
    }
    // Brings hover and drag up to the release position first, so a release far from the last move
    // can still start a drag and is then no click.
    PointerMove(position);
    pointerHeld_ = false;
    pointerWentUp_ = true;
    // After a drag the delta is zero, since the move above has caught up. Without one,
    // lastPointer_ is still the press position, so the delta is the small slip since the press.
    PointerEventData data = MakeData(position);
    SendTo<IPointerUpHandler>(upTarget_, data, [&](auto& h) { h.OnPointerUp(data); });
    if (dragging_) {
        SendTo<IEndDragHandler>(dragTarget_, data, [&](auto& h) { h.OnEndDrag(data); });
    } else {
        // A click for each receiver of the press that is still under the pointer.
        RefreshIfDirty();
        // The up handler may have changed what lies under the pointer, so the chain is built anew.
        BuildChain(position);
        for (const Target& target : clickTargets_) {
            GameObject* object = target.object.get();
            // Compares handler objects, not hit objects: pressing a button's label and releasing
            // over its icon still clicks the button.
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
    // The handlers above needed these values; from here on a move only updates the hover until the
    // next press.
    dragging_ = false;
    pressed_ = nullptr;
    dragTarget_ = {};
    upTarget_ = {};
    clickTargets_.clear();
}

void InputState::Scroll(Vector2 position, Vector2 amount) {
    RefreshIfDirty();
    BuildChain(position);
    // One receiver gets the scroll, with no passing on to those below. Hover and the stored
    // pointer position stay as they are.
    const Target target = First<IScrollHandler>();
    PointerEventData data = MakeData(position);
    data.scrollDelta = amount;
    SendTo<IScrollHandler>(target, data, [&](auto& h) { h.OnScroll(data); });
}

}  // namespace vorra::engine
