/*
 * Gives a text its sort depth from world z, hides it when empty or fully transparent, and adds it
 * to the draw list as one item.
 */
#include "platform/engine/text.h"

#include "platform/engine/draw_items.h"
#include "platform/engine/draw_list.h"
#include "platform/engine/game_object.h"

namespace vorra::engine {

float Text::DrawDepth() const {
    return transform().position().z;
}

bool Text::IsVisible() const {
    return !text.empty() && color.a > 0;
}

void Text::AppendDrawItems(DrawList& list, const Camera& camera) const {
    list.AddText(TextItem(*this, camera));
}

}  // namespace vorra::engine
