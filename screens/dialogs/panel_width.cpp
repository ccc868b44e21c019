/*
 * Fits a panel's width to its parent on each update, leaving the height to others.
 */
#include "screens/dialogs/panel_width.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/ui_rect.h"

void PanelWidth::Update() {
    auto* rect = gameObject().GetComponent<vorra::engine::UIRect>();
    const vorra::engine::Transform* parent = transform().parent();
    if (rect == nullptr || parent == nullptr || !parent->hasRect()) {
        return;
    }
    // With a margin of 16, a parent 400 wide leaves 368, which replaces a preferred 620; below 32
    // the result is held at 0.
    const float available = parent->rectSize().x - 2 * margin;
    const float width = std::max(0.0f, std::min(preferredWidth, available));
    const vorra::engine::Vector2 size = rect->sizeDelta();
    if (size.x != width) {
        rect->SetSizeDelta({width, size.y});
    }
}
