/*
 * Answers what the last frame showed by searching its drawn items and following each one back to
 * the component it came from. Items for which ShowedAnything is false do not count as seen.
 */
#include "platform/engine/script/screen_query.h"

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_pass.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"
#include "platform/engine/visibility.h"

namespace vorra::engine {

std::optional<DrawnText> TopmostDrawnText(const Engine& engine, std::string_view words) {
    const std::vector<DrawnItem>& items = engine.lastFrame().drawnItems();
    // Back to front: the last match is the one on top.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        const auto* text = dynamic_cast<const Text*>(item->source);
        // The words must match the whole text exactly. A match that showed nothing is passed over,
        // and the search goes on with the items beneath it.
        if (text != nullptr && text->text == words && ShowedAnything(*item)) {
            return DrawnText{&text->gameObject(), item->screenRect};
        }
    }
    return std::nullopt;
}

bool DrewInLastFrame(const Engine& engine, const GameObject& object) {
    for (const DrawnItem& item : engine.lastFrame().drawnItems()) {
        if (item.source == nullptr) {
            continue;
        }
        // Climbing from the source to its ancestors makes an object count as drawn when any
        // descendant was.
        for (const Transform* at = &item.source->transform(); at != nullptr; at = at->parent()) {
            if (&at->gameObject() == &object) {
                if (ShowedAnything(item)) {
                    return true;
                }
                // This item showed nothing, but a later one from the same object or its children
                // still may.
                break;
            }
        }
    }
    return false;
}

}  // namespace vorra::engine
