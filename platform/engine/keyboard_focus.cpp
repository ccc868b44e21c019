/*
 * Routes key presses and releases through handlers, the focused widget and focus navigation, and
 * keeps the record of which widget has the focus. Key hands each event to RouteKey and publishes
 * it in keyDown_ or keyUp_ only if nothing took it. RouteKey walks the UI layers from the top down
 * to the world, which counts as layer -1, and stops at a layer that blocks. NavigationLayer and
 * Navigate both work on candidates_, a shared scratch list that CollectFocusable rebuilds on every
 * call.
 */
#include "platform/engine/input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/engine/capabilities.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input_internal.h"
#include "platform/engine/object_tree.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/screen_bounds.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/scroll_view.h"
#include "platform/engine/ui/ui_system.h"
#include "platform/engine/widgets.h"

namespace vorra::engine {

// Keys --------------------------------------------------------------------------------------

void InputState::Key(KeyCode key, bool down) {
    const size_t k = Index(key);
    if (down) {
        // Repeated down events for a held key end here, so handlers and keyDown_ see one press
        // until the key is released.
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
    // A taken press hides its release too: keyUp_ stays false even if no handler wanted the
    // release.
    keyUp_[k] = !taken;
    keyTaken_[k] = false;
}

// Returns true when something took the event or a blocking layer swallowed it. Targets are
// gathered and sorted first, then offered the event layer by layer; within a layer the order is
// handlers, focused widget, navigation.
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
        // UI targets are ordered by node index and world targets by tree index. The two scales
        // never meet, because the sort compares orders only within one layer.
        const int order = place.layer >= 0 ? place.node : tree.TreeIndex(component->gameObject());
        keyTargets_.push_back({place.layer, order, key, back, component});
    };
    for (IKeyHandler* handler : engine_.Active<IKeyHandler>()) {
        if (handler != nullptr) {
            add(dynamic_cast<Component*>(handler), handler, nullptr);
        }
    }
    // Back-key handlers join only for an Escape press, never for its release. A component that
    // implements both interfaces is listed twice, and its OnKey comes first.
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
    // The walk below ends at -1, so -2 matches no layer and switches navigation off for releases.
    const int navigation = event.down ? NavigationLayer() : -2;
    Selectable* widget = focused();
    const UISystem::Placement focusPlace =
        widget != nullptr ? ui.Locate(widget->gameObject()) : UISystem::Placement{};
    const bool focusUsable =
        widget != nullptr && widget->IsInteractable() && ui.Reachable(focusPlace);

    // One index is enough for the whole walk, because the targets are sorted by falling layer just
    // as the loop counts down.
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
            // The handler may have changed the scene whether or not it took the key, so cached
            // input state is marked stale either way.
            dirty_ = true;
            if (taken) {
                return true;
            }
        }
        // The focused widget gets presses only. Its active state is asked again because a handler
        // called above may have switched it off since focusUsable was computed.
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
        // Returning true makes an unhandled key count as taken, so keyDown_ stays false behind a
        // modal. With three layers and layer 1 blocking, layers 2 and 1 are served, while layer 0
        // and the world get nothing.
        if (blocking >= 0 && layer == blocking) {
            return true;  // a modal layer lets nothing through
        }
    }
    return false;
}

// Fills candidates_ with the widgets of one layer that can take the focus, in the order Tab visits
// them: node order for a UI layer, tree order for the world.
void InputState::CollectFocusable(int layer) {
    candidates_.clear();
    const UISystem& ui = engine_.renderPass().ui();
    if (layer >= 0) {
        const UISystem::Layer& entry = ui.layers()[static_cast<size_t>(layer)];
        int from = entry.begin;
        // Here the block comes from a node inside the canvas rather than from the whole canvas, so
        // nodes before modalNode are left out.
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
            // A widget clipped away entirely is no candidate: bounds from y 0 to 10 under a clip
            // from 20 to 50 leave height 0.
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
    // selectables_ is in registration order, so it needs sorting before Tab can follow the tree.
    ObjectTree& tree = engine_.tree();
    std::sort(candidates_.begin(), candidates_.end(), [&](const Candidate& a, const Candidate& b) {
        return tree.TreeIndex(a.selectable->gameObject()) <
               tree.TreeIndex(b.selectable->gameObject());
    });
}

// Finds the topmost layer with a focusable widget, without looking below a blocking layer, and
// returns -2 if there is none. A negative blocking layer never ends the loop early, so the world
// is searched too.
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

// Moves the focus for an arrow key or Tab. False means another key, no candidates or nothing in
// that direction, and RouteKey then carries on with the event.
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
    // Collected afresh, since handlers may have changed the scene after NavigationLayer ran.
    CollectFocusable(layer);
    if (candidates_.empty()) {
        return false;
    }
    const Selectable* current = focused();
    const auto at = std::find_if(candidates_.begin(), candidates_.end(),
                                 [&](const Candidate& c) { return c.selectable == current; });
    // With no focus among these candidates, any navigation key lands on the first one, whatever
    // its direction.
    if (at == candidates_.end()) {
        SetFocus(candidates_.front().selectable, true);
        return true;
    }
    const auto index = static_cast<size_t>(at - candidates_.begin());
    if (key == KeyCode::Tab) {
        // Tab wraps from the last widget to the first. A lone widget keeps the focus and the key
        // still counts as taken.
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
        // Skips widgets behind the current one or level with it, to within half a pixel between
        // centres.
        if (along <= 0.5f) {
            continue;
        }
        const bool overlaps = sideways ? to.yMin() < from.yMax() && from.yMin() < to.yMax()
                                       : to.xMin() < from.xMax() && from.xMin() < to.xMax();
        const float across = overlaps ? 0.0f : std::fabs(sideways ? offset.y : offset.x);
        // Sideways distance counts double. An overlapping widget 100 ahead scores 100 and beats
        // one 60 ahead and 30 aside without overlap, which scores 60 + 2 * 30 = 120. On a tie the
        // earlier candidate stays.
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

// Both focus fields change before any RefreshState call, so a widget that asks for the focus there
// sees the new state. Null clears the focus.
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
        // Only the nearest enclosing ScrollView is asked to reveal the widget, and only when the
        // focus is shown.
        for (Transform* t = selectable->transform().parent(); t != nullptr; t = t->parent()) {
            if (auto* view = t->gameObject().GetComponent<ScrollView>()) {
                view->Reveal(selectable->transform());
                break;
            }
        }
    }
}

// Drops the focus once its widget is inactive, not focusable or not interactable.
void InputState::ValidateFocus() {
    const Selectable* widget = focused();
    if (widget != nullptr &&
        (!widget->isActiveAndEnabled() || !widget->focusable || !widget->IsInteractable())) {
        ClearFocus();
    }
}

// Refreshes only the registered widgets that the UI system does not hold.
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

// Clears the focus fields directly, because SetFocus(nullptr) would call RefreshState on the very
// widget that is leaving.
void InputState::Unregister(Selectable& selectable) {
    std::erase(selectables_, &selectable);
    if (focus_.get() == &selectable) {
        focus_ = nullptr;
        focusVisible_ = false;
    }
}

}  // namespace vorra::engine
