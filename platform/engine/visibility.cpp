/*
 * Finds the reason an object cannot be seen, and the object to blame for it, and puts that into
 * words. WhyUnseen goes from the object's own state through its ancestors to what the last UI pass
 * recorded, and the first reason found wins. The canvas part reads the last frame's lists, so it
 * does not reflect changes made since.
 */
#include "platform/engine/visibility.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/sprite_renderer.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_image.h"
#include "platform/engine/ui/ui_system.h"

namespace vorra::engine {
namespace {

using Reason = Unseen::Reason;

// Climbs from the object itself, so the nearest inactive ancestor is named; the result is never
// null.
const GameObject* FirstInactive(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf()) {
            return &t->gameObject();
        }
    }
    return &object;  // active all the way up, but not in a loaded scene
}

const GameObject* FirstScaledToNothing(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const Vector3 scale = t->localScale();
        // Only an exact zero in x or y counts; z is ignored, and negative or tiny scales pass.
        if (scale.x == 0 || scale.y == 0) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

const Canvas* NearestCanvas(const GameObject& object) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

// What the last UI pass made of a control under `canvas`.
std::optional<Unseen> UnseenOnCanvas(const GameObject& object, const Canvas& canvas) {
    const UISystem& ui = object.engine().lastFrame().ui();
    const UISystem::Placement place = ui.Locate(object);
    // The layer test must come before the lookup, because -1 would be an invalid index. A control
    // with no place in the last frame is also reported as a hidden canvas.
    if (!canvas.enabled() || place.layer < 0 ||
        ui.layers()[static_cast<size_t>(place.layer)].canvas != &canvas) {
        return Unseen{Reason::CanvasHidden, &canvas.gameObject()};
    }
    const std::vector<UISystem::Node>& nodes = ui.nodes();
    const UISystem::Node* node = &nodes[static_cast<size_t>(place.node)];
    if (node->visible) {
        return std::nullopt;
    }
    const auto parent = [&nodes](const UISystem::Node& of) {
        return of.parent >= 0 ? &nodes[static_cast<size_t>(of.parent)] : nullptr;
    };
    if (node->alpha <= UISystem::MIN_VISIBLE_ALPHA) {
        // Named after the control where the fading out starts.
        for (const UISystem::Node* up = parent(*node);
             up != nullptr && up->alpha <= UISystem::MIN_VISIBLE_ALPHA; up = parent(*up)) {
            // With opacities 1, 0, 0 from the root down, asking about the last control names the
            // middle one.
            node = up;
        }
        return Unseen{Reason::Transparent, node->object};
    }
    // Clipped to nothing: named after the nearest mask above.
    for (const UISystem::Node* up = parent(*node); up != nullptr; up = parent(*up)) {
        // The search starts at the parent, so a control's own mask is not blamed. With no mask
        // above, the topmost ancestor in the layer is named.
        node = up;
        if (up->mask != nullptr) {
            break;
        }
    }
    return Unseen{Reason::MaskedAway, node->object};
}

}  // namespace

std::string Unseen::Describe(const GameObject& object) const {
    const std::string who = by == &object ? "it" : by->name();
    switch (reason) {
        case Reason::Inactive:
            return who + (by->IsDestroyRequested() ? " is being destroyed" : " is inactive");
        case Reason::NoSize:
            return who + " is scaled to nothing";
        case Reason::Transparent:
            return who + " is fully transparent";
        case Reason::MaskedAway:
            return "the mask of " + who + " cuts it away";
        case Reason::CanvasHidden: {
            const Canvas* canvas = by->GetComponent<Canvas>();
            // The canvas is asked again here, so the wording follows its state when described, not
            // when the reason was found.
            return who + (canvas != nullptr && !canvas->enabled()
                              ? " is a disabled canvas"
                              : " is a canvas that the last frame did not draw");
        }
    }
    return who + " is hidden";
}

std::optional<Unseen> WhyUnseen(const GameObject& object) {
    if (object.IsDestroyRequested()) {
        return Unseen{Reason::Inactive, &object};
    }
    if (!object.activeInHierarchy()) {
        return Unseen{Reason::Inactive, FirstInactive(object)};
    }
    if (const GameObject* flat = FirstScaledToNothing(object)) {
        return Unseen{Reason::NoSize, flat};
    }
    // An object outside any canvas that passes the checks above yields no reason; its position
    // relative to a camera is not examined.
    if (const Canvas* canvas = NearestCanvas(object)) {
        return UnseenOnCanvas(object, *canvas);
    }
    return std::nullopt;
}

bool ShowedAnything(const DrawnItem& item) {
    if (item.source == nullptr || !CouldBeSeen(item.source->gameObject())) {
        return false;
    }
    const bool covers = dynamic_cast<const SpriteRenderer*>(item.source) != nullptr ||
                        dynamic_cast<const UIImage*>(item.source) != nullptr;
    // Sprites and images need a screen rectangle with area: 0 by 20 shows nothing. Other sources,
    // such as texts, count whatever their rectangle.
    return !covers || (item.screenRect.width > 0 && item.screenRect.height > 0);
}

}  // namespace vorra::engine
